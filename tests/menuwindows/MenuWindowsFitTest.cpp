// Every window the main menu opens, as a user meets it on a 1024x768 screen: each button, box
// and list lies within the main window's work area, or inside a scroll area that scrolls to it,
// on every page of the window. The windows are those of the menu's own list of commands.
#include "MenuWindowsFixture.h"

#include "reports/dialogs/CashOut.h"
#include "reports/monthend/MonthEnd.h"
#include "support/ScreenFit.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace bookingtest;
using namespace menuwindowstest;

namespace {

using MenuWindows = MenuWindowsFixture;

} // namespace

TEST_F(MenuWindows, EveryWindowOfTheMenuCanBeWorkedOnA1024x768Screen)
{
    // Every window has a record to open on.
    ASSERT_NO_FATAL_FAILURE(makeSiteForEveryWindow());
    logOnAt1024x768();
    ASSERT_NE(main, nullptr);
    const QList<const TMenuEntry*> commands = windowCommands();
    ASSERT_GT(commands.size(), 40);
    for (const TMenuEntry* command : commands) {
        const QList<QMdiSubWindow*> children = open(*command);
        const std::string what = (command->name + " " + command->screenClass).toStdString();
        // "Submit MID" submits at once (here where the return is not due, it closes again): its
        // window is that of "Fleet insurance/M.I.D. report", checked as that.
        if (command->name == "Marquenta6Click") {
            EXPECT_TRUE(children.isEmpty()) << texts().join("|").toStdString();
            continue;
        }
        EXPECT_EQ(children.size(), 1) << what << " " << texts().join("|").toStdString();
        if (children.size() != 1)
            continue;
        QWidget* screen = children[0]->widget();
        EXPECT_EQ(screen->objectName(), command->screenClass) << what;
        QWidget* view = main->MdiArea()->viewport();
        const QRect area(view->mapToGlobal(QPoint(0, 0)), view->size());
        testsupport::checkEveryPage(screen, area, what);
        // The cash out's update run and the month end, each with the figures the clerk banks
        // not matching the receipts: every panel of the banking check shown.
        if (auto* cashOut = qobject_cast<TCashOut*>(screen)) {
            cashOut->cbUpdate->click();
            cashOut->btnPrintClick();
            settle();
            ASSERT_TRUE(cashOut->UpdatePanel->isVisible()) << texts().join("|").toStdString();
            cashOut->BankCash->setText("10.00");
            cashOut->BankCashExit();
            settle();
            EXPECT_TRUE(cashOut->ReasonPanel->isVisible());
            testsupport::checkEveryPage(screen, area, what + " banking");
        }
        if (auto* monthEnd = qobject_cast<TMonthEnd*>(screen)) {
            ASSERT_TRUE(monthEnd->UpdatePanel->isVisible()) << texts().join("|").toStdString();
            monthEnd->BankCash->setText("10.00");
            monthEnd->BankCashExit();
            settle();
            EXPECT_TRUE(monthEnd->DiscrepancyPanel->isVisible());
            testsupport::checkEveryPage(screen, area, what + " banking");
        }
        // Closed as its user closes it, without keeping a change.
        closeWithoutKeeping(children[0]);
    }
}
