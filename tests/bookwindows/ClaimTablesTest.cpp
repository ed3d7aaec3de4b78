// The claim log's full layout and indexes, the code lists the claim window opens, the
// indexes of the calendar and the green card window, and a folder made before the claim
// log had its full layout keeping its claims.
#include "db/Database.h"
#include "db/Table.h"
#include "schema/Schema.h"
#include "schema/Site.h"
#include "support/QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Checks the table definitions the claim, calendar and green card windows rely on, then what
// makeSite() does to a folder that already holds a smaller claim table. The first test reads only
// the schema; the second writes a claim in the old layout, upgrades the folder and finds the claim
// again through an index the old table did not have.
TEST(ClaimTables, LayoutsAndIndexes)
{
    const db::TableDef& accident = schema::table("ACCIDENT").def;
    EXPECT_EQ(accident.fields.size(), 142);
    for (const char* tag : {"UNIT", "RA", "RENTER", "REQUEST"})
        EXPECT_NE(accident.index(tag), nullptr) << tag;
    // The key is the incident date as eight digits, year first, which is why the second test seeks
    // 20050401.
    EXPECT_EQ(accident.index("REQUEST")->expression, "DTOS(ACC1)");
    for (const char* f : {"WITNESS11", "WITNESS62", "INJURY48", "THEFT23", "ACC21", "MEDICAL", "DRIVER1", "ACCTYPE"})
        EXPECT_GE(accident.fieldIndex(f), 0) << f;
    EXPECT_NE(schema::table("BOOKING").def.index("RESUSE"), nullptr);
    EXPECT_NE(schema::table("BOOKING").def.index("ENDUSE"), nullptr);
    EXPECT_NE(schema::table("VEHICLE").def.index("LIVEREG"), nullptr);
    for (const char* list : {"R5", "R13", "R14"})
        EXPECT_TRUE(schema::table(list).seed) << list;
}

// The inner block ends before makeSite() runs, so the old table object and its database reference
// are gone by the time the layout changes.
TEST(ClaimTables, AnOlderClaimLogKeepsItsClaims)
{
    QTemporaryDir dir;
    {
        auto database = db::Database::openFolder(dir.path(), true);
        db::TableDef old;
        old.name = "ACCIDENT";
        old.fields = {db::intField("UNIT"),  db::intField("ICLAIM"),   db::intField("RA"), db::intField("RENTER"),
                      db::dateField("ACC1"), db::charField("ACC2", 5), db::shortField("ACCTYPE")};
        old.indexes = {{"UNIT", "STR(UNIT,6)+STR(ICLAIM,6)", QString(), false, false}};
        database->createTable(old);
        db::Table t;
        t.setDatabase(database);
        t.setTableName("ACCIDENT");
        t.open();
        t.append();
        t.field("UNIT").setAsInteger(12);
        t.field("ICLAIM").setAsInteger(3);
        t.field("ACC1").setAsDate(QDate(2005, 4, 1));
        t.field("ACC2").setAsString("10.15");
        t.post();
    }
    schema::makeSite(dir.path());
    auto database = db::Database::openFolder(dir.path());
    EXPECT_EQ(database->tableDef("ACCIDENT").fields.size(), 142);
    db::Table t;
    t.setDatabase(database);
    t.setTableName("ACCIDENT");
    t.open();
    t.setIndexName("REQUEST");
    // The old table had only the UNIT index, so this finds the claim only if REQUEST was built
    // over the records already there.
    ASSERT_TRUE(t.seek("20050401", db::SeekMode::Exact));
    EXPECT_EQ(t.field("ICLAIM").asInteger(), 3);
    EXPECT_EQ(t.field("ACC2").asString(), "10.15");
    // A field added by the upgrade reads as empty in an old record.
    EXPECT_TRUE(t.field("DRIVERDET").asString().isEmpty());
    t.close();
    for (const char* list : {"R5", "R13", "R14"})
        EXPECT_GT(database->recordCount(list), 0) << list;
    database.reset();
    db::Database::forget(db::Database::folderDatabasePath(dir.path()));
}
