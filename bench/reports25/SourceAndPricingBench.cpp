// Timing of the customer source analysis (twelve months of bookings by source code) and the
// pricing exceptions (closed agreements invoiced in one month) on a data folder of 100,000
// bookings over three years, each report prepared in full (every page). Targets: the source
// analysis under 1 s, the pricing exceptions under 0.5 s.
#include "db/Clock.h"
#include "db/Database.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRAuditTrail.h"
#include "reports/layouts/QRCustSource.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Flushed after each row so that a finished step shows at once even when the output goes to a pipe
// or a file.
void line(const char* step, double ms, const QString& extra = {})
{
    std::printf("%-40s %9.1f ms  %s\n", step, ms, qPrintable(extra));
    std::fflush(stdout);
}

void fill(const QString& folder, int bookings)
{
    auto database = db::Database::openFolder(folder);
    db::Transaction tx(*database);
    db::Table b;
    b.setDatabase(database);
    b.setTableName("BOOKING");
    b.open();
    // The eight sources of a new site and one no longer listed.
    const char* const sources[] = {"PRV", "WLK", "TEL", "WEB", "REC", "ADV", "INS", "GAR", "OLD"};
    for (int i = 1; i <= bookings; ++i) {
        // Of every 25 bookings one gets status 0, one status 1 and 23 status 2, which makes 4,000,
        // 4,000 and 92,000 of the 100,000.
        const int status = i % 25 == 0 ? 0 : i % 25 == 1 ? 1 : 2;
        // The starts run over 1,000 days, 1 January 2004 to 26 September 2006, with 100 bookings
        // on each. Invoices follow three days later, so June 2006 holds 3,000 of them, 2,800 with
        // status 2.
        const QDate start = QDate(2004, 1, 1).addDays(i % 1000);
        b.append();
        b.field("RESNO").setAsInteger(i);
        b.field("RA_NO").setAsInteger(status == 0 ? 0 : i);
        b.field("RENTER").setAsInteger(1 + i % 2000);
        b.field("RESTYPE").setAsInteger(1);
        b.field("STATUS").setAsInteger(status);
        b.field("SOURCE").setAsString(sources[i % 9]);
        b.field("STARTDATE").setAsDate(start);
        b.field("INVDATE").setAsDate(start.addDays(3));
        b.field("CREDNOTE").setAsBoolean(i % 97 == 0);
        b.field("HIREDAYS").setAsInteger(3);
        b.field("PAYDAYS").setAsInteger(i % 50 == 0 ? 0 : 3);
        b.field("TOTPRICE").setAsFloat(90.0);
        // Three days at 30 make the amount of 90 below, while every seventh booking's 35 would
        // make 105 and so disagrees with it. Every eleventh is paid 80 instead of 90; both
        // differences meet on every 77th.
        b.field("BORATE").setAsFloat(i % 7 == 0 ? 35.0 : 30.0);
        b.field("BOAMOUNT").setAsFloat(90.0);
        b.field("TOTALPAID").setAsFloat(i % 11 == 0 ? 80.0 : 90.0);
        b.post();
    }
    tx.commit();
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this has to
    // come first. It lets the bench run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath("data");
    QDir().mkpath(folder);
    db::setFixedNow(QDateTime(QDate(2006, 9, 20), QTime(10, 0)));
    MainState().SetLocation(TMainState::LocDataFolder, folder);
    MainState().SetLocation(TMainState::LocReportSiteName, "Benchmark site");
    MainState().SetUser("BENCH");
    MainState().SetPeriodNumbers(TMainState::PeriodAccYear, 2007);
    MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, 6);
    MainState().SetPeriodNumbers(TMainState::PeriodYearEnd, 3);

    QElapsedTimer t;
    t.start();
    schema::createTables(folder, schema::FolderKind::Data,
                         {"BOOKING", "SOURCE", "RENTER", "COMPANY", "AUDIT", "VEMKOERR", "SYSTEM"});
    fill(folder, 100000);
    line("data: 100,000 bookings", t.elapsed());

    // Each pass builds new data modules and layouts, so nothing they hold carries over; what the
    // second pass can gain comes from caches outside them.
    for (int run = 1; run <= 2; ++run) {
        {
            TDMTarq dm;
            TQRCustSource layout(dm);
            dm.QRCustSource = &layout;
            // Restarted after the construction, which is therefore not counted. The clock is not
            // restarted again before the report's own line, so that figure includes the count
            // printed on the way.
            t.restart();
            dm.Rpt13Create(false);
            dm.Rpt13SetVars(2006, 6);
            dm.Rpt13Initialise();
            line("  count of twelve months", t.elapsed());
            const report::PreparedReport p = layout.report().prepare();
            line(run == 1 ? "customer source analysis (first run)" : "customer source analysis", t.elapsed(),
                 QString("%1 pages, %2 bookings counted").arg(p.pageCount()).arg(dm.Rpt13Counts()[0][0].toDouble()));
            // Cleared before the block ends, because the layout, declared later, is destroyed
            // before the module that points to it.
            dm.QRCustSource = nullptr;
        }
        {
            TDMTarq dm;
            TQRAuditTrail layout(dm);
            dm.QRAuditTrail = &layout;
            // Creating the report's tables, setting its dates and initialising it all count
            // towards the time, as does the preparation.
            t.restart();
            TDMTarq::Rpt11Dates dates;
            dm.Rpt11Create(dates, false);
            dm.Rpt11SetVars(2, QDate(2006, 6, 1), QDate(2006, 6, 30));
            dm.Rpt11Initialise();
            const report::PreparedReport p = layout.report().prepare();
            line(run == 1 ? "pricing exceptions (first run)" : "pricing exceptions", t.elapsed(),
                 QString("%1 pages").arg(p.pageCount()));
            dm.QRAuditTrail = nullptr;
        }
    }
    return 0;
}
