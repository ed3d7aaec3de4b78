// A company on account with the integrated sales ledger, paying by cheque through "Cash" before
// its agreement's last invoice: an interim invoice paid and then the final invoice through the
// invoice panel, an interim paid in part and the rest paid with the final invoice, an open
// agreement paid in part and then invoiced at its book-in, and an invoice paid in full and then
// part credited. The ledger takes each receipt once, as it is received:
// its receipts, the customer's balance and the bank and control accounts of its nominal ledger
// agree to the penny with the site's own nominal totals and with the aged debtors list printed
// from its dialog. Every step goes through the agreement screen's own commands, panel and save.
// On a data folder's database file and on a schema of a database server.
#include "CounterMonth.h"

#include "reports/dialogs/AgedDebt.h"

#include <QComboBox>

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
