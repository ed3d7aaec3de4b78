#include "BackendCase.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/FieldWrite.h"
#include "db/LockFile.h"
#include "db/PgConnection.h"
#include "db/Statement.h"
#include "db/Table.h"
#include "support/PgTestServer.h"
#include "support/RecordFreeElsewhere.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace db;

namespace {

TableDef vehicleDef()
{
    TableDef d;
    d.name = "VEHICLE";
    d.fields = {numField("UNIT", 6), charField("REGNO", 8), charField("MAKE", 20), numField("STATUS", 1),
                dateField("D_TOFF"), moneyField("PRICE"), logicalField("TEMP"), memoField("NOTES")};
    d.indexes = {{"UNIT", "STR(UNIT,6)", "", false, false},
                 {"REGNO", "UPPER(REGNO)", "", false, false},
                 {"ONFLEET", "STR(UNIT,6)", "EMPTY(D_TOFF)", false, false},
                 {"MAKEDATE", "UPPER(MAKE)+DTOS(D_TOFF)", "", false, false}};
    return d;
}

struct TableEngine : BackendCase {
    void SetUp() override
    {
        BackendCase::SetUp();
        if (!IsSkipped())
            db->createTable(vehicleDef());
    }

    void add(Table& t, int unit, const QString& reg, const QString& make, QDate off = {}, int status = 0)
    {
        t.append();
        t["UNIT"].setAsInteger(unit);
        t["REGNO"].setAsString(reg);
        t["make"].setAsString(make);
        t["STATUS"].setAsInteger(status);
        t["D_TOFF"].setAsDate(off);
        t.post();
    }

    void openOnUnit(Table& t)
    {
        t.setFolder(dir.path());
        t.setTableName("VEHICLE");
        t.setIndexName("UNIT");
        t.open();
    }

    void fill(Table& t)
    {
        add(t, 30, "AB12CDE", "Ford");
        add(t, 10, "xy99zzz", "Vauxhall", QDate(2024, 3, 1), 4);
        add(t, 20, "CD34EFG", "Ford", QDate(2023, 1, 15), 5);
        add(t, 40, "ab12cdf", "Toyota");
    }
};

QList<int> units(Table& t)
{
    QList<int> out;
    for (t.first(); !t.eof(); t.next())
        out << int(t["UNIT"].asInteger());
    return out;
}

} // namespace

TEST_P(TableEngine, NavigatesInIndexOrderAndRecordOrder)
{
    Table t;
    t.setFolder(dir.path());
    t.setTableName("Vehicle.adt");
    t.open();
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.bof());
    fill(t);
    EXPECT_EQ(units(t), (QList<int>{30, 10, 20, 40}));
    t.setIndexName("unit");
    EXPECT_EQ(units(t), (QList<int>{10, 20, 30, 40}));
    t.last();
    EXPECT_EQ(t["UNIT"].asInteger(), 40);
    t.prior();
    EXPECT_EQ(t["UNIT"].asInteger(), 30);
    t.prior();
    t.prior();
    EXPECT_EQ(t["UNIT"].asInteger(), 10);
    EXPECT_FALSE(t.bof());
    t.prior();
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t["UNIT"].asInteger(), 10);
    // The index with a FOR condition holds only the vehicles still on the fleet.
    t.setIndexName("ONFLEET");
    EXPECT_EQ(units(t), (QList<int>{30, 40}));
    EXPECT_EQ(t.recordCount(), 2);
    t.setIndexName("");
    EXPECT_EQ(t.recordCount(), 4);
}

TEST_P(TableEngine, SeeksSoftExactAndPartial)
{
    Table t;
    t.setFolder(dir.path());
    t.setTableName("VEHICLE");
    t.setIndexName("REGNO");
    t.open();
    fill(t);

    EXPECT_TRUE(t.seek("AB12CDE"));
    EXPECT_EQ(t["UNIT"].asInteger(), 30);
    EXPECT_FALSE(t.seek("AB12CDD")); // soft: lands on the next higher key
    EXPECT_EQ(t["UNIT"].asInteger(), 30);
    EXPECT_FALSE(t.eof());
    EXPECT_TRUE(t.seek("AB12", SeekMode::Partial));
    EXPECT_EQ(t["UNIT"].asInteger(), 30);
    EXPECT_FALSE(t.seek("AB12", SeekMode::Exact));
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.seek("XY99ZZZ", SeekMode::Exact));
    EXPECT_EQ(t["UNIT"].asInteger(), 10);
    EXPECT_FALSE(t.seek("ZZ"));
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t["UNIT"].asInteger(), 0); // past the last key every field is empty
    EXPECT_THROW(t.edit(), DbError);
    t.prior();
    EXPECT_EQ(t["REGNO"].asString(), "xy99zzz");

    t.setIndexName("UNIT");
    EXPECT_TRUE(t.seek("    20"));
    EXPECT_EQ(t["REGNO"].asString(), "CD34EFG");
    t.setIndexName("MAKEDATE");
    EXPECT_TRUE(t.seek("FORD                20230115"));
    EXPECT_EQ(t["UNIT"].asInteger(), 20);
}

TEST_P(TableEngine, ScopesAndFilters)
{
    Table t;
    t.setFolder(dir.path());
    t.setTableName("VEHICLE");
    t.open();
    fill(t);
    t.setIndexName("MAKEDATE");
    t.setScope("FORD", "FORD");
    t.first();
    EXPECT_EQ(units(t), (QList<int>{30, 20})); // empty date sorts first
    EXPECT_EQ(t.recordCount(), 2);
    t.cancelScope();
    t.setIndexName("UNIT");
    t.setScope("    15", "    35");
    EXPECT_EQ(units(t), (QList<int>{20, 30}));
    t.cancelScope();

    t.setFilter("STATUS <> 4 .and. upper(make) = 'FO'");
    t.setFiltered(true);
    EXPECT_EQ(units(t), (QList<int>{20, 30}));
    t.setFilter("D_TOFF >= CTOD('01/01/2024') or TEMP");
    EXPECT_EQ(units(t), (QList<int>{10}));
    t.setFilter("");
    EXPECT_EQ(units(t), (QList<int>{10, 20, 30, 40}));
}

