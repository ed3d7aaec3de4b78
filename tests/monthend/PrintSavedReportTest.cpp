// The saved month-end reports window: which file a choice of month and report opens, the PDF
// handed to the desktop before a report file, a report file printed again, and the refusals.
#include "ReportFixture.h"

#include "report/PreparedReport.h"
#include "report/ReportPrinter.h"
#include "reports/monthend/PrintSavedReport.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QUrl>

using namespace reportstest;

namespace {

// Takes the documents the desktop would open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

// Redirects the desktop's opening of files to the recorder and gives each test an empty-handed
// start with its own MonthEnd folder under the site folder.
struct SavedReports : ReportFixture {
    UrlRecorder recorder;
    QString monthEnd;

    void SetUp() override
    {
        ReportFixture::SetUp();
        // Qt finds the slot by its name at run time, so renaming open() would still compile but
        // leave the recorder without calls.
        QDesktopServices::setUrlHandler("file", &recorder, "open");
        monthEnd = QDir(folder).filePath("MonthEnd");
        QDir().mkpath(monthEnd);
    }
    void TearDown() override
    {
        // The handler is registered for the whole process, so it has to go before the recorder it
        // points at is destroyed with the fixture.
        QDesktopServices::unsetUrlHandler("file");
        // The setup is static and a test's lambda may hold references to its locals; clearing it
        // keeps a later window from calling it.
        TPrintSavedReport::SetPrinterSetup({});
        ReportFixture::TearDown();
    }
    // Writes the same PDF header whatever the extension, so a .QRP made here exists but holds no
    // saved report.
    void touch(const QString& name)
    {
        QFile f(QDir(monthEnd).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    void choose(TPrintSavedReport& w, const QString& year, int month, const QString& title)
    {
        w.RunYear->setText(year);
        // Months are given as 1 to 12 and the list counts from 0: October, 10, is index 9.
        w.RunMonth->setCurrentIndex(month - 1);
        // A title not in the list gives index -1, which leaves no report selected.
        w.ReportOption->setCurrentIndex(w.ReportOption->findText(title));
    }
};

} // namespace

TEST_F(SavedReports, ThePdfOfTheChosenMonthIsOpenedBeforeAReportFile)
{
    // Year end in March: October 2007 is period 7 of 2008.
    touch("0012008 7.PDF");
    // The name is the report number, the accounting year and the period padded to two places: 001,
    // 2008, then a space and 7.
    touch("0012008 7.QRP");
    TPrintSavedReport w;
    choose(w, "2007", 10, "Holding cost and WIP report");
    w.btnPrintClick();
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened[0].toLocalFile(), QDir(monthEnd).filePath("0012008 7.PDF"));
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(SavedReports, TheMonthBeforeTodayIsOfferedByTheProgramsClock)
{
    // The program's today is 20/09/2006: August 2006.
    TPrintSavedReport w;
    EXPECT_EQ(w.RunMonth->currentText(), "August");
    EXPECT_EQ(w.RunYear->text(), "2006");
}

TEST_F(SavedReports, ALastEntryFollowsThePerVehiclePremiumFlag)
{
    {
        TPrintSavedReport w;
        EXPECT_EQ(w.ReportOption->count(), 18);
        EXPECT_EQ(w.ReportOption->itemText(17), "Insurable analysis");
        EXPECT_EQ(w.ReportNo->itemText(17), "012");
    }
    // Set only after the first window is gone, so the second is built with the flag on.
    MainState().SetFlags(TMainState::FlagPerCar, true);
    TPrintSavedReport w;
    EXPECT_EQ(w.ReportOption->itemText(17), "Vehicle premium report");
    EXPECT_EQ(w.ReportNo->itemText(17), "022");
}

TEST_F(SavedReports, AReportFileIsPrintedAgain)
{
    report::PreparedReport saved;
    saved.title = "Monthly summary";
    saved.pages.append(report::PreparedPage{QSizeF(210, 297), {}});
    // No PDF stands beside it, so the report file itself has to be printed.
    ASSERT_TRUE(saved.save(QDir(monthEnd).filePath("0022008 7.QRP")));
    const QString printed = QDir(dir.path()).filePath("reprint.pdf");
    TPrintSavedReport::SetPrinterSetup([&](report::ReportPrinter& p, QWidget*) {
        p.printer().setOutputFormat(QPrinter::PdfFormat);
        p.printer().setOutputFileName(printed);
        return true;
    });
    TPrintSavedReport w;
    choose(w, "2007", 10, "Monthly summary");
    w.btnPrintClick();
    EXPECT_TRUE(QFile::exists(printed));
    EXPECT_EQ(texts(), QStringList({"The Monthly summary report for October 2007 has been reprinted"}));
    EXPECT_TRUE(recorder.opened.isEmpty());
}

TEST_F(SavedReports, RefusalsOfAChoice)
{
    touch("0012008 7.PDF");
    TPrintSavedReport w;
    choose(w, "20x7", 10, "Holding cost and WIP report");
    w.btnPreviewClick();
    // November 2007 is period 8 of 2008, for which no file was made.
    choose(w, "2007", 11, "Holding cost and WIP report");
    w.btnPreviewClick();
    // A damaged report file.
    touch("0092008 7.QRP");
    choose(w, "2007", 10, "Cashout revenue analysis");
    w.btnPrintClick();
    // Stops here on a wrong count, as the lines below index the list.
    ASSERT_EQ(texts().size(), 3);
    EXPECT_EQ(texts()[0], "This is an invalid year");
    EXPECT_EQ(texts()[1], "This report cannot be found");
    EXPECT_TRUE(texts()[2].startsWith("Unable to print Cashout revenue analysis - ")) << texts()[2].toStdString();
    EXPECT_TRUE(recorder.opened.isEmpty());
}

#include "PrintSavedReportTest.moc"
