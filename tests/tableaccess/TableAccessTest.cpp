#include "db/Database.h"
#include "db/DbError.h"
#include "db/PgConnection.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/TableAccess.h"
#include "platform/StatusSink.h"
#include "schema/Schema.h"
#include "support/PgTestServer.h"
#include "support/ScriptedResponder.h"
#include "support/TestPaths.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString peerPath()
{
    return QDir(testsupport::binaryDir()).filePath("tools/dbpeer/qndbpeer");
}

// Starts the peer and waits until it prints its first line.
std::unique_ptr<QProcess> startPeer(const QStringList& args, const QByteArray& readyLine)
{
    auto p = std::make_unique<QProcess>();
    p->start(peerPath(), args);
    EXPECT_TRUE(p->waitForStarted(5000));
    QElapsedTimer t;
    t.start();
    while (!p->canReadLine() && t.elapsed() < 10000)
        p->waitForReadyRead(100);
    EXPECT_EQ(p->readLine().trimmed(), readyLine);
    return p;
}

// Every case runs on a data folder's database file and on a schema of a database server
// (the test peers then reach the same schema).
using testsupport::Backend;

struct TableAccess : ::testing::TestWithParam<Backend> {
    QTemporaryDir dir;
    QTemporaryDir settingsDir;
    testsupport::ServerFolder server;
    QString folder;

    void SetUp() override
    {
        folder = dir.path();
        QString whyNot;
        if (GetParam() == Backend::Server) {
            if (!server.route(folder, &whyNot))
                GTEST_SKIP() << whyNot.toStdString();
            server.shareWithPeers(QDir(settingsDir.path()).filePath("Quintarell.ini"));
        }
        MainState() = TMainState();
        MainState().SetLocation(TMainState::LocDataFolder, folder);
        schema::createTables(folder, schema::FolderKind::Data, {"SEQNO"});
        platform::setStatusSink(nullptr);
    }

    void openSeqno(db::Table& t)
    {
        t.setTableName("SEQNO");
        ASSERT_TRUE(OpenTable(t, QString(), DataFolder, "Sequence numbers"));
    }

    // A workstation as it works: the control table open shared, counter 1 locked for a change.
    void holdControlAndCounter(db::Table& control, db::Table& seq)
    {
        schema::createTables(folder, schema::FolderKind::Data, {"R1"});
        control.setTableName("R1");
        ASSERT_TRUE(OpenTable(control, QString(), DataFolder, "Control file"));
        openSeqno(seq);
        ASSERT_TRUE(seq.gotoRecord(1));
        seq.edit();
    }

    void setCounter(int n, int value)
    {
        db::Table t;
        openSeqno(t);
        ASSERT_TRUE(t.gotoRecord(n));
        t.edit();
        t.field("SEQNO").setAsInteger(value);
        t.post();
    }
};

} // namespace

TEST_P(TableAccess, OpenTableMessagesNameTheTableAndItsPath)
{
    testsupport::ResponderScope boxes;
    db::Table booking;
    booking.setTableName("BOOKING");
    EXPECT_FALSE(OpenTable(booking, QString(), DataFolder, "Bookings"));
    ASSERT_EQ(boxes->seen.size(), 1);
    // A folder kept on a server has no file of the table: the message names the table there.
    EXPECT_EQ(boxes->lastText(), GetParam() == Backend::File
                                     ? "The file Bookings (" + folder + "/BOOKING.ADT) cannot be opened\n"
                                       "Reason : The file cannot be found"
                                     : "The file Bookings (table BOOKING) cannot be opened from the "
                                           + server.address().describe() + "\nReason : The table cannot be found");
    EXPECT_FALSE(booking.isOpen());

    // A name that already ends in .adt keeps it; a folder that does not exist is reported alike.
    db::Table vtype;
    vtype.setTableName("Vtype.adt");
    MainState().SetLocation(TMainState::LocAccountsFolder, folder + "/nowhere");
    EXPECT_FALSE(OpenTable(vtype, QString(), AccountsFolder, "Vehicle types"));
    EXPECT_EQ(boxes->lastText(), "The file Vehicle types (" + folder + "/nowhere/Vtype.adt) cannot be opened\n"
                                 "Reason : The file cannot be found");
    EXPECT_EQ(TableFileName("GROUPS"), "GROUPS.ADT");
    EXPECT_EQ(TableFileName("Vtype.adt"), "Vtype.adt");

    // Table names are matched without regard to case.
    db::Table seq;
    seq.setTableName("seqno.adt");
    EXPECT_TRUE(OpenTable(seq, QString(), DataFolder, "Sequence numbers"));
    EXPECT_EQ(boxes->seen.size(), 2);
}

