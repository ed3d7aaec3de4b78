// The statement of income (categories, gross margin, net income, lines without a definition)
// and the known-costs window (which shows every line and deletes nothing).
#include "CashOutData.h"

#include "dataui/DataGrid.h"
#include "dataui/DataLink.h"
#include "dataui/DataNavigator.h"
#include "db/Database.h"
#include "main/genfunc/Statistics.h"
#include "main/shell/MainWindow.h"
#include "report/ReportPrinter.h"
#include "reports/ReportScreens.h"
#include "reports/dialogs/SIInput.h"
#include "reports/dialogs/SIPrint.h"
#include "schema/Schema.h"
#include "support/LoggedOnMain.h"
#include "support/SiteCopy.h"
#include "support/UserInput.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>

using namespace reportstest;
using testsupport::settle;

namespace {

// Writes definitions to S_DEF and monthly figures to S_DATA, then checks what the print dialog and
// the known-costs window make of them. A line finds its description through its category and code
// together; M1 onwards hold this year's periods and L1 onwards last year's. The printing tests go
// through printed, which drives a real dialog into a PDF and returns its text as one string, so
// that a heading and the line below it can be matched together. The dialog is kept in the fixture
// so that TearDown can remove it before the base class cleans up.
struct Income : CashOutFixture {
    std::unique_ptr<TSIPrint> dlg;