TEST_P(TableEngine, EditPostCancelDeleteAndRecordNumbers)
{
    Table t;
    t.setFolder(dir.path());
    t.setTableName("VEHICLE");
    t.setIndexName("UNIT");
    t.open();
    fill(t);
    ASSERT_TRUE(t.gotoRecord(2));
    EXPECT_EQ(t["UNIT"].asInteger(), 10);
    EXPECT_FALSE(t.gotoRecord(99));
    EXPECT_EQ(t.recNo(), 2);

    EXPECT_THROW(t["MAKE"].setAsString("x"), DbError); // not in edit mode
    t.edit();
    t["MAKE"].setAsString("Opel and a much longer name than fits");
    t["PRICE"].setAsCurrency(Currency::fromRaw(123456));
    t["UNIT"].setAsInteger(50);
    t.post();
    EXPECT_EQ(t["MAKE"].asString(), "Opel and a much long");
    EXPECT_EQ(units(t), (QList<int>{20, 30, 40, 50}));
    t.last();
    EXPECT_EQ(t["PRICE"].asCurrency().raw, 123456);

    t.edit();
    t["MAKE"].setAsString("Changed");
    t.cancel();
    EXPECT_EQ(t["MAKE"].asString(), "Opel and a much long");

    t.insert();
    t["UNIT"].setAsInteger(5);
    t.cancel();
    EXPECT_EQ(units(t), (QList<int>{20, 30, 40, 50}));

    // Deleting moves to the next record; record numbers are not reused.
    t.seek("    30");
    t.deleteRecord();
    EXPECT_EQ(t["UNIT"].asInteger(), 40);
    add(t, 60, "NEW", "Seat");
    EXPECT_EQ(t.recNo(), 5);
}

TEST_P(TableEngine, ClearErrorsForMissingThings)
{
    Table t;
    t.setFolder(dir.path());
    t.setTableName("NOSUCH");
    try {
        t.open();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrNotFound);
        EXPECT_TRUE(e.message().contains("NOSUCH"));
    }
    t.setTableName("VEHICLE");
    t.open();
    try {
        t.field("BAL" + QString::number(3));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), "Field BAL3 does not exist in table VEHICLE");
    }
    EXPECT_THROW(t.setIndexName("NOINDEX"), DbError);
    try {
        t.setFilter("STATUS <> ");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrExpression);
    }
    TableDef bad = vehicleDef();
    bad.name = "BAD";
    bad.indexes = {{"X", "STR(NOFIELD,6)", "", false, false}};
    EXPECT_THROW(db->createTable(bad), DbError);
    EXPECT_FALSE(db->hasTable("BAD"));
}

TEST_P(TableEngine, RecordLocksBetweenCursors)
{
    Table a, b;
    for (Table* t : {&a, &b}) {
        t->setFolder(dir.path());
        t->setTableName("VEHICLE");
        t->open();
    }
    fill(a);
    a.first();
    b.first();
    a.edit();
    try {
        b.edit();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrRecordLocked);
    }
    a["MAKE"].setAsString("Audi");
    a.post();
    b.edit(); // now free, and the edit reads the posted value
    EXPECT_EQ(b["MAKE"].asString(), "Audi");
    b.cancel();

    // A record deleted meanwhile is an error, not a lock to wait for.
    a.first();
    b.first();
    a.deleteRecord();
    try {
        b.edit();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrRecordDeleted);
    }
    EXPECT_THROW(b.refresh(), DbError);
}

// Going to a record to change it: there and locked, read as it is once locked; no such
// record leaves the cursor where it was with nothing locked; one another cursor holds is
// refused with the cursor on it, and is had once given back. The walk goes on from there.
TEST_P(TableEngine, ARecordGoneToForAChangeIsLockedAndReadAsItIs)
{
    Table a, b;
    openOnUnit(a);
    openOnUnit(b);
    fill(a);
    const int vehicle = db->tableId("VEHICLE");
    ASSERT_TRUE(b.seek(QString("%1").arg(20, 6), SeekMode::Exact));
    const qint64 ford = b.recNo();
    b.edit();
    b["MAKE"].setAsString("Fiat");
    b.post();
    a.first();
    ASSERT_TRUE(a.editRecord(ford));
    EXPECT_EQ(a.state(), TableState::Edit);
    EXPECT_EQ(a["MAKE"].asString(), "Fiat");
    EXPECT_TRUE(db->locks().isRecordLockedHere(vehicle, ford));
    a["MAKE"].setAsString("Seat");
    a.post();
    a.next();
    EXPECT_EQ(a["UNIT"].asInteger(), 30);

    a.first();
    EXPECT_FALSE(a.editRecord(99));
    EXPECT_FALSE(a.editRecord(0));
    EXPECT_EQ(a.state(), TableState::Browse);
    EXPECT_EQ(a["UNIT"].asInteger(), 10);
    EXPECT_FALSE(db->locks().isRecordLockedHere(vehicle, 99));

    ASSERT_TRUE(b.seek(QString("%1").arg(20, 6), SeekMode::Exact));
    b.edit();
    try {
        a.editRecord(ford);
        ADD_FAILURE() << "a record another cursor holds was had";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrRecordLocked);
    }
    EXPECT_EQ(a.recNo(), ford);
    EXPECT_EQ(a.state(), TableState::Browse);
    b.cancel();
    ASSERT_TRUE(a.editRecord(ford));
    EXPECT_EQ(a["MAKE"].asString(), "Seat");
    a.cancel();
    EXPECT_FALSE(db->locks().isRecordLockedHere(vehicle, ford));
}

TEST_P(TableEngine, ExclusiveAndSharedOpens)
{
    Table a, b;
    for (Table* t : {&a, &b}) {
        t->setFolder(dir.path());
        t->setTableName("VEHICLE");
    }
    a.setExclusive(true);
    a.open();
    try {
        b.open();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrExclusive);
    }
    EXPECT_TRUE(a.downgradeToShared());
    b.open();
    EXPECT_FALSE(a.upgradeToExclusive());
    b.close();
    EXPECT_TRUE(a.upgradeToExclusive());
}

