// The location statistics: which accounting period each calendar month reads, the thirteen
// columns and their total column (sums and averages), the red figures, the currency sign,
// the year check and the printed report.
#include "CashOutData.h"

#include "main/shell/MainWindow.h"
#include "report/ReportPrinter.h"
#include "reports/ReportScreens.h"
#include "reports/dialogs/RevSummary.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRRevSummary.h"
#include "schema/Schema.h"
#include "support/LoggedOnMain.h"
#include "support/SiteCopy.h"
#include "support/UserInput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>

using namespace reportstest;
using testsupport::settle;

namespace {

// Writes STATS records by accounting year and period, runs the location statistics for one month
// and reads the captions back from the layout's cells. Column 1 is the chosen month, column 2 the
// same month a year before, columns 3 to 13 the months from there up to the one before the chosen
// month, and column 14 the total. Most tests reach the layout through run and cell; the last two
// go through the dialog, printing to a PDF or opening it from the menu.
struct LocationStats : CashOutFixture {
    std::unique_ptr<TDMTarq> dm;
    std::unique_ptr<TQRRevSummary> layout;

    void TearDown() override
    {
        // The data module's plain pointer is cleared before the layout it points to is destroyed.
        // Tests that work through the dialog make no data module, hence the check.
        if (dm)
            dm->QRRevSummary = nullptr;
        layout.reset();
        dm.reset();
        settle();
        CashOutFixture::TearDown();
    }
    void addStats(int year, int period, const Values& values)
    {
        Values v = {{"YEAR", year}, {"PERIOD", period}};
        v << values;
        add("STATS", v);
    }
    // The year-end month and the flags must be set before this call, since the columns and
    // captions are worked out here. The ASSERT leaves this method alone, so after a failure the
    // calling test goes on with a layout that was not filled.
    void run(int year, int month)
    {
        dm = std::make_unique<TDMTarq>();
        layout = std::make_unique<TQRRevSummary>();
        dm->QRRevSummary = layout.get();
        ASSERT_TRUE(dm->Rpt17Create(false));
        dm->Rpt17SetVars(year, month);
        dm->Rpt17Initialise();
    }
    // Columns count from 1 and figures from 0; trimming removes the padding of the printed
    // caption.
    QString cell(int column, int figure) { return layout->value(column, figure)->caption().trimmed(); }
};

TEST_F(LocationStats, EachMonthReadsItsAccountingPeriod)
{
    // With a September year end October is period 1, so March is period 6 and October 2006 already
    // belongs to accounting year 2007.
    MainState().SetPeriodNumbers(TMainState::PeriodYearEnd, 9);
    addStats(2007, 6, {{"RENTREV", 900.0}, {"LFLEET", 10}});  // March 2007
    addStats(2006, 6, {{"RENTREV", 1000.0}, {"LFLEET", 10}}); // March 2006
    addStats(2007, 1, {{"RENTREV", 444.0}, {"WIPCF", 10.0}, {"WIPBF", 4.0}, {"LFLEET", 10}}); // October 2006
    run(2007, 3);
    EXPECT_EQ(layout->label("Head1")->caption(), "Mar 2007");
    EXPECT_EQ(layout->label("Head2")->caption(), "Mar 2006");
    EXPECT_EQ(layout->label("Head3")->caption(), "Apr 2006");
    EXPECT_EQ(layout->label("Head9")->caption(), "Oct 2006");
    EXPECT_EQ(layout->label("Head13")->caption(), "Feb 2007");
    EXPECT_EQ(layout->label("Head14")->caption(), "Total");
    EXPECT_EQ(cell(1, 0), "900.00");
    EXPECT_EQ(cell(2, 0), "1000.00");
    // Rental revenue includes the change in work in progress: 444 + 10 - 4 = 450.00.
    EXPECT_EQ(cell(9, 0), "450.00");
    EXPECT_EQ(cell(3, 0), "0.00"); // no record: zeros
    // The total adds all thirteen columns, the chosen month and last year's among them: 900 + 1000
    // + 450 = 2350.00.
    EXPECT_EQ(cell(14, 0), "2350.00");
    EXPECT_EQ(cell(14, 10), "2");  // 30 / 13, rounded
    // Below last year's: red; equal: black.
    EXPECT_EQ(layout->value(1, 0)->color(), QColor(Qt::red));
    EXPECT_EQ(layout->value(1, 10)->color(), QColor(Qt::black));
}

TEST_F(LocationStats, ThirteenMonthsGiveSumsAndAverages)
{
    // Year end December: each month is the period of its number in the same year.
    MainState().SetPeriodNumbers(TMainState::PeriodYearEnd, 12);
    for (int i = 0; i < 13; ++i) {
        // Runs from May to May: i = 7 gives 11 % 12 + 1 = 12, December 2005, and i = 8 gives 12 %
        // 12 + 1 = 1, January, where the year changes to 2006.
        const int month = (5 + i - 1) % 12 + 1; // May 2005 .. May 2006
        const int year = i < 8 ? 2005 : 2006;
        addStats(year, month, {{"RENTREV", 1000.0}, {"LFLEET", 10}, {"USABILITY", 50.0}, {"AVRENT", 4}});
    }
    run(2006, 5);
    EXPECT_EQ(layout->label("Head2")->caption(), "May 2005");
    EXPECT_EQ(cell(14, 0), "13000.00");
    // Fleet, utilisation and figure 12 are averaged over the thirteen months, not added: 130 / 13
    // = 10.
    EXPECT_EQ(cell(14, 10), "10");
    EXPECT_EQ(cell(14, 2), "50.0");
    EXPECT_EQ(cell(14, 12), "4");
    EXPECT_EQ(cell(1, 2), "50.0");
    EXPECT_EQ(layout->value(1, 0)->color(), QColor(Qt::black));
    EXPECT_EQ(layout->label("Caption0")->caption(), QString("Rental revenue \u00A3"));
    EXPECT_EQ(layout->label("Caption2")->caption(), "Utilisation %");
}

TEST_F(LocationStats, AnIrishSiteShowsTheEuroSign)
{
    MainState().SetFlags(TMainState::FlagIrish, true);
    run(2006, 8);
    // No statistics are stored in this test, so the captions must be set even when every month
    // lacks a record.
    EXPECT_EQ(layout->label("Caption0")->caption(), QString("Rental revenue \u20AC"));
    EXPECT_EQ(layout->label("Caption13")->caption(), QString("Non RR extras \u20AC"));
}

TEST_F(LocationStats, TheDialogChecksTheYearAndPrints)
{
    MainState().SetPeriodNumbers(TMainState::PeriodYearEnd, 12);
    addStats(2006, 8, {{"RENTREV", 1234.5}});
    auto w = std::make_unique<TRevSummary>();
    w->show();
    settle();
    ASSERT_TRUE(w->Opened());
    EXPECT_EQ(w->YearEdit->text(), "2006");
    EXPECT_EQ(w->MonthList->currentText(), "August");
    const QString pdf = QDir(dir.path()).filePath("stats.pdf");
    bool setUpShown = false;
    // Records that the set-up was reached, besides sending the output to the PDF.
    w->SetPrinterSetup([&](report::ReportPrinter& p, QWidget*, int) {
        setUpShown = true;
        p.printer().setOutputFormat(QPrinter::PdfFormat);
        p.printer().setOutputFileName(pdf);
        return true;
    });
    // One entry is not a number and the other is a number out of range; both must give the same
    // message.
    for (const char* bad : {"abc", "1999"}) {
        (*boxes)->seen.clear();
        w->YearEdit->setText(bad);
        w->btnPrintClick();
        EXPECT_EQ(texts(), QStringList{"This is an invalid year"}) << bad;
    }
    // The year is checked before the printer set-up, so neither bad entry got that far.
    EXPECT_FALSE(setUpShown);
    w->YearEdit->setText("2006");
    w->btnPrintClick();
    const QString text = pdfLines(pdf).join('\n');
    EXPECT_TRUE(text.contains("Location statistics report - excluding cross hire")) << text.toStdString();
    // The headings confirm the column order for August: chosen month, same month last year, then
    // the month after that.
    EXPECT_TRUE(text.contains("Aug 2006 Aug 2005 Sep 2005")) << text.toStdString();
    EXPECT_TRUE(text.contains("Rental revenue \u00A3 1234.50")) << text.toStdString();
    EXPECT_TRUE(text.contains("End of report"));
    w.reset();
    settle();
}

TEST_F(LocationStats, OpensFromTheMenu)
{
    RegisterReportScreens();
    testsupport::makeSite(folder);
    auto main = testsupport::startLoggedOn(folder, QDir(dir.path()).filePath("Program"), "ANN", settle);
    ASSERT_NE(main, nullptr);
    main->RunMenuCommand("PRpt15Click");
    settle();
    const auto children = main->MdiArea()->subWindowList();
    // The command must open one window, and the next check makes sure it is the statistics dialog.
    ASSERT_EQ(children.size(), 1);
    EXPECT_NE(qobject_cast<TRevSummary*>(children[0]->widget()), nullptr);
    children[0]->close();
    settle();
    testsupport::closeQuietly(main);
    settle();
}

} // namespace
