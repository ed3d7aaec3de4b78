// Writing bookings on real tables: the rows each operation writes, a whole life cycle from a
// reservation to a credit note, and a save that fails part-way writing nothing.
#include "booking/lifecycle/AccountsQueue.h"
#include "booking/lifecycle/BookingSaver.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"
#include "platform/Settings.h"
#include "schema/Schema.h"
#include "support/Amounts.h"
#include "support/SiteCopy.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using testsupport::money;

using Op = TBookingOperation;

// Each test gets a throwaway site in a temporary folder, with a fixed clock and one vehicle, so
// dates, counters and row counts can be checked exactly. A test takes a filled-in request from
// save(), changes the fields it is about, and hands it to write(), which runs the saver in a
// committed transaction and leaves the numbers drawn in the same request. The checks then read the
// tables back through rows(), field(), nominal(), counter() and vehicle(). The saver and field()
// share one booking table and its cursor; the other readers open tables of their own.
struct Saver : ::testing::Test {
    QTemporaryDir dir;
    QString data;
    std::unique_ptr<TOwnSaveTables> own;

    // The order matters: the site must exist before a vehicle can be added or the save tables
    // opened on it. The fixed time makes db::today() 14 December 2026, the date the deposit test
    // expects in CASHDATE.
    void SetUp() override
    {
        platform::setSettingsFile(dir.filePath("Quintarell.ini"));
        db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
        data = dir.filePath("TarqData");
        QDir().mkpath(data);
        testsupport::makeSite(data);
        // The state is shared by the whole process, so it is replaced first to drop whatever an
        // earlier test left in it.
        MainState() = TMainState();
        MainState().SetLocation(TMainState::LocDataFolder, data);
        MainState().SetLocation(TMainState::LocCashOut, "    42");
        MainState().SetPeriodNumbers(TMainState::PeriodAccYear, 2027);
        MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, 9);
        MainState().SetUser("JANE");
        // The position in this list is the index passed to SetNominalCodes, so the order must not
        // change. The tests look up 1200 as the bank and 1100 as the control account.
        const char* const codes[] = {"2200", "2201", "2202", "2203", "2204", "1100", "1200", "4000", "4010"};
        for (int i = 0; i < 9; ++i)
            MainState().SetNominalCodes(i, codes[i]);
        MainState().SetVATCodes(0, 1);
        MainState().SetVATCodes(1, 1);
        addVehicle(12);
        own = std::make_unique<TOwnSaveTables>(data);
    }
    // The tables are released before their database is forgotten, and both before the temporary
    // folder is removed with the fixture. The clock and settings file outlive the fixture, so they
    // are handed empty values rather than left for the next test.
    void TearDown() override
    {
        own.reset();
        db::Database::forget(db::Database::folderDatabasePath(data));
        db::setFixedNow(QDateTime());
        platform::setSettingsFile(QString());
    }

    void addVehicle(int unit)
    {
        db::Table v;
        v.setFolder(data);
        v.setTableName("VEHICLE");
        v.open();
        v.append();
        v.field("UNIT").setAsInteger(unit);
        v.field("REG_NO").setAsString("AB12CDE");
        v.field("STATUS").setAsInteger(0);
        v.field("MILEAGE").setAsInteger(1000);
        v.post();
    }

    TSaveTables& t() { return own->tables(); }

    // A save of the operation on the booking with reservation number resNo (0: a new one).
    TBookingSave save(Op op, std::int32_t resNo = 0)
    {
        TBookingSave s;
        s.operation = op;
        // These three operations create a booking, so resNo stays unset here and is filled in by
        // the save; the others need the number of a booking already on file.
        s.newRecord = op == Op::boNewReservation || op == Op::boNewAgreement || op == Op::boCreditNote;
        s.creditNote = op == Op::boCreditNote;
        // This is the status the save is to write. For an existing booking it is replaced below by
        // the one on file, so a test that books out or in sets 1 or 2 itself afterwards.
        s.currentStatus = op == Op::boNewAgreement ? 1 : 0;
        s.user = s.enteredUser = s.bookOutUser = s.bookInUser = "JANE";
        s.bookDate = s.bookOutDate = s.bookInDate = db::today();
        s.bookOutTime = "10:30";
        s.cashOut = 42;
        s.bookInCashOut = 42;
        s.paymentMethod = "VISA";
        s.unit = 12;
        s.rentalFrom = db::today();
        s.fields = {{"METHOD", QString("VISA")}, {"STARTDATE", db::today()}, {"HIREDAYS", qint64(3)},
                    {"PAYDAYS", qint64(3)}, {"GRANDTOTAL", money("90.00")}, {"VAT", money("18.00")},
                    {"TOTPRICE", money("90.00")}, {"RENTER", qint64(7)}};
        if (resNo > 0) {
            s.resNo = resNo;
            position(resNo);
            s.currentStatus = int(t().booking->field("STATUS").asInteger());
            s.raNo = std::int32_t(t().booking->field("RA_NO").asInteger());
            // The loaded values are the row as it stood before the change. The saver's audit
            // depends on the difference: charged days going from 3 to 4 give one AUDIT row, an
            // amendment that leaves them at 3 gives none.
            s.loadedPayDays = int(t().booking->field("PAYDAYS").asInteger());
            s.loadedHireDays = int(t().booking->field("HIREDAYS").asInteger());
            s.loadedGrandTotal = t().booking->field("GRANDTOTAL").asCurrency();
        }
        // The default invoice is 90.00 goods plus 18.00 VAT, 108.00 in all. The settlement amounts
        // in the tests below are worked from that total.
        s.invoice.hireGoods = money("90.00");
        s.invoice.hireVAT = money("18.00");
        s.invoice.invoiceGoods = money("90.00");
        s.invoice.invoiceTotal = money("108.00");
        s.invoiceGoods = money("90.00");
        s.daysToInvoice = 3;
        return s;
    }
    // Moves the shared booking cursor and leaves it there for the caller to read from. The number
    // is formatted by FormatNumber6 to match the RESNO index key. ASSERT_TRUE can only stand in a
    // function returning void, so nothing is returned.
    void position(std::int32_t resNo)
    {
        t().booking->setIndexName("RESNO");
        ASSERT_TRUE(t().booking->seek(FormatNumber6(std::int64_t(resNo)), db::SeekMode::Exact));
    }
    // The request is taken by reference because the save puts the drawn resNo and raNo into it,
    // and the tests use them for the next step. An exception from Save skips the commit.
    void write(TBookingSave& s)
    {
        db::Transaction tx(*t().booking->database());
        TBookingSaver(t()).Save(s);
        tx.commit();
    }
    // Counts the records that pass the filter, or the whole table without one. In CASH, DEPOSIT is
    // a kind of payment and not an amount: 0 with a reservation, 2 at book-out, 4 paid on
    // invoicing, 5 received later, 8 refunded, 9 deposits allocated. In BOOKING the same name
    // holds money.
    int rows(const QString& table, const QString& where = QString())
    {
        db::Table x;
        x.setFolder(data);
        x.setTableName(table);
        x.open();
        if (!where.isEmpty()) {
            x.setFilter(where);
            x.setFiltered(true);
        }
        return int(x.recordCount());
    }
    QString field(std::int32_t resNo, const char* name)
    {
        position(resNo);
        // The row is read again so that the check sees what is stored. Values come back as trimmed
        // text: 50.00 reads "50" and a logical reads "True" or "False".
        t().booking->refresh();
        return t().booking->field(name).asString().trimmed();
    }
    // A code that is not on file gives zero, so a comparison with Currency() holds both for an
    // account never posted to and for one that balances out.
    Currency nominal(const char* code)
    {
        db::Table n;
        n.setFolder(data);
        n.setTableName("NOMINAL");
        n.open();
        n.setIndexName("CODE");
        return n.seek(QString::fromLatin1(code), db::SeekMode::Exact) ? n.field("VALUE").asCurrency() : Currency();
    }
    // Reads the SEQNO record with this number: 2 counts reservations and 3 agreements. The value
    // is the last number drawn, so the next booking gets one more; a missing record reads as 0.
    int counter(int n)
    {
        db::Table seq;
        seq.setFolder(data);
        seq.setTableName("SEQNO");
        seq.open();
        return seq.gotoRecord(n) ? int(seq.field("SEQNO").asInteger()) : 0;
    }
    // Reads the first vehicle in the table, which the tests rely on being unit 12 from SetUp.
    QString vehicle(const char* name)
    {
        db::Table v;
        v.setFolder(data);
        v.setTableName("VEHICLE");
        v.open();
        v.first();
        return v.field(name).asString().trimmed();
    }
};

