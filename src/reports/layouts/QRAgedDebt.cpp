/*
 * Lays out the aged debtors list once, in the constructor, and leaves the figures to the data
 * module. The bands are built from small tables of columns and buckets, and handlers on them call
 * the module's Rpt10 methods as the report runs: at the start, ahead of a detail line, at a
 * renter's footer and at the summary. Labels can be looked up by name, so renaming one affects
 * whoever fills it. The module is held by reference and must outlive the layout.
 */
#include "reports/layouts/QRAgedDebt.h"

#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/LayoutParts.h"

using namespace layoutparts;

namespace {
constexpr double LineHeight = 4.5;
// Six buckets of 22 starting at 50 end at 182, just inside the 183 that the detail columns add up
// to.
constexpr double AnalysisLeft = 50;
constexpr double AnalysisWidth = 22;

// The age analysis of a band: its caption, the bucket captions and their totals.
void addAnalysis(report::Band* band, const QString& caption, const QString& prefix, const Fonts& fonts)
{
    band->addLabel(prefix + QStringLiteral("Caption"), QRectF(0, 5, AnalysisLeft, LineHeight), caption)->setFont(fonts.bold);
    const char* const buckets[] = {"Current", "Month -1", "Month -2", "Month -3", "Month -4+", "Total"};
    for (int i = 0; i < 6; ++i) {
        const QRectF top(AnalysisLeft + i * AnalysisWidth, 1, AnalysisWidth - 1, LineHeight);
        auto* c = band->addLabel(prefix + QStringLiteral("Bucket%1").arg(i), top, QString::fromLatin1(buckets[i]));
        c->setFont(fonts.bold);
        c->setAlignment(Aligned(true));
        // The total sits 4 below its bucket caption and starts without text. Two bands use this
        // code, so the prefix keeps the names apart: bucket 0 is Group0 in the renter's footer and
        // Total0 in the summary.
        band->addLabel(prefix + QString::number(i), top.translated(0, 4))->setAlignment(Aligned(true));
    }
}
} // namespace

TQRAgedDebt::TQRAgedDebt(TDMTarq& module)
    : module_(module)
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Aged debtors list"));
    const Fonts fonts = SetUpFonts(r, 8);
    AddPageHeader(r, fonts);
    report::Band* captions = r.addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 5);
    captions->setFrame(report::PageItem::Bottom);
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("Detail"), LineHeight);
    struct Column {
        const char* caption;
        const char* name;
        const char* field; // a booking field, or null for a label the engine fills
        double width;
        bool right;
    };
    const Column columns[] = {{"Renter name", "RenterName", nullptr, 60, false},
                              {"RA number", "RANumber", "RA_NO", 20, true},
                              {"Date invoiced", "DateInvoiced", nullptr, 28, false},
                              {"Invoice amount", "InvoiceAmount", nullptr, 25, true},
                              {"Outstanding", "Outstanding", nullptr, 25, true},
                              {"Last paid on", "LastPaid", "CASHDATE", 25, false}};
    double left = 0;
    for (const Column& c : columns) {
        // A left-aligned caption starts where its values do, clear of the figures before it.
        const double indent = c.right ? 0 : 2;
        AddCaption(captions, QString::fromLatin1(c.name) + QStringLiteral("Caption"), left + indent, c.width - indent, 5,
                   QString::fromLatin1(c.caption), fonts, c.right);
        // A right-aligned cell stops 3 short of the next column and a left-aligned one starts 2
        // in, so figures and text do not touch. RANumber runs from 60 to 77, and DateInvoiced,
        // whose column begins at 80, runs from 82 to 107.
        const QRectF cell(left + (c.right ? 0 : 2), 0, c.width - 3, LineHeight);
        if (c.field)
            detail->addField(QString::fromLatin1(c.name), cell, QString::fromLatin1(c.field))->setAlignment(Aligned(c.right));
        else
            detail->addLabel(QString::fromLatin1(c.name), cell)->setAlignment(Aligned(c.right));
        left += c.width;
    }
    report::Band* group = r.addGroup(QStringLiteral("RenterChange"), QStringLiteral("RENTER"), 0);
    // The group has no heading to print. It exists to carry the footer that follows a renter's
    // lines.
    group->setBeforePrint([](bool& print) { print = false; });
    report::Band* footer = group->addFooter(QStringLiteral("RenterFooter"), 11);
    footer->setFrame(report::PageItem::Top);
    addAnalysis(footer, QStringLiteral("Aged Analysis"), QStringLiteral("Group"), fonts);
    footer->setReadsRecord(false); // the renter's totals come from the engine
    report::Band* summary = r.addBand(report::BandKind::Summary, QStringLiteral("Summary"), 17);
    summary->setFrame(report::PageItem::Top);
    addAnalysis(summary, QStringLiteral("Total Aged Analysis"), QStringLiteral("Total"), fonts);
    summary->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 11, 50, LineHeight), QStringLiteral("End of report"));

    r.setSource(&module_.Rpt10Debtors());
    // The handlers capture this, which stays valid because the class can be neither copied nor
    // moved.
    r.setBeforePrint([this] { module_.Rpt10Initialise(); });
    detail->setBeforePrint([this](bool&) { module_.Rpt10GetData(); });
    footer->setBeforePrint([this](bool&) { module_.Rpt10GroupTotals(); });
    summary->setBeforePrint([this](bool&) { module_.Rpt10GrandTotals(); });
}
