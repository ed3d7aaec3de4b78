// The four screens opened from the main window's menu on a new data folder: each is a child
// window under its caption, the menu shows nothing while it is open, and closing it frees it
// and brings the menu back.
#include "MasterFixture.h"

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

// Keeps a logged-on main window beside the data folder that MasterFixture supplies. startLoggedOn
// fills main, the test then drives it through its menu commands, and visibleMenu reads back what
// the menu bar offers. Until startLoggedOn has run main is null, so visibleMenu must not be called
// before it.
struct MenuLaunch : MasterFixture {
    std::unique_ptr<TMain> main;

    void TearDown() override
    {
        // The main window was started on the fixture's folder, so it is closed and settled before
        // the base fixture is torn down.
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

TEST_F(MenuLaunch, EachScreenOpensFromItsMenuCommand)
{
    RegisterMaintenanceScreens();
    testsupport::makeSite(folder);
    startLoggedOn();
    ASSERT_NE(main, nullptr);
    // Taken before the first screen opens and compared again after each close. The check that it
    // is not empty keeps that comparison from passing on two empty lists.
    const QStringList menu = visibleMenu();
    ASSERT_FALSE(menu.isEmpty());
    // Drops the boxes seen during log-on, so that texts() in the loop speaks for the screens
    // alone.
    responder->seen.clear();

    struct Case {
        QString command;
        QString screenClass;
        QString caption;
    };
    const Case cases[] = {{"GenMaint10Click", "TBreakMaint", "Breakdown cover"},
                          {"GenMaint11Click", "TLabelMaint", "Label formats"},
                          {"GenMaint1Click", "TVTMaint", "Makes and models"},
                          {"GenMaint8Click", "TTariffMaint", "Customer special rates"}};
    for (const Case& c : cases) {
        main->RunMenuCommand(c.command);
        settle();
        const QList<QMdiSubWindow*> children = main->MdiArea()->subWindowList();
        // One child means the screen of the round before has gone; a leftover would make it two,
        // and children[0] could then be the wrong window.
        ASSERT_EQ(children.size(), 1) << c.command.toStdString();
        auto* screen = qobject_cast<master::TMaintFrame*>(children[0]->widget());
        ASSERT_NE(screen, nullptr) << c.command.toStdString();
        EXPECT_EQ(screen->objectName(), c.screenClass);
        EXPECT_EQ(screen->windowTitle(), c.caption);
        EXPECT_TRUE(screen->Ready());
        EXPECT_TRUE(children[0]->isMaximized());
        // No border icons: the screen is left through its Close button.
        EXPECT_FALSE(children[0]->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(children[0]->windowFlags() & Qt::WindowSystemMenuHint);
        EXPECT_TRUE(visibleMenu().isEmpty()) << c.command.toStdString();
        EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();

        // A QPointer turns null when its object is destroyed, which tells a freed screen from a
        // hidden one. The plain pointer must not be used once the click has been settled.
        QPointer<master::TMaintFrame> alive = screen;
        screen->btnClose->click();
        settle();
        EXPECT_TRUE(alive.isNull());
        EXPECT_TRUE(main->MdiArea()->subWindowList().isEmpty());
        EXPECT_EQ(visibleMenu(), menu);
    }
}
