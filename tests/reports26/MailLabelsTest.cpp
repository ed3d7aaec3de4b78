// Mailshot labels: the filter (typed values matched literally as the beginning of the field,
// marks of mail exclusion and bad renters), the lines of a label, the placing of labels in
// rows and pages (copies per renter, a new page after the last row, up to 20 across), the
// margins in dots, printing to a PDF file checked by position, and the CSV export of the
// selection and of exactly the picked renters.
#include "Reports26Fixture.h"

#include "main/genfunc/CsvFiles.h"
#include "reports/dialogs/MailLabel.h"
#include "reports/labels/MailLabels.h"

#include "dataui/DataGrid.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>

using namespace reportstest;
using namespace maillabels;
using testsupport::settle;

namespace {

// Shared set-up for the label tests. A test adds its renters or companies and the format L21 first
// and only then calls open(), because open() looks for "Format L21" in the window's list of
// formats. The window lives in tool, so each test can set its fields and press its buttons
// directly.
struct MailLabels : Reports26Fixture {
    std::unique_ptr<TMailLabel> tool;

    void SetUp() override
    {
        Reports26Fixture::SetUp();
        MainState().SetLocation(TMainState::LocScreenCaption, "&8. Mailshot labels print tool");
        QDir().mkpath(QDir(folder).filePath("Export"));
        // Stands in for the file dialog by accepting the proposed name. The export tests then find
        // their file in the Export folder made above.
        SetExportFileChooser([](const QString&, const QString& proposed) { return proposed; });
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down. The chooser is replaced as well,
        // so the accepting one from SetUp does not stay in force after this test; the new one
        // returns an empty name.
        tool.reset();
        settle();
        SetExportFileChooser([](const QString&, const QString&) { return QString(); });
        Reports26Fixture::TearDown();
    }
    // The values in extra are appended after the defaults, so a field such as HOME3 can stand in
    // the list twice. The tests that pass an empty HOME3 rely on the later value winning.
    void renter(int number, const QString& forename, const QString& surname, const QString& postcode,
                const Values& extra = {})
    {
        Values v = {{"RENTER", number}, {"FORENAME", forename}, {"SURNAME", surname}, {"HOME1", "12"},
                    {"HOME2", "High Street"}, {"HOME3", "Edgbaston"}, {"HOME4", "BIRMINGHAM"}, {"HOME5", "WEST MIDLANDS"},
                    {"HOMEP", postcode}, {"HOMETEL", "0121 456789"}, {"EMAIL", "x@example.com"}};
        v << extra;
        add("RENTER", v);
    }
    // Measurements are in inches. The description becomes "Format " plus the code, which is the
    // text open() searches for. Note the argument order: left comes before top, although the
    // record names TOPM first.
    void format(const QString& code, int across, int down, double left = 0.25, double top = 0.5)
    {
        add("LABSIZE", {{"CODE", code}, {"DESC", "Format " + code}, {"TOPM", top}, {"LEFTM", left}, {"LAB_WIDTH", 2.5},
                        {"LAB_HEIGHT", 1.0}, {"I_WIDTH", 0.1}, {"I_HEIGHT", 0.0}, {"LABACROSS", across}, {"LABDOWN", down}});
    }
    // The assertion here ends only open(), not the test that called it. findText gives -1 for a
    // missing format, which would leave the combo box with nothing selected.
    void open()
    {
        tool = std::make_unique<TMailLabel>();
        tool->show();
        settle();
        ASSERT_TRUE(tool->Opened());
        tool->LabelFormat->setCurrentIndex(tool->LabelFormat->findText("Format L21"));
    }
    // Walks the table from first to last in its current order, so the expected lists check the
    // sorting as well as the filter. The table is left at its end afterwards.
    QStringList listed(db::Table& t, const char* field = "SURNAME")
    {
        QStringList names;
        for (t.first(); !t.eof(); t.next())
            names << t.field(field).asString().trimmed();
        return names;
    }
    QString printLabels(const QString& name)
    {
        const QString pdf = QDir(dir.path()).filePath(name);
        // Replaces the printer dialog and returns true so that printing goes ahead. The path is
        // captured by value because the tool keeps this function after printLabels has returned.
        tool->SetPrinterSetup([pdf](QPrinter& p, QWidget*) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            return true;
        });
        (*boxes)->script.push_back(platform::Answer::Yes);
        // The question about printing is asked during this call, so the Yes has to be queued
        // before it.
        tool->btnPrintClick();
        return pdf;
    }
};

