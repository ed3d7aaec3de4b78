// A workstation whose network to the server breaks at the commit of a transaction learns
// whether it was written before it says so; one that stops answering inside a transaction
// has its session ended by the server, so its locks come free for the others.
#include "db/Database.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/LockFile.h"
#include "db/PgConnection.h"
#include "db/Table.h"
#include "support/CutProxy.h"
#include "support/PgTestServer.h"
#include "support/QtPrinters.h"
#include "support/ServerWaits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <thread>

namespace {

using testsupport::CutProxy;

using testsupport::CommitCheckLimit;
using testsupport::StatementLimit;
using testsupport::TickGaps;

struct ServerCut : ::testing::Test {
    testsupport::PgTestServer* pg = nullptr;
    QString schema;
    std::unique_ptr<CutProxy> proxy;
    std::shared_ptr<db::Database> db;

    void SetUp() override
    {
        QString whyNot;
        pg = testsupport::PgTestServer::instance(&whyNot);
        if (!pg)
            GTEST_SKIP() << whyNot.toStdString();
        schema = testsupport::PgTestServer::uniqueSchemaName();
        proxy = std::make_unique<CutProxy>(pg->socketFolder() + "/.s.PGSQL.5432");
        db = db::Database::openServer(proxy->through(pg->address(schema)), true);
        db->createTable(db::TableDef{"PAID", db::TableDef::parseDefinition("AMOUNT,N,10,2")});
    }
    void TearDown() override
    {
        db.reset();
        proxy.reset();
        if (pg)
            pg->dropSchema(schema);
    }
    // Rows of the table as another workstation reads them (straight on the server's socket).
    QString rows()
    {
        db::PgConnection other(pg->address(schema));
        return other.queryValue("SELECT count(*) FROM \"PAID\"");
    }
    void payInOneTransaction()
    {
        db::Transaction tx(*db);
        db->exec("INSERT INTO \"PAID\"(\"AMOUNT\") VALUES (358)");
        tx.commit();
    }
};

TEST_F(ServerCut, ACommitWhoseAnswerIsLostIsFoundWrittenAndTheLocksAreHeldAgain)
{
    ASSERT_TRUE(db->locks().lockRecord(db->tableId("PAID"), 7, this));
    proxy->cutAtNextCommit(CutProxy::Cut::AfterCommit);
    EXPECT_NO_THROW(payInOneTransaction());
    EXPECT_TRUE(proxy->cutDone());
    EXPECT_EQ(rows(), "1");
    // The connection made again holds the record lock: another workstation cannot take it.
    db::PgConnection other(pg->address(schema));
    EXPECT_EQ(other.queryValue(QString("SELECT pg_try_advisory_lock(%1, 7)").arg(other.lockSpace(db->tableId("PAID")))), "f");
    payInOneTransaction();
    EXPECT_EQ(rows(), "2");
}

TEST_F(ServerCut, ACommitCutBeforeItReachesTheServerIsReportedAsNotWritten)
{
    proxy->cutAtNextCommit(CutProxy::Cut::BeforeCommit);
    try {
        payInOneTransaction();
        ADD_FAILURE() << "a commit that never reached the server was taken as written";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::ErrConnection);
        EXPECT_EQ(e.message(), "The connection to the database server (database " + pg->address(schema).database +
                                   " on server 127.0.0.1:" + QString::number(proxy->port()) +
                                   ") was lost. The change was not saved; please try again.");
    }
    EXPECT_TRUE(proxy->cutDone());
    EXPECT_EQ(rows(), "0");
    payInOneTransaction();
    EXPECT_EQ(rows(), "1");
}

TEST_F(ServerCut, ACommitWhoseServerStaysAwayIsReportedAsNotKnown)
{
    proxy->cutAtNextCommit(CutProxy::Cut::AfterCommitAndStayDown);
    const db::ServerAddress through = proxy->through(pg->address(schema));
    // The server is asked again for 3 s here, not the usual 30 s.
    const CommitCheckLimit limit(3000);
    QElapsedTimer waited;
    waited.start();
    try {
        payInOneTransaction();
        ADD_FAILURE() << "an outcome nobody could read was told";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::ErrCommitUnknown);
        EXPECT_EQ(e.message(), "The connection to the database server was lost while the change was being saved, and "
                               "the server (" + through.describe() + ") cannot be reached now, so it is not known "
                               "whether the change was saved.");
    }
    EXPECT_GE(waited.elapsed(), 3000);
    EXPECT_EQ(rows(), "1");
}

