/*
 * Lays out one line per vehicle with five cost columns, under a group header and above group and
 * grand totals, while the module's Rpt16 steps supply the figures. The layout and the module meet
 * through element names, a prefix plus a column number from 0 to 4, and through SetLine, which
 * stores the line's colour and its amount for other transaction types. The detail handler reads
 * the colour straight after the service step, and the child band below it then uses the amount, so
 * both must be stored by the time that step returns.
 */
#include "reports/layouts/QRFleetRpt.h"

#include "main/genfunc/FormatFunctions.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/LayoutParts.h"

using namespace layoutparts;

namespace {
constexpr double LineHeight = 4.5;
// Five columns of 26 mm start at 100, 126, 152, 178 and 204, and end at 230.
constexpr double CostLeft = 100, CostWidth = 26;

// Names run from prefix0 to prefix4 in heading order: "Group2" is the Bodywork total, at 152 mm
// and 25 mm wide. The 1 mm left over separates the columns.
void addCostLabels(report::Band* band, const QString& prefix, double top)
{
    for (int i = 0; i < 5; ++i)
        band->addLabel(prefix + QString::number(i), QRectF(CostLeft + i * CostWidth, top, CostWidth - 1, LineHeight))
            ->setAlignment(Aligned(true));
}
} // namespace

