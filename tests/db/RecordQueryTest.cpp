// Searches over a table by conditions on its fields, with every value bound: equality,
// lists, ranges, logical fields, literal "begins with", day arithmetic and the order, each
// on a folder's database file and on a schema of a database server.
#include "db/Database.h"
#include "db/DbError.h"
#include "db/RecordQuery.h"
#include "db/Table.h"
#include "support/PgTestServer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::Backend;

// Each test runs once per backend on a fresh folder holding the six records added in SetUp. NO
// equals the order of adding, so the expected lists can be read against those lines.
struct RecordQueryTest : ::testing::TestWithParam<Backend> {
    QTemporaryDir dir;
    testsupport::ServerFolder server;
    std::shared_ptr<db::Database> database;
    db::Table t;

    void SetUp() override
    {
        QString whyNot;
        // Skipping here leaves SetUp before anything is opened. The test body is not run but
        // TearDown is, which is why it checks isOpen first.
        if (GetParam() == Backend::Server && !server.route(dir.path(), &whyNot))
            GTEST_SKIP() << whyNot.toStdString();
        database = db::Database::openFolder(dir.path(), true);
        db::TableDef d;
        d.name = "HIRE";
        d.fields = {db::intField("NO"), db::charField("CODE", 6), db::dateField("START"), db::shortField("DAYS"),
                    db::logicalField("DONE")};
        // The key is the end date as eight digits followed by NO in six places. Record 1 starts on
        // 10/05 with 3 days, so its key is 20060513 followed by five blanks and a 1.
        d.indexes = {{"ENDS", "DTOS(START+DAYS)+STR(NO,6)", QString(), false, false}};
        database->createTable(d);
        t.setDatabase(database);
        t.setTableName("HIRE");
        t.open();
        // The codes contain %, _ and a quote on purpose: these would change the meaning of a
        // search that put the text into a pattern or a statement unescaped.
        add(1, "AB%", QDate(2006, 5, 10), 3, true);
        add(2, "ABC", QDate(2006, 5, 9), 3, false);
        add(3, "A'B", QDate(2006, 5, 12), 1, false);
        add(4, "XY_", QDate(2006, 5, 12), 0, true);
        add(5, "", QDate(), 2, false);
        t.append(); // no fields at all
        t.field("NO").setAsInteger(6);
        t.post();
    }
    // The table is closed before the database is released, and the path is forgotten last, while
    // the folder still exists.
    void TearDown() override
    {
        if (t.isOpen())
            t.close();
        database.reset();
        db::Database::forget(db::Database::folderDatabasePath(dir.path()));
    }
    void add(int no, const QString& code, const QDate& start, int days, bool done)
    {
        t.append();
        t.field("NO").setAsInteger(no);
        t.field("CODE").setAsString(code);
        // An invalid date leaves START unset, which is how record 5 comes to have no date.
        if (start.isValid())
            t.field("START").setAsDate(start);
        t.field("DAYS").setAsInteger(days);
        t.field("DONE").setAsBoolean(done);
        t.post();
    }
    // Returns NO in the order the query gives it. The comparisons are ordered as well, so tests
    // without orderBy expect the records in the order they were added.
    std::vector<qint64> numbers(db::RecordQuery& q)
    {
        std::vector<qint64> out;
        for (const QVariantList& row : q.select({"NO"}))
            out.push_back(row.value(0).toLongLong());
        return out;
    }
};

using V = std::vector<qint64>;

} // namespace

TEST_P(RecordQueryTest, Conditions)
{
    {
        db::RecordQuery q(database, "hire");
        q.equals("CODE", "ABC   ");
        EXPECT_EQ(numbers(q), V({2})) << "trailing blanks do not count";
    }
    {
        db::RecordQuery q(database, "HIRE");
        // No record has number 7; a value without a match is simply not found.
        q.oneOf("NO", {1, 3, 7});
        EXPECT_EQ(numbers(q), V({1, 3}));
        db::RecordQuery none(database, "HIRE");
        none.oneOf("NO", {});
        EXPECT_EQ(numbers(none), V({})) << "an empty list matches nothing";
    }
    {
        db::RecordQuery q(database, "HIRE");
        // Both ends are included: record 1 is on the first day, 3 and 4 on the last. Record 2 is a
        // day too early, and 5 and 6 have no date.
        q.between("START", QDate(2006, 5, 10), QDate(2006, 5, 12));
        EXPECT_EQ(numbers(q), V({1, 3, 4}));
    }
    {
        db::RecordQuery q(database, "HIRE");
        q.isFalse("DONE");
        EXPECT_EQ(numbers(q), V({2, 3, 5, 6})) << "an empty logical field counts false";
        db::RecordQuery r(database, "HIRE");
        r.isTrue("DONE");
        EXPECT_EQ(numbers(r), V({1, 4}));
    }
}

