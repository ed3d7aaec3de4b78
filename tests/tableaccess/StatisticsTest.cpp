/*
 * Tests the functions that book period statistics, income statement amounts, transfer log entries
 * and site stamps, then the making and upgrading of the schema's tables. The two fixtures route
 * their folder to a server, if the parameter asks for one, before any table is made in it.
 * Statistics also fixes the shared state and the clock, so period, user, date and time are known
 * values in the expectations. Results are read back through db::Table, mostly from the cursor
 * position the tested function left. One case hands the counting to two separate processes, to
 * test it under real concurrency.
 */
#include "db/Clock.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/Statistics.h"
#include "main/genfunc/TableAccess.h"
#include "main/genfunc/Version.h"
#include "schema/Schema.h"
#include "support/PgTestServer.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::Backend;

// Every case runs on a data folder's database file and on a schema of a database server.
struct Statistics : ::testing::TestWithParam<Backend> {
    // Members are destroyed in reverse order, so the server folder goes before the two temporary
    // directories are removed.
    QTemporaryDir dir;
    QTemporaryDir settingsDir;
    testsupport::ServerFolder server;
    // The order matters: the folder is routed first, so that createTables makes its tables in the
    // schema, and the shared state is reset before the location, period and user are set. A skip
    // returns from here at once and the test body does not run, but TearDown still does.
    void SetUp() override
    {
        QString whyNot;
        if (GetParam() == Backend::Server) {
            if (!server.route(dir.path(), &whyNot))
                GTEST_SKIP() << whyNot.toStdString();
            server.shareWithPeers(QDir(settingsDir.path()).filePath("Quintarell.ini"));
        }
        MainState() = TMainState();
        MainState().SetLocation(TMainState::LocDataFolder, dir.path());
        MainState().SetPeriodNumbers(TMainState::PeriodAccYear, 2026);
        MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, 7);
        MainState().SetUser("JANE");
        schema::createTables(dir.path(), schema::FolderKind::Data, {"STATS", "S_DATA", "MAIL", "SYSTEM"});
        // The 30 seconds are there on purpose: the stamps below are expected as 09:05, so seconds
        // must be dropped.
        db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 30)));
    }
    // The fixed time belongs to the whole program, not to the fixture, so it must not last into
    // the next test.
    void TearDown() override { db::setFixedNow(QDateTime()); }

    // ASSERT_TRUE returns from the function it stands in, which therefore has to be void. On a
    // failure it ends only this helper, not the calling test.
    void open(db::Table& t, const QString& name, const QString& index = {})
    {
        t.setTableName(name);
        ASSERT_TRUE(OpenTable(t, index, DataFolder, name));
    }
};

} // namespace

TEST_P(Statistics, FirstAmountOfAPeriodMakesItsRecordAndLaterOnesAddOrReplace)
{
    db::Table stats;
    open(stats, "STATS", "PERIOD");
    UpdateStats(stats, "RENTREV", true, Currency::fromRaw(1234500)); // 123.45
    ASSERT_EQ(stats.recordCount(), 1);
    stats.first();
    EXPECT_EQ(stats.field("YEAR").asInteger(), 2026);
    EXPECT_EQ(stats.field("PERIOD").asInteger(), 7);
    EXPECT_DOUBLE_EQ(stats.field("RENTREV").asFloat(), 123.45);
    // The fields the first amount did not touch start as a real 0 for numbers, not null, while the
    // dates stay empty.
    EXPECT_EQ(stats.field("MINDAYS").asInteger(), 0);
    EXPECT_FALSE(stats.field("MINDAYS").isNull());
    EXPECT_FALSE(stats.field("DFROM").asDate().isValid());
    EXPECT_FALSE(stats.field("DTO").asDate().isValid());
    EXPECT_EQ(stats.field("VERSION").asString(), VersionNumber());

    // Currency counts in ten-thousandths, so raw 1000 is 0.10; ten of them bring 123.45 to 124.45.
    for (int i = 0; i < 10; ++i)
        UpdateStats(stats, "RENTREV", true, Currency::fromRaw(1000)); // 0.10 each: no drift
    EXPECT_DOUBLE_EQ(stats.field("RENTREV").asFloat(), 124.45);
    // With false the amount replaces the stored one: 5, not 129.45.
    UpdateStats(stats, "RENTREV", false, Currency::fromInt(5));
    EXPECT_DOUBLE_EQ(stats.field("RENTREV").asFloat(), 5.0);
    UpdateStats(stats, "CLOSED", true, Currency::fromInt(1));
    EXPECT_EQ(stats.field("CLOSED").asInteger(), 1);

    // The table stays open while the period changes, so the period has to be read at each call.
    // Period 8 has no record yet, and a second one is made.
    MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, 8);
    UpdateStats(stats, "CLOSED", true, Currency::fromInt(1));
    EXPECT_EQ(stats.recordCount(), 2);
}

