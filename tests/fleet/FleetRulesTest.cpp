// The fleet screen's rules without widgets: the addition dialog's proposals, the display of a
// record by kind and status, the order of the record checks, the tariff match messages, the
// status choices, the Show filters and the motor-insurance-database date.
#include "master/fleet/FleetRules.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace master;

// Both proposals start from the registration date, and the cases centre on month ends and leap
// years, where adding years and stepping back a day can go wrong.
TEST(FleetRules, MotAndRoadLicenceProposals)
{
    struct Case {
        QDate registered;
        int yearsToMot;
        QDate mot, rfl;
    };
    // The MOT date is the anniversary less one day: 29 February 2012 plus 3 years becomes 28
    // February 2015, less a day is the 27th. The licence date is the last month end on or before
    // the first anniversary: 15 March 2020 leads to 15 March 2021 and so back to 28 February 2021.
    const Case cases[] = {
        {QDate(2012, 2, 29), 3, QDate(2015, 2, 27), QDate(2013, 2, 28)},
        {QDate(2020, 3, 15), 3, QDate(2023, 3, 14), QDate(2021, 2, 28)},
        {QDate(2020, 1, 10), 3, QDate(2023, 1, 9), QDate(2020, 12, 31)}, // January goes back to December
        {QDate(2023, 4, 30), 1, QDate(2024, 4, 29), QDate(2024, 4, 30)}, // the anniversary ends its month
        {QDate(2016, 2, 29), 4, QDate(2020, 2, 28), QDate(2017, 2, 28)}, // a leap target keeps the 29th
        {QDate(2023, 3, 1), 3, QDate(2026, 2, 28), QDate(2024, 2, 29)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProposedMotDate(c.registered, c.yearsToMot), c.mot) << c.registered.toString().toStdString();
        EXPECT_EQ(ProposedRflDate(c.registered), c.rfl) << c.registered.toString().toStdString();
    }
    // An unknown registration date gives no proposal, not a date counted from nothing.
    EXPECT_FALSE(ProposedMotDate(QDate(), 3).isValid());
}

TEST(FleetRules, NextServiceMileageAndPriceProposals)
{
    // Past the first service the interval is added to the current reading: 15000 + 9000 = 24000,
    // not 12000 + 9000. Up to and including 12000 the first service itself is still the next one.
    EXPECT_EQ(ProposedNextServiceMileage(15000, 12000, 9000), 24000);
    EXPECT_EQ(ProposedNextServiceMileage(500, 12000, 9000), 12000);
    EXPECT_EQ(ProposedNextServiceMileage(12000, 12000, 9000), 12000);
    // The proposal is text with two decimals, ready for an entry field, and is optional so that no
    // value can be told from zero.
    EXPECT_EQ(ProposedPurchasePrice(8500), std::optional<QString>("8500.00"));
    EXPECT_EQ(ProposedPurchasePrice(99999), std::optional<QString>("99999.00"));
    // A value at or above 100000 would fail the price check: nothing is proposed.
    EXPECT_EQ(ProposedPurchasePrice(100000), std::nullopt);
    EXPECT_EQ(ProposedPurchasePrice(999999), std::nullopt);
    // Of the three arguments tried, only 5 lowers the minimum to 50. The record checks further
    // down expect both limits in their messages.
    EXPECT_EQ(MinimumEngineSize(5), 50);
    EXPECT_EQ(MinimumEngineSize(3), 500);
    EXPECT_EQ(MinimumEngineSize(0), 500);
}