TQRFleetRpt::TQRFleetRpt(TDMTarq& module)
    : module_(module)
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Service history expenses report"));
    r.setOrientation(QPageLayout::Landscape);
    const Fonts fonts = SetUpFonts(r, 8);
    AddPageHeader(r, fonts);
    // 17 mm holds a 4 mm heading and up to three 4 mm lines under it, which end at 16.
    report::Band* captions = r.addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 17);
    captions->setFrame(report::PageItem::Bottom);
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("DetailBand"), LineHeight);
    struct Column {
        const char* caption;
        const char* name;
        const char* field; // a vehicle field, or null for a label the engine fills
        double left, width;
        bool right;
    };
    const Column columns[] = {{"Reg no", "RegNo", "REG_NO", 0, 22, false},
                              {"Unit no", "Unit", "UNIT", 22, 16, true},
                              {"Mileage", "Mileage", "MILEAGE", 40, 20, true},
                              {"Miles left", "MilesLeft", nullptr, 60, 20, true},
                              {"Days left", "DaysLeft", nullptr, 80, 20, true}};
    for (const Column& c : columns) {
        const QString name = QString::fromLatin1(c.name);
        AddCaption(captions, name + QStringLiteral("Caption"), c.left, c.width, 5, QString::fromLatin1(c.caption), fonts, c.right);
        // Left-aligned cells are inset by 1 mm and right-aligned ones stop 2 mm short of their
        // column. Reg no prints from 1 to 21 mm and Mileage from 40 to 58.
        const QRectF cell(c.left + (c.right ? 0 : 1), 0, c.width - 2, LineHeight);
        if (c.field)
            detail->addField(name, cell, QString::fromLatin1(c.field))->setAlignment(Aligned(c.right));
        else
            detail->addLabel(name, cell)->setAlignment(Aligned(c.right));
    }
    // The cost columns, with the transaction types they hold below their heading.
    const char* const headings[] = {"Prefleet", "Maintenance", "Bodywork", "M.O.T.", "Estimates"};
    // Runs parallel to the headings, so both need five entries in the same order; an empty list
    // means no lines below that heading.
    const QStringList below[] = {{}, {"Mechanical", "Tyres, Exhaust", "Other"}, {}, {"R.F.L."}, {}};
    for (int i = 0; i < 5; ++i) {
        const double left = CostLeft + i * CostWidth;
        AddCaption(captions, QStringLiteral("CostCaption%1").arg(i), left, CostWidth, 4, QString::fromLatin1(headings[i]), fonts, true);
        // For Maintenance the three lines land at 4, 8 and 12 mm and are named CostSub1_0 to
        // CostSub1_2.
        for (int k = 0; k < below[i].size(); ++k)
            captions->addLabel(QStringLiteral("CostSub%1_%2").arg(i).arg(k), QRectF(left, 4 + k * 4, CostWidth - 1, 4), below[i][k])
                ->setAlignment(Aligned(true));
    }
    addCostLabels(detail, QStringLiteral("Cost"), 0);
    // A separate child band, so the extra line takes up space only for vehicles that have such an
    // amount.
    report::Band* other = detail->addChild(QStringLiteral("OtherTypes"), LineHeight);
    other->addLabel(QStringLiteral("OtherTypesText"), QRectF(22, 0, 150, LineHeight));

    report::Band* group = r.addGroup(QStringLiteral("QRGroup1"), QStringLiteral("GROUP"), LineHeight + 2);
    group->addLabel(QStringLiteral("GroupCode"), QRectF(0, 1, 10, LineHeight))->setFont(fonts.bold);
    group->addLabel(QStringLiteral("GroupDesc"), QRectF(10, 1, 60, LineHeight))->setFont(fonts.bold);
    // Two rows: the totals at 1 mm and the other-types text at 5.5, within 11 mm.
    report::Band* groupTotals = group->addFooter(QStringLiteral("VGroupTotals"), 2 * LineHeight + 2);
    groupTotals->setFrame(report::PageItem::Top);
    groupTotals->setReadsRecord(false);
    groupTotals->addLabel(QStringLiteral("GroupTotalsCaption"), QRectF(0, 1, 40, LineHeight), QStringLiteral("Group totals"))
        ->setFont(fonts.bold);
    addCostLabels(groupTotals, QStringLiteral("Group"), 1);
    groupTotals->addLabel(QStringLiteral("GroupOther"), QRectF(0, 1 + LineHeight, 100, LineHeight));

    // Three rows at 1, 5.5 and 11 mm; the last ends exactly at the band's 15.5 mm.
    report::Band* grand = r.addBand(report::BandKind::Summary, QStringLiteral("QRBand2"), 3 * LineHeight + 2);
    grand->setFrame(report::PageItem::Top);
    grand->addLabel(QStringLiteral("GrandTotalsCaption"), QRectF(0, 1, 40, LineHeight), QStringLiteral("Grand totals"))
        ->setFont(fonts.bold);
    addCostLabels(grand, QStringLiteral("Grand"), 1);
    grand->addLabel(QStringLiteral("GrandOther"), QRectF(0, 1 + LineHeight, 100, LineHeight));
    grand->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 2 + 2 * LineHeight, 50, LineHeight), QStringLiteral("End of report"));

    r.setSource(&module_.DSVehicle);
    // Clears the module's totals at the start of each pass, so that repeated passes do not
    // accumulate.
    r.setBeforePrint([this] { module_.ClearTotals(true, true); });
    group->setBeforePrint([this](bool&) { module_.Rpt16GetGroup(); });
    // The service step has to come first: setting the colour before it would shade this line with
    // the previous vehicle's colour.
    detail->setBeforePrint([this, detail](bool&) {
        module_.Rpt16GetService();
        detail->setColor(colour_);
    });
    other->setBeforePrint([this](bool& print) {
        // Prints for an amount on either side of zero, so a net credit is shown as well.
        print = other_ != Currency();
        // Trimmed so that padding in the formatted amount does not widen the gap after the text.
        label(QStringLiteral("OtherTypesText"))->setCaption(QStringLiteral("Other transaction types ") + FormatAmount7(other_).trimmed());
    });
    groupTotals->setBeforePrint([this](bool&) { module_.Rpt16GroupTotals(); });
    grand->setBeforePrint([this](bool&) { module_.Rpt16GrandTotals(); });
}

// Takes effect on the vehicle line being prepared. The values stay until the next call, so it is
// needed for every vehicle, including those with no other types, or the last amount would print
// again.
void TQRFleetRpt::SetLine(const QColor& colour, Currency otherTypes)
{
    colour_ = colour;
    other_ = otherTypes;
}
