// Postings to the integrated sales ledger on a real accounts folder: the VAT-rate slots of an
// invoice, receipts and their allocation, ageing, the cash book and the nominal ledger.
#include "booking/InvoicePostings.h"
#include "booking/SalesLedgerPosting.h"
#include "db/Clock.h"
#include "main/SharedState.h"
#include "schema/Schema.h"
#include "support/Amounts.h"
#include "support/QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::money;

// Runs the sales ledger's posting calls against real tables in two temporary folders and checks
// the rows and balances they leave. The fixture fills the global shared state, creates and opens
// the tables, adds one customer and hands the open handles to a TSalesLedger. The tests post
// through that ledger and read the results back, largely through the same handles, so a read may
// have to seek or refresh first. Amounts are signed: VALUE plus CASH of a SALTRANS row is the part
// still open, and the customer's BALANCE is the sum of the VALUEs posted.
struct SalesLedger : ::testing::Test {
    QTemporaryDir data, accounts;
    db::Table customer, salTrans, salDayBk, salCash, nomMast, nomTrans, vat, cashBook, seqNo, system;
    db::Table extras, extDefs;
    std::unique_ptr<TSalesLedger> ledger;

    void SetUp() override
    {
        // A fixed clock keeps the dates of the postings independent of the day on which the tests
        // run.
        db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        // The shared state is global to the program, so a fresh one is assigned first; otherwise
        // settings of an earlier test would carry over.
        MainState() = TMainState();
        // Year 2027 and period 9 come back in the expected results, as in the VAT key "12027 9",
        // which is rate 1, the year and the period padded to two places.
        MainState().SetPeriodNumbers(TMainState::PeriodAccYear, 2027);
        MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, 9);
        MainState().SetLocation(13, "SUNDRY");
        // The cash-out number is text padded to six places, the same form as the key with which
        // the cash book is searched.
        MainState().SetLocation(16, "    42");
        MainState().SetUser("JANE");
        // The position in this list matters. VAT at rate 1 is expected on 2200 at position 0, and
        // a receipt on 1100 and 1200 at positions 5 and 6.
        const char* const codes[] = {"2200", "2201", "2202", "2203", "2204", "1100", "1200", "4000", "4010"};
        for (int i = 0; i < 9; ++i)
            MainState().SetNominalCodes(i, codes[i]);
        // Two different codes here put hire and mileage into different VAT slots; the slot test
        // later sets both to 1 to bring them together.
        MainState().SetVATCodes(0, 1);
        MainState().SetVATCodes(1, 3);
        schema::createFolderTables(accounts.path(), schema::FolderKind::Accounts);
        schema::createTables(data.path(), schema::FolderKind::Data, {"EXTRA", "EXTDEF", "NOMINAL", "VAT", "STATS", "S_DATA"});
        openIn(accounts.path(), customer, "CUSTOMER", "CUSTBR");
        openIn(accounts.path(), salTrans, "SALTRANS", "POSTREF");
        openIn(accounts.path(), salDayBk, "SALDAYBK", "");
        openIn(accounts.path(), salCash, "SALCASH", "");
        openIn(accounts.path(), nomMast, "NOMMAST", "CODE");
        openIn(accounts.path(), nomTrans, "NOMTRANS", "");
        openIn(accounts.path(), vat, "VAT", "VATRAT");
        openIn(accounts.path(), cashBook, "CASHBOOK", "CASHOUT");
        openIn(accounts.path(), seqNo, "SEQNO", "");
        openIn(accounts.path(), system, "SYSTEM", "");
        openIn(data.path(), extras, "EXTRA", "RESERVE");
        openIn(data.path(), extDefs, "EXTDEF", "EXTDEF");
        // The scope limits the handle to reservation 500, padded to six places as in the index.
        // Rows made by addExtra carry that number and so fall inside it.
        extras.setScope("   500", "   500");
        customer.append();
        // Account and branch together form the CUSTBR key, with the account filled up to eight
        // places: "ABC1    0000".
        customer.field("ACCOUNT").setAsString("ABC1");
        customer.field("BRANCH").setAsString("0000");
        customer.field("PAYDAYS").setAsInteger(14);
        // The balances start from an explicit zero, so that the expected figures are the sums of
        // the test's own postings.
        for (const char* f : {"BALANCE", "BAL0", "BAL1", "BAL2", "BAL3", "BAL4", "TURNOVER"})
            customer.field(f).setAsCurrency(Currency());
        customer.post();
        ledger.reset(new TSalesLedger(
            {customer, salTrans, salDayBk, salCash, nomMast, nomTrans, vat, cashBook, seqNo, system}));
        // The reference is padded to six places. Behind the transaction type it makes the POSTREF
        // key, so that invoice 1235 is found as "1  1235".
        ledger->InvoiceReference = "  1234";
        ledger->LedgerReference = "E  1234";
    }
    // The invalid date-time takes the fixed clock away again, so that it does not reach tests that
    // run later.
    void TearDown() override { db::setFixedNow(QDateTime()); }

    // Folder, name and index are set before the open. With an empty index name the rows come in
    // record order, which the checks on the order of postings rely on.
    static void openIn(const QString& folder, db::Table& t, const QString& name, const QString& index)
    {
        t.setFolder(folder);
        t.setTableName(name);
        if (!index.isEmpty())
            t.setIndexName(index);
        t.open();
        t.first();
    }
    // Puts the levy on the last extra in the scope, so an addExtra call has to come first. The
    // amount goes into IPT and leaves TOTALCOST and VAT as they were.
    void extraLevy(double levy)
    {
        extras.last();
        extras.edit();
        extras.field("IPT").setAsCurrency(money(levy));
        extras.post();
    }
    // Changes a ledger setting in the first SYSTEM record. The tests call it after the ledger has
    // been built and expect the next posting to follow the new value.
    void setLedger(const char* field, const QVariant& v)
    {
        system.first();
        system.edit();
        system.field(field).setValue(v);
        system.post();
    }
    void addExtra(const QString& item, double goods, double vatAmount)
    {
        extras.append();
        extras.field("RESERVE").setAsInteger(500);
        extras.field("ITEM").setAsString(item);
        extras.field("TOTALCOST").setAsCurrency(money(goods));
        extras.field("VAT").setAsCurrency(money(vatAmount));
        extras.field("INTERIM").setAsInteger(0);
        extras.post();
    }
    // Puts the whole amount into both the invoice totals and the hire part. A test with mileage or
    // extras has to lower the hire afterwards: invoice(175, 22.5, 0) becomes hire of 100.00 with
    // 20.00 VAT, and the rest belongs to the other charges.
    static TSalesLedger::Invoice invoice(double goods, double vatAmount, double cash)
    {
        TSalesLedger::Invoice in;
        in.invoiceGoods = money(goods);
        in.invoiceVAT = money(vatAmount);
        in.cashReceived = money(cash);
        in.hireGoods = money(goods);
        in.hireVAT = money(vatAmount);
        in.account = "ABC1";
        in.registration = "AB12CDE";
        return in;
    }
    // The seek finds the customer and the refresh reads the record again, so that a balance
    // written since the last read is seen and not the values held by this handle.
    double customerField(const char* f)
    {
        EXPECT_TRUE(customer.seek("ABC1    0000", db::SeekMode::Exact));
        customer.refresh();
        return customer.field(f).asCurrency().toDouble();
    }
    static int recordCount(db::Table& t) { return int(t.recordCount()); }
    // Rows of SALTRANS in record order: type, status, value, cash.
    QStringList transactions()
    {
        QStringList rows;
        db::Table t;
        // A handle of its own without an index gives the order of posting. The fixture's salTrans
        // runs on POSTREF, which would sort by type and reference, and its cursor stays where the
        // test left it.
        openIn(accounts.path(), t, "SALTRANS", "");
        for (t.first(); !t.eof(); t.next())
            rows << QString("%1 %2 %3 %4")
                        .arg(t.field("TYPE").asInteger())
                        .arg(t.field("STATUS").asInteger())
                        .arg(t.field("VALUE").asCurrency().toString())
                        .arg(t.field("CASH").asCurrency().toString());
        return rows;
    }
    // NOMTRANS rows: code, value, cash-book reference.
    QStringList nominalPostings()
    {
        QStringList rows;
        // Moves the cursor of the shared nomTrans handle to the end, so a test that needs a
        // certain row must position again afterwards.
        for (nomTrans.first(); !nomTrans.eof(); nomTrans.next())
            rows << QString("%1 %2 %3")
                        .arg(nomTrans.field("CODE").asString())
                        .arg(nomTrans.field("VALUE").asCurrency().toString())
                        .arg(nomTrans.field("CASHREF").asInteger());
        return rows;
    }
};

