// What a cursor keeps of what it read (a small table read whole, the last seek, a count, a
// bookmark) is used again only while nothing changed since the read: also when another
// workstation's change is committed while the read runs and announced with its answer, when it
// was announced between the read and the bookmark, and when the connection to the server was
// lost meanwhile, with the announcements made while it was down.
#include "db/Database.h"
#include "db/DbError.h"
#include "db/PgConnection.h"
#include "db/Table.h"
#include "support/CutProxy.h"
#include "support/PgTestServer.h"
#include "support/QtPrinters.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>

using namespace db;
using testsupport::Backend;

namespace {

// The two tables: a small one, which a server reads whole, and one too big for that.
constexpr int SmallRecords = 10;
constexpr int BigRecords = 100;

QString unitKey(int unit) { return QString("%1").arg(unit, 6); }

struct StaleCopies : ::testing::TestWithParam<Backend> {
    QTemporaryDir dir;
    testsupport::PgTestServer* pg = nullptr;
    QString schema;
    std::unique_ptr<testsupport::CutProxy> proxy;
    std::shared_ptr<Database> db;
    sqlite3* otherFile = nullptr;

    bool onServer() const { return GetParam() == Backend::Server; }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        if (onServer()) {
            QString whyNot;
            pg = testsupport::PgTestServer::instance(&whyNot);
            if (!pg)
                GTEST_SKIP() << whyNot.toStdString();
            schema = testsupport::PgTestServer::uniqueSchemaName();
            // This workstation reaches the server through a relay of the test's own.
            proxy = std::make_unique<testsupport::CutProxy>(pg->socketFolder() + "/.s.PGSQL.5432");
            db = Database::openServer(proxy->through(pg->address(schema)), true);
        } else {
            db = Database::openFolder(dir.path(), true);
        }
        for (const char* name : {"SMALL", "BIG"}) {
            TableDef d;
            d.name = name;
            d.fields = {numField("UNIT", 6), charField("MAKE", 20)};
            d.indexes = {{"UNIT", "STR(UNIT,6)", "", false, false}};
            db->createTable(d);
            Table t;
            open(t, name);
            Transaction tx(*db);
            for (int unit = 1; unit <= (QString(name) == "SMALL" ? SmallRecords : BigRecords); ++unit) {
                t.append();
                t["UNIT"].setAsInteger(unit);
                t["MAKE"].setAsString("Old");
                t.post();
            }
            tx.commit();
        }
        if (!onServer()) {
            ASSERT_EQ(sqlite3_open_v2(Database::folderDatabasePath(dir.path()).toUtf8().constData(), &otherFile,
                                      SQLITE_OPEN_READWRITE, nullptr),
                      SQLITE_OK);
            sqlite3_busy_timeout(otherFile, 15000);
        }
    }
    void TearDown() override
    {
        if (otherFile)
            sqlite3_close(otherFile);
        db.reset();
        proxy.reset();
        if (pg && !schema.isEmpty())
            pg->dropSchema(schema);
    }

    void open(Table& t, const QString& name)
    {
        t.setDatabase(db);
        t.setTableName(name);
        t.setIndexName("UNIT");
        t.open();
    }