// An accounts folder kept in a schema of the server that is not there (nothing was ever made
// in it): the message names the table and that schema, never a file of the folder.
TEST_P(TableAccess, OpenTableOnAServerSchemaThatIsNotThere)
{
    if (GetParam() == Backend::File)
        GTEST_SKIP() << "a folder's database file has no schema";
    const QString accounts = folder + "/Accounts";
    db::ServerAddress missing = server.address();
    missing.schema = testsupport::PgTestServer::uniqueSchemaName();
    db::Database::routeFolder(accounts, missing);
    MainState().SetLocation(TMainState::LocAccountsFolder, accounts);
    testsupport::ResponderScope boxes;
    db::Table ledger;
    ledger.setTableName("Saltrans.adt");
    EXPECT_FALSE(OpenTable(ledger, QString(), AccountsFolder, "Sales transactions"));
    EXPECT_EQ(boxes->texts(), QStringList{"The file Sales transactions (table SALTRANS) cannot be opened from the "
                                       + missing.describe() + "\nReason : The schema cannot be found"});
    db::Database::unrouteFolder(accounts);
}

// Another workstation has the table open: as a counter in agreement processing has the
// vehicles (open shared, a record held) while a window here wants them to itself, or as a
// window there holds them alone while one here opens them.
TEST_P(TableAccess, OpenTableReportsATableInUseOnAnotherWorkstation)
{
    schema::createTables(folder, schema::FolderKind::Data, {"R1"});
    struct Case {
        QStringList peer;
        QByteArray ready;
        bool exclusiveHere;
        QString table, caption;
    };
    // Each case has a table of its own: a workstation's hold ends with its process, which the
    // server may notice a moment later.
    const Case cases[] = {
        {{"hold", folder, "SEQNO", "1", "20000"}, "locked", true, "SEQNO", "Sequence numbers"},
        {{"exclusive", folder, "R1", "20000"}, "open", false, "R1", "Control file"},
    };
    for (const Case& c : cases) {
        const QString told =
            GetParam() == Backend::File
                ? "The file " + c.caption + " (" + folder + "/" + c.table + ".ADT) cannot be opened\n"
                  "Reason : Other users have this file open or you do not have access to this file"
                : "The file " + c.caption + " (table " + c.table + ") cannot be opened from the "
                      + server.address().describe() + "\nReason : Another workstation has this table open";
        auto peer = startPeer(c.peer, c.ready);
        testsupport::ResponderScope boxes;
        db::Table t;
        t.setTableName(c.table);
        t.setExclusive(c.exclusiveHere);
        EXPECT_FALSE(OpenTable(t, QString(), DataFolder, c.caption)) << c.peer.first().toStdString();
        EXPECT_EQ(boxes->texts(), QStringList{told}) << c.peer.first().toStdString();
        EXPECT_FALSE(t.isOpen());
        peer->kill();
        peer->waitForFinished();
    }
}

TEST_P(TableAccess, CountersAddMissingRecordsAndWrap)
{
    // A table of three records asked for counter 5 gets records 4 and 5 with 0.
    {
        db::Table t;
        openSeqno(t);
        while (t.recordCount() > 3) {
            t.last();
            t.deleteRecord();
        }
    }
    auto database = db::Database::openFolder(folder);
    database->dropTable("SEQNO");
    schema::createTables(folder, schema::FolderKind::Accounts, {}); // nothing
    db::TableDef def = schema::table("SEQNO").def;
    database->createTable(def);
    db::Table t;
    openSeqno(t);
    for (int i = 0; i < 3; ++i) {
        t.append();
        t.field("SEQNO").setAsInteger(7);
        t.post();
    }
    EXPECT_EQ(NextSequenceNumber(t, 5).raw, Currency::fromInt(1).raw);
    EXPECT_EQ(t.recordCount(), 5);
    ASSERT_TRUE(t.gotoRecord(4));
    EXPECT_EQ(t.field("SEQNO").asInteger(), 0);

    struct Case { int stored; int next; };
    for (const Case& c : {Case{999999, 1}, Case{999998, 999999}, Case{0, 1}, Case{41, 42}}) {
        t.gotoRecord(2);
        t.edit();
        t.field("SEQNO").setAsInteger(c.stored);
        t.post();
        EXPECT_EQ(NextSequenceNumber(t, 2).raw / 10000, c.next) << c.stored;
        t.gotoRecord(2);
        EXPECT_EQ(t.field("SEQNO").asInteger(), c.next);
    }
}