TEST_P(Statistics, TwoWorkstationsCountingIntoANewPeriodMakeOneRecordAndLoseNothing)
{
    const QString peer = QDir(testsupport::binaryDir()).filePath("tools/dbpeer/qndbpeer");
    QProcess a, b;
    // Both peers are started before either is waited for, so that they can meet at the moment when
    // the period has no record. Two records would mean that both made one; less than 600 (300 from
    // each) would mean a lost update.
    a.start(peer, {"stats", dir.path(), "2027", "1", "300"});
    b.start(peer, {"stats", dir.path(), "2027", "1", "300"});
    ASSERT_TRUE(a.waitForFinished(60000));
    ASSERT_TRUE(b.waitForFinished(60000));
    ASSERT_EQ(a.exitCode(), 0) << a.readAllStandardError().constData();
    ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().constData();
    db::Table stats;
    open(stats, "STATS", "PERIOD");
    ASSERT_EQ(stats.recordCount(), 1);
    EXPECT_EQ(stats.field("REVDAYS").asInteger(), 600);
}

TEST_P(Statistics, IncomeStatementChangesOnlyTheCurrentPeriodsColumn)
{
    db::Table sdata;
    open(sdata, "S_DATA", "SDATA");
    // 40 and raw 25000, which is 2.5, add up to 42.5 in M7, the period set in SetUp. The code AB
    // under the same category gets its own record, hence two records.
    UpdateIncomeStatement(sdata, "2", true, Currency::fromInt(40), "REV");
    UpdateIncomeStatement(sdata, "2", true, Currency::fromRaw(25000), "REV");
    UpdateIncomeStatement(sdata, "2", true, Currency::fromInt(1), "AB");
    EXPECT_EQ(sdata.recordCount(), 2);
    ASSERT_TRUE(sdata.seek("2REV", db::SeekMode::Exact));
    EXPECT_EQ(sdata.field("CAT").asInteger(), 2);
    for (int m = 1; m <= 12; ++m) {
        EXPECT_DOUBLE_EQ(sdata.field("M" + QString::number(m)).asFloat(), m == 7 ? 42.5 : 0.0) << m;
        EXPECT_DOUBLE_EQ(sdata.field("L" + QString::number(m)).asFloat(), 0.0);
    }
    // A category that is not a number is kept as category 0.
    UpdateIncomeStatement(sdata, "x", false, Currency::fromInt(3), "Z");
    // The key is the category followed by the code, so "x" with "Z" is found under 0Z. Replacing
    // also makes the record when there is none.
    ASSERT_TRUE(sdata.seek("0Z", db::SeekMode::Exact));
    EXPECT_DOUBLE_EQ(sdata.field("M7").asFloat(), 3.0);
}

