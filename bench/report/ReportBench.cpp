// Timing of the band report layer on a large report: 10,000 detail lines in two group levels,
// prepared, shown in the preview (first page), written to PDF, .xlsx, CSV and a saved-report file.
// Prints the times and the peak memory after each step.
#include "report/MemorySource.h"
#include "report/PdfExport.h"
#include "report/PreviewDialog.h"
#include "report/Report.h"
#include "report/SpreadsheetExport.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

using namespace report;

namespace {

// Builds one large report in memory, prepares it, and hands the same prepared result in turn to
// the preview, the PDF, .xlsx and CSV exports and the saved-report file, timing the steps with one
// restarted timer. BigReport owns both the rows and the layout; as bands are prepared, their hooks
// add up the amounts and write the totals into the footer labels. Each printed line also carries
// the peak memory, which getrusage gives in kilobytes on Linux. It is a high-water mark and never
// falls, so an unchanged figure means the step stayed within memory already used.
long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void line(const char* step, double ms, const QString& extra = {})
{
    std::printf("%-34s %9.1f ms  peak %7.1f MB  %s\n", step, ms, peakKb() / 1024.0, qPrintable(extra));
    std::fflush(stdout);
}

// Amounts are whole numbers of ten-thousandths, so the totals add up exactly as integers and are
// rounded only here: 1234567 becomes 123.4567 and prints as "123.46".
QString money(qint64 raw) { return QString::number(raw / 10000.0, 'f', 2); }

// The report holds a pointer to src and the hooks capture this, so an object must stay where it
// was built and must not be copied or moved. src is declared before r, so it is destroyed after
// the report that points to it.
struct BigReport {
    MemorySource src{{"REGION", "GRP", "UNIT", "REG_NO", "DESCR", "BOUGHT", "MILEAGE", "AMOUNT"}};
    Report r;
    qint64 groupTotal = 0, regionTotal = 0, grandTotal = 0;

