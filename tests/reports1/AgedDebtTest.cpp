// The aged debtors list: which agreements owe money (to the penny, a million or more too),
// the invoice date and amounts of interim-invoiced agreements and credit notes, the age
// buckets per renter and for the list, the dialog's "no debts" answer, its printing and
// spreadsheet and its menu command.
#include "CashOutData.h"

#include "main/dialogs/ExportDialog.h"
#include "main/shell/MainWindow.h"
#include "report/PreviewDialog.h"
#include "report/ReportPrinter.h"
#include "reports/ReportScreens.h"
#include "reports/dialogs/AgedDebt.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRAgedDebt.h"
#include "schema/Schema.h"
#include "support/LoggedOnMain.h"
#include "support/SiteCopy.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace reportstest;
using testsupport::settle;

namespace {

// Holds the dialog as a member so that TearDown can destroy it before the base fixture takes down
// what it uses.
struct AgedDebt : CashOutFixture {
    std::unique_ptr<TAgedDebt> dlg;

    void SetUp() override
    {
        CashOutFixture::SetUp();
        // Set after the base SetUp, because a state replaced there would lose it. The printed
        // title is expected without the "&A. " in front.
        MainState().SetLocation(TMainState::LocScreenCaption, "&A. Aged debtors list");
    }
    void TearDown() override
    {
        // The dialog goes first, and settle then handles what is still pending while the folder
        // and the shared state are in place.
        dlg.reset();
        settle();
        CashOutFixture::TearDown();
    }
    // One booking for each case the list has to decide. Agreement numbers are 900 plus the booking
    // number, so the tests can look for a line by its number.
    void addDebts()
    {
        // Makes a booking of status 2 with a fixed cash date of 1 September 2006, the date
        // expected at the end of the line for 901.
        auto closed = [this](int resno, int ra, int renter, int type, QDate invoiced, double total, double paid,
                             bool credit = false) {
            addBooking(resno, {{"RA_NO", ra}, {"STATUS", 2}, {"RENTER", renter}, {"RESTYPE", type},
                               {"INVDATE", invoiced}, {"GRANDTOTAL", total}, {"TOTALPAID", paid}, {"CREDNOTE", credit},
                               {"CASHDATE", QDate(2006, 9, 1)}});
        };
        closed(1, 901, 1, 1, QDate(2006, 9, 5), 100.00, 50.00);
        // Total, VAT and IPTCHARGED add up to what is owed: 150.00 + 26.25 + 23.75 = 200.00, with
        // nothing paid. The June invoice is three months before September and belongs under Month
        // -3.
        addBooking(2, {{"RA_NO", 902}, {"STATUS", 2}, {"RENTER", 1}, {"RESTYPE", 1}, {"INVDATE", QDate(2006, 6, 10)},
                       {"GRANDTOTAL", 150.00}, {"VAT", 26.25}, {"IPTCHARGED", 23.75}});
        // Booked out with interim invoices up to next month: current.
        addBooking(3, {{"RA_NO", 903}, {"STATUS", 1}, {"RENTER", 1}, {"RESTYPE", 1}, {"INTERIM", 2},
                       {"STARTDATE", QDate(2006, 9, 10)}, {"INVDAYS", 28}, {"INVOICETD", 300.00}, {"VATTD", 52.50},
                       {"TOTALPAID", 100.00}});
        // Booked out without interim invoices: never listed.
        addBooking(4, {{"RA_NO", 904}, {"STATUS", 1}, {"RENTER", 1}, {"RESTYPE", 1}, {"GRANDTOTAL", 999.00}});
        closed(5, 905, 2, 1, QDate(2006, 8, 1), 100.004, 100.00); // 0.004: not listed
        closed(6, 906, 2, 1, QDate(2006, 8, 1), 100.01, 100.00);  // 0.01: listed
        closed(7, 907, 2, 1, QDate(2005, 9, 1), 50.00, 0.00, true); // a credit note of last year
        closed(8, 908, 7, 0, QDate(2006, 9, 1), 1500000.00, 0.00);  // a million and more
        closed(9, 909, 2, 1, QDate(2006, 9, 1), 80.00, 80.00);      // paid
    }
    // A failed assertion here leaves only this helper, so the test that called it carries on.
    void openDialog()
    {
        dlg = std::make_unique<TAgedDebt>();
        dlg->show();
        settle();
        ASSERT_TRUE(dlg->Opened());
    }
    // Prints to a PDF in the temporary folder and returns its text, one printed line to each text
    // line. A search string therefore matches only within a single line.
    QString printed()
    {
        const QString pdf = QDir(dir.path()).filePath("aged.pdf");
        // Stands in for the printer set-up and must be installed before the click. Returning true
        // lets the printing go ahead.
        dlg->SetPrinterSetup([pdf](report::ReportPrinter& p, QWidget*, int) {
            p.printer().setOutputFormat(QPrinter::PdfFormat);
            p.printer().setOutputFileName(pdf);
            return true;
        });
        dlg->btnPrintClick();
        return pdfLines(pdf).join('\n');
    }
};

TEST_F(AgedDebt, ListsWhatIsOwedByRenterAndAge)
{
    addDebts();
    openDialog();
    const QString text = printed();
    EXPECT_TRUE(text.contains("Aged debtors list")) << text.toStdString();
    EXPECT_TRUE(text.contains("User : ANN"));
    EXPECT_TRUE(text.contains("Mr John Smith 901 05/09/2006 100.00 50.00 01/09/2006")) << text.toStdString();
    EXPECT_TRUE(text.contains("Mr John Smith 902 10/06/2006 200.00 200.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Mr John Smith 903 Int 08/10/2006 352.50 252.50")) << text.toStdString();
    // Searches the whole text, so these numbers must not turn up in any amount or date of the test
    // data.
    EXPECT_FALSE(text.contains("904"));
    EXPECT_FALSE(text.contains("905"));
    EXPECT_TRUE(text.contains("Mrs Ann Jones 906 01/08/2006 100.01 0.01")) << text.toStdString();
    // The credit note is stored as a positive 50.00 and is expected as a negative amount, which
    // lowers the renter's total.
    EXPECT_TRUE(text.contains("Mrs Ann Jones 907 01/09/2005 -50.00 -50.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Acme Hire Ltd 908 01/09/2006 1500000.00 1500000.00")) << text.toStdString();
    EXPECT_FALSE(text.contains("909"));
    EXPECT_EQ(text.count("Total Aged Analysis"), 1);
    // "Total Aged Analysis" contains the shorter text too, so the three renters' lines and the one
    // total make 4.
    EXPECT_EQ(text.count("Aged Analysis"), 4) << text.toStdString(); // three renters and the list
    // Current is 50.00 from 901 plus 252.50 from 903, whose date lies in October; 902 gives the
    // 200.00 under Month -3.
    EXPECT_TRUE(text.contains("Aged Analysis 302.50 0.00 0.00 200.00 0.00 502.50")) << text.toStdString();
    // The penny from August falls under Month -1 and the credit note of September 2005 under Month
    // -4+: 0.01 - 50.00 = -49.99.
    EXPECT_TRUE(text.contains("Aged Analysis 0.00 0.01 0.00 0.00 -50.00 -49.99")) << text.toStdString();
    EXPECT_TRUE(text.contains("Aged Analysis 1500000.00 0.00 0.00 0.00 0.00 1500000.00")) << text.toStdString();
    // Sums the renters' lines by column: 302.50 + 1500000.00 = 1500302.50 current, and 1500302.50
    // + 0.01 + 200.00 - 50.00 = 1500452.51 in all.
    EXPECT_TRUE(text.contains("Total Aged Analysis 1500302.50 0.01 0.00 200.00 -50.00 1500452.51")) << text.toStdString();
    EXPECT_TRUE(text.contains("Current Month -1 Month -2 Month -3 Month -4+ Total")) << text.toStdString();
    EXPECT_TRUE(text.contains("End of report"));
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
}

// Adds a renter with a very long name and a debt in the millions, so that the widest texts and
// figures meet on one line, then checks the prepared report without going through the dialog.
TEST_F(AgedDebt, AListWithLongNamesPrintsClearAndExportsAsData)
{
    addDebts();
    add("RENTER", {{"RENTER", 3}, {"TITLE", "Mrs"}, {"FORENAME", "Alexandra-Josephine"},
                   {"SURNAME", "Montgomery-Fotheringham-Smythe"}});
    addBooking(10, {{"RA_NO", 123456}, {"STATUS", 2}, {"RENTER", 3}, {"RESTYPE", 1}, {"INVDATE", QDate(2006, 7, 3)},
                    {"GRANDTOTAL", 9876543.21}, {"TOTALPAID", 0.0}});
    TDMTarq dm;
    ASSERT_TRUE(dm.Rpt10Create(false));
    TQRAgedDebt layout(dm);
    // The data module is given the layout before Rpt10Initialise runs, and the report is prepared
    // only after that.
    dm.QRAgedDebt = &layout;
    ASSERT_TRUE(dm.Rpt10Initialise());
    const report::PreparedReport prepared = layout.report().prepare();
    // The layout is declared after the data module and so is destroyed first; clearing the pointer
    // keeps the module from holding a dead address.
    dm.QRAgedDebt = nullptr;
    expectWholeTexts(prepared, "aged debtors");
    expectClearLayout(prepared, "aged debtors");
    // The lower limit keeps the check from passing because no caption was matched with a value.
    EXPECT_GE(expectDataExport(layout.report(), prepared, dir.path(), "aged debtors"), 5);
    // The footer's captions stand above their figures, each in a cell of its own.
    const QString xlsx = QDir(dir.path()).filePath("aged_debtors.xlsx");
    const QList<QStringList> rows = xlsxRows(xlsx);
    int current = -1;
    // Stops at the first row with a cell that is exactly "Current"; contains on a string list
    // compares whole entries.
    for (int r = 0; r < rows.size() && current < 0; ++r)
        if (rows[r].contains("Current"))
            current = r;
    ASSERT_GE(current, 0);
    const qsizetype column = rows[current].indexOf("Current");
    ASSERT_LT(current + 1, rows.size());
    EXPECT_EQ(rows[current + 1].value(0), "Aged Analysis");
    // The first analysis row is that of renter 1. Number cells are read back as stored, so 302.50
    // appears as 302.5.
    EXPECT_EQ(rows[current + 1].value(column), "302.5");
}

// The only booking is paid in full, 80.00 of 80.00, so both printing and preview must answer with
// the message alone.
TEST_F(AgedDebt, NoDebtsPrintNothing)
{
    addBooking(1, {{"RA_NO", 901}, {"STATUS", 2}, {"RENTER", 1}, {"GRANDTOTAL", 80.0}, {"TOTALPAID", 80.0}});
    openDialog();
    bool setUpShown = false;
    // The assignment records that the set-up was reached and also returns true, so printing would
    // go on if the dialog got that far.
    dlg->SetPrinterSetup([&](report::ReportPrinter&, QWidget*, int) { return setUpShown = true; });
    dlg->btnPrintClick();
    EXPECT_FALSE(setUpShown);
    EXPECT_EQ(texts(), QStringList{"There are no current debts"});
    (*boxes)->seen.clear();
    dlg->btnPreviewClick();
    EXPECT_EQ(texts(), QStringList{"There are no current debts"});
    // A preview left open would be the active modal window, so null shows that none is.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(AgedDebt, ExportsTheSpreadsheetAndOpensFromTheMenu)
{
    RegisterReportScreens();
    testsupport::makeSite(folder);
    auto main = testsupport::startLoggedOn(folder, QDir(dir.path()).filePath("Program"), "ANN", settle);
    ASSERT_NE(main, nullptr);
    addDebts(); // after the logon, which would list the overdue agreements
    (*boxes)->seen.clear();
    main->RunMenuCommand("PRpt10Click");
    settle();
    const auto children = main->MdiArea()->subWindowList();
    // Must be an assertion that ends the test, since the next line takes the first window without
    // checking.
    ASSERT_EQ(children.size(), 1);
    auto* w = qobject_cast<TAgedDebt*>(children[0]->widget());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Opened());
    // Set up before the click because the export dialog is modal: the handler has to press its
    // button while btnExcelClick is still waiting for it.
    onModal([](QWidget* w) {
        if (auto* e = qobject_cast<TExportDialog*>(w))
            e->btnExportGo->click();
    });
    w->btnExcelClick();
    const QString xlsx = QDir(folder).filePath("Export/AgedDebt.xlsx");
    ASSERT_TRUE(QFileInfo::exists(xlsx));
    QStringList flat;
    // Joins each row's cells with single blanks, so the checks below do not depend on the column a
    // figure stands in.
    for (const QStringList& r : xlsxRows(xlsx))
        flat << r.join(' ').simplified();
    const QString all = flat.join('\n');
    EXPECT_TRUE(all.contains("Total Aged Analysis")) << all.toStdString();
    EXPECT_TRUE(all.contains("1500452.51")) << all.toStdString();
    // The dialog belongs to a window inside the main window, not to dlg, so it is closed here and
    // given time to go before the main window closes.
    w->btnCloseClick();
    settle();
    testsupport::closeQuietly(main);
    settle();
}

} // namespace
