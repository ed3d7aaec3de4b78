// The agreement screen opened from the main window's menu command, on a new data folder and
// on a folder with bookings in it: a child window under its caption, the menu empty while it
// is open and back once it closes.
#include "BookingFixture.h"

#include "booking/BookingScreens.h"
#include "db/Clock.h"
#include "main/shell/MainWindow.h"
#include "support/LoggedOnMain.h"

#include <QDir>
#include <QFrame>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace bookingtest;

namespace {

struct BookMaintMenu : BookingFixture {
    std::unique_ptr<TMain> main;

    void TearDown() override
    {
        testsupport::closeQuietly(main);
        settle();
        BookingFixture::TearDown();
    }
    void startLoggedOn()
    {
        main = testsupport::startLoggedOn(folder, QDir(dir.path()).filePath("Program"), "ANN", [] { settle(); });
    }
    TBookMaint* openFromMenu()
    {
        main->RunMenuCommand("Marquenta2Click");
        settle();
        const QList<QMdiSubWindow*> children = main->MdiArea()->subWindowList();
        if (children.size() != 1)
            return nullptr;
        return qobject_cast<TBookMaint*>(children[0]->widget());
    }
};

void openAndClose(BookMaintMenu& t, bool withBookings)
{
    RegisterBookingScreens();
    t.makeFolder();
    t.startLoggedOn();
    ASSERT_NE(t.main, nullptr);
    // Bookings of every state, some open for longer than 28 days (added once the user is on,
    // so that the logon's own overdue list stays out of this test).
    if (withBookings) {
        const QDate today = db::today();
        for (int i = 1; i <= 30; ++i)
            t.addBooking(i, 100 + i, i % 3, today.addDays(-i * 3), i % 5, i % 3 == 2);
    }
    const QStringList menu = testsupport::visibleMenu(*t.main);
    t.responder->seen.clear();
    TBookMaint* screen = t.openFromMenu();
    ASSERT_NE(screen, nullptr) << t.texts().join("|").toStdString();
    EXPECT_TRUE(screen->Ready()) << t.texts().join("|").toStdString();
    EXPECT_EQ(screen->objectName(), "TBookMaint");
    EXPECT_TRUE(t.texts().isEmpty()) << t.texts().join("|").toStdString();
    EXPECT_TRUE(testsupport::visibleMenu(*t.main).isEmpty());
    auto* panel = screen->findChild<QFrame*>("Panel28Days");
    EXPECT_EQ(!panel->isHidden(), withBookings);
    if (!panel->isHidden())
        screen->findChild<QPushButton*>("btnClose28Days")->click();
    QPointer<TBookMaint> alive = screen;
    screen->findChild<QPushButton*>("btnClose")->click();
    settle();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(testsupport::visibleMenu(*t.main), menu);
}

TEST_F(BookMaintMenu, OpensFromItsMenuCommandOnANewFolder) { openAndClose(*this, false); }

TEST_F(BookMaintMenu, OpensFromItsMenuCommandOnAFolderWithBookings) { openAndClose(*this, true); }

} // namespace

namespace {

// Sets one field of the first record of a table in a folder.
void setFirst(const QString& folder, const QString& table, const QString& field, const QVariant& value)
{
    db::Table t;
    t.setDatabase(db::Database::openFolder(folder));
    t.setTableName(table);
    t.open();
    t.first();
    t.edit();
    if (value.typeId() == QMetaType::Bool)
        t.field(field).setAsBoolean(value.toBool());
    else
        t.field(field).setAsInteger(value.toInt());
    t.post();
}

} // namespace

TEST_F(BookMaintMenu, ASiteDueForItsYearEndCannotTakeBookings)
{
    RegisterBookingScreens();
    makeFolder();
    setFirst(folder, "SYSTEM", "ACC_PERIOD", 13);
    startLoggedOn();
    ASSERT_NE(main, nullptr);
    responder->seen.clear();
    EXPECT_EQ(openFromMenu(), nullptr);
    EXPECT_EQ(texts(), QStringList{"You must run the " + main->GetAppName() + " year end"});
}

TEST_F(BookMaintMenu, TheLedgerOutOfStepWithTheSiteStopsTheScreenAndInStepItOpens)
{
    RegisterBookingScreens();
    makeFolder();
    setFirst(folder, "SYSTEM", "AGREE", true); // the integrated sales ledger is in use
    startLoggedOn();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->GetFlags(TMainState::FlagAccountsLink));
    setFirst(accounts, "SYSTEM", "SALYEAR", main->PeriodNumbers(0));
    setFirst(accounts, "SYSTEM", "SALMONTH", main->PeriodNumbers(1) % 12 + 1);
    responder->seen.clear();
    EXPECT_EQ(openFromMenu(), nullptr);
    EXPECT_EQ(texts(), QStringList{"The period numbers on " + main->GetAppName() +
                                   " are out of step with the accounts sales ledger"});
    // In step, the ledger's ten tables open with the screen.
    setFirst(accounts, "SYSTEM", "SALMONTH", main->PeriodNumbers(1));
    responder->seen.clear();
    TBookMaint* screen = openFromMenu();
    ASSERT_NE(screen, nullptr) << texts().join("|").toStdString();
    EXPECT_TRUE(screen->Ready());
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    EXPECT_NE(screen->Services().LedgerTable("SALTRANS.ADT"), nullptr);
    EXPECT_NE(screen->Services().LedgerTable("cashbook.adt"), nullptr);
}