TEST(WhichBal, AgeInPeriodsFromZeroToFour)
{
    // The last two numbers are the transaction's period and then its year, the reverse of the
    // order used for the current date.
    struct Case {
        int year, period, transPeriod, transYear;
        const char* field;
    };
    // The age is the distance in periods of a twelve-period year, held between 0 and 4. Period 11
    // against 5 is 6 and gives BAL4, period 4 against 5 is -1 and gives BAL0, and period 1 of 2028
    // against 12 of 2027 is 1 and gives BAL1.
    const Case cases[] = {{2027, 8, 5, 2027, "BAL3"}, {2027, 11, 5, 2027, "BAL4"}, {2027, 5, 5, 2027, "BAL0"},
                          {2027, 4, 5, 2027, "BAL0"}, {2028, 1, 12, 2027, "BAL1"}, {2027, 9, 8, 2027, "BAL1"}};
    for (const Case& c : cases)
        EXPECT_EQ(WhichBal(c.year, c.period, c.transPeriod, c.transYear), c.field);
}

TEST_F(SalesLedger, VatRateSlotsOfAnInvoice)
{
    // Hire at code 1, excess mileage at code 3, a child seat at code 1 and PAI at code 2.
    addExtra("CSE", 5, 1);
    addExtra("PAI", 40, 0);
    // The total is the sum of the four charges: goods 100 + 30 + 5 + 40 = 175 and VAT 20 + 1.50 +
    // 1 + 0 = 22.50.
    TSalesLedger::Invoice in = invoice(175, 22.5, 0);
    in.hireGoods = money(100);
    in.hireVAT = money(20);
    in.mileageGoods = money(30);
    in.mileageVAT = money(1.5);
    ledger->WriteSalesInvoice(in, extras, extDefs);
    salTrans.first();
    EXPECT_EQ(salTrans.field("RATE1").asInteger(), 1);
    // The first slot gathers what shares the hire's code: hire 100 and child seat 5, with VAT 20 +
    // 1.
    EXPECT_EQ(salTrans.field("GOODS1").asCurrency(), money(105));
    EXPECT_EQ(salTrans.field("VAT1").asCurrency(), money(21));
    // Mileage at code 3 and PAI at code 2 share the second slot, which is expected to carry code
    // 2: goods 30 + 40 and VAT 1.50 + 0.
    EXPECT_EQ(salTrans.field("RATE2").asInteger(), 2);
    EXPECT_EQ(salTrans.field("GOODS2").asCurrency(), money(70));
    EXPECT_EQ(salTrans.field("VAT2").asCurrency(), money(1.5));

    // All at one code: the second slot stays empty.
    MainState().SetVATCodes(1, 1);
    extras.first();
    // Goes back to the first row before each delete and stops when the scope has no rows left, so
    // no position has to survive a deletion.
    while (!extras.isEmpty()) {
        extras.first();
        extras.deleteRecord();
    }
    // A new reference lets the seek below tell this invoice from the first one, which is still in
    // SALTRANS.
    ledger->InvoiceReference = "  1235";
    TSalesLedger::Invoice single = invoice(130, 26, 0);
    single.hireGoods = money(100);
    single.hireVAT = money(20);
    single.mileageGoods = money(30);
    single.mileageVAT = money(6);
    ledger->WriteSalesInvoice(single, extras, extDefs);
    ASSERT_TRUE(salTrans.seek("1  1235", db::SeekMode::Exact));
    EXPECT_EQ(salTrans.field("RATE1").asInteger(), 1);
    EXPECT_EQ(salTrans.field("GOODS1").asCurrency(), money(130));
    EXPECT_EQ(salTrans.field("RATE2").asInteger(), 0);
    EXPECT_EQ(salTrans.field("GOODS2").asCurrency(), Currency());
    EXPECT_EQ(salTrans.field("VAT2").asCurrency(), Currency());
}

