// The counter program on a site whose data and accounts folders are kept on a database
// server (QnRun.ini line 2 "Remote=Yes" and the server named in the settings file): it starts,
// logs on, opens the fleet and renter screens and saves a renter on the server, while the
// data folder on disk holds no tables at all.
#include "RenterFixture.h"

#include "db/Database.h"
#include "db/PgConnection.h"
#include "main/shell/MainCore.h"
#include "main/shell/MainWindow.h"
#include "master/MasterScreens.h"
#include "master/frame/MaintFrame.h"
#include "master/renters/RenterMaint.h"
#include "platform/Settings.h"
#include "schema/Schema.h"
#include "schema/Site.h"
#include "support/LoggedOnMain.h"
#include "support/PgTestServer.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QToolButton>

using namespace renterstest;
using platform::Answer;

namespace {

struct ServerStart : ::testing::Test {
    QTemporaryDir dir;
    testsupport::ServerFolder server;
    std::shared_ptr<testsupport::ScriptedResponder> responder;
    std::shared_ptr<platform::MessageResponder> oldResponder;
    std::unique_ptr<TMain> main;

    void SetUp() override
    {
        responder = std::make_shared<testsupport::ScriptedResponder>();
        oldResponder = platform::setResponder(responder);
    }
    void TearDown() override
    {
        testsupport::closeQuietly(main);
        settle();
        platform::setResponder(oldResponder);
        platform::setSettingsFile(QString());
        MainState() = TMainState();
    }
};

} // namespace

TEST_F(ServerStart, QnRunStartsOnTheServerOpensTheFleetAndRenterScreensAndSavesARenter)
{
    const QString folder = QDir(dir.path()).filePath("TarqData");
    const QString program = QDir(dir.path()).filePath("Program");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(program));
    const QString accounts = AccountsFolderFor("Accounts", folder);
    ASSERT_TRUE(QDir().mkpath(accounts));

    // The site's tables are made on the server the way Setup makes them in a folder.
    QString whyNot;
    if (!server.route(folder, &whyNot))
        GTEST_SKIP() << whyNot.toStdString();
    const QString dataSchema = server.schema();
    server.route(accounts, nullptr);
    const QString accountsSchema = server.schema();
    const QString ini = QDir(dir.path()).filePath("Quintarell.ini");
    server.shareWithPeers(ini);
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue("RemoteServer/DataSchema", dataSchema);
        s.setValue("RemoteServer/AccountsSchema", accountsSchema);
    }
    platform::setSettingsFile(ini);
    schema::makeSite(folder);
    // From here on only the program's own start-up sends the folders to the server.
    db::Database::unrouteFolder(folder);
    db::Database::unrouteFolder(accounts);
    {
        QFile f(QDir(program).filePath("QnRun.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(folder.toUtf8() + "\r\nRemote=Yes\r\n");
    }

    RegisterMaintenanceScreens();
    main = testsupport::startLoggedOn(folder, program, "ANN", [] { settle(); });
    ASSERT_NE(main, nullptr) << responder->texts().join("|").toStdString();
    EXPECT_TRUE(main->StatusText(3).contains(" Remote"));
    ASSERT_TRUE(db::Database::folderRoute(folder));
    ASSERT_TRUE(db::Database::folderRoute(accounts));
    EXPECT_TRUE(db::Database::openFolder(folder)->isServer());
    EXPECT_FALSE(QFile::exists(db::Database::folderDatabasePath(folder)));
    EXPECT_FALSE(QFile::exists(db::Database::folderDatabasePath(accounts)));
    responder->seen.clear();

    main->RunMenuCommand("GenMaint2Click");
    settle();
    QList<QMdiSubWindow*> children = main->MdiArea()->subWindowList();
    ASSERT_EQ(children.size(), 1);
    auto* fleet = qobject_cast<master::TMaintFrame*>(children[0]->widget());
    ASSERT_NE(fleet, nullptr);
    EXPECT_EQ(fleet->windowTitle(), "Fleet management");
    EXPECT_TRUE(fleet->Ready());
    EXPECT_TRUE(responder->texts().isEmpty()) << responder->texts().join("|").toStdString();
    fleet->btnClose->click();
    settle();

    main->RunMenuCommand("GenMaint3Click");
    settle();
    children = main->MdiArea()->subWindowList();
    ASSERT_EQ(children.size(), 1);
    auto* renters = qobject_cast<TRenterMaint*>(children[0]->widget());
    ASSERT_NE(renters, nullptr);
    EXPECT_EQ(renters->windowTitle(), "Renter database");
    EXPECT_TRUE(responder->texts().isEmpty()) << responder->texts().join("|").toStdString();
    const qint64 before = db::Database::openFolder(folder)->recordCount("RENTER");
    responder->script = {Answer::Yes};
    renters->btnInsert->click();
    settle();
    EXPECT_EQ(responder->texts(), QStringList({"Do you wish to add a new renter"}));
    EXPECT_EQ(db::Database::openFolder(folder)->recordCount("RENTER"), before + 1);
    // The new renter is on the server for every other workstation.
    auto onServer = db::PgConnection(testsupport::PgTestServer::instance()->address(dataSchema));
    EXPECT_EQ(onServer.queryValue("SELECT count(*) FROM \"RENTER\"").toLongLong(), before + 1);
}
