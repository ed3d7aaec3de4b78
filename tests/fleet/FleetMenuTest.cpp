// The fleet and service-history screens opened from the main window's menu on a new data
// folder made as the demo folder is: each is a child window under its caption with no
// message, the menu shows nothing while it is open, and closing it brings the menu back.
#include "master/MasterFixture.h"

#include "main/shell/AboutBox.h"
#include "main/shell/MainWindow.h"
#include "master/MasterScreens.h"
#include "master/frame/MaintFrame.h"
#include "schema/Schema.h"

#include <QAction>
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
        if (main) {
            MainState().SetFatalError(true); // leave without the exit question
            main.reset();
        }
        settle();
        MasterFixture::TearDown();
    }
    QStringList visibleMenu() const
    {
        QStringList l;
        for (QAction* a : main->menuBar()->actions())
            if (a->isVisible())
                l << a->text();
        return l;
    }
};

} // namespace

TEST_F(FleetMenu, TheScreensOpenFromTheirMenuCommands)
{
    RegisterMaintenanceScreens();
    schema::createFolderTables(folder, schema::FolderKind::Data);
    main = std::make_unique<TMain>(folder, QDir(dir.path()).filePath("Program"));
    main->CreateRunDialogs();
    main->show();
    main->FormActivate();
    settle();
    TAboutBox* box = main->findChild<TAboutBox*>();
    ASSERT_NE(box, nullptr);
    box->LogonName->setText("ANN");
    box->LogonNameKeyPress(Qt::Key_Return);
    settle();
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
