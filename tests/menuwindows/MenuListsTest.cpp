// Every list (drop-down) of every window the main menu opens, the maintenance windows among
// them, chosen as its user chooses: opened with a click and another entry clicked in the open
// popup, then opened again and the entry before taken with Down or Up and Return. The list keeps
// each choice, and a list showing a field of the window's record has put the choice into the
// field (the field shown again gives the same choice). The windows are those of the menu's own
// list of commands, each list brought forward by clicking the tabs that lead to it, on a
// 1024x768 screen. A window is closed without keeping what was chosen.
#include "MenuWindowsFixture.h"

#include "dataui/FieldComboBox.h"
#include "master/fleet/FleetMaint.h"
#include "master/frame/MaintFrame.h"
#include "support/ListPicks.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <iostream>

using namespace menuwindowstest;

namespace {

using MenuWindows = MenuWindowsFixture;
using namespace testsupport;

// Whether the list kept the entry chosen, and a list bound to a field gave it to the field.
void expectKept(QComboBox* list, int row, const QString& text, const std::string& what)
{
    EXPECT_EQ(list->currentIndex(), row) << what << " shows \"" << list->currentText().toStdString() << "\"";
    EXPECT_EQ(list->currentText(), text) << what;
    if (auto* field = qobject_cast<dataui::FieldComboBox*>(list); field && field->link()) {
        field->reload(); // the choice the field holds, shown again
        EXPECT_EQ(list->currentIndex(), row) << what << ": the field " << field->fieldName().toStdString()
                                             << " did not take the choice";
    }
}

// A list as its user knows it: by the field it shows, else by its name.
QString listName(QComboBox* list)
{
    if (auto* field = qobject_cast<dataui::FieldComboBox*>(list); field && !field->fieldName().isEmpty())
        return list->objectName().isEmpty() ? field->fieldName() : list->objectName() + "/" + field->fieldName();
    return list->objectName().isEmpty() ? QString("(a list)") : list->objectName();
}

} // namespace