TEST_P(TableEngine, TransactionsOverSeveralTablesUndoEverything)
{
    TableDef other;
    other.name = "CASH";
    other.fields = {numField("RESNO", 6), moneyField("AMOUNT")};
    db->createTable(other);
    Table v, c;
    v.setFolder(dir.path());
    v.setTableName("VEHICLE");
    v.open();
    c.setFolder(dir.path());
    c.setTableName("CASH");
    c.open();
    try {
        Transaction tx(*db);
        add(v, 1, "A", "B");
        c.append();
        c["RESNO"].setAsInteger(1);
        c.post();
        throw std::runtime_error("failure in the middle");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(v.isEmpty());
    EXPECT_TRUE(c.isEmpty());
    {
        Transaction tx(*db);
        add(v, 1, "A", "B");
        tx.commit();
    }
    EXPECT_EQ(v.recordCount(), 1);
}

TEST_P(TableEngine, SeveralCursorsSeeEachOthersPosts)
{
    Table a, b;
    openOnUnit(a);
    openOnUnit(b);
    fill(a);
    b.first();
    b.next(); // 20, window of b now holds the next records
    add(a, 25, "NEW", "Kia");
    b.next();
    EXPECT_EQ(b["UNIT"].asInteger(), 25);
}

TEST_P(TableEngine, AWalkThatReachedTheEndOfItsScopeFindsRecordsAddedThereAfterwards)
{
    Table a, b;
    openOnUnit(a);
    openOnUnit(b);
    QList<int> all;
    for (int unit = 100; unit < 140; ++unit) {
        add(a, unit, "R" + QString::number(unit), "Ford");
        all << unit;
    }
    b.setScope("    50", "   500");
    EXPECT_EQ(units(b), all); // at the end of the scope, on its last record
    add(a, 150, "LATE", "Kia");
    b.next();
    ASSERT_FALSE(b.eof());
    EXPECT_EQ(b["UNIT"].asInteger(), 150);
    b.next();
    EXPECT_TRUE(b.eof());

    QList<int> back;
    for (b.last(); !b.bof(); b.prior())
        back << int(b["UNIT"].asInteger());
    EXPECT_EQ(back.size(), all.size() + 1);
    EXPECT_EQ(back.front(), 150);
    EXPECT_EQ(back.back(), 100);
    add(a, 60, "EARLY", "Kia");
    b.prior();
    ASSERT_FALSE(b.bof());
    EXPECT_EQ(b["UNIT"].asInteger(), 60);
    b.prior();
    EXPECT_TRUE(b.bof());
    add(a, 600, "OUTSIDE", "Kia"); // beyond the scope: the walk still ends where it did
    b.last();
    EXPECT_EQ(b["UNIT"].asInteger(), 150);
    b.next();
    EXPECT_TRUE(b.eof());
}

// Another workstation adds a record after the last one while this walk stands at the end: the
// next step finds it. (On a server such a change arrives as a notification, in its own time.)
TEST_P(TableEngine, AWalkAtTheEndOfAFileFindsARecordAnotherWorkstationAddedThere)
{
    if (GetParam() == Backend::Server)
        GTEST_SKIP() << "a server's change notification arrives in its own time";
    Table here;
    openOnUnit(here);
    for (int unit = 100; unit < 110; ++unit)
        add(here, unit, "R" + QString::number(unit), "Ford");
    here.setScope("    50", "   500");
    for (here.first(); !here.eof(); here.next()) {
    }
    // The other workstation: its own connection to the same file.
    Database::forget(Database::folderDatabasePath(dir.path()));
    {
        Table there;
        openOnUnit(there);
        add(there, 150, "LATE", "Kia");
    }
    here.next();
    ASSERT_FALSE(here.eof());
    EXPECT_EQ(here["UNIT"].asInteger(), 150);
}

// Many records share each key: walks go on from a place within a key's records, through
// windows of read-ahead, in both directions, after a change of direction and after a post.
TEST_P(TableEngine, WalksThroughRecordsThatShareTheirKeys)
{
    Table t;
    openOnUnit(t);
    t.setIndexName("MAKEDATE");
    const QStringList makes{"Ford", "Kia", "Audi"};
    QHash<QString, QList<int>> byMake; // units of each make in record order
    for (int unit = 1; unit <= 900; ++unit) {
        const QString make = makes[unit % 3];
        t.append();
        t["UNIT"].setAsInteger(unit);
        t["MAKE"].setAsString(make);
        t["PRICE"].setAsCurrency(Currency::fromRaw(qint64(unit) * 12345));
        t.post();
        byMake[make] << unit;
    }
    const QList<int> forward = byMake["Audi"] + byMake["Ford"] + byMake["Kia"];
    QList<int> reversed(forward.rbegin(), forward.rend());

    QList<int> seen;
    for (t.first(); !t.eof(); t.next()) {
        const int unit = int(t["UNIT"].asInteger());
        seen << unit;
        ASSERT_EQ(t["PRICE"].asCurrency(), Currency::fromRaw(qint64(unit) * 12345));
        ASSERT_DOUBLE_EQ(t["UNIT"].asFloat(), unit);
    }
    EXPECT_EQ(seen, forward);
    seen.clear();
    for (t.last(); !t.bof(); t.prior())
        seen << int(t["UNIT"].asInteger());
    EXPECT_EQ(seen, reversed);

    // Within the scope of one make; the key of each record as stored.
    t.setScope("KIA", "KIA");
    seen.clear();
    for (t.first(); !t.eof(); t.next()) {
        seen << int(t["UNIT"].asInteger());
        ASSERT_EQ(t.currentKey().toString(), QString("KIA").leftJustified(28));
    }
    EXPECT_EQ(seen, byMake["Kia"]);
    seen.clear();
    for (t.last(); !t.bof(); t.prior())
        seen << int(t["UNIT"].asInteger());
    EXPECT_EQ(seen, QList<int>(byMake["Kia"].rbegin(), byMake["Kia"].rend()));
    t.cancelScope();

    // Forwards into the Ford records, back a few, on again past a window's end; a post on the
    // way leaves the walk where it stood.
    t.first();
    for (int i = 0; i < 400; ++i)
        t.next();
    EXPECT_EQ(t["UNIT"].asInteger(), forward[400]);
    for (int i = 0; i < 150; ++i)
        t.prior();
    EXPECT_EQ(t["UNIT"].asInteger(), forward[250]);
    t.edit();
    t["STATUS"].setAsInteger(7);
    t.post();
    seen.clear();
    for (t.next(); !t.eof(); t.next())
        seen << int(t["UNIT"].asInteger());
    EXPECT_EQ(seen, forward.mid(251));
}

TEST_P(TableEngine, FieldsFirstReadMidwayAndEditsAfterPartialReadsKeepEveryValue)
{
    Table t;
    t.setFolder(dir.path());
    t.setTableName("VEHICLE");
    t.setIndexName("UNIT");
    t.open();
    for (int i = 1; i <= 40; ++i)
        add(t, i, QString("REG%1").arg(i), QString("Make%1").arg(i), QDate(2024, 1, 1).addDays(i), i % 3);
    // Move through reading one field only, then ask for others on the way.
    int n = 0;
    for (t.first(); !t.eof(); t.next()) {
        ++n;
        EXPECT_EQ(t["UNIT"].asInteger(), n);
        if (n == 25) {
            EXPECT_EQ(t["MAKE"].asString(), "Make25");
            EXPECT_EQ(t["D_TOFF"].asDate(), QDate(2024, 1, 1).addDays(25));
        }
        if (n == 30) {
            t.edit();
            t["STATUS"].setAsInteger(9);
            t.post();
        }
    }
    EXPECT_EQ(n, 40);
    Table check;
    check.setFolder(dir.path());
    check.setTableName("VEHICLE");
    check.setIndexName("UNIT");
    check.open();
    ASSERT_TRUE(check.seek("    30"));
    EXPECT_EQ(check["STATUS"].asInteger(), 9);
    EXPECT_EQ(check["REGNO"].asString(), "REG30");
    EXPECT_EQ(check["MAKE"].asString(), "Make30");
    EXPECT_EQ(check["D_TOFF"].asDate(), QDate(2024, 1, 1).addDays(30));
}

// A walk stops reading ahead the fields a loop no longer reads; a later read of one of them,
// a delete on the way and walks back must still give every record's own values.
TEST_P(TableEngine, FieldsALoopStopsReadingStillReadRightWhenAskedForAgain)
{
    Table t;
    openOnUnit(t);
    for (int i = 1; i <= 700; ++i)
        add(t, i, QString("R%1").arg(i), QString("Make%1").arg(i % 7), QDate(2024, 1, 1).addDays(i % 400), i % 5);
    const auto regOf = [](int unit) { return QString("R%1").arg(unit); };

    QList<int> seen;
    for (t.first(); !t.eof(); t.next()) {
        const int unit = static_cast<int>(t["UNIT"].asInteger());
        seen << unit;
        // The registration and the status on the first records and again from 500 on;
        // in between only the unit, over windows of many records.
        if (unit <= 80 || unit >= 500) {
            ASSERT_EQ(t["REGNO"].asString(), regOf(unit));
            ASSERT_EQ(t["STATUS"].asInteger(), unit % 5);
        }
        if (unit == 600) {
            t.deleteRecord(); // the next record becomes current
            ASSERT_EQ(t["UNIT"].asInteger(), 601);
            ASSERT_EQ(t["REGNO"].asString(), regOf(601));
            seen << 601;
        }
    }
    QList<int> expected;
    for (int i = 1; i <= 700; ++i)
        expected << i;
    EXPECT_EQ(seen, expected);
    expected.removeOne(600);

    // Backwards: the status only, then the registration again once past a few hundred.
    seen.clear();
    for (t.last(); !t.bof(); t.prior()) {
        const int unit = static_cast<int>(t["UNIT"].asInteger());
        seen << unit;
        ASSERT_EQ(t["STATUS"].asInteger(), unit % 5);
        if (unit < 150) {
            ASSERT_EQ(t["REGNO"].asString(), regOf(unit));
        }
    }
    EXPECT_EQ(seen, QList<int>(expected.rbegin(), expected.rend()));

    // Within a scope, forwards and back across a window's end, the key as stored.
    t.setScope("   200", "   499");
    seen.clear();
    for (t.first(); !t.eof(); t.next()) {
        const int unit = static_cast<int>(t["UNIT"].asInteger());
        seen << unit;
        if (unit == 480) {
            for (int i = 0; i < 100; ++i)
                t.prior();
            ASSERT_EQ(t["UNIT"].asInteger(), 380);
            ASSERT_EQ(t.currentKey().toString(), "   380");
            ASSERT_EQ(t["MAKE"].asString(), QString("Make%1").arg(380 % 7));
            for (int i = 0; i < 100; ++i)
                t.next();
            ASSERT_EQ(t.currentKey().toString(), "   480");
        }
    }
    EXPECT_EQ(seen, expected.mid(199, 300));
}

// Numbers come back from either store exactly as they were posted, whether a walk reads them
// in place or as values, including those with many digits, exponents and extremes.
TEST_P(TableEngine, NumbersReadBackExactlyAsPosted)
{
    TableDef d;
    d.name = "FIGURES";
    d.fields = {numField("N", 6), doubleField("D"), numField("P", 12, 4), moneyField("M")};
    d.indexes = {{"N", "STR(N,6)", "", false, false}};
    db->createTable(d);
    const QList<double> doubles{0.1, -0.1, 1234.56, 1e-7, 1e22, 1e23, 123456789012345.6, 0.30000000000000004, 42,
                                -7, 5e-324, 1.7976931348623157e308, 2.5e-10, 999999999999999.0, 0.000123};
    const QList<double> fixed{1234.5678, -0.0001, 99999999.9999, 0.5, -12.25, 0, 3, 7.1, 0.0009, 100.01,
                              -99999999.9999, 1, 2.2, 33.33, 4444.4444};
    Table t;
    t.setFolder(dir.path());
    t.setTableName("FIGURES");
    t.setIndexName("N");
    t.open();
    for (int i = 0; i < doubles.size(); ++i) {
        t.append();
        t["N"].setAsInteger(i + 1);
        t["D"].setAsFloat(doubles[i]);
        t["P"].setAsFloat(fixed[i]);
        t["M"].setAsCurrency(Currency::fromRaw(qint64(i) * 123456789 - 5000));
        t.post();
    }
    for (bool asValues : {false, true}) {
        int i = 0;
        for (t.first(); !t.eof(); t.next(), ++i) {
            ASSERT_LT(i, doubles.size());
            EXPECT_EQ(t["N"].asInteger(), i + 1);
            if (asValues) {
                EXPECT_EQ(t["D"].value().toDouble(), doubles[i]) << i;
                EXPECT_EQ(t["P"].value().toDouble(), fixed[i]) << i;
            } else {
                EXPECT_EQ(t["D"].asFloat(), doubles[i]) << i;
                EXPECT_EQ(t["P"].asFloat(), fixed[i]) << i;
            }
            EXPECT_EQ(t["M"].asCurrency(), Currency::fromRaw(qint64(i) * 123456789 - 5000)) << i;
        }
        EXPECT_EQ(i, doubles.size());
    }
}

TEST_P(TableEngine, FilteredWalksKeepTheFieldsReadAndFetchTheRestOnDemand)
{
    Table t;
    t.setFolder(dir.path());
    t.setTableName("VEHICLE");
    t.setIndexName("UNIT");
    t.open();
    for (int i = 1; i <= 60; ++i)
        add(t, i, QString("REG%1").arg(i), QString("Make%1").arg(i), QDate(2024, 1, 1).addDays(i), i % 3);
    t.setFilter("STATUS = 1");
    t.setFiltered(true);
    // Only every third unit passes; the registration is read on every record, the make and
    // the off-fleet date only on some, and one record is changed on the way.
    QList<int> seen;
    for (t.first(); !t.eof(); t.next()) {
        const int unit = static_cast<int>(t["UNIT"].asInteger());
        seen << unit;
        EXPECT_EQ(t["REGNO"].asString(), QString("REG%1").arg(unit));
        EXPECT_EQ(t["STATUS"].asInteger(), 1);
        if (unit % 4 == 0) {
            EXPECT_EQ(t["MAKE"].asString(), QString("Make%1").arg(unit));
            EXPECT_EQ(t["D_TOFF"].asDate(), QDate(2024, 1, 1).addDays(unit));
        }
        if (unit == 31) {
            // Another cursor changes a record further on: the walk reads the new value.
            Table other;
            other.setFolder(dir.path());
            other.setTableName("VEHICLE");
            other.setIndexName("UNIT");
            other.open();
            ASSERT_TRUE(other.seek("    34", SeekMode::Exact));
            other.edit();
            other["MAKE"].setAsString("Changed");
            other.post();
        }
        if (unit == 34) {
            EXPECT_EQ(t["MAKE"].asString(), "Changed");
        }
    }
    ASSERT_EQ(seen.size(), 20);
    EXPECT_EQ(seen.front(), 1);
    EXPECT_EQ(seen.back(), 58);
}

TEST_P(TableEngine, DescendingIndexOrderAndSeek)
{
    db->addIndex("VEHICLE", IndexDef{"UNITDESC", "STR(UNIT,6)", "", false, true});
    Table t;
    t.setFolder(dir.path());
    t.setTableName("VEHICLE");
    t.open();
    fill(t);
    t.setIndexName("UNITDESC");
    EXPECT_EQ(units(t), (QList<int>{40, 30, 20, 10}));
    EXPECT_TRUE(t.seek("    20", SeekMode::Exact));
    EXPECT_EQ(t["UNIT"].asInteger(), 20);
    EXPECT_FALSE(t.seek("    25")); // soft: the next record in index order
    EXPECT_EQ(t["UNIT"].asInteger(), 20);
}

// Units in index order, forwards and then backwards, stopping at 20 steps so that a walk
// that never ends fails instead of hanging.
std::pair<QList<int>, QList<int>> boundedWalks(Table& t)
{
    std::pair<QList<int>, QList<int>> out;
    for (t.first(); !t.eof() && out.first.size() < 20; t.next())
        out.first << int(t["UNIT"].asInteger());
    for (t.last(); !t.bof() && out.second.size() < 20; t.prior())
        out.second << int(t["UNIT"].asInteger());
    return out;
}

TEST_P(TableEngine, DamagedStoredKeysNeverMakeAWalkEndless)
{
    if (GetParam() == Backend::Server)
        GTEST_SKIP() << "a server keeps only valid UTF-8 text, so its keys read back unchanged";
    Table t;
    t.setFolder(dir.path());
    t.setTableName("VEHICLE");
    t.open();
    fill(t);
    // Record 3's key is text that is not valid UTF-8; record 1's is a blob.
    db->exec("UPDATE VEHICLE SET _k_REGNO = CAST(x'43fffe' AS TEXT) WHERE _recno = 3");
    db->exec("UPDATE VEHICLE SET _k_REGNO = x'41' WHERE _recno = 1");
    t.setIndexName("REGNO");
    const auto [forwards, backwards] = boundedWalks(t);
    EXPECT_EQ(forwards, (QList<int>{40, 20, 10, 30}));
    EXPECT_EQ(backwards, (QList<int>{30, 10, 20, 40}));

    // The same in a scope, under a filter and when counting.
    t.setScope("C", "Z");
    EXPECT_EQ(boundedWalks(t).first, (QList<int>{20, 10}));
    t.cancelScope();
    t.setFilter("STATUS <> 4");
    t.setFiltered(true);
    EXPECT_EQ(boundedWalks(t).first, (QList<int>{40, 20, 30}));
    EXPECT_EQ(t.recordCount(), 3);
    t.setFiltered(false);

    // Back to the damaged record by its number, and on from there.
    ASSERT_TRUE(t.gotoRecord(3));
    t.next();
    EXPECT_EQ(t["UNIT"].asInteger(), 10);
    ASSERT_TRUE(t.gotoRecord(3));
    t.prior();
    EXPECT_EQ(t["UNIT"].asInteger(), 40);
}

namespace {

struct StoredRow {
    QStringList keys; // UNIT, REGNO, ONFLEET, MAKEDATE; "NULL" for none
    QList<bool> empty; // MAKE, D_TOFF, PRICE, TEMP, NOTES stored as NULL
};

// The records as stored, read past the engine.
QList<StoredRow> storedRows(Database& database)
{
    auto st = database.newStatement("SELECT \"_k_UNIT\", \"_k_REGNO\", \"_k_ONFLEET\", \"_k_MAKEDATE\", \"MAKE\", "
                                    "\"D_TOFF\", \"PRICE\", \"TEMP\", \"NOTES\" FROM \"VEHICLE\" ORDER BY _recno");
    QList<StoredRow> out;
    while (st->step()) {
        StoredRow r;
        for (int c = 0; c < 4; ++c)
            r.keys << (st->isNull(c) ? QString("NULL") : st->columnText(c));
        for (int c = 4; c < 9; ++c)
            r.empty << st->isNull(c);
        out << r;
    }
    return out;
}

} // namespace

TEST_P(TableEngine, PostedRecordsStoreTheKeysOfTheirExpressionsAndNullForEmptyFields)
{
    Table t;
    openOnUnit(t);
    int changes = 0;
    t.addListener([&changes](TableEvent e) { changes += e == TableEvent::FieldChanged ? 1 : 0; });

    t.append();
    t["UNIT"].setAsInteger(7);
    t["REGNO"].setAsString(QString::fromUtf8("\xc3\xb1u12"));  // ñu12
    t["MAKE"].setAsString(QString::fromUtf8("\xc5\xa0koda")); // Škoda
    t.post();
    EXPECT_EQ(changes, 3);

    t.append();
    t["UNIT"].setAsFloat(-8.4);
    t["REGNO"].setAsString("ab1  ");
    t["MAKE"].setAsString("ford");
    t["D_TOFF"].setAsDate(QDate(2024, 2, 29));
    t["PRICE"].setAsCurrency(Currency::fromRaw(-15000));
    t["TEMP"].setAsBoolean(false);
    t["NOTES"].setValue("a note");
    t["STATUS"].setAsString("2");
    t.post();
    EXPECT_EQ(changes, 11);
    EXPECT_EQ(t["UNIT"].asInteger(), -8);

    t.append(); // nothing set
    t.post();
    EXPECT_EQ(changes, 11);

    const QString blanks20(20, ' ');
    const QList<StoredRow> rows = storedRows(*db);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].keys, (QStringList{"     7", QString::fromUtf8("\xc3\x91U12    "), "     7",
                                         QString::fromUtf8("\xc5\xa0KODA") + QString(15, ' ') + "        "}));
    EXPECT_EQ(rows[0].empty, (QList<bool>{false, true, true, true, true}));
    EXPECT_EQ(rows[1].keys, (QStringList{"    -8", "AB1     ", "NULL", "FORD" + QString(16, ' ') + "20240229"}));
    EXPECT_EQ(rows[1].empty, (QList<bool>{false, false, false, false, false}));
    EXPECT_EQ(rows[2].keys, (QStringList{"     0", "        ", "     0", blanks20 + "        "}));
    EXPECT_EQ(rows[2].empty, (QList<bool>{true, true, true, true, true}));

    // Edited: an emptied field is stored as NULL and the keys follow.
    ASSERT_TRUE(t.seek("    -8", SeekMode::Exact));
    t.edit();
    t["D_TOFF"].clear();
    t["MAKE"].setAsString("   ");
    t["UNIT"].setAsInteger(9);
    t.post();
    EXPECT_EQ(changes, 14);
    const StoredRow edited = storedRows(*db)[1];
    EXPECT_EQ(edited.keys, (QStringList{"     9", "AB1     ", "     9", blanks20 + "        "}));
    EXPECT_EQ(edited.empty, (QList<bool>{true, true, false, false, false}));
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_EQ(t["NOTES"].asString(), "a note");
    EXPECT_EQ(t["PRICE"].asCurrency().raw, -15000);

    t.setIndexName("REGNO");
    ASSERT_TRUE(t.seek(QString::fromUtf8("\xc3\x91U12"), SeekMode::Exact));
    EXPECT_EQ(t["UNIT"].asInteger(), 7);
    EXPECT_EQ(t["MAKE"].asString(), QString::fromUtf8("\xc5\xa0koda"));

    // Outside edit mode a value that cannot be converted is refused for that, any other for the mode.
    try {
        t["D_TOFF"].setAsString("not a date");
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), "\"not a date\" is not a valid date for field D_TOFF");
    }
    try {
        t["UNIT"].setAsInteger(3);
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), "Table VEHICLE is not in edit or insert mode");
    }
    EXPECT_EQ(changes, 14);
}

