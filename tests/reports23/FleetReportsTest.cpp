// The fleet reports: vehicles on fleet and on rent per day (usability), the master fleet
// list and fleet sales; and the per-vehicle premium of a month (report 022).
#include "Reports23Data.h"

#include "db/Table.h"
#include "main/SharedState.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRFleetSales.h"
#include "reports/layouts/QRMFList.h"
#include "reports/layouts/QRUsability.h"
#include "reports/layouts/QRVclPrem.h"
#include "schema/Schema.h"

using namespace reportstest;

namespace {

// Base for the tests that drive the report module without a window. A test attaches a layout to
// the module, runs the create, set and initialise steps in that order, and reads the results from
// the layout's labels.
struct FleetReports : ReportFixture {
    std::unique_ptr<TDMTarq> dm;

    void SetUp() override
    {
        ReportFixture::SetUp();
        makeTables();
        schema::createTables(folder, schema::FolderKind::Data, {"R12"});
        // This rate is used for the silent risk total only; the monthly premium takes its rates
        // from R12.
        put(*this, "SYSTEM", "", "", {{"SILENTRISK", 0.5}});
        // A vehicle finds its rate in two steps: its group A leads to type 001, and 001 to the R12
        // row below with a threshold of 20 days, 1.00 a day as the low rate and 2.00 as the high
        // one.
        put(*this, "GROUPS", "GROUP", "A ", {{"GROUP", "A"}, {"VCLTYPE", "001"}, {"DESC", "Small car"}});
        put(*this, "R12", "TYPE", "001", {{"TYPE", "001"}, {"DESCR", "Car"}, {"THRESHRATE", 20}, {"LOWRATE", 1.0}, {"HIGHRATE", 2.0}});
        dm = std::make_unique<TDMTarq>();
    }
    void TearDown() override
    {
        // The module goes before the fixture it was built on, the reverse of SetUp().
        dm.reset();
        ReportFixture::TearDown();
    }
    // Adds one booking whose agreement number equals its reservation number. Status 0 is a
    // reservation, 1 a vehicle still out and 2 a closed hire. Both times are the same, so the
    // bookings differ only in dates, days and kind.
    void hire(int resno, int unit, int status, const QDate& start, int days, bool credit = false)
    {
        addBooking(resno, {{"RA_NO", resno},
                           {"UNIT", unit},
                           {"STATUS", status},
                           {"STARTDATE", start},
                           {"HIREDAYS", days},
                           {"CREDNOTE", credit},
                           {"TIMEOUT", 9.0},
                           {"TIMEIN", 9.0}});
    }
};

// Counts the fleet and the rentals for a range of days in one go, then checks that the calls for a
// single day agree. Units 2 and 3 carry all the hires, and unit 1 leaves the fleet within the
// range.
TEST_F(FleetReports, VehiclesOnFleetAndOnRentPerDay)
{
    const QDate d5(2006, 9, 5);
    // Counted up to and including the 5th. Unit 3 joins on the 6th, which is why the fleet stays
    // at 2 throughout.
    addVehicle(1, "A", "AA1", {{"D_PURCHASE", QDate(2006, 1, 1)}, {"D_DISPOSE", d5}, {"STATUS", 4}});
    addVehicle(2, "A", "AA2", {{"D_PURCHASE", QDate(2006, 1, 1)}});
    addVehicle(3, "A", "AA3", {{"TEMPORARY", true}, {"D_TON", QDate(2006, 9, 6)}});
    hire(1, 2, 2, d5, 3);                      // closed three-day hire: 5th, 6th, 7th
    hire(2, 2, 2, QDate(2006, 9, 10), 0);      // closed hire of 0 days: its start day
    hire(3, 2, 2, QDate(2006, 9, 6), 1, true); // credit note: -1 on the 6th
    // Only a start date limits this one: the vehicle has not come back, so it still counts on the
    // 11th, although two days from the 7th would end on the 8th.
    hire(4, 3, 1, QDate(2006, 9, 7), 2);       // out: from the 7th on
    hire(5, 3, 0, QDate(2006, 9, 7), 2);       // a reservation is not on rent
    QDate start, end;
    ASSERT_TRUE(dm->Rpt04Create(start, end, false));
    // Without the month-end option the suggested range runs from the first of the month to the
    // test date.
    EXPECT_EQ(start, QDate(2006, 9, 1));
    EXPECT_EQ(end, Today);
    const TDMTarq::FleetDays days = dm->CountFleetDays(QDate(2006, 9, 4), QDate(2006, 9, 11));
    //                          4  5  6  7  8  9 10 11
    const std::vector<int> fleet{2, 2, 2, 2, 2, 2, 2, 2};
    const std::vector<int> fleetExpected{2, 2, 2, 2, 2, 2, 2, 2};
    EXPECT_EQ(days.onFleet, (std::vector<int>{2, 2, 2, 2, 2, 2, 2, 2}));
    // On the 6th the closed hire and the credit note cancel out to 0. The 7th has the closed hire
    // and the vehicle still out, 2; the 10th has the hire of 0 days and the vehicle still out, 2
    // again.
    EXPECT_EQ(days.onRent, (std::vector<int>{0, 1, 0, 2, 1, 1, 2, 1}));
    // The day steps give the same counts.
    dm->Rpt04GetVehicles(QDate(2006, 9, 6));
    dm->Rpt04GetOnRent(QDate(2006, 9, 7));
    // Element 0 holds the vehicles on fleet and element 1 those on rent. Each call works out its
    // figure for the one day it is given.
    EXPECT_EQ(dm->GroupTotals[0], Currency::fromInt(2));
    EXPECT_EQ(dm->GroupTotals[1], Currency::fromInt(2));
    dm->Rpt04GetVehicles(QDate(2006, 9, 5));
    EXPECT_EQ(dm->GroupTotals[0], Currency::fromInt(2)) << "disposed on the day: still on fleet";
    dm->Rpt04GetVehicles(QDate(2050, 12, 31));
    EXPECT_EQ(dm->GroupTotals[0], Currency::fromInt(2)) << "no disposal date: on fleet to 31/12/2050";
    dm->Rpt04GetVehicles(QDate(2051, 1, 1));
    EXPECT_EQ(dm->GroupTotals[0], Currency());
}

// Runs the report by hand, one day for each call of Rpt04GetData(), and then checks the averages
// over the range.
TEST_F(FleetReports, UsabilityReportLinesAndTotals)
{
    addVehicle(1, "A", "AA1", {{"D_PURCHASE", QDate(2006, 9, 5)}});
    addVehicle(2, "A", "AA2", {{"D_PURCHASE", QDate(2006, 9, 6)}});
    hire(1, 1, 2, QDate(2006, 9, 6), 1);
    TQRUsability layout(*dm);
    dm->QRUsability = &layout;
    QDate start, end;
    ASSERT_TRUE(dm->Rpt04Create(start, end, false));
    EXPECT_FALSE(dm->Rpt04SetVars(QDate(2006, 9, 6), QDate(2006, 9, 5)));
    EXPECT_EQ(texts(), QStringList({"The usability start date cannot be before the end date"}));
    ASSERT_TRUE(dm->Rpt04SetVars(QDate(2006, 9, 4), QDate(2006, 9, 6)));
    dm->Rpt04Initialise();
    EXPECT_EQ(layout.report().title(), "Usability report between 04/09/2006 and 06/09/2006");
    QStringList lines;
    // Each successful call fills the labels for one day, so they must be read before the next
    // call; a false result ends the range.
    while (dm->Rpt04GetData())
        lines << layout.label("Day")->caption() + "|" + layout.label("OnFleet")->caption().trimmed() + "|"
                     + layout.label("OnRent")->caption().trimmed() + "|" + layout.label("Usage")->caption().trimmed();
    // A day with no vehicle on fleet shows 0.00%, so an empty fleet gives no division by zero. On
    // the 6th, 1 of 2 vehicles is 50.00%.
    EXPECT_EQ(lines, QStringList({"04/09/2006|0|0|0.00%", "05/09/2006|1|0|0.00%", "06/09/2006|2|1|50.00%"}));
    dm->Rpt04GrandTotals();
    EXPECT_EQ(layout.label("AvgFleet")->caption().trimmed(), "1.00");
    EXPECT_EQ(layout.label("AvgRent")->caption().trimmed(), "0.33");
    // Usage is taken from the sums, not from the daily percentages: 1 rental day over 0 + 1 + 2 =
    // 3 fleet days is 33.33%, whereas the mean of 0, 0 and 50 would be 16.67%.
    EXPECT_EQ(layout.label("TotalUsage")->caption().trimmed(), "33.33%");
    // The layout is a local object and the module outlives it, so the pointer is cleared before
    // the layout goes.
    dm->QRUsability = nullptr;
}

// Runs both lists over the same five vehicles: the master list shows them all, the sales list only
// those sold and not temporary.
TEST_F(FleetReports, MasterFleetListAndFleetSales)
{
    addVehicle(1, "A", "AA1", {{"BUYPRICE", 1000.0}, {"D_PURCHASE", QDate(2005, 2, 1)}});
    addVehicle(2, "A", "AA2", {{"BUYPRICE", 2000.0}, {"STATUS", 4}, {"SOLDPRICE", 1500.0}, {"D_DISPOSE", QDate(2006, 8, 1)}});
    addVehicle(3, "A", "AA3", {{"TEMPORARY", true}, {"BUYPRICE", 500.0}, {"D_TON", QDate(2006, 9, 1)}});
    addVehicle(4, "A", "AA4", {{"BUYPRICE", 800.0}, {"STATUS", 5}, {"SOLDPRICE", 0.0}});
    addVehicle(5, "A", "AA5", {{"TEMPORARY", true}, {"STATUS", 4}});
    // The pre-fleet cost of unit 2 is 150 + 50 for this entry, less 100 for the credit that
    // follows, so 100.00. It is added to the purchase price: 2000 + 100 = 2100.00.
    add("SERVICE", {{"UNIT", 2}, {"TRANTYPE", 0}, {"PARTS", 150.0}, {"LABOUR", 50.0}});
    add("SERVICE", {{"UNIT", 2}, {"TRANTYPE", 0}, {"PARTS", 100.0}, {"CREDIT", true}});
    add("SERVICE", {{"UNIT", 2}, {"TRANTYPE", 1}, {"PARTS", 999.0}}); // a service, not pre-fleet

    TQRMFList list(*dm);
    dm->QRMFList = &list;
    ASSERT_TRUE(dm->Rpt05Create(false));
    EXPECT_FALSE(dm->Rpt05SetVars(false, false));
    EXPECT_EQ(texts(), QStringList({"You have not selected any vehicles"}));
    ASSERT_TRUE(dm->Rpt05SetVars(true, true));
    EXPECT_EQ(list.report().title(), "Master fleet list including current and sold vehicles");
    dm->Rpt05Initialise();
    QStringList lines;
    for (; !dm->Vehicle.eof(); dm->Vehicle.next())
        if (dm->Rpt05GetData())
            lines << list.label("Marker")->caption() + list.label("UNIT")->caption() + "|"
                         + list.label("PurchasePrice")->caption().trimmed() + "|" + list.label("SoldFor")->caption().trimmed()
                         + "|" + list.label("DateOnFleet")->caption();
    // The # marks status 4 and 5. Temporary vehicles show a price of 0.00 even where one is
    // stored, as the 500 of unit 3, and unit 3 takes its date from D_TON instead of the purchase.
    EXPECT_EQ(lines, QStringList({" 1|1000.00||01/02/2005", "#2|2100.00|1500.00|", " 3|0.00||01/09/2006",
                                  "#4|800.00|0.00|", "#5|0.00|0.00|"}));
    dm->Rpt05GrandTotals();
    EXPECT_EQ(list.label("VehicleCount")->caption().trimmed(), "5");
    // 1000 + 2100 + 0 + 800 + 0, so the total includes the pre-fleet cost.
    EXPECT_EQ(list.label("TotalPrice")->caption().trimmed(), "3900.00");
    ASSERT_TRUE(dm->Rpt05SetVars(false, true));
    EXPECT_EQ(list.report().title(), "Master fleet list including sold vehicles");
    dm->QRMFList = nullptr;

    TQRFleetSales sales(*dm);
    dm->QRFleetSales = &sales;
    ASSERT_TRUE(dm->Rpt06Create(true));
    dm->Rpt06Initialise();
    lines.clear();
    for (; !dm->Vehicle.eof(); dm->Vehicle.next())
        if (dm->Rpt06GetData())
            lines << sales.label("UNIT")->caption() + "|" + sales.label("Prefleet")->caption().trimmed() + "|"
                         + sales.label("TotalCost")->caption().trimmed() + "|" + sales.label("Profit")->caption().trimmed();
    // Profit is the selling price less the total cost: 1500 - 2100 = -600 and 0 - 800 = -800. A
    // price of zero still counts as a sale.
    EXPECT_EQ(lines, QStringList({"2|100.00|2100.00|-600.00", "4|0.00|800.00|-800.00"}));
    dm->QRFleetSales = nullptr;
}

// Adds the premium layout and helpers for running the report for September 2006 and collecting its
// lines.
struct VehiclePremium : FleetReports {
    TQRVclPrem layout{*dm};
    void SetUp() override
    {
        FleetReports::SetUp();
        // The module exists only after the base SetUp(), so the layout can be attached no earlier.
        dm->QRVclPrem = &layout;
    }
    void TearDown() override
    {
        // Must come before the base TearDown(), which destroys the module.
        dm->QRVclPrem = nullptr;
        FleetReports::TearDown();
    }
    // Prepares the report and leaves the vehicles ready to be read. It can be called again in the
    // same test to pick up changed rates.
    void run()
    {
        ASSERT_TRUE(dm->Rpt22Create(false));
        dm->Rpt22SetVars(2006, 9, true);
        dm->Rpt22Initialise();
    }
    // Unit, days and premium of each printed vehicle.
    QStringList lines()
    {
        // Reads from the present vehicle to the end, so it needs a run() before each use. Vehicles
        // for which Rpt22GetDetails() returns false are left out.
        QStringList out;
        for (; !dm->Vehicle.eof(); dm->Vehicle.next())
            if (dm->Rpt22GetDetails())
                out << layout.label("UNIT")->caption() + "|" + layout.label("Days")->caption().trimmed() + "|"
                           + layout.label("Premium")->caption().trimmed();
        return out;
    }
};

// Both the purchase and the disposal day count. From 10 to 30 September are 21 days, above the
// threshold of 20, so all of them cost 2.00: 42.00. A vehicle without a known group keeps its 30
// days but has no premium.
TEST_F(VehiclePremium, DaysOnFleetPickTheRateByThreshold)
{
    addVehicle(1, "A", "AA1", {{"D_PURCHASE", QDate(2006, 9, 10)}});                       // 21 days > 20: high
    addVehicle(2, "A", "AA2", {{"D_PURCHASE", QDate(2006, 1, 1)}, {"D_DISPOSE", QDate(2006, 8, 31)}}); // gone
    addVehicle(3, "A", "AA3", {{"D_PURCHASE", QDate(2006, 1, 1)}, {"D_DISPOSE", QDate(2006, 9, 1)}});  // 1 day
    addVehicle(4, "A", "AA4", {{"D_PURCHASE", QDate(2006, 10, 2)}});                       // joins after: 0
    addVehicle(5, "Z", "AA5", {{"D_PURCHASE", QDate(2006, 1, 1)}});                        // no such group
    addVehicle(6, "A", "AA6", {{"TEMPORARY", true}, {"D_TON", QDate(2006, 9, 20)}, {"D_PURCHASE", QDate(2006, 9, 25)}});
    run();
    EXPECT_EQ(layout.report().title(), "Vehicle premium report for September 2006");
    EXPECT_EQ(lines(), QStringList({"1|21|42.00", "3|1|1.00", "4|0|0.00", "5|30|0.00", "6|11|11.00"}));
    dm->Rpt22Totals();
    // 21 + 1 + 0 + 30 + 11 = 63 days. The premium is 42 + 1 + 0 + 0 + 11 = 54.00.
    EXPECT_EQ(layout.label("TotalDays")->caption().trimmed(), "63");
    EXPECT_EQ(layout.label("TotalPremium")->caption().trimmed(), "54.00");
    // Threshold 21: 21 days take the low rate.
    put(*this, "R12", "TYPE", "001", {{"THRESHRATE", 21}});
    run();
    // The high rate needs more days than the threshold, not as many. The changed row keeps its low
    // rate of 1.00, so 21 days now cost 21.00.
    EXPECT_EQ(lines().first(), "1|21|21.00");
    // Silent risk: SILENTRISK for every vehicle whose group is found.
    dm->Vehicle.setIndexName("UNIT");
    // 33 days at 0.5 are 16.50. The 30 days of unit 5 are missing because its group is not found.
    EXPECT_EQ(dm->TotalVehiclePremium(true), Currency::fromDouble(0.5 * (21 + 1 + 0 + 11)));
}

// With the flag set, the days charged are the days on rent in the month instead of the days on
// fleet. All results stay under the threshold, so each day costs 1.00.
TEST_F(VehiclePremium, DaysOnRentClipEachHireToTheMonth)
{
    MainState().SetFlags(TMainState::FlagPerCarRevenue, true);
    addVehicle(1, "A", "AA1", {{"D_PURCHASE", QDate(2006, 1, 1)}});
    addVehicle(2, "A", "AA2", {{"D_PURCHASE", QDate(2006, 1, 1)}});
    addVehicle(3, "A", "AA3", {{"D_PURCHASE", QDate(2006, 1, 1)}});
    hire(1, 1, 2, QDate(2006, 8, 29), 10);      // 3 days before the month: 7 days in it
    hire(2, 2, 2, QDate(2006, 9, 28), 5);       // 5 days over the month end: 3 in September
    hire(3, 3, 2, QDate(2006, 9, 10), 0);       // 0 days: 0
    hire(4, 3, 2, QDate(2006, 9, 12), 4);
    hire(5, 3, 2, QDate(2006, 9, 20), 1, true); // a credit note takes its day off
    hire(6, 3, 0, QDate(2006, 9, 22), 3);       // a reservation: not on rent
    run();
    // Unit 1 is out from 29 August to 7 September, 7 days of it in the month. Unit 3 has 0 + 4 - 1
    // = 3, with nothing for the reservation.
    EXPECT_EQ(lines(), QStringList({"1|7|7.00", "2|3|3.00", "3|3|3.00"}));
    // October: the rest of the 5-day hire, so that it counts 5 days in all.
    dm->Rpt22SetVars(2006, 10, false);
    dm->Rpt22Initialise();
    // Moves from unit 1 to unit 2, as the calculation works on the current vehicle.
    dm->Vehicle.next();
    Currency days;
    dm->CalcVehiclePremium(false, days);
    // 1 and 2 October, which with the 3 days of September make up the whole hire.
    EXPECT_EQ(days, Currency::fromInt(2));
}

} // namespace