TEST_F(Saver, ANewReservationWithoutDepositWritesOneBookingRow)
{
    TBookingSave s = save(Op::boNewReservation);
    write(s);
    EXPECT_GT(s.resNo, 0);
    EXPECT_EQ(rows("BOOKING"), 1);
    EXPECT_EQ(field(s.resNo, "STATUS"), "0");
    EXPECT_EQ(field(s.resNo, "RA_NO"), "0");
    EXPECT_EQ(field(s.resNo, "DEPCASHOUT"), "0");
    EXPECT_EQ(rows("CASH"), 0);
    EXPECT_EQ(rows("AUDIT"), 0);
    EXPECT_EQ(field(s.resNo, "ENTERED"), "JANE");
    EXPECT_EQ(field(s.resNo, "CARDVALID"), "");
}

// The two lines of 30.00 and 20.00 make two cash rows but one DEPOSIT of 50.00 on the booking.
// Each line posts to bank and control, and the nominal checks see the sums: 30 + 20 = 50 on 1200
// and -50 on 1100.
TEST_F(Saver, AReservationDepositInTwoLinesWritesTwoCashRowsAndFourPostings)
{
    TBookingSave s = save(Op::boNewReservation);
    s.reservationFees = money("50.00");
    s.totalPaid = money("50.00");
    s.amount1 = money("30.00");
    s.amount2 = money("20.00");
    s.method2 = "CASH";
    write(s);
    EXPECT_EQ(rows("CASH", "DEPOSIT = 0 .AND. L_BANK"), 2);
    EXPECT_EQ(field(s.resNo, "DEPCASHOUT"), "42");
    EXPECT_EQ(field(s.resNo, "DEPOSIT"), "50");
    EXPECT_EQ(nominal("1200"), money("50.00"));  // bank, plus
    EXPECT_EQ(nominal("1100"), money("-50.00")); // control, minus
    EXPECT_EQ(field(s.resNo, "CASHDATE"), "14/12/2026");
}

