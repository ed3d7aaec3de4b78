// A folder made with the earlier layouts of the booking tables gains the new fields, indexes
// and tables, and keeps every record it held.
#include "db/Database.h"
#include "db/Table.h"
#include "schema/Schema.h"
#include "support/QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace db;

// Builds tables of earlier layouts by hand, runs createFolderTables over their folders and reads
// the result back through the same table layer. make() creates one table and hands it to a
// callback, which fills it by way of row(). The tests then check that missing fields and indexes
// are added, that stored records keep their values and that a list with entries of its own gets no
// starting rows. The data and accounts folders are separate temporary folders, new for each test.
struct FolderUpgrade : ::testing::Test {
    QTemporaryDir data;
    QTemporaryDir accounts;

    // Creates the table from the given fields and indexes alone, without asking the schema, so it
    // has the old shape. It has to run before createFolderTables, which would otherwise make the
    // table in its present shape. The callback gets the table open and still empty.
    void make(const QString& folder, const QString& name, const QList<FieldDef>& fields,
              const QList<IndexDef>& indexes, const std::function<void(Table&)>& fill)
    {
        auto database = Database::openFolder(folder, true);
        TableDef d;
        d.name = name;
        d.fields = fields;
        d.indexes = indexes;
        database->createTable(d);
        Table t;
        t.setDatabase(database);
        t.setTableName(name);
        t.open();
        fill(t);
    }

    // Appends and posts one record. Fields not named are never set, as RENTER in the ACCIDENT row
    // below.
    static void row(Table& t, const QList<std::pair<const char*, QVariant>>& values)
    {
        t.append();
        for (const auto& [name, value] : values)
            t.field(name).setValue(value);
        t.post();
    }

    // Keeps the table's own field order, by which the tests see that old fields stay in front of
    // the gained ones.
    QStringList fieldNames(const QString& folder, const QString& name)
    {
        Table t;
        t.setFolder(folder);
        t.setTableName(name);
        t.open();
        QStringList names;
        for (int i = 0; i < t.fieldCount(); ++i)
            names << t.field(i).name();
        return names;
    }
};

TEST_F(FolderUpgrade, EarlierBookingTablesGainFieldsAndIndexesKeepingRecords)
{
    // The claim log as the renter screen first made it, a booking table of an early layout
    // and an R1 list the site has edited.
    make(data.path(), "ACCIDENT",
         {intField("UNIT"), intField("ICLAIM"), intField("RA"), intField("RENTER"), dateField("ACC1"),
          charField("ACC2", 5), shortField("ACCTYPE")},
         {{"UNIT", "STR(UNIT,6)+STR(ICLAIM,6)", QString(), false, false}},
         [](Table& t) { row(t, {{"UNIT", 5}, {"ICLAIM", 41}, {"RA", 1200}, {"ACC1", QDate(2025, 6, 1)}}); });
    make(data.path(), "BOOKING",
         {intField("RA_NO"), charField("GROUP", 2), intField("RENTER"), intField("RESNO"), shortField("STATUS")},
         {{"RESNO", "STR(RESNO,6)", QString(), false, false}},
         [](Table& t) {
             row(t, {{"RA_NO", 1200}, {"GROUP", "B"}, {"RENTER", 7}, {"RESNO", 3300}, {"STATUS", 1}});
             row(t, {{"RA_NO", 0}, {"GROUP", "A"}, {"RENTER", 8}, {"RESNO", 3301}, {"STATUS", 0}});
         });
    make(data.path(), "R1", {charField("TYPE", 3), charField("DESCR", 30)}, {{"TYPE", "TYPE", QString(), false, false}},
         [](Table& t) { row(t, {{"TYPE", "001"}, {"DESCR", "Own home"}}); });
    make(accounts.path(), "CUSTOMER", {charField("ACCOUNT", 8), charField("BRANCH", 4), charField("NAME", 40)},
         {{"CUSTBR", "ACCOUNT+BRANCH", QString(), false, false}},
         [](Table& t) { row(t, {{"ACCOUNT", "ABC1"}, {"BRANCH", "0000"}, {"NAME", "ABC Ltd"}}); });

    schema::createFolderTables(data.path(), schema::FolderKind::Data);
    schema::createFolderTables(accounts.path(), schema::FolderKind::Accounts);

    Table claims;
    claims.setFolder(data.path());
    claims.setTableName("ACCIDENT");
    claims.setIndexName("RA");
    claims.open();
    // The old table had no RA index, so finding the claim shows that the new index also covers
    // rows stored before it existed. The key is the number set right in six places: two spaces,
    // then 1200.
    ASSERT_TRUE(claims.seek("  1200", SeekMode::Exact));
    EXPECT_EQ(claims.field("ICLAIM").asInteger(), 41);
    EXPECT_TRUE(claims.field("DRIVERDET").isNull());
    claims.setIndexName("REQUEST");
    // A date stands in the key as year, month and day, so 1 June 2025 is 20250601. A partial seek
    // needs only the start of the key to match.
    EXPECT_TRUE(claims.seek("20250601", SeekMode::Partial));
    EXPECT_EQ(claims.field("ICLAIM").asInteger(), 41);

    // The fields it had first, then the ones it gained.
    QStringList declared;
    for (const FieldDef& f : schema::table("BOOKING").def.fields)
        declared << f.name;
    QStringList upgraded = fieldNames(data.path(), "BOOKING");
    EXPECT_EQ(upgraded.mid(0, 5), QStringList({"RA_NO", "GROUP", "RENTER", "RESNO", "STATUS"}));
    // Sorted on both sides because the upgraded table has its old fields first, which need not be
    // the declared order.
    upgraded.sort();
    declared.sort();
    EXPECT_EQ(upgraded, declared);
    Table booking;
    booking.setFolder(data.path());
    booking.setTableName("BOOKING");
    booking.setIndexName("RENTRES");
    booking.open();
    // The key is two numbers of six places each, renter 8 and reservation 3301, which is the
    // second row made above.
    ASSERT_TRUE(booking.seek("     8  3301", SeekMode::Exact));
    EXPECT_EQ(booking.field("GROUP").asString(), "A");
    booking.setIndexName("BOOKOUT");
    booking.first();
    // Two bookings were stored, but the count goes by the active index. BOOKOUT holds the open
    // agreement 1200 and leaves out reservation 3301, whose RA_NO and STATUS are 0.
    EXPECT_EQ(booking.recordCount(), 1);
    EXPECT_EQ(booking.field("RESNO").asInteger(), 3300);
    booking.setIndexName("RA");
    EXPECT_TRUE(booking.seek("  1200", SeekMode::Exact));

    // A list the site already has keeps its own entries; lists it lacks get their starting data.
    Table r1;
    r1.setFolder(data.path());
    r1.setTableName("R1");
    r1.open();
    EXPECT_EQ(r1.recordCount(), 1);
    Table r11;
    r11.setFolder(data.path());
    r11.setTableName("R11");
    r11.open();
    EXPECT_EQ(r11.recordCount(), 4);

    Table customer;
    customer.setFolder(accounts.path());
    customer.setTableName("CUSTOMER");
    customer.setIndexName("CUSTBR");
    customer.open();
    EXPECT_EQ(customer.recordCount(), 1); // not given the sundry account of a new ledger
    // ACCOUNT is eight wide, so ABC1 is filled up with four spaces before the branch 0000.
    ASSERT_TRUE(customer.seek("ABC1    0000", SeekMode::Exact));
    EXPECT_EQ(customer.field("NAME").asString(), "ABC Ltd");
    EXPECT_TRUE(customer.field("BALANCE").isNull());
    // SALTRANS was not made by hand above, so its fields show that a table the folder lacked is
    // created.
    EXPECT_TRUE(fieldNames(accounts.path(), "SALTRANS").contains("SALSEQNO"));
}