TEST_P(TableEngine, AnInsertAfterAnotherStartsFromEmptyFields)
{
    Table t;
    openOnUnit(t);
    t.append();
    t["UNIT"].setAsInteger(1);
    t["MAKE"].setAsString("Ford");
    t["D_TOFF"].setAsDate(QDate(2024, 1, 2));
    t["PRICE"].setAsCurrency(Currency::fromRaw(10000));
    t.post();
    EXPECT_EQ(t["MAKE"].asString(), "Ford");

    // A new record reads empty fields whatever the record before held, before and after its post.
    t.append();
    EXPECT_TRUE(t["MAKE"].isNull());
    t["UNIT"].setAsInteger(2);
    t.post();
    EXPECT_TRUE(t["MAKE"].isNull());
    EXPECT_FALSE(t["D_TOFF"].asDate().isValid());
    EXPECT_EQ(t["PRICE"].asCurrency().raw, 0);

    // A cancelled insert leaves nothing behind in the record gone back to.
    t.append();
    t["MAKE"].setAsString("Seat");
    t["REGNO"].setAsString("X1");
    t.cancel();
    EXPECT_EQ(t["UNIT"].asInteger(), 2);
    EXPECT_TRUE(t["MAKE"].isNull());
    EXPECT_TRUE(t["REGNO"].isNull());
    t.first();
    EXPECT_EQ(t["MAKE"].asString(), "Ford");
    EXPECT_EQ(units(t), (QList<int>{1, 2}));
}