// A workstation frozen (or cut off) inside a save: its session, with the record locks and
// the rows it was writing, is ended by the server, and another workstation goes on.
TEST_F(ServerCut, AWorkstationThatStopsInsideATransactionFreesItsLocksWithinNinetySeconds)
{
    // The server's limit for a transaction left waiting, shorter here: its workstation connects anew.
    testsupport::ShorterServerLimits limits(8000, db::PgConnection::ConnectLimitSeconds);
    db.reset();
    db = db::Database::openServer(proxy->through(pg->address(schema)));
    const int table = db->tableId("PAID");
    ASSERT_TRUE(db->locks().lockRecord(table, 1, this));
    db->beginTransaction();
    db->exec("INSERT INTO \"PAID\"(\"AMOUNT\") VALUES (90)");
    // From here this workstation sends nothing more, as a frozen or cut-off one would. The
    // other waits for it longer than a statement's usual time limit.
    StatementLimit limit(90000);
    db::PgConnection other(pg->address(schema));
    other.exec("SET lock_timeout = 90000");
    QElapsedTimer waited;
    waited.start();
    other.exec(QString("SELECT pg_advisory_lock(%1, 1)").arg(other.lockSpace(table)));
    other.exec("BEGIN");
    other.exec("LOCK TABLE \"PAID\" IN EXCLUSIVE MODE");
    other.exec("ROLLBACK");
    EXPECT_LT(waited.elapsed(), 90000);
    EXPECT_GE(waited.elapsed(), db::PgConnection::idleInTransactionLimitMs() - 5000);
    EXPECT_EQ(other.queryValue("SELECT count(*) FROM \"PAID\""), "0");
    other.exec(QString("SELECT pg_advisory_unlock(%1, 1)").arg(other.lockSpace(table)));
    // The workstation, when it goes on, is told that its change was not saved.
    try {
        db->commit();
        ADD_FAILURE() << "a transaction the server ended was committed";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::ErrConnection);
        EXPECT_EQ(e.message(), db::transactionLostText()) << e.message().toStdString();
    }
    db->rollback();
}

} // namespace

namespace {

// After a break on the network the server may still keep this workstation's old session,
// with its locks: they are this workstation's own, never taken as another one's.
TEST_F(ServerCut, LocksOfItsOwnOldSessionAreTakenBackAfterACutTheServerDidNotNotice)
{
    const int table = db->tableId("PAID");
    ASSERT_TRUE(db->locks().lockRecord(table, 3, this));
    db::PgConnection other(pg->address(schema));
    const QString space = QString::number(other.lockSpace(table));
    const QString holders = "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND objsubid = 2 AND classid = (" +
                            space + "::bigint & 4294967295)::oid AND objid = 3";
    proxy->cutSilently();
    EXPECT_EQ(other.queryValue(holders), "1") << "the old session still holds the lock";
    // The next use connects again and takes the lock back from its old session.
    payInOneTransaction();
    EXPECT_EQ(rows(), "1");
    EXPECT_EQ(other.queryValue(holders), "1");
    EXPECT_EQ(other.queryValue("SELECT pg_try_advisory_lock(" + space + ", 3)"), "f");
    db->locks().unlockRecord(table, 3, this);
    EXPECT_EQ(other.queryValue("SELECT pg_try_advisory_lock(" + space + ", 3)"), "t");
}

} // namespace