    explicit BigReport(int lines)
    {
        src.setCurrencyFields({"AMOUNT"});
        const QStringList regions = {"East", "North", "South", "West"};
        for (int i = 0; i < lines; ++i) {
            // Rows come out already ordered by region and group, so each group is one unbroken
            // run. With 10,000 lines a region covers 2,500 rows and a group 250: row 2,500 gives
            // region 1, and 2500 * 40 / 10000 = 10, which wraps to G0. With no lines the loop
            // never runs, so nothing is divided by zero.
            const int region = i * int(regions.size()) / lines;
            const int grp = (i * 40 / lines) % 10;
            src.addRow({regions[region], QString("G%1").arg(grp), i + 1, QString("AB%1 XYZ").arg(i % 100, 2, 10, QChar('0')),
                        QString("Vehicle description %1").arg(i % 37), QDate(2006, 1, 1).addDays(i % 700),
                        qint64(1000 + (i * 7919) % 90000), qint64(1234567 + (i * 104729) % 50000000)});
        }
        r.setTitle("Holding cost benchmark");
        r.setOrientation(QPageLayout::Landscape);
        r.setSource(&src);
        Band* ph = r.addBand(BandKind::PageHeader, "PH", 12);
        ph->addLabel("Company", QRectF(0, 0, 120, 6), "Benchmark site");
        ph->addSystemData("Date", QRectF(200, 0, 25, 5), SystemData::Date);
        ph->addSystemData("Time", QRectF(230, 0, 15, 5), SystemData::Time);
        ph->addSystemData("Title", QRectF(0, 6, 200, 6), SystemData::ReportTitle);
        Band* ch = r.addBand(BandKind::ColumnHeader, "CH", 6);
        const QStringList heads = {"Unit", "Reg no", "Description", "Bought", "Mileage", "Amount"};
        // These left edges repeat those of the detail fields below, and each entry in heads needs
        // one. Move a heading and its field together.
        const double xs[] = {0, 20, 50, 130, 160, 190};
        for (int i = 0; i < heads.size(); ++i)
            ch->addLabel("H" + heads[i], QRectF(xs[i], 0, 28, 5), heads[i]);
        ch->setFrame(PageItem::Bottom);

        Band* region = r.addGroup("Region", "REGION", 7);
        region->addField("RegionName", QRectF(0, 1, 80, 5), "REGION");
        Band* grp = r.addGroup("Group", "GRP", 6);
        grp->addField("GroupName", QRectF(5, 0, 80, 5), "GRP");

        Band* d = r.addBand(BandKind::Detail, "Detail", 4.5);
        d->addField("Unit", QRectF(0, 0, 18, 4.5), "UNIT", "000000");
        d->addField("Reg", QRectF(20, 0, 28, 4.5), "REG_NO");
        d->addField("Descr", QRectF(50, 0, 78, 4.5), "DESCR");
        d->addField("Bought", QRectF(130, 0, 28, 4.5), "BOUGHT");
        d->addField("Mileage", QRectF(160, 0, 28, 4.5), "MILEAGE", "#,##0")->setAlignment(Qt::AlignRight);
        d->addField("Amount", QRectF(190, 0, 35, 4.5), "AMOUNT", "#,##0.00")->setAlignment(Qt::AlignRight);
        // Reads the amount from the source's current row, so it relies on running while the source
        // stands on the line being printed. All three totals grow here, and the footers only show
        // them.
        d->setBeforePrint([this, d](bool&) {
            const qint64 a = src.value("AMOUNT").toLongLong();
            groupTotal += a;
            regionTotal += a;
            grandTotal += a;
            // The band object is reused for every line, so the colour is set both ways; otherwise
            // one amount above 5,000.00 (50000000 raw) would leave the following lines yellow.
            d->setColor(a > 50000000 ? QColor(Qt::yellow) : QColor());
        });
        Band* gf = grp->addFooter("GroupFoot", 6);
        gf->addLabel("GroupCaption", QRectF(5, 0, 60, 5), "Group totals");
        Label* gt = gf->addLabel("GroupTotal", QRectF(190, 0, 35, 5));
        gt->setAlignment(Qt::AlignRight);
        // The caption is taken before the total is cleared, so the next group starts from zero.
        // This works because a group's footer comes after its last detail line and before the next
        // group's first.
        gf->setBeforePrint([this, gt](bool&) {
            gt->setCaption(money(groupTotal));
            groupTotal = 0;
        });
        gf->setFrame(PageItem::Top);
        Band* rf = region->addFooter("RegionFoot", 7);
        rf->addLabel("RegionCaption", QRectF(0, 1, 60, 5), "Region totals");
        Label* rt = rf->addLabel("RegionTotal", QRectF(190, 1, 35, 5));
        rt->setAlignment(Qt::AlignRight);
        // Same pattern one level up: regionTotal keeps growing through the group footers and is
        // cleared only when the region closes.
        rf->setBeforePrint([this, rt](bool&) {
            rt->setCaption(money(regionTotal));
            regionTotal = 0;
        });
        Band* sum = r.addBand(BandKind::Summary, "Summary", 8);
        sum->addLabel("End", QRectF(0, 1, 60, 5), "End of report");
        Label* tot = sum->addLabel("Total", QRectF(190, 1, 35, 5));
        tot->setAlignment(Qt::AlignRight);
        sum->setBeforePrint([this, tot](bool&) { tot->setCaption(money(grandTotal)); });
        r.addBand(BandKind::PageFooter, "PF", 8)
            ->addSystemData("Page", QRectF(0, 2, 40, 5), SystemData::PageNumber, "Page : ");
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first. A
    // platform already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 10000;
    // Removed with its contents when main returns, on the early error returns too.
    QTemporaryDir dir;
    std::printf("band report benchmark: %d detail lines, two group levels\n", lines);
    line("start", 0);

    QElapsedTimer t;
    t.start();
    BigReport big(lines);
    line("build data and layout", t.nsecsElapsed() / 1e6);

    // Preview: preparation plus the first page painted.
    t.restart();
    // The one prepared result that every output below reads, so the export times contain no
    // preparation.
    PreparedReport prepared = big.r.prepare();
    const double prepMs = t.nsecsElapsed() / 1e6;
    {
        // The dialog lives in its own block, so it is torn down before the timer restarts for the
        // PDF.
        PreviewDialog dlg(prepared);
        dlg.show();
        // grab() paints the widget at once into a pixmap, so the page is drawn without running an
        // event loop. The timer was not restarted after prepare(), which is why this time includes
        // it.
        QImage first = dlg.pageView()->grab().toImage();
        const double firstMs = t.nsecsElapsed() / 1e6;
        // Printed only after the page was painted, so the peak memory on this line covers the
        // preview as well as the preparation.
        line("prepare", prepMs, QString("%1 pages").arg(prepared.pageCount()));
        line("preview: first page on screen", firstMs, QString("(includes preparation; %1x%2 px)").arg(first.width()).arg(first.height()));
    }

    t.restart();
    const QString pdf = dir.filePath("big.pdf");
    if (!exportPdf(prepared, pdf))
        return 1;
    double ms = t.nsecsElapsed() / 1e6;
    // The size is divided as an integer and rounds down: 1,535 bytes shows as 1 KB.
    line("PDF", ms, QString("%1 ms/page, %2 KB").arg(ms / prepared.pageCount(), 0, 'f', 2).arg(QFileInfo(pdf).size() / 1024));

    t.restart();
    const QString xlsx = dir.filePath("big.xlsx");
    if (!exportXlsx(prepared, xlsx))
        return 1;
    ms = t.nsecsElapsed() / 1e6;
    line("spreadsheet (.xlsx)", ms, QString("%1 ms/page, %2 KB").arg(ms / prepared.pageCount(), 0, 'f', 2).arg(QFileInfo(xlsx).size() / 1024));

    t.restart();
    if (!exportCsv(prepared, dir.filePath("big.csv")))
        return 1;
    line("CSV", t.nsecsElapsed() / 1e6);

    t.restart();
    const QString qrp = dir.filePath("big.qrp");
    if (!prepared.save(qrp))
        return 1;
    line("saved-report file: save", t.nsecsElapsed() / 1e6, QString("%1 KB").arg(QFileInfo(qrp).size() / 1024));
    t.restart();
    PreparedReport back;
    if (!back.load(qrp))
        return 1;
    line("saved-report file: load", t.nsecsElapsed() / 1e6);

    t.restart();
    // Uses the layout and rows already in memory, so building them is not part of this time.
    PreparedReport again = big.r.prepare();
    line("second preparation", t.nsecsElapsed() / 1e6, QString("pass %1").arg(big.r.passCount()));
    return 0;
}
