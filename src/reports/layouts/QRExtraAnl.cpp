/*
 * Lists extra definitions as the main records, with the charges of each as sub-detail lines, and
 * has the module's Rpt14 steps supply the amounts. A definition goes through three bands in turn:
 * the detail step starts its sub-totals, the charges step runs per charge, and a one-row
 * sub-detail prints the sub-total. The revenue group's footer and the summary then fetch their own
 * totals. The amounts sit in labels whose names join a band prefix to Net, VAT or Gross, so the
 * prefixes must match the names used to fill them.
 */
#include "reports/layouts/QRExtraAnl.h"

#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/LayoutParts.h"

using namespace layoutparts;

namespace {
constexpr double LineHeight = 4.5;
// Columns: code, description, the two revenue flags, agreement number and the three amounts.
constexpr double CodeLeft = 0, DescLeft = 14, RentLeft = 50, InsLeft = 78, RALeft = 106, NetLeft = 135,
                 VATLeft = 165, GrossLeft = 195, AmountWidth = 28;

// Adds three right-aligned labels in the shared amount columns. The prefix "Rev" gives RevNet at
// 135 mm, RevVAT at 165 and RevGross at 195, each 27 mm wide.
void addAmounts(report::Band* band, const QString& prefix)
{
    for (auto [name, left] : {std::pair{"Net", NetLeft}, std::pair{"VAT", VATLeft}, std::pair{"Gross", GrossLeft}})
        band->addLabel(prefix + QString::fromLatin1(name), QRectF(left, 0, AmountWidth - 1, LineHeight))
            ->setAlignment(Aligned(true));
}

// The extra definition's code, description and revenue flags.
void addDefinition(report::Band* band, const QString& prefix, report::RecordSource* source)
{
    for (auto [field, left, width] : {std::tuple{"ITEM", CodeLeft, 13.0}, std::tuple{"DESC", DescLeft, 35.0},
                                      std::tuple{"AddRent", RentLeft, 24.0}, std::tuple{"AddInsure", InsLeft, 24.0}}) {
        // Only the element name takes the prefix, so the same field can appear in two bands: ITEM
        // as "ITEM" on the detail line and as "SubITEM" on the sub-total line.
        auto* f = band->addField(prefix + QString::fromLatin1(field), QRectF(left, 0, width, LineHeight),
                                 QString::fromLatin1(field));
        // A null source leaves the field on the one its band uses by default.
        if (source)
            f->setSource(source);
    }
}
} // namespace

TQRExtraAnl::TQRExtraAnl(TDMTarq& module)
    : module_(module)
    , once_(QStringList{QStringLiteral("ONCE")})
{
    // This single row makes the sub-total band print once per definition; with no row there would
    // be no sub-total line. The value itself is not shown.
    once_.addRow({1});
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Extras charges analysis"));
    r.setOrientation(QPageLayout::Landscape);
    const Fonts fonts = SetUpFonts(r, 8);
    AddPageHeader(r, fonts);
    report::Band* captions = r.addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 5);
    captions->setFrame(report::PageItem::Bottom);
    AddCaption(captions, QStringLiteral("AddRentCaption"), RentLeft, 28, 5, QStringLiteral("Add to rent rev"), fonts, false);
    AddCaption(captions, QStringLiteral("AddInsCaption"), InsLeft, 28, 5, QStringLiteral("Add to ins rev"), fonts, false);
    AddCaption(captions, QStringLiteral("RANumberCaption"), RALeft, 28, 5, QStringLiteral("RA number"), fonts, false);
    AddCaption(captions, QStringLiteral("NetCaption"), NetLeft, AmountWidth, 5, QStringLiteral("Net Value"), fonts, true);
    AddCaption(captions, QStringLiteral("VATCaption"), VATLeft, AmountWidth, 5, QStringLiteral("V.A.T."), fonts, true);
    AddCaption(captions, QStringLiteral("GrossCaption"), GrossLeft, AmountWidth, 5, QStringLiteral("Gross Value"), fonts, true);

    // The definitions of one revenue kind together; the group header itself never prints.
    report::Band* group = r.addGroup(QStringLiteral("ExtraHeader"), QStringLiteral("RevType"), 0);
    // The group key is the calculated revenue kind of the current definition. Definitions of one
    // kind must be adjacent, or that kind is split over several footers.
    group->setKey([this] { return QVariant(module_.ExtraDefCalcFields().RevType); });
    // The header band is there only to own the footer and the key.
    group->setBeforePrint([](bool& print) { print = false; });
    report::Band* revTotals = group->addFooter(QStringLiteral("RevTotals"), LineHeight + 2);
    // The footer holds nothing but labels, filled by Rpt14GetRevTotals, so it needs no record of
    // its own.
    revTotals->setReadsRecord(false);
    revTotals->addLabel(QStringLiteral("RevCaption"), QRectF(DescLeft, 0, 40, LineHeight), QStringLiteral("Sub totals"))
        ->setFont(fonts.bold);
    addAmounts(revTotals, QStringLiteral("Rev"));

    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("BookDetail"), LineHeight);
    addDefinition(detail, QString(), nullptr);

    report::Band* charges = r.addSubDetail(QStringLiteral("QRSubDetail1"), LineHeight, &module_.DSExtra);
    charges->addLabel(QStringLiteral("ChargeRA"), QRectF(RALeft, 0, 28, LineHeight));
    addAmounts(charges, QStringLiteral("Charge"));

    // Added after the charges band, so it follows the last charge of the definition.
    report::Band* subTotal = r.addSubDetail(QStringLiteral("SubTotal"), LineHeight + 1, &once_);
    subTotal->setFrame(report::PageItem::Top);
    // The definition source is named explicitly because this band runs over the one-row source,
    // which has none of these fields.
    addDefinition(subTotal, QStringLiteral("Sub"), &module_.DSExtDef);
    addAmounts(subTotal, QStringLiteral("Sub"));

    report::Band* grand = r.addBand(report::BandKind::Summary, QStringLiteral("GrandTotals"), 12);
    grand->setFrame(report::PageItem::Top);
    grand->addLabel(QStringLiteral("GrandCaption"), QRectF(DescLeft, 0, 40, LineHeight), QStringLiteral("Report totals"))
        ->setFont(fonts.bold);
    addAmounts(grand, QStringLiteral("Grand"));
    grand->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 6, 50, LineHeight), QStringLiteral("End of report"));

    r.setSource(&module_.DSExtDef);
    // Clears the totals at the start of each pass, so a print after a preview does not add to the
    // earlier figures.
    r.setBeforePrint([this] { module_.Rpt14ClearTotals(3); });
    // Runs before the definition's charges and decides whether its line prints.
    detail->setBeforePrint([this](bool& print) { print = module_.Rpt14SetSubTotals(); });
    // Called for each charge; the result says whether the charge gets a line of its own.
    charges->setBeforePrint([this](bool& print) { print = module_.Rpt14AddTotals(); });
    subTotal->setBeforePrint([this](bool&) { module_.Rpt14GetSubTotals(); });
    revTotals->setBeforePrint([this](bool&) { module_.Rpt14GetRevTotals(); });
    grand->setBeforePrint([this](bool&) { module_.Rpt14GetGrandTotals(); });
}
