// A company on account with the integrated sales ledger, paying by cheque through "Cash" before
// its agreement's last invoice: an interim invoice paid and then the final invoice through the
// invoice panel, an interim paid in part and the rest paid with the final invoice, an open
// agreement paid in part and then invoiced at its book-in, and an invoice paid in full and then
// part credited, and a credit note whose money is paid back through "Cash". The ledger takes
// each receipt once, as it is received:
// its receipts, the customer's balance and the bank and control accounts of its nominal ledger
// agree to the penny with the site's own nominal totals and with the aged debtors list printed
// from its dialog. Every step goes through the agreement screen's own commands, panel and save.
// On a data folder's database file and on a schema of a database server.
#include "CounterMonth.h"

#include "main/transfer/SageLinkFile.h"
#include "reports/dialogs/AgedDebt.h"
#include "support/UserInput.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>

using namespace countermonthtest;
using testsupport::money;

namespace {

struct LedgerReceipts : CounterMonth {
    void SetUp() override
    {
        CounterMonth::SetUp();
        if (HasFatalFailure())
            return;
        closeScreen();
        executiveCarAndCompany();
        setPostingCodes();
        addLedgerCustomer(accounts, "ACME01", "Acme Widgets Ltd");
        // The ledger in step with the site: December 2026 is period 9 of the year to March 2027.
        db::Table system;
        openLedger(system, "SYSTEM");
        system.first();
        system.edit();
        for (const char* f : {"SALYEAR", "NOMYEAR"})
            system.field(f).setAsInteger(2027);
        for (const char* f : {"SALMONTH", "NOMMONTH"})
            system.field(f).setAsInteger(9);
        system.post();
        MainState().SetFlags(TMainState::FlagAccountsLink, true);
        reopenScreen();
        ASSERT_TRUE(s->State().AccountsLink);
        TLifeCycle::SetPayer([this](TPaymentRequest& r) {
            payments << r;
            if (bankRecommended)
                r.banked1 = r.recommended;
            r.accepted = true;
            return true;
        });
    }
    void TearDown() override
    {
        MainState().SetFlags(TMainState::FlagAccountsLink, false);
        CloseSageFile();
        CounterMonth::TearDown();
    }
    QList<TPaymentRequest> payments; // each payment dialog shown; nothing is banked on account
    bool bankRecommended = false;    // the money owing is paid in the payment dialog after all