TEST_F(MenuWindows, EveryListOfTheMaintenanceWindowsKeepsAChoiceMadeWithTheMouseOrTheKeys)
{
    ASSERT_NO_FATAL_FAILURE(makeSiteForEveryWindow());
    logOnAt1024x768();
    ASSERT_NE(main, nullptr);
    QStringList picked, skipped;
    QStringList maintenanceWindows; // maintenance windows with a list chosen in
    for (const TMenuEntry* command : windowCommands()) {
        // Each list in a window opened afresh, so that what one choice leads to (a record in
        // editing, a page held by its check) does not stand in the way of the next list.
        for (int at = 0;; ++at) {
            const QList<QMdiSubWindow*> children = open(*command);
            if (children.size() != 1) {
                if (at == 0)
                    skipped << command->name + ": opens " + QString::number(children.size()) + " windows";
                for (QMdiSubWindow* w : children)
                    closeWithoutKeeping(w);
                break;
            }
            QWidget* screen = children[0]->widget();
            const QList<QComboBox*> lists = screen->findChildren<QComboBox*>();
            if (at >= lists.size()) {
                closeWithoutKeeping(children[0]);
                break;
            }
            if (auto* details = qobject_cast<TFleetMaint*>(screen)) {
                click(details->btnToggle); // a vehicle's details, opened as a user opens them
                settle();
            }
            const bool maintenance = qobject_cast<master::TMaintFrame*>(screen) != nullptr;
            QComboBox* list = lists[at];
            const QString name = screen->objectName() + " " + listName(list) + QString(" (list %1)").arg(at + 1);
            const std::string what = (command->name + " " + name).toStdString();
            QString why = reachByTabs(list);
            auto* frame = qobject_cast<master::TMaintFrame*>(screen);
            auto* fleet = qobject_cast<TFleetMaint*>(screen);
            QString adding;
            // The vehicle's new status: the list that "Change status" shows. Its popup does not
            // open with a click in this test yet (not settled): it is listed with the reason.
            if (fleet && list == fleet->NewStatus && list->isHidden())
                why = "shown only by \"Change status\" (its popup not yet opened by this test's click)";
            // The vehicle's remote server group is shown, never chosen there.
            if (fleet && list == fleet->VemkoGroup && !list->isEnabled())
                why = "never in use: it shows the vehicle's remote server group";
            const bool fleetShownOnly = fleet && (list == fleet->NewStatus || list == fleet->VemkoGroup);
            // A maintenance window's list out of use or not shown while browsing: a record added
            // as its user adds one (Insert, a new code "ZZ" where the window asks for one, or a
            // new registration "ZZ" for the fleet), and the list brought forward again.
            if (adding.isEmpty() && !fleetShownOnly && (!why.isEmpty() || !list->isVisible() || !list->isEnabled()) && frame
                && frame->btnInsert->isEnabled() && frame->btnInsert->isVisible()) {
                responder->typed = QStringList{"ZZ"};
                click(frame->btnInsert);
                settle();
                auto* codeBox = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                if (((frame->Mode() == master::MaintMode::Edit && !frame->btnAccept->isEnabled()) || fleet) && codeBox
                    && frame->isAncestorOf(codeBox)) {
                    type(codeBox, "ZZ");
                    enter(codeBox);
                    settle();
                }
                responder->typed.clear();
                adding = " while adding";
                why = reachByTabs(list);
                // The new vehicle's kind is asked for first: leaving its list with none chosen
                // offers to end the addition. The lists that follow it are not reached yet.
                if (why.isEmpty() && fleet && list != fleet->IVehicleType && fleet->IVehicleType->isVisible()
                    && fleet->IVehicleType->currentIndex() < 0)
                    why = "the kind of vehicle is chosen first while adding (choosing it leads on to its make and "
                          "model; not followed by this test yet)";
            }
            // A list out of use in a window of pages with their own commands (the site's vehicle
            // groups): a record added with the "Insert" of the list's page, a new code "ZZ".
            if (adding.isEmpty() && why.isEmpty() && list->isVisible() && !list->isEnabled() && !frame)
                for (QPushButton* insert : screen->findChildren<QPushButton*>())
                    if (insert->text().remove('&') == "Insert" && insert->isVisible() && insert->isEnabled()) {
                        responder->typed = QStringList{"ZZ"};
                        click(insert);
                        settle();
                        responder->typed.clear();
                        adding = " while adding";
                        why = reachByTabs(list);
                        break;
                    }
            if (!why.isEmpty())
                skipped << name + ": " + why;
            else if (!list->isVisible())
                skipped << name + ": not shown" + (adding.isEmpty() ? "" : " browsing nor" + adding);
            else if (!list->isEnabled())
                skipped << name + ": not in use while browsing" + (adding.isEmpty() ? "" : " nor" + adding);
            else if (!openList(list))
                ADD_FAILURE() << what << ": no popup opened with the click";
            else if (list->count() < 2) {
                pressInPopup(list, Qt::Key_Escape);
                settle();
                skipped << name + QString(": %1 entry").arg(list->count());
            } else {
                const int from = list->currentIndex();
                const int to = from + 1 < list->count() ? from + 1 : from - 1;
                const QString text = list->itemText(to);
                if (!clickEntry(list, to)) {
                    ADD_FAILURE() << what << ": the popup did not close with the click";
                } else {
                    expectKept(list, to, text, what + " clicked");
                    picked << name + adding;
                    if (maintenance && !maintenanceWindows.contains(screen->objectName()))
                        maintenanceWindows << screen->objectName();
                    // And the entry before taken with the keys, unless the choice put the list out of use.
                    const int back = to > 0 ? to - 1 : to + 1;
                    const QString backText = list->itemText(back);
                    if (list->isVisible() && list->isEnabled()) {
                        if (!pickByKeys(list, back))
                            ADD_FAILURE() << what << ": the popup did not open or close with the keys";
                        else
                            expectKept(list, back, backText, what + " by the keys");
                    }
                }
            }
            closeWithoutKeeping(children[0]);
        }
    }
    std::cout << "picked: " << picked.join("; ").toStdString() << "\nskipped: " << skipped.join("; ").toStdString()
              << "\nmaintenance windows: " << maintenanceWindows.join(" ").toStdString() << std::endl;
    // The maintenance windows whose lists a user can reach, browsing or adding a record.
    for (const char* window : {"TVTMaint", "TFleetMaint", "TInventoryMaint", "TTariffMaint", "TRenterMaint"})
        EXPECT_TRUE(maintenanceWindows.contains(window)) << window << ": " << maintenanceWindows.join(" ").toStdString();
    EXPECT_GE(picked.size(), 28) << picked.join("; ").toStdString();
    // The site's vehicle type of a new vehicle group, chosen while adding the group.
    EXPECT_TRUE(picked.contains("TLocMaint VCLTYPE/VCLTYPE (list 2) while adding")) << picked.join("; ").toStdString();
}
