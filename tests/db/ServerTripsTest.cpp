// What a workstation asks its database server for, counted in trips there: a walk reads the
// records of its window whole in one statement when its loop asks for a field the window did
// not bring, and tables opened one after the other have their open locks asked for together.
#include "BackendCase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/FieldWrite.h"
#include "db/LockFile.h"
#include "db/PgConnection.h"
#include "db/Statement.h"
#include "db/Table.h"
#include "db/TablesClosing.h"
#include "db/TablesOpening.h"
#include "support/PgTestServer.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>

using namespace db;

namespace {

struct ServerTrips : ::testing::Test {
    QTemporaryDir dir;
    testsupport::ServerFolder server;
    std::shared_ptr<Database> db;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString whyNot;
        if (!server.route(dir.path(), &whyNot))
            GTEST_SKIP() << whyNot.toStdString();
        db = Database::openFolder(dir.path(), true);
        for (const char* name : {"VEHICLE", "GROUPS", "TARIFF", "SOURCE", "VAT"}) {
            TableDef d;
            d.name = name;
            d.fields = {numField("UNIT", 6), charField("REGNO", 8), charField("MAKE", 20)};
            d.indexes = {{"UNIT", "STR(UNIT,6)", "", false, false}};
            db->createTable(d);
        }
    }

    void open(Table& t, const QString& name, bool exclusive = false)
    {
        t.setFolder(dir.path());
        t.setTableName(name);
        t.setIndexName("UNIT");
        t.setExclusive(exclusive);
        t.open();
    }

    // Adds the records of units 1 to `units` to the open table, with MAKE (and REGNO) as the
    // patterns give them (%1: the unit; none when empty).
    static void addUnits(Table& t, int units, const QString& make = QString(), const QString& regno = QString())
    {
        for (int unit = 1; unit <= units; ++unit) {
            t.append();
            t["UNIT"].setAsInteger(unit);
            if (!regno.isEmpty())
                t["REGNO"].setAsString(regno.arg(unit));
            if (!make.isEmpty())
                t["MAKE"].setAsString(make.arg(unit));
            t.post();
        }
    }

    // Whether another workstation could open the table exclusively now (it lets go at once).
    bool freeForAnother(const QString& table)
    {
        PgConnection there(server.address());
        const QString space = QString::number(there.lockSpace(db->tableId(table)));
        if (there.queryValue("SELECT pg_try_advisory_lock(" + space + ", 0)") != "t")
            return false;
        there.exec("SELECT pg_advisory_unlock(" + space + ", 0)");
        return true;
    }
};

} // namespace

// 40 records, a window of 8 read by the open with every field of its records, then the rest in
// one more trip, which brings the fields read so far.
TEST_F(ServerTrips, AWalkOnATableJustOpenedReadsItsRecordsInAFewTrips)
{
    {
        Table fill;
        open(fill, "VEHICLE");
        addUnits(fill, 40, "Make%1", "REG%1");
    }
    Table t;
    open(t, "VEHICLE");
    const quint64 before = PgConnection::roundTrips();
    QStringList seen;
    for (t.first(); !t.eof(); t.next())
        seen << t["REGNO"].asString() + ' ' + t["MAKE"].asString();
    EXPECT_EQ(PgConnection::roundTrips() - before, 1u);
    ASSERT_EQ(seen.size(), 40);
    EXPECT_EQ(seen.first(), "REG1 Make1");
    EXPECT_EQ(seen.at(7), "REG8 Make8");
    EXPECT_EQ(seen.at(8), "REG9 Make9");
    EXPECT_EQ(seen.last(), "REG40 Make40");
}

// A filter the server cannot decide itself: the walk's first page brings the fields of the
// records that pass with it, and the pages after it the fields the walk reads, so a walk over
// 200 records costs two trips and reads what it would read without the filter.
TEST_F(ServerTrips, AWalkUnderAFilterTheServerCannotDecideReadsItsFieldsWithItsPages)
{
    {
        Table fill;
        open(fill, "VEHICLE");
        addUnits(fill, 200, "Make%1");
    }
    Table t;
    open(t, "VEHICLE");
    t.setFilter("UNIT - 100 * INT(UNIT / 100) = 7 .OR. UNIT - 10 * INT(UNIT / 10) = 3");
    t.setFiltered(true);
    const quint64 before = PgConnection::roundTrips();
    QStringList seen;
    for (t.first(); !t.eof(); t.next())
        seen << t["MAKE"].asString();
    EXPECT_EQ(PgConnection::roundTrips() - before, 2u);
    ASSERT_EQ(seen.size(), 22); // the twenty ending in 3, and 7 and 107
    EXPECT_EQ(seen.first(), "Make3");
    EXPECT_EQ(seen.at(1), "Make7");
    EXPECT_EQ(seen.last(), "Make193");
}

// The open locks of tables opened one after the other are asked for in one trip; the opens
// then keep the rules: a table another workstation has open exclusively is refused, what is
// open cannot be had exclusively by another, and what was asked for but not opened is free
// again once the opening is over.
TEST_F(ServerTrips, TablesOpenedTogetherAskForTheirLocksInOneTripAndKeepTheLockRules)
{
    PgConnection there(server.address());
    const QString tariff = QString::number(there.lockSpace(db->tableId("TARIFF")));
    ASSERT_EQ(there.queryValue("SELECT pg_try_advisory_lock(" + tariff + ", 0)"), "t");

    Table vehicle, groups, tariffs, vat;
    {
        quint64 before = PgConnection::roundTrips();
        const TablesOpening opening(dir.path(), {"VEHICLE.ADT", "GROUPS", "TARIFF", "SOURCE", "VAT", "NOSUCH"});
        EXPECT_EQ(PgConnection::roundTrips() - before, 1u);
        // Each open now reads its first records only.
        before = PgConnection::roundTrips();
        open(vehicle, "VEHICLE");
        open(groups, "GROUPS");
        EXPECT_EQ(PgConnection::roundTrips() - before, 2u);
        try {
            open(tariffs, "TARIFF");
            FAIL() << "a table open exclusively elsewhere was opened";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), ErrExclusive);
        }
        open(vat, "VAT");
        before = PgConnection::roundTrips();
        vat.close(); // closed while the opening stands: let go with the others when it ends
        EXPECT_EQ(PgConnection::roundTrips() - before, 0u);
        EXPECT_FALSE(freeForAnother("VAT"));
        EXPECT_FALSE(freeForAnother("SOURCE"));
        before = PgConnection::roundTrips();
    }
    EXPECT_TRUE(freeForAnother("VAT"));
    EXPECT_FALSE(freeForAnother("VEHICLE"));
    EXPECT_FALSE(freeForAnother("GROUPS"));
    EXPECT_TRUE(freeForAnother("SOURCE"));
    // This workstation's own exclusive open of a table asked for with the others.
    Table source;
    open(source, "SOURCE", true);
    EXPECT_FALSE(freeForAnother("SOURCE"));
    source.close();
    vehicle.close();
    groups.close();
    EXPECT_TRUE(freeForAnother("VEHICLE"));
    EXPECT_TRUE(freeForAnother("GROUPS"));
    there.exec("SELECT pg_advisory_unlock(" + tariff + ", 0)");
    open(tariffs, "TARIFF");
    EXPECT_TRUE(tariffs.isOpen());
}

// Opened together with one held exclusively by this workstation's other cursor: that open is
// refused as it always is, and nothing is left held.
TEST_F(ServerTrips, ATableOpenExclusivelyHereIsNotAskedForWithTheOthers)
{
    Table mine, again, groups;
    open(mine, "VEHICLE", true);
    {
        const TablesOpening opening(dir.path(), {"VEHICLE", "GROUPS"});
        EXPECT_THROW(open(again, "VEHICLE"), DbError);
        open(groups, "GROUPS");
    }
    EXPECT_FALSE(freeForAnother("VEHICLE"));
    mine.close();
    EXPECT_TRUE(freeForAnother("VEHICLE"));
    groups.close();
    EXPECT_TRUE(freeForAnother("GROUPS"));
}