// Each row gives a status with the leased and temporary flags, then the expected pages and
// controls. An available vehicle offers one way off the fleet according to its kind: disposal,
// return or removal.
TEST(FleetRules, DisplayByKindAndStatus)
{
    struct Case {
        const char* what;
        FleetDisplayInput in;
        // financial leasing tempFinancial depreciation dispose return service damage
        bool pages[8];
        bool removeTemp, leasePanel, changeStatus, mileage, readOnly, claim, sellOn, vin;
        const char* purchaseCaption;
    };
    // Some columns follow the status alone: mileage can be edited only at 0, claims are shut only
    // at 1, and the panels are read-only at 4 and 5. Others follow the kind: temporary rows never
    // offer a status change or show the VIN, and leased rows hide the sell-on field.
    const Case cases[] = {
        {"owned, available", {0, false, false}, {1, 0, 0, 1, 1, 0, 1, 1}, 0, 0, 1, 1, 0, 1, 1, 1, "Date vehicle purchased"},
        {"owned, booked out", {1, false, false}, {1, 0, 0, 1, 0, 0, 1, 1}, 0, 0, 0, 0, 0, 0, 1, 1, "Date vehicle purchased"},
        {"owned, in for service", {2, false, false}, {1, 0, 0, 1, 0, 0, 1, 1}, 0, 0, 1, 0, 0, 1, 1, 1, "Date vehicle purchased"},
        {"owned, sold", {4, false, false}, {1, 0, 0, 0, 0, 0, 1, 1}, 0, 0, 0, 0, 1, 1, 1, 1, "Date vehicle purchased"},
        {"owned, written off", {5, false, false}, {1, 0, 0, 0, 0, 0, 1, 1}, 0, 0, 0, 0, 1, 1, 1, 1, "Date vehicle purchased"},
        {"leased, available", {0, true, false}, {0, 1, 0, 0, 0, 1, 1, 1}, 0, 1, 1, 1, 0, 1, 0, 1, "Date on fleet"},
        {"leased, other", {6, true, false}, {0, 1, 0, 0, 0, 0, 1, 1}, 0, 1, 1, 0, 0, 1, 0, 1, "Date on fleet"},
        {"leased, returned", {4, true, false}, {0, 1, 0, 0, 0, 0, 1, 1}, 0, 0, 0, 0, 1, 1, 0, 1, "Date on fleet"},
        {"temporary, available", {0, false, true}, {0, 0, 1, 0, 0, 0, 0, 0}, 1, 0, 0, 1, 0, 1, 1, 0, "Date vehicle purchased"},
        {"temporary, booked out", {1, false, true}, {0, 0, 1, 0, 0, 0, 0, 0}, 0, 0, 0, 0, 0, 0, 1, 0, "Date vehicle purchased"},
        {"temporary, off the fleet", {4, false, true}, {0, 0, 1, 0, 0, 0, 0, 0}, 0, 0, 0, 0, 1, 1, 1, 0, "Date vehicle purchased"},
    };
    for (const Case& c : cases) {
        const FleetDisplay d = DisplayRules(c.in);
        // The order here must match the pages column of the table, since the two arrays are
        // compared by index and a swap would report the wrong page.
        const bool pages[8] = {d.financial, d.leasing, d.tempFinancial, d.depreciation,
                               d.dispose,   d.returnVehicle, d.service, d.damage};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(pages[i], c.pages[i]) << c.what << " page " << i;
        EXPECT_EQ(d.removeTemp, c.removeTemp) << c.what;
        EXPECT_EQ(d.leasePanel, c.leasePanel) << c.what;
        EXPECT_EQ(d.changeStatus, c.changeStatus) << c.what;
        EXPECT_EQ(d.mileageEditable, c.mileage) << c.what;
        EXPECT_EQ(d.panelsReadOnly, c.readOnly) << c.what;
        // This shares the read-only column because both flags turn on together, once the vehicle
        // has left the fleet.
        EXPECT_EQ(d.offFleetFields, c.readOnly) << c.what;
        EXPECT_EQ(d.claimEnabled, c.claim) << c.what;
        EXPECT_EQ(d.sellOnVisible, c.sellOn) << c.what;
        EXPECT_EQ(d.vinVisible, c.vin) << c.what;
        EXPECT_EQ(d.purchaseCaption, QString(c.purchaseCaption)) << c.what;
        // Notes are expected in every row, so the table has no column for them.
        EXPECT_TRUE(d.notes) << c.what;
    }
    // The three trailing flags between them switch on off-road, claims and the percentage caption.
    // The default input below gives the monthly amount caption instead.
    FleetDisplayInput withClaims{0, false, false, true, true, true};
    const FleetDisplay d = DisplayRules(withClaims);
    EXPECT_TRUE(d.offRoad);
    EXPECT_TRUE(d.claims);
    EXPECT_EQ(d.deprCaption, "Depreciation rate %age per year");
    EXPECT_EQ(DisplayRules({}).deprCaption, "Depreciation amount per month");
}