TEST_F(Saver, ANewAgreementTakesBothNumbersAndBooksTheVehicleOut)
{
    TBookingSave s = save(Op::boNewAgreement);
    s.bookOutDeposit = money("200.00");
    s.amount1 = money("200.00");
    // Higher than the 1000 the vehicle starts with, so the MILEAGE check shows that the book-out
    // reading was carried to the vehicle.
    s.mileageOut = 1500;
    write(s);
    EXPECT_EQ(field(s.resNo, "STATUS"), "1");
    EXPECT_EQ(field(s.resNo, "RA_NO"), QString::number(s.raNo));
    EXPECT_EQ(field(s.resNo, "RACASHOUT"), "42");
    EXPECT_EQ(field(s.resNo, "ADVANCES"), "200");
    EXPECT_EQ(rows("CASH", "DEPOSIT = 2"), 1);
    EXPECT_EQ(vehicle("STATUS"), "1");
    EXPECT_EQ(vehicle("RA_NO"), QString::number(s.raNo));
    EXPECT_EQ(vehicle("MILEAGE"), "1500");
    db::Table stats;
    stats.setFolder(data);
    stats.setTableName("STATS");
    stats.open();
    stats.first();
    EXPECT_EQ(stats.field("LASTRA").asInteger(), s.raNo);
}