namespace {

// A server that does not answer at all (its network cut without a word) holds a reconnect up
// for the connection attempt's whole time limit: the program's window goes on meanwhile, and
// says what it waits for.
TEST_F(ServerCut, AReconnectToAServerThatDoesNotAnswerKeepsTheWindowGoing)
{
    testsupport::ShorterServerLimits limits(db::PgConnection::IdleInTransactionLimitMs, 4); // a 4 s attempt
    const db::ServerAddress through = proxy->through(pg->address(schema));
    QStringList notices;
    db::PgConnection::setWaitNotice([&](const QString& text) { notices << text; });
    proxy->dropNewConnections(true);
    proxy->cutSilently();
    int ticks = 0;
    QTimer timer;
    timer.setInterval(100);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    QElapsedTimer took;
    took.start();
    try {
        payInOneTransaction();
        ADD_FAILURE() << "a server that does not answer was taken as there";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::ErrConnection);
        EXPECT_EQ(e.message(), "The connection to the database server was lost, and the server cannot be reached now (" +
                                   through.describe() + ")");
    }
    const qint64 waited = took.elapsed();
    timer.stop();
    db::PgConnection::setWaitNotice({});
    EXPECT_GE(waited, 3000) << "the attempt runs into its time limit of 4 s";
    // The window's timer went on all the while (every 100 ms; a busy machine may skip some).
    EXPECT_GE(ticks, waited / 200) << ticks << " ticks in " << waited << " ms";
    EXPECT_EQ(notices, (QStringList{"Connecting to the " + through.describe() + " again...", QString()}));
    // Back on the network, the next use connects again and saves.
    proxy->dropNewConnections(false);
    payInOneTransaction();
    EXPECT_EQ(rows(), "1");
}

} // namespace

namespace {

// A server that restarts inside a transaction takes the transaction with it. A step that met
// the break and went on to commit is told the same lost connection, which the program's window
// takes as an outage, never as a fault for its crash reporter.
TEST_F(ServerCut, ATransactionLostToARestartIsToldAsLostAtItsCommitToo)
{
    db->beginTransaction();
    db->exec("INSERT INTO \"PAID\"(\"AMOUNT\") VALUES (90)");
    pg->stopServer();
    pg->startServer();
    try {
        db->exec("INSERT INTO \"PAID\"(\"AMOUNT\") VALUES (91)");
        ADD_FAILURE() << "a write went on in a transaction the server lost";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::ErrConnection);
        EXPECT_EQ(e.message(), db::transactionLostText());
    }
    try {
        db->commit();
        ADD_FAILURE() << "a lost transaction was committed";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(db::isConnectionError(e.code())) << "would go to the crash reporter: " << e.what();
        EXPECT_EQ(e.message(), db::transactionLostText());
    }
    EXPECT_EQ(rows(), "0");
    // The next transaction is written as usual.
    payInOneTransaction();
    EXPECT_EQ(rows(), "1");
}

} // namespace

namespace {

// The first connection to a server that does not answer runs into its time limit on a thread
// of its own: the program's window goes on meanwhile, and says which server it waits for; the
// clerk is then told which server could not be reached.
TEST_F(ServerCut, AFirstConnectionToAServerThatDoesNotAnswerKeepsTheWindowGoing)
{
    testsupport::ShorterServerLimits limits(db::PgConnection::IdleInTransactionLimitMs, 4); // a 4 s attempt
    const db::ServerAddress through = proxy->through(pg->address(schema));
    QStringList notices;
    db::PgConnection::setWaitNotice([&](const QString& text) { notices << text; });
    proxy->dropNewConnections(true);
    int ticks = 0;
    QTimer timer;
    timer.setInterval(100);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    QElapsedTimer took;
    took.start();
    try {
        db::PgConnection connection(through);
        ADD_FAILURE() << "a server that does not answer was taken as there";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::ErrConnection);
        EXPECT_EQ(e.message(), "Cannot connect to the database " + through.database + " on server 127.0.0.1:" +
                                   QString::number(proxy->port()) + " (schema " + schema +
                                   "): connection to server at \"127.0.0.1\", port " + QString::number(proxy->port()) +
                                   " failed: timeout expired");
    }
    const qint64 waited = took.elapsed();
    timer.stop();
    db::PgConnection::setWaitNotice({});
    EXPECT_GE(waited, 3000) << "the attempt runs into its time limit of 4 s";
    EXPECT_GE(ticks, waited / 200) << ticks << " ticks in " << waited << " ms";
    EXPECT_EQ(notices, (QStringList{"Connecting to the " + through.describe() + "...", QString()}));
    proxy->dropNewConnections(false);
    db::PgConnection connection(through);
    EXPECT_EQ(connection.queryValue("SELECT 1"), "1");
}

