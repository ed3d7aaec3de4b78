// Two workstations on one folder, the save of one waiting for the other's save to end: what
// this workstation read before its save began is not what the save goes on from, and work of
// the window that runs while the save waits (a timer's transaction) spoils nothing.
#include "BackendCase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/PgConnection.h"
#include "db/Table.h"
#include "support/PgTestServer.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>
#include <thread>

using namespace db;

namespace {

// Polls `done` every few milliseconds until it holds, for 10 seconds at most.
bool waitUntil(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 10000)
            return false;
        QThread::msleep(2);
    }
    return true;
}

// The other workstation: its own connection to the folder's database (the server's schema, or
// the folder's file), used on a thread of its own while this workstation waits for it.
class OtherWorkstation {
public:
    OtherWorkstation(Backend backend, const QString& folder, const ServerAddress& address)
    {
        if (backend == Backend::Server) {
            pg_ = std::make_unique<PgConnection>(address);
        } else {
            EXPECT_EQ(sqlite3_open_v2(Database::folderDatabasePath(folder).toUtf8().constData(), &file_,
                                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr),
                      SQLITE_OK);
            sqlite3_busy_timeout(file_, 15000);
        }
    }
    ~OtherWorkstation()
    {
        if (thread_.joinable())
            thread_.join();
        if (file_)
            sqlite3_close(file_);
    }

    void exec(const QString& sql)
    {
        if (pg_) {
            pg_->exec(sql);
            return;
        }
        char* err = nullptr;
        const int rc = sqlite3_exec(file_, sql.toUtf8().constData(), nullptr, nullptr, &err);
        EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "") << " in " << sql.toStdString();
        sqlite3_free(err);
    }

    // Its save, under way: it holds the site's lock of saves (on a file, the file's lock of
    // writers) and has run `change`. Once `mayEnd` holds (looked at on its thread), the save
    // commits. Returns when the lock is held and the change made.
    void beginSave(const QString& change, std::function<bool()> mayEnd)
    {
        std::promise<void> holding;
        std::future<void> held = holding.get_future();
        thread_ = std::thread([this, change, mayEnd = std::move(mayEnd), holding = std::move(holding)]() mutable {
            if (pg_) {
                exec("BEGIN");
                exec(QString("SELECT pg_advisory_xact_lock(%1, 1)").arg(pg_->lockSpace(0)));
            } else {
                exec("BEGIN IMMEDIATE");
            }
            exec(change);
            holding.set_value();
            ended_ = waitUntil(mayEnd);
            exec("COMMIT");
        });
        held.wait();
    }
    // Whether its save ended because it was let (not at the end of the wait).
    bool endedAsLet()
    {
        thread_.join();
        return ended_;
    }

    PgConnection* server() const { return pg_.get(); }

private:
    std::unique_ptr<PgConnection> pg_;
    sqlite3* file_ = nullptr;
    std::thread thread_;
    bool ended_ = false;
};

struct WaitingSave : BackendCase {
    std::unique_ptr<OtherWorkstation> other;
    std::atomic<bool> fileWaits{false};

    void SetUp() override
    {
        BackendCase::SetUp();
        if (IsSkipped())
            return;
        TableDef d;
        d.name = "FLEET";
        d.fields = {numField("UNIT", 6), charField("MAKE", 20)};
        d.indexes = {{"UNIT", "STR(UNIT,6)", "", false, false}};
        db->createTable(d);
        TableDef s;
        s.name = "STAMPS";
        s.fields = {charField("WHAT", 20)};
        db->createTable(s);
        Table t;
        open(t, "FLEET");
        for (int unit = 1; unit <= 20; ++unit) {
            t.append();
            t["UNIT"].setAsInteger(unit);
            t["MAKE"].setAsString("Old");
            t.post();
        }
        other = std::make_unique<OtherWorkstation>(GetParam(), dir.path(),
                                                   GetParam() == Backend::Server ? server.address() : ServerAddress());
        if (GetParam() == Backend::File) {
            // This workstation's waits for the file's lock of writers are seen by the other.
            sqlite3_busy_handler(
                db->handle(),
                [](void* waits, int tries) {
                    static_cast<std::atomic<bool>*>(waits)->store(true);
                    sqlite3_sleep(1);
                    return tries < 15000 ? 1 : 0;
                },
                &fileWaits);
        }
    }
    void TearDown() override
    {
        other.reset();
        if (db && db->handle())
            sqlite3_busy_timeout(db->handle(), 15000);
        BackendCase::TearDown();
    }

