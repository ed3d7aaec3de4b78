// Every row of tabs of every window the main menu opens, worked as a user works it on a
// 1024x768 screen: each tab shown is reached by clicking it (brought into view by the row's
// own scroll arrows first), by the scroll arrows alone, and by Left and Right on the focused
// row; a hidden tab is never reached and its page never shown. A row on a page is reached by clicking the tabs that lead to it. Fleet
// management is worked with a vehicle's details open; the site is worked before and after a
// data transfer is logged (the setup screen's "Mail" log is hidden while the log is empty).
#include "MenuWindowsFixture.h"

#include "db/Clock.h"
#include "master/fleet/FleetMaint.h"
#include "platform/PageControl.h"
#include "support/TabRows.h"
#include "support/UserInput.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

using namespace menuwindowstest;

namespace {

using MenuWindows = MenuWindowsFixture;
using namespace testsupport;

// A row of tabs as the test met it.
struct TabRow {
    QString window;    // the window's class
    QStringList shown; // the tabs a user can choose, in order
    QStringList hidden;
};

// Works every row of tabs of every window of the menu; the rows met, window by window.
QList<TabRow> workEveryRow(MenuWindowsFixture& f, const std::string& site)
{
    QList<TabRow> rows;
    for (const TMenuEntry* command : windowCommands()) {
        const QList<QMdiSubWindow*> children = f.open(*command);
        if (children.size() != 1) {
            for (QMdiSubWindow* w : children)
                f.closeWithoutKeeping(w);
            continue;
        }
        QWidget* screen = children[0]->widget();
        const std::string window = site + " " + screen->objectName().toStdString();
        QWidget* view = f.main->MdiArea()->viewport();
        const QRect area(view->mapToGlobal(QPoint(0, 0)), view->size());
        // A vehicle's details, opened as a user opens them.
        if (auto* fleet = qobject_cast<TFleetMaint*>(screen)) {
            click(fleet->btnToggle);
            settle();
        }
        EXPECT_EQ(hiddenPagesShown(screen), QStringList()) << window << " as opened";
        for (QTabBar* bar : screen->findChildren<QTabBar*>()) {
            const std::string what = window + " row \"" + bar->tabText(0).toStdString() + "\"...";
            if (!bringForward(bar, area, what) || !bar->isVisible() || !bar->isEnabled())
                continue; // on a hidden page, or not open to the user in the window's present state
            TabRow row{screen->objectName(), tabTexts(bar, shownTabs(bar)), {}};
            for (int i = 0; i < bar->count(); ++i)
                if (!bar->isTabVisible(i))
                    row.hidden << bar->tabText(i);
            // A page control takes a hidden page's tab out of its row: it names them.
            if (auto* pages = qobject_cast<platform::PageControl*>(bar->parentWidget()))
                for (int i = 0; i < pages->count(); ++i)
                    if (!pages->isTabVisible(i))
                        row.hidden << pages->tabText(i);
            rows << row;
            // The work area takes Ctrl+Tab and Ctrl+Shift+Tab to go from window to window.
            reachEveryTab(bar, screen, area, what, false);
        }
        f.closeWithoutKeeping(children[0]);
    }
    return rows;
}

// The row of the window holding the tab named (shown or hidden); null when none.
const TabRow* rowWith(const QList<TabRow>& rows, const QString& window, const QString& tab)
{
    for (const TabRow& r : rows)
        if (r.window == window && (r.shown.contains(tab) || r.hidden.contains(tab)))
            return &r;
    return nullptr;
}

} // namespace

TEST_F(MenuWindows, EveryTabShownIsReachedByMouseArrowsAndKeysAndNoHiddenTab)
{
    ASSERT_NO_FATAL_FAILURE(makeSiteForEveryWindow());
    logOnAt1024x768();
    ASSERT_NE(main, nullptr);

    // A site that has logged no data transfer: the setup screen's "Mail" log is hidden, the
    // last tab of its row.
    const QList<TabRow> before = workEveryRow(*this, "(no transfer logged)");
    const TabRow* location = rowWith(before, "TLocMaint", "Backups");
    ASSERT_NE(location, nullptr);
    EXPECT_TRUE(location->shown.contains("Backups")) << location->shown.join("|").toStdString();
    EXPECT_TRUE(location->shown.contains("VAT/Nominal")) << location->shown.join("|").toStdString();
    EXPECT_EQ(location->hidden, QStringList{"Mail"});
    // The renter's and the vehicle's pages that the demonstration's records leave hidden.
    const TabRow* renter = rowWith(before, "TRenterMaint", "Convictions");
    ASSERT_NE(renter, nullptr);
    for (const char* tab : {"Convictions", "Accident details", "Medical conditions"})
        EXPECT_TRUE(renter->hidden.contains(tab)) << tab << ": " << renter->hidden.join("|").toStdString();
    const TabRow* vehicle = rowWith(before, "TFleetMaint", "Leasing");
    ASSERT_NE(vehicle, nullptr);
    for (const char* tab : {"Leasing", "Financial", "Return vehicle", "OffRoad Details", "Insurance claim log"})
        EXPECT_TRUE(vehicle->hidden.contains(tab)) << tab << ": " << vehicle->hidden.join("|").toStdString();

    // A transfer logged: "Mail" is shown, and reached like every other tab.
    add("MAIL", {{"MAILTYPE", 1}, {"MAILDATE", db::today()}, {"MAILTIME", "09.30"}, {"USER", "ANN"}});
    const QList<TabRow> after = workEveryRow(*this, "(a transfer logged)");
    location = rowWith(after, "TLocMaint", "Mail");
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->shown.mid(location->shown.size() - 2), (QStringList{"Backups", "Mail"}));
    EXPECT_EQ(location->hidden, QStringList());
}
