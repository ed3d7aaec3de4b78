// A workstation reaching its database server through the test relay, the sales ledger on, the
// real main window and agreement screen on the demonstration site, as a clerk takes them: the
// day's first logon, the agreement screen's first opening through the menu, every page change
// and the saves of a reservation with a fee, of its book-out and of its book-in with the
// invoice. Each step keeps within the round trips that hold it to its time at 20 ms each way,
// no step waits for a record held elsewhere, and every save is stored exactly once. And a
// workstation 50 ms away beside one on the server's own machine, both saving bookings: the
// near one is never refused and gives nothing up, and every row is stored once. On the server
// only (a folder's database file has no network).
//
// What is the same on every machine is checked here; the times at several delays are the
// bench's (qnbench_slowlink).
#include "CounterRun.h"
#include "NearAndFar.h"

#include "db/ErrorText.h"
#include "db/PgConnection.h"
#include "support/PgTestServer.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QMap>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace slowlink;

namespace {

RowCounts difference(const RowCounts& after, const RowCounts& before)
{
    RowCounts d;
    for (auto it = after.begin(); it != after.end(); ++it)
        d.insert(it.key(), it.value() - before.value(it.key()));
    return d;
}

QString describe(const RowCounts& rows)
{
    QStringList l;
    for (auto it = rows.begin(); it != rows.end(); ++it)
        l << it.key() + " " + QString::number(it.value());
    return l.join(", ");
}

// Each case of this file skips itself in the run on a folder's database file.
const char* const NoNetwork = "a folder's database file has no network";

// ---- The relay's delay ----

// Every chunk is handed on the delay late each way, so an answer comes two delays after its
// question at the soonest; many questions sent at once are answered in their order; and with
// the delay taken off again the relay hands chunks on at once.
TEST(DelayingRelay, HandsEveryChunkOnLateEachWayInOrder)
{
    if (!testsupport::serverBackend())
        GTEST_SKIP() << NoNetwork;
    testsupport::PgTestServer* pg = testsupport::PgTestServer::instance();
    ASSERT_NE(pg, nullptr);
    testsupport::CutProxy relay(pg->socketFolder() + "/.s.PGSQL.5432");
    relay.setDelay(40);
    EXPECT_EQ(relay.delay(), 40);
    db::ServerAddress address = pg->address("public");
    db::PgConnection c(relay.through(address));
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(c.queryValue("SELECT 41 + 1"), "42");
    EXPECT_GE(took.elapsed(), 80);
    QList<QByteArray> questions;
    for (int i = 0; i < 200; ++i)
        questions << "SELECT " + QByteArray::number(i);
    took.restart();
    const std::vector<pg_result*> answers = c.queryTogether(questions);
    EXPECT_GE(took.elapsed(), 80);
    ASSERT_EQ(answers.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        ASSERT_NE(answers[i], nullptr) << i;
        EXPECT_EQ(QByteArray(PQgetvalue(answers[i], 0, 0)), QByteArray::number(i));
        PQclear(answers[i]);
    }
    relay.setDelay(0);
    EXPECT_EQ(c.queryValue("SELECT 'on'"), "on");
    took.restart();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(c.queryValue("SELECT " + QString::number(i)), QString::number(i));
    EXPECT_LT(took.elapsed(), 800); // ten trips delayed would take 800 ms
}

// ---- One clerk through the relay: the run is made once, and each case looks at it ----

class ClerkFarAway : public ::testing::Test {
protected:
    // Every chunk a little late each way: the round trips counted are those of a far
    // workstation, without the wait of a far one.
    static constexpr int DelayMs = 2;
    static inline std::unique_ptr<ServerSite> site;
    static inline std::unique_ptr<CounterRun> run;
    static inline QString whyNot;

