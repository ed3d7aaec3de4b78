// The renter database opened from the main window's menu on a new data folder: a maximised
// child window under its caption, the menu empty while it is open, freed when closed.
#include "RenterFixture.h"

#include "main/shell/AboutBox.h"
#include "main/shell/MainWindow.h"
#include "master/MasterScreens.h"
#include "master/renters/RenterMaint.h"
#include "schema/Schema.h"
#include "support/LoggedOnMain.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolButton>

using namespace renterstest;

namespace {

struct RenterMenu : RenterFixture {
    std::unique_ptr<TMain> main;

    void TearDown() override
    {
        testsupport::closeQuietly(main);
        settle();
        RenterFixture::TearDown();
    }
    QStringList visibleMenu() const { return testsupport::visibleMenu(*main); }
    void startLoggedOn()
    {
        main = testsupport::startLoggedOn(folder, QDir(dir.path()).filePath("Program"), "ANN", [] { settle(); });
    }
};

} // namespace

TEST_F(RenterMenu, OpensFromItsMenuCommandAndClosesAgain)
{
    RegisterMaintenanceScreens();
    schema::createFolderTables(folder, schema::FolderKind::Data);
    startLoggedOn();
    ASSERT_NE(main, nullptr);
    const QStringList menu = visibleMenu();
    ASSERT_FALSE(menu.isEmpty());
    responder->seen.clear();

    main->RunMenuCommand("GenMaint3Click");
    settle();
    const QList<QMdiSubWindow*> children = main->MdiArea()->subWindowList();
    ASSERT_EQ(children.size(), 1);
    auto* screen = qobject_cast<TRenterMaint*>(children[0]->widget());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->windowTitle(), "Renter database");
    EXPECT_TRUE(screen->Ready());
    EXPECT_TRUE(children[0]->isMaximized());
    EXPECT_TRUE(visibleMenu().isEmpty());
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();

    QPointer<TRenterMaint> alive = screen;
    screen->btnClose->click();
    settle();
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(main->MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(visibleMenu(), menu);
}
