/*
 * Connects an analysis engine to the printed page: the engine holds the totals and decides which
 * lines print, while this code places labels and turns figures into text. The constructor builds
 * the bands from one column table and keeps pointers to the labels, so the band events need no
 * search by name. During a run the detail event feeds the engine, the sub-total event prints and
 * clears a group, and the summary chain prints the rental types and then the report totals.
 * SetSequence chooses the grouping and can be called again; the type titles stay blank until
 * SetTypeTitles is called.
 */
#include "reports/layouts/QRBookAnl.h"

#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FormatFunctions.h"
#include "reports/dmreport/AgreementAnalysis.h"
#include "reports/dmreport/DMReport.h"
#include "reports/layouts/LayoutParts.h"

#include <tuple>

using namespace layoutparts;

namespace {
constexpr double LineHeight = 4.5;
using E = TBookAnlEngine;
// The header sizes its arrays of type labels at 15. Row OtherTypes is the last index, 14, so a
// change in the engine's row count stops the build here instead of running past the arrays.
static_assert(E::OtherTypes + 1 == 15, "one type band per type row");

struct Column {
    const char* caption;
    const char* name;
    double width;
    bool right;
};
// Left to right; the figure columns carry the figure's number.
const Column columns[] = {
    {"Credit", "Credit", 12, false},         {"RA number", "RANumber", 16, true},
    {"Invoice date", "InvDate", 20, false},  {"Days on rent", "F7", 16, true},
    {"Days charged", "F6", 16, true},        {"Goods", "F0", 23, true},
    {"Rental revenue", "F1", 23, true},      {"C.D.W.", "F4", 21, true},
    {"Insurable revenue", "F2", 23, true},   {"V.A.T.", "F3", 21, true},
    {"Count", "F5", 14, true},               {"Mileage out", "MilesOut", 18, true},
    {"Mileage in", "MilesIn", 18, true},
};

// Adds up the widths of the columns before the named one: F7 follows 12, 16 and 20 and so starts
// at 48. An unknown name gives 0, which is the left edge and not an error, so a misspelt name
// shows up as a misplaced label.
double columnLeft(const char* name)
{
    double left = 0;
    for (const Column& c : columns) {
        if (qstrcmp(c.name, name) == 0)
            return left;
        left += c.width;
    }
    return 0;
}

// An unknown name gives 0 here too, and addFigures would then make a label of width -1.
double columnWidth(const char* name)
{
    for (const Column& c : columns)
        if (qstrcmp(c.name, name) == 0)
            return c.width;
    return 0;
}

// The eight figure labels of a band, named prefix + "F0" ... prefix + "F7".
std::array<report::Label*, E::FigureCount> addFigures(report::Band* band, const QString& prefix, const Fonts& fonts,
                                                      bool bold)
{
    std::array<report::Label*, E::FigureCount> labels{};
    for (int i = 0; i < E::FigureCount; ++i) {
        // The figure's number is also its column name, which ties the label to its caption. The
        // array follows the numbers and not the places on the page: figure 7 stands at 48, left of
        // figure 0 at 80.
        const QByteArray name = "F" + QByteArray::number(i);
        auto* l = band->addLabel(prefix + QString::fromLatin1(name),
                                 QRectF(columnLeft(name.constData()), 0, columnWidth(name.constData()) - 1, LineHeight));
        l->setAlignment(Aligned(true));
        if (bold)
            l->setFont(fonts.bold);
        labels[static_cast<std::size_t>(i)] = l;
    }
    return labels;
}
} // namespace