    void openLedger(db::Table& t, const char* name)
    {
        t.setFolder(accounts);
        t.setTableName(name);
        t.open();
    }
    // The company's hire of group E for 7 days from today, on account, on its own insurance,
    // on unit 20 at 5000 miles.
    int companyHire()
    {
        start(true, false, 1);
        chooseCompany();
        hire(7, groupE());
        setBox(s, "cbPayType", 1);
        setBox(s, "UnitNumber", "20");
        setBox(s, "MileageOut", "5000");
        save();
        const int res = lastReservation();
        EXPECT_EQ(stored(res, "METHOD"), "A/C");
        return res;
    }
    // The interim invoice of the agreement raised today through the invoice panel, with the
    // estimated mileage.
    void interimInvoice(int resNo, int mileage)
    {
        const int before = stored(resNo, "INTERIM").toInt();
        interimNow(resNo, mileage);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(stored(resNo, "INTERIM").toInt(), before + 1) << texts().join("|").toStdString();
    }
    // A cheque received today against the agreement through "Cash", as the clerk takes it.
    void receiveCheque(int resNo, const QString& amount)
    {
        choose(true, raOf(resNo));
        responder->typed = {"JANE"};
        click("btnCash");
        ASSERT_EQ(s->State().OperationType, Op::boReceiveCash) << texts().join("|").toStdString();
        setBox(s, "CashReceiptAmount", amount);
        ASSERT_TRUE(life().CashReceiptAmountExit(*s)) << texts().join("|").toStdString();
        auto* methods = s->findChild<QComboBox*>("CashReceiptMethod");
        methods->setCurrentIndex(methods->findData("CHQ"));
        responder->seen.clear();
        s->btnAcceptClick();
        ASSERT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
    }
    // The ledger's transactions in the order posted: type, value, cash allocated and status.
    QStringList ledgerRows()
    {
        db::Table t;
        openLedger(t, "SALTRANS");
        QStringList l;
        for (t.first(); !t.eof(); t.next())
            l << QString("%1 %2 %3 %4")
                     .arg(t.field("TYPE").asInteger())
                     .arg(t.field("VALUE").asCurrency().toString(2))
                     .arg(t.field("CASH").asCurrency().toString(2))
                     .arg(t.field("STATUS").asInteger());
        return l;
    }
    QString customer(const char* field)
    {
        db::Table t;
        openLedger(t, "CUSTOMER");
        t.setIndexName("CUSTBR");
        EXPECT_TRUE(t.seek("ACME01  0000", db::SeekMode::Exact));
        return t.field(field).asCurrency().toString(2);
    }
    // A nominal code's postings in the ledger (NOMTRANS), its December movement (NOMMAST) and
    // the site's own total of it (NOMINAL), as "ledger / master / site".
    QString nominal(const char* code)
    {
        Currency posted;
        db::Table trans;
        openLedger(trans, "NOMTRANS");
        for (trans.first(); !trans.eof(); trans.next())
            if (trans.field("CODE").asString().trimmed() == QLatin1String(code))
                posted += trans.field("VALUE").asCurrency();
        db::Table master;
        openLedger(master, "NOMMAST");
        master.setIndexName("CODE");
        EXPECT_TRUE(master.seek(QString(code).leftJustified(10), db::SeekMode::Exact)) << code;
        db::Table site;
        MasterFixture::open(site, "NOMINAL", "CODE");
        const Currency own = site.seek(QString(code), db::SeekMode::Exact) ? site.field("VALUE").asCurrency() : Currency();
        return QString("%1 / %2 / %3")
            .arg(posted.toString(2), master.field("BALC09").asCurrency().toString(2), own.toString(2));
    }
    // The aged debtors list printed from its dialog, with the agreement screen closed: its lines.
    QStringList agedDebtors()
    {
        closeScreen();
        MainState().SetLocation(TMainState::LocScreenCaption, "&A. Aged debtors list");
        const QString pdf = QDir(dir.path()).filePath("aged.pdf");
        {
            TAgedDebt dialog;
            dialog.show();
            settle();
            EXPECT_TRUE(dialog.Opened()) << texts().join("|").toStdString();
            dialog.SetPrinterSetup([pdf](report::ReportPrinter& p, QWidget*, int) {
                p.printer().setOutputFormat(QPrinter::PdfFormat);
                p.printer().setOutputFileName(pdf);
                return true;
            });
            dialog.btnPrintClick();
            settle();
        }
        return reportstest::pdfLines(pdf);
    }

    // ---- the clerk's own keys and mouse ----

