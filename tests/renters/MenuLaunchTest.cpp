// The renter database opened from the main window's menu on a new data folder: a maximised
// child window under its caption, the menu empty while it is open, freed when closed.
#include "RenterFixture.h"

#include "main/shell/AboutBox.h"
#include "main/shell/MainWindow.h"
#include "master/MasterScreens.h"
#include "master/renters/RenterMaint.h"
#include "schema/Schema.h"
#include "support/LoggedOnMain.h"
#include "support/SiteCopy.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolButton>

using namespace renterstest;
using platform::Answer;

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
    testsupport::makeSite(folder);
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

// However the screen's window goes — its own Close, the child window's close or the main
// window's — a pending change is asked about, and Cancel keeps it.
TEST_F(RenterMenu, EveryWayOfClosingAsksAboutAPendingChange)
{
    RegisterMaintenanceScreens();
    testsupport::makeSite(folder);
    addCompany(20, "Acme Hire Ltd");
    startLoggedOn();
    ASSERT_NE(main, nullptr);
    main->RunMenuCommand("GenMaint3Click");
    settle();
    ASSERT_EQ(main->MdiArea()->subWindowList().size(), 1);
    QMdiSubWindow* sub = main->MdiArea()->subWindowList()[0];
    auto* screen = qobject_cast<TRenterMaint*>(sub->widget());
    ASSERT_NE(screen, nullptr);
    screen->cbSwitch->click();
    settle();
    QWidget* contact = screen->CompanyControl("CONTACT");
    ASSERT_NE(contact, nullptr);
    focus(contact);
    type(contact, "Jo");
    ASSERT_EQ(screen->Mode(), master::MaintMode::Edit);

    // The child window's own close.
    forget();
    script({Answer::Cancel});
    EXPECT_FALSE(sub->close());
    EXPECT_EQ(texts(), QStringList({"company information has been changed. Save these changes"}));
    EXPECT_EQ(screen->Mode(), master::MaintMode::Edit);

    // The main window's close: the exit question, then the screen's.
    forget();
    script({Answer::Yes, Answer::Cancel});
    EXPECT_FALSE(main->close());
    EXPECT_EQ(texts(), QStringList({"Do you really want to exit Ferrowick Quintarell",
                                    "company information has been changed. Save these changes"}));
    EXPECT_EQ(screen->Mode(), master::MaintMode::Edit);
    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 1);

    // Through the child window's close, Yes keeps the change.
    forget();
    script({Answer::Yes});
    EXPECT_TRUE(sub->close());
    settle();
    EXPECT_EQ(stored("COMPANY", "ID", key6(20), "CONTACT"), "Jo");
    EXPECT_TRUE(main->MdiArea()->subWindowList().isEmpty());
}