TEST(FleetRules, DistanceCaptions)
{
    // False selects miles and true kilometres. The captions are compared letter for letter,
    // capitals included.
    const DistanceCaptions miles = CaptionsFor(false);
    EXPECT_EQ(miles.current, "Current mileage");
    EXPECT_EQ(miles.leaseRemaining, "Mileage remaining on this lease agreement");
    EXPECT_EQ(miles.sellAt, "Mileage at which vehicle is to be sold");
    EXPECT_EQ(miles.returnReading, "Return Mileage reading before charge incurred");
    EXPECT_EQ(miles.nextServiceAt, "Next service due at (miles)");
    EXPECT_EQ(miles.offRoadOff, "Mileage off");
    const DistanceCaptions km = CaptionsFor(true);
    EXPECT_EQ(km.current, "Current kilometres");
    EXPECT_EQ(km.leaseRemaining, "Kilometres remaining on this lease agreement");
    EXPECT_EQ(km.nextServiceAt, "Next service due at (kilometres)");
    EXPECT_EQ(km.offRoadOn, "Kilometres on");
}

TEST(FleetRules, RecordChecksInOrder)
{
    // This record passes every check, and each case below spoils a copy of it. If it failed by
    // itself, the cases would prove nothing about their own change.
    VehicleCheckInput good;
    good.insuranceValue = 9000;
    good.vin = "VF1";
    good.vemkoGroup = "1";
    good.engineSize = 1600;
    good.buyPrice = Currency::fromInt(10000);
    good.dueMiles = 12000;
    good.mileage = 5000;
    good.deprRate = Currency::fromInt(20);
    EXPECT_FALSE(FirstVehicleFault(good).has_value());
    struct Case {
        std::function<void(VehicleCheckInput&)> change;
        const char* field;
        const char* message;
    };
    // Rows that spoil several fields show which check comes first. With no insurance value and no
    // VIN, INSVAL is reported; with a blank VIN and no mileage, VIN is. A VIN that is not shown is
    // skipped, so the third row gets as far as MILEAGE.
    const Case cases[] = {
        {[](VehicleCheckInput& v) { v.insuranceValue = 0; v.vin.clear(); }, "INSVAL", "You must enter the vehicle value"},
        {[](VehicleCheckInput& v) { v.vin = " "; v.mileage = 0; }, "VIN", "Please enter the VIN number"},
        {[](VehicleCheckInput& v) { v.vinShown = false; v.vin.clear(); v.mileage = 0; }, "MILEAGE", "Please enter the mileage"},
        {[](VehicleCheckInput& v) { v.vemkoGroup.clear(); }, "VEMKOGRP", "Please enter the remote server group"},
        {[](VehicleCheckInput& v) { v.engineSize = 499; }, "SIZE", "Please enter the engine size in cc (minimum value 500)"},
        {[](VehicleCheckInput& v) { v.engineSize = 49; v.minimumEngineSize = 50; }, "SIZE",
         "Please enter the engine size in cc (minimum value 50)"},
        {[](VehicleCheckInput& v) { v.buyPrice = Currency(); }, "BUYPRICE", "Please enter the purchase price"},
        {[](VehicleCheckInput& v) { v.dueMiles = 0; }, "DUEMILES", "Please enter the next service mileage"},
        {[](VehicleCheckInput& v) { v.deprRate = Currency(); }, "DEPRRATE", "You must enter the depreciation"},
        {[](VehicleCheckInput& v) { v.kind = VehicleKind::Leased; v.buyPrice = Currency(); v.deprRate = Currency(); },
         "LEASEMONTH", "You must enter the lease cost per week"},
        {[](VehicleCheckInput& v) { v.kind = VehicleKind::Leased; v.leaseCost = Currency::fromInt(70); }, "LMILEAGE",
         "You must enter the lease return mileage"},
        {[](VehicleCheckInput& v) { v.kind = VehicleKind::Temporary; v.dueMiles = 0; }, "LEASEMONTH",
         "You must enter the vehicle cost per day"},
    };
    // The kind decides which costs are asked for. A leased vehicle without purchase price or
    // depreciation is stopped at its lease cost, and with a cost of 70 it moves on to the return
    // mileage. A temporary one with no next service mileage is stopped at its daily cost.
    for (const Case& c : cases) {
        VehicleCheckInput in = good;
        c.change(in);
        const auto fault = FirstVehicleFault(in);
        // ASSERT is needed because the lines below dereference the result.
        ASSERT_TRUE(fault.has_value()) << c.message;
        EXPECT_EQ(fault->field, QString(c.field));
        EXPECT_EQ(fault->message, QString(c.message));
    }
}