    void open(Table& t, const QString& name)
    {
        t.setFolder(dir.path());
        t.setTableName(name);
        if (name == "FLEET")
            t.setIndexName("UNIT");
        t.open();
    }

    // Whether this workstation waits for the other's save now: on a server, for its lock of
    // saves; on a file, for the file's lock of writers.
    // (`pid`: this workstation's session on the server).
    bool thisWaits(int pid)
    {
        if (GetParam() == Backend::File)
            return fileWaits.load();
        return other->server()->queryValue(
                   QString("SELECT count(*) FROM pg_locks WHERE pid = %1 AND NOT granted").arg(pid)) != "0";
    }

    // The other workstation's save that sets every record's MAKE to `make`, under way: it
    // commits once this workstation waits for it.
    void otherSaves(const QString& make)
    {
        fileWaits = false;
        const int pid = db->server() ? PQbackendPID(db->server()->handle()) : 0;
        other->beginSave(QString("UPDATE \"FLEET\" SET \"MAKE\" = '%1'").arg(make),
                         [this, pid] { return thisWaits(pid); });
    }

    QString stamps()
    {
        Table s;
        open(s, "STAMPS");
        QStringList all;
        for (s.first(); !s.eof(); s.next())
            all << s["WHAT"].asString();
        return all.join(',');
    }
};

// What the cursor read before the save, and what it reads inside it.
struct ReadCase {
    const char* name;
    std::function<void(Table&)> before;
    std::function<void(Table&)> inside;
};

} // namespace

// The cursor walked (or sought, or bookmarked a record) before its save began; the save waited
// for the other workstation's save, which changed every record, and reads inside it what that
// save wrote, whichever way it goes back to the records: the walk started again, its next
// step, the fields of a record read ahead, the same seek again, a bookmark.
TEST_P(WaitingSave, ASaveThatWaitedForAnotherReadsWhatTheOtherWroteNotWhatWasReadBefore)
{
    std::shared_ptr<Table::Bookmark> mark = std::make_shared<Table::Bookmark>();
    const ReadCase cases[] = {
        {"the walk started again", [](Table& t) { t.first(); }, [](Table& t) { t.first(); }},
        {"the walk's next step",
         [](Table& t) {
             t.first();
             (void)t["MAKE"].asString();
         },
         [](Table& t) { t.next(); }},
        {"fields read ahead",
         [](Table& t) {
             t.first();
             (void)t["UNIT"].asInteger();
             t.next();
             (void)t["UNIT"].asInteger();
         },
         [](Table& t) { t.next(); }},
        {"the same seek again", [](Table& t) { t.seek(QString("%1").arg(5, 6), SeekMode::Exact); },
         [](Table& t) { t.seek(QString("%1").arg(5, 6), SeekMode::Exact); }},
        {"a bookmark",
         [mark](Table& t) {
             t.first();
             t.next();
             (void)t["MAKE"].asString();
             *mark = t.bookmark();
             t.next();
         },
         [mark](Table& t) { t.returnTo(*mark); }},
    };
    int round = 0;
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString make = QString("New %1").arg(++round);
        Table t;
        open(t, "FLEET");
        c.before(t);
        const qint64 unitBefore = t["UNIT"].asInteger();
        EXPECT_NE(t["MAKE"].asString(), make);
        otherSaves(make);
        {
            Transaction tx(*db);
            c.inside(t);
            EXPECT_EQ(t["MAKE"].asString(), make) << "unit " << t["UNIT"].asInteger() << ", before on " << unitBefore;
            // The save goes on from there: what it writes is kept.
            t.edit();
            t["MAKE"].setAsString(make + " saved");
            t.post();
            tx.commit();
        }
        EXPECT_TRUE(other->endedAsLet()) << "this workstation did not wait for the other's save";
        Table check;
        open(check, "FLEET");
        QStringList makes;
        for (check.first(); !check.eof(); check.next())
            makes << check["MAKE"].asString();
        EXPECT_EQ(makes.count(make), 19);
        EXPECT_EQ(makes.count(make + " saved"), 1);
    }
}