    // Group E charged at 30.00 a day in its 3-day band, with the screen closed and opened again,
    // shown and active in front of the clerk.
    void groupEAt30ForThreeDays()
    {
        closeScreen();
        db::Table groups;
        MasterFixture::open(groups, "GROUPS", "GROUP");
        ASSERT_TRUE(groups.seek("E", db::SeekMode::Exact));
        groups.edit();
        groups.field("DBAND3").setAsFloat(30.0);
        groups.post();
        reopenScreen();
        s->show();
        s->activateWindow();
        QApplication::setActiveWindow(s);
        settle();
    }
    QPushButton* button(const char* name)
    {
        auto* b = s->findChild<QPushButton*>(name);
        EXPECT_TRUE(b && b->isVisible() && b->isEnabled()) << name;
        return b;
    }
    // A button clicked with the mouse.
    void press(const char* name)
    {
        if (QPushButton* b = button(name))
            testsupport::click(b);
        settle();
    }
    // The text typed into a box in place of what it shows, and the box left with Tab.
    void typeInto(const char* box, const QString& text)
    {
        auto* e = s->findChild<QLineEdit*>(box);
        ASSERT_TRUE(e && e->isVisible() && e->isEnabled()) << box;
        testsupport::focus(e);
        ASSERT_TRUE(e->hasFocus()) << box;
        testsupport::press(e, Qt::Key_A, QString(), Qt::ControlModifier);
        testsupport::type(e, text);
        testsupport::press(e, Qt::Key_Tab);
        settle();
        EXPECT_FALSE(e->hasFocus()) << box;
    }
    // An entry of a list chosen with the mouse: a click on the list opens it, the pointer
    // travels onto the entry and a click there chooses it.
    void pickWithMouse(const char* list, const QString& entry)
    {
        auto* box = s->findChild<QComboBox*>(list);
        ASSERT_TRUE(box && box->isVisible() && box->isEnabled()) << list;
        const int row = box->findText(entry);
        ASSERT_GE(row, 0) << list << " has no " << entry.toStdString();
        testsupport::click(box);
        settle();
        QAbstractItemView* view = box->view();
        ASSERT_TRUE(view->isVisible()) << list << " did not open";
        const QModelIndex item = box->model()->index(row, box->modelColumn(), box->rootModelIndex());
        view->scrollTo(item);
        QWidget* port = view->viewport();
        const QPoint at = view->visualRect(item).center();
        for (const QPoint& p : {QPoint(port->width() + 50, at.y()), at}) {
            QMouseEvent move(QEvent::MouseMove, p, port->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(port, &move);
        }
        testsupport::click(port, at);
        settle();
        ASSERT_FALSE(view->isVisible()) << list << " stayed open";
        ASSERT_EQ(box->currentText(), entry) << list;
    }
    // The booking found by its number typed into the number box and Return.
    void findByNumber(bool agreement, int number)
    {
        numberMode(s, agreement);
        auto* box = s->findChild<QLineEdit*>("ResNo");
        testsupport::focus(box);
        testsupport::press(box, Qt::Key_A, QString(), Qt::ControlModifier);
        testsupport::type(box, QString::number(number));
        testsupport::enter(box);
        settle();
    }
    // Money received against an agreement through "Cash", all of it by hand: the command and
    // "Accept" clicked, the amount typed, the payment method picked from its list. The boxes
    // the clerk is shown.
    QStringList receiveByHand(int resNo, const QString& amount, const QString& method)
    {
        findByNumber(true, raOf(resNo));
        responder->seen.clear();
        responder->typed = {"JANE"};
        responder->script = {Answer::Yes, Answer::Yes}; // receive cash; confirm the changes
        press("btnCash");
        EXPECT_EQ(s->State().OperationType, Op::boReceiveCash) << texts().join("|").toStdString();
        typeInto("CashReceiptAmount", amount);
        pickWithMouse("CashReceiptMethod", method);
        press("btnAccept");
        EXPECT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
        return texts();
    }
    // The days and rental of an agreement credited today, typed by hand, and its accept clicked:
    // the credit note's reservation number.
    int creditByHand(int resNo, const QString& days, const QString& rental)
    {
        findByNumber(true, raOf(resNo));
        responder->seen.clear();
        responder->typed = {"JANE"};
        press("btnCredit");
        EXPECT_EQ(s->State().OperationType, Op::boCreditNote) << texts().join("|").toStdString();
        typeInto("CreditDays", days);
        typeInto("CreditRental", rental);
        // On with Tab out of the credit panel, "Next screen" clicked page after page up to the
        // charges, and the credit note accepted there.
        auto* panel = s->findChild<QWidget*>("CreditPanel");
        for (int i = 0; i < 10 && panel->isAncestorOf(QApplication::focusWidget()); ++i)
            testsupport::press(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        EXPECT_FALSE(panel->isAncestorOf(QApplication::focusWidget()));
        for (int step = 0; step < 40 && s->CurrentPage() != booking::BookPage::ChargeDetails; ++step) {
            QPushButton* next = nullptr;
            for (QPushButton* b : s->findChildren<QPushButton*>())
                if (b->objectName().startsWith("btnNext") && b->isVisible() && b->isEnabled())
                    next = b;
            if (!next)
                break;
            testsupport::click(next);
            settle();
        }
        EXPECT_EQ(s->CurrentPage(), booking::BookPage::ChargeDetails) << texts().join("|").toStdString();
        EXPECT_EQ(button("btnGoForIt")->text(), "Accept and produce credit note");
        responder->script = {Answer::Yes}; // confirm the changes
        press("btnGoForIt");
        EXPECT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
        return lastReservation();
    }
    // The cash rows of a booking: date, amount, method and kind.
    QStringList cashRows(int resNo)
    {
        db::Table t;
        MasterFixture::open(t, "CASH", "RA");
        const QString key = FormatNumber6(std::int64_t(resNo));
        t.setScope(key, key);
        QStringList l;
        for (t.first(); !t.eof(); t.next())
            l << QString("%1 %2 %3 %4")
                     .arg(t.field("D_RCV").asDate().toString("dd/MM/yyyy"))
                     .arg(t.field("AMNT_PAID").asCurrency().toString(2))
                     .arg(t.field("METHOD").asString().trimmed())
                     .arg(t.field("DEPOSIT").asInteger());
        return l;
    }
    // The site's own nominal totals, code by code, and what they add up to.
    QStringList siteNominal()
    {
        db::Table t;
        MasterFixture::open(t, "NOMINAL", "CODE");
        QStringList l;
        Currency sum;
        for (t.first(); !t.eof(); t.next()) {
            l << t.field("CODE").asString().trimmed() + " " + t.field("VALUE").asCurrency().toString(2);
            sum += t.field("VALUE").asCurrency();
        }
        l << "total " + sum.toString(2);
        return l;
    }
};

} // namespace

TEST_F(LedgerReceipts, AnInterimPaidByChequeIsNotPaidAgainByTheFinalInvoice)
{
    // 14/12: the company's week of group E goes out. 16/12: the interim invoice of the 2 days
    // run at the 7-day rate, 76.00 + 15.20 VAT = 91.20, and a cheque for it through "Cash",
    // which the ledger allocates to the interim invoice.
    const int res = companyHire();
    now(QDate(2026, 12, 16));
    interimInvoice(res, 5200);
    if (HasFatalFailure())
        return;
    receiveCheque(res, "91.20");
    if (HasFatalFailure())
        return;
    EXPECT_EQ(storedMoney(res, "TOTALPAID"), money("91.20"));
    EXPECT_EQ(storedMoney(res, "INTCASH"), money("91.20"));
    EXPECT_EQ(ledgerRows(), QStringList({"1 91.20 -91.20 3", "4 -91.20 91.20 3"}));
    EXPECT_EQ(customer("BALANCE"), "0.00");

    // 17/12: back after 3 days, 50 miles over the 300 free; the final invoice through the panel
    // charges the day left at 45.00 and the excess miles: 52.50 + 10.50 VAT = 63.00. The pay box
    // asks for that alone, and the company pays nothing now.
    bookInToFinalInvoice(res, QDate(2026, 12, 17), 5350);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(s->findChild<QLabel*>("ITotalTotal")->text().trimmed(), "63.00");
    EXPECT_EQ(s->findChild<QLabel*>("ICashTD")->text().trimmed(), "91.20");
    payments.clear();
    s->findChild<QPushButton*>("btnAddInterim")->click();
    ASSERT_EQ(stored(res, "STATUS"), "2") << texts().join("|").toStdString();
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments[0].recommended, money("63.00"));
    EXPECT_EQ(storedMoney(res, "TOTALPAID"), money("91.20"));

