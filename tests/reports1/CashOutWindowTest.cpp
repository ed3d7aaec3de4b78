// The cash-out window: its start, the update run with the banking check, "Print Cashout"
// storing the cash out only when printing went ahead, reprints, the deposit list, the
// spreadsheets, the menu command and a second copy of the program keeping it out.
#include "CashOutData.h"

#include "db/Database.h"
#include "main/dialogs/ExportDialog.h"
#include "main/shell/MainWindow.h"
#include "report/PreviewDialog.h"
#include "report/ReportPrinter.h"
#include "reports/ReportScreens.h"
#include "reports/dialogs/CashOut.h"
#include "schema/Schema.h"
#include "support/LoggedOnMain.h"
#include "support/SiteCopy.h"
#include "support/TestPaths.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace reportstest;
using testsupport::settle;

namespace {

// Drives the cash-out window as a user would, by calling its click handlers and filling its
// fields. An update run goes btnPrintClick, which shows the figures, then the banked amounts, then
// btnGoClick, which prints and stores. A reprint needs btnPrintClick alone.
struct Window : CashOutFixture {
    std::unique_ptr<TCashOut> dlg;

    void SetUp() override
    {
        CashOutFixture::SetUp();
        // Set before a window is made, because the window takes its title from here.
        MainState().SetLocation(TMainState::LocScreenCaption, "&9. Cash Outs");
    }
    void TearDown() override
    {
        // The window goes first and pending events are worked off, so that nothing of it still
        // uses the folder when the base class clears up.
        dlg.reset();
        settle();
        CashOutFixture::TearDown();
    }
    // The open cash out 27: an invoice of 500.00 + 87.50 VAT, receipts of 60.01 cash,
    // 40.00 cheque and 25.00 by card, a deposit of 200.00 held.
    void addMonth()
    {
        addBooking(100, {{"RA_NO", 500}, {"CASHOUT", 27}, {"STATUS", 2}, {"GRANDTOTAL", 500.0}, {"VAT", 87.5},
                         {"RENTER", 1}, {"RESTYPE", 1}, {"UNIT", 1}, {"INVDATE", QDate(2006, 9, 15)}});
        addBooking(102, {{"RA_NO", 0}, {"STATUS", 0}, {"RENTER", 2}, {"RESTYPE", 1}, {"STARTDATE", QDate(2006, 10, 2)}});
        addReceipt(100, 4, 60.01, "CASH", true);
        addReceipt(100, 4, 40.00, "CHQ", true);
        addReceipt(100, 4, 25.00, "VISA", true);
        // Kind 0 is a banked deposit in other tests; here the banked flag is false, and the amount
        // goes to HELDREC instead.
        addReceipt(102, 0, 200.00, "VISA", false);
        // Gives cash out 27 something to bring forward. It is also the first CASHOUT record, so a
        // cash out stored by the test becomes record 2.
        addStoredCashOut(26, {{"HELDCF", 10.0}, {"DEPCF", 20.0}, {"SALESCF", 30.0}});
    }
    void openWindow()
    {
        dlg = std::make_unique<TCashOut>();
        dlg->show();
        settle();
        ASSERT_TRUE(dlg->Opened());
    }
    // Replaces the printer set-up with one that writes a PDF file. Returning false for `accept`
    // acts as a user cancelling the set-up. The lambda captures by value because it runs after
    // this call has ended.
    void printTo(const QString& pdf, bool accept = true)
    {
        dlg->SetPrinterSetup([pdf, accept](report::ReportPrinter& p, QWidget*, int) {
            p.printer().setOutputFormat(QPrinter::PdfFormat);
            p.printer().setOutputFileName(pdf);
            return accept;
        });
    }
    void leave(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        // setText does not emit editingFinished, so the signal is sent by hand to make the window
        // format and check the field as it does when the user leaves it.
        emit edit->editingFinished();
    }
};

TEST_F(Window, OpensOnTheCurrentCashOut)
{
    openWindow();
    EXPECT_EQ(dlg->windowTitle(), "&9. Cash Outs");
    // Cash out numbers are right-aligned to six characters, which is why the expected texts start
    // with blanks.
    EXPECT_EQ(dlg->CurrentNumber->text(), "    27");
    EXPECT_EQ(dlg->UpdatingNumber->text(), "    27");
    EXPECT_EQ(dlg->FromCashOut->text(), "    27");
    EXPECT_EQ(dlg->ToCashOut->text(), "    27");
    EXPECT_FALSE(dlg->cbUpdate->isChecked());
    EXPECT_TRUE(dlg->cbRevenue->isChecked());
    EXPECT_TRUE(dlg->cbReceipts->isChecked());
    EXPECT_TRUE(dlg->cbBanking->isChecked());
    EXPECT_FALSE(dlg->UpdatePanel->isVisible());
    EXPECT_TRUE(dlg->btnPreview->isEnabled());
    EXPECT_EQ(dlg->BankCash->text(), "0.00");
    EXPECT_EQ(dlg->BankCC->text(), "0.00");

    // An update run takes the place of a reprint: ticking it hides the range and blocks the
    // preview, and unticking brings both back.
    dlg->cbUpdate->click();
    EXPECT_FALSE(dlg->ReprintPanel->isVisible());
    EXPECT_FALSE(dlg->btnPreview->isEnabled());
    dlg->cbUpdate->click();
    EXPECT_TRUE(dlg->ReprintPanel->isVisible());
    EXPECT_TRUE(dlg->btnPreview->isEnabled());
    // The deposit list is a report by itself, so the choice of cash-out reports goes away.
    dlg->cbDeposits->click();
    EXPECT_FALSE(dlg->ReportOptions->isVisible());
    // Switching the options to and fro raises no message.
    EXPECT_TRUE(texts().isEmpty());
}

// The window must cope with a failed opening by itself: one message that names the table, its path
// and the reason, then no window. Opened() tells the caller that it failed.
TEST_F(Window, AMissingTableClosesTheWindow)
{
    // A data folder without CASHSUM.
    QTemporaryDir other;
    const QString otherFolder = QDir(other.path()).filePath("data");
    QDir().mkpath(otherFolder);
    // Pointed at the second folder before the window is made, so that the window looks for its
    // tables there.
    MainState().SetLocation(TMainState::LocDataFolder, otherFolder);
    // Four tables are made, so the opening gets as far as CASHSUM and fails there.
    schema::createTables(otherFolder, schema::FolderKind::Data, {"BOOKING", "SEQNO", "CASH", "CASHOUT"});
    dlg = std::make_unique<TCashOut>();
    dlg->show();
    settle();
    EXPECT_FALSE(dlg->Opened());
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(texts(), QStringList{"The file Cashout summary (" + otherFolder
                                   + "/CASHSUM.ADT) cannot be opened\nReason : The file cannot be found"});
    // The window goes first, then the second folder's database is forgotten, and only at the end
    // of the scope does `other` delete the folder from disk.
    dlg.reset();
    db::Database::forget(db::Database::folderDatabasePath(otherFolder));
}

// Follows one update run through its banked amounts. The reason panel shows as long as either cash
// and cheques or cards differ from the receipts, and it goes away with its text once both agree.
TEST_F(Window, TheUpdateRunChecksTheBankingToThePenny)
{
    addMonth();
    openWindow();
    dlg->cbUpdate->click();
    // In an update run this does not print; it works out the figures and shows the update panel.
    dlg->btnPrintClick();
    ASSERT_TRUE(dlg->UpdatePanel->isVisible());
    EXPECT_EQ(dlg->Figure("HELDBF")->text(), "     10.00");
    EXPECT_EQ(dlg->Figure("DEPBF")->text(), "     20.00");
    EXPECT_EQ(dlg->Figure("SALESBF")->text(), "     30.00");
    EXPECT_EQ(dlg->Figure("SALESCO")->text(), "    587.50");
    EXPECT_EQ(dlg->Figure("HELDREC")->text(), "    200.00");
    EXPECT_EQ(dlg->Figure("SALESCASH")->text(), "     60.01");
    EXPECT_EQ(dlg->Figure("SALESCHQ")->text(), "     40.00");
    EXPECT_EQ(dlg->Figure("SALESCC")->text(), "     25.00");
    EXPECT_EQ(dlg->Figure("TotalTotal")->text(), "    125.01");
    // 10.00 brought forward + 200.00 held in this cash out.
    EXPECT_EQ(dlg->Figure("HELDCF")->text(), "    210.00");
    // 30.00 brought forward + 587.50 invoiced - 125.01 received = 492.49.
    EXPECT_EQ(dlg->Figure("SALESCF")->text(), "    492.49");
    EXPECT_EQ(dlg->TotalReceipts->text(), "    125.01");
    EXPECT_TRUE(dlg->ReasonPanel->isVisible()); // nothing banked yet

    // What is typed comes back with two decimals, right-aligned to seven characters.
    leave(dlg->BankCC, "25");
    EXPECT_EQ(dlg->BankCC->text(), "  25.00");
    leave(dlg->BankCash, "100.00");
    // 100.00 + 25.00 - 125.01 = -0.01. A single penny is enough to ask for a reason.
    EXPECT_EQ(dlg->Discrepancy->text(), "     -0.01");
    EXPECT_EQ(dlg->TotalBanked->text(), "    125.00");
    EXPECT_TRUE(dlg->ReasonPanel->isVisible());
    dlg->Reason->setPlainText("Counted twice");
    // 60.01 in cash + 40.00 in cheques is matched exactly, so the reason typed above is no longer
    // wanted and is cleared.
    leave(dlg->BankCash, "100.01");
    EXPECT_EQ(dlg->Discrepancy->text(), "      0.00");
    EXPECT_FALSE(dlg->ReasonPanel->isVisible());
    EXPECT_TRUE(dlg->Reason->toPlainText().isEmpty());
    // The right total split wrongly between cash and cards.
    leave(dlg->BankCash, "110.01");
    leave(dlg->BankCC, "15.00");
    // 110.01 + 15.00 is 125.01 again, yet cash is 10.00 over and cards 10.00 under, so a reason is
    // asked for.
    EXPECT_EQ(dlg->Discrepancy->text(), "      0.00");
    EXPECT_TRUE(dlg->ReasonPanel->isVisible());
    // Out of bounds: refused, nothing rechecked.
    leave(dlg->BankCash, "abc");
    // This is the one message of the whole test, so the earlier entries were all accepted in
    // silence.
    EXPECT_EQ(texts(), QStringList{"This is an invalid number"});
}

TEST_F(Window, LeavingTheReasonRechecksTheBanking)
{
    addMonth();
    openWindow();
    dlg->cbUpdate->click();
    dlg->btnPrintClick();
    leave(dlg->BankCC, "25");
    leave(dlg->BankCash, "100.00");
    ASSERT_TRUE(dlg->ReasonPanel->isVisible());
    // The banked cash is put right while the reason is being written; leaving the reason
    // checks the banking again.
    dlg->Reason->setPlainText("Counted twice");
    // Set without editingFinished, so the window has not checked this amount yet and only leaving
    // the reason can bring the recheck about.
    dlg->BankCash->setText("100.01");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // Sent straight to the reason field, so the test does not depend on the window really having
    // the keyboard focus.
    QCoreApplication::sendEvent(dlg->Reason, &out);
    EXPECT_EQ(dlg->Discrepancy->text(), "      0.00");
    EXPECT_FALSE(dlg->ReasonPanel->isVisible());
    EXPECT_TRUE(dlg->Reason->toPlainText().isEmpty());
}

// Goes through a full update run with a discrepancy and a reason, then checks both the tables and
// the printed text.
TEST_F(Window, PrintCashoutStoresTheCashOutOnceItIsPrinted)
{
    addMonth();
    openWindow();
    dlg->cbUpdate->click();
    dlg->btnPrintClick();
    leave(dlg->BankCash, "100.01");
    // Cards are 5.00 short: 100.01 + 20.00 = 120.01 against receipts of 125.01. The reason panel
    // therefore stays and its text is kept.
    leave(dlg->BankCC, "20.00");
    dlg->Prepared->setText("ANN");
    dlg->Checked->setText("BOB");
    dlg->Reason->setPlainText("Card slip lost");
    const QString pdf = QDir(dir.path()).filePath("cashout.pdf");
    // The printer set-up has to be in place before btnGoClick, which calls it.
    printTo(pdf);
    dlg->btnGoClick();
    settle();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(counter(5), 28);
    // The running program moves on along with the counter record, so the next cash out window
    // would start at 28.
    EXPECT_EQ(MainState().GetCashOut(), "    28");
    EXPECT_EQ(fieldOf("SYSTEM", "D_LASTCASH").toDate(), Today);
    ASSERT_EQ(count("CASHOUT"), 2);
    // Record 1 is cash out 26 from addMonth, and the new one follows it.
    EXPECT_EQ(fieldOf("CASHOUT", "CASHOUT", 2).toInt(), 27);
    EXPECT_DOUBLE_EQ(fieldOf("CASHOUT", "BANKCASH", 2).toDouble(), 100.01);
    EXPECT_DOUBLE_EQ(fieldOf("CASHOUT", "BANKTOT", 2).toDouble(), 120.01);
    EXPECT_DOUBLE_EQ(fieldOf("CASHOUT", "SALESCF", 2).toDouble(), 492.49);
    EXPECT_EQ(fieldOf("CASHOUT", "F_REASON", 2).toString(), "Card slip lost");

    const QString text = pdfLines(pdf).join('\n');
    EXPECT_TRUE(text.contains("Cashout for reference 27, updating data")) << text.toStdString();
    EXPECT_TRUE(text.contains("User : ANN"));
    // Rental revenue is without VAT, 500.00, while the sales of the cash out further down include
    // it, 587.50.
    EXPECT_TRUE(text.contains("Total Rental Revenue 500.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Subtotal for this payment type")) << text.toStdString();
    // The three columns are held monies, deposits and sales, in the order of HELDBF, DEPBF and
    // SALESBF.
    EXPECT_TRUE(text.contains("Balance brought forward 10.00 20.00 30.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Sales per cashout 587.50")) << text.toStdString();
    // Here the columns are deposits, sales and their total; no deposit was banked by card.
    EXPECT_TRUE(text.contains("Receipts - credit cards 0.00 25.00 25.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Balance carried forward 210.00 20.00 492.49")) << text.toStdString();
    EXPECT_TRUE(text.contains("Total banked 120.01")) << text.toStdString();
    EXPECT_TRUE(text.contains("Discrepancy -5.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Prepared by ANN")) << text.toStdString();
    EXPECT_TRUE(text.contains("Card slip lost")) << text.toStdString();
}

// The banking balances here, so the cancelled printer set-up is what stops the store. The window
// closes all the same, and cash out 27 stays open.
TEST_F(Window, ACancelledPrintStoresNothing)
{
    addMonth();
    openWindow();
    dlg->cbUpdate->click();
    dlg->btnPrintClick();
    leave(dlg->BankCash, "100.01");
    leave(dlg->BankCC, "25.00");
    printTo(QDir(dir.path()).filePath("cancelled.pdf"), false);
    dlg->btnGoClick();
    settle();
    EXPECT_FALSE(dlg->isVisible());
    // The one record is cash out 26 from addMonth.
    EXPECT_EQ(count("CASHOUT"), 1);
    EXPECT_EQ(counter(5), 27);
    // SYSTEM has had no cash out date yet, and a cancelled run must not enter one.
    EXPECT_FALSE(fieldOf("SYSTEM", "D_LASTCASH").toDate().isValid());
    EXPECT_EQ(MainState().GetCashOut(), "    27");
}

// Rejecting needs no printer: the run ends before anything is printed or stored.
TEST_F(Window, RejectStoresNothing)
{
    addMonth();
    openWindow();
    dlg->cbUpdate->click();
    dlg->btnPrintClick();
    dlg->btnReject->click();
    settle();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(count("CASHOUT"), 1);
    EXPECT_EQ(counter(5), 27);
}

// The first number must lie between 1 and the current cash out, the second between the first
// number and the current cash out.
TEST_F(Window, ReprintRangesAreChecked)
{
    openWindow();
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    };
    // For 28 to 28 both ends are too high, but one message comes, as checking stops at the first
    // wrong field. For 10 to 9 the minimum named is 10, the number in the other field.
    const Case cases[] = {{"0", "27", "The minimum value is 1"},
                          {"28", "28", "The maximum value is 27"},
                          {"x", "27", "This is an invalid number"},
                          {"10", "9", "The minimum value is 10"},
                          {"10", "28", "The maximum value is 27"}};
    // Would turn true if a refused range still got as far as the printer.
    bool setUpShown = false;
    dlg->SetPrinterSetup([&](report::ReportPrinter&, QWidget*, int) { return setUpShown = true; });
    for (const Case& c : cases) {
        (*boxes)->seen.clear();
        dlg->FromCashOut->setText(c.from);
        dlg->ToCashOut->setText(c.to);
        dlg->btnPrintClick();
        EXPECT_EQ(texts(), QStringList{c.message}) << c.from << " " << c.to;
    }
    EXPECT_FALSE(setUpShown);
}