TEST_F(MailLabels, ThePostcodeIsMatchedLiterallyAsTheBeginning)
{
    renter(1, "John", "Smith", "B1 2AB");
    renter(2, "Ann", "Jones", "B12 3CD");
    renter(3, "Bob", "Brown", "WB1 1AA");
    renter(4, "Cat", "Green", "B1 9ZZ", {{"NOMAIL", true}});
    renter(5, "Dan", "White", "B1 8YY", {{"BADRENT", true}});
    renter(6, "Eve", "Black", "B\"1 OR");
    format("L21", 2, 7);
    open();
    tool->PostCode->setText("B1");
    tool->btnPreviewClick();
    EXPECT_TRUE(tool->DBGRenter->isVisible());
    // "B1" begins both "B1 2AB" and "B12 3CD". "WB1 1AA" holds it too, but not at the start, and
    // Green and White match but carry the exclusion marks.
    EXPECT_EQ(listed(tool->Renter()), (QStringList{"Jones", "Smith"}));
    tool->MailExclude->setChecked(true);
    tool->BadRenter->setChecked(true);
    tool->btnPreviewClick();
    EXPECT_EQ(listed(tool->Renter()), (QStringList{"Green", "Jones", "Smith", "White"}));
    // A quote or a wildcard typed by the clerk is part of the text looked for.
    tool->PostCode->setText("B\"1");
    tool->btnPreviewClick();
    EXPECT_EQ(listed(tool->Renter()), QStringList{"Black"});
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    // None of these begins a stored postcode. Were the first one read as part of the expression,
    // its "or" clause would let every renter through; were "B%" read as a wildcard, it would find
    // the B1 postcodes.
    for (const QString& typed : {QString("B1\" or \"\" = \""), QString("*"), QString("B%"), QString("?")}) {
        (*boxes)->seen.clear();
        tool->PostCode->setText(typed);
        tool->btnPreviewClick();
        EXPECT_EQ(texts(), QStringList{"There are no labels for this selection"}) << typed.toStdString();
    }
    // Town and county: the typed values against HOME4 and HOME5.
    (*boxes)->seen.clear();
    // The loop left "?" in this box, which matches nobody, so it is emptied before town and county
    // are tried. Both exclusion boxes are still ticked from above, which is why all six renters
    // are expected, Green and White among them.
    tool->PostCode->clear();
    tool->Add3->setText("BIRM");
    tool->Add4->setText("WEST");
    tool->btnPreviewClick();
    EXPECT_EQ(listed(tool->Renter()).size(), 6);
}

TEST_F(MailLabels, TheLinesOfALabel)
{
    renter(1, "", "Smith", "B1 2AB", {{"HOME3", ""}});
    add("COMPANY", {{"COMPANY", 7}, {"CONAME", "Acme Hire Ltd"}, {"COADDRESS", "Unit 4"}, {"COSTREET", "Mill Lane"},
                    {"COTOWN", "LEEDS"}, {"COPOSTCODE", "LS1 1AA"}});
    db::Table r;
    // The base class has to be named, since the open() declared in MailLabels hides the inherited
    // one.
    ReportFixture::open(r, "RENTER");
    EXPECT_EQ(RenterName("", "Smith"), "Smith");
    EXPECT_EQ(RenterName("John", "Smith"), "J Smith");
    // House number and street share one line, and the empty locality gives no line at all rather
    // than a blank one. The missing forename likewise leaves no initial or leading space.
    EXPECT_EQ(RenterLabelLines(r), (QStringList{"Smith", "12 High Street", "BIRMINGHAM", "WEST MIDLANDS", "B1 2AB"}));
    db::Table c;
    ReportFixture::open(c, "COMPANY");
    EXPECT_EQ(CompanyLabelLines(c), (QStringList{"Acme Hire Ltd", "Unit 4 Mill Lane", "LEEDS", "LS1 1AA"}));
}

