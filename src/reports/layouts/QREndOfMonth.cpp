/*
 * Builds the landscape holding cost report once, at construction, and leaves the figures to the
 * module's Rpt01 steps. One column table drives the captions, the detail cells and both rows of
 * totals, so these stay in line with each other. Columns bound to a vehicle field print by
 * themselves; the others are blank labels that are found by name and filled while the report runs.
 * In a pass, the report's start handler clears and initialises the module, the detail handler runs
 * for a vehicle and decides whether its line prints, and the footer and summary handlers fetch the
 * totals.
 */
#include "reports/layouts/QREndOfMonth.h"

#include "reports/dmtarq/DMTarq.h"

namespace {

// A column of the report: its caption, the detail element, the group and report totals.
struct Column {
    const char* caption;
    const char* detail; // element name on the detail band
    const char* field;  // a field of the vehicle source, or null for a label the engine fills
    const char* totals; // suffix of the group and report total labels, or null
    // Includes a 1 mm gap on the right, so the printed cell is one less than this.
    double width;       // mm
    // Sets the alignment, and for a field column also picks the "0.00" mask.
    bool right;
};

// The order here is the order across the page, and the widths add up to 257 mm. The first three
// columns take 10 + 16 + 24 = 50 mm and carry no totals, which leaves room for the 49 mm totals
// captions; a total added to one of them would overlap its caption.
const Column kColumns[] = {
    {"Unit", "UNIT", "UNIT", nullptr, 10, false},
    {"Reg no", "REG_NO", "REG_NO", nullptr, 16, false},
    {"Vehicle group", "GroupDescription", "GroupDescription", nullptr, 24, false},
    {"Purchase price", "BuyPrice", "BUYPRICE", "Purch", 17, true},
    {"Months on fleet", "MonthsOnFleet", nullptr, nullptr, 11, true},
    {"Maint. cost", "Mce", nullptr, "Mce", 17, true},
    {"Depr to date", "Depr", nullptr, "Depr", 17, true},
    {"Rental revenue", "RentRev", nullptr, "RentRev", 17, true},
    {"Net value", "NBV", nullptr, "NBV", 17, true},
    {"Temp. vcl costs", "Temp", nullptr, "Temp", 17, true},
    {"Lease cost to date", "Lease", nullptr, "Lease", 17, true},
    {"W.I.P.", "WIP", nullptr, "WIP", 17, true},
    {"Mileage", "Mileage", nullptr, nullptr, 13, true},
    {"CrossHire W.I.P.", "XWIP", nullptr, "XWIP", 17, true},
    {"CrossHire", "XHire", nullptr, "XHire", 17, true},
    {"Overdue on RA", "OnRA", nullptr, "RA", 13, true},
};

constexpr double LineHeight = 4.5;

Qt::Alignment alignment(bool right) { return (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop; }

} // namespace

TQREndOfMonth::TQREndOfMonth(TDMTarq& module)
    : module_(module)
{
    // Must run once only, as each run would add another set of bands. The handlers it installs
    // capture this object, so it has to stay in place while the report is in use.
    build();
}

report::Element* TQREndOfMonth::element(const QString& name) const { return report_.element(name); }

report::Label* TQREndOfMonth::label(const QString& name) const { return report_.find<report::Label>(name); }

void TQREndOfMonth::build()
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Holding cost and WIP report"));
    r.setOrientation(QPageLayout::Landscape);
    QFont font = r.font();
    font.setPointSizeF(7);
    r.setFont(font);
    QFont bold = font;
    bold.setBold(true);
    QFont heading = bold;
    heading.setPointSizeF(11);
    // Taken after the orientation is set, because the right-hand boxes and the centred title are
    // placed from it.
    const double width = r.bodyWidth();