// Prints three stored cash outs as one. The banked amounts 10.00 + 20.00 + 29.00 = 59.00 stand
// against 60.00 of receipts, which gives the discrepancy of -1.00.
TEST_F(Window, AReprintPrintsTheStoredRange)
{
    addStoredCashOut(5, {{"HELDBF", 1.0}, {"DEPBF", 2.0}, {"SALESBF", 3.0}, {"SALESCO", 100.0}, {"DEPCASH", 10.0},
                         {"BANKCASH", 10.0}, {"PREPARED", "ANN"}, {"F_REASON", "Till short"}});
    addStoredCashOut(6, {{"SALESCO", 200.0}, {"DEPCASH", 20.0}, {"BANKCASH", 20.0}});
    addStoredCashOut(7, {{"HELDCF", 31.0}, {"DEPCF", 32.0}, {"SALESCF", 33.0}, {"SALESCO", 300.0}, {"DEPCASH", 30.0},
                         {"BANKCASH", 29.0}, {"F_REASON", "Card slip lost"}});
    openWindow();
    dlg->FromCashOut->setText("5");
    dlg->ToCashOut->setText("7");
    const QString pdf = QDir(dir.path()).filePath("reprint.pdf");
    printTo(pdf);
    dlg->btnPrintClick();
    const QString text = pdfLines(pdf).join('\n');
    EXPECT_TRUE(text.contains("Cashout for references 5 to 7")) << text.toStdString();
    // The opening balances are those of cash out 5 and the closing ones those of cash out 7.
    EXPECT_TRUE(text.contains("Balance brought forward 1.00 2.00 3.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Sales per cashout 600.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Receipts - cash 60.00 0.00 60.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Balance carried forward 31.00 32.00 33.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Discrepancy -1.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Till short\nCard slip lost")) << text.toStdString();
    // The preview shows the same reports.
    int pages = 0;
    // Set up before the click, because a modal dialog keeps the click from returning until it is
    // closed. If no preview appears, `pages` stays 0 and the test fails.
    onModal([&](QWidget* w) {
        if (auto* preview = qobject_cast<report::PreviewDialog*>(w)) {
            pages = preview->pageCount();
            preview->accept();
        }
    });
    dlg->btnPreviewClick();
    EXPECT_EQ(pages, 3);
    dlg.reset();
    EXPECT_EQ(count("CASHOUT"), 3); // a reprint stores nothing
    EXPECT_EQ(counter(5), 27);
}

