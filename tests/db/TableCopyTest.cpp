// Whole tables copied from a folder's database file onto a schema of a server: every record
// with its number and values, the keys to find it by, the record-number counter where it
// stood, and a large table in a few trips.
#include "db/Database.h"
#include "db/DbError.h"
#include "db/PgConnection.h"
#include "db/Table.h"
#include "db/TableCopy.h"
#include "support/FolderTables.h"
#include "support/PgTestServer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace db;

namespace {

// Runs copyTables from a file database to one whose folder is routed to a test server, then
// compares both sides. SetUp opens the two databases and creates RENTER and BREAK in the file
// database only, so each test starts with an empty target. Tests fill RENTER through addRenters,
// copy, and read the result back through cursors, row listings or a separate connection.
struct TableCopy : ::testing::Test {
    // Members are destroyed in reverse order, so the fixture lets go of both databases before the
    // server folder and the directories go.
    QTemporaryDir fileDir, serverDir;
    testsupport::ServerFolder server;
    std::shared_ptr<Database> file, target;

    void SetUp() override
    {
        ASSERT_TRUE(fileDir.isValid() && serverDir.isValid());
        QString whyNot;
        // The route comes before openFolder on the same path; with no usable server the tests are
        // skipped, not failed.
        if (!server.route(serverDir.path(), &whyNot))
            GTEST_SKIP() << whyNot.toStdString();
        file = Database::openFolder(fileDir.path(), true);
        target = Database::openFolder(serverDir.path(), true);
        TableDef d;
        d.name = "RENTER";
        // One field of each kind, plus a number with decimals, so the copy has to carry each kind
        // of value.
        d.fields = {numField("RENTER", 6),   charField("NAME", 20), dateField("D_BIRTH"), moneyField("BALANCE"),
                    logicalField("BLACKLIST"), numField("RATE", 7, 2), memoField("NOTES"),  blobField("PHOTO")};
        d.indexes = {{"RENTER", "STR(RENTER,6)", "", true, false}, {"NAME", "UPPER(NAME)", "", false, false}};
        file->createTable(d);
        TableDef empty;
        empty.name = "BREAK";
        empty.fields = {charField("BREAK", 3), charField("DESC", 30)};
        empty.indexes = {{"BREAK", "BREAK", "", true, false}};
        file->createTable(empty);
    }

    void open(Table& t, const QString& folder, const QString& name, const QString& index = QString())
    {
        t.setFolder(folder);
        t.setTableName(name);
        t.open();
        if (!index.isEmpty())
            t.setIndexName(index);
    }

    void addRenters(int count)
    {
        Table t;
        open(t, fileDir.path(), "RENTER");
        // One transaction holds all the records; if a post throws, leaving the scope uncommitted
        // undoes them all.
        Transaction tx(*file);
        for (int i = 1; i <= count; ++i) {
            t.append();
            t["RENTER"].setAsInteger(i);
            t["NAME"].setAsString(QString("Renter %1").arg(i));
            // Every third renter gets no date, so empty values are copied too.
            if (i % 3 != 0)
                t["D_BIRTH"].setAsDate(QDate(1970, 1, 1).addDays(i));
            t["BALANCE"].setAsCurrency(Currency::fromDouble(i * 1.25));
            t["BLACKLIST"].setAsBoolean(i % 7 == 0);
            t["RATE"].setAsFloat(17.5);
            if (i == 2)
                t["NOTES"].setAsString(QString("Paid by card\nwith a £ sign and ") + QChar(0x20AC));
            // The length is given because the first byte is zero; without it the text constructor
            // would stop there and yield no bytes.
            if (i == 3)
                t["PHOTO"].setAsBytes(QByteArray("\x00\x01\xff\x7f", 4));
            t.post();
        }
        tx.commit();
    }
};

} // namespace