// A counter that holds what its field cannot (a restored 1e300, 2^63-1, infinity, a
// fraction) gives a clear error and is left as it is; the wrap after 999999 stays.
TEST_P(TableAccess, ACounterBeyondItsFieldIsAnErrorNotANumber)
{
    db::Table t;
    openSeqno(t);
    auto database = db::Database::openFolder(folder);
    const bool server = database->isServer();
    struct Case {
        QString stored; // as SQL
        QString shown;
    };
    const Case cases[] = {
        {"1e300", "1.0000000000000001e+300"},
        {"9223372036854775807", "9.2233720368547758e+18"},
        {server ? "'Infinity'::float8" : "9e999", "inf"},
        {server ? "'-Infinity'::float8" : "-9e999", "-inf"},
        {"1000000", "1000000"},
        {"-1", "-1"},
        {"41.5", "41.5"},
    };
    for (const Case& c : cases) {
        database->exec(QString("UPDATE %1 SET %1 = %2 WHERE _recno = 2").arg(db::quoteIdent("SEQNO"), c.stored));
        database->noteWrite();
        try {
            NextSequenceNumber(t, 2);
            ADD_FAILURE() << "a number was drawn from " << c.stored.toStdString();
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), "Counter 2 of the sequence numbers holds " + c.shown +
                                       ", which is not a number from 0 to 999999");
        }
        EXPECT_EQ(t.state(), db::TableState::Browse) << c.stored.toStdString();
    }
    // The counter works again once it holds a number it can.
    t.gotoRecord(2);
    t.edit();
    t.field("SEQNO").setAsInteger(999999);
    t.post();
    EXPECT_EQ(NextSequenceNumber(t, 2).raw / 10000, 1);
}

TEST_P(TableAccess, FourProcessesDrawDistinctConsecutiveNumbers)
{
    std::vector<std::unique_ptr<QProcess>> peers;
    for (int i = 0; i < 4; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(peerPath(), {"seq", folder, "2", "1000"});
        peers.push_back(std::move(p));
    }
    QSet<int> seen;
    for (auto& p : peers) {
        ASSERT_TRUE(p->waitForFinished(120000));
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().constData();
        const QList<QByteArray> lines = p->readAllStandardOutput().split('\n');
        int previous = 0;
        for (const QByteArray& l : lines) {
            if (l.isEmpty())
                continue;
            const int n = l.toInt();
            EXPECT_GT(n, previous); // each process sees its numbers rise
            previous = n;
            seen.insert(n);
        }
    }
    EXPECT_EQ(seen.size(), 4000);
    EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), 1);
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 4000);
}

TEST_P(TableAccess, WaitsOnTheStatusBarWhileAnotherWorkstationHoldsTheCounter)
{
    setCounter(2, 100);
    QStringList statuses;
    platform::setStatusSink([&](const QString& s) { statuses << s; });
    auto peer = startPeer({"hold", folder, "SEQNO", "2", "700"}, "locked");
    db::Table t;
    openSeqno(t);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(NextSequenceNumber(t, 2).raw / 10000, 101);
    EXPECT_GE(timer.elapsed(), 300);
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_EQ(statuses.first(), "Waiting for data on sequence numbers");
    EXPECT_EQ(statuses.last(), "");
    peer->waitForFinished();
    platform::setStatusSink(nullptr);
}

TEST_P(TableAccess, AProcessThatDiesLeavesNoLockBehind)
{
    auto peer = startPeer({"die", folder, "SEQNO", "3"}, "locked");
    peer->waitForFinished();
    if (GetParam() == Backend::Server) {
        // The server ends a dead workstation's session a moment after its process: wait, in
        // the server's own lock queue, until that session's lock is gone.
        db::PgConnection c(server.address());
        const qint32 space = c.lockSpace(db::Database::openFolder(folder)->tableId("SEQNO"));
        c.exec(QString("SELECT pg_advisory_lock(%1, 3)").arg(space));
        c.exec(QString("SELECT pg_advisory_unlock(%1, 3)").arg(space));
    }
    db::Table t;
    openSeqno(t);
    ASSERT_TRUE(t.gotoRecord(3));
    EXPECT_NO_THROW(t.edit());
    t.cancel();
}