// A cursor's count asked again and again follows every change: a record added through another
// cursor, one removed through this one, another scope and back, a filter, and a transaction
// undone.
TEST_P(TableEngine, ACountAskedAgainFollowsEveryChange)
{
    Table t, other;
    openOnUnit(t);
    openOnUnit(other);
    fill(other);
    EXPECT_EQ(t.recordCount(), 4);
    EXPECT_EQ(t.recordCount(), 4);
    add(other, 50, "EF56GHI", "Ford");
    EXPECT_EQ(t.recordCount(), 5);
    ASSERT_TRUE(t.seek(QString("%1").arg(10, 6), SeekMode::Exact));
    t.deleteRecord();
    EXPECT_EQ(t.recordCount(), 4);
    t.setScope(QString("%1").arg(15, 6), QString("%1").arg(35, 6));
    EXPECT_EQ(t.recordCount(), 2);
    t.setScope(QString("%1").arg(15, 6), QString("%1").arg(45, 6));
    EXPECT_EQ(t.recordCount(), 3);
    t.cancelScope();
    EXPECT_EQ(t.recordCount(), 4);
    t.setFilter("MAKE = 'Ford'");
    t.setFiltered(true);
    EXPECT_EQ(t.recordCount(), 3);
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), 4);
    {
        Transaction tx(*db);
        add(other, 60, "GH78IJK", "Toyota");
        EXPECT_EQ(t.recordCount(), 5);
        EXPECT_EQ(t.recordCount(), 5);
    }
    EXPECT_EQ(t.recordCount(), 4);
    EXPECT_EQ(units(t), (QList<int>{20, 30, 40, 50}));
}