// The check whether a commit whose answer was lost was written waits for the server off the
// window's thread: the window goes on, and a server that comes back is asked at the next
// attempt, half a second at most after it answers again.
TEST_F(ServerCut, TheOutcomeCheckKeepsTheWindowGoingAndAsksAServerThatComesBackAtOnce)
{
    const db::ServerAddress through = proxy->through(pg->address(schema));
    QStringList notices;
    db::PgConnection::setWaitNotice([&](const QString& text) { notices << text; });
    proxy->cutAtNextCommit(CutProxy::Cut::AfterCommitAndStayDown);
    int ticks = 0;
    QTimer timer;
    timer.setInterval(100);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    // The server answers again two seconds into the check; a timer of the window says so.
    QElapsedTimer back;
    QTimer::singleShot(2000, [&] {
        proxy->comeBack();
        back.start();
    });
    QElapsedTimer took;
    took.start();
    EXPECT_NO_THROW(payInOneTransaction());
    const qint64 waited = took.elapsed();
    timer.stop();
    db::PgConnection::setWaitNotice({});
    ASSERT_TRUE(back.isValid()) << "the window's timers ran while the server was asked";
    EXPECT_LT(back.elapsed(), 1500) << "asked again within an attempt's spacing of its return";
    EXPECT_GE(ticks, waited / 200) << ticks << " ticks in " << waited << " ms";
    EXPECT_EQ(notices, (QStringList{"Connecting to the " + through.describe() + " again...", QString()}));
    EXPECT_EQ(rows(), "1");
    payInOneTransaction();
    EXPECT_EQ(rows(), "2");
}

} // namespace

namespace {

// A COMMIT held up on the way (by a relay, a proxy or a box that holds data) may reach the
// server on the old session after the workstation connected again. The outcome is read only
// once that session is gone: the clerk is told "saved" exactly when the transaction is written,
// and a save told "not saved" is never written later by its old session.
TEST_F(ServerCut, ACommitHeldOnTheWayThatReachesTheServerAtTheReconnectIsToldSaved)
{
    proxy->holdNextCommit(CutProxy::Deliver::AtReconnect);
    EXPECT_NO_THROW(payInOneTransaction());
    EXPECT_TRUE(proxy->commitHeld());
    EXPECT_EQ(rows(), "1");
    payInOneTransaction();
    EXPECT_EQ(rows(), "2");
}

TEST_F(ServerCut, ACommitHeldOnTheWayIsNeverCarriedOutAfterTheClerkWasToldNotSaved)
{
    proxy->holdNextCommit(CutProxy::Deliver::WhenAsked);
    try {
        payInOneTransaction();
        ADD_FAILURE() << "a commit that has not reached the server was taken as written";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::ErrConnection);
        EXPECT_EQ(e.message(), db::transactionLostText());
    }
    ASSERT_TRUE(proxy->commitHeld());
    // The COMMIT arrives now: its session was ended before the outcome was read.
    EXPECT_FALSE(proxy->deliverHeldCommit()) << "the old session was still there to carry it out";
    EXPECT_EQ(rows(), "0");
    // The clerk's retry saves it once.
    payInOneTransaction();
    EXPECT_EQ(rows(), "1");
}