// Four bookings, of which two belong on the list. Booking 402 has no receipts and 403 has status
// 2, so its 99.00 must appear nowhere.
TEST_F(Window, TheDepositListShowsHeldAndBankedMoney)
{
    addBooking(400, {{"RA_NO", 800}, {"STATUS", 1}, {"RENTER", 1}, {"RESTYPE", 1}, {"STARTDATE", QDate(2006, 9, 1)}});
    // RESTYPE 0 makes RENTER 7 a company, while RESTYPE 1 looks the number up among the renters.
    addBooking(401, {{"RA_NO", 0}, {"STATUS", 0}, {"RENTER", 7}, {"RESTYPE", 0}, {"STARTDATE", QDate(2006, 10, 1)}});
    addBooking(402, {{"RA_NO", 802}, {"STATUS", 1}, {"RENTER", 2}, {"RESTYPE", 1}}); // nothing held
    addBooking(403, {{"RA_NO", 803}, {"STATUS", 2}, {"RENTER", 2}, {"RESTYPE", 1}}); // closed
    addReceipt(400, 1, 200.00, "CASH", false);
    addReceipt(400, 1, -200.00, "CASH", true);
    // This deposit was taken in cash out 26 and is still listed, so the list does not depend on
    // the current cash out.
    addReceipt(401, 0, 75.50, "VISA", true, 26);
    addReceipt(403, 1, 99.00, "CASH", false);
    openWindow();
    dlg->cbDeposits->click();
    const QString pdf = QDir(dir.path()).filePath("deposits.pdf");
    printTo(pdf);
    dlg->btnPrintClick();
    const QString text = pdfLines(pdf).join('\n');
    EXPECT_TRUE(text.contains("Deposits Held and Banked")) << text.toStdString();
    // The held 200.00 and the banked -200.00 have a column each; they are not set off against each
    // other, and the booking stays on the list.
    EXPECT_TRUE(text.contains("800 Mr John Smith 01/09/2006 200.00 -200.00")) << text.toStdString();
    // With RA_NO 0 there is no agreement number yet, so the booking number is shown with "Res"
    // before it.
    EXPECT_TRUE(text.contains("Res 401 Acme Hire Ltd 01/10/2006 0.00 75.50")) << text.toStdString();
    EXPECT_FALSE(text.contains("802"));
    EXPECT_FALSE(text.contains("99.00"));
    // Held 200.00 + 0.00, banked -200.00 + 75.50 = -124.50; the two together give the 75.50 of
    // total deposits.
    EXPECT_TRUE(text.contains("Totals 200.00 -124.50")) << text.toStdString();
    EXPECT_TRUE(text.contains("Total deposits 75.50")) << text.toStdString();
    EXPECT_TRUE(text.contains("End of report"));

    // The spreadsheet through the export dialog.
    QString proposed;
    // The dialog is modal, so its answer is arranged before the click. The proposed path is noted
    // first, because the dialog closes once the export is started.
    onModal([&](QWidget* w) {
        if (auto* e = qobject_cast<TExportDialog*>(w)) {
            proposed = e->ExportLocation->text();
            e->btnExportGo->click();
        }
    });
    dlg->btnExcelClick();
    const QString xlsx = QDir(folder).filePath("Export/Cashout.xlsx");
    EXPECT_EQ(proposed, QDir::toNativeSeparators(xlsx));
    EXPECT_EQ(texts(), QStringList{"The Excel document has now been created"});
    QStringList flat;
    for (const QStringList& r : xlsxRows(xlsx))
        flat << r.join(' ').simplified();
    // The amounts are number cells.
    EXPECT_TRUE(flat.contains("800 Mr John Smith 01/09/2006 200 -200")) << flat.join('\n').toStdString();
}

