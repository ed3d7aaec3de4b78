// Depreciation to date and lease or hire cost to date: the worked examples, the rate limits
// and the date rules, worked out from values and from a vehicle record of a real table.
#include "FleetFixture.h"

#include "db/Clock.h"
#include "main/genfunc/FleetCosts.h"
#include "support/Amounts.h"

using fleettest::FleetFixture;

namespace {

using testsupport::money;

} // namespace

// Every row passes its own today, so the results do not depend on the clock. Amounts are compared
// as money to four decimals.
TEST(FleetCosts, Depreciation)
{
    struct Case {
        const char* what;
        bool percentage;
        double rate;
        QDate purchased, disposed, today;
        double buyPrice;
        double expected;
    };
    const QDate jan23(2023, 1, 15), jul24(2024, 7, 10);
    // Months are counted by calendar month: January 2023 to July 2024 is 18, so 10000 at 20 %
    // gives 2000 a year and 3000 in all. From 31/08/2023 it is 11, though the last month is not
    // complete. A rate below the minimum gives 12000 x 1 % x 18 / 12 = 180. A fixed 250.00 over 10
    // months would be 2500 and stops at the price of 2000.
    const Case cases[] = {
        {"20 % a year over 18 months", true, 20, jan23, {}, jul24, 10000, 3000},
        {"150 % counts as 100 %: 18 > 12 months", true, 150, jan23, {}, jul24, 10000, 10000},
        {"100 % at exactly 12 months is not yet past", true, 100, QDate(2023, 7, 1), {}, jul24, 10000, 10000},
        {"100 % at 11 months", true, 100, QDate(2023, 8, 31), {}, jul24, 12000, 11000},
        {"a rate below 0.01 counts as 1 %", true, 0.001, jan23, {}, jul24, 12000, 180},
        {"0 % counts as 1 %", true, 0, jan23, {}, jul24, 12000, 180},
        {"days play no part", true, 12, QDate(2024, 6, 30), {}, QDate(2024, 7, 1), 10000, 100},
        {"the disposal date ends the months", true, 20, jan23, QDate(2023, 7, 31), jul24, 10000, 1000},
        {"no purchase date", true, 20, {}, {}, jul24, 10000, 0},
        {"purchased after today: no months", true, 20, QDate(2024, 9, 1), {}, jul24, 10000, 0},
        {"250.00 a month for 10 months is capped at the price", false, 250, QDate(2023, 9, 5), {}, jul24, 2000, 2000},
        {"250.00 a month for 6 months", false, 250, QDate(2024, 1, 20), {}, jul24, 2000, 1500},
        {"four decimals are kept", true, 7, QDate(2024, 6, 1), {}, jul24, 999.99, 5.8333},
    };
    for (const Case& c : cases) {
        // The values go in by position, and the two dates side by side have the same type, so
        // swapping them would still compile.
        DepreciationInput in{c.percentage, money(c.rate), c.purchased, c.disposed, money(c.buyPrice)};
        EXPECT_EQ(CalcDepreciation(in, c.today), money(c.expected)) << c.what;
    }
}

// A leased vehicle is charged by a weekly rate and a temporary one by a daily rate, for each day
// from start to end with both counted.
TEST(FleetCosts, LeaseAndHireCost)
{
    struct Case {
        const char* what;
        bool temporary;
        QDate onFleet, purchased, offFleet, dueBack, disposed, today;
        double rate;
        double expected;
    };
    const QDate mar1(2024, 3, 1), mar31(2024, 3, 31);
    // 70 a week is 10 a day, and 1 to 31 March is 31 days, so 310. The earliest of the due-back
    // date, the disposal date and today ends the count: disposal on 4 March leaves 4 days and 40.
    // A temporary vehicle from 1 to 3 May costs 3 x 25 = 75.
    const Case cases[] = {
        {"leased, due back before today", false, {}, mar1, {}, mar31, {}, QDate(2024, 4, 15), 70, 310},
        {"leased, due back after today", false, {}, mar1, {}, mar31, {}, QDate(2024, 3, 10), 70, 100},
        {"leased, returned early", false, {}, mar1, {}, mar31, QDate(2024, 3, 4), QDate(2024, 4, 15), 70, 40},
        {"leased, no due-back date", false, {}, mar1, {}, {}, {}, QDate(2024, 3, 2), 70, 20},
        {"leased, the weekly rate over 7 at four decimals", false, {}, mar1, {}, mar31, {}, QDate(2024, 3, 3), 100,
         42.8571},
        {"temporary, on and off", true, QDate(2024, 5, 1), {}, QDate(2024, 5, 3), {}, {}, QDate(2024, 7, 10), 25, 75},
        {"temporary, still on the fleet", true, QDate(2024, 7, 8), {}, {}, {}, {}, QDate(2024, 7, 10), 25, 75},
        {"temporary uses D_TON, not D_PURCHASE", true, {}, mar1, {}, {}, {}, QDate(2024, 7, 10), 25, 0},
        {"no start date", false, {}, {}, {}, mar31, {}, QDate(2024, 4, 15), 70, 0},
        {"ends before it starts", false, {}, mar31, {}, mar1, {}, QDate(2024, 4, 15), 70, 0},
    };
    for (const Case& c : cases) {
        LeaseCostInput in{c.temporary, c.onFleet, c.purchased, c.offFleet, c.dueBack, c.disposed, money(c.rate)};
        EXPECT_EQ(CalcLeaseCost(in, c.today), money(c.expected)) << c.what;
    }
}

// Runs the same sums from stored records, to show that the right fields feed them for each sort of
// vehicle.
TEST_F(FleetFixture, FiguresOfAVehicleRecord)
{
    addVehicle(1, "AB12CDE");
    // LEASEMONTH holds the weekly rate here and the daily one for the temporary vehicle below,
    // whatever its name suggests.
    addVehicle(2, "LE24ASE", {{"LEASE", true}, {"LEASEMONTH", 70.0}, {"D_PURCHASE", QDate(2024, 3, 1)},
                              {"D_DUEBACK", QDate(2024, 3, 31)}});
    addVehicle(3, "TE24MPO", {{"TEMPORARY", true}, {"LEASEMONTH", 25.0}, {"D_PURCHASE", QVariant()},
                              {"D_TON", QDate(2024, 5, 1)}, {"D_TOFF", QDate(2024, 5, 3)}});
    db::Table v;
    open(v, "VEHICLE", "UNIT");
    // The key is padded to six characters for the exact seek. The calculation works on the record
    // the table stands on, so a failed seek has to end the test.
    ASSERT_TRUE(v.seek("     1", db::SeekMode::Exact));
    EXPECT_EQ(CalcDepreciation(v), Currency::fromInt(3000)); // today 10/07/2024: 18 months at 20 %
    ASSERT_TRUE(v.seek("     2", db::SeekMode::Exact));
    EXPECT_EQ(CalcLeaseCost(v), Currency::fromInt(310));
    ASSERT_TRUE(v.seek("     3", db::SeekMode::Exact));
    EXPECT_EQ(CalcLeaseCost(v), Currency::fromInt(75));
}