// A record this cursor has just changed or added, bookmarked and come back to after a move,
// reads as it was written, not as it was read before the change.
TEST_P(TableEngine, BackAtABookmarkAfterAPostARecordReadsAsWritten)
{
    Table t;
    openOnUnit(t);
    fill(t);
    ASSERT_TRUE(t.seek(QString("%1").arg(20, 6), SeekMode::Exact));
    EXPECT_EQ(t["MAKE"].asString(), "Ford");
    t.edit();
    t["MAKE"].setAsString("Renault");
    t["STATUS"].setAsInteger(1);
    t.post();
    Table::Bookmark mark = t.bookmark();
    t.last();
    ASSERT_TRUE(t.returnTo(mark));
    EXPECT_EQ(t["UNIT"].asInteger(), 20);
    EXPECT_EQ(t["MAKE"].asString(), "Renault");
    EXPECT_EQ(t["STATUS"].asInteger(), 1);

    add(t, 50, "EF56GHI", "Skoda");
    mark = t.bookmark();
    t.first();
    ASSERT_TRUE(t.returnTo(mark));
    EXPECT_EQ(t["UNIT"].asInteger(), 50);
    EXPECT_EQ(t["MAKE"].asString(), "Skoda");
    EXPECT_EQ(t["REGNO"].asString(), "EF56GHI");
    t.next();
    EXPECT_TRUE(t.eof());
}