// A walk started again on a table just opened stays on the records the open read, as long as
// nothing changed: once another workstation's change is announced it reads them afresh.
TEST_F(ServerTrips, AWalkStartedAgainAfterTheOpenReadsAgainOnlyAfterAChange)
{
    {
        Table fill;
        open(fill, "VAT");
        addUnits(fill, 3, "Make%1");
    }
    Table t;
    open(t, "VAT");
    quint64 before = PgConnection::roundTrips();
    t.first();
    EXPECT_EQ(PgConnection::roundTrips() - before, 0u);
    EXPECT_EQ(t["UNIT"].asInteger(), 1);

    Table again;
    open(again, "VAT");
    ASSERT_TRUE(changedElsewhere(*db, server.address(), "DELETE FROM \"VAT\" WHERE \"UNIT\" = 1"));
    before = PgConnection::roundTrips();
    again.first();
    EXPECT_EQ(PgConnection::roundTrips() - before, 1u);
    EXPECT_EQ(again["UNIT"].asInteger(), 2);
    EXPECT_EQ(again["MAKE"].asString(), "Make2");
}

// A statement costs one trip a run: it is prepared on the server (a second trip) once, on its
// third run, so one that runs only twice is never prepared.
TEST_F(ServerTrips, AStatementIsPreparedOnItsThirdRunInTheSameTripAsThatRun)
{
    QList<quint64> trips;
    for (int run = 1; run <= 5; ++run) {
        const quint64 before = PgConnection::roundTrips();
        Statement& st = db->statement("SELECT count(*) FROM \"VEHICLE\" WHERE \"UNIT\" > ?");
        st.bindInt(1, run);
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.columnInt(0), 0);
        st.reset();
        trips << PgConnection::roundTrips() - before;
    }
    EXPECT_EQ(trips, (QList<quint64>{1, 1, 1, 1, 1}));
}

// On a connection the server has ended, opening tables together asks nothing: the open that
// follows connects again as it always does, and holds its table open.
TEST_F(ServerTrips, TablesOpenedTogetherOnAnEndedConnectionLeaveConnectingAgainToTheOpens)
{
    PgConnection there(server.address());
    ASSERT_EQ(there.queryValue("SELECT count(*) FROM (SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                               "WHERE application_name = 'Quintarell' AND pid <> pg_backend_pid()) AS ended"),
              "1");
    Table vehicle;
    {
        const quint64 before = PgConnection::roundTrips();
        const TablesOpening opening(dir.path(), {"VEHICLE", "GROUPS"});
        EXPECT_EQ(PgConnection::roundTrips() - before, 0u);
        open(vehicle, "VEHICLE");
    }
    EXPECT_TRUE(vehicle.isOpen());
    EXPECT_FALSE(freeForAnother("VEHICLE"));
    EXPECT_TRUE(freeForAnother("GROUPS"));
}

// Locks asked for together that no open has used yet are not this workstation's to keep: when
// the connection is made again in the meantime, one that another workstation took in the gap
// is let go quietly, the opens go on, and the other workstation keeps what it took.
TEST_F(ServerTrips, ALockAskedForAheadAndTakenElsewhereDuringABreakStopsNothing)
{
    PgConnection there(server.address());
    const QString groups = QString::number(there.lockSpace(db->tableId("GROUPS")));
    Table vehicle, again;
    {
        const TablesOpening opening(dir.path(), {"VEHICLE", "GROUPS"});
        ASSERT_EQ(there.queryValue("SELECT count(*) FROM (SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                                   "WHERE application_name = 'Quintarell' AND pid <> pg_backend_pid()) AS ended"),
                  "1");
        ASSERT_EQ(there.queryValue("SELECT pg_try_advisory_lock(" + groups + ", 0)"), "t");
        open(vehicle, "VEHICLE");
        EXPECT_TRUE(vehicle.isOpen());
        EXPECT_THROW(open(again, "GROUPS"), DbError);
    }
    EXPECT_FALSE(freeForAnother("VEHICLE"));
    // The other workstation's session and its exclusive lock are untouched.
    EXPECT_EQ(there.queryValue("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND classid = " + groups
                               + " AND objid = 0 AND mode = 'ExclusiveLock' AND pid = pg_backend_pid()"),
              "1");
}

// Tables opened together with their indexes have their first records read, whole, in one more
// trip with the others': their opens and a walk over those records then ask nothing, and each
// reads what it would have read by itself. An open with another index than the one given reads
// for itself, as does one after this workstation wrote or another workstation's change came.
TEST_F(ServerTrips, TablesOpenedTogetherReadTheirFirstRecordsInOneTrip)
{
    const auto fill = [this](const QString& name, int count) {
        Table t;
        open(t, name);
        for (int unit = count; unit >= 1; --unit) {
            t.append();
            t["UNIT"].setAsInteger(unit);
            t["REGNO"].setAsString(QString("R%1").arg(unit));
            t["MAKE"].setAsString(QString("%1 %2").arg(name).arg(unit));
            t.post();
        }
    };
    fill("VEHICLE", 3);
    fill("TARIFF", 20);
    fill("VAT", 2);
    fill("SOURCE", 2);
    const auto walk = [](Table& t, int upTo) {
        QStringList seen;
        for (t.first(); !t.eof(); t.next()) {
            seen << t["UNIT"].asString() + ' ' + t["MAKE"].asString();
            if (seen.size() == upTo)
                break;
        }
        return seen;
    };

    Table vehicle, groups, tariffs, byNumber, vat, source;
    PgConnection there(server.address());
    {
        quint64 before = PgConnection::roundTrips();
        const TablesOpening opening(dir.path(), {{"VEHICLE.ADT", "UNIT"}, {"GROUPS", ""}, {"TARIFF", "UNIT"},
                                                 {"TARIFF", ""}, {"VAT", "UNIT"}, {"SOURCE", "UNIT"},
                                                 {"NOSUCH", ""}});
        EXPECT_EQ(PgConnection::roundTrips() - before, 2u); // the locks, then the first records
        before = PgConnection::roundTrips();
        open(vehicle, "VEHICLE");
        groups.setFolder(dir.path());
        groups.setTableName("GROUPS");
        groups.open();
        open(tariffs, "TARIFF");
        byNumber.setFolder(dir.path());
        byNumber.setTableName("TARIFF");
        byNumber.open();
        EXPECT_EQ(walk(vehicle, 10), QStringList({"1 VEHICLE 1", "2 VEHICLE 2", "3 VEHICLE 3"}));
        EXPECT_TRUE(groups.eof());
        EXPECT_EQ(walk(tariffs, 8), QStringList({"1 TARIFF 1", "2 TARIFF 2", "3 TARIFF 3", "4 TARIFF 4", "5 TARIFF 5",
                                                 "6 TARIFF 6", "7 TARIFF 7", "8 TARIFF 8"}));
        EXPECT_EQ(byNumber["UNIT"].asInteger(), 20); // the first record written
        EXPECT_EQ(PgConnection::roundTrips() - before, 0u);
        // A small table's records come whole: the walk goes on to its end asking nothing.
        tariffs.next();
        EXPECT_EQ(tariffs["MAKE"].asString(), "TARIFF 9");
        QStringList rest;
        for (; !tariffs.eof(); tariffs.next())
            rest << tariffs["MAKE"].asString();
        EXPECT_EQ(rest.size(), 12);
        EXPECT_EQ(rest.last(), "TARIFF 20");
        EXPECT_EQ(PgConnection::roundTrips() - before, 0u);

        // After this workstation wrote, an open reads for itself what it now holds.
        Table write;
        open(write, "SOURCE");
        write.append();
        write["UNIT"].setAsInteger(0);
        write["MAKE"].setAsString("new");
        write.post();
        write.close();
        before = PgConnection::roundTrips();
        open(source, "SOURCE");
        EXPECT_EQ(source["MAKE"].asString(), "new");
        EXPECT_GT(PgConnection::roundTrips() - before, 0u);
    }
    {
        // Another workstation's change, once announced, is read by the open.
        const TablesOpening opening(dir.path(), QList<TablesOpening::Opened>{{"VAT", "UNIT"}});
        const qint64 version = db->dataVersion();
        there.exec("UPDATE \"VAT\" SET \"MAKE\" = 'changed' WHERE \"UNIT\" = 1");
        QElapsedTimer waited;
        waited.start();
        while (db->dataVersion() == version && waited.elapsed() < 10000)
            QThread::msleep(5);
        ASSERT_NE(db->dataVersion(), version);
        const quint64 before = PgConnection::roundTrips();
        open(vat, "VAT");
        EXPECT_EQ(vat["MAKE"].asString(), "changed");
        EXPECT_GT(PgConnection::roundTrips() - before, 0u);
    }
    // The opening over, a table opened again reads for itself.
    Table again;
    const quint64 before = PgConnection::roundTrips();
    open(again, "VEHICLE");
    EXPECT_EQ(again["MAKE"].asString(), "VEHICLE 1");
    EXPECT_GT(PgConnection::roundTrips() - before, 0u);
}