    // Page header: site, user, date, time, page and the title.
    PageHeader = r.addBand(report::BandKind::PageHeader, QStringLiteral("PageHeader"), 20);
    PageHeader->addLabel(QStringLiteral("CompanyName"), QRectF(0, 0, 150, 6))->setFont(heading);
    PageHeader->addLabel(QStringLiteral("UserName"), QRectF(0, 7, 100, 5));
    for (auto [name, kind, top] : {std::tuple{"Date", report::SystemData::Date, 0.0},
                                   std::tuple{"Time", report::SystemData::Time, 4.5}}) {
        PageHeader->addSystemData(QString::fromLatin1(name), QRectF(width - 40, top, 40, 4.5), kind)
            ->setAlignment(alignment(true));
    }
    PageHeader->addSystemData(QStringLiteral("PageNumber"), QRectF(width - 40, 9, 40, 4.5),
                              report::SystemData::PageNumber, QStringLiteral("Page : "))
        ->setAlignment(alignment(true));
    auto* title = PageHeader->addSystemData(QStringLiteral("ReportTitle"), QRectF(0, 13, width, 6),
                                            report::SystemData::ReportTitle);
    title->setFont(heading);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    // Column captions (up to three lines).
    ColumnHeader = r.addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 11);
    ColumnHeader->setFrame(report::PageItem::Bottom);
    Detail = r.addBand(report::BandKind::Detail, QStringLiteral("Detail"), LineHeight);
    // Groups break on the GROUP field, so a group gets a single footer only if the source delivers
    // its vehicles next to each other.
    GroupHeader = r.addGroup(QStringLiteral("GroupHeader"), QStringLiteral("GROUP"), 6);
    GroupFooter = GroupHeader->addFooter(QStringLiteral("GroupFooter"), 6);
    GroupFooter->setFrame(report::PageItem::Top);
    Summary = r.addBand(report::BandKind::Summary, QStringLiteral("Summary"), 6);
    Summary->setFrame(report::PageItem::Top);

    // Captions of the totals (before the figures, as they read).
    GroupFooter->addLabel(QStringLiteral("GroupTotalsCaption"), QRectF(0, 1, 49, LineHeight), QStringLiteral("Group totals"))
        ->setFont(bold);
    Summary->addLabel(QStringLiteral("ReportTotalsCaption"), QRectF(0, 1, 49, LineHeight), QStringLiteral("Report totals"))
        ->setFont(bold);

    // Running left edge in mm: Unit starts at 0, Reg no at 10, Vehicle group at 26 and Purchase
    // price at 50.
    double left = 0;
    for (const Column& c : kColumns) {
        const QRectF cell(left, 0, c.width - 1, LineHeight);
        // The caption's element name comes from the detail name, so "BuyPrice" gives
        // "BuyPriceCaption".
        auto* caption = ColumnHeader->addLabel(QString::fromLatin1(c.detail) + QStringLiteral("Caption"),
                                               QRectF(left, 0, c.width - 1, 11), QString::fromLatin1(c.caption));
        caption->setFont(bold);
        caption->setWordWrap(true);
        caption->setAlignment(alignment(c.right));
        if (c.field) {
            // An empty mask is passed for left-aligned text. Purchase price is the one column here
            // that is both a field and right-aligned, so it alone gets two decimals.
            auto* f = Detail->addField(QString::fromLatin1(c.detail), cell, QString::fromLatin1(c.field),
                                       QString::fromLatin1(c.right ? "0.00" : ""));
            f->setAlignment(alignment(c.right));
        } else {
            Detail->addLabel(QString::fromLatin1(c.detail), cell)->setAlignment(alignment(c.right));
        }
        // The suffix yields a pair of names, so "Purch" gives "GroupPurch" and "TotalPurch".
        // Renaming a suffix breaks lookups made by the old name.
        if (c.totals) {
            const QString suffix = QString::fromLatin1(c.totals);
            GroupFooter->addLabel(QStringLiteral("Group") + suffix, QRectF(left, 1, c.width - 1, LineHeight))
                ->setAlignment(alignment(true));
            Summary->addLabel(QStringLiteral("Total") + suffix, QRectF(left, 1, c.width - 1, LineHeight))
                ->setAlignment(alignment(true));
        }
        left += c.width;
    }

    // The group: its code and description above, its totals below.
    GroupHeader->addField(QStringLiteral("GroupCode"), QRectF(0, 1, 10, LineHeight), QStringLiteral("GROUP"))
        ->setFont(bold);
    GroupHeader->addField(QStringLiteral("GroupName"), QRectF(10, 1, 60, LineHeight), QStringLiteral("GroupDescription"))
        ->setFont(bold);
    // A child band of its own, so the closing line comes below the totals row instead of sharing
    // it.
    Summary->addChild(QStringLiteral("SummaryEnd"), 6)
        ->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 1, 49, LineHeight), QStringLiteral("End of report"));

    // The engine fills the labels while the bands print.
    r.setSource(&module_.DSVehicle);
    // Runs at the start of the report, before the vehicle lines; without the clearing, a second
    // pass would start from the totals of the first.
    r.setBeforePrint([this] {
        module_.ClearTotals(true, true);
        module_.Rpt01Initialise();
    });
    // The module's result is the print flag: false drops this vehicle's line.
    Detail->setBeforePrint([this](bool& print) { print = module_.Rpt01GetData(); });
    // The print flag is left alone here and in the summary; these handlers only fill the labels
    // just before the band prints.
    GroupFooter->setBeforePrint([this](bool&) { module_.Rpt01GroupTotals(); });
    Summary->setBeforePrint([this](bool&) { module_.Rpt01GrandTotals(); });
}