// The three cash-out reports are ticked from the start, and each is written to a numbered file of
// its own, unlike the deposit list with its single Cashout.xlsx.
TEST_F(Window, ExcelWritesTheChosenReportsToTheExportFolder)
{
    addMonth();
    openWindow();
    // The range takes in a stored cash out, 26, and the open one, 27.
    dlg->FromCashOut->setText("26");
    dlg->ToCashOut->setText("27");
    dlg->btnExcelClick();
    EXPECT_EQ(texts(), QStringList{"The Excel document has now been created"});
    const QString exports = QDir(folder).filePath("Export");
    QStringList flat;
    for (const QStringList& r : xlsxRows(QDir(exports).filePath("Cashout1.xlsx")))
        flat << r.join(' ').simplified();
    EXPECT_TRUE(flat.join('\n').contains("Cashout for references 26 to 27")) << flat.join('\n').toStdString();
    // The renter comes from booking 100, which belongs to the open cash out 27.
    EXPECT_TRUE(flat.join('\n').contains("Mr John Smith")) << flat.join('\n').toStdString();
    flat.clear();
    for (const QStringList& r : xlsxRows(QDir(exports).filePath("Cashout2.xlsx")))
        flat << r.join(' ').simplified();
    EXPECT_TRUE(flat.join('\n').contains("Grand totals")) << flat.join('\n').toStdString();
    // Cash out 26 is stored: its banking summary goes with the reprint.
    EXPECT_TRUE(QFileInfo::exists(QDir(exports).filePath("Cashout3.xlsx")));
}