TEST_F(SalesLedger, AnInvoicePaidInFullAtBookIn)
{
    // Goods 100.00 and VAT 20.00 make 120.00, which equals the cash, so both rows end with nothing
    // open and status 3.
    ledger->WriteSalesInvoice(invoice(100, 20, 120), extras, extDefs);
    EXPECT_EQ(transactions(), QStringList({"1 3 120.00 -120.00", "4 3 -120.00 120.00"}));
    EXPECT_EQ(customerField("BALANCE"), 0);
    // Turnover counts the goods without VAT, while the balance takes the full 120.00 and loses it
    // again to the receipt.
    EXPECT_EQ(customerField("TURNOVER"), 100);
    // The cash book of cash out 42 takes the money; the bank posting carries its reference.
    ASSERT_TRUE(cashBook.seek("    42", db::SeekMode::Exact));
    EXPECT_EQ(cashBook.field("CBAMOUNT").asCurrency(), money(120));
    EXPECT_EQ(cashBook.field("CASHREF").asInteger(), 1);
    // These two rows are the receipt's. The invoice's own nominal lines are posted by
    // WriteVATNominal, which this test does not call.
    EXPECT_EQ(nominalPostings(), QStringList({"1100 -120.00 0", "1200 120.00 1"}));
    EXPECT_EQ(recordCount(salCash), 1);
    // One day-book row belongs to the invoice and one to the receipt.
    EXPECT_EQ(recordCount(salDayBk), 2);
    // Counters: two transaction numbers (7), one cash-book reference (8), two sequence numbers (12).
    seqNo.gotoRecord(7);
    EXPECT_EQ(seqNo.field("SEQNO").asInteger(), 2);
    seqNo.gotoRecord(12);
    EXPECT_EQ(seqNo.field("SEQNO").asInteger(), 2);
}

