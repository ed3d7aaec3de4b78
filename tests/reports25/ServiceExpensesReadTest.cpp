// The service-history expenses report prints the same lines whatever way its service records
// are read: services with and without costs, credits, estimates of any date, entries of a type
// without a column, records on the first and last day of the range and outside it, vehicles
// without services, sold vehicles, a group not on file, over each choice of vehicles. On a
// server its preview asks a number of times that does not grow with the vehicles.
#include "Reports25Fixture.h"

#include "db/Database.h"
#include "db/PgConnection.h"
#include "main/SharedState.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRFleetRpt.h"
#include "support/BigSite.h"
#include "support/PgTestServer.h"

#include <cstdio>

using namespace reportstest;

namespace {

// Compares the service expenses report with complete expected pages for a small fleet built to
// reach the edge cases, and then measures its reads on larger sites. makeFleet writes vehicles and
// service records, and run builds a fresh module and layout for one choice of vehicles and returns
// the printed lines. The derived fixture reuses the same two members, but fills a folder of its
// own and counts the round trips of a preview. In both cases the data must be written before the
// module is created.
struct ServiceExpensesRead : Reports25Fixture {
    std::unique_ptr<TDMTarq> dm;
    std::unique_ptr<TQRFleetRpt> layout;

    void TearDown() override
    {
        // The layout holds a reference to the module and must be gone before it; the base class
        // then closes the tables.
        layout.reset();
        dm.reset();
        Reports25Fixture::TearDown();
    }
    // Amounts are passed as positive numbers even for a credit; the report turns the sign. A cost
    // of 100.00 with credit set prints as -100.00.
    void service(int unit, int type, QDate date, double parts, double labour, bool credit = false)
    {
        add("SERVICE", {{"UNIT", unit}, {"TRANTYPE", type}, {"TRANDATE", date}, {"PARTS", parts}, {"LABOUR", labour},
                        {"CREDIT", credit}});
    }
    // Units 1 and 5 are owned, 2 and 7 leased, 3 and 6 temporary, so each choice of vehicles has
    // two to list. Units 4 and 8 have status 4 and 5 and must stay out of every choice; statuses 1
    // and 6 are listed.
    void makeFleet()
    {
        // Owned vehicles count down to their selling limits: 20000 less 10000 leaves 10000 miles,
        // and 20/09/2006 to 20/09/2007 is 365 days.
        addVehicle(1, "A", "OW01 AAA", {{"MILEAGE", 10000}, {"SELLMILES", 20000}, {"D_SELLON", QDate(2007, 9, 20)}});
        // Leased vehicles use the lease limits instead: 10499 less 10000 leaves 499 miles, and
        // 21/10/2006 is 31 days away.
        addVehicle(2, "A", "LE02 BBB", {{"MILEAGE", 10000}, {"LEASE", true}, {"LMILEAGE", 10499},
                                        {"D_DUEBACK", QDate(2006, 10, 21)}});
        // A temporary vehicle has neither limit and prints 0 for miles and days left.
        addVehicle(3, "B", "TE03 CCC", {{"MILEAGE", 500}, {"TEMPORARY", true}});
        addVehicle(4, "A", "SO04 DDD", {{"STATUS", 4}});
        // Group ZZ has no record, so its heading reads not on file, but the vehicle and its totals
        // are still printed.
        addVehicle(5, "ZZ", "UN05 EEE", {{"MILEAGE", 100}, {"SELLMILES", 60000}, {"D_SELLON", QDate(2008, 1, 1)}});
        addVehicle(6, "B", "TE06 FFF", {{"MILEAGE", 700}, {"TEMPORARY", true}, {"STATUS", 1}});
        // Has no service records at all and must still get a line of zeros.
        addVehicle(7, "B", "LE07 GGG", {{"MILEAGE", 300}, {"LEASE", true}, {"LMILEAGE", 90000},
                                        {"D_DUEBACK", QDate(2007, 10, 21)}, {"STATUS", 6}});
        addVehicle(8, "A", "SO08 HHH", {{"STATUS", 5}});
        const QDate inRange(2006, 9, 5);
        // Types map to columns as follows in the expected lines: 0 is the first, 1, 5 and 6 the
        // second, 4 the third, 2 and 7 the fourth, 9 the estimates. Other numbers go to a separate
        // line.
        service(1, 0, inRange, 10.00, 0.00);
        service(1, 1, inRange, 50.00, 25.50);
        service(1, 4, inRange, 100.00, 0.00, true);
        service(1, 2, QDate(2006, 8, 1), 30.00, 0.00);    // before the range
        // Together with the undated estimate below: 150.00 + 50.00 + 20.00 + 1.25 = 221.25.
        service(1, 9, QDate(2005, 1, 1), 150.00, 50.00);  // an estimate: any date
        service(1, 9, QDate(), 20.00, 1.25);               // an estimate without a date
        service(1, 12, inRange, 7.00, 0.00);              // a type without a column
        service(1, 3, inRange, 0.00, 0.00);               // no cost
        service(2, 7, inRange, 150.00, 0.00);
        service(2, 5, QDate(2006, 9, 30), 40.00, 0.00);   // the last day
        // Added to the 40.00 above, this gives 52.349, printed as 52.35. The group total adds
        // 75.50 to reach 127.849, printed as 127.85.
        service(2, 6, QDate(2006, 9, 1), 12.345, 0.004);  // the first day, parts of a penny
        service(2, 8, QDate(2006, 10, 1), 99.00, 0.00);   // after the range
        service(2, 1, QDate(), 44.00, 0.00);              // no date: not in the range
        // An estimate that is a credit and lies after the range: it still counts, as -60.00.
        service(3, 9, QDate(2006, 12, 1), 60.00, 0.00, true);
        service(3, 2, inRange, 35.00, 0.00);
        service(3, -1, inRange, 5.00, 0.00);              // a type below the columns
        service(4, 1, inRange, 999.00, 0.00);             // a sold vehicle: not listed
        service(5, 0, inRange, 0.00, 12.00, true);
        service(6, 7, QDate(2006, 9, 30), 1.00, 2.00);
        // Inside the range but on a vehicle with status 5; its 77.00 must not reach the totals
        // either.
        service(8, 1, inRange, 77.00, 0.00);
        // If the costs were summed without looking at the vehicles, this 55.00 would show up in
        // the grand totals.
        service(99, 1, inRange, 55.00, 0.00);             // no such vehicle
    }
    // Option 0 takes all vehicles, 1 the leased, 2 the owned and 3 the temporary ones.
    QStringList run(int option)
    {
        // The test calls run several times, so the old layout must be released before the module
        // it refers to is replaced.
        layout.reset();
        dm = std::make_unique<TDMTarq>();
        layout = std::make_unique<TQRFleetRpt>(*dm);
        dm->QRFleetRpt = layout.get();
        EXPECT_TRUE(dm->Rpt16Create(false));
        // Unlike the history reports, this one takes the start date before the finish date.
        EXPECT_TRUE(dm->Rpt16SetVars(option, QDate(2006, 9, 1), QDate(2006, 9, 30)));
        dm->Rpt16Initialise();
        return printed(layout->report(), QString("service%1").arg(option));
    }
};

TEST_F(ServiceExpensesRead, EachChoiceOfVehiclesPrintsItsLines)
{
    makeFleet();
    // The lines of each choice from its title on (the page's heading lines left out).
    const std::pair<int, QStringList> options[] = {
        {0, {
            "All vehicle service history expenses report between 01/09/2006 and 30/09/2006",
            "Reg no Unit no Mileage Miles left Days left Prefleet Maintenance Bodywork M.O.T. Estimates",
            "Mechanical R.F.L.",
            "Tyres, Exhaust",
            "Other",
            "A Small car",
            "OW01 AAA 1 10000 10000 365 10.00 75.50 -100.00 0.00 221.25",
            "Other transaction types 7.00",
            "LE02 BBB 2 10000 499 31 0.00 52.35 0.00 150.00 0.00",
            "Group totals 10.00 127.85 -100.00 150.00 221.25",
            "Other transaction types 7.00",
            "B Medium car",
            "TE03 CCC 3 500 0 0 0.00 0.00 0.00 35.00 -60.00",
            "Other transaction types 5.00",
            "TE06 FFF 6 700 0 0 0.00 0.00 0.00 3.00 0.00",
            "LE07 GGG 7 300 89700 396 0.00 0.00 0.00 0.00 0.00",
            "Group totals 0.00 0.00 0.00 38.00 -60.00",
            "Other transaction types 5.00",
            "ZZ ** not on file **",
            "UN05 EEE 5 100 59900 468 -12.00 0.00 0.00 0.00 0.00",
            "Group totals -12.00 0.00 0.00 0.00 0.00",
            "Grand totals -2.00 127.85 -100.00 188.00 161.25",
            "Other transaction types 12.00",
            "End of report"}},
        {1, {
            "Leased vehicle service history expenses report between 01/09/2006 and 30/09/2006",
            "Reg no Unit no Mileage Miles left Days left Prefleet Maintenance Bodywork M.O.T. Estimates",
            "Mechanical R.F.L.",
            "Tyres, Exhaust",
            "Other",
            "A Small car",
            "LE02 BBB 2 10000 499 31 0.00 52.35 0.00 150.00 0.00",
            "Group totals 0.00 52.35 0.00 150.00 0.00",
            "B Medium car",
            "LE07 GGG 7 300 89700 396 0.00 0.00 0.00 0.00 0.00",
            "Group totals 0.00 0.00 0.00 0.00 0.00",
            "Grand totals 0.00 52.35 0.00 150.00 0.00",
            "End of report"}},
        {2, {
            "Owned vehicle service history expenses report between 01/09/2006 and 30/09/2006",
            "Reg no Unit no Mileage Miles left Days left Prefleet Maintenance Bodywork M.O.T. Estimates",
            "Mechanical R.F.L.",
            "Tyres, Exhaust",
            "Other",
            "A Small car",
            "OW01 AAA 1 10000 10000 365 10.00 75.50 -100.00 0.00 221.25",
            "Other transaction types 7.00",
            "Group totals 10.00 75.50 -100.00 0.00 221.25",
            "Other transaction types 7.00",
            "ZZ ** not on file **",
            "UN05 EEE 5 100 59900 468 -12.00 0.00 0.00 0.00 0.00",
            "Group totals -12.00 0.00 0.00 0.00 0.00",
            "Grand totals -2.00 75.50 -100.00 0.00 221.25",
            "Other transaction types 7.00",
            "End of report"}},
        {3, {
            "Temporary vehicle service history expenses report between 01/09/2006 and 30/09/2006",
            "Reg no Unit no Mileage Miles left Days left Prefleet Maintenance Bodywork M.O.T. Estimates",
            "Mechanical R.F.L.",
            "Tyres, Exhaust",
            "Other",
            "B Medium car",
            "TE03 CCC 3 500 0 0 0.00 0.00 0.00 35.00 -60.00",
            "Other transaction types 5.00",
            "TE06 FFF 6 700 0 0 0.00 0.00 0.00 3.00 0.00",
            "Group totals 0.00 0.00 0.00 38.00 -60.00",
            "Other transaction types 5.00",
            "Grand totals 0.00 0.00 0.00 38.00 -60.00",
            "Other transaction types 5.00",
            "End of report"}},
    };
    // Every choice reads the same records, so a difference between them comes from the choice
    // alone. For option 0 the fourth column adds up as 150.00 + 38.00 = 188.00, and the line of
    // other types as 7.00 + 5.00 = 12.00. That line is expected only where there is such a cost.
    for (const auto& [option, expected] : options) {
        SCOPED_TRACE(option);
        const QStringList lines = run(option);
        // Stops before the comparison if there is nothing after the four heading lines skipped
        // below.
        ASSERT_GT(lines.size(), 4) << dump(lines);
        EXPECT_EQ(lines.mid(4), expected) << dump(lines);
    }
}
// The report's preview on sites of some size: on a server it asks as often at twice the
// vehicles, each with services in the range and out of it.
struct ServiceExpensesSize : ServiceExpensesRead {
    // Makes a separate site with one vehicle to every 20 bookings: 2000 bookings give 100
    // vehicles, 4000 give 200. The ASSERTs only leave this method, not the test that calls it.
    void makeSite(int bookings)
    {
        folder = QDir(dir.path()).filePath(QString("Site%1").arg(bookings));
        ASSERT_TRUE(QDir().mkpath(folder));
        QString whyNot;
        // The folder is routed before any table is made in it, so that with a server behind the
        // run the data is created there.
        ASSERT_TRUE(server.routeForRun(folder, &whyNot)) << whyNot.toStdString();
        // Points the shared state at the new folder, so the module made by preview opens this site
        // and not the fixture's small one.
        MainState().SetLocation(TMainState::LocDataFolder, folder);
        testsupport::makeBigSite(folder, {bookings / 20, bookings, bookings});
        auto database = db::Database::openFolder(folder);
        // One transaction covers all the service records; without the commit at the end they would
        // not be kept.
        db::Transaction tx(*database);
        db::Table service;
        service.setDatabase(database);
        service.setTableName("SERVICE");
        service.open();
        // The step of 1 to 3 varies the number of records by vehicle: unit 1 gets types 0, 2, 4, 6
        // and 8, unit 2 gets 0, 3, 6 and 9, and unit 3 gets all ten.
        for (int unit = 1; unit <= bookings / 20; ++unit)
            for (int type = 0; type <= 9; type += 1 + unit % 3) {
                service.append();
                service.field("UNIT").setAsInteger(unit);
                service.field("TRANTYPE").setAsInteger(type);
                // Spreads the dates from 20 August to 13 September, on both sides of the range's
                // start. Unit 1 type 0 is 7 days on, 27 August and outside; type 6 is 13 days on,
                // 2 September and inside.
                service.field("TRANDATE").setAsDate(QDate(2006, 8, 20).addDays((unit * 7 + type) % 25));
                service.field("PARTS").setAsFloat(10.0 + unit % 13);
                service.field("LABOUR").setAsFloat(type * 2.5);
                // Every eleventh vehicle has credits only, so negative amounts are read too.
                service.field("CREDIT").setAsBoolean(unit % 11 == 0);
                service.post();
            }
        tx.commit();
    }
    struct Measured {
        quint64 trips = 0;
        QStringList lines;
    };
    // Runs the report as a preview would and counts only what Initialise and prepare ask of the
    // server. Opening the tables and setting the range happen before the count starts.
    Measured preview()
    {
        layout.reset();
        dm = std::make_unique<TDMTarq>();
        layout = std::make_unique<TQRFleetRpt>(*dm);
        dm->QRFleetRpt = layout.get();
        EXPECT_TRUE(dm->Rpt16Create(false));
        EXPECT_TRUE(dm->Rpt16SetVars(0, QDate(2006, 9, 1), QDate(2006, 9, 30)));
        const quint64 t0 = db::PgConnection::roundTrips();
        dm->Rpt16Initialise();
        const report::PreparedReport prepared = layout->report().prepare();
        // The difference is taken before the PDF is written, so the export cannot add to it.
        Measured m{db::PgConnection::roundTrips() - t0, {}};
        const QString pdf = QDir(dir.path()).filePath(QString("size%1.pdf").arg(prepared.pageCount()));
        QString error;
        EXPECT_TRUE(report::exportPdf(prepared, pdf, &error)) << error.toStdString();
        m.lines = pdfText(pdf);
        return m;
    }
};

// Doubles the fleet from 100 to 200 vehicles and compares the round trips of the two previews.
TEST_F(ServiceExpensesSize, RoundTripsDoNotGrowWithTheFleet)
{
    makeSite(2000);
    const Measured small = preview();
    makeSite(4000);
    const Measured large = preview();
    // Every vehicle has its line, and the grand totals sum the costs.
    EXPECT_GT(large.lines.size(), small.lines.size() * 3 / 2);
    // The total line must appear once and hold costs; otherwise a report that read no services
    // would pass with few trips.
    EXPECT_EQ(small.lines.filter("Grand totals").size(), 1);
    EXPECT_NE(small.lines.filter("Grand totals").value(0), "Grand totals 0.00 0.00 0.00 0.00 0.00");
    // Without a server there are no trips to compare; the checks of the lines above still hold for
    // that case.
    if (!testsupport::serverBackend())
        return;
    std::printf("service expenses: %llu trips, then %llu trips\n", (unsigned long long)small.trips,
                (unsigned long long)large.trips);
    // A few extra trips are allowed for the larger site. Asking once for each vehicle would add
    // about 100 and fail.
    EXPECT_LE(large.trips, small.trips + 3) << small.trips << " then " << large.trips;
}

} // namespace