TEST_F(MailLabels, RowsAndPages)
{
    format("T27", 2, 7, 0.25, 0.5);
    db::Table f;
    ReportFixture::open(f, "LABSIZE", "CODE");
    ASSERT_TRUE(f.seek("T27", db::SeekMode::Exact));
    const LabelParams p300 = SetLabelParams(f, false);
    EXPECT_EQ(p300.dpi, 300);
    EXPECT_EQ(p300.left, 75); // 0.25" at 300 dots per inch
    EXPECT_EQ(p300.top, 150);
    // The pitch is label width plus gap: (2.5 + 0.1) x 300 = 780 dots across, and (1.0 + 0.0) x
    // 300 = 300 down. At 600 dots per inch every distance doubles.
    EXPECT_EQ(p300.pitchAcross, 780);
    EXPECT_EQ(p300.pitchDown, 300);
    const LabelParams p600 = SetLabelParams(f, true);
    EXPECT_EQ(p600.left, 150);
    EXPECT_EQ(p600.pitchAcross, 1560);

    struct Placed {
        int page;
        QRect where;
        QString text;
    };
    QList<Placed> placed;
    int page = 1;
    // The second argument is the text height in dots. The two callbacks stand in for the printer:
    // one counts pages, the other records each line with the page it was drawn on.
    LabelRows rows(p300, 40, [&] { ++page; }, [&](const QRect& r, const QString& t) { placed << Placed{page, r, t}; });
    // Three copies of one renter on a two-across sheet: two in the first row, the third
    // starts the next row.
    for (int i = 0; i < 3; ++i)
        rows.AddLabel({QString("Renter %1").arg(i), "Street"});
    rows.Finish();
    // Three labels of two lines each. Lines are drawn across the whole row before the next line
    // down: index 1 is the second label's first line at 75 + 780 = 855, and index 2 goes back to
    // the first label. A row must therefore be held until its labels are known, and Finish() has
    // to come before the checks.
    ASSERT_EQ(placed.size(), 6);
    EXPECT_EQ(placed[0].where, QRect(75, 150, 780, 100));
    EXPECT_EQ(placed[1].where, QRect(855, 150, 780, 100));
    EXPECT_EQ(placed[2].where.topLeft(), QPoint(75, 196)); // the second line: height + 6 dots lower
    EXPECT_EQ(placed[4].where.topLeft(), QPoint(75, 450));  // the second row
    EXPECT_EQ(placed[4].text, "Renter 2");

    // A sheet of 7 rows: the eighth row starts a new page at the top.
    placed.clear();
    // Both callbacks hold page by reference, so it is reset before the second sheet uses it.
    page = 1;
    LabelRows sheet(p300, 40, [&] { ++page; }, [&](const QRect& r, const QString& t) { placed << Placed{page, r, t}; });
    for (int i = 0; i < 16; ++i)
        sheet.AddLabel({QString("L%1").arg(i)});
    sheet.Finish();
    EXPECT_EQ(sheet.Pages(), 2);
    ASSERT_EQ(placed.size(), 16);
    // With one line per label the index is the label's number. Two across and seven down put
    // labels 0 to 13 on page one, so label 14 opens page two.
    EXPECT_EQ(placed[13].page, 1);
    EXPECT_EQ(placed[14].page, 2);
    EXPECT_EQ(placed[14].where.topLeft(), QPoint(75, 150));

    // Up to 20 labels across a row.
    add("LABSIZE", {{"CODE", "W20"}, {"LAB_WIDTH", 0.5}, {"LABACROSS", 20}, {"LABDOWN", 1}});
    add("LABSIZE", {{"CODE", "W30"}, {"LAB_WIDTH", 0.5}, {"LABACROSS", 30}, {"LABDOWN", 1}});
    f.seek("W20", db::SeekMode::Exact);
    LabelParams wide = SetLabelParams(f, false);
    EXPECT_EQ(wide.across, 20);
    f.seek("W30", db::SeekMode::Exact);
    // A format asking for more labels than the limit is cut down to MaxAcross instead of being
    // refused.
    EXPECT_EQ(SetLabelParams(f, false).across, MaxAcross);
    placed.clear();
    LabelRows across(wide, 40, {}, [&](const QRect& r, const QString& t) { placed << Placed{1, r, t}; });
    for (int i = 0; i < 20; ++i)
        across.AddLabel({QString("A%1").arg(i)});
    across.Finish();
    ASSERT_EQ(placed.size(), 20);
    // This format has no margins or gap, so the pitch is 0.5 x 300 = 150 dots and the twentieth
    // label starts at 19 x 150 = 2850.
    EXPECT_EQ(placed[19].where.topLeft(), QPoint(19 * 150, 0));
}