// The same window, but opened through the main window's menu command. `dlg` stays empty here: the
// cash-out window is a child of the main window and is reached through child().
struct Menu : Window {
    std::unique_ptr<TMain> main;
    void TearDown() override
    {
        // The main window is closed before the base class clears up, as it and its child windows
        // still work on the folder.
        testsupport::closeQuietly(main);
        settle();
        Window::TearDown();
    }
    void start()
    {
        RegisterReportScreens();
        testsupport::makeSite(folder);
        main = testsupport::startLoggedOn(folder, QDir(dir.path()).filePath("Program"), "ANN", settle);
        // Messages from starting up are dropped, so that texts() holds only what the test itself
        // brings about.
        ASSERT_NE(main, nullptr);
        (*boxes)->seen.clear();
    }
    TCashOut* child()
    {
        const auto children = main->MdiArea()->subWindowList();
        // Null when no child window is open, and also when the first one is not a cash-out window.
        return children.isEmpty() ? nullptr : qobject_cast<TCashOut*>(children[0]->widget());
    }
};

// While the cash-out window is open, the program keeps other copies out; closing the window must
// let them in again. The same peer program is run twice, and its exit code tells whether it got
// in.
TEST_F(Menu, OpensFromTheMenuHoldingTheControlFileAlone)
{
    start();
    main->RunMenuCommand("PRpt09Click");
    settle();
    TCashOut* w = child();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Opened());
    EXPECT_EQ(w->CurrentNumber->text(), "    27"); // read from counter 5 by the menu command
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
    // Meanwhile a second copy of the program is refused.
    {
        QProcess peer;
        peer.start(QDir(testsupport::binaryDir()).filePath("tools/dbpeer/qndbpeer"),
                   {"hold", folder, "R1", "1", "10"});
        ASSERT_TRUE(peer.waitForFinished(20000));
        EXPECT_NE(peer.exitCode(), 0);
    }
    w->btnCloseClick();
    // Pending events have to be worked off before the child window is gone from the list. `w` is
    // not used after this.
    settle();
    EXPECT_TRUE(main->MdiArea()->subWindowList().isEmpty());
    // Shared again: another copy may come in.
    QProcess peer;
    peer.start(QDir(testsupport::binaryDir()).filePath("tools/dbpeer/qndbpeer"), {"hold", folder, "R1", "1", "10"});
    ASSERT_TRUE(peer.waitForFinished(20000));
    EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
}

