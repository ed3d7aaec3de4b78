// The cash out's figures: receipts by kind and payment method, credit notes, balances
// brought and carried forward, the banking check, the stored record with the next number,
// and reprints of stored cash outs.
#include "CashOutData.h"

#include "db/Clock.h"
#include "reports/dmtarq/DMTarq.h"

using namespace reportstest;

namespace {

// Runs the figures through the report module without a window. The module is made on first use, so
// a test can fill the tables beforehand, and a test that reads CASHOUT back after a store resets
// it first.
struct Figures : CashOutFixture {
    std::unique_ptr<TDMTarq> dm;

    void TearDown() override
    {
        // The module goes before the base class clears up, because it still holds tables of the
        // test folder.
        dm.reset();
        CashOutFixture::TearDown();
    }
    TDMTarq& module()
    {
        // Made once and then shared by the calls of a test, so that run() and a following
        // Rpt09AddCashout work on the same module. After dm.reset() the next call would make a new
        // one.
        if (!dm) {
            dm = std::make_unique<TDMTarq>();
            EXPECT_TRUE(dm->Rpt09Create(false));
        }
        return *dm;
    }
    TDMTarq::CashOutFigures run(const QString& from = "27", const QString& to = "27")
    {
        // The range has to be set before Rpt09Initialise, and the figures are asked for last. The
        // third argument is true when the range is a single cash out.
        module().Rpt09SetVars(from, to, from == to);
        module().Rpt09Initialise();
        return module().Rpt09SetCashout();
    }
    // One booking invoiced in cash out 27 and one credit note of cash out 26.
    void addBookings()
    {
        addBooking(100, {{"RA_NO", 500}, {"CASHOUT", 27}, {"STATUS", 2}, {"GRANDTOTAL", 500.0}, {"VAT", 87.5},
                         {"RENTER", 1}, {"RESTYPE", 1}, {"UNIT", 1}, {"INVDATE", QDate(2006, 9, 15)}});
        addBooking(101, {{"RA_NO", 501}, {"CASHOUT", 26}, {"STATUS", 2}, {"CREDNOTE", true}, {"RENTER", 2},
                         {"RESTYPE", 1}, {"UNIT", 1}});
        addBooking(102, {{"RA_NO", 0}, {"STATUS", 0}, {"RENTER", 2}, {"RESTYPE", 1}});
    }
};

// One receipt for each kind, with amounts that differ, so that a figure shows which receipts went
// into it. The receipt's own cash out number decides whether it counts: the 40.00 on booking 101
// is in, although that booking belongs to cash out 26, and the 77.00 on booking 100 is out.
TEST_F(Figures, ReceiptsGoToTheirFiguresByKindAndMethod)
{
    addBookings();
    addReceipt(102, 0, 100.00, "CASH", true);   // deposit banked, cash
    addReceipt(102, 1, 200.00, "VISA", false);  // deposit held
    addReceipt(100, 4, 300.00, "CHQ", true);    // invoice paid by cheque
    addReceipt(100, 8, -50.00, "CHQ", true);    // refunded by cheque
    addReceipt(100, 9, -30.00, "VISA", true);   // deposit allocated to the invoice
    addReceipt(102, 6, -20.00, "CASH", false);  // held monies refunded
    addReceipt(102, 7, -10.00, "CASH", false);  // held monies used
    addReceipt(100, 10, 999.00, "CASH", true);  // no such kind: in no figure
    addReceipt(101, 4, 40.00, "CASH", true);    // on a credit note: taken back
    addReceipt(100, 4, 77.00, "CASH", true, 26); // another cash out
    const TDMTarq::CashOutFigures f = run();
    // First cash out ever: nothing brought forward.
    EXPECT_EQ(f.HELDBF, Currency());
    EXPECT_EQ(f.DEPBF, Currency());
    EXPECT_EQ(f.SALESBF, Currency());
    // Goods and VAT together: 500.00 + 87.50.
    EXPECT_EQ(f.SALESCO, money(587.50));
    EXPECT_EQ(f.DEPCASH, money(100));
    EXPECT_EQ(f.DEPCHQ, Currency());
    EXPECT_EQ(f.DEPCC, Currency());
    EXPECT_EQ(f.HELDREC, money(200));
    // The cheque refund of 50.00 raises DEPRCUS; it is no sales receipt, but money paid out
    // by cheque, so it is taken off the cheques to bank.
    EXPECT_EQ(f.DEPRCUS, money(50));
    EXPECT_EQ(f.RefundCheques, money(50));
    EXPECT_EQ(f.SALESCHQ, money(300));
    EXPECT_EQ(f.DEPRINV, money(30));
    // The allocated deposit counts twice: as 30.00 in DEPRINV and as -30.00 among the card
    // receipts of sales.
    EXPECT_EQ(f.SALESCC, money(-30)); // a code other than CASH and CHQ is a card
    EXPECT_EQ(f.SALESCASH, money(-40));
    EXPECT_EQ(f.HELDRCUS, money(20));
    EXPECT_EQ(f.HELDRINV, money(10));
    EXPECT_EQ(f.DepositsTotal(), money(100));
    // 300.00 by cheque - 30.00 by card - 40.00 in cash = 230.00.
    EXPECT_EQ(f.SalesTotal(), money(230));
    EXPECT_EQ(f.TotalCards(), money(-30));
    EXPECT_EQ(f.TotalCash(), money(60));
    EXPECT_EQ(f.TotalCheques(), money(300));
    // Deposits 100.00 + sales 230.00. The refund of 50.00 comes off in ReceiptsLessRefunds, not
    // here.
    EXPECT_EQ(f.TotalReceipts(), money(330));
    EXPECT_EQ(f.ReceiptsLessRefunds(), money(280));
    // Cash 60.00 + cheques 300.00 - refunded cheques 50.00 = 310.00.
    EXPECT_EQ(f.BankableCashAndCheques(), money(310));
    EXPECT_EQ(f.BankableCards(), money(-30));
    // 0.00 brought forward + 200.00 received - 20.00 refunded - 10.00 used = 170.00.
    EXPECT_EQ(f.HELDCF, money(170));
    // 100.00 received - 50.00 refunded - 30.00 used on the invoice = 20.00.
    EXPECT_EQ(f.DEPCF, money(20));
    // The sales ledger: 587.50 invoiced less 230.00 received and 30.00 of deposits used.
    EXPECT_EQ(f.SALESCF, money(327.50));
}

// Two cash outs are stored so that the test can tell the later one from the earlier. With no
// receipts or invoices in 27, the balances carried forward equal those brought forward.
TEST_F(Figures, BalancesComeForwardFromTheLastCashOutWritten)
{
    addStoredCashOut(25, {{"HELDCF", 5.0}, {"DEPCF", 6.0}, {"SALESCF", 7.0}});
    addStoredCashOut(26, {{"HELDCF", 15.0}, {"DEPCF", 16.0}, {"SALESCF", 17.0}});
    TDMTarq::CashOutFigures f = run();
    EXPECT_EQ(f.HELDBF, money(15));
    EXPECT_EQ(f.DEPBF, money(16));
    EXPECT_EQ(f.SALESBF, money(17));
    EXPECT_EQ(f.HELDCF, money(15));
    EXPECT_EQ(f.DEPCF, money(16));
    EXPECT_EQ(f.SALESCF, money(17));
}

// Number 1 was written after 999999, so its balances must lead into cash out 2. Taking the highest
// number instead would bring forward 4.00, 5.00 and 6.00.
TEST_F(Figures, AfterTheCounterWrapsTheLastWrittenStillLeads)
{
    addStoredCashOut(999998, {{"HELDCF", 1.0}, {"DEPCF", 2.0}, {"SALESCF", 3.0}});
    addStoredCashOut(999999, {{"HELDCF", 4.0}, {"DEPCF", 5.0}, {"SALESCF", 6.0}});
    addStoredCashOut(1, {{"HELDCF", 7.0}, {"DEPCF", 8.0}, {"SALESCF", 9.0}});
    MainState().SetLocation(TMainState::LocCashOut, "     2");
    const TDMTarq::CashOutFigures f = run("2", "2");
    EXPECT_EQ(f.HELDBF, money(7));
    EXPECT_EQ(f.DEPBF, money(8));
    EXPECT_EQ(f.SALESBF, money(9));
}

TEST_F(Figures, TheBankingCheckWantsEachPairToThePenny)
{
    // Cash and cheques to bank are 60.01 + 40.00 = 100.01, cards 25.00, together 125.01. The check
    // is a static function, so no module and no tables are needed.
    TDMTarq::CashOutFigures f;
    f.DEPCASH = money(60.01);
    f.SALESCHQ = money(40.00);
    f.SALESCC = money(25.00);
    struct Case {
        double bankCash, bankCC;
        double discrepancy;
        bool balanced;
    };
    // The discrepancy compares the totals only, so the third case gives 110.01 + 15.00 - 125.01 =
    // 0.00. It still does not balance, because cash and cards are each compared on their own.
    const Case cases[] = {
        {100.00, 25.00, -0.01, false}, // a penny short on cash and cheques
        {100.01, 25.00, 0.00, true},   // corrected
        {110.01, 15.00, 0.00, false},  // the right total split wrongly
        {100.01, 25.01, 0.01, false},
    };
    for (const Case& c : cases) {
        const TDMTarq::BankingCheck k = TDMTarq::Rpt09CashoutTotals(f, money(c.bankCash), money(c.bankCC));
        EXPECT_EQ(k.discrepancy, money(c.discrepancy)) << c.bankCash << " " << c.bankCC;
        EXPECT_EQ(k.balanced, c.balanced) << c.bankCash << " " << c.bankCC;
        EXPECT_EQ(k.totalReceipts, money(125.01));
        EXPECT_EQ(k.banked, money(c.bankCash + c.bankCC));
    }
}

TEST_F(Figures, StoringWritesTheRecordTheNextNumberAndTheDateTogether)
{
    addBookings();
    addReceipt(100, 4, 300.00, "CHQ", true);
    TDMTarq::CashOutFigures f = run().Shown();
    // The banked amounts are not worked out from receipts; the caller fills them in before
    // storing. BANKTOT becomes their sum, 290.00 + 10.00.
    f.BANKCASH = money(290);
    f.BANKCC = money(10);
    const Currency next = module().Rpt09AddCashout("ANN", "BOB", f, "Short by ten");
    dm.reset(); // lets go of CASHOUT
    EXPECT_EQ(next, Currency::fromInt(28));
    EXPECT_EQ(counter(5), 28);
    EXPECT_EQ(fieldOf("SYSTEM", "D_LASTCASH").toDate(), Today);
    ASSERT_EQ(count("CASHOUT"), 1);
    EXPECT_EQ(fieldOf("CASHOUT", "CASHOUT").toInt(), 27);
    EXPECT_EQ(fieldOf("CASHOUT", "D_CASHOUT").toDate(), Today);
    EXPECT_EQ(fieldOf("CASHOUT", "YEAR").toInt(), 2007);
    EXPECT_EQ(fieldOf("CASHOUT", "PERIOD").toInt(), 6);
    EXPECT_DOUBLE_EQ(fieldOf("CASHOUT", "SALESCO").toDouble(), 587.50);
    EXPECT_DOUBLE_EQ(fieldOf("CASHOUT", "SALESCHQ").toDouble(), 300.00);
    // 587.50 invoiced - 300.00 received, with nothing brought forward.
    EXPECT_DOUBLE_EQ(fieldOf("CASHOUT", "SALESCF").toDouble(), 287.50);
    EXPECT_DOUBLE_EQ(fieldOf("CASHOUT", "BANKTOT").toDouble(), 300.00);
    EXPECT_EQ(fieldOf("CASHOUT", "PREPARED").toString().trimmed(), "ANN");
    EXPECT_EQ(fieldOf("CASHOUT", "CHECKED").toString().trimmed(), "BOB");
    EXPECT_EQ(fieldOf("CASHOUT", "F_REASON").toString(), "Short by ten");
}

TEST_F(Figures, TheNumberAfter999999Is1)
{
    // The counter record and the program's current cash out are both moved to the last number, so
    // that they agree as they would in use.
    setCounter(5, 999999);
    MainState().SetLocation(TMainState::LocCashOut, "999999");
    const TDMTarq::CashOutFigures f = run("999999", "999999");
    EXPECT_EQ(module().Rpt09AddCashout("ANN", "", f, ""), Currency::fromInt(1));
    dm.reset();
    EXPECT_EQ(counter(5), 1);
    // The record keeps the number that was closed; only the counter starts again at 1.
    EXPECT_EQ(fieldOf("CASHOUT", "CASHOUT").toInt(), 999999);
}

TEST_F(Figures, AFailedStoreLeavesNoHalfCashOut)
{
    // The site record is gone: the record and the counter are rolled back with it.
    {
        // The inner block ends the life of this table object before the module is made.
        db::Table system;
        open(system, "SYSTEM");
        while (!system.eof())
            system.deleteRecord();
    }
    const TDMTarq::CashOutFigures f = run();
    // The store has to fail as a whole. A CASHOUT record left behind, or a counter already at 28,
    // would show that the steps were not one transaction.
    EXPECT_ANY_THROW(module().Rpt09AddCashout("ANN", "", f, ""));
    dm.reset();
    EXPECT_EQ(count("CASHOUT"), 0);
    EXPECT_EQ(counter(5), 27);
}

// Balances brought forward come from the first cash out of the range and those carried forward
// from the last; the movements and banked amounts are summed. Each record's HELDBF differs, so
// adding them up would give 33.00 instead of 1.00.
TEST_F(Figures, AReprintSumsTheRangeBetweenItsEnds)
{
    addStoredCashOut(4, {{"HELDCF", 99.0}, {"F_REASON", "not in range"}});
    addStoredCashOut(5, {{"HELDBF", 1.0}, {"DEPBF", 2.0}, {"SALESBF", 3.0}, {"HELDCF", 11.0}, {"DEPCF", 12.0},
                         {"SALESCF", 13.0}, {"SALESCO", 100.0}, {"DEPCASH", 10.0}, {"BANKCASH", 10.0},
                         {"PREPARED", "ANN"}, {"CHECKED", "BOB"}, {"F_REASON", "Till short"}});
    addStoredCashOut(6, {{"HELDBF", 11.0}, {"HELDCF", 21.0}, {"DEPCF", 22.0}, {"SALESCF", 23.0}, {"SALESCO", 200.0},
                         {"DEPCASH", 20.0}, {"BANKCC", 5.0}, {"PREPARED", "CAL"}});
    addStoredCashOut(7, {{"HELDBF", 21.0}, {"HELDCF", 31.0}, {"DEPCF", 32.0}, {"SALESCF", 33.0}, {"SALESCO", 300.0},
                         {"DEPCASH", 30.0}, {"DEPRINV", 4.0}, {"F_REASON", "Card slip lost"}});
    module().Rpt09SetVars("5", "7", false);
    module().Rpt09Initialise();
    TDMTarq::CashOutFigures f;
    QString prepared, checked, reason;
    ASSERT_TRUE(module().Rpt09GetReprint(f, prepared, checked, reason));
    EXPECT_EQ(f.HELDBF, money(1));
    EXPECT_EQ(f.DEPBF, money(2));
    EXPECT_EQ(f.SALESBF, money(3));
    EXPECT_EQ(f.HELDCF, money(31));
    EXPECT_EQ(f.DEPCF, money(32));
    EXPECT_EQ(f.SALESCF, money(33));
    // 100.00 + 200.00 + 300.00; cash out 4 lies outside the range and adds nothing.
    EXPECT_EQ(f.SALESCO, money(600));
    EXPECT_EQ(f.DEPCASH, money(60));
    EXPECT_EQ(f.DEPRINV, money(4));
    EXPECT_EQ(f.BANKCASH, money(10));
    EXPECT_EQ(f.BANKCC, money(5));
    // The name comes from cash out 5, not from 6, where someone else is entered.
    EXPECT_EQ(prepared.trimmed(), "ANN");
    EXPECT_EQ(checked.trimmed(), "BOB");
    // Cash out 6 has no reason and leaves no blank line between the other two.
    EXPECT_EQ(reason, "Till short\r\nCard slip lost");

    // No cash out is stored from 8 to 9, so there is nothing to reprint and the call returns
    // false.
    module().Rpt09SetVars("8", "9", false);
    EXPECT_FALSE(module().Rpt09GetReprint(f, prepared, checked, reason));
}

} // namespace