TEST_F(SalesLedger, ACreditNotePostsNegativeValue)
{
    TSalesLedger::Invoice in = invoice(100, 20, 0);
    // Kind 2 is posted as type 2 with the sign turned, although the amounts are passed in as
    // positive. Status 1 means that nothing has been allocated to it.
    in.kind = 2;
    ledger->WriteSalesInvoice(in, extras, extDefs);
    EXPECT_EQ(transactions(), QStringList({"2 1 -120.00 0.00"}));
    EXPECT_EQ(customerField("BALANCE"), -120);
}

TEST_F(SalesLedger, ADocumentOfNothingMakesNoInvoice)
{
    // A reservation deleted with its 50.00 deposit refunded: no goods, the cash given back.
    ledger->WriteSalesInvoice(invoice(0, 0, -50), extras, extDefs);
    // The refund is a type 4 row whose VALUE and CASH cancel out, so no later receipt can be set
    // against it, yet the customer's balance still rises by 50.00.
    EXPECT_EQ(transactions(), QStringList({"4 3 50.00 -50.00"}));
    EXPECT_EQ(recordCount(salCash), 0);
    EXPECT_EQ(customerField("BALANCE"), 50);
    EXPECT_EQ(nominalPostings(), QStringList({"1100 50.00 0", "1200 -50.00 1"}));
}

TEST_F(SalesLedger, APaymentLargerThanTheOpenInvoicesLeavesACredit)
{
    ledger->WriteSalesInvoice(invoice(100, 20, 0), extras, extDefs);
    EXPECT_EQ(customerField("BALANCE"), 120);
    ledger->WriteSalesCash(money(150), false, 1234, "ABC1", "AB12CDE");
    // The receipt closes the invoice with 120.00 of its 150.00. The remaining -30.00 stays open on
    // the receipt, which is why it has status 2 and the invoice status 3.
    EXPECT_EQ(transactions(), QStringList({"1 3 120.00 -120.00", "4 2 -150.00 120.00"}));
    EXPECT_EQ(customerField("BALANCE"), -30);
    // The allocated 120.00 and the surplus of 30.00 both come off the current period here: 120 -
    // 120 - 30 = -30.
    EXPECT_EQ(customerField("BAL0"), -30);
    EXPECT_EQ(customerField("LASTAMOUNT"), 150);
    EXPECT_EQ(nominalPostings(), QStringList({"1100 -150.00 0", "1200 150.00 1"}));

    // Nothing open: the receipt stays unallocated.
    ledger->WriteSalesCash(money(50), false, 1234, "ABC1", "AB12CDE");
    EXPECT_EQ(transactions().last(), "4 1 -50.00 0.00");
}