TQRBookAnl::TQRBookAnl(TDMReport& module, TBookAnlEngine& engine)
    : module_(module)
    , engine_(engine)
{
    report::Report& r = report_;
    r.setOrientation(QPageLayout::Landscape);
    const Fonts fonts = SetUpFonts(r, 8);
    AddPageHeader(r, fonts);
    report::Band* captions = r.addBand(report::BandKind::ColumnHeader, QStringLiteral("ReportHead"), 9);
    captions->setFrame(report::PageItem::Bottom);
    double left = 0;
    for (const Column& c : columns) {
        AddCaption(captions, QString::fromLatin1(c.name) + QStringLiteral("Caption"), left, c.width, 9,
                   QString::fromLatin1(c.caption), fonts, c.right);
        left += c.width;
    }

    // The group gets its expression, and the code and description fields their source, from
    // SetSequence.
    groupHeader_ = r.addGroup(QStringLiteral("GroupHeader"), QString(), LineHeight + 1);
    groupHeader_->addLabel(QStringLiteral("GroupCaption"), QRectF(0, 1, 25, LineHeight))->setFont(fonts.bold);
    groupHeader_->addField(QStringLiteral("GroupCode"), QRectF(26, 1, 20, LineHeight), QString())->setFont(fonts.bold);
    groupHeader_->addField(QStringLiteral("GroupDesc"), QRectF(47, 1, 80, LineHeight), QString())->setFont(fonts.bold);

    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("BookDetail"), LineHeight);
    credit_ = detail->addLabel(QStringLiteral("Credit"), QRectF(0, 0, 11, LineHeight), QStringLiteral("Credit"));
    detail->addField(QStringLiteral("RANumber"), QRectF(columnLeft("RANumber"), 0, 15, LineHeight), QStringLiteral("RA_NO"))
        ->setAlignment(Aligned(true));
    detail->addField(QStringLiteral("InvDate"), QRectF(columnLeft("InvDate") + 1, 0, 19, LineHeight),
                     QStringLiteral("INVDATE"), QStringLiteral("dd/mm/yyyy"));
    detailFigures_ = addFigures(detail, QStringLiteral("Detail"), fonts, false);
    detail->addField(QStringLiteral("MilesOut"), QRectF(columnLeft("MilesOut"), 0, 17, LineHeight), QStringLiteral("MILESOUT"))
        ->setAlignment(Aligned(true));
    detail->addField(QStringLiteral("MilesIn"), QRectF(columnLeft("MilesIn"), 0, 17, LineHeight), QStringLiteral("MILESIN"))
        ->setAlignment(Aligned(true));

    subTotal_ = groupHeader_->addFooter(QStringLiteral("SubTotal"), LineHeight + 2);
    subTotal_->setFrame(report::PageItem::Top);
    subTotal_->addField(QStringLiteral("SubCode"), QRectF(0, 0.5, 20, LineHeight), QString())->setFont(fonts.bold);
    // The sub-total's description sits in the first columns, left of the day columns.
    subTotal_->addField(QStringLiteral("SubDesc"), QRectF(21, 0.5, columnLeft("F7") - 22, LineHeight), QString())
        ->setFont(fonts.bold);
    subFigures_ = addFigures(subTotal_, QStringLiteral("Sub"), fonts, true);
    subTotal_->element(QStringLiteral("SubF5"))->setVisible(false); // no count on sub-totals

    // The type rows form a chain that begins with the summary band itself, each further row being
    // a child of the one before. Band names run one ahead of the label names: row 0 is the band
    // TRes1 with labels T0F0 to T0F7.
    report::Band* previous = r.addBand(report::BandKind::Summary, QStringLiteral("TRes1"), LineHeight);
    for (int row = 0; row <= E::OtherTypes; ++row) {
        report::Band* band = row == 0 ? previous
                                      : previous->addChild(row < E::TypeRows ? QStringLiteral("TRes%1").arg(row + 1)
                                                                             : QStringLiteral("TResOther"),
                                                           LineHeight);
        const QString prefix = QStringLiteral("T%1").arg(row);
        band->addLabel(prefix + QStringLiteral("Title"), QRectF(0, 0, columnLeft("F7") - 1, LineHeight));
        typeFigures_[static_cast<std::size_t>(row)] = addFigures(band, prefix, fonts, false);
        // The percentage takes the place of the mileage out column, which has no figure on a total
        // line.
        typePercent_[static_cast<std::size_t>(row)] =
            band->addLabel(prefix + QStringLiteral("Percent"), QRectF(columnLeft("MilesOut"), 0, 17, LineHeight));
        typePercent_[static_cast<std::size_t>(row)]->setAlignment(Aligned(true));
        // The row is captured by value, as each band's handler needs its own number after the loop
        // has ended.
        band->setBeforePrint([this, row](bool& print) { print = TypeBeforePrint(row); });
        previous = band;
    }
    // The totals hang on the last type row, so they print after all of the types. The layout
    // counts on the chain going on when a type row declines to print.
    report::Band* totals = previous->addChild(QStringLiteral("Totals"), 12);
    totals->setFrame(report::PageItem::Top);
    totals->addLabel(QStringLiteral("TotalsCaption"), QRectF(0, 0.5, columnLeft("F7") - 1, LineHeight),
                     QStringLiteral("Report totals"))
        ->setFont(fonts.bold);
    totalFigures_ = addFigures(totals, QStringLiteral("Total"), fonts, true);
    totals->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 6, 60, LineHeight), QStringLiteral("End of report"));

    r.setSource(&module_.DSBooking);
    r.setBeforePrint([this] { engine_.ClearTotals(true); });
    detail->setBeforePrint([this](bool& print) { print = BookDetailBeforePrint(); });
    groupHeader_->setBeforePrint([this](bool& print) { print = GroupHeaderBeforePrint(); });
    subTotal_->setBeforePrint([this](bool&) { SubTotalBeforePrint(); });
    totals->setBeforePrint([this](bool&) { TotalsBeforePrint(); });
    // This needs the group bands and their fields in place, so it ends the constructor. Sequence 0
    // leaves the layout ungrouped.
    SetSequence(0);
}