namespace {

// With the month-end option the range starts on the stored date of the last run itself, not on the
// day after it and not on the first of the month.
TEST_F(FleetReports, MonthEndRangeRunsFromTheLastMonthEnd)
{
    put(*this, "SYSTEM", "", "", {{"D_LASTRUN", QDate(2006, 8, 31)}});
    ASSERT_TRUE(dm->UpdateCreate());
    QDate start, end;
    ASSERT_TRUE(dm->Rpt04Create(start, end, true));
    EXPECT_EQ(start, QDate(2006, 8, 31));
    EXPECT_EQ(end, Today);
}

// The earlier of the two dates counts. For unit 1 that is the purchase on the 11th, which gives 20
// days; at exactly the threshold the low rate applies.
TEST_F(VehiclePremium, ALaterOnFleetDateGivesWayToThePurchaseDate)
{
    addVehicle(1, "A", "TMP1", {{"TEMPORARY", true}, {"D_TON", QDate(2006, 9, 25)}, {"D_PURCHASE", QDate(2006, 9, 11)}});
    addVehicle(2, "A", "TMP2", {{"TEMPORARY", true}, {"D_TON", QDate(2006, 9, 21)}, {"D_TOFF", QDate(2006, 9, 22)},
                                {"D_DISPOSE", QDate(2006, 9, 24)}});
    run();
    // Unit 2 counts from the 21st to its disposal on the 24th, 4 days; ending at D_TOFF on the
    // 22nd would give 2.
    EXPECT_EQ(lines(), QStringList({"1|20|20.00", "2|4|4.00"}));
}

} // namespace