// Tables closed one after the other let their open locks go together, in one trip when the
// closing ends; until then another workstation cannot have them exclusively. One opened again
// meanwhile keeps its lock, and one this workstation has open exclusively is let go as well.
TEST_F(ServerTrips, TablesClosedTogetherLetGoOfTheirLocksInOneTrip)
{
    Table vehicle, groups, tariffs, source;
    open(vehicle, "VEHICLE");
    open(groups, "GROUPS");
    open(tariffs, "TARIFF");
    open(source, "SOURCE", true);
    {
        const TablesClosing closing(dir.path());
        const quint64 before = PgConnection::roundTrips();
        vehicle.close();
        groups.close();
        tariffs.close();
        source.close();
        EXPECT_EQ(PgConnection::roundTrips() - before, 0u);
        open(tariffs, "TARIFF"); // opened again: the lock it gave back is simply kept
        EXPECT_FALSE(freeForAnother("VEHICLE"));
        EXPECT_FALSE(freeForAnother("SOURCE"));
    }
    EXPECT_TRUE(freeForAnother("VEHICLE"));
    EXPECT_TRUE(freeForAnother("GROUPS"));
    EXPECT_TRUE(freeForAnother("SOURCE"));
    EXPECT_FALSE(freeForAnother("TARIFF"));
    const quint64 before = PgConnection::roundTrips();
    tariffs.close(); // no closing stands: let go at once
    EXPECT_EQ(PgConnection::roundTrips() - before, 1u);
    EXPECT_TRUE(freeForAnother("TARIFF"));
    // On a folder's database file a closing does nothing.
    QTemporaryDir local;
    Database::openFolder(local.path(), true);
    const TablesClosing nothing(local.path());
}

// A small table sought on again is read whole once: the seeks that follow, on keys it holds,
// ask nothing and land where the server would have put them, whole records with them. A key
// it does not hold, a seek inside a transaction, and any seek after a write here or another
// workstation's change announced ask the server as ever.
TEST_F(ServerTrips, SeeksOnASmallTableAskNothingOnceItWasReadWhole)
{
    TableDef d;
    d.name = "TYPES";
    d.fields = {charField("TYPE", 4), charField("DESCR", 20)};
    d.indexes = {{"TYPE", "TYPE", "", false, false}};
    db->createTable(d);
    {
        Table fill;
        fill.setFolder(dir.path());
        fill.setTableName("TYPES");
        fill.open();
        int n = 0;
        for (const char* type : {"C", "A", "B", "B", "E"}) {
            fill.append();
            fill["TYPE"].setAsString(type);
            fill["DESCR"].setAsString(QString("Type %1 #%2").arg(type).arg(++n));
            fill.post();
        }
    }
    Table t;
    t.setFolder(dir.path());
    t.setTableName("TYPES");
    t.setIndexName("TYPE");
    t.open();
    const auto seekTrips = [&](const QString& key, bool* found = nullptr) {
        const quint64 before = PgConnection::roundTrips();
        const bool f = t.seek(key, SeekMode::Soft);
        if (found)
            *found = f;
        t["DESCR"].asString();
        return PgConnection::roundTrips() - before;
    };
    EXPECT_EQ(seekTrips("A"), 1u); // the table read whole with the first seek
    EXPECT_EQ(t["DESCR"].asString(), "Type A #2");
    EXPECT_EQ(seekTrips("E"), 0u);
    EXPECT_EQ(t["DESCR"].asString(), "Type E #5");
    bool found = false;
    EXPECT_EQ(seekTrips("B", &found), 0u);
    EXPECT_TRUE(found);
    EXPECT_EQ(t.recNo(), 3); // the first record of that key
    EXPECT_EQ(t["TYPE"].asString(), "B");
    EXPECT_EQ(seekTrips("C"), 0u);
    EXPECT_EQ(t["DESCR"].asString(), "Type C #1");
    // A walk on from a record found so reads on in the index's order.
    t.next();
    EXPECT_EQ(t["TYPE"].asString(), "E");
    // A key not there: the next one, as the server would find it; past the last, the end.
    EXPECT_EQ(seekTrips("D", &found), 0u);
    EXPECT_FALSE(found);
    EXPECT_EQ(t["TYPE"].asString(), "E");
    EXPECT_FALSE(t.seek("D", SeekMode::Exact));
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.seek("B", SeekMode::Partial));
    EXPECT_EQ(t.recNo(), 3);
    EXPECT_EQ(seekTrips("F", &found), 0u);
    EXPECT_FALSE(found);
    EXPECT_TRUE(t.eof());
    {
        Transaction tx(*db);
        EXPECT_EQ(seekTrips("A"), 1u);
    }
    // Another workstation's change, once announced, is read.
    ASSERT_TRUE(changedElsewhere(*db, server.address(), "UPDATE \"TYPES\" SET \"DESCR\" = 'changed' WHERE \"TYPE\" = 'C'"));
    EXPECT_GT(seekTrips("C"), 0u);
    EXPECT_EQ(t["DESCR"].asString(), "changed");
    EXPECT_EQ(seekTrips("C"), 0u);
    // A write through this cursor: its record is kept as written, the others as they were.
    t.seek("A", SeekMode::Exact);
    t.edit();
    t["DESCR"].setAsString("mine");
    t.post();
    EXPECT_EQ(seekTrips("C"), 0u);
    EXPECT_EQ(t["DESCR"].asString(), "changed");
    EXPECT_EQ(seekTrips("A"), 0u);
    EXPECT_EQ(t["DESCR"].asString(), "mine");
    // A write through another cursor of this workstation: the next seek reads afresh.
    Table other;
    other.setFolder(dir.path());
    other.setTableName("TYPES");
    other.setIndexName("TYPE");
    other.open();
    ASSERT_TRUE(other.seek("E", SeekMode::Exact));
    other.edit();
    other["DESCR"].setAsString("theirs");
    other.post();
    EXPECT_GT(seekTrips("E"), 0u);
    EXPECT_EQ(t["DESCR"].asString(), "theirs");
}

// A table with more records than are read whole goes on asking the server for each seek, one
// trip each: the first brings the record sought with all its fields, and the seeks after it
// the fields read so far, by one statement that is prepared on its third run (in the same trip).
TEST_F(ServerTrips, SeeksOnALargeTableEachAskTheServer)
{
    Table t;
    open(t, "VEHICLE");
    addUnits(t, 80);
    Table again;
    open(again, "VEHICLE");
    QList<quint64> trips;
    for (int unit : {5, 70, 12, 33}) {
        const quint64 before = PgConnection::roundTrips();
        EXPECT_TRUE(again.seek(QString("%1").arg(unit, 6), SeekMode::Exact));
        EXPECT_EQ(again["UNIT"].asInteger(), unit);
        trips << PgConnection::roundTrips() - before;
    }
    EXPECT_EQ(trips, QList<quint64>({1, 1, 1, 1}));
}

// The same seek again finds the same record without asking, while nothing can have changed it:
// not after a write to the table here, another workstation's change once announced, another
// filter, or inside a transaction begun since.
TEST_F(ServerTrips, TheSameSeekAgainAsksNothingWhileNothingCanHaveChangedIt)
{
    Table t;
    open(t, "VEHICLE");
    addUnits(t, 80, "Make %1");
    Table again;
    open(again, "VEHICLE");
    const auto seekTrips = [&](int unit, bool expectFound = true) {
        const quint64 before = PgConnection::roundTrips();
        EXPECT_EQ(again.seek(QString("%1").arg(unit, 6), SeekMode::Exact), expectFound) << unit;
        if (expectFound)
            EXPECT_EQ(again["UNIT"].asInteger(), unit);
        return PgConnection::roundTrips() - before;
    };
    EXPECT_EQ(seekTrips(12), 1u);
    EXPECT_EQ(seekTrips(12), 0u);
    EXPECT_EQ(again["MAKE"].asString(), "Make 12");
    again.next();
    EXPECT_EQ(again["UNIT"].asInteger(), 13);
    EXPECT_EQ(seekTrips(12), 0u); // moved away meanwhile: the same record again
    EXPECT_EQ(again["MAKE"].asString(), "Make 12");
    EXPECT_EQ(seekTrips(99, false), 1u);
    EXPECT_EQ(seekTrips(99, false), 0u);
    EXPECT_TRUE(again.eof());
    // A write here to another table changes nothing of this one.
    Table groups;
    open(groups, "GROUPS");
    groups.append();
    groups["UNIT"].setAsInteger(1);
    groups.post();
    EXPECT_EQ(seekTrips(12), 1u); // the last seek was another
    EXPECT_EQ(seekTrips(12), 0u);
    // A write to the table.
    t.seek(QString("%1").arg(40, 6), SeekMode::Exact);
    t.edit();
    t["MAKE"].setAsString("Changed here");
    t.post();
    EXPECT_EQ(seekTrips(12), 1u);
    // Another workstation's change, once announced.
    ASSERT_TRUE(changedElsewhere(*db, server.address(), "UPDATE \"VEHICLE\" SET \"MAKE\" = 'Elsewhere' WHERE \"UNIT\" = 12"));
    EXPECT_EQ(seekTrips(12), 1u);
    EXPECT_EQ(again["MAKE"].asString(), "Elsewhere");
    // Another filter.
    again.setFilter("UNIT > 20");
    again.setFiltered(true);
    EXPECT_EQ(seekTrips(12, false), 1u);
    again.setFiltered(false);
    EXPECT_EQ(seekTrips(12), 1u);
    // A transaction begun since reads for itself.
    {
        Transaction tx(*db);
        EXPECT_EQ(seekTrips(12), 1u);
        EXPECT_EQ(seekTrips(12), 0u);
    }
    EXPECT_EQ(seekTrips(12), 1u);
}

