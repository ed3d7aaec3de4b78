// A new reservation taking its fee, and the book-out of a reservation taking its deposit, saved
// on the agreement screen while the network holds a COMMIT of the save on the way (the
// workstation's end of the connection reset, the server's end left open and silent): delivered
// to its old session when the workstation connects again, the save is carried out and the
// clerk is told nothing else; delivered only after the clerk was told, it finds its session
// ended and is not carried out, the clerk is told the save was not made, and the accept offered
// again saves it. Either way the booking, its money (cash row and nominal postings), its renter,
// the vehicle and the numbers drawn from the counters are there once.
#include "CutOnTheScreen.h"

#include "db/ErrorText.h"
#include "support/PgTestServer.h"

using namespace docstest;
using Op = TBookingOperation;

namespace {

// A new reservation for a new renter, Mr John Smith, begun on a site with the sales ledger
// and vehicle 12 of the medium group free at 1000 miles, its folders reached through the
// relay: the pages filled up to the accept.
struct HeldAtTheScreen : CutOnTheScreen, ::testing::WithParamInterface<CutCase> {
    void SetUp() override
    {
        CutOnTheScreen::SetUp();
        if (!testsupport::serverBackend())
            GTEST_SKIP() << "a folder's database file has no network to break";
        // The payment dialog banks 25.00 as the reservation fee, and what it recommends at a
        // book-out.
        TLifeCycle::SetPayer([](TPaymentRequest& r) {
            if (r.bankedCaption == "How much are you banking now")
                r.banked1 = Currency::fromInt(25);
            r.accepted = true;
            return true;
        });
        site(true);
        makeFolder();
        periodOfTheLedger();
        add("VEHICLE", {{"UNIT", 12}, {"REG_NO", "AB12CDE"}, {"STATUS", 0}, {"GROUP", "B"}, {"MILEAGE", 1000}});
        throughTheRelay();
        openScreenAlone();
        startReservation(1);
        if (HasFatalFailure())
            return;
        setBox(s, "RenterTitle", "Mr");
        setBox(s, "RenterForename", "John");
        setBox(s, "RenterSurname", "Smith");
        setBox(s, "RenterLAdd1", "1 High Street");
        setBox(s, "RenterLP", "AB1 2CD");
        payByCard(s);
    }
    // What the saves wrote, table by table (a cash row is filed under the reservation), and
    // the counters in their order (people, reservations, agreements, ..., the cash-out number 5th).
    QStringList written()
    {
        QStringList counters;
        db::Table seqNo;
        open(seqNo, "SEQNO");
        for (seqNo.first(); !seqNo.eof(); seqNo.next())
            counters << seqNo.field("SEQNO").asString().trimmed();
        return rowsOf({{folder, "BOOKING", {"RESNO", "RA_NO", "STATUS", "UNIT", "DEPOSIT", "ADVANCES", "TOTALPAID"}},
                       {folder, "RENTER", {"RENTER", "SURNAME"}},
                       {folder, "CASH", {"RA_NO", "DEPOSIT", "AMNT_PAID", "METHOD"}},
                       {folder, "NOMINAL", {"CODE", "VALUE"}},
                       {folder, "VEHICLE", {"UNIT", "STATUS", "RA_NO", "MILEAGE"}},
                       {folder, "AUDIT", {"RES_NO"}},
                       {folder, "ACCTQUEUE", {"RESNO", "RA_NO", "KIND", "DONE"}},
                       {accounts, "SALTRANS", {"REF1", "VALUE"}},
                       {accounts, "NOMTRANS", {"CODE", "VALUE"}}})
            << "SEQNO: " + counters.join(" ");
    }
    // The accept of the operation with the case's COMMIT held, and what the screen offers
    // next finished: delivered at the reconnect, the save is carried out and the clerk told
    // what a save tells (`saved`); delivered afterwards, the clerk is told what the save asked
    // and that it was not made, and the accept offered again tells what a save tells. The
    // document of the save is printed once.
    void acceptAndFinish(TBookingOperation op, const QStringList& asked, const QStringList& saved)
    {
        const CutCase c = GetParam();
        out->printed.clear();
        const QStringList told = acceptHolding(c);
        EXPECT_EQ(finishAsOffered(op, told), c.held == Held::DeliveredAtReconnect);
        EXPECT_EQ(told, c.held == Held::DeliveredAtReconnect ? saved : QStringList(asked) << db::transactionLostText());
        EXPECT_EQ(texts(), saved);
        EXPECT_EQ(out->printed.size(), 1);
    }
};

struct CutReservation : HeldAtTheScreen {};
struct CutBookOut : HeldAtTheScreen {};

// A new reservation, its renter new, taking 25.00 as its fee: the booking (reservation 1,
// 25.00 paid), its renter, the fee's cash row and postings, the counters of people and
// reservations drawn once. BOOKING: RESNO RA_NO STATUS UNIT DEPOSIT ADVANCES TOTALPAID.
const QStringList ReservedOnce = {"BOOKING: 1 0 0  25  25", "RENTER: 1 Smith", "CASH: 1 0 25 VISA",
                                  "NOMINAL: 1100 -25", "NOMINAL: 1200 25", "VEHICLE: 12 0  1000",
                                  "SEQNO: 1 1 0 0 1 0 0 0 0 0"};

TEST_P(CutReservation, IsSavedOnceWithItsFee)
{
    const QStringList asked = {"Confirm record changes", "Confirm you are banking 25.00"};
    acceptAndFinish(Op::boNewReservation, asked,
                    asked + QStringList{"Do you want to print the reservation confirmation",
                                        "Has the reservation confirmation printed correctly"});
    EXPECT_EQ(written(), ReservedOnce);
}

// The reservation booked out on vehicle 12 with the deposit recommended, 626.20 (three days
// of the medium group with VAT and the damage excess, less the 25.00 fee): the agreement
// number 1 given from its counter, the vehicle out on it, the deposit's cash row and postings
// beside the fee's.
const QStringList BookedOutOnce = {"BOOKING: 1 1 1 12 25 626.2 651.2", "RENTER: 1 Smith", "CASH: 1 0 25 VISA",
                                   "CASH: 1 2 626.2 VISA", "NOMINAL: 1100 -651.2", "NOMINAL: 1200 651.2",
                                   "VEHICLE: 12 1 1 1000", "SEQNO: 1 1 1 0 1 0 0 0 0 0"};

TEST_P(CutBookOut, IsSavedOnceWithItsDeposit)
{
    life().SaveBooking(*s);
    ASSERT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
    startBookOut("1");
    if (HasFatalFailure())
        return;
    const QStringList asked = {"Confirm record changes", "Confirm the amount taken is 626.20"};
    acceptAndFinish(Op::boBookOut, asked, asked + QStringList{"Has the Rental Agreement printed correctly"});
    EXPECT_EQ(written(), BookedOutOnce);
}

// Each save commits once (a book-out's agreement number is drawn before it, on its own).
INSTANTIATE_TEST_SUITE_P(Held, CutReservation, ::testing::ValuesIn(heldCases(1)));
INSTANTIATE_TEST_SUITE_P(Held, CutBookOut, ::testing::ValuesIn(heldCases(1)));

} // namespace