TEST_F(TableCopy, EveryRecordKeepsItsNumberValuesAndKeys)
{
    addRenters(12);
    {
        // Record 12 is deleted: the next record the target adds is 13, not 12 again.
        Table t;
        open(t, fileDir.path(), "RENTER", "RENTER");
        // Keys of STR(RENTER,6) are right-justified to six characters, so 12 is sought with four
        // leading spaces.
        ASSERT_TRUE(t.seek("    12", SeekMode::Exact));
        t.deleteRecord();
    }
    const CopiedCount count = copyTables(*file, *target);
    EXPECT_EQ(count.tables, 2);
    EXPECT_EQ(count.records, 11);
    EXPECT_EQ(target->tableNames(), QStringList({"BREAK", "RENTER"}));
    EXPECT_EQ(target->tableDef("RENTER").definitionText(), file->tableDef("RENTER").definitionText());
    EXPECT_EQ(target->tableDef("RENTER").indexes.size(), 2);
    const QStringList copied = testsupport::tableRows(target, "RENTER");
    EXPECT_EQ(copied, testsupport::tableRows(file, "RENTER"));
    // Stops here on a wrong size, since at(1) below needs a second row.
    ASSERT_EQ(copied.size(), 11);
    EXPECT_EQ(copied.at(1).section('|', 0, 2), "2|2|Renter 2");

    Table t;
    open(t, serverDir.path(), "RENTER", "NAME");
    // The index key is UPPER(NAME), so the name is sought in capitals.
    ASSERT_TRUE(t.seek("RENTER 7", SeekMode::Exact));
    EXPECT_EQ(t.recNo(), 7);
    EXPECT_TRUE(t["BLACKLIST"].asBoolean());
    // Renter 7 was given 7 * 1.25 = 8.75.
    EXPECT_EQ(t["BALANCE"].asCurrency(), Currency::fromDouble(8.75));
    t.setIndexName("RENTER");
    ASSERT_TRUE(t.seek("     3", SeekMode::Exact));
    EXPECT_EQ(t["PHOTO"].asBytes(), QByteArray("\x00\x01\xff\x7f", 4));
    EXPECT_TRUE(t["D_BIRTH"].asDate().isNull());
    t.append();
    t["RENTER"].setAsInteger(13);
    t.post();
    // The highest number copied is 11, so a counter worked out from the records would give 12.
    EXPECT_EQ(t.recNo(), 13);

    Table cover;
    open(cover, serverDir.path(), "BREAK");
    cover.append();
    cover["BREAK"].setAsString("NR");
    cover.post();
    EXPECT_EQ(cover.recNo(), 1);
}

// Ten thousand records go in batches sent together: about a dozen trips, the commit among
// them, not one per record.
TEST_F(TableCopy, ALargeTableGoesInAFewTrips)
{
    addRenters(10000);
    // The counter is shared and keeps running, so only the difference around the copy counts.
    const quint64 before = PgConnection::roundTrips();
    const CopiedCount count = copyTables(*file, *target, {"RENTER"});
    EXPECT_LE(PgConnection::roundTrips() - before, 11u);
    EXPECT_EQ(count.records, 10000);
    EXPECT_EQ(target->recordCount("RENTER"), 10000);
    EXPECT_EQ(testsupport::tableRows(target, "RENTER"), testsupport::tableRows(file, "RENTER"));
}

// A target that holds one of the tables already gets nothing of the copy.
TEST_F(TableCopy, ATableTheTargetHoldsStopsTheWholeCopy)
{
    addRenters(3);
    TableDef d;
    d.name = "RENTER";
    d.fields = {numField("RENTER", 6)};
    target->createTable(d);
    try {
        copyTables(*file, *target);
        // FAIL returns from the test without throwing a DbError, so the handler below cannot
        // mistake it for the expected refusal.
        FAIL() << "copied over a table the target holds";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), "Table RENTER already exists in " + target->path());
    }
    auto again = server.address();
    PgConnection look(again);
    EXPECT_EQ(look.queryValue("SELECT count(*) FROM _qn_tables"), "1");
    // to_regclass gives NULL for a name that does not exist; the inner quotes keep BREAK in
    // capitals, which PostgreSQL would otherwise fold to lower case.
    EXPECT_EQ(look.queryValue("SELECT to_regclass('\"BREAK\"') IS NULL"), "t");
}
