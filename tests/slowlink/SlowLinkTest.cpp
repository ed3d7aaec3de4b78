// A workstation 20 ms from its database server each way (the test relay hands every chunk on
// that late), the sales ledger on, the real main window and agreement screen on the
// demonstration site: the window never stands still for a second, the logon, the agreement
// screen's first opening, every page change and the saves of a reservation with a fee, of its
// book-out and of its book-in with the invoice keep within their times, and every save is
// stored exactly once. And a workstation 50 ms away beside one on the server's own machine,
// both saving bookings: the near one is never refused and gives nothing up, and every row is
// stored once. On the server only (a folder's database file has no network).
//
// The time limits are those the work on a faraway server aims at: the cases that check them
// say "over its limit" with the figures when a step is too slow.
#include "CounterRun.h"

#include "db/ErrorText.h"
#include "db/PgConnection.h"
#include "support/FolderTables.h"
#include "support/PeerEnvironment.h"
#include "support/PgTestServer.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <algorithm>
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace slowlink;

namespace {

// The rows each save adds, by table: a reservation with its fee banked (its cash row), a
// book-out with its deposit (its cash row), a book-in with its invoice and the refund of the
// deposit beyond it (three cash rows), the invoice and its payment posted to the sales ledger
// (two transactions and two day-book lines, one cash allocation, one cash-book line, five
// nominal postings).
const RowCounts ReservationRows = {{"data/BOOKING", 1}, {"data/CASH", 1}, {"data/EXTRA", 0},
                                   {"accounts/SALTRANS", 0}, {"accounts/SALDAYBK", 0}, {"accounts/SALCASH", 0},
                                   {"accounts/NOMTRANS", 0}, {"accounts/CASHBOOK", 0}};
const RowCounts BookOutRows = {{"data/BOOKING", 0}, {"data/CASH", 1}, {"data/EXTRA", 0},
                               {"accounts/SALTRANS", 0}, {"accounts/SALDAYBK", 0}, {"accounts/SALCASH", 0},
                               {"accounts/NOMTRANS", 0}, {"accounts/CASHBOOK", 0}};
const RowCounts BookInRows = {{"data/BOOKING", 0}, {"data/CASH", 3}, {"data/EXTRA", 0},
                              {"accounts/SALTRANS", 2}, {"accounts/SALDAYBK", 2}, {"accounts/SALCASH", 1},
                              {"accounts/NOMTRANS", 5}, {"accounts/CASHBOOK", 1}};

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

// The saves made among the steps: reservations, book-outs and book-ins.
std::array<int, 3> savesAmong(const QList<Step>& steps)
{
    std::array<int, 3> n{0, 0, 0};
    for (const Step& s : steps) {
        if (!s.done)
            continue;
        n[0] += s.kind == StepKind::ReservationSave;
        n[1] += s.kind == StepKind::BookOutSave;
        n[2] += s.kind == StepKind::BookInSave;
    }
    return n;
}

void skipWithoutServer()
{
    if (!testsupport::serverBackend())
        GTEST_SKIP() << "a folder's database file has no network";
}

// ---- The relay's delay ----

// Every chunk is handed on the delay late each way, so an answer comes two delays after its
// question at the soonest; many questions sent at once are answered in their order; and with
// the delay taken off again the relay hands chunks on at once.
TEST(DelayingRelay, HandsEveryChunkOnLateEachWayInOrder)
{
    skipWithoutServer();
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

// ---- One clerk 20 ms away each way: the run is made once, and each case looks at it ----

class TwentyMsAway : public ::testing::Test {
protected:
    static constexpr int DelayMs = 20;
    static inline std::unique_ptr<DemoSite> site;
    static inline std::unique_ptr<CounterRun> run;
    static inline QString whyNot;

    static void SetUpTestSuite()
    {
        if (!testsupport::serverBackend())
            return;
        site = DemoSite::make(DelayMs, &whyNot);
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
        skipWithoutServer();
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

TEST_F(TwentyMsAway, TheRunWentThroughEveryStep)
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
    for (const Step& s : run->steps())
        EXPECT_GT(s.ms, 0) << s.name.toStdString();
    // The steps that ask the server do so through the relay.
    for (StepKind kind : {StepKind::Logon, StepKind::FirstOpening, StepKind::ReservationSave, StepKind::BookOutSave,
                          StepKind::BookInSave})
        for (const Step& s : stepsOf(kind))
            EXPECT_GT(s.trips, 0u) << s.name.toStdString();
}

// What the clerk is told at each save, and nothing else.
TEST_F(TwentyMsAway, TheClerkIsToldWhatEachSaveSays)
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
TEST_F(TwentyMsAway, EverySaveIsStoredExactlyOnce)
{
    const auto& saves = run->saveRows();
    ASSERT_EQ(saves.size(), 3);
    const RowCounts expected[] = {ReservationRows, BookOutRows, BookInRows};
    const char* names[] = {"reservation", "book-out", "book-in"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(describe(difference(saves[i].second, saves[i].first)), describe(expected[i])) << names[i];
}

// The window's timer never waits a second in a step that has a time limit.
TEST_F(TwentyMsAway, TheWindowNeverStandsStillForASecond)
{
    for (const Step& s : run->steps()) {
        if (timeLimitMs(s.kind) > 0) {
            EXPECT_LT(s.stallMs, StallLimitMs)
                << "the window stood still over its limit of " << StallLimitMs << " ms in " << figures(s);
        }
    }
}

// Each step with a time limit keeps within it.
TEST_F(TwentyMsAway, EachStepKeepsWithinItsTime)
{
    for (const Step& s : run->steps()) {
        const qint64 limit = timeLimitMs(s.kind);
        if (limit > 0) {
            EXPECT_LE(s.ms, limit) << "over its limit of " << limit << " ms: " << figures(s);
        }
    }
}

// ---- A workstation 50 ms away beside one on the server's machine ----

// The far workstation: a second process (this program on this disabled case) that joins the
// site through a relay of its own, logs on, says "ready", saves bookings for the seconds
// given, then says what it saved and what it was told.
TEST(DISABLED_FarWorkstation, Run)
{
    QString whyNot;
    std::unique_ptr<DemoSite> site = DemoSite::join(qEnvironmentVariableIntValue("SLOWLINK_DELAY"), &whyNot);
    ASSERT_NE(site, nullptr) << whyNot.toStdString();
    const int seconds = qEnvironmentVariableIntValue("SLOWLINK_SECONDS");
    Clerk clerk;
    clerk.user = "bob";
    clerk.group = "Medium car";
    clerk.surname = "PATEL";
    CounterRun far(*site, clerk);
    far.countRows(false);
    if (far.logOn() && far.openAgreementScreen()) {
        std::printf("ready\n");
        std::fflush(stdout);
        QElapsedTimer running;
        running.start();
        while (running.elapsed() < seconds * 1000 && far.cycle()) {
        }
    }
    const std::array<int, 3> saves = savesAmong(far.steps());
    // A save the far workstation was refused writes nothing: the counts are of saves done.
    std::printf("saved %d %d %d\n", saves[0], saves[1], saves[2]);
    for (const QString& t : far.allTold())
        std::printf("told %s\n", qPrintable(QString(t).replace('\n', ' ')));
    std::printf("fault %s\n", qPrintable(far.fault()));
    std::fflush(stdout);
}

TEST(NearAndFar, TheNearWorkstationIsNeverHeldUpAndEveryRowIsStoredOnce)
{
    skipWithoutServer();
    // QN_TEST_SLOWLINK_SECONDS sets how long both save (20 seconds unless given).
    const int seconds = qEnvironmentVariableIsSet("QN_TEST_SLOWLINK_SECONDS")
                            ? qEnvironmentVariableIntValue("QN_TEST_SLOWLINK_SECONDS")
                            : 20;
    QString whyNot;
    std::unique_ptr<DemoSite> site = DemoSite::make(-1, &whyNot);
    ASSERT_NE(site, nullptr) << whyNot.toStdString();
    const RowCounts start = site->rows();
    auto near = std::make_unique<CounterRun>(*site);
    near->countRows(false);
    ASSERT_TRUE(near->logOn() && near->openAgreementScreen()) << near->fault().toStdString();

    QProcess far;
    QProcessEnvironment env = testsupport::peerEnvironment();
    for (const QString& v : site->peerEnvironment())
        env.insert(v.section('=', 0, 0), v.section('=', 1));
    env.insert("SLOWLINK_DELAY", "50");
    env.insert("SLOWLINK_SECONDS", QString::number(seconds));
    far.setProcessEnvironment(env);
    far.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    far.start(QCoreApplication::applicationFilePath(),
              {"--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_FarWorkstation.Run"});
    // Both save once the far one is logged on.
    QByteArray farSaid;
    while (!farSaid.contains("ready\n") && far.state() != QProcess::NotRunning && far.waitForReadyRead(120000))
        farSaid += far.readAllStandardOutput();
    ASSERT_TRUE(farSaid.contains("ready\n")) << farSaid.toStdString();

    // The near one saves for as long as the far one does, and for the seconds given at least.
    QElapsedTimer running;
    running.start();
    int cycles = 0;
    while ((running.elapsed() < seconds * 1000 || far.state() != QProcess::NotRunning) && near->cycle())
        ++cycles;
    EXPECT_EQ(near->fault(), QString());
    EXPECT_GT(cycles, 0);
    // The near one ends (what it held with it) before the far one is waited for.
    const QStringList nearTold = near->allTold();
    const std::array<int, 3> nearSaves = savesAmong(near->steps());
    near.reset();
    ASSERT_TRUE(far.waitForFinished(300000));
    farSaid += far.readAllStandardOutput();

    // The near workstation was never refused, and never gave a wait up.
    for (const QString& t : nearTold) {
        EXPECT_NE(t, db::busyElsewhereText());
        EXPECT_FALSE(t.contains("Do you want to keep waiting") || t.contains("given up") || t.contains("not saved")
                     || t.contains("Another workstation"))
            << t.toStdString();
    }

    // What the far one saved (and whether it was refused: that is allowed it).
    int farSaves[3] = {0, 0, 0};
    for (const QByteArray& line : farSaid.split('\n'))
        if (line.startsWith("saved ")) {
            const QList<QByteArray> n = line.mid(6).split(' ');
            for (int i = 0; i < 3; ++i)
                farSaves[i] = n.value(i).toInt();
        }
    EXPECT_GT(farSaves[0], 0) << farSaid.toStdString();

    // Every row once: the rows added are exactly those of the saves made; the cash book keeps
    // one entry per cash out, whichever workstation banked in it.
    const RowCounts end = site->rows();
    const RowCounts* perSave[] = {&ReservationRows, &BookOutRows, &BookInRows};
    RowCounts expected;
    for (auto it = start.begin(); it != start.end(); ++it) {
        int n = it.value();
        if (it.key() == "accounts/CASHBOOK") {
            QSet<qint64> cashOuts;
            db::Table cashBook;
            testsupport::openFolderTable(cashBook, site->accountsFolder(), "CASHBOOK");
            for (cashBook.first(); !cashBook.eof(); cashBook.next())
                cashOuts << cashBook.field("CASHOUT").asInteger();
            expected.insert(it.key(), int(cashOuts.size()));
            continue;
        }
        for (int i = 0; i < 3; ++i)
            n += (nearSaves[i] + farSaves[i]) * perSave[i]->value(it.key());
        expected.insert(it.key(), n);
    }
    EXPECT_EQ(describe(end), describe(expected)) << farSaid.toStdString();
    // Each booking has a number of its own, and each agreement.
    QSet<qint64> reservations, agreements;
    int withAgreement = 0;
    db::Table booking;
    testsupport::openFolderTable(booking, site->dataFolder(), "BOOKING");
    for (booking.first(); !booking.eof(); booking.next()) {
        reservations << booking.field("RESNO").asInteger();
        if (booking.field("RA_NO").asInteger() > 0) {
            agreements << booking.field("RA_NO").asInteger();
            ++withAgreement;
        }
    }
    EXPECT_EQ(reservations.size(), end.value("data/BOOKING"));
    EXPECT_EQ(agreements.size(), withAgreement);
    std::printf("near: %d reservations, %d book-outs, %d book-ins; far: %d, %d, %d\n", nearSaves[0], nearSaves[1],
                nearSaves[2], farSaves[0], farSaves[1], farSaves[2]);
}

} // namespace
