// The windows in the counter program: the dialogs made at start-up, the calendar opened
// from its menu command, and the fleet and renter screens' claim log opening the real
// claim window.
#include "BookWindowsFixture.h"

#include "booking/BookingWindows.h"
#include "booking/calendar/Avail.h"
#include "booking/claims/AccMce.h"
#include "booking/greencard/GCMce.h"
#include "booking/query/AgQuery.h"
#include "main/shell/MainWindow.h"
#include "main/shell/ScreenRegistry.h"
#include "master/fleet/ClaimWindow.h"
#include "support/LoggedOnMain.h"
#include "support/UserInput.h"
#include "platform/PageControl.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

using namespace bookwindowstest;
using platform::Answer;

namespace {

struct InTheProgram : BookWindowsFixture {
    std::unique_ptr<TMain> main;
    QString startFolder = QDir::currentPath();

    void SetUp() override
    {
        BookWindowsFixture::SetUp();
        RegisterBookingWindows();
        main = testsupport::startLoggedOn(folder, QDir(dir.path()).filePath("Program"), "ANN", [] { settle(); });
        ASSERT_NE(main, nullptr);
        forget();
    }
    void TearDown() override
    {
        testsupport::closeQuietly(main);
        settle();
        // The main window made the program folder current; it goes with this test's folder.
        QDir::setCurrent(startFolder);
        master::SetClaimWindowOpener({});
        BookWindowsFixture::TearDown();
    }
};

} // namespace

TEST_F(InTheProgram, DialogsAreMadeAtStartUp)
{
    EXPECT_NE(qobject_cast<TAgQuery*>(main->RunDialog("TAgQuery")), nullptr);
    EXPECT_NE(qobject_cast<TAccMce*>(main->RunDialog("TAccMce")), nullptr);
    EXPECT_NE(qobject_cast<TGCMce*>(main->RunDialog("TGCMce")), nullptr);
    auto* query = qobject_cast<TAgQuery*>(main->RunDialog("TAgQuery"));
    EXPECT_TRUE(query->SetUpData());
    query->CloseAllFiles();
}

TEST_F(InTheProgram, TheCalendarOpensFromTheMenu)
{
    const QStringList menu = testsupport::visibleMenu(*main);
    main->RunMenuCommand("Marquenta5Click");
    settle();
    const QList<QMdiSubWindow*> children = main->MdiArea()->subWindowList();
    ASSERT_EQ(children.size(), 1);
    auto* calendar = qobject_cast<TAvail*>(children[0]->widget());
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->Ready());
    EXPECT_TRUE(testsupport::visibleMenu(*main).isEmpty());
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    QPointer<TAvail> alive = calendar;
    CloseChildScreen(calendar);
    settle();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(testsupport::visibleMenu(*main), menu);
}

TEST_F(InTheProgram, TheFleetAndRenterClaimLogOpenTheClaimWindow)
{
    addVehicle(12, "AB06CDE");
    add("ACCIDENT", {{"UNIT", 12}, {"ICLAIM", 7}, {"RA", 0}, {"ACCTYPE", 1}, {"ACC1", QDate(2006, 6, 2)}, {"ACC2", "11.00"}});
    ASSERT_TRUE(master::HasClaimWindow());
    auto* claims = qobject_cast<TAccMce*>(main->RunDialog("TAccMce"));
    bool sawClaim = false;
    // Answered once the window shows: what comes before may wait for the server beside the window.
    testsupport::onModal([&](QWidget*) {
        sawClaim = claims->isVisible() && claims->Claims().field("ICLAIM").asInteger() == 7 &&
                   claims->windowTitle() == "Theft details";
        // While it is showing, a second opening is refused.
        EXPECT_FALSE(master::ShowClaimWindow(master::ClaimRequest{}));
        script({Answer::Yes});
        claims->btnRejectClick();
    });
    master::ClaimRequest r;
    r.isNew = false;
    r.driverPanel = true;
    r.claimType = 1;
    r.unit = 12;
    r.claim = 7;
    EXPECT_TRUE(master::ShowClaimWindow(r));
    EXPECT_TRUE(sawClaim);
    EXPECT_FALSE(claims->isVisible());
    EXPECT_EQ(count("ACCIDENT"), 1);
}