    static void SetUpTestSuite()
    {
        if (!testsupport::serverBackend())
            return;
        site = ServerSite::make(DelayMs, &whyNot);
        if (!site)
            return;
        run = std::make_unique<CounterRun>(*site);
        (void)(run->logOn() && run->openAgreementScreen() && run->cycle());
        std::printf("%s", qPrintable(report(run->steps())));
    }
    static void TearDownTestSuite()
    {
        run.reset();
        site.reset();
    }
    void SetUp() override
    {
        if (!testsupport::serverBackend())
            GTEST_SKIP() << NoNetwork;
        ASSERT_NE(site, nullptr) << whyNot.toStdString();
        ASSERT_EQ(run->fault(), QString());
    }
    static QList<Step> stepsOf(StepKind kind)
    {
        QList<Step> l;
        for (const Step& s : run->steps())
            if (s.kind == kind)
                l << s;
        return l;
    }
    static std::string figures(const Step& s)
    {
        return QString("%1: %2 ms, %3 round trips, the window still for %4 ms")
            .arg(s.name)
            .arg(s.ms)
            .arg(s.trips)
            .arg(s.stallMs)
            .toStdString();
    }
};

TEST_F(ClerkFarAway, TheRunWentThroughEveryStep)
{
    for (StepKind kind : {StepKind::Logon, StepKind::FirstOpening, StepKind::ReservationSave, StepKind::BookOutSave,
                          StepKind::BookInSave})
        EXPECT_EQ(stepsOf(kind).size(), 1) << kindName(kind);
    // Each operation walks its pages, the renter's details among them.
    const QList<Step> pages = stepsOf(StepKind::PageChange);
    for (const char* operation : {"(reservation)", "(book-out)", "(book-in)"})
        EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), [&](const Step& s) { return s.name.endsWith(operation); }))
            << operation;
    EXPECT_TRUE(std::any_of(pages.begin(), pages.end(),
                            [](const Step& s) { return s.name.contains("to Renter details"); }));
    // The day's first logon makes the daily backup and lists the agreements overdue.
    EXPECT_EQ(stepsOf(StepKind::Logon).value(0).told,
              (QStringList{"The daily backup is complete\n"
                           "This backup is ONLY on the hard drive of the PC which houses the Quintarell data\n"
                           "You the user must take responsibility for saving it to a safer place by using the "
                           "Toolbox or other method",
                           "You have 2 agreements overdue for return or not invoiced"}));
    // The steps that ask the server do so through the relay.
    for (StepKind kind : {StepKind::Logon, StepKind::FirstOpening, StepKind::ReservationSave, StepKind::BookOutSave,
                          StepKind::BookInSave})
        for (const Step& s : stepsOf(kind))
            EXPECT_GT(s.trips, 0u) << s.name.toStdString();
}

// What the clerk is told at each save, and nothing else.
TEST_F(ClerkFarAway, TheClerkIsToldWhatEachSaveSays)
{
    const QStringList reservation = stepsOf(StepKind::ReservationSave).value(0).told;
    EXPECT_EQ(reservation, (QStringList{"Confirm record changes", "Confirm you are banking 25.00",
                                        "Do you want to print the reservation confirmation",
                                        "Has the reservation confirmation printed correctly"}));
    const QStringList bookOut = stepsOf(StepKind::BookOutSave).value(0).told;
    // Three days of a small car (99.00 and VAT 19.80) and the damage excess of 500.00, less
    // the fee banked with the reservation.
    EXPECT_EQ(bookOut, (QStringList{"Confirm record changes", "Confirm the amount taken is 593.80",
                                    "Has the Rental Agreement printed correctly"}));
    const QStringList bookIn = stepsOf(StepKind::BookInSave).value(0).told;
    EXPECT_EQ(bookIn, (QStringList{"Confirm record changes", "Has the invoice printed correctly"}));
}

