// A book-in to the sales ledger whose network to the server breaks at any one of its writes
// (the booking's own, then the ledger postings made after it), or whose server restarts there:
// the clerk is told saved or not saved as it is, nothing reaches the crash reporter, what the
// screen offers next (accept again when not saved, the next screen start when saved) finishes
// the work, and every cash row, nominal and VAT posting, ledger invoice and receipt is there
// once. The network is broken by the test relay at the write a trigger on the server marks.
#include "CutOnTheScreen.h"

#include "db/ErrorText.h"
#include "db/PgConnection.h"
#include "db/Statement.h"
#include "support/PgTestServer.h"

using namespace docstest;
using Op = TBookingOperation;

namespace {

struct CutBookIn : CutOnTheScreen, ::testing::WithParamInterface<CutCase> {
    // A booked-out agreement 3 (reservation 5) of three days from 11/12 on unit 12 at 30.00 a
    // day, 100.00 paid at the book-out (its cash row and postings as the book-out left them).
    void agreement()
    {
        add("VEHICLE", {{"UNIT", 12}, {"REG_NO", "AB12CDE"}, {"STATUS", 1}, {"RA_NO", 3}, {"MILEAGE", 1000}});
        add("RENTER", {{"RENTER", 3}, {"TITLE", "Mr"}, {"FORENAME", "John"}, {"SURNAME", "Smith"}});
        add("BOOKING", {{"RESNO", 5}, {"RA_NO", 3}, {"STATUS", 1}, {"UNIT", 12}, {"STARTDATE", QDate(2026, 12, 11)},
                        {"HIREDAYS", 3}, {"PAYDAYS", 3}, {"TIMEOUT", 9.0}, {"TIMEIN", 9.0}, {"MILESOUT", 1000},
                        {"THRESHOLD", 50}, {"THRESHRATE", 10.0}, {"TOTPRICE", 90.0}, {"METHOD", "VISA"},
                        {"PAYTYPE", "001"}, {"RESTYPE", 5}, {"RENTER", 3}, {"DRIVER1", 3}, {"VAT1", 20.0},
                        {"VAT2", 0.0}, {"RADATE", QDate(2026, 12, 11)}, {"RATIME", "09:00"}, {"BOOKEDOUT", "BILL"},
                        {"ENTERED", "BILL"}, {"ADVANCES", 100.0}, {"TOTALPAID", 100.0}});
        add("CASH", {{"RA_NO", 5}, {"D_RCV", QDate(2026, 12, 11)}, {"AMNT_PAID", 100.0}, {"METHOD", "VISA"},
                     {"CASHOUT", 42}, {"DEPOSIT", 2}, {"L_BANK", true}});
        db::Table n;
        open(n, "NOMINAL", "CODE");
        WriteNominal(n, "1200", Currency::fromInt(100));
        WriteNominal(n, "1100", -Currency::fromInt(100));
    }
    // From now on, the n-th write (a statement that adds, changes or removes rows of any table
    // of the two folders) has the server send the relay's mark, and the relay breaks the
    // network there.
    void cutAtWrite(int n, std::function<void()> first = {})
    {
        db::PgConnection admin(dataAddress);
        const QString data = db::quoteIdent(dataAddress.schema.toLower());
        admin.exec("CREATE SEQUENCE " + data + ".cut_seq");
        admin.exec(QString("CREATE FUNCTION %1.cut_write() RETURNS trigger LANGUAGE plpgsql AS $f$BEGIN "
                           "IF nextval('%1.cut_seq') = %2 THEN RAISE WARNING '%3'; END IF; RETURN NULL; END$f$")
                       .arg(data)
                       .arg(n)
                       .arg(testsupport::CutProxy::NoticeMarker));
        for (const db::ServerAddress& a : {dataAddress, accountsAddress})
            admin.exec(QString("DO $d$ DECLARE t text; BEGIN FOR t IN SELECT tablename FROM pg_tables WHERE "
                               "schemaname = '%1' AND tablename NOT LIKE '\\_qn%%' LOOP EXECUTE "
                               "format('CREATE TRIGGER cut_write AFTER INSERT OR UPDATE OR DELETE ON %2.%I FOR EACH "
                               "STATEMENT EXECUTE FUNCTION %3.cut_write()', t); END LOOP; END $d$")
                           .arg(a.schema.toLower(), db::quoteIdent(a.schema.toLower()), data));
        proxy->cutAtMarkedNotice(std::move(first));
    }
    int writesMarked()
    {
        db::PgConnection admin(dataAddress);
        return admin.queryValue("SELECT last_value FROM " + db::quoteIdent(dataAddress.schema.toLower()) +
                                ".cut_seq").toInt();
    }
    void bookIn()
    {
        choose("3");
        boxes().typed = {"JANE"};
        answer("Has the vehicle been damaged", platform::Answer::No);
        s->Services().Command(*s, "btnBookIn", "");
        ASSERT_EQ(s->State().OperationType, Op::boBookIn) << texts().join("|").toStdString();
        setBox(s, "MileageIn", "1200");
        static_cast<TPricing&>(s->Services().Pricing()).MileageInExit(*s);
    }
    // What the book-in wrote, table by table (a cash row is filed under the reservation).
    QStringList written()
    {
        return rowsOf({{folder, "BOOKING", {"RESNO", "RA_NO", "STATUS", "LINVOICED", "FINAL", "TOTALPAID"}},
                       {folder, "CASH", {"RA_NO", "DEPOSIT", "AMNT_PAID"}},
                       {folder, "NOMINAL", {"CODE", "VALUE"}},
                       {folder, "VAT", {"OUT_VAT"}},
                       {folder, "ACCTQUEUE", {"RESNO", "RA_NO", "KIND", "DONE"}},
                       {accounts, "SALTRANS", {"REF1", "VALUE"}},
                       {accounts, "NOMTRANS", {"CODE", "VALUE"}},
                       {accounts, "ACCTDONE", {}}});
    }
};

// What the book-in leaves, uncut: the final 14.00 taken on the 100.00 paid (114.00 invoiced:
// 90.00 hire, 5.00 excess mileage, 19.00 VAT), its invoice and receipt on the ledger.
const QStringList BookedInOnce = {
    "BOOKING: 5 3 2 True 14 114", "CASH: 5 2 100", "CASH: 5 4 14", "NOMINAL: 1100 0", "NOMINAL: 1200 114",
    "NOMINAL: 2200 -19", "NOMINAL: 4000 -90", "NOMINAL: 4010 -5", "VAT: 19", "ACCTQUEUE: 5 3 INVOICE True",
    "SALTRANS: E     3 -114", "SALTRANS: E     3 114", "NOMTRANS: 1100 -114", "NOMTRANS: 1100 114",
    "NOMTRANS: 1200 114", "NOMTRANS: 2200 -19", "NOMTRANS: 4000 -90", "NOMTRANS: 4010 -5", "ACCTDONE: "};

// The book-in's own writes; the ledger's follow.
constexpr int LedgerWrites = 43;

TEST_P(CutBookIn, LeavesEveryRowOnceAfterWhatTheScreenOffers)
{
    if (!testsupport::serverBackend())
        GTEST_SKIP() << "a folder's database file has no network to break";
    site(true);
    makeFolder();
    periodOfTheLedger();
    addLedgerCustomer(accounts, "SUNDRY");
    agreement();
    throughTheRelay();
    openScreenAlone();
    bookIn();
    if (HasFatalFailure())
        return;
    const CutCase c = GetParam();
    testsupport::PgTestServer* pg = testsupport::PgTestServer::instance();
    if (c.write > 0)
        cutAtWrite(c.write, c.restart ? std::function<void()>([pg] { pg->stopServer(); }) : std::function<void()>());
    const QStringList told = acceptHolding(c, [&] {
        if (c.restart)
            pg->startServer();
    });
    if (c.write > 0) {
        EXPECT_TRUE(proxy->noticeCutDone()) << "the book-in made " << writesMarked() << " writes";
    }
    if (finishAsOffered(Op::boBookIn, told) && c.write > LedgerWrites) {
        // Broken at the ledger postings: they wait, and the clerk is told so.
        EXPECT_TRUE(told.contains("The booking has been saved but its accounts postings could not be made now: " +
                                  db::connectionLostText() +
                                  ". They are kept and will be made at the next save"))
            << told.join("|").toStdString();
        // With the server away, the printing that follows the save waits too.
        if (c.restart) {
            EXPECT_EQ(told.last(),
                      "The booking has been saved, but what follows the save could not be finished: " +
                          db::PgConnection::lostMessage() + ", and the server cannot be reached now (" +
                          proxy->through(dataAddress).describe() +
                          "). Its documents can be printed from the booking once this is put right")
                << told.join("|").toStdString();
        }
    }
    // The postings left waiting are made at the screen's next start.
    openScreenAlone();
    EXPECT_EQ(WaitingPostings(folder), 0);
    EXPECT_EQ(written(), BookedInOnce) << told.join("|").toStdString();
}

// The network cut at each of the book-in's writes (the booking's 43, then the ledger's 31), and
// the server restarted at every fifth; the book-in's commits held on the way.
std::vector<CutCase> cutCases()
{
    std::vector<CutCase> all;
    for (int write = 0; write <= 74; ++write)
        all.push_back({write, false});
    for (int write = 1; write <= 74; write += 5)
        all.push_back({write, true});
    // The book-in's own commit, and the ledger postings' after it.
    for (const CutCase& c : heldCases(2))
        all.push_back(c);
    return all;
}

INSTANTIATE_TEST_SUITE_P(AtEachWrite, CutBookIn, ::testing::ValuesIn(cutCases()));

} // namespace