    // Another workstation's change, committed on its own connection.
    void otherWorkstation(const QString& sql)
    {
        if (onServer()) {
            PgConnection other(pg->address(schema));
            other.exec(sql);
            return;
        }
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(otherFile, sql.toUtf8().constData(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
    }

    // Runs `read`, with another workstation committing `change` while the read runs: on a
    // server after the read's answer was made and before it reaches this workstation, which
    // then gets the answer and the change's announcement together. A file's reads run at once:
    // the change follows the read there.
    void readWhileChanged(const std::function<void()>& read, const QString& change)
    {
        if (!onServer()) {
            read();
            otherWorkstation(change);
            // A database file tells of another's commit once this workstation reads on.
            db->recordCount("BIG");
            return;
        }
        proxy->atNextAnswer([this, change] { otherWorkstation(change); });
        read();
        EXPECT_TRUE(proxy->answerHeld()) << "the read asked the server nothing";
    }

    // Waits until this workstation has heard of a change made elsewhere (at most 10 s).
    bool heard(qint64 before)
    {
        if (!onServer())
            db->recordCount("BIG"); // a database file tells of it once this workstation reads on
        QElapsedTimer waited;
        waited.start();
        while (db->dataVersion() == before && waited.elapsed() < 10000)
            QThread::msleep(2);
        return db->dataVersion() != before;
    }
};

} // namespace

// Another workstation commits a change while this one's read runs. What the read brought is
// not used again as if it held the change: the same read made again shows it.
TEST_P(StaleCopies, AChangeCommittedWhileAReadRunsIsSeenByTheSameReadAgain)
{
    struct ReadCase {
        const char* name;
        const char* table;
        std::function<QString(Table&)> read; // what the read tells
        const char* change;
        const char* after;
    };
    const ReadCase cases[] = {
        {"a small table read whole, walked from its start", "SMALL",
         [](Table& t) {
             t.first();
             return t["MAKE"].asString();
         },
         "UPDATE \"SMALL\" SET \"MAKE\" = 'New' WHERE \"UNIT\" = 1", "New"},
        {"a small table read whole, sought in", "SMALL",
         [](Table& t) {
             t.seek(unitKey(4), SeekMode::Exact);
             return t["MAKE"].asString();
         },
         "UPDATE \"SMALL\" SET \"MAKE\" = 'New' WHERE \"UNIT\" = 4", "New"},
        {"the same seek again", "BIG",
         [](Table& t) {
             t.seek(unitKey(50), SeekMode::Exact);
             return t["MAKE"].asString();
         },
         "UPDATE \"BIG\" SET \"MAKE\" = 'New' WHERE \"UNIT\" = 50", "New"},
        {"the count of the records", "BIG", [](Table& t) { return QString::number(t.recordCount()); },
         "DELETE FROM \"BIG\" WHERE \"UNIT\" = 100", "99"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The table's opening reads ahead what its first walk and count read: it is part of
        // the read. What the read itself tells may or may not hold the change (a field read
        // after it may be read afresh); the same read made again does.
        Table t;
        readWhileChanged(
            [&] {
                open(t, c.table);
                (void)c.read(t);
            },
            c.change);
        EXPECT_EQ(c.read(t), QString(c.after));
        // Put back for the next case.
        otherWorkstation(QString("UPDATE \"%1\" SET \"MAKE\" = 'Old'").arg(c.table));
    }
}

// A bookmark of a record read before another workstation's change was announced goes back to
// the record as changed, not to the values read before the change.
TEST_P(StaleCopies, ABookmarkMadeAfterAChangeWasAnnouncedGoesBackToTheChangedRecord)
{
    for (const char* table : {"SMALL", "BIG"}) {
        SCOPED_TRACE(table);
        Table t;
        open(t, table);
        t.first();
        t.next();
        ASSERT_EQ(t["UNIT"].asInteger(), 2);
        EXPECT_EQ(t["MAKE"].asString(), "Old");
        const qint64 before = db->dataVersion();
        otherWorkstation(QString("UPDATE \"%1\" SET \"MAKE\" = 'New' WHERE \"UNIT\" = 2").arg(table));
        ASSERT_TRUE(heard(before));
        const Table::Bookmark mark = t.bookmark();
        t.next();
        ASSERT_TRUE(t.returnTo(mark));
        EXPECT_EQ(t["UNIT"].asInteger(), 2);
        EXPECT_EQ(t["MAKE"].asString(), "New");
    }
}

// The connection to the server is lost (the server ended this workstation's session, as a
// restart does) and another workstation changes a small table meanwhile, unannounced to this
// one: once the connection is found closed, the table read whole before is read again. On a
// folder, the other workstation's change is seen as ever.
TEST_P(StaleCopies, AConnectionFoundClosedLeavesNothingReadBeforeInUse)
{
    Table t;
    open(t, "SMALL");
    t.first();
    EXPECT_EQ(t["MAKE"].asString(), "Old");
    const qint64 before = db->dataVersion();
    if (onServer()) {
        const int pid = PQbackendPID(db->server()->handle());
        PgConnection other(pg->address(schema));
        EXPECT_EQ(other.queryValue(QString("SELECT pg_terminate_backend(%1)").arg(pid)), "t");
        // Found closed before anything is asked of the server.
        ASSERT_TRUE(heard(before)) << "the closed connection was not noticed";
    }
    otherWorkstation("UPDATE \"SMALL\" SET \"MAKE\" = 'New' WHERE \"UNIT\" = 1");
    t.first();
    EXPECT_EQ(t["MAKE"].asString(), "New");
}

INSTANTIATE_TEST_SUITE_P(Backends, StaleCopies, ::testing::Values(Backend::File, Backend::Server),
                         [](const ::testing::TestParamInfo<Backend>& i) {
                             return i.param == Backend::File ? "File" : "Server";
                         });
