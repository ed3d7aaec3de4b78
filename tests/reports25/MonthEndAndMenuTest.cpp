// The reports the month end saves (013, 014, 015, 018) run on the month end's open tables
// through their engine steps; every report window opens from its menu command.
#include "Reports25Fixture.h"

#include "main/shell/MainWindow.h"
#include "reports/ReportScreens.h"
#include "reports/dialogs/AgrExep.h"
#include "reports/dialogs/AuditTrail.h"
#include "reports/dialogs/ClaimHist.h"
#include "reports/dialogs/CustSource.h"
#include "reports/dialogs/ExtraAnl.h"
#include "reports/dialogs/FleetRpt.h"
#include "reports/dialogs/GCHist.h"
#include "reports/dialogs/NominalAnalysis.h"
#include "reports/dialogs/PriceListing.h"
#include "reports/dialogs/VehicleStatus.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRAgrExep.h"
#include "reports/layouts/QRExtraAnl.h"
#include "reports/layouts/QRPriceList.h"
#include "reports/layouts/QRVehicleStatus.h"
#include "support/LoggedOnMain.h"
#include "support/SiteCopy.h"
#include "support/UserInput.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <functional>

using namespace reportstest;
using testsupport::settle;

namespace {

// Covers the reports in their two settings outside a plain dialog print. The first test makes one
// data module, hangs four layouts on it, opens the tables once and then runs the reports one after
// another, setting and clearing the run filters between them. The second starts a logged-on main
// window and sends it menu commands, checking the type of the window that opens and closing it
// before the next command.
struct MonthEndReports : Reports25Fixture {};

TEST_F(MonthEndReports, RunOnTheMonthEndsOpenTables)
{
    // September 2006, the open period (cash out 27). The booking has earned two days at 30.00
    // and its damage waiver by today.
    addVehicle(2, "B", "BO02 BBB", {{"STATUS", 1}, {"RA_NO", 801}});
    // The damage waiver comes from here: 2 paid days at 10.00 make 20.00, VAT at 17.5 % adds 3.50,
    // and the CDW line of report 014 totals 23.50.
    addBooking(20, {{"RA_NO", 801}, {"STATUS", 1}, {"RESTYPE", 1}, {"RENTER", 1}, {"CASHOUT", 27}, {"PAYDAYS", 2},
                    {"CDWPERDAY", 10.0}, {"VAT1", 17.5}, {"STARTDATE", QDate(2006, 9, 19)}, {"TOTPRICE", 60.0}});
    // The child seat line takes its figures from this record: 10.00 plus 1.75 VAT is 11.75.
    add("EXTRA", {{"RESERVE", 20}, {"ITEM", "CSE"}, {"TOTALCOST", 10.0}, {"VAT", 1.75}, {"INVDATE", QDate(2006, 9, 19)}});
    // The exceptions report takes its 60.00 and 5.00 from this log entry, not from the booking,
    // whose waiver would be 20.00.
    add("QUOTELOG", {{"LOGTYPE", 2}, {"CASHOUT", 27}, {"LOGDATE", QDate(2006, 9, 19)}, {"RA_NO", 801}, {"REVENUE", 60.0},
                     {"CDW", 5.0}, {"VCLGROUP", "B"}});
    addCashOuts();
    TDMTarq dm;
    // The layouts are declared after the module they refer to, so they are destroyed before it.
    // The module gets plain pointers to them and does not own these stack objects.
    TQRExtraAnl extras(dm);
    TQRPriceList tariff(dm);
    TQRVehicleStatus status(dm);
    TQRAgrExep exceptions(dm);
    dm.QRExtraAnl = &extras;
    dm.QRPriceList = &tariff;
    dm.QRVehicleStatus = &status;
    dm.QRAgrExep = &exceptions;
    // Has to come before the report steps below, which are created with true to run on the tables
    // this opens.
    ASSERT_TRUE(dm.UpdateCreate());

    QString startYear, endYear;
    int startMonth = 0, endMonth = 0;
    // The year and month variables start out empty and are filled by this call; the filter below
    // relies on them.
    ASSERT_TRUE(dm.Rpt14Create(startYear, endYear, startMonth, endMonth, true));
    // Passing the start for both ends narrows the run to a single month.
    dm.Rpt14SetRunFilter(startYear, startYear, startMonth, startMonth, QString(), false, false);
    QStringList lines = printed(extras.report(), "014");
    EXPECT_TRUE(has(lines, "CSE Child seat Yes No 10.00 1.75 11.75")) << dump(lines);
    EXPECT_TRUE(has(lines, "CDW Damage waiver Yes Yes 20.00 3.50 23.50")) << dump(lines);
    // The filter is taken off again before the other reports use the same module.
    dm.Rpt14ClearRunFilter();

    ASSERT_TRUE(dm.Rpt21Create(true));
    lines = printed(tariff.report(), "018");
    EXPECT_TRUE(has(lines, "Van")) << dump(lines);

    ASSERT_TRUE(dm.Rpt15Create(true));
    // The status number selects the vehicles, while the text is only what the title shows.
    dm.Rpt15SetParams(1, "Booked out");
    EXPECT_EQ(status.report().title(), "Vehicles with status Booked out");
    lines = printed(status.report(), "015");
    // The one vehicle added is booked out, hence 100 %. The 80.00 is 60.00 for two days' hire plus
    // 20.00 damage waiver.
    EXPECT_TRUE(has(lines, "Current fleet utilisation = 100.00 % Totals 80.00 0.00 0.00 0.00")) << dump(lines);

    ASSERT_TRUE(dm.Rpt20Create(startYear, endYear, startMonth, endMonth, true));
    ASSERT_TRUE(dm.Rpt20CheckMonths(startYear, endYear, startMonth, endMonth));
    // The order of arguments differs from Rpt14SetRunFilter: here a number stands between the
    // years and the months.
    ASSERT_TRUE(dm.Rpt20SetRunFilter(startYear, startYear, 0, startMonth, startMonth));
    lines = printed(exceptions.report(), "013");
    EXPECT_TRUE(has(lines, "Discounts given")) << dump(lines);
    EXPECT_TRUE(has(lines, "Totals 60.00 5.00 0.00")) << dump(lines);
    dm.Rpt20ClearRunFilter();
}

struct ReportMenus : Reports25Fixture {};

TEST_F(ReportMenus, EveryWindowOpensFromItsMenuCommand)
{
    // The screens are registered before the main window starts, so its menu commands have
    // something to open.
    RegisterReportScreens();
    testsupport::makeSite(folder);
    auto main = testsupport::startLoggedOn(folder, QDir(dir.path()).filePath("Program"), "ANN", settle);
    ASSERT_NE(main, nullptr);
    // Each window needs a record or two to open on.
    add("EXTRA", {{"RESERVE", 1}, {"ITEM", "CSE"}});
    addVehicle(1, "A", "AV01 AAA", {});
    add("ACCIDENT", {{"ACC1", QDate(2006, 9, 1)}});
    add("GCARD", {{"REQUESTED", QDate(2006, 9, 1)}});
    // Pairs a menu command with a test for the window type it must open. A null widget fails the
    // test, since qobject_cast then gives null.
    struct Case {
        const char* command;
        std::function<bool(QWidget*)> is;
    };
    const Case cases[] = {
        {"AgRpt5Click", [](QWidget* w) { return qobject_cast<TExtraAnl*>(w) != nullptr; }},
        {"GenRpt1Click", [](QWidget* w) { return qobject_cast<TPriceListing*>(w) != nullptr; }},
        {"GenRpt11Click", [](QWidget* w) { return qobject_cast<TClaimHist*>(w) != nullptr; }},
        {"GenRpt12Click", [](QWidget* w) { return qobject_cast<TGCHist*>(w) != nullptr; }},
        {"AgRpt3Click", [](QWidget* w) { return qobject_cast<TVehicleStatus*>(w) != nullptr; }},
        {"AgRpt6Click", [](QWidget* w) { return qobject_cast<TAgrExep*>(w) != nullptr; }},
        {"PRpt11Click", [](QWidget* w) { return qobject_cast<TAuditTrail*>(w) != nullptr; }},
        {"PRpt12Click", [](QWidget* w) { return qobject_cast<TNominalAnalysis*>(w) != nullptr; }},
        {"PRpt13Click", [](QWidget* w) { return qobject_cast<TCustSource*>(w) != nullptr; }},
        {"PRpt14Click", [](QWidget* w) { return qobject_cast<TFleetRpt*>(w) != nullptr; }},
    };
    for (const Case& c : cases) {
        (*boxes)->seen.clear();
        main->RunMenuCommand(c.command);
        // Lets pending events run, so the subwindow is in place before the list is read.
        settle();
        const auto children = main->MdiArea()->subWindowList();
        // Exactly one window must be open. With none, the next line would index an empty list, so
        // the test stops here and shows the message boxes that may explain it.
        ASSERT_EQ(children.size(), 1) << c.command << " " << texts().join('|').toStdString();
        QWidget* w = children[0]->widget();
        EXPECT_TRUE(c.is(w)) << c.command;
        // The concrete type was checked above; the common base gives access to Opened and the
        // close button.
        auto* dialog = qobject_cast<TReportDialog*>(w);
        ASSERT_NE(dialog, nullptr) << c.command;
        EXPECT_TRUE(dialog->Opened()) << c.command << " " << texts().join('|').toStdString();
        // Closing here keeps the count at one for the next command.
        dialog->btnCloseClick();
        settle();
        EXPECT_TRUE(main->MdiArea()->subWindowList().isEmpty()) << c.command;
    }
    testsupport::closeQuietly(main);
    settle();
}

} // namespace