// A count of the records asked again (a grid and a navigator over one cursor) asks nothing while
// nothing can have changed what it counted; a write here, another workstation's change, another
// scope or filter and a transaction begun since each count again.
TEST_F(ServerTrips, TheSameCountAgainAsksNothingWhileNothingCanHaveChangedIt)
{
    Table t;
    open(t, "VEHICLE");
    addUnits(t, 30, "Make %1");
    Table again;
    open(again, "VEHICLE");
    const auto countTrips = [&](qint64 expected) {
        const quint64 before = PgConnection::roundTrips();
        EXPECT_EQ(again.recordCount(), expected);
        return PgConnection::roundTrips() - before;
    };
    EXPECT_EQ(countTrips(30), 1u);
    EXPECT_EQ(countTrips(30), 0u);
    // A write here to another table changes nothing of this one.
    Table groups;
    open(groups, "GROUPS");
    groups.append();
    groups["UNIT"].setAsInteger(1);
    groups.post();
    EXPECT_EQ(countTrips(30), 0u);
    // A record added to the table through another cursor.
    t.append();
    t["UNIT"].setAsInteger(31);
    t.post();
    EXPECT_EQ(countTrips(31), 1u);
    EXPECT_EQ(countTrips(31), 0u);
    // Another workstation's change, once announced.
    ASSERT_TRUE(changedElsewhere(*db, server.address(), "DELETE FROM \"VEHICLE\" WHERE \"UNIT\" > 25"));
    EXPECT_EQ(countTrips(25), 1u);
    // Another scope, and back.
    again.setScope(QString("%1").arg(5, 6), QString("%1").arg(9, 6));
    EXPECT_EQ(countTrips(5), 1u);
    EXPECT_EQ(countTrips(5), 0u);
    again.setScope(QString("%1").arg(5, 6), QString("%1").arg(12, 6));
    EXPECT_EQ(countTrips(8), 1u);
    again.cancelScope();
    EXPECT_EQ(countTrips(25), 1u);
    // A filter's count is asked each time.
    again.setFilter("UNIT > 20");
    again.setFiltered(true);
    EXPECT_EQ(countTrips(5), 1u);
    again.setFiltered(false);
    EXPECT_EQ(countTrips(25), 0u); // the count before the filter still holds
    // A transaction begun since counts for itself.
    {
        Transaction tx(*db);
        EXPECT_EQ(countTrips(25), 1u);
        EXPECT_EQ(countTrips(25), 0u);
    }
    EXPECT_EQ(countTrips(25), 1u);
}

// A cursor that walks away from a record and comes back to its bookmark asks nothing while the
// record cannot have changed; after another workstation's change it reads it again, and a
// record removed meanwhile is not come back to.
TEST_F(ServerTrips, BackToABookmarkAsksNothingWhileTheRecordCannotHaveChanged)
{
    Table t;
    open(t, "VEHICLE");
    addUnits(t, 80, "Make %1");
    ASSERT_TRUE(t.seek(QString("%1").arg(30, 6), SeekMode::Exact));
    EXPECT_EQ(t["MAKE"].asString(), "Make 30");
    const auto back = [&](const Table::Bookmark& mark, bool* there = nullptr) {
        for (int i = 0; i < 3; ++i)
            t.next();
        EXPECT_EQ(t["UNIT"].asInteger(), 33);
        const quint64 before = PgConnection::roundTrips();
        const bool ok = t.returnTo(mark);
        if (there)
            *there = ok;
        return PgConnection::roundTrips() - before;
    };
    Table::Bookmark mark = t.bookmark();
    EXPECT_EQ(back(mark), 0u);
    EXPECT_EQ(t.recNo(), 30);
    EXPECT_EQ(t["MAKE"].asString(), "Make 30");
    t.next(); // the walk goes on from there in the index's order
    EXPECT_EQ(t["UNIT"].asInteger(), 31);
    // Another workstation's change, once announced: read again.
    ASSERT_TRUE(t.seek(QString("%1").arg(30, 6), SeekMode::Exact));
    mark = t.bookmark();
    ASSERT_TRUE(changedElsewhere(*db, server.address(), "UPDATE \"VEHICLE\" SET \"MAKE\" = 'Elsewhere' WHERE \"UNIT\" = 30"));
    EXPECT_EQ(back(mark), 1u);
    EXPECT_EQ(t["MAKE"].asString(), "Elsewhere");
    // Removed elsewhere meanwhile: not come back to.
    mark = t.bookmark();
    ASSERT_TRUE(changedElsewhere(*db, server.address(), "DELETE FROM \"VEHICLE\" WHERE \"UNIT\" = 30"));
    bool there = true;
    back(mark, &there);
    EXPECT_FALSE(there);
}

// A small table under a filter the server decides is read whole with the filter: its seeks
// find what the server would, the records held back passed over, without asking again.
TEST_F(ServerTrips, ASmallTableUnderAFilterTheServerDecidesIsReadWholeWithIt)
{
    TableDef d;
    d.name = "RATES";
    d.fields = {charField("TYPE", 4), numField("RATE", 6, 2)};
    d.indexes = {{"TYPE", "TYPE", "", false, false}};
    db->createTable(d);
    Table t;
    t.setFolder(dir.path());
    t.setTableName("RATES");
    t.setIndexName("TYPE");
    t.open();
    for (const auto& [type, rate] : {std::pair{"A", 1.5}, {"B", 0.0}, {"C", 2.0}, {"D", 0.0}}) {
        t.append();
        t["TYPE"].setAsString(type);
        t["RATE"].setAsFloat(rate);
        t.post();
    }
    t.setFilter("RATE > 0");
    t.setFiltered(true);
    const auto seekTrips = [&](const QString& key, bool* found) {
        const quint64 before = PgConnection::roundTrips();
        *found = t.seek(key, SeekMode::Soft);
        return PgConnection::roundTrips() - before;
    };
    bool found = false;
    EXPECT_EQ(seekTrips("A", &found), 1u);
    EXPECT_TRUE(found);
    EXPECT_EQ(t["RATE"].asFloat(), 1.5);
    EXPECT_EQ(seekTrips("B", &found), 0u);
    EXPECT_FALSE(found);
    EXPECT_EQ(t["TYPE"].asString(), "C"); // the next one the filter passes
    EXPECT_EQ(seekTrips("D", &found), 0u);
    EXPECT_FALSE(found);
    EXPECT_TRUE(t.eof());
    // Without the filter the table is read again, every record in it.
    t.setFiltered(false);
    EXPECT_EQ(seekTrips("B", &found), 1u);
    EXPECT_TRUE(found);
    EXPECT_EQ(t["RATE"].asFloat(), 0.0);
}