// A break the server does not notice (the workstation's side reset, the server's kept open and
// silent) inside a save: the workstation's next step connects again and ends its old session
// there and then, so the writer lock it held does not keep the site from saving.
TEST_F(ServerCut, AnotherWorkstationSavesAtOnceAfterACutTheServerDidNotNotice)
{
    db->beginTransaction();
    db->exec("INSERT INTO \"PAID\"(\"AMOUNT\") VALUES (90)");
    proxy->cutSilently();
    try {
        db->exec("INSERT INTO \"PAID\"(\"AMOUNT\") VALUES (91)");
        ADD_FAILURE() << "a write went on in a transaction the break took";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), db::transactionLostText());
    }
    db->rollback();
    const auto other = db::Database::openServer(pg->address(schema));
    QElapsedTimer took;
    took.start();
    {
        db::Transaction tx(*other);
        other->exec("INSERT INTO \"PAID\"(\"AMOUNT\") VALUES (92)");
        tx.commit();
    }
    EXPECT_LT(took.elapsed(), 20000);
    EXPECT_EQ(rows(), "1");
    payInOneTransaction();
    EXPECT_EQ(rows(), "2");
}

TEST_F(ServerCut, ASaveWaitingForAnotherWorkstationsSaveKeepsTheWindowGoingAndIsToldWithinTheLimit)
{
    StatementLimit limit(4000); // a lock is waited for 2 s
    const auto waiting = db::Database::openServer(pg->address(schema));
    QStringList notices;
    db::PgConnection::setWaitNotice([&](const QString& text) { notices << text; });
    db->beginTransaction(); // the other workstation's save, under way
    db->exec("INSERT INTO \"PAID\"(\"AMOUNT\") VALUES (90)");
    TickGaps ticks;
    QElapsedTimer took;
    took.start();
    try {
        db::Transaction tx(*waiting);
        ADD_FAILURE() << "a save went on beside another workstation's";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::ErrRecordLocked);
        EXPECT_EQ(e.message(), db::busyElsewhereText());
    }
    EXPECT_LT(took.elapsed(), 4000);
    EXPECT_LT(ticks.end(), 1000) << "the window stood still";
    db::PgConnection::setWaitNotice({});
    EXPECT_EQ(notices, (QStringList{db::savesWaitText(), QString()}));
    db->commit();
    {
        db::Transaction tx(*waiting);
        waiting->exec("INSERT INTO \"PAID\"(\"AMOUNT\") VALUES (91)");
        tx.commit();
    }
    EXPECT_EQ(rows(), "2");
}

// A save's records are free for another workstation as soon as its changes are there, also
// far from the server: their locks go back in the commit's own trip, so another workstation's
// edit of one just then is not refused.
TEST_F(ServerCut, ARecordSavedIsFreeForAnotherWorkstationAsSoonAsItsChangeIsThere)
{
    db::Table paid;
    paid.setDatabase(db);
    paid.setTableName("PAID");
    paid.open();
    paid.append();
    paid["AMOUNT"].setAsInteger(1);
    paid.post();
    db::PgConnection there(pg->address(schema));
    const QString space = QString::number(there.lockSpace(db->tableId("PAID")));
    const int pid = PQbackendPID(db->server()->handle());
    proxy->setDelay(100);
    // The other workstation edits the record once the change is there and the saving
    // workstation's session has nothing more to do.
    QString seen, edited;
    std::thread other([&] {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000) {
            seen = there.queryValue(QString("SELECT (SELECT \"AMOUNT\" FROM \"PAID\") = 2 AND (SELECT state FROM "
                                            "pg_stat_activity WHERE pid = %1) = 'idle'")
                                        .arg(pid));
            if (seen == "t")
                break;
            QThread::msleep(2);
        }
        edited = there.queryValue("SELECT pg_try_advisory_lock(" + space + ", 1)");
    });
    {
        db::Transaction tx(*db);
        paid.edit();
        paid["AMOUNT"].setAsInteger(2);
        paid.post();
        tx.commit();
    }
    other.join();
    EXPECT_EQ(seen, "t");
    EXPECT_EQ(edited, "t") << "the record was still locked by the save";
}

