// The fleet and service-history screens opened from the main window's menu on a new data
// folder made as the demo folder is: each is a child window under its caption with no
// message, the menu shows nothing while it is open, and closing it brings the menu back.
#include "master/MasterFixture.h"

#include "main/shell/AboutBox.h"
#include "main/shell/MainWindow.h"
#include "master/MasterScreens.h"
#include "master/frame/MaintFrame.h"
#include "schema/Schema.h"
#include "support/LoggedOnMain.h"
#include "support/SiteCopy.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolButton>

using namespace mastertest;

namespace {

struct FleetMenu : MasterFixture {
    std::unique_ptr<TMain> main;

    void TearDown() override
    {
        testsupport::closeQuietly(main);
        settle();
        MasterFixture::TearDown();
    }
    QStringList visibleMenu() const { return testsupport::visibleMenu(*main); }
    void startLoggedOn()
    {
        main = testsupport::startLoggedOn(folder, QDir(dir.path()).filePath("Program"), "ANN", [] { settle(); });
    }
};

} // namespace

TEST_F(FleetMenu, TheScreensOpenFromTheirMenuCommands)
{
    RegisterMaintenanceScreens();
    testsupport::makeSite(folder);
    startLoggedOn();
    ASSERT_NE(main, nullptr);
    const QStringList menu = visibleMenu();
    ASSERT_FALSE(menu.isEmpty());
    responder->seen.clear();

    struct Case {
        QString command;
        QString screenClass;
        QString caption;
    };
    const Case cases[] = {{"GenMaint2Click", "TFleetMaint", "Fleet management"},
                          {"GenMaint4Click", "TInventoryMaint", "Service history"}};
    for (const Case& c : cases) {
        main->RunMenuCommand(c.command);
        settle();
        const QList<QMdiSubWindow*> children = main->MdiArea()->subWindowList();
        ASSERT_EQ(children.size(), 1) << c.command.toStdString();
        auto* screen = qobject_cast<master::TMaintFrame*>(children[0]->widget());
        ASSERT_NE(screen, nullptr) << c.command.toStdString();
        EXPECT_EQ(screen->objectName(), c.screenClass);
        EXPECT_EQ(screen->windowTitle(), c.caption);
        EXPECT_TRUE(screen->Ready());
        EXPECT_TRUE(visibleMenu().isEmpty()) << c.command.toStdString();
        EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
        QPointer<master::TMaintFrame> alive = screen;
        screen->btnClose->click();
        settle();
        EXPECT_TRUE(alive.isNull());
        EXPECT_EQ(visibleMenu(), menu);
    }
}