// A small table read whole inside a transaction stays so as the transaction changes its
// records through the cursor: a record changed and sought again reads as a fresh cursor reads
// it once committed, field by field, every kind of field.
TEST_F(ServerTrips, ASmallTableChangedInATransactionReadsAsStored)
{
    TableDef d;
    d.name = "CODES";
    d.fields = TableDef::parseDefinition("CODE,C,4;DESCR,C,20;VALUE,N,10,2;COUNT,I;ON,L;WHEN,D;NOTE,M");
    d.indexes = {{"CODE", "CODE", "", false, false}};
    db->createTable(d);
    Table t;
    t.setFolder(dir.path());
    t.setTableName("CODES");
    t.setIndexName("CODE");
    t.open();
    for (const char* code : {"1100", "1200", "2200", "4000"}) {
        t.append();
        t["CODE"].setAsString(code);
        t["VALUE"].setAsFloat(10);
        t.post();
    }
    const auto change = [&](const QString& code, int n) {
        ASSERT_TRUE(t.seek(code, SeekMode::Exact));
        t.edit();
        t["DESCR"].setAsString(n % 2 ? QString("Odd %1").arg(n) : QString());
        t["VALUE"].setAsFloat(t["VALUE"].asFloat() + 0.25 * n);
        t["COUNT"].setAsInteger(n);
        t["ON"].setAsBoolean(n % 2);
        t["WHEN"].setAsDate(QDate(2026, 12, n));
        t["NOTE"].setAsString(QString("Note\nof %1").arg(n));
        t.post();
    };
    QStringList seen;
    const auto record = [](Table& r) {
        QStringList f;
        for (int i = 0; i < r.fieldCount(); ++i)
            f << r.field(i).value().toString() + "/" + QString::number(r.field(i).value().typeId());
        return f.join("|");
    };
    quint64 seeks = 0;
    {
        Transaction tx(*db);
        int n = 0;
        for (const char* code : {"1100", "2200", "1100", "4000", "2200", "1200"})
            change(code, ++n);
        for (const char* code : {"1100", "1200", "2200", "4000"}) {
            const quint64 before = PgConnection::roundTrips();
            ASSERT_TRUE(t.seek(code, SeekMode::Exact));
            seeks += PgConnection::roundTrips() - before;
            seen << record(t);
        }
        tx.commit();
    }
    EXPECT_EQ(seeks, 0u);
    Table fresh;
    fresh.setFolder(dir.path());
    fresh.setTableName("CODES");
    fresh.setIndexName("CODE");
    fresh.open();
    QStringList stored;
    for (fresh.first(); !fresh.eof(); fresh.next())
        stored << record(fresh);
    EXPECT_EQ(seen, stored);
    EXPECT_EQ(stored.value(0).section('|', 2, 2).toStdString(), "11/6"); // 10 + 0.25 + 0.75
}

// A walk started again on a table its open found empty asks nothing, until something changes.
TEST_F(ServerTrips, AWalkStartedAgainOnATableFoundEmptyAsksNothing)
{
    Table t;
    open(t, "GROUPS");
    ASSERT_TRUE(t.eof());
    quint64 before = PgConnection::roundTrips();
    t.first();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(PgConnection::roundTrips() - before, 0u);
    Table writer;
    open(writer, "GROUPS");
    writer.append();
    writer["UNIT"].setAsInteger(7);
    writer.post();
    before = PgConnection::roundTrips();
    t.first();
    EXPECT_FALSE(t.eof());
    EXPECT_EQ(t["UNIT"].asInteger(), 7);
    EXPECT_GT(PgConnection::roundTrips() - before, 0u);
}

namespace {

// Adds `amount` to a record's total the way the postings do: seek the key, lock the record
// (read as locked), change it, post it.
void addTo(Table& t, int unit, int amount)
{
    ASSERT_TRUE(t.seek(QString("%1").arg(unit, 6), SeekMode::Exact));
    t.edit();
    t.field("TOTAL").setAsInteger(t.field("TOTAL").asInteger() + amount);
    t.post();
}

// A table of totals by unit, with `units` records holding `start`.
void makeTotals(Database& db, const QString& folder, Table& t, int units, int start)
{
    TableDef d;
    d.name = "TOTALS";
    d.fields = {numField("UNIT", 6), numField("TOTAL", 10)};
    d.indexes = {{"UNIT", "STR(UNIT,6)", "", false, false}};
    db.createTable(d);
    t.setFolder(folder);
    t.setTableName("TOTALS");
    t.setIndexName("UNIT");
    t.open();
    for (int unit = 1; unit <= units; ++unit) {
        t.insert();
        t.field("UNIT").setAsInteger(unit);
        t.field("TOTAL").setAsInteger(start);
        t.post();
    }
}

QString valueThere(const ServerAddress& address, const QString& sql)
{
    PgConnection there(address);
    return there.queryValue(sql);
}

} // namespace

// Inside a transaction the writes go with the next request that waits for an answer, a
// record's lock comes with its read, and a record written there and still locked is neither
// read nor sought again: the same record changed ten times costs its first seek and its
// locked read, and the commit takes the writes with it; the locks go back after it, in the
// same request, which is counted as every other.
// The first seek reads the small table whole, and it stays so as this transaction writes it.
TEST_F(ServerTrips, RepeatedPostingsToOneRecordInATransactionCostTheirFirstReadAndTheCommit)
{
    Table vehicle;
    makeTotals(*db, dir.path(), vehicle, 3, 0);
    const quint64 before = PgConnection::roundTrips();
    {
        Transaction tx(*db);
        EXPECT_EQ(PgConnection::roundTrips() - before, 1u); // BEGIN with the lock of the writers
        for (int i = 0; i < 10; ++i)
            addTo(vehicle, 2, 5);
        EXPECT_EQ(PgConnection::roundTrips() - before, 3u); // the seek, the locked read
        addTo(vehicle, 3, 1);
        // Another record: found in the small table read whole by the first seek (kept as
        // written since), its locked read.
        EXPECT_EQ(PgConnection::roundTrips() - before, 4u);
        tx.commit();
    }
    // The commit carries the writes and gives the locks back after it, in one more trip.
    EXPECT_EQ(PgConnection::roundTrips() - before, 5u);
    EXPECT_EQ(valueThere(server.address(), "SELECT string_agg(\"TOTAL\"::text, ',' ORDER BY \"UNIT\") FROM \"TOTALS\""),
              "0,50,1");
    // Both records are free for another workstation once the transaction ended.
    PgConnection there(server.address());
    const QString space = QString::number(there.lockSpace(db->tableId("TOTALS")));
    EXPECT_EQ(there.queryValue("SELECT pg_try_advisory_lock(" + space + ", 2) AND pg_try_advisory_lock(" + space + ", 3)"),
              "t");
}

// A write sent with a later request that the server refuses fails the transaction there:
// the clerk is told, nothing of the transaction is written, and the next one saves as ever.
TEST_F(ServerTrips, AWriteSentAheadThatTheServerRefusesFailsItsTransaction)
{
    Table vehicle;
    makeTotals(*db, dir.path(), vehicle, 1, 0);
    {
        PgConnection there(server.address());
        there.exec("ALTER TABLE \"TOTALS\" ADD CONSTRAINT small CHECK (\"TOTAL\" < 100)");
    }
    try {
        Transaction tx(*db);
        addTo(vehicle, 1, 50);  // sent ahead of the next request
        addTo(vehicle, 1, 500); // refused by the server
        tx.commit();
        ADD_FAILURE() << "a refused write was taken as saved";
    } catch (const DbError& e) {
        EXPECT_NE(e.code(), ErrConnection);
    }
    EXPECT_EQ(valueThere(server.address(), "SELECT \"TOTAL\" FROM \"TOTALS\""), "0");
    {
        Transaction tx(*db);
        addTo(vehicle, 1, 7);
        tx.commit();
    }
    EXPECT_EQ(valueThere(server.address(), "SELECT \"TOTAL\" FROM \"TOTALS\""), "7");
}

// A write sent ahead that the server refuses is told in its own words, whichever request it
// went with: the commit; an opening of tables, which passes over what it is told, so that the
// next read is where the transaction fails; tables closed together, whose locks go back with
// what was sent ahead. Nothing of the transaction is written.
TEST_F(ServerTrips, AWriteSentAheadThatTheServerRefusesIsToldInItsOwnWords)
{
    Table vehicle;
    makeTotals(*db, dir.path(), vehicle, 1, 0);
    {
        PgConnection there(server.address());
        there.exec("ALTER TABLE \"TOTALS\" ADD CONSTRAINT small CHECK (\"TOTAL\" < 100)");
    }
    const QString refused = "The database server refused the change because it clashes with data already stored (new "
                            "row for relation \"TOTALS\" violates check constraint \"small\"). Please try again; if it "
                            "happens again, tell whoever looks after the database.";
    // The write the server refuses, sent ahead of the next request.
    const auto refusedWrite = [&] { addTo(vehicle, 1, 500); };
    const std::pair<const char*, std::function<void()>> nextRequests[] = {
        {"the commit", refusedWrite},
        {"an opening of tables",
         [&] {
             refusedWrite();
             const TablesOpening opening(dir.path(), {{"VEHICLE", "UNIT"}, {"GROUPS", "UNIT"}});
             Table t;
             open(t, "VEHICLE");
             t.first();
         }},
        {"tables closed together",
         [&] {
             Table t;
             open(t, "GROUPS");
             {
                 const TablesClosing closing(dir.path());
                 refusedWrite();
                 t.close();
             }
             open(t, "GROUPS");
         }},
    };
    for (const auto& [name, next] : nextRequests) {
        SCOPED_TRACE(name);
        try {
            Transaction tx(*db);
            addTo(vehicle, 1, 50);
            next();
            tx.commit();
            ADD_FAILURE() << "a refused write was taken as saved";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), refused);
            EXPECT_EQ(e.code(), ErrGeneral);
        }
        EXPECT_EQ(valueThere(server.address(), "SELECT \"TOTAL\" FROM \"TOTALS\""), "0");
    }
    {
        Transaction tx(*db);
        addTo(vehicle, 1, 7);
        tx.commit();
    }
    EXPECT_EQ(valueThere(server.address(), "SELECT \"TOTAL\" FROM \"TOTALS\""), "7");
}

