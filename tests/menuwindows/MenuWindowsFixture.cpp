/*
 * Fills a data folder, starts the main window on it and opens and closes the menu's windows one at
 * a time. makeSiteForEveryWindow() has to run before the logon, which starts on that folder, and
 * open() needs the `main` that logon sets. The responder's fallback answer is shared: Yes from
 * logon on, No while a window closes.
 */
#include "MenuWindowsFixture.h"

#include "../reports26/Reports26Fixture.h"

#include "DemoData.h"
#include "booking/BookingScreens.h"
#include "db/Clock.h"
#include "master/MasterScreens.h"
#include "reports/ReportScreens.h"
#include "support/LoggedOnMain.h"
#include "support/ScreenFit.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace menuwindowstest {

using testsupport::settle;

void MenuWindowsFixture::TearDown()
{
    // The main window goes before the base fixture it runs on is torn down.
    testsupport::closeQuietly(main);
    settle();
    BookingFixture::TearDown();
}

void MenuWindowsFixture::makeSiteForEveryWindow()
{
    RegisterMasterScreens();
    RegisterBookingScreens();
    RegisterReportScreens();
    makeFolder();
    QString why;
    // A failed ASSERT leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(demo::AddDemoData(folder, &why)) << why.toStdString();
    addBooking(1, 0, 0, db::today().addDays(-1), 2);
    addBooking(2, 0, 0, db::today().addDays(1), 2);
    addBooking(3, 101, 1, db::today().addDays(-10), 7);
    add("EXTRA", {{"RESERVE", 1}, {"ITEM", "CSE"}});
    add("ACCIDENT", {{"ACC1", db::today()}});
    add("GCARD", {{"REQUESTED", db::today()}});
}

void MenuWindowsFixture::logOn()
{
    responder->fallback = platform::Answer::Yes;
    testsupport::onModal([](QWidget* w) {
        if (w)
            w->close();
    });
    main = testsupport::startLoggedOn(folder, QDir(dir.path()).filePath("Program"), "ANN", [] { settle(); });
}

void MenuWindowsFixture::logOnAt1024x768()
{
    logOn();
    if (!main)
        return;
    // A maximised window would not keep the size set next.
    main->showNormal();
    main->resize(1024, 768);
    settle();
}

QList<QMdiSubWindow*> MenuWindowsFixture::open(const TMenuEntry& command)
{
    responder->seen.clear();
    main->RunMenuCommand(command.name);
    settle();
    // Lists every window still open, so one left from an earlier command is counted too.
    return main->MdiArea()->subWindowList();
}

void MenuWindowsFixture::closeWithoutKeeping(QMdiSubWindow* window)
{
    responder->fallback = platform::Answer::No;
    testsupport::closeWindow(window);
    // Sets Yes outright, whatever the fallback was before the call.
    responder->fallback = platform::Answer::Yes;
}

QList<const TMenuEntry*> windowCommands()
{
    return MenuWindowCommands();
}

} // namespace menuwindowstest