// A field of many records written together: a cursor that read them before reads the new
// values (money to the last decimal, an empty value empty); a record another cursor holds
// stops the write with nothing written and nothing left locked; a field an index reads and a
// write outside a transaction are refused.
TEST_P(TableEngine, AFieldOfManyRecordsIsWrittenTogetherUnderTheirLocks)
{
    Table t;
    openOnUnit(t);
    fill(t);
    EXPECT_EQ(units(t), (QList<int>{10, 20, 30, 40}));
    ASSERT_TRUE(t.seek(QString("%1").arg(20, 6), SeekMode::Exact));
    const qint64 twenty = t.recNo();
    ASSERT_TRUE(t.seek(QString("%1").arg(40, 6), SeekMode::Exact));
    const qint64 forty = t.recNo();
    const QList<std::pair<qint64, QVariant>> prices{{twenty, 1234.5678}, {forty, 0.01}};
    {
        Transaction tx(*db);
        writeFieldTogether(*db, "VEHICLE", "PRICE", prices);
        tx.commit();
    }
    QStringList seen;
    for (t.first(); !t.eof(); t.next())
        seen << t["PRICE"].asCurrency().toString();
    EXPECT_EQ(seen, (QStringList{Currency().toString(), Currency::fromRaw(12345678).toString(), Currency().toString(),
                                 Currency::fromRaw(100).toString()}));

    // Another cursor holds the record of unit 40.
    Table other;
    openOnUnit(other);
    ASSERT_TRUE(other.seek(QString("%1").arg(40, 6), SeekMode::Exact));
    other.edit();
    try {
        Transaction tx(*db);
        writeFieldTogether(*db, "VEHICLE", "PRICE", {{twenty, 9.0}, {forty, 9.0}});
        tx.commit();
        ADD_FAILURE() << "a record held elsewhere was written";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrRecordLocked);
    }
    other.cancel();
    ASSERT_TRUE(t.seek(QString("%1").arg(20, 6), SeekMode::Exact));
    EXPECT_EQ(t["PRICE"].asCurrency(), Currency::fromRaw(12345678));
    t.edit(); // nothing of the refused write stayed locked
    t.cancel();
    {
        Transaction tx(*db);
        writeFieldTogether(*db, "VEHICLE", "PRICE", {{twenty, QVariant()}});
        EXPECT_THROW(writeFieldTogether(*db, "VEHICLE", "MAKE", {{twenty, "Ford"}}), DbError);
        tx.commit();
    }
    ASSERT_TRUE(t.seek(QString("%1").arg(20, 6), SeekMode::Exact));
    EXPECT_TRUE(t["PRICE"].isNull());
    EXPECT_THROW(writeFieldTogether(*db, "VEHICLE", "PRICE", {{twenty, 1.0}}), DbError);
}