TEST_P(RecordQueryTest, BeginsWithTakesTheTextLiterally)
{
    // Read as SQL patterns, AB% would also find record 2 and X_ would find record 4. Taken
    // literally, the first finds only record 1 and the second nothing.
    struct Case {
        const char* prefix;
        V found;
    } cases[] = {{"AB", {1, 2}}, {"AB%", {1}}, {"A%", {}}, {"A'", {3}}, {"XY_", {4}}, {"X_", {}}, {"_", {}}, {"%", {}}};
    for (const Case& c : cases) {
        db::RecordQuery q(database, "HIRE");
        q.beginsWith("CODE", QString::fromLatin1(c.prefix));
        EXPECT_EQ(numbers(q), c.found) << c.prefix;
    }
}

TEST_P(RecordQueryTest, TextsBeyondTheBasicPlaneOrHoldingANulAreAlikeOnBothDatabases)
{
    // The first character lies outside the basic plane and takes two UTF-16 units in a QString, so
    // a prefix length counted in units would differ from one counted in characters.
    add(7, QString::fromUtf8("\U0001F600AB"), QDate(), 0, false);
    add(8, QString("AB") + QChar(0) + "XY", QDate(), 0, false);
    struct Case {
        QString prefix;
        V found;
    };
    const Case cases[] = {
        {QString::fromUtf8("\U0001F600"), {7}},
        {QString::fromUtf8("\U0001F600A"), {7}},
        {QString::fromUtf8("\U0001F600B"), {}},
        {QString("AB") + QChar(0), {1, 2, 8}}, // a text ends at a NUL, as a server keeps it
    };
    for (const Case& c : cases) {
        db::RecordQuery q(database, "HIRE");
        q.beginsWith("CODE", c.prefix);
        EXPECT_EQ(numbers(q), c.found) << c.prefix.toStdString();
    }
    ASSERT_TRUE(t.gotoRecord(8));
    EXPECT_EQ(t.field("CODE").asString().trimmed(), "AB") << "stored up to the NUL on either database";
}

TEST_P(RecordQueryTest, KeyRangeOfAnIndex)
{
    // Hires ending (start + days) on or after 12/05/2006: 1 and 3 (13/05), 2 and 4 (12/05).
    db::RecordQuery q(database, "HIRE");
    // An invalid QVariant leaves that end open. A bare date works as the lower end because it
    // sorts before every longer key that begins with it.
    q.keyBetween("ENDS", "20060512", QVariant());
    EXPECT_EQ(numbers(q), V({1, 2, 3, 4}));
    db::RecordQuery r(database, "HIRE");
    // The nines sort after any blank-padded number, so all keys of 12/05 are included and those of
    // 13/05 are not. Records without a date have keys that sort before the dated ones.
    r.keyBetween("ends", QVariant(), "20060512999999");
    r.isFalse("DONE");
    EXPECT_EQ(numbers(r), V({2, 5, 6})) << "ending up to 12/05, and the ones without a date";
}

TEST_P(RecordQueryTest, DayArithmeticAndOrder)
{
    // Out on 12/05/2006: start on or before, start + days - 1 on or after.
    db::RecordQuery q(database, "HIRE");
    q.between("START", QVariant(), QDate(2006, 5, 12));
    // The sum is START + DAYS - 1: record 1 gives 10+3-1 = 12 and record 3 gives 12+1-1 = 12,
    // while records 2 and 4 both give 11 and drop out.
    q.dayOffsetBetween("START", "DAYS", -1, QDate(2006, 5, 12), QDate());
    EXPECT_EQ(numbers(q), V({1, 3})) << "a 3-day hire from 10/05 is out; one from 09/05 is not";

    db::RecordQuery order(database, "HIRE");
    order.between("NO", 1, 4);
    // True means descending. Records 3 and 4 share 12/05, so the second order, ascending by NO,
    // decides between them.
    order.orderBy("START", true);
    order.orderBy("NO", false);
    EXPECT_EQ(numbers(order), V({3, 4, 1, 2}));
    EXPECT_EQ(order.recordNumbers().size(), 4u);

    // Unknown names are refused as soon as they are given, in the constructor or the call that
    // adds the condition, before any search runs.
    EXPECT_THROW(db::RecordQuery(database, "NOSUCH"), db::DbError);
    EXPECT_THROW(order.keyBetween("NOINDEX", "a", QVariant()), db::DbError);
    db::RecordQuery bad(database, "HIRE");
    EXPECT_THROW(bad.equals("NOFIELD", 1), db::DbError);
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordQueryTest, ::testing::Values(Backend::File, Backend::Server),
                         [](const ::testing::TestParamInfo<Backend>& i) {
                             // This becomes the suffix of the test name, so a failure shows which
                             // backend it came from.
                             return std::string(i.param == Backend::File ? "File" : "Server");
                         });