// The opposite order: the other copy is in first, so the menu command must give its message and
// open no window.
TEST_F(Menu, AnotherCopyInKeepsTheCashOutShut)
{
    start();
    QProcess peer;
    peer.start(QDir(testsupport::binaryDir()).filePath("tools/dbpeer/qndbpeer"), {"hold", folder, "R1", "1", "20000"});
    ASSERT_TRUE(peer.waitForStarted(5000));
    QElapsedTimer t;
    t.start();
    // The peer must really hold the folder before the menu command is run, or the test would
    // depend on timing. It prints a line when it does; the loop waits for a whole line in steps of
    // 100 ms and gives up after about ten seconds.
    while (!peer.canReadLine() && t.elapsed() < 10000)
        peer.waitForReadyRead(100);
    ASSERT_EQ(peer.readLine().trimmed(), "locked");
    main->RunMenuCommand("PRpt09Click");
    settle();
    settle();
    EXPECT_EQ(texts(), QStringList{"Access to the program is denied because other users are in the system"});
    EXPECT_TRUE(main->MdiArea()->subWindowList().isEmpty());
    // The peer is stopped and waited for here, so that it no longer holds the folder when the test
    // clears up.
    peer.kill();
    peer.waitForFinished();
}

} // namespace

// With the main window's debugging box ticked, btnGoClick shows the preview instead of asking for
// a printer. The run still counts as printed, so the number moves on to 28.
TEST_F(Menu, WhileDebuggingTheCashOutIsPreviewedNotPrinted)
{
    start();
    // Added after start(), which sets up the site in the same folder.
    addMonth();
    main->Debugging->setChecked(true);
    main->RunMenuCommand("PRpt09Click");
    settle();
    TCashOut* w = child();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Opened()) << texts().join('|').toStdString();
    w->cbUpdate->click();
    w->btnPrintClick();
    // 100.01 and 25.00 match the receipts of addMonth, so no reason is needed.
    leave(w->BankCash, "100.01");
    leave(w->BankCC, "25.00");
    const QString pdf = QDir(dir.path()).filePath("debugging.pdf");
    bool printerAsked = false;
    // A working printer set-up is supplied on purpose: if it were called, it would set the flag
    // and lead to a PDF file, and the checks below would notice either.
    w->SetPrinterSetup([&](report::ReportPrinter& p, QWidget*, int) {
        printerAsked = true;
        p.printer().setOutputFormat(QPrinter::PdfFormat);
        p.printer().setOutputFileName(pdf);
        return true;
    });
    int pages = 0;
    // Accepting the preview lets btnGoClick go on to store the cash out.
    onModal([&](QWidget* modal) {
        if (auto* preview = qobject_cast<report::PreviewDialog*>(modal)) {
            pages = preview->pageCount();
            preview->accept();
        }
    });
    w->btnGoClick();
    settle();
    // Shown on screen instead of printed, and the cash out is stored as after printing.
    EXPECT_EQ(pages, 3);
    EXPECT_FALSE(printerAsked);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(counter(5), 28);
    // Cash out 26 from addMonth and the newly stored 27.
    EXPECT_EQ(count("CASHOUT"), 2);
}