    // The final invoice's transaction is open for all of it, beside the one cheque; the company
    // owes 63.00 in the ledger, its control account and the site's alike.
    EXPECT_EQ(ledgerRows(), QStringList({"1 91.20 -91.20 3", "4 -91.20 91.20 3", "1 63.00 0.00 1"}));
    EXPECT_EQ(customer("BALANCE"), "63.00");
    EXPECT_EQ(customer("BAL0"), "63.00");
    EXPECT_EQ(nominal("1100"), "63.00 / 63.00 / 63.00");
    EXPECT_EQ(nominal("1200"), "91.20 / 91.20 / 91.20");
    const QStringList aged = agedDebtors();
    const QString a = aged.join('\n');
    EXPECT_TRUE(aged.contains("ACME WIDGETS " + QString::number(raOf(res)) + " 17/12/2026 154.20 63.00 16/12/2026"))
        << a.toStdString();
    EXPECT_TRUE(aged.contains("Total Aged Analysis 63.00 0.00 0.00 0.00 0.00 63.00")) << a.toStdString();
}

TEST_F(LedgerReceipts, ACashReceiptBeforeTheBookInIsNotPaidAgainByItsInvoice)
{
    // 14/12: the company's week of group E goes out. 15/12: a cheque of 100.00 on account
    // through "Cash"; the ledger has no invoice of the agreement to allocate it to yet.
    const int res = companyHire();
    now(QDate(2026, 12, 15));
    receiveCheque(res, "100.00");
    if (HasFatalFailure())
        return;
    EXPECT_EQ(ledgerRows(), QStringList({"4 -100.00 0.00 1"}));
    EXPECT_EQ(customer("BALANCE"), "-100.00");

    // 17/12: back after exactly 3 days within the free miles and invoiced, priced again in the
    // 3-day band: 135.00 + 27.00 VAT = 162.00. The pay box asks for the 62.00 still owing and
    // the company pays nothing now.
    payments.clear();
    bookIn(res, QDate(2026, 12, 17), 5300);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(stored(res, "LINVOICED"), "True") << texts().join("|").toStdString();
    EXPECT_EQ(storedMoney(res, "GRANDTOTAL") + storedMoney(res, "VAT"), money("162.00"));
    EXPECT_EQ(storedMoney(res, "TOTALPAID"), money("100.00"));
    ASSERT_FALSE(payments.isEmpty());
    EXPECT_EQ(payments.last().recommended, money("62.00"));

    // The invoice posts no second receipt: the ledger, its control account and the site's say
    // the company owes 62.00, as the aged debtors list does.
    EXPECT_EQ(ledgerRows(), QStringList({"4 -100.00 0.00 1", "1 162.00 0.00 1"}));
    EXPECT_EQ(customer("BALANCE"), "62.00");
    EXPECT_EQ(customer("BAL0"), "62.00");
    EXPECT_EQ(nominal("1100"), "62.00 / 62.00 / 62.00");
    EXPECT_EQ(nominal("1200"), "100.00 / 100.00 / 100.00");
    const QStringList aged = agedDebtors();
    const QString a = aged.join('\n');
    EXPECT_TRUE(aged.contains("ACME WIDGETS " + QString::number(raOf(res)) + " 17/12/2026 162.00 62.00 15/12/2026"))
        << a.toStdString();
    EXPECT_TRUE(aged.contains("Total Aged Analysis 62.00 0.00 0.00 0.00 0.00 62.00")) << a.toStdString();
}

TEST_F(LedgerReceipts, ACreditNoteAfterTheInvoiceWasPaidTakesNoCash)
{
    // 14/12 out, 17/12 back within the free miles and invoiced at 162.00; 18/12: a cheque for
    // all of it through "Cash", then one day of it credited at 45.00 + 9.00 VAT.
    const int res = companyHire();
    bookIn(res, QDate(2026, 12, 17), 5300);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(stored(res, "LINVOICED"), "True") << texts().join("|").toStdString();
    now(QDate(2026, 12, 18));
    receiveCheque(res, "162.00");
    if (HasFatalFailure())
        return;
    EXPECT_EQ(ledgerRows(), QStringList({"1 162.00 -162.00 3", "4 -162.00 162.00 3"}));
    const int credited = credit(res, "1", "45.00");
    ASSERT_EQ(stored(credited, "CREDNOTE"), "True") << texts().join("|").toStdString();
    EXPECT_EQ(storedMoney(credited, "TOTALPAID"), Currency());

    // The credit note is a transaction of its own, with no cash: the company is 54.00 in
    // credit in the ledger, its control account and the site's, and on the aged debtors list.
    EXPECT_EQ(ledgerRows(), QStringList({"1 162.00 -162.00 3", "4 -162.00 162.00 3", "2 -54.00 0.00 1"}));
    EXPECT_EQ(customer("BALANCE"), "-54.00");
    EXPECT_EQ(nominal("1100"), "-54.00 / -54.00 / -54.00");
    EXPECT_EQ(nominal("1200"), "162.00 / 162.00 / 162.00");
    const QStringList aged = agedDebtors();
    const QString a = aged.join('\n');
    EXPECT_FALSE(a.contains(" " + QString::number(raOf(res)) + " 17/12/2026")) << a.toStdString();
    EXPECT_TRUE(aged.contains("ACME WIDGETS " + QString::number(raOf(credited)) + " 18/12/2026 -54.00 -54.00"))
        << a.toStdString();
    EXPECT_TRUE(aged.contains("Total Aged Analysis -54.00 0.00 0.00 0.00 0.00 -54.00")) << a.toStdString();
}

TEST_F(LedgerReceipts, TheMoneyTakenAtTheFinalInvoiceReachesTheLedgerOnceBesideAnEarlierCheque)
{
    // 14/12: the company's week of group E goes out. 16/12: the interim invoice of 91.20 and a
    // cheque for 50.00 of it through "Cash".
    const int res = companyHire();
    now(QDate(2026, 12, 16));
    interimInvoice(res, 5200);
    if (HasFatalFailure())
        return;
    receiveCheque(res, "50.00");
    if (HasFatalFailure())
        return;
    // 17/12: the final invoice through the panel, 63.00; the pay box asks for the 104.20 still
    // owing on both invoices, and the company pays it.
    bookInToFinalInvoice(res, QDate(2026, 12, 17), 5350);
    if (HasFatalFailure())
        return;
    payments.clear();
    bankRecommended = true;
    s->findChild<QPushButton*>("btnAddInterim")->click();
    ASSERT_EQ(stored(res, "STATUS"), "2") << texts().join("|").toStdString();
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments[0].recommended, money("104.20"));
    EXPECT_EQ(storedMoney(res, "FINAL"), money("104.20"));
    EXPECT_EQ(storedMoney(res, "TOTALPAID"), money("154.20"));

