// The master-data listings: the full fleet list (orders, selections, a single vehicle or
// group, the disposal, temporary and notes lines, calculated fields off), the extra charges
// list with its premium-tax heading, the source code list and the special rates list with the
// rate columns of either hire-type setting.
#include "Reports26Fixture.h"

#include "dataui/DataGrid.h"
#include "reports/dialogs/FleetList.h"
#include "reports/dialogs/RadioGroup.h"
#include "reports/dialogs/SimpleListings.h"
#include "reports/dmreport/DMReport.h"
#include "main/genfunc/FormatFunctions.h"

#include <QCheckBox>

using namespace reportstest;
using testsupport::settle;

namespace {

// Drives the listing dialogs and the report data module over tables filled for each test, and
// compares what comes out with literal text. In the dialog tests the rows go in first, then the
// dialog is built, shown and settled, choices are made on its controls, and the printed PDF is
// read back as lines. The tests of calculated fields leave the dialogs out: they open the module's
// tables on the folder themselves and switch the calculations on with SetActive. The expected
// lines depend on the exact rows added, so a changed value in addFleet or addPeople shows up in
// several tests.
struct Listings : Reports26Fixture {
    void TearDown() override
    {
        // Lets work still pending from the closed dialogs finish while the fixture's folder and
        // state exist, so it has to come before the base TearDown.
        settle();
        Reports26Fixture::TearDown();
    }
    // Gives one vehicle for each closing line of the list: 1 is available, 2 sold, 3 written off,
    // 4 temporary and 5 a returned lease. The registrations of units 1 to 3 run backwards (CC06,
    // BB06, AA06), so a list left in unit order cannot pass for one in registration order.
    void addFleet()
    {
        addPeople();
        // The vehicles below name no type, yet vehicle 1 is expected as a Ford Focus, so this
        // record has to keep the number that addVehicle gives by default.
        add("VTYPE", {{"VTYPE", 1}, {"MAKE", "Ford"}, {"MODEL", "Focus"}, {"MSERV", 10000}, {"WSERV", 26}, {"DIESEL", true}});
        add("BREAK", {{"BREAK", "AA"}, {"DESC", "Motoring club"}});
        addVehicle(1, "B", "CC06 AAA", {{"BREAKDOWN", "AA"}, {"MILEAGE", 12345}, {"GENTEXT", "Scratch on bonnet"}});
        addVehicle(2, "A", "BB06 BBB", {{"STATUS", 4}, {"SOLDTO", "Dealer"}, {"SOLDPRICE", 7500.0},
                                        {"D_DISPOSE", QDate(2006, 8, 1)}});
        addVehicle(3, "A", "AA06 CCC", {{"STATUS", 5}, {"SOLDPRICE", 1200.5}, {"D_DISPOSE", QDate(2006, 7, 2)}});
        // Group AB starts with the letter of group A, so a group selection that compared only the
        // beginning of the code would wrongly take this vehicle in.
        addVehicle(4, "AB", "DD06 TMP", {{"TEMPORARY", true}, {"D_TON", QDate(2006, 9, 1)}, {"T_TON", "09:00"},
                                         {"D_TOFF", QDate(2006, 9, 15)}, {"T_TOFF", "17:30"}});
        // Has the same status 4 as the sold vehicle 2; the LEASE flag is what turns its line into
        // a lease return.
        addVehicle(5, "A", "EE06 LSE", {{"STATUS", 4}, {"LEASE", true}, {"D_DISPOSE", QDate(2006, 6, 30)}});
        add("GROUPS", {{"GROUP", "AB"}, {"DESC", "Temporary cars"}});
    }
};

TEST_F(Listings, FullFleetListInRegistrationOrder)
{
    addFleet();
    TFleetList dlg;
    dlg.show();
    settle();
    ASSERT_TRUE(dlg.Opened());
    // The choice between all groups and a single one belongs to group order, so it stays hidden in
    // the order the dialog opens with.
    EXPECT_FALSE(dlg.PrintFor->isVisible());
    dlg.ReportSelection->click(2);
    // Choosing all vehicles does not bring in the temporary ones; without this tick DD06 TMP would
    // be missing.
    dlg.IncludeTemporary->setChecked(true);
    const QStringList lines = printed(dlg);
    const QString all = lines.join('\n');
    EXPECT_TRUE(all.contains("Full fleet list")) << all.toStdString();
    EXPECT_TRUE(all.contains("Report in Registration number sequence, including All vehicles, including temporary vehicles"))
        << all.toStdString();
    // Registration order: AA06, BB06, CC06, DD06, EE06.
    EXPECT_LT(all.indexOf("AA06 CCC"), all.indexOf("BB06 BBB"));
    EXPECT_LT(all.indexOf("BB06 BBB"), all.indexOf("CC06 AAA"));
    expectExcelWritesItsFile(dlg, folder, "FleetList.xlsx");
    // Neighbouring columns come back as one line with single blanks, so each of these checks
    // proves the label, the value and their order on the same row.
    EXPECT_TRUE(has(lines, "Reg. number CC06 AAA Unit number 1 Ford Focus Group Medium car")) << all.toStdString();
    // Both figures come from the vehicle type (WSERV 26, MSERV 10000), not from the vehicle's own
    // record.
    EXPECT_TRUE(has(lines, "Service interval 26 weeks 10000")) << all.toStdString();
    EXPECT_TRUE(has(lines, "Current mileage 12345")) << all.toStdString();
    // The vehicle stores only the code AA; the printed text is the description found in BREAK.
    EXPECT_TRUE(has(lines, "Breakdown Motoring club")) << all.toStdString();
    EXPECT_TRUE(has(lines, "Engine Diesel Available")) << all.toStdString();
    EXPECT_TRUE(has(lines, "Notes Scratch on bonnet")) << all.toStdString();
    EXPECT_TRUE(has(lines, "Vehicle sold to Dealer for £7500.00 on 01/08/2006")) << all.toStdString();
    EXPECT_TRUE(has(lines, "Vehicle written off for £1200.50 on 02/07/2006")) << all.toStdString();
    EXPECT_TRUE(has(lines, "Lease returned on 30/06/2006")) << all.toStdString();
    EXPECT_TRUE(has(lines, "Temporary vehicle on fleet on 01/09/2006 at 09:00 Off fleet on 15/09/2006 at 17:30"))
        << all.toStdString();
    EXPECT_TRUE(all.contains("End of report"));
}

// One dialog serves all the runs, so each choice stays in force until a later click changes it.
// Each run prints to its own file name.
TEST_F(Listings, FleetSelectionsAndASingleGroup)
{
    addFleet();
    TFleetList dlg;
    dlg.show();
    settle();
    ASSERT_TRUE(dlg.Opened());
    QStringList lines = printed(dlg); // live vehicles, no temporaries
    EXPECT_TRUE(has(lines, "CC06 AAA"));
    EXPECT_FALSE(has(lines, "BB06 BBB"));
    EXPECT_FALSE(has(lines, "DD06 TMP"));
    dlg.ReportSelection->click(1);
    lines = printed(dlg, "disposed.pdf");
    EXPECT_TRUE(has(lines, "BB06 BBB"));
    EXPECT_FALSE(has(lines, "CC06 AAA"));
    // Group order, a single group: group A only (not group AB).
    dlg.ReportOrder->click(2);
    EXPECT_TRUE(dlg.PrintFor->isVisible());
    EXPECT_EQ(dlg.PrintFor->items(), (QStringList{"All groups", "Single group"}));
    // The pick grid appears only after the single group is chosen; the run below then prints the
    // group the grid stands on.
    dlg.PrintFor->click(1);
    EXPECT_TRUE(dlg.DBGGroup->isVisible());
    dlg.ReportSelection->click(2);
    dlg.IncludeTemporary->setChecked(true);
    lines = printed(dlg, "group.pdf"); // the pick grid stands on group A
    const QString all = lines.join('\n');
    EXPECT_TRUE(all.contains("Report in Group/registration number sequence")) << all.toStdString();
    EXPECT_TRUE(has(lines, "AA06 CCC"));
    EXPECT_TRUE(has(lines, "BB06 BBB"));
    EXPECT_FALSE(has(lines, "CC06 AAA"));
    // Vehicle 4 passes the other selections, being temporary with temporaries ticked, so only its
    // group AB can keep it out. The group code must match as a whole.
    EXPECT_FALSE(has(lines, "DD06 TMP")) << all.toStdString();
    // Nothing left: the message.
    dlg.ReportOrder->click(0);
    dlg.ReportSelection->click(1);
    dlg.IncludeTemporary->setChecked(false);
    (*boxes)->seen.clear();
    add("VEHICLE", {{"UNIT", 9}}); // a vehicle without registration changes nothing
    // A run without a file would give an empty list. The sold BB06 BBB still meets the disposed
    // selection, so lines come back.
    EXPECT_FALSE(printed(dlg, "none.pdf").isEmpty());
}

// Reads the same vehicle record before and after SetActive, without moving the table in between,
// so the switch alone accounts for the difference.
TEST_F(Listings, CalculatedFieldsAreEmptyWhileSwitchedOff)
{
    addFleet();
    TDMReport module;
    module.Vehicle.setFolder(folder);
    module.Vehicle.open();
    // The breakdown text is looked up in this table, so it must be open as well as the vehicles
    // before the calculated field can be filled.
    module.Breakdown.setFolder(folder);
    module.Breakdown.open();
    module.Vehicle.first();
    EXPECT_TRUE(module.DSVehicle.value("IsSpare").toString().isEmpty());
    EXPECT_TRUE(module.DSVehicle.value("VehicleStatus").toString().isEmpty());
    EXPECT_TRUE(module.DSVehicle.value("BreakdownCover").toString().isEmpty());
    module.SetActive(true, 0);
    // The leading blank is part of the calculated value; the comparison is exact.
    EXPECT_EQ(module.DSVehicle.value("IsSpare").toString(), " No");
    EXPECT_EQ(module.DSVehicle.value("VehicleStatus").toString(), "Available");
    EXPECT_EQ(module.DSVehicle.value("BreakdownCover").toString(), "Motoring club");
}

TEST_F(Listings, AVehicleTypeNotOnFileGivesNoMakeOrModel)
{
    // Vehicle 6 is of type 2, which is not on file; type 3 follows it.
    addFleet();
    // A lookup that settled for the next higher key would find this record for type 2 and show
    // Vauxhall Astra.
    add("VTYPE", {{"VTYPE", 3}, {"MAKE", "Vauxhall"}, {"MODEL", "Astra"}, {"MSERV", 9000}, {"WSERV", 52}});
    addVehicle(6, "A", "FF06 NOT", {{"VTYPE", 2}});
    TDMReport module;
    module.Vehicle.setFolder(folder);
    // The seeks below search by unit number, so the table needs this index; the key is text, which
    // is why the number goes through FormatNumber6.
    module.Vehicle.setIndexName("UNIT");
    module.Vehicle.open();
    module.VType.setFolder(folder);
    module.VType.open();
    module.SetActive(true, 0);
    ASSERT_TRUE(module.Vehicle.seek(FormatNumber6(1), db::SeekMode::Exact));
    // Vehicle 1 is read first to show that the calculations are on. It also leaves Ford Focus as
    // the last type found, which must not linger when vehicle 6 finds none.
    EXPECT_EQ(module.DSVehicle.value("MakeAndModel").toString(), "Ford Focus");
    EXPECT_EQ(module.DSVehicle.value("SERVMILES").toString(), "10000");
    ASSERT_TRUE(module.Vehicle.seek(FormatNumber6(6), db::SeekMode::Exact));
    EXPECT_EQ(module.DSVehicle.value("MakeAndModel").toString(), "");
    EXPECT_EQ(module.DSVehicle.value("SERVMILES").toString(), "");
    EXPECT_EQ(module.DSVehicle.value("SERVWEEKS").toString(), "");
}

TEST_F(Listings, GetDetailsShowsTheGroupOfTheMode)
{
    addPeople();
    // RENTER 7 is no renter in addPeople but the number of the company, and with RESTYPE 0 it is
    // looked up as one. GROUP and GROUPCHRG differ so that the two modes can be told apart.
    addBooking(1, {{"RENTER", 7}, {"RESTYPE", 0}, {"GROUP", "A"}, {"GROUPCHRG", "B"}});
    TDMReport module;
    for (db::Table* t : {&module.Group, &module.Renter, &module.Company, &module.Booking}) {
        t->setFolder(folder);
        t->open();
    }
    module.Group.setIndexName("GROUP");
    module.Booking.first();
    module.SetActive(true, 3);
    // Besides returning the customer's name, the call moves the Group table: mode 3 finds the
    // booking's GROUP, A, and mode 1 its GROUPCHRG, B.
    EXPECT_EQ(module.GetDetails(), "Acme Hire Ltd");
    EXPECT_EQ(module.Group.field("DESC").asString().trimmed(), "Small car");
    module.SetActive(true, 1);
    // Called only to move the Group table for the new mode; the returned name is not needed.
    module.GetDetails();
    EXPECT_EQ(module.Group.field("DESC").asString().trimmed(), "Medium car");
}

// Each dialog lives in a block of its own, so it is gone before the flags change, and the next one
// is built under the new setting.
TEST_F(Listings, ExtraChargesSourcesAndSpecialRates)
{
    add("EXTDEF", {{"ITEM", "CDW"}, {"DESC", "Damage waiver"}, {"COST", 12.0}, {"VAT", 1}, {"IPTRATE", 5.0},
                   {"NOMINAL", "4020"}, {"RENTREV", true}, {"ALLOW", true}, {"MULTI", true}});
    // Rates are counted from 0 while the extra's VAT code counts from 1: code 1 reads entry 0 and
    // prints 17.50.
    MainState().SetVATRates(0, Currency::fromDouble(17.5));
    // This flag decides the heading of the premium-tax column: Govt levy% while it is set, IPT
    // rate% once it is cleared.
    MainState().SetFlags(TMainState::FlagIrish, true);
    {
        TExtraList dlg;
        dlg.show();
        settle();
        ASSERT_TRUE(dlg.Opened());
        const QStringList lines = printed(dlg);
        const QString all = lines.join('\n');
        EXPECT_TRUE(all.contains("Extras charges list")) << all.toStdString();
        EXPECT_TRUE(all.contains("Govt levy%")) << all.toStdString();
        EXPECT_TRUE(has(lines, "CDW Damage waiver 12.00 17.50 Yes No Charge No Yes 5.00 4020")) << all.toStdString();
        expectExcelWritesItsFile(dlg, folder, "ExtraList.xlsx");
    }
    MainState().SetFlags(TMainState::FlagIrish, false);
    {
        TExtraList dlg;
        dlg.show();
        settle();
        EXPECT_TRUE(printed(dlg).join('\n').contains("IPT rate%"));
    }
    add("SOURCE", {{"SOURCE", "WEB"}, {"DESC", "Internet"}});
    {
        TSourceList dlg;
        dlg.show();
        settle();
        const QStringList lines = printed(dlg);
        EXPECT_TRUE(has(lines, "Customer source code list"));
        EXPECT_TRUE(has(lines, "WEB Internet")) << lines.join('\n').toStdString();
        expectExcelWritesItsFile(dlg, folder, "SourceList.xlsx");
    }
    addPeople();
    add("TARIFF", {{"TARIFF", "CORP"}, {"GROUP", "B"}, {"DAILY", 30.0}, {"ADDITIONAL", 25.0}, {"WEEKLY", 150.0},
                   {"DBAND1", 31.0}, {"DBAND2", 29.0}, {"ADDHOUR", 5.0}, {"WEEKEND", 60.0}, {"THRESHOLD", 100},
                   {"THRESHRATE", 0.12}});
    MainState().SetFlags(TMainState::FlagOldPriceList, true);
    {
        TSpecialPriceListing dlg;
        dlg.show();
        settle();
        const QStringList lines = printed(dlg);
        const QString all = lines.join('\n');
        EXPECT_TRUE(all.contains("Customer special rates list excluding VAT")) << all.toStdString();
        EXPECT_TRUE(all.contains("Daily Add day Weekly Monthly ONight Weekend 3 hour Hourly Weekend Miles p/mile"))
            << all.toStdString();
        // Columns without a figure leave no text in the line. Daily 30.00, Add day 25.00 and
        // Weekly 150.00 are followed by the weekend price 60.00, then Hourly 5.00, the second
        // Weekend 60.00, 100 miles and 0.12; Monthly, ONight and 3 hour stay blank.
        EXPECT_TRUE(has(lines, "CORP B Medium car 30.00 25.00 150.00 60.00 5.00 60.00 100 0.12"))
            << all.toStdString();
        expectExcelWritesItsFile(dlg, folder, "SpecialRates.xlsx");
    }
    MainState().SetFlags(TMainState::FlagOldPriceList, false);
    {
        TSpecialPriceListing dlg;
        dlg.show();
        settle();
        const QStringList lines = printed(dlg);
        const QString all = lines.join('\n');
        EXPECT_TRUE(all.contains("Band 1 Band 2 Band 3 Band 4 Band 5 Band 6 Band 7 Band 8 Band 9 Hourly")) << all.toStdString();
        // The same tariff record now shows its band prices: 31.00 and 29.00 fill bands 1 and 2,
        // bands 3 to 9 are blank, and the hourly price 5.00 follows directly.
        EXPECT_TRUE(has(lines, "CORP B Medium car 31.00 29.00 5.00 60.00 100 0.12")) << all.toStdString();
    }
}

} // namespace
