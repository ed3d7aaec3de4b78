// The report data module: totals, month ranges, the shared cost calculations, the month
// end's table opening and the calculated fields, on real tables.
#include "ReportFixture.h"

#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "reports/dmtarq/DMTarq.h"
#include "support/Amounts.h"

using namespace reportstest;

namespace {

using testsupport::money;

// Gives each test a fresh data module on top of the report fixture. The calculations under test
// read the current record of the module's tables, so a test first opens the tables and moves to
// the record it wants.
struct Module : ReportFixture {
    std::unique_ptr<TDMTarq> dm;

    void SetUp() override
    {
        ReportFixture::SetUp();
        dm = std::make_unique<TDMTarq>();
    }
    void TearDown() override
    {
        // The module is destroyed before the fixture is torn down, the reverse of SetUp, so its
        // tables do not outlive what the fixture prepared for them.
        dm.reset();
        ReportFixture::TearDown();
    }
    // Opens the holding cost report's tables and puts its range on April 2006 (period 1 of
    // 2007), whose last cash out was on 02/04/2006.
    void april2006()
    {
        makeTables();
        add("CASHOUT", {{"CASHOUT", 5}, {"D_CASHOUT", QDate(2006, 4, 2)}, {"YEAR", 2007}, {"PERIOD", 1}});
        QString sy, ey;
        int sm = 0, em = 0;
        ASSERT_TRUE(dm->Rpt01Create(sy, ey, sm, em, false));
        // Months are passed counted from 0, so 3 is April, and the latest month allowed is written
        // as year * 12 + month, here September 2006.
        ASSERT_TRUE(dm->Rpt01SetVars("2006", "2006", 3, 3, true, 2006 * 12 + 8, false));
        // The range ends on the date of the period's cash out, not on the last day of April; the
        // depreciation cases count up to this date.
        ASSERT_EQ(dm->Rpt01EndDate(), QDate(2006, 4, 2));
    }
    void onVehicle(int unit)
    {
        // The UNIT index is searched by the number as formatted text, so the unit goes through
        // FormatNumber6 before the seek. The calculations then work on the record found here.
        dm->Vehicle.setIndexName("UNIT");
        ASSERT_TRUE(dm->Vehicle.seek(FormatNumber6(std::int64_t(unit)), db::SeekMode::Exact));
    }
};

TEST_F(Module, ClearTotalsClearsTheTablesAsked)
{
    // HighestTotal is itself a valid index, hence the <=. The slots get different amounts, none of
    // them zero, so a slot that was skipped or cleared in the wrong table shows up.
    for (int i = 0; i <= TDMTarq::HighestTotal; ++i) {
        dm->GroupTotals[std::size_t(i)] = Currency::fromInt(i + 1);
        dm->ReportTotals[std::size_t(i)] = Currency::fromInt(100 + i);
    }
    dm->ClearTotals(true, false);
    for (int i = 0; i <= TDMTarq::HighestTotal; ++i) {
        EXPECT_EQ(dm->GroupTotals[std::size_t(i)], Currency()) << i;
        EXPECT_EQ(dm->ReportTotals[std::size_t(i)], Currency::fromInt(100 + i)) << i;
    }
    dm->ClearTotals(false, true);
    for (int i = 0; i <= TDMTarq::HighestTotal; ++i)
        EXPECT_EQ(dm->ReportTotals[std::size_t(i)], Currency()) << i;
}

TEST_F(Module, CheckMonthsRefusesMonthsAfterTheLatestAndEndsBeforeStarts)
{
    // A month is compared as year * 12 + month with January as 0: 2006 * 12 + 8 = 24080. October
    // 2006 is 24081 and is therefore refused.
    const int latest = 2006 * 12 + 8; // September 2006
    struct Case {
        const char* startYear;
        int startMonth;
        const char* endYear;
        int endMonth;
        const char* message; // null: accepted
    };
    // The latest month is checked before the order: January 2007 to February 2006 breaks both
    // rules and reports the invalid month. A year that is not a number counts as 0, so "abc" with
    // month 3 becomes 3, which lies before any end in 2006 and is accepted; as an end year it
    // falls before the start.
    const Case cases[] = {
        {"2006", 8, "2006", 8, nullptr},
        {"2005", 11, "2006", 0, nullptr},
        {"2006", 9, "2006", 9, "This is an invalid month number"},
        {"2006", 8, "2006", 9, "This is an invalid month number"},
        {"2007", 0, "2006", 1, "This is an invalid month number"},
        {"2006", 8, "2006", 7, "The end month cannot be before the start month"},
        {"2006", 0, "2005", 11, "The end month cannot be before the start month"},
        {"abc", 3, "2006", 2, nullptr},                                        // not a number: year 0
        {"2006", 3, "x", 2, "The end month cannot be before the start month"}, // likewise
    };
    // The messages seen are cleared before each case, so texts() holds just what this case showed,
    // and an accepted range must show none.
    for (const Case& c : cases) {
        (*boxes)->seen.clear();
        const bool ok = dm->CheckMonths(c.startYear, c.startMonth, c.endYear, c.endMonth, latest);
        EXPECT_EQ(ok, c.message == nullptr) << c.startYear << "/" << c.startMonth << " - " << c.endYear << "/" << c.endMonth;
        EXPECT_EQ(texts(), c.message ? QStringList{c.message} : QStringList{});
    }
}

TEST_F(Module, DepreciationToTheEndOfTheRange)
{
    april2006();
    struct Case {
        const char* what;
        bool byPercentage;
        const char* rate;
        const char* price;
        QDate purchased;
        QDate disposed;
        const char* expected;
    };
    // Months are the difference between calendar months and ignore the day: 15/03/2005 to
    // 02/04/2006 counts 13. A percentage is taken per year, so 10000 at 20 % loses 2000 / 12 a
    // month, or 2166.6667 over 13 months. An amount is taken per month: 250 over January to April
    // 2006 is 3 * 250 = 750. The loss stops at the purchase price, and a disposal before the end
    // of the range stops the count at its own month.
    const Case cases[] = {
        {"20 % a year, 13 whole months", true, "20", "10000", QDate(2005, 3, 15), QDate(), "2166.6667"},
        {"60 months: written down", true, "20", "10000", QDate(2001, 4, 15), QDate(), "10000"},
        {"87 months: stays written down", true, "20", "10000", QDate(1999, 1, 1), QDate(), "10000"},
        {"disposed after 6 months", true, "20", "10000", QDate(2005, 3, 15), QDate(2005, 9, 30), "1000"},
        {"disposed after the range end", true, "20", "10000", QDate(2005, 3, 15), QDate(2006, 5, 1), "2166.6667"},
        {"rate 0 counts as 1", true, "0", "10000", QDate(2005, 3, 15), QDate(), "108.3333"},
        {"rate above 100 counts as 100", true, "150", "10000", QDate(2005, 3, 15), QDate(), "10000"},
        {"250 a month over 13 months, capped", false, "250", "3000", QDate(2005, 3, 15), QDate(), "3000"},
        {"250 a month over 3 months", false, "250", "3000", QDate(2006, 1, 10), QDate(), "750"},
        {"amount 0 counts as 1 a month", false, "0", "3000", QDate(2005, 3, 15), QDate(), "13"},
        {"bought after the range end", false, "250", "3000", QDate(2006, 6, 1), QDate(), "0"},
        {"no purchase date", true, "20", "10000", QDate(), QDate(), "0"},
    };
    int unit = 100;
    for (const Case& c : cases) {
        ++unit;
        addVehicle(unit, "A", QString("DEP%1").arg(unit),
                   {{"DEPRTYPE", c.byPercentage}, {"DEPRRATE", money(c.rate).toDouble()},
                    {"BUYPRICE", money(c.price).toDouble()}, {"D_PURCHASE", c.purchased},
                    {"D_DISPOSE", c.disposed.isValid() ? QVariant(c.disposed) : QVariant()}});
        onVehicle(unit);
        EXPECT_EQ(dm->CalcDepreciation(true).toString(4), money(c.expected).toString(4)) << c.what;
        // With false the result is zero even for a vehicle that does depreciate.
        EXPECT_EQ(dm->CalcDepreciation(false), Currency()) << c.what;
    }
    // Printed as the report prints money.
    onVehicle(101);
    // Unit 101 is the first case above. Its 2166.6667 is rounded to two decimals and padded on the
    // left to ten characters.
    EXPECT_EQ(FormatAmount7(dm->CalcDepreciation(true)), "   2166.67");
}

TEST_F(Module, MonthlyDepreciationWorksOnTheMonthlySummaryWindow)
{
    makeTables();
    dm->Vehicle.setFolder(folder);
    dm->Vehicle.open();
    // The window from 31/07/2006 to 20/09/2006: two calendar months.
    dm->MonthlyWindowStart = QDate(2006, 7, 31);
    // As with the range calculation, days do not count: July to September is two months, although
    // the window covers only 51 days after its first.
    dm->MonthlyWindowEnd = QDate(2006, 9, 20);
    struct Case {
        const char* what;
        bool byPercentage;
        double rate, price;
        QDate purchased, disposed;
        const char* expected;
    };
    // A month's loss is the amount, or the yearly percentage of the price divided by 12: 25 % of
    // 12,000.00 is 250.00 a month, so 500.00 for the window. What was lost up to July 2006 limits
    // the rest: 4,800.00 at 25 % loses 100.00 a month, and 47 months from August 2002 leave 100.00
    // of the 200.00 the window would take. Likewise 2,840.00 less 11 * 250.00 leaves 90.00.
    const Case cases[] = {
        {"an amount a month, bought before the window: July to September", false, 100, 5000, {2005, 1, 10}, {}, "200.00"},
        {"bought in August", false, 100, 5000, {2006, 8, 3}, {}, "100.00"},
        {"bought on the window's last day", false, 100, 5000, {2006, 9, 20}, {}, "0.00"},
        {"sold in August", false, 100, 5000, {2005, 1, 10}, {2006, 8, 15}, "100.00"},
        {"sold before the window", false, 100, 5000, {2005, 1, 10}, {2006, 6, 30}, "0.00"},
        {"no purchase date", false, 100, 5000, {}, {}, "0.00"},
        {"25 % a year of 12,000.00", true, 25, 12000, {2006, 3, 15}, {}, "500.00"},
        {"20 % a year of 10,000.00", true, 20, 10000, {2005, 3, 15}, {}, "333.33"},
        {"a rate of 0 counts as 1 a month", false, 0, 5000, {2006, 1, 1}, {}, "2.00"},
        // What was lost before the window is not lost again.
        {"written down completely at 25 % before the window", true, 25, 4800, {2002, 1, 10}, {}, "0.00"},
        {"100.00 of 4,800.00 left at 25 % a year", true, 25, 4800, {2002, 8, 10}, {}, "100.00"},
        {"3,000.00 at 250.00 a month, 12 months before the window", false, 250, 3000, {2005, 7, 1}, {}, "0.00"},
        {"250.00 left of 3,000.00 at 250.00 a month", false, 250, 3000, {2005, 8, 1}, {}, "250.00"},
        {"90.00 left of 2,840.00 at 250.00 a month", false, 250, 2840, {2005, 8, 1}, {}, "90.00"},
    };
    int unit = 0;
    for (const Case& c : cases) {
        ++unit;
        // Dates that are not valid are passed as an empty QVariant, so the record has no purchase
        // or disposal date.
        addVehicle(unit, "A", QString("MD%1").arg(unit),
                   {{"DEPRTYPE", c.byPercentage}, {"DEPRRATE", c.rate}, {"BUYPRICE", c.price},
                    {"D_PURCHASE", c.purchased.isValid() ? QVariant(c.purchased) : QVariant()},
                    {"D_DISPOSE", c.disposed.isValid() ? QVariant(c.disposed) : QVariant()}});
        onVehicle(unit);
        EXPECT_EQ(dm->MonthlyDepreciation().toString(2), c.expected) << c.what;
    }
}

TEST_F(Module, LeaseAndTemporaryVehicleCostWithinThePeriod)
{
    makeTables();
    dm->Vehicle.setFolder(folder);
    dm->Vehicle.open();
    const QDate from(2006, 8, 1), to(2006, 8, 31);
    struct Case {
        const char* what;
        bool applies, temporary;
        Values fields;
        const char* expected;
    };
    // Both end days count. LEASEMONTH is 70 in all cases: a temporary vehicle costs 70 a day, so
    // the 10th to the 31st is 22 * 70 = 1540, while a lease costs a seventh of that, so 31 days
    // come to 310. A lease runs from D_PURCHASE to D_DUEBACK, or to an earlier D_DISPOSE; a
    // temporary vehicle runs from D_TON to D_TOFF. A vehicle without its start date costs nothing.
    const Case cases[] = {
        {"lease, the whole 31-day period", true, false, {{"D_PURCHASE", QDate(2006, 1, 1)}}, "310"},
        {"temporary, the whole period", true, true, {{"D_TON", QDate(2006, 6, 1)}}, "2170"},
        {"temporary from the 10th", true, true, {{"D_TON", QDate(2006, 8, 10)}}, "1540"},
        {"temporary off on the 20th", true, true, {{"D_TON", QDate(2006, 6, 1)}, {"D_TOFF", QDate(2006, 8, 20)}}, "1400"},
        {"lease due back on the 15th", true, false, {{"D_PURCHASE", QDate(2006, 1, 1)}, {"D_DUEBACK", QDate(2006, 8, 15)}}, "150"},
        {"lease disposed on the 5th", true, false,
         {{"D_PURCHASE", QDate(2006, 1, 1)}, {"D_DUEBACK", QDate(2006, 12, 1)}, {"D_DISPOSE", QDate(2006, 8, 5)}}, "50"},
        {"lease starting after the period", true, false, {{"D_PURCHASE", QDate(2006, 9, 10)}}, "0"},
        {"no start date", true, true, {}, "0"},
        {"not applicable", false, false, {{"D_PURCHASE", QDate(2006, 1, 1)}}, "0"},
    };
    int unit = 200;
    for (const Case& c : cases) {
        ++unit;
        Values fields = c.fields;
        // LEASE and TEMPORARY are set as opposites so that the record agrees with the flag passed
        // to the calculation.
        fields << QPair<QString, QVariant>{"LEASEMONTH", 70.0} << QPair<QString, QVariant>{"LEASE", !c.temporary}
               << QPair<QString, QVariant>{"TEMPORARY", c.temporary};
        addVehicle(unit, "A", QString("L%1").arg(unit), fields);
        onVehicle(unit);
        EXPECT_EQ(dm->CalcLeaseCost(c.applies, c.temporary, from, to), money(c.expected)) << c.what;
    }
}

TEST_F(Module, CrossHireOfAReservationLeavesTheExtrasTableAsItWas)
{
    makeTables();
    addExtra(10, "XXX", 100);            // the agreement's cross-hire
    addExtra(10, "XXX", 40, 0, 8);       // a second line
    addExtra(10, "XXX", 70, 1);          // on interim invoice 1
    addExtra(10, "CSE", 25);             // not cross-hire
    addExtra(11, "XXX", 500);            // another reservation
    open(dm->ExtraDef, "EXTDEF", "EXTDEF");
    open(dm->Extra, "EXTRA", "ITEM");
    // A scope, an index and a position that differ from what the cross-hire search needs are set
    // up first, to prove afterwards that the call puts them back.
    dm->Extra.setScope("CSE", "CSE");
    dm->Extra.first();
    const qint64 recno = dm->Extra.recNo();

    // Lines are chosen by reservation and interim number: 100 + 40 for interim 0, 70 for interim
    // 1, and zero for reservation 12, which has no lines.
    EXPECT_EQ(dm->GetCrossHire(0, dm->Extra, dm->ExtraDef, Currency::fromInt(5), 10), Currency::fromInt(140));
    EXPECT_EQ(dm->GetCrossHire(1, dm->Extra, dm->ExtraDef, Currency::fromInt(5), 10), Currency::fromInt(70));
    EXPECT_EQ(dm->GetCrossHire(0, dm->Extra, dm->ExtraDef, Currency::fromInt(5), 12), Currency());
    EXPECT_EQ(dm->Extra.indexName(), "ITEM");
    EXPECT_TRUE(dm->Extra.hasScope());
    EXPECT_EQ(dm->Extra.recNo(), recno);
    // Only the CSE line lies within the scope, so a count of 1 shows that the scope still filters
    // the table.
    EXPECT_EQ(dm->Extra.recordCount(), 1);

    // A per-day cross-hire definition costs COST x days; a credit definition subtracts.
    dm->ExtraDef.seek("XXX", db::SeekMode::Exact);
    dm->ExtraDef.edit();
    dm->ExtraDef.field("MULTI").setAsBoolean(true);
    dm->ExtraDef.post();
    EXPECT_EQ(dm->GetCrossHire(0, dm->Extra, dm->ExtraDef, Currency::fromInt(5), 10), Currency::fromInt(40)); // 0 + 8 x 5
    // No new seek is made: the definition table still stands on XXX after the call, and this edit
    // depends on it.
    dm->ExtraDef.edit();
    dm->ExtraDef.field("MULTI").setAsBoolean(false);
    dm->ExtraDef.field("ALLOW").setAsBoolean(false);
    dm->ExtraDef.post();
    // With MULTI off the costs count once again, 100 + 40, and with ALLOW off the sum turns
    // negative.
    EXPECT_EQ(dm->GetCrossHire(0, dm->Extra, dm->ExtraDef, Currency::fromInt(5), 10), Currency::fromInt(-140));
}

TEST_F(Module, UpdateCreateOpensTheMonthEndTablesInOrder)
{
    makeTables();
    ASSERT_TRUE(dm->UpdateCreate());
    EXPECT_TRUE(dm->Active());
    EXPECT_TRUE(texts().isEmpty());
    for (db::Table* t : {&dm->Breakdown, &dm->VType, &dm->Vehicle, &dm->Group, &dm->Service, &dm->Booking, &dm->System,
                         &dm->Stats, &dm->ExtraDef, &dm->SData, &dm->SDef, &dm->Audit, &dm->SeqNo, &dm->Cash,
                         &dm->CashOut, &dm->CashSum, &dm->Renter, &dm->Company, &dm->PayType, &dm->Extra, &dm->Interim,
                         &dm->Backup, &dm->R10, &dm->VemkoErr, &dm->QuoteLog, &dm->ClearLog})
        EXPECT_TRUE(t->isOpen()) << t->tableName().toStdString();
    // The month end relies on these tables standing on a particular index, so the index is checked
    // as well as the open state.
    EXPECT_EQ(dm->Booking.indexName(), "TOINV");
    EXPECT_EQ(dm->Company.indexName(), "ID");
    EXPECT_TRUE(dm->CashOut.exclusive());
    dm->CloseTables();
    // Closing also drops the exclusive setting, so a later opening of CashOut does not inherit it.
    EXPECT_FALSE(dm->CashOut.exclusive());
}

TEST_F(Module, UpdateCreateStopsAtAMissingTable)
{
    // The names passed are the tables left out, so S_DEF has no file to open.
    makeTables({"S_DEF"});
    EXPECT_FALSE(dm->UpdateCreate());
    EXPECT_FALSE(dm->Active());
    EXPECT_EQ(texts(), QStringList{"The file Statement of income defs (" + folder
                                   + "/S_DEF.ADT) cannot be opened\nReason : The file cannot be found"});
    // Opening follows the order listed in the test above. Tables before the missing one stay open
    // after the failure, while that one and those after it were never opened.
    EXPECT_TRUE(dm->SData.isOpen());
    for (db::Table* t : {&dm->SDef, &dm->Audit, &dm->SeqNo, &dm->Cash, &dm->CashOut, &dm->ClearLog})
        EXPECT_FALSE(t->isOpen()) << t->tableName().toStdString();
}

TEST_F(Module, VehicleCalculatedFields)
{
    makeTables();
    add("BREAK", {{"BREAK", "RAC"}, {"DESC", "Roadside cover"}});
    add("VTYPE", {{"VTYPE", 7}, {"MAKE", "Ford"}, {"MODEL", "Focus"}, {"MODELTYPE", "1.6 Zetec"}, {"DIESEL", true}});
    addVehicle(1, "A", "CALC1", {{"VTYPE", 7}, {"BREAKDOWN", "RAC"}, {"SPARE", true}, {"CATEGORY", "03"}});
    // Group ZZ, type 99 and breakdown code XYZ have no records, so this vehicle shows what the
    // lookups give when they find nothing.
    addVehicle(2, "ZZ", "CALC2", {{"VTYPE", 99}, {"BREAKDOWN", "XYZ"}, {"TEMPORARY", true}, {"LEASE", true}});
    for (auto [t, name] : {std::pair{&dm->Vehicle, "VEHICLE"}, std::pair{&dm->Group, "GROUPS"},
                           std::pair{&dm->Breakdown, "BREAK"}, std::pair{&dm->VType, "VTYPE"}})
        open(*t, name);
    dm->Vehicle.setIndexName("UNIT");

    onVehicle(1);
    EXPECT_EQ(dm->VehicleCalcFields().GroupDescription, QString()); // switched off
    // Calculated fields stay empty until the module is active, even with the tables open and a
    // vehicle found.
    dm->SetActive(true);
    TDMTarq::VehicleFields f = dm->VehicleCalcFields();
    EXPECT_EQ(f.GroupDescription, "Small car");
    EXPECT_EQ(f.BreakdownCover, "Roadside cover");
    EXPECT_EQ(f.OwnedType, "O");
    EXPECT_EQ(f.IsSpare, "Yes");
    // The blank in front pads "No" to the width of "Yes".
    EXPECT_EQ(f.IsTacho, " No");
    EXPECT_EQ(f.MakeAndModel, "Ford Focus");
    EXPECT_EQ(f.VehicleMake, "Ford");
    EXPECT_EQ(f.ModelType, "1.6 Zetec");
    EXPECT_EQ(f.EngineType, "Diesel");
    EXPECT_EQ(f.CategoryDesc, "Value up to 25,000");
    // The data source gives the same calculated value by its field name.
    EXPECT_EQ(dm->DSVehicle.value("GroupDescription").toString(), "Small car");

    onVehicle(2);
    f = dm->VehicleCalcFields();
    EXPECT_EQ(f.GroupDescription, "Not on file");
    EXPECT_EQ(f.BreakdownCover, "Not on file");
    // The vehicle is marked both as leased and as temporary, and the lease wins. Once LEASE is
    // switched off at the end of the test it becomes "T".
    EXPECT_EQ(f.OwnedType, "L");
    EXPECT_EQ(f.MakeAndModel, " "); // past the last make and model
    EXPECT_EQ(f.EngineType, "Petrol");

    // These statuses depend on the code alone; 1 and 4 also read other fields and are checked
    // separately below.
    const std::pair<int, const char*> statuses[] = {{0, "Available"},     {2, "In for service"}, {3, "In for repairs"},
                                                    {5, "Written off"},   {6, "Other"}};
    for (const auto& [status, expected] : statuses) {
        dm->Vehicle.edit();
        dm->Vehicle.field("STATUS").setAsInteger(status);
        dm->Vehicle.post();
        EXPECT_EQ(dm->VehicleCalcFields().VehicleStatus, expected) << status;
    }
    dm->Vehicle.edit();
    dm->Vehicle.field("STATUS").setAsInteger(1);
    // Status 1 adds the agreement number, padded on the left with blanks.
    dm->Vehicle.field("RA_NO").setAsInteger(123);
    dm->Vehicle.post();
    EXPECT_EQ(dm->VehicleCalcFields().VehicleStatus, "Booked out on RA   123");
    dm->Vehicle.edit();
    dm->Vehicle.field("STATUS").setAsInteger(4);
    dm->Vehicle.post();
    EXPECT_EQ(dm->VehicleCalcFields().VehicleStatus, "Lease returned");
    dm->Vehicle.edit();
    // Status 4 reads differently by ownership: a leased vehicle was returned, any other was sold.
    // Only the LEASE field changes here.
    dm->Vehicle.field("LEASE").setAsBoolean(false);
    dm->Vehicle.post();
    EXPECT_EQ(dm->VehicleCalcFields().VehicleStatus, "Vehicle sold");
    EXPECT_EQ(dm->VehicleCalcFields().OwnedType, "T");
}

TEST_F(Module, CalculatedFieldsOfTheOtherTables)
{
    makeTables();
    // Raw amounts are ten-thousandths, so 17 plus raw 5000 makes 17.5. Slot 0 holds the rate for
    // VAT code 1.
    MainState().SetVATRates(0, Currency::fromInt(17) + Currency::fromRaw(5000));
    add("SERVICE", {{"UNIT", 1}, {"TRANTYPE", 2}, {"CREDIT", true}});
    add("S_DEF", {{"CAT", 1}, {"INCODE", "A1"}, {"DESC", "Fuel"}});
    add("S_DATA", {{"CAT", 1}, {"INCODE", "A1"}});
    add("S_DATA", {{"CAT", 2}, {"INCODE", "B7"}});
    add("CASH", {{"RA_NO", 1}, {"DEPOSIT", 5}});
    add("CASHSUM", {{"RA_NO", 77}, {"INTERIM", 3}});
    add("VEMKOERR", {{"RESNO", 1}, {"ERRTYPE", 4}});
    add("RENTER", {{"RENTER", 1}, {"TITLE", "Mr"}, {"FORENAME", "John"}, {"SURNAME", "Smith"}});
    addBooking(1, {{"STARTDATE", QDate(2006, 9, 1)}, {"HIREDAYS", 7}, {"RESTYPE", 5}, {"GRANDTOTAL", 100.0},
                   {"IPTCHARGED", 5.0}, {"VAT", 17.5}, {"TOTALPAID", 50.0}});
    for (auto [t, name, index] :
         {std::tuple{&dm->Service, "SERVICE", "UNIT"}, std::tuple{&dm->SDef, "S_DEF", "INCODE"},
          std::tuple{&dm->SData, "S_DATA", "SDATA"}, std::tuple{&dm->Cash, "CASH", ""}, std::tuple{&dm->CashSum, "CASHSUM", ""},
          std::tuple{&dm->VemkoErr, "VEMKOERR", ""}, std::tuple{&dm->Renter, "RENTER", ""},
          std::tuple{&dm->Booking, "BOOKING", ""}, std::tuple{&dm->ExtraDef, "EXTDEF", "EXTDEF"}})
        open(*t, name, index);

    // Switched off: only the cash-out summary and the quotation errors are worked out.
    EXPECT_EQ(dm->ServiceCalcFields().TransactionType, QString());
    // The agreement number is padded with blanks to six characters and the interim number with
    // zeros to three.
    EXPECT_EQ(dm->CashSumCalcFields(), "    77/003");
    EXPECT_EQ(dm->VemkoErrCalcFields(), "Get quote (agreement amendment)");

    dm->SetActive(true);
    EXPECT_EQ(dm->ServiceCalcFields().TransactionType, "M.O.T.");
    EXPECT_EQ(dm->ServiceCalcFields().InvCred, "Credit");
    EXPECT_EQ(dm->SDataCalcFields().Category, "Direct expenses");
    EXPECT_EQ(dm->SDataCalcFields().Description, "Fuel");
    // The second record has a category but no matching definition: the category name comes from
    // CAT alone and still appears, while the description does not.
    dm->SData.next();
    EXPECT_EQ(dm->SDataCalcFields().Category, "General operating expenses");
    EXPECT_EQ(dm->SDataCalcFields().Description, "** not on file **");
    EXPECT_EQ(dm->CashCalcFields(), "Clear aged debt");
    EXPECT_EQ(dm->RenterCalcFields(), "Mr John Smith");
    const TDMTarq::BookingFields b = dm->BookingCalcFields();
    // The end date is the start date plus the hire days: 1 September and 7 days give the 8th.
    EXPECT_EQ(b.RentalTo, QDate(2006, 9, 8));
    EXPECT_EQ(b.IsCOI, "COI");
    // The total is 100 + 5 insurance tax + 17.5 VAT = 122.5, and the 50 paid leaves 72.5
    // outstanding.
    EXPECT_EQ(b.TotalInvoiced, money("122.5"));
    EXPECT_EQ(b.Outstanding, money("72.5"));
    // No rate was set for code 2, so it prints as 0.00.
    ASSERT_TRUE(dm->ExtraDef.seek("PAI", db::SeekMode::Exact)); // VAT code 2
    EXPECT_EQ(dm->ExtraDefCalcFields().VATRate, "0.00");
    ASSERT_TRUE(dm->ExtraDef.seek("CSE", db::SeekMode::Exact)); // VAT code 1
    const TDMTarq::ExtraDefFields e = dm->ExtraDefCalcFields();
    EXPECT_EQ(e.VATRate, "17.50");
    EXPECT_EQ(e.Charge, "Charge");
    EXPECT_EQ(e.RevType, "Yes No");
    EXPECT_EQ(e.IsMulti, "Yes");
}

TEST(MonthPeriods, CalendarMonthsToAccountingPeriods)
{
    struct Case {
        int yearEnd, month, year, accYear, period;
        const char* key;
    };
    // The accounting year is named after the calendar year in which it ends, and its first period
    // is the month after the year end. With a March year end, January 2007 gives 1 - 3 + 12 =
    // period 10 of 2007, and April 2006 gives period 1 of 2007. The key joins the year and the
    // period, padded with a blank to two characters so that keys keep one length.
    const Case cases[] = {
        {3, 4, 2006, 2007, 1, "2007 1"},  {3, 3, 2006, 2006, 12, "200612"}, {3, 12, 2006, 2007, 9, "2007 9"},
        {3, 1, 2007, 2007, 10, "200710"}, {12, 5, 2006, 2006, 5, "2006 5"}, {12, 12, 2006, 2006, 12, "200612"},
        {6, 7, 2006, 2007, 1, "2007 1"},
    };
    for (const Case& c : cases) {
        const AccountingMonth a = MonthToPeriod(c.month, c.year, c.yearEnd);
        EXPECT_EQ(a.year, c.accYear) << c.yearEnd << " " << c.month;
        EXPECT_EQ(a.period, c.period) << c.yearEnd << " " << c.month;
        EXPECT_EQ(MonthPeriodKey(c.month, c.year, c.yearEnd), c.key);
    }
    MainState().SetPeriodNumbers(TMainState::PeriodYearEnd, 3);
    // Without a year end argument the one in MainState applies: 9 - 3 = period 6, and September
    // lies after March, so the year is 2007.
    EXPECT_EQ(MonthPeriodKey(9, 2006), "2007 6"); // the site's year end
    // MainState is shared by the whole program, so it is reset to keep the March year end from
    // reaching later tests.
    MainState() = TMainState();
}

} // namespace