// A record another workstation holds is refused when its lock and read come back together,
// and nothing of it stays locked here; a record another workstation changed and gave back
// is read as it now is, however often this one wrote it before.
TEST_F(ServerTrips, ALockAskedForWithItsReadIsRefusedWhileHeldElsewhereAndReadsWhatWasWritten)
{
    Table vehicle;
    makeTotals(*db, dir.path(), vehicle, 1, 10);
    PgConnection there(server.address());
    const QString space = QString::number(there.lockSpace(db->tableId("TOTALS")));
    ASSERT_EQ(there.queryValue("SELECT pg_try_advisory_lock(" + space + ", 1)"), "t");
    ASSERT_TRUE(vehicle.seek(QString("%1").arg(1, 6), SeekMode::Exact));
    try {
        vehicle.edit();
        ADD_FAILURE() << "a record held elsewhere was locked";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrRecordLocked);
    }
    EXPECT_FALSE(db->locks().isRecordLockedHere(db->tableId("TOTALS"), 1));
    there.exec("UPDATE \"TOTALS\" SET \"TOTAL\" = 20");
    there.exec("SELECT pg_advisory_unlock(" + space + ", 1)");
    {
        Transaction tx(*db);
        addTo(vehicle, 1, 1);
        tx.commit();
    }
    EXPECT_EQ(valueThere(server.address(), "SELECT \"TOTAL\" FROM \"TOTALS\""), "21");
}

// A record gone to for a change costs one trip inside a transaction: its lock and its read
// together. One another workstation holds is refused, with nothing of it locked here.
TEST_F(ServerTrips, ARecordGoneToForAChangeCostsOneTripWithItsLock)
{
    Table totals;
    makeTotals(*db, dir.path(), totals, 3, 10);
    PgConnection there(server.address());
    const QString space = QString::number(there.lockSpace(db->tableId("TOTALS")));
    ASSERT_EQ(there.queryValue("SELECT pg_try_advisory_lock(" + space + ", 3)"), "t");
    {
        Transaction tx(*db);
        quint64 before = PgConnection::roundTrips();
        ASSERT_TRUE(totals.editRecord(2));
        EXPECT_EQ(PgConnection::roundTrips() - before, 1u);
        EXPECT_EQ(totals["TOTAL"].asInteger(), 10);
        totals["TOTAL"].setAsInteger(12);
        totals.post();
        try {
            totals.editRecord(3);
            ADD_FAILURE() << "a record held elsewhere was had";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), ErrRecordLocked);
        }
        EXPECT_EQ(totals.recNo(), 3);
        EXPECT_FALSE(db->locks().isRecordLockedHere(db->tableId("TOTALS"), 3));
        EXPECT_FALSE(totals.editRecord(9));
        tx.commit();
    }
    there.exec("SELECT pg_advisory_unlock(" + space + ", 3)");
    EXPECT_EQ(valueThere(server.address(), "SELECT string_agg(\"TOTAL\"::text, ',' ORDER BY \"UNIT\") FROM \"TOTALS\""),
              "10,12,10");
}

// Many records' field written together costs one trip for all their locks, the writes going
// with the commit; a record another workstation holds stops the write with nothing written,
// and one written earlier in the transaction is not asked for again.
TEST_F(ServerTrips, AFieldOfManyRecordsIsWrittenWithTheirLocksInOneTrip)
{
    Table totals;
    makeTotals(*db, dir.path(), totals, 40, 10);
    PgConnection there(server.address());
    const QString space = QString::number(there.lockSpace(db->tableId("TOTALS")));
    QList<std::pair<qint64, QVariant>> values;
    for (qint64 recno = 1; recno <= 30; ++recno)
        values.append({recno, QVariant(qint64(100 + recno))});
    {
        Transaction tx(*db);
        ASSERT_TRUE(totals.editRecord(2));
        totals["TOTAL"].setAsInteger(7);
        totals.post();
        const quint64 before = PgConnection::roundTrips();
        writeFieldTogether(*db, "TOTALS", "TOTAL", values);
        EXPECT_EQ(PgConnection::roundTrips() - before, 1u);
        // Held until the transaction ends: another workstation cannot have one.
        EXPECT_EQ(there.queryValue("SELECT pg_try_advisory_lock(" + space + ", 5)"), "f");
        tx.commit();
    }
    EXPECT_EQ(valueThere(server.address(), "SELECT string_agg(\"TOTAL\"::text, ',' ORDER BY \"UNIT\") "
                                           "FROM \"TOTALS\" WHERE \"UNIT\" IN (1, 2, 30, 31)"),
              "101,102,130,10");
    // Every lock was given back with the commit, each once.
    EXPECT_EQ(there.queryValue("SELECT pg_try_advisory_lock(" + space + ", 2) AND pg_try_advisory_lock(" + space + ", 5)"),
              "t");
    there.exec("SELECT pg_advisory_unlock(" + space + ", 2), pg_advisory_unlock(" + space + ", 5)");
    // Another workstation holds record 17: nothing is written, and nothing stays locked here.
    ASSERT_EQ(there.queryValue("SELECT pg_try_advisory_lock(" + space + ", 17)"), "t");
    for (auto& v : values)
        v.second = QVariant(qint64(500));
    try {
        Transaction tx(*db);
        writeFieldTogether(*db, "TOTALS", "TOTAL", values);
        tx.commit();
        ADD_FAILURE() << "a record held elsewhere was written";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrRecordLocked);
    }
    there.exec("SELECT pg_advisory_unlock(" + space + ", 17)");
    EXPECT_EQ(there.queryValue("SELECT pg_try_advisory_lock(" + space + ", 3)"), "t");
    EXPECT_EQ(valueThere(server.address(), "SELECT count(*) FROM \"TOTALS\" WHERE \"TOTAL\" = 500"), "0");
    // A field an index reads is refused.
    {
        Transaction tx(*db);
        EXPECT_THROW(writeFieldTogether(*db, "TOTALS", "UNIT", values), DbError);
    }
}

// Hundreds of records' field written together go a few hundred to a statement: every record
// takes its value (a record named twice its last), those not named keep theirs, and the write
// costs the one trip of the locks, the statements going with the commit.
TEST_F(ServerTrips, AFieldOfHundredsOfRecordsIsWrittenAFewHundredToAStatement)
{
    Table totals;
    makeTotals(*db, dir.path(), totals, 1000, 5);
    QList<std::pair<qint64, QVariant>> values;
    for (qint64 recno = 1; recno <= 950; ++recno)
        values.append({recno, QVariant(qint64(recno * 3))});
    values.append({7, QVariant(qint64(-2))});
    {
        Transaction tx(*db);
        const quint64 before = PgConnection::roundTrips();
        writeFieldTogether(*db, "TOTALS", "TOTAL", values);
        EXPECT_EQ(PgConnection::roundTrips() - before, 1u);
        tx.commit();
    }
    EXPECT_EQ(valueThere(server.address(), "SELECT count(*) FROM \"TOTALS\" WHERE \"TOTAL\" = \"UNIT\" * 3"), "949");
    EXPECT_EQ(valueThere(server.address(), "SELECT string_agg(\"TOTAL\"::text, ',' ORDER BY \"UNIT\") FROM \"TOTALS\" "
                                           "WHERE \"UNIT\" IN (7, 950, 951, 1000)"),
              "-2,2850,5,5");
}

