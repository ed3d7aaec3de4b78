// The general reports, the booking lists, the agreement analysis and the labels open from
// their menu commands as their own windows.
#include "Reports26Fixture.h"

#include "main/shell/MainWindow.h"
#include "reports/ReportScreens.h"
#include "schema/Schema.h"
#include "support/LoggedOnMain.h"
#include "support/SiteCopy.h"

#include <QMdiArea>
#include <QMdiSubWindow>

using namespace reportstest;
using testsupport::settle;

namespace {

// Runs the report commands one after another on a logged-on main window and checks that each opens
// a single MDI child holding the expected dialog. Every window is closed before the next command,
// so the count of one holds for each.
struct MenuCommands : ReportFixture {};

TEST_F(MenuCommands, EachOpensItsWindow)
{
    // The commands can only open screens that are registered, so this comes before the main window
    // is started.
    RegisterReportScreens();
    testsupport::makeSite(folder);
    auto main = testsupport::startLoggedOn(folder, QDir(dir.path()).filePath("Program"), "ANN", settle);
    ASSERT_NE(main, nullptr);
    // Something for each list to show.
    add("BOOKING", {{"RESNO", 1}, {"STATUS", 0}, {"STARTDATE", Today.addDays(-1)}, {"HIREDAYS", 2}});
    add("BOOKING", {{"RESNO", 2}, {"RA_NO", 2}, {"STATUS", 1}, {"STARTDATE", Today.addDays(-5)}, {"HIREDAYS", 5},
                    {"INVDATE", Today}});
    const std::pair<const char*, const char*> commands[] = {
        {"GenRpt2Click", "TFleetList"},  {"GenRpt4Click", "TServiceList"}, {"GenRpt5Click", "TExtraList"},
        {"GenRpt7Click", "TSourceList"}, {"GenRpt8Click", "TSpecialPriceListing"}, {"GenRpt9Click", "TDueServ"},
        {"GenRpt10Click", "TMailLabel"}, {"AgRpt1Click", "TMissBook"},   {"AgRpt2bClick", "TMissBook"},
        {"AgRpt4Click", "TBookAnl"},
    };
    for (const auto& [command, screen] : commands) {
        (*boxes)->seen.clear();
        main->RunMenuCommand(command);
        settle();
        const auto children = main->MdiArea()->subWindowList();
        // A command that stops with a message opens no window; the message texts are printed to
        // tell why.
        ASSERT_EQ(children.size(), 1) << command << " " << texts().join('|').toStdString();
        // The dialog is recognised by its object name, which carries the class name.
        EXPECT_EQ(children[0]->widget()->objectName(), QString::fromLatin1(screen)) << command;
        // Closes the dialog and then its MDI frame; a frame left behind would be counted with the
        // next command.
        children[0]->widget()->close();
        children[0]->close();
        settle();
    }
    testsupport::closeQuietly(main);
    settle();
}

} // namespace