// Each save adds its rows once: the booking, its cash, and the invoice's postings to the
// sales ledger.
TEST_F(ClerkFarAway, EverySaveIsStoredExactlyOnce)
{
    const auto& saves = run->saveRows();
    ASSERT_EQ(saves.size(), 3);
    const RowCounts expected[] = {rowsAddedBy(StepKind::ReservationSave), rowsAddedBy(StepKind::BookOutSave),
                                  rowsAddedBy(StepKind::BookInSave)};
    const char* names[] = {"reservation", "book-out", "book-in"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(describe(difference(saves[i].second, saves[i].first)), describe(expected[i])) << names[i];
}

// No step waited for a record that another cursor or workstation held: the clerk is alone.
TEST_F(ClerkFarAway, NoStepIsHeldByALock)
{
    for (const Step& s : run->steps())
        EXPECT_EQ(s.lockWaits, QStringList()) << s.name.toStdString();
}

// Each step with a time limit makes at most the round trips that keep it within that time at
// 20 ms each way, every request to the server counted, a save's commit among them
// (qnbench_slowlink prints each step's time beside its limit).
TEST_F(ClerkFarAway, EachStepKeepsWithinItsRoundTrips)
{
    EXPECT_EQ(tripLimit(StepKind::Logon), 80u);
    EXPECT_EQ(tripLimit(StepKind::FirstOpening), 40u);
    EXPECT_EQ(tripLimit(StepKind::PageChange), 10u);
    EXPECT_EQ(tripLimit(StepKind::ReservationSave), 30u);
    EXPECT_EQ(tripLimit(StepKind::BookOutSave), 40u);
    EXPECT_EQ(tripLimit(StepKind::BookInSave), 80u);
    for (const Step& s : run->steps()) {
        const quint64 limit = tripLimit(s.kind);
        if (limit > 0) {
            EXPECT_LE(s.trips, limit) << "over its " << limit << " round trips: " << figures(s);
        }
    }
}

// ---- Every window of the menu through the relay ----

class WindowsFarAway : public ::testing::Test {
protected:
    static inline std::unique_ptr<ServerSite> site;
    static inline std::unique_ptr<CounterRun> run;
    static inline QString whyNot;

    static void SetUpTestSuite()
    {
        if (!testsupport::serverBackend())
            return;
        site = ServerSite::make(2, &whyNot);
        if (!site)
            return;
        run = std::make_unique<CounterRun>(*site);
        run->countRows(false);
        (void)(run->logOn() && run->openEveryWindow());
        std::printf("%s", qPrintable(report(run->steps())));
    }
    static void TearDownTestSuite()
    {
        run.reset();
        site.reset();
    }
    void SetUp() override
    {
        if (!testsupport::serverBackend())
            GTEST_SKIP() << NoNetwork;
        ASSERT_NE(site, nullptr) << whyNot.toStdString();
        ASSERT_EQ(run->fault(), QString());
    }
};

// The windows of the menu opened through their commands, a record stepped to in those with a
// navigator and the reports previewed (a window with nothing to show on the demonstration site
// says so and closes again).
TEST_F(WindowsFarAway, TheWindowsOpenAndTheReportsPreview)
{
    int windows = 0, previews = 0, steps = 0;
    for (const Step& s : run->steps()) {
        windows += s.kind == StepKind::WindowOpening && s.done;
        previews += s.kind == StepKind::Preview && s.done;
        steps += s.kind == StepKind::WindowStep;
    }
    EXPECT_GE(windows, 35);
    EXPECT_GE(previews, 20);
    EXPECT_GE(steps, 6);
    const auto made = [](const QString& name) {
        return std::any_of(run->steps().begin(), run->steps().end(),
                           [&](const Step& s) { return s.name == name && s.done; });
    };
    for (const char* name : {"window 7. Renter database", "next record 7. Renter database",
                             "window 1. Setup and general information", "window 4. Fleet management",
                             "window 2. Monthly summary", "preview 2. Monthly summary"})
        EXPECT_TRUE(made(name)) << name;
}

// Each opening, step and preview makes at most the round trips that keep it within its time
// at 20 ms each way, and none waits for a held record.
//
// A step's count is the same from run to run while the machine keeps up. On a loaded machine
// an answer may be slow enough that the window has its turn while it is waited for (every
// 20 ms), and what paints then (a grid asking its row count) asks before the step's cursor has
// moved rather than after; a count asked again is answered from the cursor's last while it
// holds, but what is read in another order may still cost a trip or two more. The closest step
// (the fleet window's next record, its three grids of the vehicle's history each asked for
// their count and then their rows) comes to its count.
TEST_F(WindowsFarAway, EachWindowKeepsWithinItsRoundTrips)
{
    EXPECT_EQ(tripLimit(StepKind::WindowOpening), 40u);
    EXPECT_EQ(tripLimit(StepKind::WindowStep), 10u);
    EXPECT_EQ(tripLimit(StepKind::Preview), 50u);
    for (const Step& s : run->steps()) {
        EXPECT_EQ(s.lockWaits, QStringList()) << s.name.toStdString();
        const quint64 limit = tripLimit(s.kind);
        if (limit > 0)
            EXPECT_LE(s.trips, limit) << s.name.toStdString() << ": " << s.trips << " round trips";
    }
}

// ---- A workstation 50 ms away beside one on the server's machine ----

// The far workstation: a second process (this program on this disabled case).
TEST(DISABLED_FarWorkstation, Run) { runFarWorkstation(); }

TEST(NearAndFar, TheNearWorkstationIsNeverHeldUpAndEveryRowIsStoredOnce)
{
    if (!testsupport::serverBackend())
        GTEST_SKIP() << NoNetwork;
    // QN_TEST_SLOWLINK_SECONDS sets how long both save at least (20 seconds unless given).
    const int seconds = qEnvironmentVariableIsSet("QN_TEST_SLOWLINK_SECONDS")
                            ? qEnvironmentVariableIntValue("QN_TEST_SLOWLINK_SECONDS")
                            : 20;
    QString whyNot;
    std::unique_ptr<ServerSite> site = ServerSite::make(-1, &whyNot);
    ASSERT_NE(site, nullptr) << whyNot.toStdString();
    const PairRun r = runNearAndFar(*site, QCoreApplication::applicationFilePath(),
                                    {"--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_FarWorkstation.Run"},
                                    50, seconds);
    ASSERT_TRUE(r.farSaid.contains("ready\n")) << r.nearFault.toStdString() << r.farSaid.toStdString();
    EXPECT_TRUE(r.farEnded);
    // The near workstation was never refused, and never gave a wait up: every save it began
    // was made.
    EXPECT_EQ(r.nearFault, QString());
    for (const QString& t : r.nearTold) {
        EXPECT_NE(t, db::busyElsewhereText());
        EXPECT_FALSE(t.contains("Do you want to keep waiting") || t.contains("given up") || t.contains("not saved")
                     || t.contains("Another workstation"))
            << t.toStdString();
    }
    EXPECT_GT(r.nearSaves[2], 0);
    // The far one saved meanwhile (it may have been refused: that is allowed it).
    EXPECT_GT(r.farSaves[0], 0) << r.farSaid.toStdString();

    // Every row once: the rows added are exactly those of the saves made; the cash book keeps
    // one entry per cash out, whichever workstation banked in it.
    EXPECT_EQ(describe(r.end), describe(expectedRows(r))) << r.farSaid.toStdString();
    EXPECT_EQ(r.cashBookRows, r.cashOuts);
    // Each booking has a number of its own, and each agreement.
    EXPECT_EQ(r.reservationNumbers, r.bookings);
    EXPECT_EQ(r.agreementNumbers, r.agreements);
    std::printf("near: %d reservations, %d book-outs, %d book-ins; far: %d, %d, %d\n", r.nearSaves[0],
                r.nearSaves[1], r.nearSaves[2], r.farSaves[0], r.farSaves[1], r.farSaves[2]);
}

} // namespace