// Passes the row number itself to RentalTypeText as the rental type, so the order of the bands is
// the order of the type numbers. The row at OtherTypes gets a fixed title instead.
void TQRBookAnl::SetTypeTitles()
{
    for (int row = 0; row < E::TypeRows; ++row)
        label(QStringLiteral("T%1Title").arg(row))->setCaption(RentalTypeText(row, false));
    label(QStringLiteral("T%1Title").arg(E::OtherTypes))->setCaption(QStringLiteral("Other rental types"));
}

void TQRBookAnl::SetSequence(int sequence)
{
    // Sequences 1 to 5 group the list; any other value switches both group bands off.
    const bool grouped = sequence >= 1 && sequence <= 5;
    groupHeader_->setEnabled(grouped);
    subTotal_->setEnabled(grouped);
    groupHeader_->setExpression(E::GroupField(sequence));
    label(QStringLiteral("GroupCaption"))->setCaption(E::GroupCaption(sequence));
    auto* code = report_.find<report::DataField>(QStringLiteral("GroupCode"));
    auto* desc = report_.find<report::DataField>(QStringLiteral("GroupDesc"));
    auto* subCode = report_.find<report::DataField>(QStringLiteral("SubCode"));
    auto* subDesc = report_.find<report::DataField>(QStringLiteral("SubDesc"));
    struct Binding {
        const report::RecordSource* codeSource;
        const char* codeField;
        const report::RecordSource* descSource;
        const char* descField;
    };
    // Without a case of its own, a sequence unbinds the fields, so that nothing from an earlier
    // sequence stays attached.
    Binding b{nullptr, "", nullptr, ""};
    switch (sequence) {
    case 1: b = {&module_.DSGroup, "GROUP", &module_.DSGroup, "DESC"}; break;
    case 2: b = {&module_.DSVehicle, "UNIT", &module_.DSVehicle, "MakeAndModel"}; break;
    case 3: b = {&module_.DSSource, "SOURCE", &module_.DSSource, "DESC"}; break;
    // Sequences 4 and 5 both show the RENTER code and differ in the description: the renter's full
    // name for 4, the company's name for 5.
    case 4: b = {&module_.DSBooking, "RENTER", &module_.DSRenter, "FullName"}; break;
    case 5: b = {&module_.DSBooking, "RENTER", &module_.DSCompany, "CONAME"}; break;
    default: break;
    }
    // The group header and the sub-total take the same two bindings, so a group closes under the
    // code and description it opened with.
    for (auto [field, source, name] : {std::tuple{code, b.codeSource, b.codeField}, std::tuple{desc, b.descSource, b.descField},
                                       std::tuple{subCode, b.codeSource, b.codeField},
                                       std::tuple{subDesc, b.descSource, b.descField}}) {
        field->setSource(source);
        field->setField(QString::fromLatin1(name));
    }
}