TEST_F(SalesLedger, PaymentsReduceTheAgedBalanceOfTheInvoicesPeriod)
{
    // Both ledgers stand in period 5 while the invoice is written, so its age is counted from
    // there and not from the program's period 9.
    setLedger("SALMONTH", 5);
    setLedger("NOMMONTH", 5);
    ledger->WriteSalesInvoice(invoice(100, 20, 0), extras, extDefs);
    MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, 8);
    ledger->WriteSalesCash(money(50), false, 1234, "ABC1", "AB12CDE");
    // Period 8 less period 5 is an age of 3, so the payment goes into BAL3 and leaves BAL0 alone.
    EXPECT_EQ(customerField("BAL3"), -50);
    MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, 11);
    ledger->WriteSalesCash(money(20), false, 1234, "ABC1", "AB12CDE");
    // Period 11 less period 5 is 6, which is capped at 4. The aged balances still add up to the
    // total: 120 - 50 - 20 = 50.
    EXPECT_EQ(customerField("BAL4"), -20);
    EXPECT_EQ(customerField("BAL0"), 120);
    EXPECT_EQ(customerField("BALANCE"), 50);
}

TEST_F(SalesLedger, WithoutTheCashBookTheBankPostingHasNoReference)
{
    setLedger("LCASH", false);
    // The stale 7 must not reach the bank posting, whose reference is expected to be 0 when the
    // cash book is switched off.
    ledger->CashBookRef = 7; // an update made earlier in the run
    ledger->WriteSalesInvoice(invoice(100, 20, 120), extras, extDefs);
    EXPECT_EQ(recordCount(cashBook), 0);
    EXPECT_EQ(nominalPostings(), QStringList({"1100 -120.00 0", "1200 120.00 0"}));
}

TEST_F(SalesLedger, NominalBalancesMoveOnlyWhenTheLedgersShareTheirPeriod)
{
    ledger->SLAddNominal("4000", "E  1234", "  1234", 0, 3, money(-100), "RENTAL");
    ASSERT_TRUE(nomMast.seek("4000      ", db::SeekMode::Exact));
    EXPECT_EQ(nomMast.field("BALC09").asCurrency(), money(-100));
    // With the nominal ledger in another period the posting row is still written, but BALC09 stays
    // at -100.00 and does not become -150.00.
    setLedger("NOMMONTH", 8);
    ledger->SLAddNominal("4000", "E  1234", "  1234", 0, 4, money(-50), "RENTAL");
    // The cursor still stands on 4000, so a refresh is enough to compare with the stored balance.
    nomMast.refresh();
    EXPECT_EQ(nomMast.field("BALC09").asCurrency(), money(-100));
    EXPECT_EQ(nominalPostings(), QStringList({"4000 -100.00 0", "4000 -50.00 0"}));

    // An unknown code goes to the suspense account; without that either it is refused.
    ledger->SLAddNominal("7777", "E  1234", "  1234", 0, 5, money(5), "RENTAL");
    EXPECT_EQ(nominalPostings().last(), "9999 5.00 0");
    // 8888 has no nominal account either, so the fallback fails too, and the refusal has to name
    // both codes.
    setLedger("SUSPNOM", "8888");
    try {
        ledger->SLAddNominal("7777", "E  1234", "  1234", 0, 6, money(5), "RENTAL");
        FAIL() << "no refusal";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "The nominal code 7777 is not in the accounts nominal ledger, nor is the suspense code 8888");
    }
}