TEST_F(Saver, AWholeLifeFromReservationToCreditNote)
{
    // Reserve with a fee.
    TBookingSave r = save(Op::boNewReservation);
    r.reservationFees = money("20.00");
    r.totalPaid = money("20.00");
    r.amount1 = money("20.00");
    r.extras = {TExtraLine{"CDW", "", money("10.00"), money("2.00"), money("30.00"), Currency(), 0, {}, true}};
    write(r);
    const std::int32_t resNo = r.resNo;
    EXPECT_EQ(rows("EXTRA"), 1);
    // Amend it with a further fee: the deposit shows it at once.
    TBookingSave a = save(Op::boAmend, resNo);
    // The fee is what is paid this time, while reservationFees and totalPaid are running totals:
    // 20.00 from the reservation plus 30.00 now is 50.00. The cash table gains a second row and
    // the first one stays.
    a.fee = money("30.00");
    a.reservationFees = money("50.00");
    a.totalPaid = money("50.00");
    a.amount1 = money("30.00");
    a.extras = r.extras;
    db::Table& extra = *t().extra;
    extra.setIndexName("RESERVE");
    extra.first();
    // Ties the line to the EXTRA row already on file, so the amendment must update it and the
    // count stays at 1. The first record will do because this is the only extra in the table.
    a.extras[0].recNo = extra.recNo();
    write(a);
    EXPECT_EQ(field(resNo, "DEPOSIT"), "50");
    EXPECT_EQ(rows("CASH", "DEPOSIT = 0"), 2);
    EXPECT_EQ(rows("EXTRA"), 1);
    EXPECT_EQ(rows("AUDIT"), 0);
    // Book it out.
    TBookingSave o = save(Op::boBookOut, resNo);
    // save() has just loaded status 0 from the reservation, so the new status has to be set after
    // it.
    o.currentStatus = 1;
    o.bookOutDeposit = money("100.00");
    o.totalPaid = money("150.00");
    o.amount1 = money("100.00");
    o.mileageOut = 1200;
    o.extras = a.extras;
    write(o);
    EXPECT_EQ(field(resNo, "STATUS"), "1");
    const std::int32_t raNo = o.raNo;
    EXPECT_GT(raNo, 0);
    EXPECT_EQ(vehicle("STATUS"), "1");
    EXPECT_EQ(rows("CASH", "DEPOSIT = 2"), 1);
    // Book it in and invoice it now: 108.00 invoiced, 150.00 held, 42.00 refunded.
    TBookingSave i = save(Op::boBookIn, resNo);
    i.currentStatus = 2;
    // The list already has PAYDAYS as 3 from save(), so it now holds the name twice. The checks on
    // INVDAYS and AUDIT depend on the later entry, 4, being the one that counts.
    i.fields << qMakePair(QString("PAYDAYS"), TFieldValue(qint64(4)));
    i.mileageIn = 1500;
    // The amount is given as a positive 42.00 and refundDue turns it round, so FINAL and the cash
    // row both hold -42. What remains paid is 150.00 - 42.00 = 108.00, the invoice total.
    i.finalTaken = money("42.00");
    i.refundDue = true;
    i.refundHeld = money("42.00");
    i.totalPaid = money("108.00");
    i.rentalRevenue = money("90.00");
    i.extras = o.extras;
    write(i);
    EXPECT_EQ(field(resNo, "STATUS"), "2");
    EXPECT_EQ(field(resNo, "LINVOICED"), "True");
    EXPECT_EQ(field(resNo, "FINAL"), "-42");
    EXPECT_EQ(field(resNo, "INVDAYS"), "4");
    EXPECT_EQ(field(resNo, "INVOICETD"), "90");
    EXPECT_EQ(rows("CASH", "DEPOSIT = 8 .AND. AMNT_PAID = -42"), 1);
    EXPECT_EQ(rows("AUDIT"), 1); // the charged days changed from 3 to 4
    EXPECT_EQ(vehicle("STATUS"), "0");
    EXPECT_EQ(vehicle("MILEAGE"), "1500");
    EXPECT_EQ(rows("ACCTQUEUE"), 1); // the accounts-link lines of the invoice
    // Credit it.
    TBookingSave c = save(Op::boCreditNote);
    c.creditedRA = raNo;
    c.unit = 12;
    write(c);
    EXPECT_NE(c.resNo, resNo);
    EXPECT_NE(c.raNo, raNo);
    EXPECT_EQ(field(c.resNo, "CREDNOTE"), "True");
    EXPECT_EQ(field(c.resNo, "STATUS"), "2");
    EXPECT_EQ(field(c.resNo, "LINVOICED"), "True");
    EXPECT_EQ(field(c.resNo, "FINAL"), "0");
    EXPECT_EQ(field(c.resNo, "CREDITRA"), QString::number(raNo));
    EXPECT_EQ(rows("BOOKING"), 2);
    EXPECT_EQ(rows("ACCTQUEUE"), 2);
}

