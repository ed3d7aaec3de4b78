// A book-in to the sales ledger whose network to the server breaks at any one of its writes
// (the booking's own, then the ledger postings made after it), or whose server restarts there:
// the clerk is told saved or not saved as it is, nothing reaches the crash reporter, what the
// screen offers next (accept again when not saved, the next screen start when saved) finishes
// the work, and every cash row, nominal and VAT posting, ledger invoice and receipt is there
// once. The network is broken by the test relay at the write a trigger on the server marks.
// The same book-in saved while it waits on the server (another workstation's save, or a server
// that stops answering): the window goes on, the clerk is told within the time limit, and the
// accept offered again saves it once.
#include "CutOnTheScreen.h"

#include "db/Connections.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/PgConnection.h"
#include "db/Statement.h"
#include "support/PgTestServer.h"
#include "support/ServerWaits.h"

#include <QElapsedTimer>
#include <algorithm>
#include <optional>
#include <utility>

using namespace docstest;
using Op = TBookingOperation;

namespace {

// The book-in of agreement 3 on a server site with the sales ledger, and what it wrote.
struct BookIn : CutOnTheScreen {
    // The site with its ledger, and the agreement on it.
    void siteWithTheAgreement()
    {
        site(true);
        makeFolder();
        periodOfTheLedger();
        addLedgerCustomer(accounts, "SUNDRY");
        agreement();
    }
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

struct CutBookIn : BookIn, ::testing::WithParamInterface<CutCase> {};

// What the book-in leaves, uncut: the final 14.00 taken on the 100.00 paid (114.00 invoiced:
// 90.00 hire, 5.00 excess mileage, 19.00 VAT), its invoice and receipt on the ledger.
const QStringList BookedInOnce = {
    "BOOKING: 5 3 2 True 14 114", "CASH: 5 2 100", "CASH: 5 4 14", "NOMINAL: 1100 0", "NOMINAL: 1200 114",
    "NOMINAL: 2200 -19", "NOMINAL: 4000 -90", "NOMINAL: 4010 -5", "VAT: 19", "ACCTQUEUE: 5 3 INVOICE True",
    "SALTRANS: E     3 -114", "SALTRANS: E     3 114", "NOMTRANS: 1100 -114", "NOMTRANS: 1100 114",
    "NOMTRANS: 1200 114", "NOMTRANS: 2200 -19", "NOMTRANS: 4000 -90", "NOMTRANS: 4010 -5", "ACCTDONE: "};

// The book-in's own writes (the site's last use stamped once, as the mileage was typed); the
// ledger's follow. The ledger's last writes wait for no answer: they go to the server with its
// commit.
constexpr int LedgerWrites = 42;
constexpr int WithTheLedgerCommit = 66;
constexpr int AllWrites = 69;

TEST_P(CutBookIn, LeavesEveryRowOnceAfterWhatTheScreenOffers)
{
    if (!testsupport::serverBackend())
        GTEST_SKIP() << "a folder's database file has no network to break";
    siteWithTheAgreement();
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
    // Broken at the ledger postings, or at the mark that they are made, with a commit of
    // theirs held on the way.
    const bool atThePostings = c.write > LedgerWrites || (c.held != Held::No && c.commit > 0);
    if (finishAsOffered(Op::boBookIn, told) && atThePostings) {
        // Broken at the ledger postings: they wait, and the clerk is told so. Writes sent to
        // the server with its commit may be cut after the server made them all: then nothing
        // waits and nothing is said; or the server's restart leaves the commit unknown, which
        // the clerk is told with the postings kept. Broken once the ledger holds them, at the
        // mark that they are made: the clerk is told that they are made, and only the mark waits.
        const QString waiting = "The booking has been saved but its accounts postings could not be made now: ";
        const QString kept = ". They are kept and will be made at the next save";
        const QString made = "The booking has been saved and its accounts postings have been made, but they could "
                             "not be marked as made now: ";
        const QString marked = ". They will be marked at the next save";
        const auto toldAs = [&](const QString& start, const QString& end) {
            return std::any_of(told.begin(), told.end(),
                               [&](const QString& t) { return t.startsWith(start) && t.endsWith(end); });
        };
        const bool inTheLedger = !rowsOf(accounts, "ACCTDONE", {}).isEmpty();
        EXPECT_EQ(toldAs(waiting, kept) || toldAs(made, marked), WaitingPostings(folder) > 0)
            << told.join("|").toStdString();
        EXPECT_FALSE(toldAs(made, marked) && !inTheLedger) << told.join("|").toStdString();
        // Said to be kept while the ledger holds them only when that cannot be known.
        if (toldAs(waiting, kept) && inTheLedger)
            EXPECT_TRUE(told.join("|").contains("so it is not known whether the change was saved"))
                << told.join("|").toStdString();
        if (c.write > LedgerWrites && c.write < WithTheLedgerCommit)
            EXPECT_TRUE(told.contains(waiting + db::connectionLostText() + kept)) << told.join("|").toStdString();
        if (c.held == Held::DeliveredAfterwards)
            EXPECT_TRUE(told.contains((c.commit == 1 ? waiting : made) + db::connectionLostText() +
                                      (c.commit == 1 ? kept : marked)))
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

// The network cut at each of the book-in's writes (the booking's, then the ledger's), and
// the server restarted at every fifth; the book-in's commits held on the way.
std::vector<CutCase> cutCases()
{
    std::vector<CutCase> all;
    for (int write = 0; write <= AllWrites; ++write)
        all.push_back({write, false});
    for (int write = 1; write <= AllWrites; write += 5)
        all.push_back({write, true});
    // The book-in's own commit, the ledger postings' after it, and the mark that they are made.
    for (const CutCase& c : heldCases(3))
        all.push_back(c);
    return all;
}

INSTANTIATE_TEST_SUITE_P(AtEachWrite, CutBookIn, ::testing::ValuesIn(cutCases()));

// Where the server stops answering while the book-in is saved: not at all, as the clerk
// accepts (the save's first read waits for it), or while the save waits for another
// workstation's save to end (in its transaction).
enum class Stops { Never, AtTheAccept, WhileTheSaveWaits };

void PrintTo(Stops stops, std::ostream* os)
{
    *os << (stops == Stops::Never ? "never" : stops == Stops::AtTheAccept ? "at the accept" : "while the save waits");
}

// The book-in accepted while another workstation's save holds the data folder's database.
struct WaitingBookIn : BookIn, ::testing::WithParamInterface<Stops> {
    // For the connections made from here on: a lock waited for 2 s, a server that does not
    // answer given up at 5 s.
    static constexpr int Limit = 4000, GivenUp = 5000;
    testsupport::StatementLimit limit{Limit};
};

TEST_P(WaitingBookIn, KeepsTheWindowGoingIsToldWithinTheLimitAndSavesOnceAfter)
{
    if (!testsupport::serverBackend())
        GTEST_SKIP() << "a folder's database file has no server to wait for";
    const Stops stops = GetParam();
    testsupport::PgTestServer* pg = testsupport::PgTestServer::instance();
    siteWithTheAgreement();
    openScreenAlone();
    bookIn();
    if (HasFatalFailure())
        return;
    db::ServerAddress data;
    ASSERT_TRUE(db::Database::folderRoute(folder, &data));
    // The other workstation's save, under way: a receipt of agreement 7.
    const auto mine = db::Database::openFolder(folder);
    const auto other = db::openAnotherConnection(folder);
    db::Transaction theirs(*other);
    db::makeCurrentConnection(folder, other);
    add("CASH", {{"RA_NO", 7}, {"DEPOSIT", 0}, {"AMNT_PAID", 25.0}});
    db::makeCurrentConnection(folder, mine);
    // The server's processes stopped, and going on again at the latest when the test ends.
    std::optional<testsupport::PgTestServer::Paused> paused;
    QStringList notices;
    db::PgConnection::setWaitNotice([&](const QString& text) {
        notices << text;
        if (stops == Stops::WhileTheSaveWaits && text == db::savesWaitText())
            paused.emplace(pg);
    });
    if (stops == Stops::AtTheAccept)
        paused.emplace(pg);
    boxes().seen.clear();
    testsupport::TickGaps ticks;
    QElapsedTimer took;
    took.start();
    accept();
    const qint64 told = took.elapsed();
    EXPECT_LT(ticks.end(), 1000) << "the window stood still";
    db::PgConnection::setWaitNotice({});
    const bool stopped = paused.has_value();
    paused.reset();
    EXPECT_EQ(stopped, stops != Stops::Never);
    EXPECT_EQ(reported, QStringList{});
    ASSERT_FALSE(texts().isEmpty());
    switch (stops) {
    case Stops::Never:
        EXPECT_EQ(texts().last(), db::busyElsewhereText());
        EXPECT_LT(told, Limit) << "told within the time limit";
        break;
    case Stops::AtTheAccept:
        // What the save reads first was read before and is still good: its first request is
        // its transaction's, which is given up as the save.
    case Stops::WhileTheSaveWaits:
        EXPECT_EQ(texts().last(), db::transactionLostText(db::ErrConnection, db::PgConnection::noAnswerMessage()));
        EXPECT_EQ(texts().last(), "The database server did not answer within 5 seconds, so the workstation stopped "
                                  "waiting for it. The change was not saved; please try again.");
        EXPECT_LT(told, GivenUp + 1000) << "told within a second of the give-up";
        break;
    }
    EXPECT_EQ(outage, QStringList{});
    // What was waited for, said while it lasted; nothing more (no attempt to connect again).
    EXPECT_EQ(notices, (QStringList{stops == Stops::AtTheAccept ? db::PgConnection::waitingText(data)
                                                                : db::savesWaitText(),
                                    QString()}));
    // Nothing saved; the accept is offered again and, the server answering and the other
    // workstation's save done, saves the book-in once.
    EXPECT_EQ(s->State().OperationType, Op::boBookIn) << texts().join("|").toStdString();
    theirs.commit();
    boxes().seen.clear();
    accept();
    EXPECT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
    EXPECT_EQ(reported, QStringList{});
    EXPECT_EQ(outage, QStringList{});
    openScreenAlone();
    EXPECT_EQ(WaitingPostings(folder), 0);
    QStringList expected = BookedInOnce;
    expected.insert(expected.indexOf("CASH: 5 4 14") + 1, "CASH: 7 0 25");
    EXPECT_EQ(written(), expected) << texts().join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(OnTheServer, WaitingBookIn,
                         ::testing::Values(Stops::Never, Stops::AtTheAccept, Stops::WhileTheSaveWaits));

} // namespace
