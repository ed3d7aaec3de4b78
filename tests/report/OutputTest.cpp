// Outputs of a prepared report: PDF, spreadsheet, CSV, saved-report files and printing, each
// read back from the real file.
#include "PrintDialogAnswerer.h"
#include "ReportFiles.h"

#include "report/MemorySource.h"
#include "report/PdfExport.h"
#include "report/Report.h"
#include "report/ReportLines.h"
#include "report/ReportPrinter.h"
#include "report/SpreadsheetExport.h"
#include "report/TextFit.h"

#include <QDataStream>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using namespace report;
using reporttest::allTexts;

namespace {

// A small fleet list: title with rich text and a logo, column heads, money, a total.
class FleetList {
public:
    // Declared before the report, so it is built first and destroyed last; the report is given a
    // bare pointer to it.
    MemorySource src{{"UNIT", "GRP", "AMOUNT"}};
    Report r;
    // Counted up by the report's before-print handler, which lets a test see whether an output ran
    // the report again.
    int passes = 0;

    // The report receives the address of src and a handler that holds this, so a FleetList must
    // stay where it was built: a copied or moved one would still point into the first.
    explicit FleetList(QPageLayout::Orientation o = QPageLayout::Portrait, const QString& title = "Fleet list")
    {
        // Money is held as a whole number of ten-thousandths: 12345678 is 1234.5678, which prints
        // as 1,234.57 under the mask, and -5000 is -0.50.
        src.setCurrencyFields({"AMOUNT"});
        src.addRow({1, "A", qint64(10000)});
        src.addRow({2, "A", qint64(12345678)});
        src.addRow({3, "B", qint64(-5000)});
        r.setTitle(title);
        r.setOrientation(o);
        r.setSource(&src);
        r.setBeforePrint([this] { ++passes; });
        Band* t = r.addBand(BandKind::Title, "Title", 15);
        QFont big = r.font();
        big.setBold(true);
        big.setPointSize(14);
        Label* tl = t->addLabel("TitleText", QRectF(0, 0, 80, 8), title);
        tl->setFont(big);
        t->addRichText("Note", QRectF(90, 0, 60, 8), "<b>Bold</b> and <i>italic</i>");
        // The size and the plain blue fill are what the saved-report test looks for after loading,
        // so change them there too.
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        t->addPicture("Logo", QRectF(160, 0, 20, 10), logo);
        Band* ch = r.addBand(BandKind::ColumnHeader, "Heads", 6);
        ch->addLabel("HUnit", QRectF(0, 0, 25, 5), "Unit");
        ch->addLabel("HGroup", QRectF(30, 0, 25, 5), "Group");
        ch->addLabel("HAmount", QRectF(60, 0, 40, 5), "Amount")->setAlignment(Qt::AlignRight | Qt::AlignTop);
        ch->setFrame(PageItem::Bottom);
        Band* d = r.addBand(BandKind::Detail, "Detail", 5);
        d->addField("Unit", QRectF(0, 0, 25, 5), "UNIT", "000");
        d->addField("Group", QRectF(30, 0, 25, 5), "GRP");
        d->addField("Amount", QRectF(60, 0, 40, 5), "AMOUNT", "#,##0.00")->setAlignment(Qt::AlignRight | Qt::AlignTop);
        Band* s = r.addBand(BandKind::Summary, "Summary", 8);
        s->addShape("Rule", QRectF(60, 0, 40, 1), Shape::HorizontalLine);
        s->addLabel("TotalCaption", QRectF(0, 2, 25, 5), "Total");
        // A fixed text, not the sum of the rows, which would be 1,235.07. Adding a row therefore
        // leaves the total in the expected results alone.
        s->addLabel("Total", QRectF(60, 2, 40, 5), "123,401.78")->setAlignment(Qt::AlignRight | Qt::AlignTop);
        r.addBand(BandKind::PageFooter, "Foot", 8)
            ->addSystemData("Page", QRectF(0, 0, 40, 5), SystemData::PageNumber, "Page : ");
    }
};

// The list as read back from its PDF, with neighbouring texts of a line joined by one space. The
// page footer counts here, which makes seven lines; the spreadsheet and CSV leave it out and have
// six.
const QStringList FleetLines = {"Fleet list Bold and italic", "Unit Group Amount", "001 A 1.00",
                                "002 A 1,234.57", "003 B -0.50", "Total 123,401.78", "Page : 1"};

// GoogleTest builds a new fixture for each test, so each starts with an empty folder of its own,
// and QTemporaryDir removes it with its files afterwards.
class Output : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Only joins the names: a subfolder in the name is not created, which the failure tests rely
    // on to get a path that cannot be written.
    QString path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(Output, PdfTextReadsBackAndAnExistingFileIsReplaced)
{
    FleetList f;
    PreparedReport p = f.r.prepare();
    const QString pdf = path("Invoice1234.pdf");
    {
        // The inner block closes the file, and so flushes it, before the export replaces it.
        // Without that the old text could still be sitting in the buffer.
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older file that is much longer than nothing at all");
    }
    QString error;
    ASSERT_TRUE(exportPdf(p, pdf, &error)) << error.toStdString();
    QFile check(pdf);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_TRUE(check.read(5) == "%PDF-");
    EXPECT_EQ(reporttest::pdfLines(pdf), FleetLines);

    // The rich text keeps its bold and italic faces.
    QProcess fonts;
    // Needs the pdffonts tool on the search path; if it cannot be started, waitForFinished returns
    // false and the test stops here.
    fonts.start("pdffonts", {pdf});
    ASSERT_TRUE(fonts.waitForFinished());
    const QString list = QString::fromUtf8(fonts.readAllStandardOutput());
    // The blank after the name ends the match, so that DejaVuSans-BoldOblique does not pass for
    // the bold face. The test expects the report's font to resolve to DejaVu Sans on the machine
    // that runs it.
    EXPECT_TRUE(list.contains("DejaVuSans-Bold ")) << list.toStdString();
    EXPECT_TRUE(list.contains("DejaVuSans-Oblique ")) << list.toStdString();
}

TEST_F(Output, PdfToAMissingFolderFailsWithAMessage)
{
    FleetList f;
    QString error;
    EXPECT_FALSE(exportPdf(f.r.prepare(), path("no/such/folder/x.pdf"), &error));
    EXPECT_FALSE(error.isEmpty());
    // A report without pages is refused with its own message, and no file is left behind, not even
    // an empty one.
    EXPECT_FALSE(exportPdf(PreparedReport{}, path("empty.pdf"), &error));
    EXPECT_EQ(error, "The report has no pages");
    EXPECT_FALSE(QFile::exists(path("empty.pdf")));
}

TEST_F(Output, SeveralLayoutsInOnePdfKeepTheirPageShapes)
{
    FleetList portrait;
    FleetList landscape(QPageLayout::Landscape, "Second list");
    PreparedReport a = portrait.r.prepare(), b = landscape.r.prepare();
    const QString pdf = path("both.pdf");
    // The export takes pointers, so the prepared reports have to be named variables that live
    // until it returns.
    ASSERT_TRUE(exportPdf({&a, &b}, pdf));
    EXPECT_EQ(reporttest::pdfPageCount(pdf), 2);
    QProcess info;
    // With a first and last page given, pdfinfo prints a size line per page instead of one for the
    // whole document, which is what shows the mixed shapes.
    info.start("pdfinfo", {"-f", "1", "-l", "2", pdf});
    ASSERT_TRUE(info.waitForFinished());
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    // A4 in points: 210 / 25.4 * 72 is about 595 and 297 / 25.4 * 72 about 842. The landscape page
    // has the two swapped.
    EXPECT_TRUE(out.contains(QRegularExpression("Page +1 size: +595 x 842 pts"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression("Page +2 size: +842 x 595 pts"))) << out.toStdString();
    EXPECT_TRUE(reporttest::pdfLines(pdf).contains("Second list Bold and italic"));
}

TEST_F(Output, SpreadsheetHoldsTheLinesWithNumbersAsNumbers)
{
    FleetList f;
    PreparedReport p = f.r.prepare();
    const QString xlsx = path("HoldCost.xlsx");
    QString error;
    ASSERT_TRUE(exportXlsx(p, xlsx, &error)) << error.toStdString();
    const QList<QStringList> rows = reporttest::xlsxRows(xlsx);
    // The column heads at 0, 30 and 60 mm make the first three columns, and the note at 90 mm
    // opens a fourth, hence the two empty cells in the first row. Cells hold the values behind the
    // print: 1 for 001, and 1234.5678 with the decimals that 1,234.57 rounds away. The logo and
    // the page footer give no cells.
    const QList<QStringList> expected = {
        {"Fleet list", "", "", "Bold and italic"},
        {"Unit", "Group", "Amount"},
        {"1", "A", "1"},
        {"2", "A", "1234.5678"},
        {"3", "B", "-0.5"},
        {"Total", "", "123401.78"},
    };
    EXPECT_EQ(rows, expected);
    // The total a label prints is a number too, with the separators it shows.
    EXPECT_EQ(reporttest::xlsxNumberCells(xlsx), QStringList({"A3", "C3", "A4", "C4", "A5", "C5", "C6"}));
    // The masks of the fields travel as number formats, so the sheet can show 001 and 1,234.57
    // although the cells hold plain numbers.
    const QByteArray styles = reporttest::zipMember(xlsx, "xl/styles.xml");
    EXPECT_TRUE(styles.contains("formatCode=\"#,##0.00\"")) << styles.toStdString();
    EXPECT_TRUE(styles.contains("formatCode=\"000\"")) << styles.toStdString();
    // The sheet takes its name from the report's title.
    EXPECT_TRUE(reporttest::zipMember(xlsx, "xl/workbook.xml").contains("name=\"Fleet list\""));
}

TEST_F(Output, SpreadsheetCellsFollowTheLayoutsColumnsAndRows)
{
    // A page header of several texts, captions over indented and right-aligned values, a
    // caption over two sub-columns, and a footer whose captions stand above their figures.
    Report r;
    // The company name and the year both start at 0 mm, so they share a row although their heights
    // differ; the user name at 7 mm gets the next one.
    Band* ph = r.addBand(BandKind::PageHeader, "PageHeader", 20);
    ph->addLabel("CompanyName", QRectF(0, 0, 150, 6), "Quintarell Test Site");
    ph->addLabel("UserName", QRectF(0, 7, 100, 5), "User : ANN");
    ph->addLabel("Year", QRectF(150, 0, 40, 5), "2026")->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Band* ch = r.addBand(BandKind::ColumnHeader, "Heads", 8);
    ch->addLabel("NameCaption", QRectF(0, 0, 59, 4), "Renter name");
    ch->addLabel("AmountCaption", QRectF(60, 0, 24, 4), "Invoice amount")->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // This caption spans 90 to 108 mm, over both sub-columns (90 to 97 and 98 to 108). It goes
    // into the left one, and the cell beside it stays empty.
    ch->addLabel("Month", QRectF(90, 0, 18, 4), "Dec 2025")->setAlignment(Qt::AlignRight | Qt::AlignTop);
    ch->addLabel("No", QRectF(90, 4, 7, 4), "No.")->setAlignment(Qt::AlignRight | Qt::AlignTop);
    ch->addLabel("Age", QRectF(98, 4, 10, 4), "%age")->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Band* d = r.addBand(BandKind::Detail, "Detail", 5);
    // Indented 2 mm against its caption at 0 mm; both must still land in column A.
    d->addLabel("Name", QRectF(2, 0, 57, 4), "Mr John Smith");
    // The leading blanks are part of the text and must not keep it from being read as the number
    // 637.5. The box also ends 2 mm short of its caption's right edge.
    d->addLabel("Amount", QRectF(60, 0, 22, 4), "    637.50")->setAlignment(Qt::AlignRight | Qt::AlignTop);
    d->addLabel("Count", QRectF(90, 0, 7, 4), "3")->setAlignment(Qt::AlignRight | Qt::AlignTop);
    d->addLabel("Share", QRectF(98, 0, 10, 4), "12.5")->setAlignment(Qt::AlignRight | Qt::AlignTop);
    d->addLabel("Code", QRectF(110, 0, 10, 4), "007");
    Band* s = r.addBand(BandKind::Summary, "Summary", 10);
    s->addLabel("Caption", QRectF(0, 5, 59, 4), "Total Aged Analysis");
    // Stands 4 mm above the total in the same band, so one band gives two rows: Current alone,
    // then the caption with its figure.
    s->addLabel("Bucket0", QRectF(60, 1, 22, 4), "Current")->setAlignment(Qt::AlignRight | Qt::AlignTop);
    s->addLabel("Total0", QRectF(60, 5, 22, 4), "-500.00")->setAlignment(Qt::AlignRight | Qt::AlignTop);
    int records = 1;
    // Without a data source this handler decides how many details are printed. It returns true
    // while records is above 0, so once for a start value of 1. It holds a reference, so records
    // must outlive the prepare() call.
    r.setNeedData([&records] { return records-- > 0; });
    const QString xlsx = path("columns.xlsx");
    ASSERT_TRUE(exportXlsx(r.prepare(), xlsx));
    // Six columns come out of the layout: the names at 0 to 2 mm, the amounts at 60, the two
    // sub-columns at 90 and 98, the code at 110 and the year at 150. A row ends with its last
    // filled cell, so the rows differ in length.
    const QList<QStringList> expected = {
        {"Quintarell Test Site", "", "", "", "", "2026"},
        {"User : ANN"},
        {"Renter name", "Invoice amount", "Dec 2025"},
        {"", "", "No.", "%age"},
        {"Mr John Smith", "637.5", "3", "12.5", "007"},
        {"", "Current"},
        {"Total Aged Analysis", "-500"},
    };
    EXPECT_EQ(reporttest::xlsxRows(xlsx), expected);
    // Figures are numbers; captions of the headers and codes with leading zeros stay text.
    EXPECT_EQ(reporttest::xlsxNumberCells(xlsx), QStringList({"B5", "C5", "D5", "B7"}));
    const QByteArray styles = reporttest::zipMember(xlsx, "xl/styles.xml");
    // These labels have no mask, so the format follows the decimals in the printed text: 637.50
    // gives 0.00 and 12.5 gives 0.0.
    EXPECT_TRUE(styles.contains("formatCode=\"0.00\"")) << styles.toStdString();
    EXPECT_TRUE(styles.contains("formatCode=\"0.0\"")) << styles.toStdString();
}

TEST_F(Output, SpreadsheetReplacesAnOlderFileAndFailsCleanly)
{
    FleetList f;
    PreparedReport p = f.r.prepare();
    const QString xlsx = path("list.xlsx");
    {
        QFile old(xlsx);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    ASSERT_TRUE(exportXlsx(p, xlsx));
    // Title, heads, three details and the total; had the old content survived, the file would not
    // read as a workbook.
    EXPECT_EQ(reporttest::xlsxRows(xlsx).size(), 6);
    // Hidden entries are listed too, so a temporary file left beside the finished one would fail
    // the test.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"list.xlsx"}));
    QString error;
    EXPECT_FALSE(exportXlsx(p, path("missing/list.xlsx"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(Output, OverlongTextIsCutToWhatACellHolds)
{
    Report r;
    // 40,000 characters lie well above the 32,767 that a spreadsheet cell can hold.
    r.addBand(BandKind::Summary, "S", 5)->addLabel("Long", QRectF(0, 0, 50, 5), QString(40000, 'x'));
    const QString xlsx = path("long.xlsx");
    QString error;
    ASSERT_TRUE(exportXlsx(r.prepare(), xlsx, &error)) << error.toStdString();
    const QList<QStringList> rows = reporttest::xlsxRows(xlsx);
    ASSERT_EQ(rows.size(), 1);
    // The text is cut to exactly the limit and the export still succeeds, rather than failing or
    // writing a cell the spreadsheet program would reject.
    EXPECT_EQ(rows[0].value(0), QString(32767, 'x'));
}

TEST_F(Output, CsvHoldsTheLinesAsPrinted)
{
    FleetList f;
    // A comma and quotation marks in one value, which CSV can carry only by quoting the field and
    // doubling the quotes inside.
    f.src.addRow({4, "C, \"D\"", qint64(0)});
    PreparedReport p = f.r.prepare();
    const QString csv = path("list.csv");
    ASSERT_TRUE(exportCsv(p, csv));
    QFile in(csv);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Here the printed texts count, so 001 keeps its zeros and 1,234.57 is quoted for its comma.
    // The lines are filled up to four columns, which gives the trailing comma after the amounts,
    // and they end in CR LF.
    EXPECT_EQ(in.readAll().toStdString(),
              "Fleet list,,,Bold and italic\r\n"
              "Unit,Group,Amount,\r\n"
              "001,A,1.00,\r\n"
              "002,A,\"1,234.57\",\r\n"
              "003,B,-0.50,\r\n"
              "004,\"C, \"\"D\"\"\",0.00,\r\n"
              "Total,,\"123,401.78\",\r\n");
}

TEST_F(Output, OnePreparationServesEveryOutput)
{
    FleetList f;
    PreparedReport p = f.r.prepare();
    ASSERT_TRUE(exportPdf(p, path("a.pdf")));
    ASSERT_TRUE(exportXlsx(p, path("a.xlsx")));
    ASSERT_TRUE(exportCsv(p, path("a.csv")));
    ASSERT_TRUE(p.save(path("a.qrp")));
    // All four outputs work from the prepared pages. Had one of them run the report again, these
    // counters would stand above 1.
    EXPECT_EQ(f.passes, 1);
    EXPECT_EQ(f.r.passCount(), 1);
}

TEST_F(Output, SavedReportFileReopensWithTheSamePages)
{
    FleetList f;
    PreparedReport p = f.r.prepare();
    // A blank in the name and the extension in capitals must do no harm when saving or loading.
    const QString file = path("0012008 7.QRP");
    QString error;
    ASSERT_TRUE(p.save(file, &error)) << error.toStdString();

    PreparedReport back;
    ASSERT_TRUE(back.load(file, &error)) << error.toStdString();
    EXPECT_EQ(back.title, "Fleet list");
    // Asserted rather than expected, because the lines below index the first page and walk the
    // items of both reports side by side.
    ASSERT_EQ(back.pageCount(), p.pageCount());
    EXPECT_EQ(back.pages[0].size, p.pages[0].size);
    ASSERT_EQ(back.pages[0].items.size(), p.pages[0].items.size());
    EXPECT_EQ(allTexts(back), allTexts(p));
    int images = 0;
    for (size_t i = 0; i < p.pages[0].items.size(); ++i) {
        const PageItem &a = p.pages[0].items[i], &b = back.pages[0].items[i];
        EXPECT_EQ(a.rect, b.rect);
        EXPECT_EQ(a.font.bold(), b.font.bold());
        // The line and the number are compared as well as the looks: the spreadsheet export of the
        // loaded report needs them to build its rows and number cells.
        EXPECT_EQ(a.line, b.line);
        EXPECT_EQ(a.number, b.number);
        if (a.kind == PageItem::Image) {
            ++images;
            EXPECT_EQ(b.image.size(), QSize(40, 20));
            EXPECT_EQ(b.image.pixelColor(5, 5), QColor(Qt::blue));
        }
    }
    // Makes sure the picture checks in the loop did run; without a picture among the items they
    // would be skipped unnoticed.
    EXPECT_EQ(images, 1);
    ASSERT_TRUE(exportPdf(back, path("again.pdf")));
    EXPECT_EQ(reporttest::pdfLines(path("again.pdf")), FleetLines);
    // The file does not exist yet and reads as no rows, so the six rows found below must come from
    // the export of the loaded report.
    EXPECT_EQ(reporttest::xlsxRows(path("again.xlsx")).size(), 0);
    ASSERT_TRUE(exportXlsx(back, path("again.xlsx")));
    EXPECT_EQ(reporttest::xlsxRows(path("again.xlsx")).size(), 6);
}

TEST_F(Output, DamagedOrForeignSavedReportsAreRefused)
{
    FleetList f;
    const QString good = path("good.qrp");
    ASSERT_TRUE(f.r.prepare().save(good));
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    // The cases below are cut and patched from a good file, so they differ from it just where they
    // say.
    const QByteArray bytes = g.readAll();

    struct Case {
        const char* name;
        QByteArray content;
        QString message;
    };
    // The version is the two bytes after the four of the signature, so that case keeps bytes 0 to
    // 3, puts 9 into bytes 4 and 5 and keeps the rest. Its length is passed because a leading zero
    // byte would end a C string at once.
    const QList<Case> cases = {
        {"cut short", bytes.left(bytes.size() / 2), "The report file is damaged"},
        {"extra bytes", bytes + "xyz", "The report file is damaged"},
        {"foreign", "%PDF-1.4 not ours", "This is not a saved report file"},
        {"empty", "", "This is not a saved report file"},
        {"later version", bytes.left(4) + QByteArray("\x00\x09", 2) + bytes.mid(6),
         "The report file was written by a later version"},
    };
    for (const Case& c : cases) {
        const QString file = path(QString("bad-%1.qrp").arg(c.name));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        out.close();
        PreparedReport r;
        // A marker: a refused file must leave the report it was to be loaded into as it was, not
        // half filled.
        r.title = "unchanged";
        QString error;
        EXPECT_FALSE(r.load(file, &error)) << c.name;
        EXPECT_EQ(error, c.message) << c.name;
        EXPECT_EQ(r.title, "unchanged") << c.name;
    }
    PreparedReport r;
    QString error;
    EXPECT_FALSE(r.load(path("absent.qrp"), &error));
    EXPECT_FALSE(error.isEmpty());
}

namespace {

// The parts of one saved-report item that a damaged file may get wrong.
struct RawItem {
    // The defaults make a sound item on an A4 page, so a case has to change only the figure it is
    // about.
    QRectF rect{10, 10, 20, 5};
    double pointSize = 10;
    qint8 colourKind = 1; // QColor::Rgb
    double penWidth = 0.2;
    QSizeF pageSize{210, 297};
    // The count written ahead of the items. One item follows whatever it says, so a larger number
    // is a false claim.
    qint32 claimedItems = 1;
    QString text = "Text";
    double designedLeft = -1;
    // Version 2 files carry the overflow flag and designed left edge.
    quint16 version = 1;
    bool overflow = false;
    // The stored export value as written by the stream; empty: no value.
    QByteArray number;
};

// A saved report of one page with one text item, written field by field.
QByteArray rawReport(const RawItem& r)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The layout of streamed fonts, colours and variants depends on the stream version, so it is
    // fixed here instead of following the Qt in use.
    out.setVersion(QDataStream::Qt_6_4);
    out << quint32(0x514E5250) << r.version << QString("Title") << qint32(0);
    QFont font("Sans");
    font.setPointSizeF(r.pointSize);
    out << qint32(1) << font;
    out << qint32(1) << r.pageSize << r.claimedItems;
    out << quint8(PageItem::Text) << r.rect << r.text << qint32(0);
    // Spelled out as QDataStream writes a QColor: kind, alpha, red, green, blue and padding, here
    // opaque black. Going through QColor would leave no way to write a kind it does not know.
    out << r.colourKind << quint16(0xffff) << quint16(0) << quint16(0) << quint16(0) << quint16(0); // colour
    out << QColor(); // fill
    out << qint32(0) << false << quint8(0) << r.penWidth << true << qint32(-1) << qint32(0);
    // The bytes go in raw because streaming a QByteArray would put its length in front, and the
    // reader would take that for the start of the value.
    if (r.number.isEmpty())
        out << QVariant();
    else
        out.writeRawData(r.number.constData(), int(r.number.size()));
    out << QString();
    // The two version 2 fields come at the end of the item. In a version 1 file they must be left
    // out, or they would count as extra bytes.
    if (r.version >= 2)
        out << r.overflow << r.designedLeft;
    return bytes;
}

} // namespace

// Saved reports that once made the export grid read before its list or asked for gigabytes.
TEST_F(Output, SavedReportsWithImpossibleFiguresAreDamaged)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Starts from a sound item and applies one change, so a refusal can be put down to that
    // change.
    auto with = [](auto change) {
        RawItem r;
        change(r);
        return rawReport(r);
    };
    struct Case {
        const char* name;
        QByteArray content;
    };
    // setX moves the left edge and keeps the right one, so the NaN reaches the width too, while
    // moveTop changes the top alone. In the last case the file holds one item, and its size shows
    // that ten million cannot follow.
    const QList<Case> cases = {
        {"NaN left", with([&](RawItem& r) { r.rect.setX(nan); })},
        {"infinite top", with([&](RawItem& r) { r.rect.moveTop(inf); })},
        {"NaN width", with([&](RawItem& r) { r.rect.setWidth(nan); })},
        {"infinite height", with([&](RawItem& r) { r.rect.setHeight(-inf); })},
        {"NaN font size", with([&](RawItem& r) { r.pointSize = nan; })},
        {"infinite font size", with([&](RawItem& r) { r.pointSize = inf; })},
        {"NaN pen width", with([&](RawItem& r) { r.penWidth = nan; })},
        {"infinite page", with([&](RawItem& r) { r.pageSize = QSizeF(inf, 297); })},
        {"unknown colour kind", with([&](RawItem& r) { r.colourKind = 42; })},
        {"negative colour kind", with([&](RawItem& r) { r.colourKind = -3; })},
        {"ten million items in a small file", with([&](RawItem& r) { r.claimedItems = 10000000; })},
    };
    // The writer above writes what save() writes.
    const QString good = path("raw-good.qrp");
    {
        QFile out(good);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(rawReport(RawItem{}));
    }
    PreparedReport ok;
    QString error;
    // If the unchanged item failed to load, the refusals below would prove nothing, so the test
    // stops here in that case.
    ASSERT_TRUE(ok.load(good, &error)) << error.toStdString();
    ASSERT_EQ(ok.pages.size(), 1);
    EXPECT_EQ(ok.pages[0].items[0].text, "Text");

    for (const Case& c : cases) {
        const QString file = path(QString("raw-%1.qrp").arg(c.name));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        out.close();
        PreparedReport r;
        r.title = "unchanged";
        // The variable is shared by the cases; cleared, it cannot pass on the message of the one
        // before.
        error.clear();
        EXPECT_FALSE(r.load(file, &error)) << c.name;
        EXPECT_EQ(error, "The report file is damaged") << c.name;
        EXPECT_EQ(r.title, "unchanged") << c.name;
    }
}

namespace {

// A stored export value that is a list holding a list ... `depth` deep.
QByteArray nestedList(int depth)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    // One level is a variant header (type and null flag) and a list count of 1, nine bytes in all,
    // and the next level is that one element. At 200,000 levels this is about 1.8 MB, small as a
    // file, but reading it as a QVariant goes a call deeper with each level.
    for (int i = 0; i < depth; ++i)
        out << quint32(QMetaType::QVariantList) << qint8(0) << quint32(1);
    // The innermost list also claims one element; this empty value supplies it, so the nesting is
    // well formed and its depth alone is at issue.
    out << QVariant();
    return bytes;
}

// Gives the bytes for RawItem::number, with the same stream version as rawReport so that they fit
// into the file around them.
QByteArray streamed(const QVariant& v)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << v;
    return bytes;
}

} // namespace

// Saved reports from outside (the month-end folder, restored archives) that once crashed the
// program or took seconds and hundreds of megabytes to paint.
TEST_F(Output, SavedReportsBeyondTheBoundsOfAReportAreRefused)
{
    auto with = [](auto change) {
        RawItem r;
        change(r);
        return rawReport(r);
    };
    struct Case {
        const char* name;
        QByteArray content;
    };
    // Apart from the first three, which carry a wrong kind of value, these figures are finite and
    // would pass a test for NaN and infinity. They are refused for their size.
    const QList<Case> cases = {
        {"value nested 200,000 deep", with([](RawItem& r) { r.number = nestedList(200000); })},
        {"value that is a list", with([](RawItem& r) { r.number = streamed(QVariantList{1.5}); })},
        {"value that is a text", with([](RawItem& r) { r.number = streamed(QString("12")); })},
        {"overflowing figure 2e8 mm wide", with([](RawItem& r) {
             // The overflow flag is written from version 2 on; with version 1 it would be dropped
             // and the case would test the width alone.
             r.version = 2;
             r.overflow = true;
             r.text = "12345";
             r.rect.setWidth(2e8);
         })},
        {"box 1e300 mm wide", with([](RawItem& r) { r.rect.setWidth(1e300); })},
        {"box 2e8 mm high", with([](RawItem& r) { r.rect.setHeight(2e8); })},
        {"box 2e8 mm to the left", with([](RawItem& r) { r.rect.moveLeft(-2e8); })},
        {"box 2e8 mm down", with([](RawItem& r) { r.rect.moveTop(2e8); })},
        {"pen 2e8 mm wide", with([](RawItem& r) { r.penWidth = 2e8; })},
        {"page 2e8 mm wide", with([](RawItem& r) { r.pageSize = QSizeF(2e8, 297); })},
        {"font of 1e9 points", with([](RawItem& r) { r.pointSize = 1e9; })},
        {"designed left edge 2e8 mm", with([](RawItem& r) {
             // Version 1 has no designed left edge, so without this line the bad figure would not
             // reach the file.
             r.version = 2;
             r.designedLeft = 2e8;
         })},
    };
    for (const Case& c : cases) {
        const QString file = path(QString("huge-%1.qrp").arg(c.name));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        out.close();
        PreparedReport r;
        r.title = "unchanged";
        QString error;
        EXPECT_FALSE(r.load(file, &error)) << c.name;
        EXPECT_EQ(error, "The report file is damaged") << c.name;
        EXPECT_EQ(r.title, "unchanged") << c.name;
    }

    // Numbers as the report stores them still load.
    for (const QVariant& v : {QVariant(12.5), QVariant(qint64(7)), QVariant(3), QVariant(QMetaType(QMetaType::Double))}) {
        // The same file serves the four values, as opening it for writing empties it first.
        const QString file = path("number.qrp");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(with([&](RawItem& r) { r.number = streamed(v); }));
        out.close();
        PreparedReport r;
        QString error;
        ASSERT_TRUE(r.load(file, &error)) << error.toStdString();
        // A double, a 64-bit integer, an int and a null value of type double come back as they
        // were, where the list and the text above were refused.
        EXPECT_EQ(r.pages[0].items[0].number, v);
    }
}

// The widest box a saved report may hold, with a figure too wide for it, loads and paints in
// a moment with a mark of bounded length.
TEST_F(Output, AVeryWideOverflowingFigurePaintsQuickly)
{
    RawItem raw;
    raw.version = 2;
    raw.overflow = true;
    raw.text = "12345";
    // 10,000 mm is far beyond the 210 mm page but still within what load() accepts, unlike the 2e8
    // mm of the test above.
    raw.rect = QRectF(0, 10, 10000, 5);
    const QString file = path("wide.qrp");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(rawReport(raw));
    }
    PreparedReport r;
    QString error;
    ASSERT_TRUE(r.load(file, &error)) << error.toStdString();
    const PageItem& it = r.pages[0].items[0];
    const QString mark = overflowMark(it);
    // More than 100 characters shows that the mark does grow with the box; the next line holds it
    // to the upper bound.
    EXPECT_GT(mark.size(), 100);
    EXPECT_LE(mark.size(), MaxOverflowMarkLength);
    EXPECT_EQ(mark, QString(mark.size(), '#'));
    // One pixel for each millimetre of the 210 x 297 mm page.
    QImage page(210, 297, QImage::Format_RGB32);
    QPainter painter(&page);
    r.paintPage(painter, 0, 1.0);
    painter.end();
    ASSERT_TRUE(exportPdf(r, path("wide.pdf")));

    // However wide a box is made in memory, the mark's length stays a sensible int.
    for (double width : {1e7, 1e12, 1e300, std::numeric_limits<double>::infinity()}) {
        // A copy, since the item belongs to the loaded report and is const here. Setting the width
        // in memory goes round the limits that load() applies to a file.
        PageItem wide = it;
        wide.rect.setWidth(width);
        EXPECT_EQ(overflowMark(wide).size(), MaxOverflowMarkLength) << width;
    }
}

TEST(ReportLines, TextsWithoutAPlaceAreLeftOut)
{
    PreparedReport p;
    PreparedPage page;
    page.size = QSizeF(210, 297);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    auto text = [](double x, double y, const QString& t) {
        PageItem it;
        it.rect = QRectF(x, y, 20, 5);
        it.text = t;
        // The texts share one line number, so those that are kept must come out as a single row.
        it.line = 0;
        return it;
    };
    // Three of the five have a left or top edge that is NaN or infinite. A at 10 mm and B at 50 mm
    // remain, in two columns; keeping a lost one would add a column or a row.
    page.items = {text(nan, 0, "lost"), text(10, 0, "A"), text(-inf, 0, "gone"), text(50, 0, "B"),
                  text(30, nan, "none")};
    p.pages.append(page);
    const LineGrid g = reportLines(p);
    EXPECT_EQ(g.columns, 2);
    ASSERT_EQ(g.rows.size(), 1);
    EXPECT_EQ(g.rows[0][0].text, "A");
    EXPECT_EQ(g.rows[0][1].text, "B");
}

TEST_F(Output, OnePrinterPrintsSeveralLayoutsAsOneJob)
{
    FleetList a, b(QPageLayout::Landscape, "Second list");
    PreparedReport pa = a.r.prepare(), pb = b.r.prepare();
    ReportPrinter printer;
    // Printing into a PDF needs no real printer and lets the pages be read back.
    printer.printer().setOutputFormat(QPrinter::PdfFormat);
    const QString job = path("job.pdf");
    printer.printer().setOutputFileName(job);
    QString error;
    ASSERT_TRUE(printer.print({&pa, &pb}, &error)) << error.toStdString();
    EXPECT_EQ(reporttest::pdfPageCount(job), 2);
    QStringList lines = reporttest::pdfLines(job);
    EXPECT_EQ(lines.mid(0, 7), FleetLines);
    EXPECT_EQ(lines.value(7), "Second list Bold and italic");

    // The same printer serves the next report.
    const QString next = path("next.pdf");
    printer.printer().setOutputFileName(next);
    ASSERT_TRUE(printer.print(pa, &error));
    EXPECT_EQ(reporttest::pdfLines(next), FleetLines);
    // A report without pages is refused by the printer as it is by the PDF export.
    EXPECT_FALSE(printer.print(PreparedReport{}, &error));
}

TEST_F(Output, ThePrinterDialogOffersAFileNotThereYet)
{
    FleetList a;
    const PreparedReport p = a.r.prepare();
    ReportPrinter printer;
    // Has to exist before setup() opens the dialog, which would otherwise wait for a user. It
    // keeps the file names the dialog offered.
    reporttest::PrintDialogAnswerer user;
    QString error;
    // Never printed to a file: the job's name in its own folder.
    ASSERT_TRUE(printer.setup(nullptr, 0, path("RA20.pdf")));
    ASSERT_EQ(user.offered, QStringList({path("RA20.pdf")}));
    EXPECT_EQ(printer.printer().outputFileName(), path("RA20.pdf"));
    // The printing matters beyond its result: the file must be there for the later offers to step
    // round it.
    ASSERT_TRUE(printer.print(p, &error)) << error.toStdString();
    // Two documents printed in a row to files, then the first again, then a job without a name:
    // each offered a file of its own, in the folder of the last, and none replaced.
    const struct {
        // The rows build on each other, so their order counts. RA20.pdf exists from the first job,
        // so RA20 is offered as (2) and, once that is printed, as (3); the job without a name goes
        // on to (4). The last job names another folder, but the offer stays in the folder of the
        // last print, where Invoice20.pdf is taken.
        QString job, offered;
    } rows[] = {{path("Invoice20.pdf"), path("Invoice20.pdf")},
                {"RA20", path("RA20 (2).pdf")},
                {"RA20", path("RA20 (3).pdf")},
                {QString(), path("RA20 (4).pdf")},
                {"/elsewhere/Invoice20.pdf", path("Invoice20 (2).pdf")}};
    for (const auto& row : rows) {
        ASSERT_TRUE(printer.setup(nullptr, 0, row.job));
        EXPECT_EQ(user.offered.last(), row.offered) << row.job.toStdString();
        EXPECT_EQ(printer.printer().outputFileName(), row.offered);
        ASSERT_TRUE(printer.print(p, &error)) << error.toStdString();
    }
    // Sorted by name, with the blank before the dot, so the numbered files come ahead of the plain
    // ones.
    QStringList files = QDir(dir.path()).entryList({"*.pdf"}, QDir::Files, QDir::Name);
    EXPECT_EQ(files, QStringList({"Invoice20 (2).pdf", "Invoice20.pdf", "RA20 (2).pdf", "RA20 (3).pdf",
                                  "RA20 (4).pdf", "RA20.pdf"}));
    for (const QString& f : files)
        EXPECT_EQ(reporttest::pdfLines(path(f)), FleetLines) << f.toStdString();
}

TEST(ReportLines, AppendedReportsNumberTheirLinesOn)
{
    FleetList a, b;
    PreparedReport p = a.r.prepare();
    // Taken before append(), which changes the count of p itself.
    const int first = p.lineCount();
    p.append(b.r.prepare());
    EXPECT_EQ(p.pageCount(), 2);
    EXPECT_EQ(p.lineCount(), first * 2);
    LineGrid g = reportLines(p);
    EXPECT_EQ(g.rows.size(), 12);
    // The first report has rows 0 to 5, so the second begins at row 6. Its lines are numbered on
    // from the first's and do not mix with them.
    EXPECT_EQ(g.rows[6][0].text, "Fleet list");
}

} // namespace