    // The final invoice takes the money paid with it, and the cheque stays the interim's: two
    // receipts for the two payments, and nothing owing in the ledger, its control account or
    // the site's, with 154.20 in the bank.
    EXPECT_EQ(ledgerRows(),
              QStringList({"1 91.20 -50.00 2", "4 -50.00 50.00 3", "1 63.00 -104.20 2", "4 -104.20 104.20 3"}));
    EXPECT_EQ(customer("BALANCE"), "0.00");
    EXPECT_EQ(nominal("1100"), "0.00 / 0.00 / 0.00");
    EXPECT_EQ(nominal("1200"), "154.20 / 154.20 / 154.20");
    // The aged debtors list has nobody owing, and prints nothing.
    responder->seen.clear();
    EXPECT_EQ(agedDebtors(), QStringList());
    EXPECT_EQ(texts(), QStringList{"There are no current debts"});
}

TEST_F(LedgerReceipts, ACreditNotesMoneyPaidBackThroughCashLeavesTheBankInEveryBook)
{
    // Group E at 30.00 a day for 3 days. 14/12: the company's week goes out; 17/12: back within
    // the free miles and invoiced on account, 3 days at 30.00: 90.00 + 18.00 VAT = 108.00.
    groupEAt30ForThreeDays();
    if (HasFatalFailure())
        return;
    const int res = companyHire();
    bookIn(res, QDate(2026, 12, 17), 5300);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(stored(res, "LINVOICED"), "True") << texts().join("|").toStdString();
    EXPECT_EQ(storedMoney(res, "GRANDTOTAL") + storedMoney(res, "VAT"), money("108.00"));

    // 18/12: a cheque for all of it through "Cash" is money in, in the ledger and the site's
    // own books alike.
    now(QDate(2026, 12, 18));
    const QStringList receiving = {"Do you wish to receive cash against this invoice", "Please enter your user name",
                                   "Confirm record changes"};
    EXPECT_EQ(receiveByHand(res, "108.00", "Cheque"), receiving);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(cashRows(res), QStringList{"18/12/2026 108.00 CHQ 5"});
    EXPECT_EQ(nominal("1200"), "108.00 / 108.00 / 108.00");
    EXPECT_EQ(nominal("1100"), "0.00 / 0.00 / 0.00");

    // One day of it credited, 30.00 + 6.00 VAT = 36.00: the company is 36.00 in credit.
    const int credited = creditByHand(res, "1", "30.00");
    if (HasFatalFailure())
        return;
    ASSERT_EQ(stored(credited, "CREDNOTE"), "True") << texts().join("|").toStdString();
    EXPECT_EQ(storedMoney(credited, "GRANDTOTAL") + storedMoney(credited, "VAT"), money("36.00"));
    EXPECT_EQ(nominal("1100"), "-36.00 / -36.00 / -36.00");
    EXPECT_EQ(nominal("1200"), "108.00 / 108.00 / 108.00");

    // The 36.00 paid back by cheque through "Cash" on the credit note. Its cash row keeps the
    // amount as the clerk entered it; the money leaves the bank in every book.
    EXPECT_EQ(receiveByHand(credited, "36.00", "Cheque"), receiving);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(cashRows(credited), QStringList{"18/12/2026 36.00 CHQ 5"});
    // The sales ledger: the credit note and the money paid back against it; nobody owes.
    EXPECT_EQ(ledgerRows(),
              QStringList({"1 108.00 -108.00 3", "4 -108.00 108.00 3", "2 -36.00 0.00 1", "4 36.00 0.00 1"}));
    EXPECT_EQ(customer("BALANCE"), "0.00");
    // The nominal: the ledger's, its period's movement and the site's agree, and the site's
    // postings balance.
    EXPECT_EQ(nominal("1200"), "72.00 / 72.00 / 72.00");
    EXPECT_EQ(nominal("1100"), "0.00 / 0.00 / 0.00");
    EXPECT_EQ(siteNominal(), QStringList({"1100 0.00", "1200 72.00", "2200 -12.00", "4000 -60.00", "total 0.00"}));
    // The aged debtors list has nobody owing.
    responder->seen.clear();
    EXPECT_EQ(agedDebtors(), QStringList());
    EXPECT_EQ(texts(), QStringList{"There are no current debts"});
    // The cash out: the sales of 72.00 net were received, 72.00 net by cheque, the money paid
    // back as a refund; the sales ledger carries nothing forward, as printed and as stored.
    const QStringList cashOut = runCashOut();
    const QString c = cashOut.join('\n');
    EXPECT_TRUE(cashOut.contains(QString::number(raOf(credited)) + " 18/12/2026 ACME WIDGETS Cheque Clear aged debt -36.00"))
        << c.toStdString();
    EXPECT_TRUE(cashOut.contains("Subtotal for this payment type 108.00 -36.00 0.00 0.00")) << c.toStdString();
    EXPECT_TRUE(cashOut.contains("Sales per cashout 72.00")) << c.toStdString();
    EXPECT_TRUE(cashOut.contains("Receipts - cheques 0.00 72.00 72.00")) << c.toStdString();
    EXPECT_TRUE(cashOut.contains("Balance carried forward 0.00 0.00 0.00")) << c.toStdString();
    db::Table stored;
    MasterFixture::open(stored, "CASHOUT");
    stored.last();
    EXPECT_EQ(QStringList({stored.field("SALESBF").asCurrency().toString(2),
                           stored.field("SALESCO").asCurrency().toString(2),
                           stored.field("SALESCHQ").asCurrency().toString(2),
                           stored.field("SALESCF").asCurrency().toString(2)}),
              QStringList({"0.00", "72.00", "72.00", "0.00"}));
}