TEST_P(TableAccess, LockRecordInOkBoxModeTriesAgainAfterEachOk)
{
    db::Table holder, waiter;
    openSeqno(holder);
    openSeqno(waiter);
    holder.gotoRecord(1);
    waiter.gotoRecord(1);
    holder.edit();
    holder.field("SEQNO").setAsInteger(55);

    // The responder answers the wait box; on the second box the holder posts.
    struct Releasing : platform::MessageResponder {
        db::Table* holder;
        QStringList texts;
        platform::Answer ask(const platform::BoxRequest& r) override
        {
            texts << r.text;
            if (texts.size() == 2)
                holder->post();
            return platform::Answer::Ok;
        }
    };
    auto r = std::make_shared<Releasing>();
    r->holder = &holder;
    auto old = platform::setResponder(r);
    EXPECT_TRUE(LockRecord(waiter, "location information", false));
    platform::setResponder(old);
    EXPECT_EQ(r->texts, (QStringList{"Waiting for data on location information", "Waiting for data on location information"}));
    EXPECT_EQ(waiter.field("SEQNO").asInteger(), 55); // re-read under the lock
    waiter.cancel();

    // A record deleted meanwhile is an error, not an endless wait.
    waiter.gotoRecord(4);
    holder.gotoRecord(4);
    holder.deleteRecord();
    EXPECT_THROW(LockRecord(waiter, "sequence numbers", true), db::DbError);
}

TEST_P(TableAccess, ScopeCancelsAPendingEditAndAnEmptyFilterShowsAll)
{
    db::Database::openFolder(folder)->addIndex("SEQNO", db::IndexDef{"BYNO", "STR(SEQNO,6)", "", false, false});
    setCounter(1, 10);
    setCounter(2, 20);
    setCounter(3, 30);
    db::Table t;
    openSeqno(t);
    t.gotoRecord(3);
    t.edit();
    t.field("SEQNO").setAsInteger(999);
    SetScope(t, "    10", "BYNO", "    20");
    EXPECT_EQ(t.state(), db::TableState::Browse);
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.field("SEQNO").asInteger(), 10);
    t.cancelScope();
    ASSERT_TRUE(t.seek("    30"));

    SetFilter(t, "SEQNO > 15", true);
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.field("SEQNO").asInteger(), 20);
    SetFilter(t, "", true);
    EXPECT_FALSE(t.filtered());
    EXPECT_EQ(t.recordCount(), 10);
}

TEST_P(TableAccess, AProcessKilledInTheMiddleOfATransactionOverTwoTablesChangesNothing)
{
    schema::createTables(folder, schema::FolderKind::Data, {"R1"});
    const qint64 seqBefore = db::Database::openFolder(folder)->recordCount("SEQNO");
    const qint64 r1Before = db::Database::openFolder(folder)->recordCount("R1");
    auto peer = startPeer({"halfway", folder, "SEQNO", "R1"}, "written");
    peer->kill();
    peer->waitForFinished();
    EXPECT_EQ(db::Database::openFolder(folder)->recordCount("SEQNO"), seqBefore);
    EXPECT_EQ(db::Database::openFolder(folder)->recordCount("R1"), r1Before);
    // The tables are free to be written at once.
    db::Table t;
    openSeqno(t);
    t.append();
    t.post();
    EXPECT_EQ(t.recordCount(), seqBefore + 1);
}

// A server restart ends every connection and with it every lock the server kept for them.
// A workstation finds that out before its next read or write: it takes its locks back, or,
// when another workstation got one of them meanwhile, says so and saves nothing more.
namespace {

struct PeerRun {
    int exitCode = -1;
    QString errors;
};

// Runs the peer to its end.
PeerRun runPeer(const QStringList& args)
{
    QProcess p;
    p.start(peerPath(), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError()).trimmed()};
}

void restartServer()
{
    testsupport::PgTestServer* s = testsupport::PgTestServer::instance();
    s->stopServer();
    s->startServer();
}

qint64 storedCounter(const db::ServerAddress& address, int n)
{
    db::PgConnection c(address);
    return c.queryValue(QString("SELECT \"SEQNO\" FROM \"SEQNO\" WHERE _recno = %1").arg(n)).toLongLong();
}

} // namespace