// A commit leaves what was read of the tables it did not write as good as before, whether read
// before the transaction or in it; a table it wrote is read again, and after a transaction
// undone every table is.
TEST_F(ServerTrips, ACommitLeavesWhatWasReadOfTheTablesItDidNotWriteGood)
{
    Table totals, vehicle, groups;
    makeTotals(*db, dir.path(), totals, 3, 0);
    for (auto [t, name] : {std::pair{&vehicle, "VEHICLE"}, std::pair{&groups, "GROUPS"}}) {
        open(*t, name);
        addUnits(*t, 3, QString(name) + " %1");
    }
    const auto seekTrips = [](Table& t, int unit) {
        const quint64 before = PgConnection::roundTrips();
        EXPECT_TRUE(t.seek(QString("%1").arg(unit, 6), SeekMode::Exact));
        EXPECT_EQ(t["UNIT"].asInteger(), unit);
        return PgConnection::roundTrips() - before;
    };
    EXPECT_EQ(seekTrips(vehicle, 1), 1u); // read whole outside a transaction
    {
        Transaction tx(*db);
        EXPECT_EQ(seekTrips(groups, 2), 1u); // read whole inside it
        addTo(totals, 1, 5);
        tx.commit();
    }
    EXPECT_EQ(seekTrips(vehicle, 3), 0u);
    EXPECT_EQ(seekTrips(groups, 3), 0u);
    EXPECT_EQ(groups["MAKE"].asString(), "GROUPS 3");
    const quint64 before = PgConnection::roundTrips();
    ASSERT_TRUE(totals.seek(QString("%1").arg(1, 6), SeekMode::Exact));
    EXPECT_EQ(totals["TOTAL"].asInteger(), 5);
    EXPECT_EQ(PgConnection::roundTrips() - before, 1u); // written by the transaction
    {
        Transaction tx(*db);
        addTo(totals, 2, 5);
    } // undone
    EXPECT_EQ(seekTrips(vehicle, 2), 1u);
    EXPECT_EQ(seekTrips(groups, 2), 1u);
}

// Records a walk bookmarked without reading them, on a table whose first records came with the
// others' opens, are come back to whole: their fields are there without asking.
TEST_F(ServerTrips, BookmarksOfRecordsReadAheadComeBackWhole)
{
    {
        Table t;
        open(t, "VEHICLE");
        addUnits(t, 3, "Make %1");
    }
    Table t;
    {
        const TablesOpening opening(dir.path(), {{"VEHICLE", "UNIT"}, {"GROUPS", "UNIT"}});
        open(t, "VEHICLE");
    }
    t.first();
    const quint64 before = PgConnection::roundTrips();
    std::vector<Table::Bookmark> marks;
    for (; !t.eof(); t.next())
        marks.push_back(t.bookmark());
    QStringList seen;
    for (const Table::Bookmark& mark : marks) {
        ASSERT_TRUE(t.returnTo(mark));
        seen << t["UNIT"].asString() + ' ' + t["MAKE"].asString();
    }
    EXPECT_EQ(PgConnection::roundTrips() - before, 0u);
    EXPECT_EQ(seen, (QStringList{"1 Make 1", "2 Make 2", "3 Make 3"}));
}

// Records added in a transaction wait for no answer: they go with the next request, and the
// cursor learns the new record's number from that answer, or asks for it when its number is
// wanted first. The walk, a change and a removal of the record added go on as ever; a record
// the server refuses fails the transaction where its answer comes; one whose transaction is
// undone leaves the cursor on no record.
TEST_F(ServerTrips, RecordsAddedInATransactionGoWithTheNextRequest)
{
    Table totals, other;
    makeTotals(*db, dir.path(), totals, 1, 0);
    other.setFolder(dir.path());
    other.setTableName("TOTALS");
    other.open();
    const auto add = [&](int unit, int total) {
        totals.append();
        totals["UNIT"].setAsInteger(unit);
        totals["TOTAL"].setAsInteger(total);
        totals.post();
    };
    {
        Transaction tx(*db);
        quint64 before = PgConnection::roundTrips();
        add(2, 20);
        add(3, 30);
        EXPECT_EQ(totals["TOTAL"].asInteger(), 30);
        EXPECT_EQ(PgConnection::roundTrips() - before, 0u);
        ASSERT_TRUE(other.gotoRecord(1)); // the next request takes both with it
        EXPECT_EQ(PgConnection::roundTrips() - before, 1u);
        EXPECT_EQ(totals.recNo(), 3);
        EXPECT_EQ(totals["UNIT"].asInteger(), 3);
        add(4, 40);
        EXPECT_EQ(totals.recNo(), 4); // asked for: one trip
        EXPECT_EQ(PgConnection::roundTrips() - before, 2u);
        add(5, 50);
        totals.edit(); // the record added, changed: known without reading it
        totals["TOTAL"].setAsInteger(55);
        totals.post();
        totals.prior();
        EXPECT_EQ(totals["UNIT"].asInteger(), 4);
        add(6, 60);
        totals.deleteRecord();
        tx.commit();
    }
    EXPECT_EQ(valueThere(server.address(), "SELECT string_agg(\"UNIT\" || '=' || \"TOTAL\", ',' ORDER BY _recno) "
                                           "FROM \"TOTALS\""),
              "1=0,2=20,3=30,4=40,5=55");
    {
        PgConnection there(server.address());
        there.exec("ALTER TABLE \"TOTALS\" ADD CONSTRAINT small CHECK (\"TOTAL\" < 100)");
    }
    try {
        Transaction tx(*db);
        add(7, 70);
        add(8, 800); // refused by the server
        totals.recNo();
        ADD_FAILURE() << "a refused record was taken as added";
    } catch (const DbError& e) {
        EXPECT_NE(e.code(), ErrConnection);
    }
    EXPECT_EQ(totals.recNo(), 0);
    {
        Transaction tx(*db);
        add(9, 90);
    } // undone
    EXPECT_EQ(totals.recNo(), 0);
    totals.first();
    EXPECT_EQ(totals["UNIT"].asInteger(), 1);
    EXPECT_EQ(valueThere(server.address(), "SELECT count(*) FROM \"TOTALS\""), "5");
}

// A table opened on its own asks for its open lock with its first read, in one trip. Open
// exclusively by another workstation, the open is refused and keeps nothing: the table is not
// open here, and opens once the other lets it go.
TEST_F(ServerTrips, ATableOpenedAloneAsksForItsLockWithItsFirstRead)
{
    {
        Table fill;
        open(fill, "VEHICLE");
        fill.append();
        fill["UNIT"].setAsInteger(1);
        fill["MAKE"].setAsString("Ford");
        fill.post();
    }
    Table t;
    quint64 before = PgConnection::roundTrips();
    open(t, "VEHICLE");
    EXPECT_EQ(t["MAKE"].asString(), "Ford");
    EXPECT_EQ(PgConnection::roundTrips() - before, 1u);
    t.close();
    EXPECT_TRUE(freeForAnother("VEHICLE"));

    PgConnection there(server.address());
    const QString space = QString::number(there.lockSpace(db->tableId("VEHICLE")));
    ASSERT_EQ(there.queryValue("SELECT pg_try_advisory_lock(" + space + ", 0)"), "t");
    try {
        open(t, "VEHICLE");
        ADD_FAILURE() << "a table open exclusively elsewhere was opened";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrExclusive);
    }
    EXPECT_FALSE(t.isOpen());
    there.exec("SELECT pg_advisory_unlock(" + space + ", 0)");
    open(t, "VEHICLE");
    EXPECT_EQ(t["MAKE"].asString(), "Ford");
    EXPECT_FALSE(there.queryValue("SELECT pg_try_advisory_lock(" + space + ", 0)") == "t");
    t.close();
    EXPECT_EQ(there.queryValue("SELECT pg_try_advisory_lock(" + space + ", 0)"), "t");
}

namespace {

// What a cursor knows of the records around its current one without asking: "yes", "no", or
// "ask" when it would have to ask.
QString told(const std::optional<bool>& known) { return !known ? "ask" : *known ? "yes" : "no"; }

} // namespace

