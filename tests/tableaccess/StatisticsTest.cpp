#include "db/Clock.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/Statistics.h"
#include "main/genfunc/TableAccess.h"
#include "main/genfunc/Version.h"
#include "schema/Schema.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Statistics : ::testing::Test {
    QTemporaryDir dir;
    void SetUp() override
    {
        MainState() = TMainState();
        MainState().SetLocation(TMainState::LocDataFolder, dir.path());
        MainState().SetPeriodNumbers(TMainState::PeriodAccYear, 2026);
        MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, 7);
        MainState().SetUser("JANE");
        schema::createTables(dir.path(), schema::FolderKind::Data, {"STATS", "S_DATA", "MAIL", "SYSTEM"});
        db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 30)));
    }
    void TearDown() override { db::setFixedNow(QDateTime()); }

    void open(db::Table& t, const QString& name, const QString& index = {})
    {
        t.setTableName(name);
        ASSERT_TRUE(OpenTable(t, index, DataFolder, name));
    }
};

} // namespace

TEST_F(Statistics, FirstAmountOfAPeriodMakesItsRecordAndLaterOnesAddOrReplace)
{
    db::Table stats;
    open(stats, "STATS", "PERIOD");
    UpdateStats(stats, "RENTREV", true, Currency::fromRaw(1234500)); // 123.45
    ASSERT_EQ(stats.recordCount(), 1);
    stats.first();
    EXPECT_EQ(stats.field("YEAR").asInteger(), 2026);
    EXPECT_EQ(stats.field("PERIOD").asInteger(), 7);
    EXPECT_DOUBLE_EQ(stats.field("RENTREV").asFloat(), 123.45);
    EXPECT_EQ(stats.field("MINDAYS").asInteger(), 0);
    EXPECT_FALSE(stats.field("MINDAYS").isNull());
    EXPECT_FALSE(stats.field("DFROM").asDate().isValid());
    EXPECT_FALSE(stats.field("DTO").asDate().isValid());
    EXPECT_EQ(stats.field("VERSION").asString(), VersionNumber());

    for (int i = 0; i < 10; ++i)
        UpdateStats(stats, "RENTREV", true, Currency::fromRaw(1000)); // 0.10 each: no drift
    EXPECT_DOUBLE_EQ(stats.field("RENTREV").asFloat(), 124.45);
    UpdateStats(stats, "RENTREV", false, Currency::fromInt(5));
    EXPECT_DOUBLE_EQ(stats.field("RENTREV").asFloat(), 5.0);
    UpdateStats(stats, "CLOSED", true, Currency::fromInt(1));
    EXPECT_EQ(stats.field("CLOSED").asInteger(), 1);

    MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, 8);
    UpdateStats(stats, "CLOSED", true, Currency::fromInt(1));
    EXPECT_EQ(stats.recordCount(), 2);
}

TEST_F(Statistics, TwoWorkstationsCountingIntoANewPeriodMakeOneRecordAndLoseNothing)
{
    const QString peer = QDir(testsupport::binaryDir()).filePath("tools/dbpeer/qndbpeer");
    QProcess a, b;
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

TEST_F(Statistics, IncomeStatementChangesOnlyTheCurrentPeriodsColumn)
{
    db::Table sdata;
    open(sdata, "S_DATA", "SDATA");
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
    ASSERT_TRUE(sdata.seek("0Z", db::SeekMode::Exact));
    EXPECT_DOUBLE_EQ(sdata.field("M7").asFloat(), 3.0);
}

TEST_F(Statistics, TransferLogAndSiteStamps)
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
    sys.edit();
    sys.field("DLAST").setAsDate(QDate(2026, 1, 2));
    sys.field("TLAST").setAsString("08:00");
    sys.field("VERSION").setAsString("0.99.00");
    sys.post();

    LastUse r = StampLastUse(sys, false);
    EXPECT_EQ(r.date, QDate(2026, 12, 14));
    EXPECT_EQ(r.time, "09:05");
    EXPECT_EQ(sys.state(), db::TableState::Browse);
    EXPECT_EQ(sys.field("DLAST").asDate(), QDate(2026, 1, 2));
    EXPECT_EQ(sys.field("TLAST").asString(), "08:00");
    EXPECT_EQ(sys.field("VERSION").asString(), "0.99.00");

    EXPECT_EQ(TimeNowStamped(sys), "09.05");
    EXPECT_EQ(sys.field("DLAST").asDate(), QDate(2026, 12, 14));
    EXPECT_EQ(sys.field("TLAST").asString(), "09:05");
    EXPECT_EQ(sys.field("VERSION").asString(), VersionNumber());

    UpdateDLocal(sys, true);
    EXPECT_EQ(sys.field("DLOCAL").asDate(), QDate(2026, 12, 14));
    db::setFixedNow(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
    UpdateDLocal(sys, true); // an existing date is kept
    EXPECT_EQ(sys.field("DLOCAL").asDate(), QDate(2026, 12, 14));
    UpdateDLocal(sys, false);
    EXPECT_FALSE(sys.field("DLOCAL").asDate().isValid());
}

TEST(SchemaUpgrade, AnOlderFolderGainsNewFieldsAndIndexesAndKeepsItsRecords)
{
    QTemporaryDir dir;
    {
        auto database = db::Database::openFolder(dir.path(), true);
        db::TableDef old;
        old.name = "STATS";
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
    ASSERT_TRUE(t.seek("2025 3", db::SeekMode::Exact));
    EXPECT_EQ(t.field("CLOSED").asInteger(), 17);
    EXPECT_TRUE(t.field("RENTREV").isNull());
    EXPECT_EQ(t.fieldCount(), schema::table("STATS").def.fields.size());
    EXPECT_EQ(t.field("VERSION").def().width, 10); // widened to the declared width
    t.edit();
    t.field("VERSION").setAsString("1.00.00");
    t.post();
    EXPECT_EQ(t.field("VERSION").asString(), "1.00.00");
}