TEST_F(MailLabels, PrintsAtTheMarginsOfTheFormat)
{
    renter(1, "John", "Smith", "B1 2AB");
    renter(2, "Ann", "Jones", "B1 3CD");
    format("L21", 2, 7, 0.25, 0.5);
    open();
    tool->cb600dpi->setChecked(false);
    // Three copies for each of two renters make six labels, or three rows of two, which fit on one
    // page of seven rows.
    tool->NumberofLabels->setText("3");
    const QString pdf = printLabels("labels.pdf");
    EXPECT_EQ(texts(), QStringList{"Do you want to print the labels"});
    EXPECT_EQ(tool->PagesPrinted(), 1);
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    // Needs the pdftotext program on the machine; if it cannot be started, the wait returns false
    // and the test stops here.
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Each word with its box in points (1/72"): the labels' left edges at 0.25" and 2.85".
    QRegularExpression word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    QList<double> jonesX, smithX, allX;
    double firstY = 1e9;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const double x = m.captured(1).toDouble();
        allX << x;
        if (m.captured(3) == "Jones")
            jonesX << x;
        if (m.captured(3) == "Smith")
            smithX << x;
        firstY = std::min(firstY, m.captured(2).toDouble());
    }
    // Name order: Jones three times (two in the first row, one in the second), then Smith.
    ASSERT_EQ(jonesX.size(), 3) << html.toStdString();
    ASSERT_EQ(smithX.size(), 3);
    // 75 dots at 300 dots per inch: the first column starts 0.25" (18 points) from the page
    // edge, the second 2.6" further on; the first row 0.5" (36 points) down.
    EXPECT_NEAR(*std::min_element(allX.begin(), allX.end()), 18, 1.5) << html.toStdString();
    EXPECT_TRUE(std::any_of(allX.begin(), allX.end(), [](double x) { return std::abs(x - (18 + 2.6 * 72)) < 1.5; }))
        << html.toStdString();
    EXPECT_NEAR(firstY, 36, 3);
    // Two copies of Jones in the first column (rows one and two), one in the second column.
    std::sort(jonesX.begin(), jonesX.end());
    // The surname follows the initial in "A Jones", so its left edge is not the margin. The three
    // positions are therefore compared with each other: after sorting, the first two share a
    // column and the third lies one pitch of 2.6 inches, 187.2 points, to the right.
    EXPECT_NEAR(jonesX[1], jonesX[0], 0.5);
    EXPECT_NEAR(jonesX[2] - jonesX[0], 2.6 * 72, 0.5);
}