// Book-in runs twice on one agreement. The first run closes it and frees the vehicle but posts
// nothing, although the request carries the invoice amounts; the second finds status 2 on file and
// does the invoicing.
TEST_F(Saver, ClosingNowAndInvoicingLater)
{
    TBookingSave n = save(Op::boNewAgreement);
    write(n);
    TBookingSave close = save(Op::boBookIn, n.resNo);
    close.currentStatus = 2;
    close.invoiceNow = false;
    close.mileageIn = 1300;
    write(close);
    EXPECT_EQ(field(n.resNo, "STATUS"), "2");
    EXPECT_EQ(field(n.resNo, "LINVOICED"), "False");
    EXPECT_EQ(vehicle("STATUS"), "0"); // freed at once
    EXPECT_EQ(rows("CASH"), 0);
    EXPECT_EQ(rows("ACCTQUEUE"), 0);
    EXPECT_EQ(nominal("4000"), Currency());
    // "&Invoice" later: the postings, not the vehicle again.
    TBookingSave inv = save(Op::boBookIn, n.resNo);
    inv.currentStatus = 2;
    inv.finalTaken = money("108.00");
    inv.totalPaid = money("108.00");
    inv.amount1 = money("108.00");
    write(inv);
    EXPECT_EQ(field(n.resNo, "LINVOICED"), "True");
    EXPECT_EQ(rows("CASH", "DEPOSIT = 4"), 1);
    EXPECT_EQ(rows("ACCTQUEUE"), 1);
    EXPECT_EQ(vehicle("STATUS"), "0");
}

// Allocation takes 108.00 out as deposits and puts it back as payment of the invoice. The two cash
// rows cancel out, so no new money appears.
TEST_F(Saver, DepositsSetAgainstTheInvoiceAreAllocatedThenPaid)
{
    TBookingSave n = save(Op::boNewAgreement);
    write(n);
    TBookingSave i = save(Op::boBookIn, n.resNo);
    i.currentStatus = 2;
    i.depositsAllocated = money("108.00");
    write(i);
    EXPECT_EQ(rows("CASH", "DEPOSIT = 9 .AND. AMNT_PAID = -108"), 1);
    EXPECT_EQ(rows("CASH", "DEPOSIT = 4 .AND. AMNT_PAID = 108"), 1);
}

TEST_F(Saver, ASaveThatFailsPartWayWritesNothingAndGivesItsNumbersBack)
{
    TBookingSave first = save(Op::boNewReservation);
    write(first);
    const int reservations = counter(2);
    const int agreements = counter(3);
    TBookingSave s = save(Op::boNewAgreement);
    s.unit = 99; // not on file: the vehicle step refuses after the booking, cash and stats were written
    s.amount1 = money("200.00");
    s.bookOutDeposit = money("200.00");
    {
        // EXPECT_THROW catches the exception inside this block, so the transaction is still open
        // at the closing brace. It ends there without a commit, which is what undoes the rows and
        // counters already written.
        db::Transaction tx(*t().booking->database());
        EXPECT_THROW(TBookingSaver(t()).Save(s), std::runtime_error);
    }
    // The booking table is shared with the next save, so any edit the broken-off one left pending
    // is dropped before the table is used again.
    t().booking->cancel();
    EXPECT_EQ(rows("BOOKING"), 1);
    EXPECT_EQ(rows("CASH"), 0);
    EXPECT_EQ(nominal("1200"), Currency());
    EXPECT_EQ(counter(2), reservations);
    EXPECT_EQ(counter(3), agreements);
    // The next booking gets the numbers the failed one had drawn.
    TBookingSave next = save(Op::boNewAgreement);
    write(next);
    EXPECT_EQ(next.resNo, reservations + 1);
    EXPECT_EQ(next.raNo, agreements + 1);
}