TEST_F(FolderUpgrade, TheAppliedPostingsGainTheGDSOrderNumberKeepingTheirRows)
{
    make(accounts.path(), "ACCTDONE", {intField("QUEUEID"), dateField("ADATE")},
         {{"QUEUEID", "STR(QUEUEID,10)", QString(), false, false}},
         [](Table& t) { row(t, {{"QUEUEID", 7}, {"ADATE", QDate(2026, 12, 1)}}); });
    schema::createFolderTables(accounts.path(), schema::FolderKind::Accounts);
    EXPECT_EQ(fieldNames(accounts.path(), "ACCTDONE"), QStringList({"QUEUEID", "ADATE", "GDSORDER"}));
    Table t;
    t.setFolder(accounts.path());
    t.setTableName("ACCTDONE");
    t.open();
    t.setIndexName("QUEUEID");
    // The index expression is STR(QUEUEID,10), so 7 is sought with nine spaces before it.
    ASSERT_TRUE(t.seek(QString("         7"), SeekMode::Exact));
    EXPECT_EQ(t.field("ADATE").asDate(), QDate(2026, 12, 1));
    // The row is older than the field, and its order number reads as 0.
    EXPECT_EQ(t.field("GDSORDER").asInteger(), 0);
}

TEST_F(FolderUpgrade, RunningTwiceChangesNothing)
{
    schema::createFolderTables(data.path(), schema::FolderKind::Data);
    schema::createFolderTables(accounts.path(), schema::FolderKind::Accounts);
    schema::createFolderTables(data.path(), schema::FolderKind::Data);
    schema::createFolderTables(accounts.path(), schema::FolderKind::Accounts);
    // Each count is that of the starting data entered once. A second run that added the rows again
    // would give R2 32 records instead of 16.
    const std::pair<const char*, int> lists[] = {{"R2", 16}, {"R3", 4}, {"R5", 3}, {"R8", 3}, {"R11", 4}};
    for (const auto& [list, count] : lists) {
        Table t;
        t.setFolder(data.path());
        t.setTableName(list);
        t.open();
        EXPECT_EQ(t.recordCount(), count) << list;
    }
    Table ledger;
    ledger.setFolder(accounts.path());
    ledger.setTableName("SYSTEM");
    ledger.open();
    EXPECT_EQ(ledger.recordCount(), 1);
}

} // namespace