// A timer of the window that begins a transaction while a request of the clerk's save waits
// (here a read of the save, for the save's change of a record that another workstation is
// changing) is refused as anything else the timer asks then, and the clerk's save saves. On a folder's file nothing runs while a save
// waits: the timer's transaction runs after it, and saves too.
TEST_P(WaitingSave, ATransactionOfATimerWhileASaveWaitsIsRefusedAndSpoilsNothing)
{
    const bool onServer = GetParam() == Backend::Server;
    Table fleet;
    open(fleet, "FLEET");
    QString timerTold;
    const auto timerWork = [&] {
        try {
            Transaction mine(*db);
            Table s;
            open(s, "STAMPS");
            s.append();
            s["WHAT"].setAsString("timer");
            s.post();
            mine.commit();
            timerTold = PgConnection::connecting() ? "saved while waiting" : "saved";
        } catch (const DbError& e) {
            timerTold = e.message();
        }
        // The other workstation gives the record back (on a server; a file's save of the other
        // ends once this one waits).
        if (onServer)
            other->exec("ROLLBACK");
    };
    if (onServer) {
        // The other workstation is changing unit 3, its change not committed yet.
        other->exec("BEGIN");
        other->exec("UPDATE \"FLEET\" SET \"MAKE\" = 'Theirs' WHERE \"UNIT\" = 3");
    } else {
        otherSaves("Theirs");
    }
    {
        Transaction tx(*db);
        ASSERT_TRUE(fleet.seek(QString("%1").arg(3, 6), SeekMode::Exact));
        fleet.edit();
        fleet["MAKE"].setAsString("Clerk's");
        fleet.post();
        QTimer::singleShot(0, timerWork);
        // The change goes to the server with the save's next read, and waits there for the
        // record.
        Table stamps;
        open(stamps, "STAMPS");
        EXPECT_TRUE(stamps.isEmpty());
        tx.commit();
    }
    if (!onServer)
        EXPECT_TRUE(other->endedAsLet());
    QElapsedTimer waited;
    waited.start();
    while (timerTold.isEmpty() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(timerTold, onServer ? PgConnection::busyText() : QString("saved"));
    EXPECT_EQ(stamps(), onServer ? QString() : QString("timer"));
    Table check;
    open(check, "FLEET");
    ASSERT_TRUE(check.seek(QString("%1").arg(3, 6), SeekMode::Exact));
    EXPECT_EQ(check["MAKE"].asString(), "Clerk's");
    // The next save, the timer's own, goes ahead as ever.
    {
        Transaction tx(*db);
        Table s;
        open(s, "STAMPS");
        s.append();
        s["WHAT"].setAsString("next");
        s.post();
        tx.commit();
    }
    EXPECT_EQ(stamps(), onServer ? QString("next") : QString("timer,next"));
}

// The clerk's save writes the site's two schemas (the data and the accounts) in one save; while
// its read waits for a record another workstation is changing, a timer of the window begins a
// transaction on the accounts. It is refused, as on the save's own schema, rather than joining
// the save's transaction there (told saved, and undone if the save were undone). On a folder's
// files nothing runs while a save waits: the timer's transaction comes after it and saves.
TEST_P(WaitingSave, ATimersTransactionOnTheOtherSchemaWhileASaveWaitsIsRefused)
{
    const bool onServer = GetParam() == Backend::Server;
    QTemporaryDir accountsDir;
    ASSERT_TRUE(accountsDir.isValid());
    QString whyNot;
    if (onServer)
        ASSERT_TRUE(server.route(accountsDir.path(), &whyNot)) << whyNot.toStdString();
    std::shared_ptr<Database> accounts = Database::openFolder(accountsDir.path(), true);
    TableDef s;
    s.name = "POSTINGS";
    s.fields = {charField("WHAT", 20)};
    accounts->createTable(s);
    const auto post = [&](const QString& what) {
        Table p;
        p.setDatabase(accounts);
        p.setTableName("POSTINGS");
        p.open();
        p.append();
        p["WHAT"].setAsString(what);
        p.post();
    };
    QString timerTold;
    const auto timerWork = [&] {
        try {
            Transaction mine(*accounts);
            post("timer");
            mine.commit();
            timerTold = "saved";
        } catch (const DbError& e) {
            timerTold = e.message();
        }
        if (onServer)
            other->exec("ROLLBACK");
    };
    if (onServer) {
        other->exec("BEGIN");
        other->exec("UPDATE \"FLEET\" SET \"MAKE\" = 'Theirs' WHERE \"UNIT\" = 3");
    } else {
        otherSaves("Theirs");
    }
    Table fleet;
    open(fleet, "FLEET");
    {
        Transaction tx(*db);
        Transaction txAccounts(*accounts);
        post("clerk");
        ASSERT_TRUE(fleet.seek(QString("%1").arg(3, 6), SeekMode::Exact));
        fleet.edit();
        fleet["MAKE"].setAsString("Clerk's");
        fleet.post();
        QTimer::singleShot(0, timerWork);
        // The change goes to the server with the save's next read, and waits there for the
        // record.
        EXPECT_FALSE(fleet.isEmpty());
        Table p;
        p.setDatabase(accounts);
        p.setTableName("POSTINGS");
        p.open();
        EXPECT_EQ(p.recordCount(), 1);
        txAccounts.commit();
        tx.commit();
    }
    if (!onServer)
        EXPECT_TRUE(other->endedAsLet());
    QElapsedTimer waited;
    waited.start();
    while (timerTold.isEmpty() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(timerTold, onServer ? PgConnection::busyText() : QString("saved"));
    Table p;
    p.setDatabase(accounts);
    p.setTableName("POSTINGS");
    p.open();
    QStringList all;
    for (p.first(); !p.eof(); p.next())
        all << p["WHAT"].asString();
    EXPECT_EQ(all.join(','), onServer ? QString("clerk") : QString("clerk,timer"));
}

// A write made outside any transaction while another workstation's save stands (one that
// changes other records) waits for that save to end, as a write to a folder's file waits for
// the file's lock of writers: a save that stands never has a change made under it that it
// hears of only when it ends. A change, an addition and a removal.
TEST_P(WaitingSave, AWriteOutsideATransactionWaitsForAnotherWorkstationsSave)
{
    const struct {
        const char* name;
        std::function<void(Table&)> write;
        const char* makes;
    } cases[] = {
        {"a change",
         [](Table& t) {
             ASSERT_TRUE(t.seek(QString("%1").arg(3, 6), SeekMode::Exact));
             t.edit();
             t["MAKE"].setAsString("Mine");
             t.post();
         },
         "Mine,Old"},
        {"an addition",
         [](Table& t) {
             t.append();
             t["UNIT"].setAsInteger(21);
             t["MAKE"].setAsString("Added");
             t.post();
         },
         "Added,Mine,Old"},
        {"a removal",
         [](Table& t) {
             ASSERT_TRUE(t.seek(QString("%1").arg(21, 6), SeekMode::Exact));
             t.deleteRecord();
         },
         "Mine,Old"},
    };
    QStringList theirs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Table fleet;
        open(fleet, "FLEET");
        fileWaits = false;
        const int pid = db->server() ? PQbackendPID(db->server()->handle()) : 0;
        theirs << QString("theirs %1").arg(theirs.size() + 1);
        other->beginSave(QString("INSERT INTO \"STAMPS\"(\"WHAT\") VALUES ('%1')").arg(theirs.last()),
                         [this, pid] { return thisWaits(pid); });
        c.write(fleet);
        EXPECT_TRUE(other->endedAsLet()) << "the write did not wait for the other workstation's save";
        other = std::make_unique<OtherWorkstation>(GetParam(), dir.path(),
                                                   GetParam() == Backend::Server ? server.address() : ServerAddress());
        EXPECT_EQ(stamps(), theirs.join(','));
        Table check;
        open(check, "FLEET");
        QStringList makes;
        for (check.first(); !check.eof(); check.next())
            if (!makes.contains(check["MAKE"].asString()))
                makes << check["MAKE"].asString();
        makes.sort();
        EXPECT_EQ(makes.join(','), c.makes);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, WaitingSave, ::testing::Values(Backend::File, Backend::Server), backendName);