// A server whose processes all stand still (hung, or its machine frozen): a request is given up
// at the time limit while the window goes on, and once the server answers again both
// workstations save, the one given up without anything of its lost save.
TEST_F(ServerCut, AServerThatStopsAnsweringIsGivenUpAtTheLimitAndBothSaveWhenItAnswersAgain)
{
    StatementLimit limit(1500);
    const db::ServerAddress through = proxy->through(pg->address(schema));
    db.reset();
    db = db::Database::openServer(through);
    const auto other = db::Database::openServer(pg->address(schema));
    QStringList notices;
    db::PgConnection::setWaitNotice([&](const QString& text) { notices << text; });
    db->beginTransaction();
    db->exec("INSERT INTO \"PAID\"(\"AMOUNT\") VALUES (90)");
    const testsupport::PgTestServer::Paused paused(pg);
    TickGaps ticks;
    QElapsedTimer took;
    took.start();
    try {
        db->exec("INSERT INTO \"PAID\"(\"AMOUNT\") VALUES (91)");
        ADD_FAILURE() << "a server that stands still answered";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::ErrConnection);
        EXPECT_EQ(e.message(), db::PgConnection::noAnswerMessage());
        EXPECT_EQ(db::transactionLostText(e.code(), e.message()),
                  "The database server did not answer within 3 seconds, so the workstation stopped waiting for it. "
                  "The change was not saved; please try again.");
    }
    EXPECT_LT(took.elapsed(), 3500) << "told within the time limit";
    db->rollback();
    EXPECT_LT(ticks.end(), 1000) << "the window stood still";
    db::PgConnection::setWaitNotice({});
    EXPECT_EQ(notices, (QStringList{db::PgConnection::waitingText(through), QString()}));
    pg->resumeServer();
    payInOneTransaction();
    {
        db::Transaction tx(*other);
        other->exec("INSERT INTO \"PAID\"(\"AMOUNT\") VALUES (92)");
        tx.commit();
    }
    EXPECT_EQ(rows(), "2");
}

// What runs because a request was given up (while its error unwinds, or in its handler) finds
// the connection closed at once instead of trying a server that stands still again, so the
// clerk is told within the limit; the next use connects again once the server answers.
TEST_F(ServerCut, WhatRunsBecauseARequestWasGivenUpDoesNotWaitForTheServerAgain)
{
    StatementLimit limit(1500);
    db.reset();
    db = db::Database::openServer(pg->address(schema));
    QStringList notices;
    db::PgConnection::setWaitNotice([&](const QString& text) { notices << text; });
    const testsupport::PgTestServer::Paused paused(pg);
    // A use of the connection, and how long it took: what it was told.
    const auto use = [&](qint64* took) {
        QElapsedTimer since;
        since.start();
        try {
            db->exec("SELECT 1");
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.code(), db::ErrConnection);
            *took = since.elapsed();
            return e.message();
        }
        return QString("answered");
    };
    qint64 unwinding = -1, handling = -1;
    QString toldUnwinding, toldHandling;
    struct OnTheWayOut {
        std::function<void()> run;
        ~OnTheWayOut() { run(); }
    };
    try {
        OnTheWayOut cleanUp{[&] { toldUnwinding = use(&unwinding); }};
        payInOneTransaction();
        ADD_FAILURE() << "a server that stands still answered";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), db::PgConnection::noAnswerMessage());
        toldHandling = use(&handling);
    }
    EXPECT_EQ(toldUnwinding, db::PgConnection::noAnswerMessage());
    EXPECT_EQ(toldHandling, db::PgConnection::noAnswerMessage());
    EXPECT_LT(unwinding, 500);
    EXPECT_LT(handling, 500);
    db::PgConnection::setWaitNotice({});
    EXPECT_EQ(notices, (QStringList{db::PgConnection::waitingText(pg->address(schema)), QString()}));
    pg->resumeServer();
    payInOneTransaction();
    EXPECT_EQ(rows(), "1");
}

} // namespace