// Both reservations have a CDW extra, so the one row left of three shows that extras are removed
// by reservation and not by code.
TEST_F(Saver, DeletingAReservationTakesItsExtrasWithIt)
{
    TBookingSave r = save(Op::boNewReservation);
    r.extras = {TExtraLine{"CDW", "", money("10.00"), money("2.00"), money("30.00"), Currency(), 0, {}, false},
                TExtraLine{"PAI", "", money("5.00"), money("1.00"), money("15.00"), Currency(), 0, {}, false}};
    write(r);
    TBookingSave other = save(Op::boNewReservation);
    other.extras = {TExtraLine{"CDW", "", money("10.00"), money("2.00"), money("30.00"), Currency(), 0, {}, false}};
    write(other);
    EXPECT_EQ(rows("EXTRA"), 3);
    position(r.resNo);
    {
        db::Transaction tx(*t().booking->database());
        TBookingSaver(t()).DeleteReservation(r.resNo);
        tx.commit();
    }
    EXPECT_EQ(rows("BOOKING"), 1);
    EXPECT_EQ(rows("EXTRA"), 1);
}

TEST_F(Saver, ReceivingCashAgainstAnInvoice)
{
    TBookingSave n = save(Op::boNewAgreement);
    write(n);
    TBookingSave c = save(Op::boReceiveCash, n.resNo);
    c.receiptAmount = money("50.00");
    c.receiptDate = db::today();
    c.receiptMethod = "CASH";
    // Differs on purpose from the 50.00 receipt: TOTALPAID must come out as the 150.00 given here,
    // so the caller supplies the new total and the saver does not add the receipt up itself.
    c.totalPaid = money("150.00");
    write(c);
    EXPECT_EQ(field(n.resNo, "TOTALPAID"), "150");
    EXPECT_EQ(rows("CASH", "DEPOSIT = 5 .AND. AMNT_PAID = 50"), 1);
}

TEST_F(Saver, CashReceivedAgainstACreditNoteIsMoneyPaidBack)
{
    // The same receipt against an agreement and against a credit note: its row holds the amount
    // entered either way; the agreement's is banked, the credit note's leaves the bank.
    for (const bool creditNote : {false, true}) {
        SCOPED_TRACE(creditNote ? "credit note" : "agreement");
        TBookingSave b = save(creditNote ? Op::boCreditNote : Op::boNewAgreement);
        write(b);
        // Balances are taken after the booking is written and compared as differences, because the
        // second pass starts from what the first one posted: the bank goes up by 36.00, then down
        // by 36.00.
        const Currency bank = nominal("1200");
        const Currency control = nominal("1100");
        // save() leaves creditNote false for a receipt in both passes, so the reversed sign has to
        // come from the booking on file.
        TBookingSave c = save(Op::boReceiveCash, b.resNo);
        c.receiptAmount = money("36.00");
        c.receiptDate = db::today();
        c.receiptMethod = "CHQ";
        c.totalPaid = money("36.00");
        write(c);
        EXPECT_EQ(rows("CASH", QString("RA_NO = %1 .AND. DEPOSIT = 5 .AND. AMNT_PAID = 36").arg(b.resNo)), 1);
        const Currency moved = creditNote ? money("-36.00") : money("36.00");
        EXPECT_EQ(nominal("1200") - bank, moved);     // bank
        EXPECT_EQ(nominal("1100") - control, -moved); // control
    }
}

} // namespace