TEST_P(TableAccess, AfterAServerRestartTheLocksAreTakenBackBeforeTheNextRead)
{
    if (GetParam() == Backend::File)
        GTEST_SKIP() << "a folder's database file has no server to restart";
    db::Table control, seq;
    holdControlAndCounter(control, seq);
    const qint64 counters = db::Database::openFolder(folder)->recordCount("SEQNO");

    restartServer();
    EXPECT_EQ(db::Database::openFolder(folder)->recordCount("SEQNO"), counters);

    const PeerRun exclusive = runPeer({"exclusive", folder, "R1", "10"});
    EXPECT_EQ(exclusive.exitCode, 3) << exclusive.errors.toStdString();
    EXPECT_EQ(exclusive.errors, "The file R1 (table R1) cannot be opened from the " + server.address().describe()
                                    + "\nReason : Another workstation has this table open")
        << exclusive.errors.toStdString();
    const PeerRun hold = runPeer({"hold", folder, "SEQNO", "1", "10"});
    EXPECT_EQ(hold.exitCode, 4) << hold.errors.toStdString();
    EXPECT_EQ(hold.errors, "The record 1 of table SEQNO is locked by another user");

    seq.field("SEQNO").setAsInteger(77);
    seq.post();
    EXPECT_EQ(storedCounter(server.address(), 1), 77);
}

TEST_P(TableAccess, AWorkstationWhoseOpenWasTakenDuringARestartIsToldAndSavesNothing)
{
    if (GetParam() == Backend::File)
        GTEST_SKIP() << "a folder's database file has no server to restart";
    setCounter(1, 5);
    db::Table control, seq;
    holdControlAndCounter(control, seq);

    restartServer();
    // Before this workstation noticed, another one opened the control table on its own.
    auto peer = startPeer({"exclusive", folder, "R1", "20000"}, "open");
    const QString told = "The connection to the database server was lost. Meanwhile another workstation took over "
                         "records or files this workstation was using, so nothing more can be saved here. Close the "
                         "program and start it again.";
    try {
        db::Database::openFolder(folder)->recordCount("SEQNO");
        ADD_FAILURE() << "the break went unnoticed";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::ErrConnection);
        EXPECT_EQ(e.message(), told);
    }
    seq.field("SEQNO").setAsInteger(77);
    EXPECT_THROW(seq.post(), db::DbError);
    EXPECT_EQ(storedCounter(server.address(), 1), 5) << "nothing is written without the lock";

    // A table opened now says what happened, not that others have it open.
    testsupport::ResponderScope boxes;
    db::Table other;
    other.setTableName("SEQNO");
    EXPECT_FALSE(OpenTable(other, QString(), DataFolder, "Sequence numbers"));
    EXPECT_EQ(boxes->lastText(),
              "The file Sequence numbers (table SEQNO) cannot be opened from the " + server.address().describe()
                  + "\nReason : " + told);
    peer->kill();
    peer->waitForFinished();
}

TEST_P(TableAccess, AServerThatIsDownIsReportedAsSuchAndTheWorkGoesOnWhenItIsBack)
{
    if (GetParam() == Backend::File)
        GTEST_SKIP() << "a folder's database file has no server";
    db::Table seq, other;
    openSeqno(seq);
    ASSERT_TRUE(seq.gotoRecord(2));
    seq.edit();
    openSeqno(other);
    ASSERT_TRUE(other.gotoRecord(1));
    testsupport::PgTestServer* s = testsupport::PgTestServer::instance();
    s->stopServer();
    const QString down = "The connection to the database server was lost, and the server cannot be reached now (" +
                         server.address().describe() + ")";
    // A lock that cannot be asked for is not a lock held by another user.
    try {
        other.edit();
        ADD_FAILURE() << "a lock was granted without a server";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::ErrConnection);
        EXPECT_EQ(e.message(), down);
    }
    // A table opened now names the server, not a file of the folder, and what to do.
    {
        testsupport::ResponderScope boxes;
        db::Table third;
        third.setTableName("SEQNO");
        EXPECT_FALSE(OpenTable(third, QString(), DataFolder, "Sequence numbers"));
        EXPECT_EQ(boxes->lastText(),
                  "The file Sequence numbers (table SEQNO) cannot be opened from the " + server.address().describe()
                      + "\nReason : " + down + "\nPlease try again in a moment: the workstation connects again by itself. If the "
                               "server stays out of reach, check that it is running and that this workstation is on "
                               "the network.");
    }
    s->startServer();
    seq.field("SEQNO").setAsInteger(42);
    seq.post();
    EXPECT_EQ(storedCounter(server.address(), 2), 42);
    const PeerRun hold = runPeer({"hold", folder, "SEQNO", "1", "10"});
    EXPECT_EQ(hold.exitCode, 0) << hold.errors.toStdString();
}