TEST_F(LedgerReceipts, WithoutTheLedgerACreditNotesMoneyPaidBackLeavesTheSitesBankAndWritesNoLinkLine)
{
    // The same site passing its invoices to the accounts-link file instead of the ledger.
    MainState().SetFlags(TMainState::FlagAccountsLink, false);
    const QString program = QDir(dir.path()).filePath("Program");
    QDir().mkpath(program + "/SageLink");
    ASSERT_TRUE(OpenSageFile(program));
    groupEAt30ForThreeDays();
    if (HasFatalFailure())
        return;
    ASSERT_FALSE(s->State().AccountsLink);
    const int res = companyHire();
    bookIn(res, QDate(2026, 12, 17), 5300);
    if (HasFatalFailure())
        return;
    now(QDate(2026, 12, 18));
    receiveByHand(res, "108.00", "Cheque");
    if (HasFatalFailure())
        return;
    const int credited = creditByHand(res, "1", "30.00");
    if (HasFatalFailure())
        return;
    receiveByHand(credited, "36.00", "Cash");
    if (HasFatalFailure())
        return;
    EXPECT_EQ(cashRows(res), QStringList{"18/12/2026 108.00 CHQ 5"});
    EXPECT_EQ(cashRows(credited), QStringList{"18/12/2026 36.00 CASH 5"});
    EXPECT_EQ(siteNominal(), QStringList({"1100 0.00", "1200 72.00", "2200 -12.00", "4000 -60.00", "total 0.00"}));
    // The file holds the invoice and the credit note, each with its amounts as they stand and
    // its type; money received or paid back is no line of it.
    closeScreen();
    CloseSageFile();
    QStringList lines;
    const QDir link(program + "/SageLink");
    for (const QString& name : link.entryList({"*.csv"}, QDir::Files, QDir::Name)) {
        QFile f(link.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        lines << QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    }
    const QString invoice = QString::number(raOf(res)), credit = QString::number(raOf(credited));
    EXPECT_EQ(lines, QStringList({"SI,ACME01,4000,0,261217," + invoice + "," +
                                      (invoice + " EX20AAA ACME WIDGETS").leftJustified(30) + ",90.00,T1,18.00",
                                  "SC,ACME01,4000,0,261218," + credit + "," +
                                      (credit + " EX20AAA ACME WIDGETS").leftJustified(30) + ",30.00,T1, 6.00"}));
}
