// Figures of the insurance base with 100,000 bookings and 500 vehicles: the premium
// recalculation, the vehicles on rent per day for a month and for a year, the per-vehicle
// premium of a month and the fleet insurance report.
#include "../BookingShape.h"

#include "db/Clock.h"
#include "db/Database.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRVclValue.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

// Fills a temporary data folder with vehicles and bookings, then times five calculations in turn
// on a single TDMTarq and prints a figure for each. The clock, folder and accounting period are
// fixed first, so the dates in the data keep the same distance from "today" on each run. All rows
// are written inside one block under one transaction, and its tables are gone before TDMTarq is
// created. Opening the tables through UpdateCreate and Rpt18Create stays outside the timers.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath("TarqData");
    QDir().mkpath(folder);
    const QDate today(2006, 9, 20);
    db::setFixedNow(QDateTime(today, QTime(10, 0)));
    MainState().SetLocation(TMainState::LocDataFolder, folder);
    MainState().SetPeriodNumbers(TMainState::PeriodAccYear, 2007);
    MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, 6);
    MainState().SetPeriodNumbers(TMainState::PeriodYearEnd, 3);
    MainState().SetFlags(TMainState::FlagPerCarRevenue, true);
    schema::createTables(folder, schema::FolderKind::Data,
                         {"BREAK", "VTYPE", "VEHICLE", "GROUPS", "SERVICE", "BOOKING", "SYSTEM", "STATS", "EXTDEF",
                          "S_DATA", "S_DEF", "AUDIT", "SEQNO", "CASH", "CASHOUT", "CASHSUM", "RENTER", "COMPANY",
                          "PAYTYPE", "EXTRA", "INTERIM", "BACKUP", "R10", "R12", "VEMKOERR", "QUOTELOG", "CLEARLOG",
                          "VCLCAT"});
    // Bookings are dealt out evenly, so these two numbers give 200 hires per vehicle. The test for
    // n == 199 below depends on that ratio.
    const int vehicles = 500, bookings = 100000;
    {
        auto database = db::Database::openFolder(folder);
        db::Transaction tx(*database);
        db::Table v;
        v.setFolder(folder);
        v.setTableName("VEHICLE");
        v.open();
        for (int u = 1; u <= vehicles; ++u) {
            v.append();
            v.field("UNIT").setAsInteger(u);
            v.field("GROUP").setAsString("A");
            v.field("REG_NO").setAsString(QString("R%1").arg(u));
            // Purchases run from 2 January 2003 to 15 May 2004, so every vehicle was bought before
            // the year that is reported on.
            v.field("D_PURCHASE").setAsDate(QDate(2003, 1, 1).addDays(u));
            // Ten vehicles get status 4 and a disposal date, from 11 January 2006 (unit 50) to 11
            // April 2006 (unit 500). Two of the dates, 1 and 11 April, fall in the month of the
            // per-vehicle premium below.
            v.field("STATUS").setAsInteger(u % 50 == 0 ? 4 : 0);
            if (u % 50 == 0)
                v.field("D_DISPOSE").setAsDate(QDate(2006, 1, 1).addDays(u / 5));
            v.field("CATEGORY").setAsString(QString::number(u % 4));
            v.field("INSVAL").setAsInteger(8000 + u);
            v.post();
        }
        db::Table b;
        b.setFolder(folder);
        b.setTableName("BOOKING");
        b.open();
        // Each vehicle's hires follow one another from 2003 to today; the last ones are out.
        for (int i = 0; i < bookings; ++i) {
            // Consecutive bookings go to consecutive units. For i = 1234 the unit is 235 and n is
            // 2, so the hire starts on 22 January 2003.
            const int unit = i % vehicles + 1;
            const int n = i / vehicles; // the vehicle's n-th hire, 200 in all
            // A step of six days with five hire days keeps one vehicle's hires from overlapping.
            // The last one, n = 199, starts on 18 April 2006.
            const QDate start = QDate(2003, 1, 10).addDays(n * 6);
            b.append();
            b.field("RESNO").setAsInteger(i + 1);
            b.field("RA_NO").setAsInteger(i + 1);
            b.field("UNIT").setAsInteger(unit);
            b.field("STARTDATE").setAsDate(start);
            b.field("HIREDAYS").setAsInteger(5);
            b.field("PAYDAYS").setAsInteger(5);
            b.field("TOTPRICE").setAsFloat(150.0);
            b.field("GROUPCHRG").setAsString("A");
            b.field("RESTYPE").setAsInteger(i % 12);
            b.field("STATUS").setAsInteger(n == 199 ? 1 : 2);
            // Four hires per vehicle share a number, which makes 2,000 bookings for each cash out
            // from 0 to 49.
            b.field("CASHOUT").setAsInteger(n / 4);
            b.field("CREDNOTE").setAsBoolean(i % 97 == 0);
            b.field("MILESOUT").setAsInteger(1000 * n);
            b.field("MILESIN").setAsInteger(1000 * n + 400);
            b.field("THRESHOLD").setAsInteger(50);
            b.field("THRESHRATE").setAsFloat(10.0);
            b.post();
        }
        db::Table s;
        s.setFolder(folder);
        s.setTableName("STATS");
        s.open();
        s.append();
        // Year and period must match the accounting period set in the shared state above.
        s.field("YEAR").setAsInteger(2007);
        s.field("PERIOD").setAsInteger(6);
        s.post();
        db::Table seq;
        seq.setFolder(folder);
        seq.setTableName("SEQNO");
        seq.open();
        // gotoRecord(5) goes by record number, so empty rows are added until a fifth exists.
        // Nothing is added if the table already has five.
        while (seq.recordCount() < 5) {
            seq.append();
            seq.post();
        }
        seq.gotoRecord(5);
        seq.edit();
        // The highest cash out given to a booking. With COSTART at 45 below, the numbers 45 to 49
        // cover 10,000 bookings.
        seq.field("SEQNO").setAsInteger(49);
        seq.post();
        db::Table sys;
        sys.setFolder(folder);
        sys.setTableName("SYSTEM");
        sys.open();
        sys.first();
        // Edits the first row instead of appending one, so the SYSTEM table must already have a
        // row once it is created.
        sys.edit();
        sys.field("COSTART").setAsInteger(45);
        sys.post();
        tx.commit();
    }

    TDMTarq dm;
    if (!dm.UpdateCreate()) {
        std::printf("tables failed\n");
        return 1;
    }
    bench::Timer t1;
    dm.RecalculatePremium();
    std::printf("RecalculatePremium, %d bookings, one transaction: %.0f ms\n", bookings, t1.ms());

    bench::Timer t2;
    const TDMTarq::FleetDays month = dm.CountFleetDays(QDate(2006, 8, 1), QDate(2006, 8, 31));
    // back() is the last day asked for, 31 August, and needs a range of at least one day.
    std::printf("Vehicles on fleet and on rent per day, one month: %.0f ms (31 Aug: %d on fleet, %d on rent)\n",
                t2.ms(), month.onFleet.back(), month.onRent.back());
    bench::Timer t3;
    // The order matters: the dates are set, Initialise prepares the report, and GetData then steps
    // through it until it returns false. The printed day count is the number of successful steps.
    dm.Rpt04SetVars(QDate(2005, 9, 1), QDate(2006, 8, 31));
    dm.Rpt04Initialise();
    int lines = 0;
    while (dm.Rpt04GetData())
        ++lines;
    std::printf("Usability report 004 over a year (%d days): %.0f ms\n", lines, t3.ms());

    bench::Timer t4;
    dm.Rpt22SetVars(2006, 4, false);
    dm.Vehicle.setIndexName("UNIT");
    const Currency premium = dm.TotalVehiclePremium(false);
    std::printf("Per-vehicle premium of April 2006, days on rent: %.0f ms (%.2f)\n", t4.ms(), premium.toDouble());

    TQRVclValue layout(dm);
    // The data module and the layout refer to each other. The layout is declared later and so
    // destroyed first, which is why the pointer is cleared at the end.
    dm.QRVclValue = &layout;
    dm.Rpt18Create(true);
    bench::Timer t5;
    layout.SetValues(false, false, false, false, false, true, QDate());
    layout.report().prepare();
    std::printf("Fleet insurance report, %d vehicles: %.0f ms\n", vehicles, t5.ms());
    dm.QRVclValue = nullptr;
    return 0;
}