// A record named twice in one write of many records is locked once, and given back once the
// write's transaction ends: another workstation takes it after a commit, after a rollback, and
// after a write that failed half way (a value that is no number) and was undone.
TEST_P(TableEngine, ARecordNamedTwiceInAWriteTogetherIsFreeForAnotherWorkstationAfterwards)
{
    Table t;
    openOnUnit(t);
    fill(t);
    ASSERT_TRUE(t.seek(QString("%1").arg(20, 6), SeekMode::Exact));
    const qint64 twenty = t.recNo();
    ASSERT_TRUE(t.seek(QString("%1").arg(40, 6), SeekMode::Exact));
    const qint64 forty = t.recNo();
    const auto prices = [&] {
        QStringList seen;
        for (const int unit : {20, 40}) {
            EXPECT_TRUE(t.seek(QString("%1").arg(unit, 6), SeekMode::Exact));
            seen << t["PRICE"].asCurrency().toString();
        }
        return seen;
    };
    enum class End { Commit, Rollback, Failure };
    struct Case {
        const char* name;
        End end;
        QList<std::pair<qint64, QVariant>> values;
        QStringList pricesAfter; // units 20 and 40
    };
    const Case cases[] = {
        {"commit", End::Commit, {{twenty, 1.0}, {forty, 2.0}, {twenty, 3.0}},
         {Currency::fromInt(3).toString(), Currency::fromInt(2).toString()}},
        {"rollback", End::Rollback, {{twenty, 5.0}, {forty, 6.0}, {twenty, 7.0}},
         {Currency::fromInt(3).toString(), Currency::fromInt(2).toString()}},
        {"failure", End::Failure, {{forty, 8.0}, {twenty, 9.0}, {twenty, "abc"}},
         {Currency::fromInt(3).toString(), Currency::fromInt(2).toString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Transaction tx(*db);
            if (c.end == End::Failure) {
                EXPECT_THROW(writeFieldTogether(*db, "VEHICLE", "PRICE", c.values), DbError);
            } else {
                writeFieldTogether(*db, "VEHICLE", "PRICE", c.values);
                if (c.end == End::Commit)
                    tx.commit();
            }
        } // a transaction not committed is rolled back here
        EXPECT_TRUE(testsupport::recordFreeElsewhere(dir.path(), "VEHICLE", twenty));
        EXPECT_TRUE(testsupport::recordFreeElsewhere(dir.path(), "VEHICLE", forty));
        EXPECT_EQ(prices(), c.pricesAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, TableEngine, ::testing::Values(Backend::File, Backend::Server), backendName);

// A walk whose loop reads a field its window did not bring (on a server the window's next
// records then come whole, together): every value is the record's own, also after another
// workstation changed a record further on, and after this workstation did.
TEST_P(TableEngine, FieldsFirstReadInAWalkAreEachRecordsOwnAlsoAfterChangesFurtherOn)
{
    {
        Table fill;
        openOnUnit(fill);
        for (int unit = 1; unit <= 40; ++unit)
            add(fill, unit, QString("REG%1").arg(unit), QString("Make%1").arg(unit));
    }
    Table t;
    openOnUnit(t);
    QStringList seen;
    for (t.first(); !t.eof(); t.next()) {
        const int unit = static_cast<int>(t["UNIT"].asInteger());
        seen << QString("%1 %2 %3").arg(unit).arg(t["REGNO"].asString(), t["MAKE"].asString());
        if (unit == 2 && GetParam() == Backend::Server) {
            // Another workstation changes record 6; its change is announced before the walk
            // gets there.
            ASSERT_TRUE(changedElsewhere(*db, server.address(), "UPDATE \"VEHICLE\" SET \"MAKE\" = 'There' WHERE \"UNIT\" = 6"));
        }
        if (unit == 7) {
            // This workstation changes records 8 and 20 through another cursor.
            Table other;
            openOnUnit(other);
            for (const char* key : {"     8", "    20"}) {
                ASSERT_TRUE(other.seek(key, SeekMode::Exact));
                other.edit();
                other["MAKE"].setAsString("Here");
                other.post();
            }
        }
    }
    QStringList expected;
    for (int unit = 1; unit <= 40; ++unit) {
        QString make = QString("Make%1").arg(unit);
        if (unit == 8 || unit == 20)
            make = "Here";
        if (unit == 6 && GetParam() == Backend::Server)
            make = "There";
        expected << QString("%1 REG%1 %2").arg(unit).arg(make);
    }
    EXPECT_EQ(seen.join('\n').toStdString(), expected.join('\n').toStdString());
}

// The records before the current one, counted by the database, are the steps a walk from the
// first record takes to reach it: in record order, in an index with shared keys, in a
// descending index and within a scope; a record outside the index's condition has no place.
TEST_P(TableEngine, RowsBeforeCountsTheRecordsAWalkPassesFirst)
{
    db->addIndex("VEHICLE", IndexDef{"UNITDESC", "STR(UNIT,6)", "", false, true});
    Table t;
    openOnUnit(t);
    const QStringList makes{"Ford", "Kia", "Audi"};
    for (int unit = 1; unit <= 45; ++unit)
        add(t, (unit * 7) % 46, QString(), makes[unit % 3], unit % 5 == 0 ? QDate(2024, 1, unit % 28 + 1) : QDate());
    struct Order {
        const char* index;
        QVariant lo, hi; // a scope when given
    };
    const Order orders[] = {{""}, {"UNIT"}, {"MAKEDATE"}, {"UNITDESC"}, {"MAKEDATE", "KIA", "KIA"}, {"ONFLEET"}};
    for (const Order& o : orders) {
        t.setIndexName(QString::fromLatin1(o.index));
        if (o.lo.isValid())
            t.setScope(o.lo, o.hi);
        else
            t.cancelScope();
        const qint64 count = t.recordCount();
        qint64 steps = 0;
        for (t.first(); !t.eof(); t.next(), ++steps)
            ASSERT_EQ(t.rowsBefore(), std::optional<qint64>(steps)) << o.index << " at " << steps;
        EXPECT_EQ(steps, count) << o.index;
        EXPECT_EQ(t.rowsBefore(), std::nullopt) << "past the end";
        t.last();
        EXPECT_EQ(t.rowsBefore(), std::optional<qint64>(count - 1)) << o.index;
    }
    t.cancelScope();
    // A vehicle taken off the fleet is no record of the fleet's order.
    t.setIndexName("UNIT");
    ASSERT_TRUE(t.seek("    35", SeekMode::Exact));
    ASSERT_FALSE(t["D_TOFF"].asDate().isNull());
    t.setIndexName("ONFLEET");
    if (t.recNo() != 0 && !t.eof())
        EXPECT_EQ(t.rowsBefore(), std::nullopt);
}