TEST_F(MailLabels, ExportsTheSelectionAndExactlyThePickedRenters)
{
    renter(1, "John", "Smith", "B1 2AB");
    renter(2, "Ann", "Jones", "B12 3CD", {{"HOME3", ""}, {"EMAIL", ""}});
    renter(3, "Bob", "Brown", "WB1 1AA");
    format("L21", 2, 7);
    open();
    tool->PostCode->setText("B1");
    tool->btnExcelClick();
    const QString path = QDir(folder).filePath("Export/renter.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The whole file is compared byte for byte: every value quoted, lines ended with CR LF, and
    // empty fields kept as "" so that the columns stay aligned. Jones comes before Smith because
    // the rows are in name order.
    const QByteArray expected =
        "\"Number\",\"Renter name\",\"Forenames\",\"Surname\",\"House name/number\",\"Street\",\"Locality\",\"Town\","
        "\"County\",\"Country\",\"Postcode\",\"email address\"\r\n"
        "\"2\",\"A Jones\",\"Ann\",\"Jones\",\"12\",\"High Street\",\"\",\"BIRMINGHAM\",\"WEST MIDLANDS\",\"\",\"B12 3CD\",\"\"\r\n"
        "\"1\",\"J Smith\",\"John\",\"Smith\",\"12\",\"High Street\",\"Edgbaston\",\"BIRMINGHAM\",\"WEST MIDLANDS\",\"\","
        "\"B1 2AB\",\"x@example.com\"\r\n";
    EXPECT_EQ(f.readAll(), expected);
    // Closed here because the next export writes the same path and f is opened again to read it.
    f.close();
    EXPECT_EQ(texts(), QStringList{"File " + path + " has been written"});
    EXPECT_EQ(tool->DBGRenter->model()->columnCount(), 2);

    // Individual selection: exactly the picked renters, whatever the filter fields hold.
    (*boxes)->seen.clear();
    tool->cbUserDefined->click();
    // Brown's postcode is "WB1 1AA" while the postcode box still holds "B1". Finding him in the
    // file shows that the picked list alone decides.
    ASSERT_TRUE(tool->PickRenter().seek("BROWN", db::SeekMode::Partial));
    tool->btnAddClick();
    tool->btnExcelClick();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // Splitting two lines that both end in a line feed gives three pieces, the last one empty.
    ASSERT_EQ(lines.size(), 3); // header, Brown, and the end
    EXPECT_TRUE(lines[1].startsWith("\"3\",\"B Brown\"")) << lines[1].toStdString();
    f.close();
    // An empty list says so.
    (*boxes)->seen.clear();
    tool->SelectList->setCurrentRow(0);
    tool->SelectList->currentItem()->setSelected(true);
    // Takes the selected renter, the only one picked, off the list again, which leaves nothing to
    // export.
    tool->SelectListDblClick();
    tool->btnExcelClick();
    EXPECT_EQ(texts(), QStringList{"You have not selected any renters"});
}

TEST_F(MailLabels, CompaniesAndTheirTexts)
{
    add("COMPANY", {{"COMPANY", 7}, {"ACCOUNT", "ACME01"}, {"CONAME", "Acme Hire Ltd"}, {"COADDRESS", "Unit 4"},
                    {"COSTREET", "Mill Lane"}, {"COTOWN", "LEEDS"}, {"COPOSTCODE", "LS1 1AA"}, {"PHONE", "0113 999999"},
                    {"CONTACT", "Ms Lee"}});
    add("COMPANY", {{"COMPANY", 8}, {"CONAME", "Brook Cars"}, {"COPOSTCODE", "M1 1AA"}});
    format("L21", 2, 7);
    open();
    tool->cbType->click();
    EXPECT_EQ(tool->cbUserDefined->text(), "Check this box to select individual companies");
    EXPECT_EQ(tool->RentSelect->title(), "Company selection");
    EXPECT_EQ(tool->SelectBox->title(), "User defined list of companies");
    EXPECT_FALSE(tool->MailExclude->isVisible());
    // Only Acme has a telephone number beginning with 0113; Brook Cars has none on file and must
    // not appear.
    tool->STDCode->setText("0113");
    tool->btnExcelClick();
    QFile f(QDir(folder).filePath("Export/company.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\"Account\",\"Company name\",\"Building/name\",\"Street\",\"Locality\",\"Town\",\"County\","
                                      "\"Country\",\"Postcode\",\"Contact name\",\"email address\"\r\n"
                                      "\"ACME01\",\"Acme Hire Ltd\",\"Unit 4\",\"Mill Lane\",\"\",\"LEEDS\",\"\",\"\","
                                      "\"LS1 1AA\",\"Ms Lee\",\"\"\r\n"));
    (*boxes)->seen.clear();
    tool->NumberofLabels->setText("0");
    tool->btnPrintClick();
    // The one message is the refusal. The question about printing does not appear, so the number
    // is checked before it is asked.
    EXPECT_EQ(texts(), QStringList{"This is an invalid number of labels per company"});
}

} // namespace