// Tables opened together with their first records: a small one's count, whether it is empty
// and whether records come before and after the current one are known from that read, also at
// a bookmark come back to after a walk; a large one knows its first window's neighbours and
// asks for its count. A change announced from elsewhere is asked about again.
TEST_F(ServerTrips, CountsAndNeighboursComeFromTheRecordsAlreadyRead)
{
    {
        Table fill;
        open(fill, "VEHICLE");
        addUnits(fill, 3, "Make %1");
        Table more;
        open(more, "TARIFF");
        addUnits(more, 70, "Make %1");
    }
    Table small, large, none;
    {
        const TablesOpening opening(dir.path(), {{"VEHICLE", "UNIT"}, {"TARIFF", "UNIT"}, {"GROUPS", "UNIT"}});
        open(small, "VEHICLE");
        open(large, "TARIFF");
        open(none, "GROUPS");
    }
    quint64 before = PgConnection::roundTrips();
    EXPECT_EQ(small.recordCount(), 3);
    EXPECT_FALSE(small.isEmpty());
    EXPECT_EQ(none.recordCount(), 0);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(told(none.neighbourKnown(true)), "ask"); // no record to stand on
    struct Step {
        const char* move;
        qint64 unit;
        const char* prior;
        const char* next;
    };
    const auto walk = [](Table& t, const QList<Step>& steps) {
        for (const Step& s : steps) {
            const QString move = s.move;
            if (move == "next")
                t.next();
            else if (move == "prior")
                t.prior();
            else if (move == "first")
                t.first();
            EXPECT_EQ(t["UNIT"].asInteger(), s.unit) << s.move;
            EXPECT_EQ(told(t.neighbourKnown(false)), s.prior) << s.move << ' ' << s.unit;
            EXPECT_EQ(told(t.neighbourKnown(true)), s.next) << s.move << ' ' << s.unit;
        }
    };
    walk(small, {{"", 1, "no", "yes"}, {"next", 2, "yes", "yes"}, {"next", 3, "yes", "no"}});
    walk(large, {{"", 1, "no", "yes"}, {"next", 2, "yes", "yes"}});
    EXPECT_EQ(PgConnection::roundTrips() - before, 0u);
    for (int unit = 3; unit <= 8; ++unit)
        large.next();
    EXPECT_EQ(large["UNIT"].asInteger(), 8);
    EXPECT_EQ(told(large.neighbourKnown(false)), "yes");
    EXPECT_EQ(told(large.neighbourKnown(true)), "ask"); // the end of the first window
    EXPECT_EQ(PgConnection::roundTrips() - before, 0u);
    EXPECT_EQ(large.recordCount(), 70);
    EXPECT_EQ(PgConnection::roundTrips() - before, 1u);

    // A step back reads backwards from the current record: what comes before the record it
    // finds, and after it, is not known from that read alone.
    walk(large, {{"prior", 7, "ask", "ask"}});
    // A small table read whole knows both neighbours of every record, whichever way it went.
    before = PgConnection::roundTrips();
    walk(small, {{"prior", 2, "yes", "yes"}, {"first", 1, "no", "yes"}});
    EXPECT_EQ(PgConnection::roundTrips() - before, 0u);

    // Back at a bookmark after a walk through the table, the neighbours are known again.
    const Table::Bookmark mark = small.bookmark();
    while (!small.eof())
        small.next();
    before = PgConnection::roundTrips();
    ASSERT_TRUE(small.returnTo(mark));
    EXPECT_EQ(small["UNIT"].asInteger(), 1);
    EXPECT_EQ(told(small.neighbourKnown(false)), "no");
    EXPECT_EQ(told(small.neighbourKnown(true)), "yes");
    EXPECT_EQ(PgConnection::roundTrips() - before, 0u);
    // Not under a filter it was not made under: what it knew was of the records without one.
    small.setFilter("UNIT < 3");
    small.setFiltered(true);
    ASSERT_TRUE(small.returnTo(mark));
    EXPECT_EQ(told(small.neighbourKnown(true)), "ask");
    small.setFiltered(false);
    ASSERT_TRUE(small.returnTo(mark));
    EXPECT_EQ(told(small.neighbourKnown(true)), "yes");

    // Another workstation's change, once announced: asked again, and found as it is now.
    ASSERT_TRUE(changedElsewhere(*db, server.address(), "DELETE FROM \"VEHICLE\" WHERE \"UNIT\" = 2"));
    EXPECT_EQ(told(small.neighbourKnown(true)), "ask");
    before = PgConnection::roundTrips();
    EXPECT_EQ(small.recordCount(), 2);
    EXPECT_EQ(PgConnection::roundTrips() - before, 1u);
    small.next();
    EXPECT_EQ(small["UNIT"].asInteger(), 3);
}

// A record of a table in record-number order read whole by the opening is gone to without
// asking while that read holds; an edit's lock still reads the record as stored.
TEST_F(ServerTrips, ARecordReadWithTheOpeningIsGoneToWithoutAsking)
{
    {
        Table fill;
        open(fill, "SOURCE");
        addUnits(fill, 6, "Counter %1");
    }
    const auto openAlone = [this](Table& t) {
        t.setFolder(dir.path());
        t.setTableName("SOURCE");
        const TablesOpening opening(dir.path(), {{"SOURCE", ""}});
        t.open();
    };
    {
        Table t;
        openAlone(t);
        PgConnection there(server.address());
        there.exec("UPDATE \"SOURCE\" SET \"MAKE\" = 'Changed' WHERE _recno = 4");
        ASSERT_TRUE(t.editRecord(4));
        EXPECT_EQ(t["MAKE"].asString(), "Changed");
        t.cancel();
    }
    ASSERT_TRUE(changedElsewhere(*db, server.address(), "UPDATE \"SOURCE\" SET \"MAKE\" = 'Again' WHERE _recno = 5"));
    Table t;
    openAlone(t);
    quint64 before = PgConnection::roundTrips();
    ASSERT_TRUE(t.gotoRecord(5));
    EXPECT_EQ(t["MAKE"].asString(), "Again");
    EXPECT_EQ(t["UNIT"].asInteger(), 5);
    EXPECT_EQ(PgConnection::roundTrips() - before, 0u);
    EXPECT_FALSE(t.gotoRecord(9));
    EXPECT_EQ(t.recNo(), 5);
}

// Every request that waits for the server counts as a round trip, whatever it carries: a commit
// (with the locks given back after it, or without a lock to give back), a rollback and a
// statement run on its own each count one, as the server sees them. The locks of the records
// written go back in the same trip as the commit or the rollback.
TEST_F(ServerTrips, ACommitARollbackAndAStatementRunOnItsOwnEachCountOneTrip)
{
    Table totals;
    makeTotals(*db, dir.path(), totals, 3, 10);
    const auto tripsOf = [](const std::function<void()>& f) {
        const quint64 before = PgConnection::roundTrips();
        f();
        return PgConnection::roundTrips() - before;
    };
    PgConnection there(server.address());
    const QString space = QString::number(there.lockSpace(db->tableId("TOTALS")));
    const auto freeThere = [&](int unit) {
        const QString key = space + ", " + QString::number(unit);
        if (there.queryValue("SELECT pg_try_advisory_lock(" + key + ")") != "t")
            return false;
        there.exec("SELECT pg_advisory_unlock(" + key + ")");
        return true;
    };
    {
        Transaction tx(*db);
        addTo(totals, 1, 5); // the record's lock is held until the end
        EXPECT_FALSE(freeThere(1));
        EXPECT_EQ(tripsOf([&] { tx.commit(); }), 1u); // the lock given back with it
    }
    EXPECT_TRUE(freeThere(1));
    {
        Transaction tx(*db);
        ASSERT_TRUE(totals.seek(QString("%1").arg(2, 6), SeekMode::Exact)); // read, nothing locked
        EXPECT_EQ(tripsOf([&] { tx.commit(); }), 1u);
    }
    {
        auto undone = std::make_unique<Transaction>(*db);
        ASSERT_TRUE(totals.seek(QString("%1").arg(3, 6), SeekMode::Exact));
        EXPECT_EQ(tripsOf([&] { undone.reset(); }), 1u); // rolled back
    }
    // Rolled back with a record written: the record's lock is given back with the rollback.
    auto undone = std::make_unique<Transaction>(*db);
    addTo(totals, 3, 7);
    EXPECT_FALSE(freeThere(3));
    EXPECT_EQ(tripsOf([&] { undone.reset(); }), 1u);
    EXPECT_TRUE(freeThere(3));
    EXPECT_EQ(valueThere(server.address(), "SELECT string_agg(\"TOTAL\"::text, ',' ORDER BY \"UNIT\") FROM \"TOTALS\""),
              "15,10,10");
    EXPECT_EQ(tripsOf([&] { PQclear(there.run("SELECT 1")); }), 1u);
    EXPECT_EQ(tripsOf([&] { PQclear(there.run("BEGIN")); }), 1u);
    EXPECT_EQ(tripsOf([&] { PQclear(there.run("ROLLBACK")); }), 1u);
}