    void TearDown() override
    {
        // The dialog is destroyed and settle is run before the base fixture's clean-up; a test
        // that made no dialog passes through here with a null pointer.
        dlg.reset();
        settle();
        CashOutFixture::TearDown();
    }
    void addDefinition(int cat, const QString& code, const QString& desc)
    {
        add("S_DEF", {{"CAT", cat}, {"INCODE", code}, {"DESC", desc}});
    }
    // Takes the figures by field name, so a test names just the periods it needs; the others print
    // as 0.00.
    void addLine(int cat, const QString& code, const Values& figures)
    {
        Values v = {{"CAT", cat}, {"INCODE", code}};
        v << figures;
        add("S_DATA", v);
    }
    void addStatement()
    {
        addDefinition(0, "REV", "Rental income");
        addDefinition(1, "FUE", "Fuel");
        addDefinition(2, "RNT", "Rent and rates");
        // For period 3 this gives 1000.00 for the month and 100 + 200 + 1000 = 1300.00 for the
        // year to date. The 55.00 of period 4 lies after the period printed and must stay out of
        // both.
        addLine(0, "REV", {{"M1", 100.0}, {"M2", 200.0}, {"M3", 1000.0}, {"L3", 900.0}, {"M4", 55.0}});
        addLine(0, "XXX", {{"M3", 5000.0}}); // its definition was removed
        addLine(1, "FUE", {{"M3", 400.0}});
        addLine(2, "RNT", {{"M3", 100.0}});
    }
    // The index counts from 0 while the periods count from 1, so index 2 prints period 3, June.
    // Each call replaces the fixture's dialog and writes a PDF named after the index, so two calls
    // with different indexes keep separate output.
    QString printed(int periodIndex)
    {
        dlg = std::make_unique<TSIPrint>();
        dlg->show();
        settle();
        EXPECT_TRUE(dlg->Opened());
        dlg->PeriodList->setCurrentIndex(periodIndex);
        const QString pdf = QDir(dir.path()).filePath(QString("income%1.pdf").arg(periodIndex));
        // Stands in for the printer set-up window: it sends the output to the PDF file and returns
        // true so that printing goes ahead. The path is captured by value because the dialog keeps
        // the callback.
        dlg->SetPrinterSetup([pdf](report::ReportPrinter& p, QWidget*, int) {
            p.printer().setOutputFormat(QPrinter::PdfFormat);
            p.printer().setOutputFileName(pdf);
            return true;
        });
        dlg->btnPrintClick();
        return pdfLines(pdf).join('\n');
    }
};

TEST_F(Income, OffersTheAccountingPeriodsAtTheCurrentOne)
{
    dlg = std::make_unique<TSIPrint>();
    // The list follows the accounting year, which starts in April here, so September 2006 is index
    // 5.
    EXPECT_EQ(dlg->PeriodList->count(), 12);
    EXPECT_EQ(dlg->PeriodList->itemText(0), "April 2006");
    EXPECT_EQ(dlg->PeriodList->itemText(11), "March 2007");
    EXPECT_EQ(dlg->PeriodList->currentText(), "September 2006");
}

TEST_F(Income, CategoriesMarginAndNetIncome)
{
    addStatement();
    const QString text = printed(2);
    EXPECT_TRUE(text.contains("Statement of income for the 3 months to June 2006")) << text.toStdString();
    EXPECT_TRUE(text.contains("This Year Last Year")) << text.toStdString();
    EXPECT_TRUE(text.contains("Current Year to Date Current Year to Date")) << text.toStdString();
    // The four figures are the month and year to date of this year, then the same two of last
    // year. L3 alone is filled for last year, so both of its figures are 900.00.
    EXPECT_TRUE(text.contains("Revenue\nRental income 1000.00 1300.00 900.00 900.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Gross Revenue 1000.00 1300.00 900.00 900.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Direct expenses\nFuel 400.00 400.00 0.00 0.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Total Direct Expenses 400.00 400.00 0.00 0.00")) << text.toStdString();
    // Revenue less direct expenses: 1000 - 400 = 600.00 for the month and 1300 - 400 = 900.00 for
    // the year to date.
    EXPECT_TRUE(text.contains("Gross Margin 600.00 900.00 900.00 900.00")) << text.toStdString();
    EXPECT_EQ(text.count("Gross Margin"), 1);
    EXPECT_TRUE(text.contains("Total Operating Expenses 100.00 100.00 0.00 0.00")) << text.toStdString();
    // Margin less operating expenses: 600 - 100 = 500.00 and 900 - 100 = 800.00.
    EXPECT_TRUE(text.contains("Net Income 500.00 800.00 900.00 900.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("End of report"));
    // The line without a definition is left out silently, and the gross revenue of 1000.00 above
    // shows that it is not in the totals either.
    EXPECT_FALSE(text.contains("5000.00"));
    EXPECT_FALSE(text.contains("not on file"));

    // Period 1: the year to date is the month.
    dlg.reset();
    // The first dialog is gone and settled before printed makes the next one.
    settle();
    const QString first = printed(0);
    EXPECT_TRUE(first.contains("Rental income 100.00 100.00 0.00 0.00")) << first.toStdString();
}

// Every line the system writes has its definition in the starting data: a month's lines,
// written as the invoices, disposals, service entries and the month-end reports write them,
// all print, and the totals hold every one of them.
TEST_F(Income, EveryLineTheSystemWritesPrintsFromTheStartingData)
{
    // One posting and the description it must print under. The same digit can occur in two
    // categories, as "3" does for disposals and for the insurance premium, so the category is part
    // of what is looked up.
    struct Line {
        const char* category;
        const char* code;
        double amount;
        const char* description;
    };
    // Codes come both blank-padded and bare, and both forms must find their definition. No
    // definitions are added by this test, so the descriptions have to come from the starting data.
    const Line lines[] = {
        // An invoice (category "0", codes blank-padded to three).
        {"0", "1  ", 1000.00, "Rental revenue"},
        {"0", "2  ", 200.00, "Lease revenue"},
        {"0", "6  ", 50.00, "Damage charges"},
        {"0", "7  ", 25.00, "Sundry income"},
        // A disposal.
        {"0", "3", 300.00, "Profit or loss on vehicle disposals"},
        // The monthly summary's work in progress, lease and temporary-vehicle costs and fees.
        {"0", "0", -80.00, "Work in progress brought forward"},
        {"0", "8", 90.00, "Work in progress carried forward"},
        {"0", "0A", -10.00, "Cross hire work in progress brought forward"},
        {"0", "8A", 15.00, "Cross hire work in progress carried forward"},
        {"1", "9", 120.00, "Vehicle lease cost"},
        {"1", "A", 60.00, "Temporary vehicle cost"},
        {"1", "7", 40.00, "System fees"},
        {"1", "8", 30.00, "Marketing fees"},
        // The insurance declaration's premium.
        {"1", "3", 70.00, "Insurance premium"},
        // Service history entries.
        {"1", "2", 11.00, "Bodywork"},
        {"1", "6", 12.00, "Road fund licences"},
        {"1", "4", 13.00, "Servicing and repairs"},
    };
    db::Table sdata;
    open(sdata, "S_DATA");
    // The index is selected before the postings, which all go through this one open table.
    sdata.setIndexName("SDATA");
    for (const Line& l : lines)
        UpdateIncomeStatement(sdata, l.category, true, Currency::fromDouble(l.amount), l.code);
    // The table is closed before the dialog opens to print from it.
    sdata.close();

    // (The PDF's text gives "fi" as its ligature.)
    const QString text = printed(5).replace(QChar(0xFB01), QLatin1String("fi")); // the current period, 6
    // Nothing is posted to earlier periods, so the month and the year to date are the same amount,
    // hence %2 twice, and last year is zero.
    for (const Line& l : lines)
        EXPECT_TRUE(text.contains(QString("%1 %2 %2 0.00 0.00").arg(l.description).arg(l.amount, 0, 'f', 2)))
            << l.description << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("not on file"));
    // Revenue 1590.00, direct expenses 356.00.
    EXPECT_TRUE(text.contains("Gross Revenue 1590.00 1590.00 0.00 0.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Total Direct Expenses 356.00 356.00 0.00 0.00")) << text.toStdString();
    // No line here is an operating expense, so net income is 1590.00 - 356.00 = 1234.00.
    EXPECT_TRUE(text.contains("Net Income 1234.00 1234.00 0.00 0.00")) << text.toStdString();
}

TEST_F(Income, WithoutDirectExpensesThereIsNoMarginAndHigherCategoriesAreExpenses)
{
    addDefinition(0, "REV", "Rental income");
    addDefinition(2, "RNT", "Rent and rates");
    addDefinition(3, "ODD", "Odd costs");
    addLine(0, "REV", {{"M3", 1000.0}});
    addLine(2, "RNT", {{"M3", 100.0}});
    addLine(3, "ODD", {{"M3", 30.0}});
    const QString text = printed(2);
    EXPECT_FALSE(text.contains("Gross Margin")) << text.toStdString();
    EXPECT_TRUE(text.contains("Odd costs 30.00 30.00 0.00 0.00")) << text.toStdString();
    // Categories 2 and 3 each close with their own total under the same caption, 100.00 and 30.00.
    EXPECT_EQ(text.count("Total Operating Expenses"), 2) << text.toStdString();
    EXPECT_TRUE(text.contains("Total Operating Expenses 30.00 30.00 0.00 0.00")) << text.toStdString();
    // Both expense categories are taken off: 1000 - 100 - 30 = 870.00.
    EXPECT_TRUE(text.contains("Net Income 870.00 870.00 0.00 0.00")) << text.toStdString();
}

TEST_F(Income, KnownCostsShowEveryLineAndDeleteNothing)
{
    addStatement();
    // Set before the window is made, as the window takes its title from this caption, with the
    // menu's "&7." left in.
    MainState().SetLocation(TMainState::LocScreenCaption, "&7. View known costs");
    auto w = std::make_unique<TSIInput>();
    w->show();
    settle();
    ASSERT_TRUE(w->Opened());
    EXPECT_EQ(w->windowTitle(), "&7. View known costs");
    EXPECT_EQ(w->MonthCaption[0]->text(), "April");
    EXPECT_EQ(w->MonthCaption[11]->text(), "March");
    // The line without a definition is counted here, although the printed statement leaves it out.
    EXPECT_EQ(w->Grid->model()->rowCount(), 4);
    EXPECT_EQ(w->CategoryText->text(), "Revenue");
    EXPECT_EQ(w->DescriptionText->text(), "Rental income");
    EXPECT_EQ(w->ThisYear[2]->text(), "1000.00");
    EXPECT_EQ(w->LastYear[2]->text(), "900.00");
    // The lines stand in order of category and code, so REV is followed by XXX, whose missing
    // definition shows as a text while its figures stay visible.
    w->Navigator->click(dataui::DataNavigator::Next);
    settle();
    EXPECT_EQ(w->DescriptionText->text(), "** not on file **");
    EXPECT_EQ(w->ThisYear[2]->text(), "5000.00");
    w->Navigator->click(dataui::DataNavigator::Last);
    settle();
    EXPECT_EQ(w->CategoryText->text(), "General operating expenses");
    EXPECT_EQ(w->DescriptionText->text(), "Rent and rates");
    w->btnCloseClick();
    settle();
    w.reset();
    // Counted after the window has closed, so a deletion made on closing would show as well.
    EXPECT_EQ(count("S_DATA"), 4);
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
}

TEST_F(Income, KnownCostsNameTheDefinitionsFirstWhenBothTablesAreMissing)
{
    // Both tables are dropped before the window is made, so that opening them fails in its
    // constructor.
    auto database = db::Database::openFolder(folder);
    database->dropTable("S_DATA");
    database->dropTable("S_DEF");
    auto w = std::make_unique<TSIInput>();
    settle();
    EXPECT_FALSE(w->Opened());
    // The comparison is with the whole list: one message, naming S_DEF, and no second one for
    // S_DATA.
    EXPECT_EQ(texts(), QStringList{"The file Statement of income defs (" + folder
                                   + "/S_DEF.ADT) cannot be opened\nReason : The file cannot be found"});
}

TEST_F(Income, BothOpenFromTheMenu)
{
    RegisterReportScreens();
    testsupport::makeSite(folder);
    addStatement();
    auto main = testsupport::startLoggedOn(folder, QDir(dir.path()).filePath("Program"), "ANN", settle);
    ASSERT_NE(main, nullptr);
    (*boxes)->seen.clear();
    // Exactly one child window is expected each time round, so each window must be closed and
    // settled before the next command runs.
    for (const char* command : {"PRpt08Click", "PRpt07Click"}) {
        main->RunMenuCommand(command);
        settle();
        const auto children = main->MdiArea()->subWindowList();
        ASSERT_EQ(children.size(), 1) << command;
        QWidget* w = children[0]->widget();
        EXPECT_TRUE(qobject_cast<TSIPrint*>(w) || qobject_cast<TSIInput*>(w)) << command;
        children[0]->close();
        settle();
    }
    // The messages were cleared after the logon, so anything found here came from opening or
    // closing the two windows.
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    testsupport::closeQuietly(main);
    settle();
}

} // namespace