TEST_F(SalesLedger, OutputVatAnalysisOfTheLedgersPeriod)
{
    // No invoice is written here to supply a transaction number, so the test gives one itself.
    ledger->SalesSequence = 9;
    // VAT comes before goods in the arguments. The analysis adds with the sign as given, 100 - 20
    // = 80 and 20 - 4 = 16, while the nominal rows carry the opposite sign.
    ledger->SLUpdateVAT(1, money(20), money(100));
    ledger->SLUpdateVAT(1, money(-4), money(-20));
    // Zero amounts leave no trace: there is still one VAT row and there are two nominal rows.
    ledger->SLUpdateVAT(2, Currency(), Currency());
    ASSERT_TRUE(vat.seek("12027 9", db::SeekMode::Exact));
    EXPECT_EQ(vat.field("OUT_GOODS").asCurrency(), money(80));
    EXPECT_EQ(vat.field("OUT_VAT").asCurrency(), money(16));
    EXPECT_EQ(recordCount(vat), 1);
    EXPECT_EQ(nominalPostings(), QStringList({"2200 -20.00 0", "2200 4.00 0"}));
}

TEST_F(SalesLedger, AnInvoiceWithALevyBalancesInTheLedger)
{
    // Hire 100.00 + 20.00 VAT and PAI 40.00 (zero rate) with 4.80 levy, paid 50.00.
    addExtra("PAI", 40, 0);
    extraLevy(4.80);
    db::Table nominal, siteVat, stats, sdata;
    openIn(data.path(), nominal, "NOMINAL", "CODE");
    openIn(data.path(), siteVat, "VAT", "RATE");
    openIn(data.path(), stats, "STATS", "PERIOD");
    openIn(data.path(), sdata, "S_DATA", "SDATA");
    // Goods are hire 100 + PAI 40 and VAT is 20. The levy is given apart from both and brings the
    // debt to 164.80, of which 50.00 is paid.
    TSalesLedger::Invoice in = invoice(140, 20, 50);
    in.hireGoods = money(100);
    in.levy = money(4.80);
    ledger->WriteSalesInvoice(in, extras, extDefs);
    TInvoiceFigures f;
    f.hireGoods = money(100);
    f.hireVAT = money(20);
    f.extrasGoods = money(40);
    f.invoiceGoods = money(140);
    f.invoiceTotal = money(164.80);
    f.daysToInvoice = 4;
    f.daysOnRent = 4;
    f.levyNominal = "2300";
    // This second step posts the invoice's nominal lines through the same ledger object, so they
    // take the transaction number that WriteSalesInvoice left there.
    WriteVATNominal({nominal, siteVat, extras, extDefs, stats, sdata}, f, {money(100), money(100), false},
                    ledger.get());

    Currency sum;
    for (nomTrans.first(); !nomTrans.eof(); nomTrans.next())
        sum += nomTrans.field("VALUE").asCurrency();
    // The debit of 164.80 meets credits of 100 + 20 + 40 + 4.80, and the two rows of the receipt
    // cancel each other, so all postings together come to zero.
    EXPECT_EQ(sum, Currency());
    // The control account's debit is the customer's debt.
    salTrans.first();
    EXPECT_EQ(salTrans.field("VALUE").asCurrency(), money(164.80));
    EXPECT_EQ(customerField("BALANCE"), 114.80);
    EXPECT_TRUE(nominalPostings().contains("1100 164.80 0"));
    EXPECT_TRUE(nominalPostings().contains("2300 -4.80 0"));
    ASSERT_TRUE(vat.seek("12027 9", db::SeekMode::Exact));
    EXPECT_EQ(vat.field("OUT_VAT").asCurrency(), money(20));
    ASSERT_TRUE(vat.seek("22027 9", db::SeekMode::Exact));
    // The PAI goods are analysed under rate 2 without the levy: 40.00 and not 44.80.
    EXPECT_EQ(vat.field("OUT_GOODS").asCurrency(), money(40));
    // Every ledger posting of the invoice carries its transaction number.
    for (nomTrans.first(); !nomTrans.eof(); nomTrans.next())
        if (nomTrans.field("SEQNO").asInteger() != ledger->CashSequence)
            EXPECT_EQ(nomTrans.field("SEQNO").asInteger(), ledger->SalesSequence);
}

} // namespace
