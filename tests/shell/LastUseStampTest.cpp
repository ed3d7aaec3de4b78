// The last-use stamp of the settings reload (before each screen the menu opens): written once a
// minute, and not at all when the site record already holds this minute's stamp of this
// version, so that opening a screen then neither locks nor writes the site record. On a data
// folder's database file and on a database server.
#include "ShellFixture.h"

#include "db/Clock.h"
#include "main/shell/MainCore.h"
#include "support/PgTestServer.h"
#include "support/QtPrinters.h"

#include <QDir>

using namespace shelltest;
using testsupport::Backend;

namespace {

struct LastUseStamp : ShellFixture, ::testing::WithParamInterface<Backend> {
    testsupport::ServerFolder server;
    std::unique_ptr<TMainCore> core;

    void SetUp() override
    {
        ShellFixture::SetUp();
        if (GetParam() == Backend::Server) {
            const QString accounts = QDir(dataFolder).filePath("Accounts");
            ASSERT_TRUE(QDir().mkpath(accounts));
            QString whyNot;
            if (!server.route(accounts, &whyNot) || !server.route(dataFolder, &whyNot))
                GTEST_SKIP() << whyNot.toStdString();
        }
        makeDataFolder();
        db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 30)));
        core = std::make_unique<TMainCore>();
        ASSERT_TRUE(core->StartUp(dataFolder, programFolder));
    }

    void TearDown() override
    {
        core.reset();
        db::setFixedNow(QDateTime());
        ShellFixture::TearDown();
        if (GetParam() == Backend::Server)
            db::Database::forget(db::Database::folderDatabasePath(QDir(dataFolder).filePath("Accounts")));
    }

    // Every field of every site record, as stored.
    QStringList siteRecords()
    {
        db::Table t;
        openTable(t, "SYSTEM");
        QStringList rows;
        for (t.first(); !t.eof(); t.next()) {
            QStringList fields;
            for (int i = 0; i < t.fieldCount(); ++i)
                fields << t.field(i).name() + '=' + t.field(i).value().toString();
            rows << fields.join('|');
        }
        return rows;
    }
};

} // namespace

TEST_P(LastUseStamp, AMinuteStampedAlreadyIsNotWrittenAgain)
{
    EXPECT_EQ(systemText("TLAST"), "09:05"); // stamped by the start-up

    // Another screen (or workstation) stamps the next minute first.
    db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 6, 10)));
    editSystem([](db::Table& t) {
        t.field("DLAST").setAsDate(QDate(2026, 12, 14));
        t.field("TLAST").setAsString("09:06");
        t.field("VERSION").setAsString(TMainCore::VersionText());
    });
    // The set-up screen of this workstation holds the site record in an edit meanwhile: a
    // stamp could not lock it.
    db::Table held;
    openTable(held, "SYSTEM");
    held.edit();
    const QStringList before = siteRecords();
    ASSERT_EQ(before.size(), 1);
    boxes().seen.clear();

    EXPECT_TRUE(core->ReadSysData(false));
    EXPECT_EQ(boxes().texts(), QStringList());
    EXPECT_EQ(siteRecords(), before);

    // In the next minute the stamp is due, and waits for the record as ever.
    db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 7, 0)));
    EXPECT_FALSE(core->ReadSysData(false));
    EXPECT_EQ(boxes().texts(),
              QStringList({"The data on location information are being changed elsewhere on this workstation, so "
                           "this change was not made. Finish the other change first, then try again."}));
    EXPECT_EQ(siteRecords(), before);
    held.cancel();
    EXPECT_TRUE(core->ReadSysData(false));
    EXPECT_EQ(systemText("TLAST"), "09:07");

    // The same minute stamped by another version is stamped with this one.
    db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 8, 0)));
    editSystem([](db::Table& t) {
        t.field("TLAST").setAsString("09:08");
        t.field("VERSION").setAsString("0.9");
    });
    EXPECT_TRUE(core->ReadSysData(false));
    EXPECT_EQ(systemText("TLAST"), "09:08");
    EXPECT_EQ(systemText("VERSION"), TMainCore::VersionText());
}

INSTANTIATE_TEST_SUITE_P(Backends, LastUseStamp, ::testing::Values(Backend::File, Backend::Server),
                         [](const ::testing::TestParamInfo<Backend>& i) {
                             return std::string(i.param == Backend::File ? "File" : "Server");
                         });