TEST(FleetRules, TariffMatchMessages)
{
    const QStringList insurance{"Commercial vehicle", "Minibus", "Car"};
    const QStringList groups{"Car", "Van", "MPV"};
    // The first two numbers count from 1 into the name lists, and 0 means not found. The make and
    // model is tested here with a valid tariff, and the next line does the reverse.
    EXPECT_EQ(TariffMismatch(0, 1, insurance, groups, true), std::optional<QString>("The make and model was not found"));
    EXPECT_EQ(TariffMismatch(3, 0, insurance, groups, true), std::optional<QString>("The price tariff was not found"));
    EXPECT_EQ(TariffMismatch(3, 1, insurance, groups, true), std::nullopt);
    // The two names need not be equal: 1 and 2 stand for "Commercial vehicle" and "Van", which are
    // accepted as a match. 3 and 1 above are "Car" in both lists.
    EXPECT_EQ(TariffMismatch(1, 2, insurance, groups, false), std::nullopt);
    const QString plain = "The make and model insurance type is : Commercial vehicle\n"
                          "The vehicle group type of vehicle is : Car\n"
                          "Please set the correct make and model and price tariff for this vehicle";
    EXPECT_EQ(TariffMismatch(1, 1, insurance, groups, false), std::optional<QString>(plain));
    // The last argument adds only the hint on where to put it right; the mismatch itself is found
    // either way.
    EXPECT_EQ(TariffMismatch(1, 1, insurance, groups, true),
              std::optional<QString>(plain + "\nThis can be done in the Vehicle match tab on the Utilities section in "
                                             "Setup and General Maintenance"));
}

TEST(FleetRules, StatusChoicesFiltersAndTheMidDate)
{
    EXPECT_EQ(StatusChoices(), QStringList({"Available", "In for service", "In for repairs", "Other"}));
    // The list skips 1, 4 and 5, so a position is not a status: "Other" is at position 3 but
    // stands for status 6. Both directions are checked to keep the two mappings in step.
    const int statuses[] = {0, 2, 3, 6};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(StatusChoiceIndex(statuses[i]), i);
        EXPECT_EQ(StatusOfChoice(i), statuses[i]);
    }
    // Filter 0 is empty and so shows all vehicles, while 1 and 2 split them into those on the
    // fleet and those sold or written off.
    EXPECT_EQ(ShowFilter(0), "");
    EXPECT_EQ(ShowFilter(1), "(STATUS <> 4) and (STATUS <> 5)");
    EXPECT_EQ(ShowFilter(2), "(STATUS = 4) or (STATUS = 5)");
    const QDate today(2024, 7, 10);
    // A date one to six days back gives today less seven days, whatever the date was: both 9 July
    // and 4 July give 3 July. Today itself, seven or more days back, and an invalid date give
    // nothing.
    EXPECT_EQ(DueMidDate(today.addDays(-1), today), std::optional<QDate>(QDate(2024, 7, 3)));
    EXPECT_EQ(DueMidDate(today.addDays(-6), today), std::optional<QDate>(QDate(2024, 7, 3)));
    EXPECT_EQ(DueMidDate(today, today), std::nullopt);
    EXPECT_EQ(DueMidDate(today.addDays(-7), today), std::nullopt);
    EXPECT_EQ(DueMidDate(today.addDays(-30), today), std::nullopt);
    EXPECT_EQ(DueMidDate(QDate(), today), std::nullopt);
}

TEST(FleetRules, MakeModelCompleteness)
{
    // A model of type "003" is complete with weight and seats both zero; the other two types tried
    // each need one of them.
    const MakeModelData car{"Focus", "003", "Zetec", 12000, 9000, 26, 0, 0};
    EXPECT_TRUE(MakeModelComplete(car));
    MakeModelData d = car;
    d.derivative = " ";
    EXPECT_FALSE(MakeModelComplete(d));
    // Starting again from the complete record keeps each fault on its own, so a false result can
    // come only from the field changed next.
    d = car;
    d.serviceWeeks = 0;
    EXPECT_FALSE(MakeModelComplete(d));
    d = car;
    d.insType = "001";
    EXPECT_FALSE(MakeModelComplete(d));
    // Type "001" is complete only once a weight is given.
    d.weight = 3.5;
    EXPECT_TRUE(MakeModelComplete(d));
    d = car;
    d.insType = "002";
    EXPECT_FALSE(MakeModelComplete(d));
    // Type "002" needs seats instead; the weight is back at zero here and is not missed.
    d.seats = 12;
    EXPECT_TRUE(MakeModelComplete(d));
}