TEST_P(Statistics, TransferLogAndSiteStamps)
{
    db::Table mail;
    open(mail, "MAIL");
    AddMailTran(mail, 2);
    mail.first();
    EXPECT_EQ(mail.field("MAILTYPE").asInteger(), 2);
    EXPECT_EQ(mail.field("MAILDATE").asDate(), QDate(2026, 12, 14));
    EXPECT_EQ(mail.field("MAILTIME").asString(), "09:05");
    EXPECT_EQ(mail.field("USER").asString(), "JANE");

    db::Table sys;
    open(sys, "SYSTEM");
    sys.first();
    // The record is edited without an append: createTables has already put one into SYSTEM.
    sys.edit();
    sys.field("DLAST").setAsDate(QDate(2026, 1, 2));
    sys.field("TLAST").setAsString("08:00");
    sys.field("VERSION").setAsString("0.99.00");
    sys.post();

    // With false the current date and time are only returned; the stored stamp and version stay as
    // set above, and no edit is left open.
    LastUse r = StampLastUse(sys, false);
    EXPECT_EQ(r.date, QDate(2026, 12, 14));
    EXPECT_EQ(r.time, "09:05");
    EXPECT_EQ(sys.state(), db::TableState::Browse);
    EXPECT_EQ(sys.field("DLAST").asDate(), QDate(2026, 1, 2));
    EXPECT_EQ(sys.field("TLAST").asString(), "08:00");
    EXPECT_EQ(sys.field("VERSION").asString(), "0.99.00");

    // The returned text has a dot between hours and minutes, the stored field a colon. This call
    // does write, the version included.
    EXPECT_EQ(TimeNowStamped(sys), "09.05");
    EXPECT_EQ(sys.field("DLAST").asDate(), QDate(2026, 12, 14));
    EXPECT_EQ(sys.field("TLAST").asString(), "09:05");
    EXPECT_EQ(sys.field("VERSION").asString(), VersionNumber());

    UpdateDLocal(sys, true);
    EXPECT_EQ(sys.field("DLOCAL").asDate(), QDate(2026, 12, 14));
    // Six days later the flag true must still leave the 14th in place; only false empties the
    // date.
    db::setFixedNow(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
    UpdateDLocal(sys, true); // an existing date is kept
    EXPECT_EQ(sys.field("DLOCAL").asDate(), QDate(2026, 12, 14));
    UpdateDLocal(sys, false);
    EXPECT_FALSE(sys.field("DLOCAL").asDate().isValid());
}

// The schema's tables made and upgraded in a folder's database file and on a server.
struct SchemaUpgrade : ::testing::TestWithParam<Backend> {
    QTemporaryDir dir;
    testsupport::ServerFolder server;
    void SetUp() override
    {
        QString whyNot;
        if (GetParam() == Backend::Server && !server.route(dir.path(), &whyNot))
            GTEST_SKIP() << whyNot.toStdString();
    }
};

TEST_P(SchemaUpgrade, AnOlderFolderGainsNewFieldsAndIndexesAndKeepsItsRecords)
{
    {
        // The block closes the old table and lets go of its database handle before createTables
        // changes the definition.
        auto database = db::Database::openFolder(dir.path(), true);
        db::TableDef old;
        old.name = "STATS";
        // The old definition lacks RENTREV and the PERIOD index, and its VERSION is only 4 wide.
        old.fields = {db::shortField("YEAR"), db::shortField("PERIOD"), db::intField("CLOSED"),
                      db::charField("VERSION", 4)};
        database->createTable(old);
        db::Table t;
        t.setDatabase(database);
        t.setTableName("STATS");
        t.open();
        t.append();
        t.field("YEAR").setAsInteger(2025);
        t.field("PERIOD").setAsInteger(3);
        t.field("CLOSED").setAsInteger(17);
        t.post();
    }
    schema::createTables(dir.path(), schema::FolderKind::Data, {"STATS"});
    db::Table t;
    t.setFolder(dir.path());
    t.setTableName("STATS");
    t.setIndexName("PERIOD");
    t.open();
    // Finding the record through PERIOD shows that the new index also covers records written
    // before it existed.
    ASSERT_TRUE(t.seek("2025 3", db::SeekMode::Exact));
    EXPECT_EQ(t.field("CLOSED").asInteger(), 17);
    // A field added to an old record is null, unlike the 0 in records that UpdateStats makes.
    EXPECT_TRUE(t.field("RENTREV").isNull());
    EXPECT_EQ(t.fieldCount(), schema::table("STATS").def.fields.size());
    EXPECT_EQ(t.field("VERSION").def().width, 10); // widened to the declared width
    t.edit();
    // Seven characters, which the old width of 4 could not hold.
    t.field("VERSION").setAsString("1.00.00");
    t.post();
    EXPECT_EQ(t.field("VERSION").asString(), "1.00.00");
}

TEST_P(SchemaUpgrade, EveryTableOfBothKindsOfFolderIsMadeWithItsStartingData)
{
    // The same tables made in a plain folder are the reference, value by value.
    QTemporaryDir reference;
    for (const schema::FolderKind kind : {schema::FolderKind::Data, schema::FolderKind::Accounts}) {
        const QString folder = dir.filePath(kind == schema::FolderKind::Data ? "data" : "accounts");
        const QString refFolder = reference.filePath(kind == schema::FolderKind::Data ? "data" : "accounts");
        QDir().mkpath(folder);
        // The result can be ignored, since SetUp has already skipped the case if no server was to
        // be had. The reference folder is not routed and stays a file.
        if (GetParam() == Backend::Server)
            server.route(folder, nullptr); // a fresh schema for each kind
        schema::createFolderTables(folder, kind);
        schema::createFolderTables(folder, kind); // again: nothing changes
        schema::createFolderTables(refFolder, kind);
        auto made = db::Database::openFolder(folder);
        auto ref = db::Database::openFolder(refFolder);
        EXPECT_EQ(made->tableNames(), ref->tableNames());
        for (const QString& name : ref->tableNames()) {
            SCOPED_TRACE(name.toStdString());
            const db::TableDef want = schema::table(name, kind).def;
            const db::TableDef have = made->tableDef(name);
            EXPECT_EQ(have.definitionText(), want.definitionText());
            ASSERT_EQ(have.indexes.size(), want.indexes.size());
            // The reference was made once and this folder twice, so starting records added a
            // second time would show here.
            ASSERT_EQ(made->recordCount(name), ref->recordCount(name));
            db::Table a, b;
            a.setDatabase(made);
            a.setTableName(name);
            a.open();
            b.setDatabase(ref);
            b.setTableName(name);
            b.open();
            for (const db::IndexDef& ix : want.indexes) {
                a.setIndexName(ix.tag);
                b.setIndexName(ix.tag);
                // The reference controls the loop: the check inside catches a table that ends too
                // early, the one after it a table with records left over. Walking both by each
                // index also compares their sort order, not just their contents.
                for (a.first(), b.first(); !b.eof(); a.next(), b.next()) {
                    ASSERT_FALSE(a.eof()) << ix.tag.toStdString();
                    EXPECT_EQ(a.currentKey(), b.currentKey()) << ix.tag.toStdString();
                    for (int f = 0; f < a.fieldCount(); ++f)
                        EXPECT_EQ(a.field(f).value(), b.field(f).value()) << a.field(f).name().toStdString();
                }
                EXPECT_TRUE(a.eof());
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SchemaUpgrade, ::testing::Values(Backend::File, Backend::Server),
                         [](const ::testing::TestParamInfo<Backend>& i) {
                             // The name becomes the end of the test's name, as in
                             // Backends/SchemaUpgrade.<test>/File, so it must be unique in the
                             // suite and have no blanks or punctuation.
                             return std::string(i.param == Backend::File ? "File" : "Server");
                         });

INSTANTIATE_TEST_SUITE_P(Backends, Statistics, ::testing::Values(Backend::File, Backend::Server),
                         [](const ::testing::TestParamInfo<Backend>& i) {
                             return std::string(i.param == Backend::File ? "File" : "Server");
                         });