// Work the window posts for later runs once no request waits for the server: posted while a
// request waits beside the window (the event loop then runs for the painting), it would find
// the connection busy with that request.
TEST_F(ServerCut, WorkPostedForLaterWaitsUntilNoRequestWaits)
{
    proxy->setDelay(150); // each answer waits beside the window once the quick waits are spent
    QObject context;
    QStringList seen;
    const auto note = [&](const char* what) {
        seen << QString("%1%2").arg(what, db::PgConnection::connecting() ? " while waiting" : "");
    };
    db::PgConnection::whenNotWaiting(&context, [&] {
        note("posted");
        seen << db->server()->queryValue("SELECT 'read'");
    });
    QTimer::singleShot(0, &context, [&] { note("timer"); });
    // Two requests of one action: the second waits beside the window.
    db->server()->queryValue("SELECT 1");
    db->server()->queryValue("SELECT 2");
    EXPECT_EQ(seen, QStringList{"timer while waiting"});
    QElapsedTimer waited;
    waited.start();
    while (seen.size() < 3 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(seen, (QStringList{"timer while waiting", "posted", "read"}));
    // Its object gone meanwhile, it does not run.
    bool ran = false;
    {
        QObject gone;
        db::PgConnection::whenNotWaiting(&gone, [&] { ran = true; });
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

// Long work on the window's thread (a table copied, a month's reports printed) gives the window
// its turn as a wait does: its timers run, but the work it put off for later (which reads the
// database) waits until the turn is over, and then runs.
TEST_F(ServerCut, ATurnGivenDuringLongWorkKeepsThePutOffWorkForAfterIt)
{
    QObject context;
    QStringList seen;
    const auto note = [&](const char* what) {
        seen << QString("%1%2").arg(what, db::PgConnection::connecting() ? " during the turn" : "");
    };
    db::PgConnection::whenNotWaiting(&context, [&] {
        note("posted");
        seen << db->server()->queryValue("SELECT 'read'");
    });
    QTimer::singleShot(0, &context, [&] { note("timer"); });
    // Turns come at most every few milliseconds: the work goes on until one is given.
    QElapsedTimer worked;
    worked.start();
    while (seen.isEmpty() && worked.elapsed() < 10000)
        db::PgConnection::windowTurn();
    EXPECT_EQ(seen, QStringList{"timer during the turn"});
    EXPECT_FALSE(db::PgConnection::connecting());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (QStringList{"timer during the turn", "posted", "read"}));
}

// An answer waited for beside the window is waited for by the window's own event loop, which
// watches the connection: no thread is started for it.
TEST_F(ServerCut, AnAnswerWaitedForBesideTheWindowStartsNoThread)
{
    proxy->setDelay(150); // the answer comes after the action's quick waits are spent
    const auto threads = [] { return QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
    const qsizetype before = threads();
    QObject context;
    qsizetype during = -1;
    QTimer::singleShot(0, &context, [&] { during = db::PgConnection::connecting() ? threads() : -2; });
    EXPECT_EQ(db->server()->queryValue("SELECT 'answered'"), "answered");
    EXPECT_EQ(during, before);
}

// An action of many requests whose answers each come in a few milliseconds, beyond its quick
// waits: the window still has its turn every few requests (each answer at least 10 ms away, its
// turn at least every 20 ms), so what it has to paint is painted while the action goes on.
TEST_F(ServerCut, AnActionOfManyQuickAnswersLetsTheWindowPaintEveryFewRequests)
{
    proxy->setDelay(5);
    int requests = 0;
    int firstTurn = -1; // the request under way at the window's first turn
    int lastTurn = -1;
    int longest = 0; // the most requests made between two of its turns
    bool painting = true;
    QObject window;
    // What the window has to paint, posted again each time it is painted.
    std::function<void()> paint = [&] {
        if (!painting)
            return;
        if (db::PgConnection::connecting()) {
            if (firstTurn < 0)
                firstTurn = requests;
            else
                longest = std::max(longest, requests - lastTurn);
            lastTurn = requests;
        }
        QMetaObject::invokeMethod(&window, paint, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(&window, paint, Qt::QueuedConnection);
    while (requests < (firstTurn < 0 ? 1000 : firstTurn + 60)) {
        ASSERT_EQ(db->server()->queryValue("SELECT 'answered'"), "answered");
        ++requests;
    }
    painting = false;
    ASSERT_GE(firstTurn, 0) << "the window never had its turn";
    longest = std::max(longest, requests - lastTurn);
    EXPECT_LE(longest, 3);
}