// Affects the two captions alone. Whether a detail line prints is settled in
// BookDetailBeforePrint.
void TQRBookAnl::ShowDetailHeadings(bool on)
{
    label(QStringLiteral("RANumberCaption"))->setVisible(on);
    label(QStringLiteral("InvDateCaption"))->setVisible(on);
}

// Writes one row of eight figures in the same way for details, sub-totals, types and report
// totals. All arrive as Currency, so the position decides the format: the count and the two day
// figures go through FormatNumber6, the rest through FormatAmount7. An unwanted count is set to
// blank text, not skipped, so that no old caption remains.
void TQRBookAnl::setFigures(const std::array<report::Label*, 8>& labels, const std::array<Currency, 8>& v,
                            bool withCount)
{
    for (int i = 0; i < E::FigureCount; ++i) {
        const Currency c = v[static_cast<std::size_t>(i)];
        QString text;
        if (i == E::Count)
            text = withCount ? FormatNumber6(c) : QString();
        else if (i == E::PaidDays || i == E::HireDays)
            text = FormatNumber6(c);
        else
            text = FormatAmount7(c);
        labels[static_cast<std::size_t>(i)]->setCaption(text);
    }
}

bool TQRBookAnl::BookDetailBeforePrint()
{
    TBookAnlEngine::Line line;
    // The engine is called for every record offered, before anything is decided here, and its
    // answer says whether the line prints.
    const bool print = engine_.AddTotals(&line);
    if (!print)
        return false; // the line's labels are only worked out for a line that prints
    credit_->setVisible(line.credit);
    setFigures(detailFigures_, line.figures, false);
    // Must follow setFigures, which blanks the count label. A detail line has no count, so that
    // column shows the booking's IsCOI text instead.
    detailFigures_[E::Count]->setCaption(module_.BookingCalcFields().IsCOI);
    return true;
}

bool TQRBookAnl::GroupHeaderBeforePrint() { return engine_.SetSubTotals(); }

void TQRBookAnl::SubTotalBeforePrint()
{
    setFigures(subFigures_, engine_.SubTotals, false);
    // Cleared once the labels hold the figures, ready for the next group. The type and report
    // totals are still to be printed in the summary and must outlast this call, hence false here
    // and true at the start and end of the report.
    engine_.ClearTotals(false);
}

// Fills the row's labels first and then decides: it prints if the engine has figures for the row
// and is set to analyse by type. Rows that decline leave the report totals untouched.
bool TQRBookAnl::TypeBeforePrint(int row)
{
    setFigures(typeFigures_[static_cast<std::size_t>(row)], engine_.TypeTotals[static_cast<std::size_t>(row)], true);
    typePercent_[static_cast<std::size_t>(row)]->setCaption(engine_.TypePercentage(row));
    return engine_.TypeHasFigures(row) && engine_.ByType();
}

void TQRBookAnl::TotalsBeforePrint()
{
    setFigures(totalFigures_, engine_.ReportTotals, true);
    // The full clearing has to wait for this band, the last of the chain, because the type rows
    // before it read their totals and percentages from the engine.
    engine_.ClearTotals(true);
}
