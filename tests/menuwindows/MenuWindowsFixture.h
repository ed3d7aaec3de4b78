#pragma once
// The main window of the menu-wide tests: logged on to the booking fixture's data folder, the
// menu's commands that open a window, each opened and closed again as its user would.
#include "../booking/BookingFixture.h"

#include "main/shell/MainWindow.h"
#include "main/shell/MenuCommands.h"

#include <QList>
#include <memory>

class QMdiSubWindow;

namespace menuwindowstest {

struct MenuWindowsFixture : bookingtest::BookingFixture {
    std::unique_ptr<TMain> main;

    void TearDown() override;

    // The screens of the menu registered, and a new data folder holding the demonstration's
    // fleet and renters and a record for every window to open on: a reservation not taken up,
    // an extra charged, a claim and a travel document.
    void makeSiteForEveryWindow();
    // Starts the main window on the folder logged on as ANN, questions answered yes; the list
    // of agreements overdue that the logon previews is closed at once. `main` stays null when
    // no logon box appears.
    void logOn();
    // Logs on as logOn() does and sets the main window to 1024x768.
    void logOnAt1024x768();
    // Runs the menu command, messages seen before it forgotten, and gives the windows of the
    // main window's work area.
    QList<QMdiSubWindow*> open(const TMenuEntry& command);
    // Closes the window as its user closes it, without keeping a change.
    void closeWithoutKeeping(QMdiSubWindow* window);
};

// The commands of the main menu that open a window, submenus walked through.
QList<const TMenuEntry*> windowCommands();

} // namespace menuwindowstest