// A lock wait is bounded, says what it waits for and can be given up; a lock of this
// workstation's own never makes it wait on itself, also after a read under the lock failed.
TEST_P(TableAccess, AReadThatFailsUnderANewLockLeavesNoLockBehind)
{
    db::Table a, b;
    openSeqno(a);
    openSeqno(b);
    ASSERT_TRUE(a.gotoRecord(1));
    ASSERT_TRUE(b.gotoRecord(1));
    auto database = db::Database::openFolder(folder);
    // The read after the lock fails (the table changed under the cursor, as a lost connection
    // fails it).
    database->exec("ALTER TABLE \"SEQNO\" RENAME TO \"SEQNO_AWAY\"");
    EXPECT_THROW(a.edit(), db::DbError);
    database->exec("ALTER TABLE \"SEQNO_AWAY\" RENAME TO \"SEQNO\"");
    EXPECT_EQ(a.state(), db::TableState::Browse);
    EXPECT_FALSE(b.lockedElsewhereHere());
    EXPECT_NO_THROW(b.edit());
    b.cancel();
    const PeerRun hold = runPeer({"hold", folder, "SEQNO", "1", "10"});
    EXPECT_EQ(hold.exitCode, 0) << hold.errors.toStdString();
}

TEST_P(TableAccess, ALockHeldByThisWorkstationIsNotWaitedForOnTheStatusBar)
{
    db::Table holder, waiter;
    openSeqno(holder);
    openSeqno(waiter);
    ASSERT_TRUE(holder.gotoRecord(2));
    ASSERT_TRUE(waiter.gotoRecord(2));
    holder.edit();
    EXPECT_TRUE(waiter.lockedElsewhereHere());
    EXPECT_FALSE(holder.lockedElsewhereHere());
    QElapsedTimer timer;
    timer.start();
    try {
        LockRecord(waiter, "sequence numbers", true);
        ADD_FAILURE() << "the lock was taken twice";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::ErrLockWait);
        EXPECT_EQ(e.message(), "The data on sequence numbers are being changed elsewhere on this workstation, so this "
                               "change was not made. Finish the other change first, then try again.");
    }
    EXPECT_LT(timer.elapsed(), LockWaitLimit());
    holder.cancel();
    EXPECT_TRUE(LockRecord(waiter, "sequence numbers", true));
    waiter.cancel();
}

TEST_P(TableAccess, AWaitInsideATransactionGivesUpByItselfAndOneOutsideCanBeGivenUp)
{
    SetLockWaitLimit(300);
    QStringList statuses;
    platform::setStatusSink([&](const QString& s) { statuses << s; });
    auto peer = startPeer({"hold", folder, "SEQNO", "1", "60000"}, "locked");
    db::Table t;
    openSeqno(t);
    ASSERT_TRUE(t.gotoRecord(1));
    auto database = db::Database::openFolder(folder);
    {
        db::Transaction tx(*database);
        try {
            LockRecord(t, "sequence numbers", true);
            ADD_FAILURE() << "the wait did not end";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.code(), db::ErrLockWait);
            EXPECT_EQ(e.message(), "Another workstation is still using the data on sequence numbers, so the change was "
                                   "not saved. Please try again in a moment.");
        }
    }
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_EQ(statuses.first(), "Waiting for data on sequence numbers");
    EXPECT_EQ(statuses.last(), "");

    // Outside a transaction the clerk is asked: Yes waits on, No gives up.
    testsupport::ResponderScope boxes;
    boxes->script = {platform::Answer::Yes, platform::Answer::No};
    try {
        LockRecord(t, "sequence numbers", true);
        ADD_FAILURE() << "the wait did not end";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::ErrLockWait);
        EXPECT_EQ(e.message(), "The wait for data on sequence numbers was given up, so the change was not made.");
    }
    const QString question = "Waiting for data on sequence numbers, which another workstation is using. Do you want "
                             "to keep waiting";
    EXPECT_EQ(boxes->texts(), (QStringList{question, question}));
    EXPECT_EQ(t.state(), db::TableState::Browse);
    peer->kill();
    peer->waitForFinished();
    SetLockWaitLimit(10000);
    platform::setStatusSink(nullptr);
    EXPECT_TRUE(LockRecord(t, "sequence numbers", true));
    t.cancel();
}

INSTANTIATE_TEST_SUITE_P(Backends, TableAccess, ::testing::Values(Backend::File, Backend::Server),
                         [](const ::testing::TestParamInfo<Backend>& i) {
                             return std::string(i.param == Backend::File ? "File" : "Server");
                         });
