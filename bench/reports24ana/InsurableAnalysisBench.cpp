// Figures of the insurable analysis (012) with 100,000 bookings over a year of cash outs and
// 20,000 interim invoices: Initialise (the period's cash-out range, the agreements and interim
// invoices preselected through the cash-out indexes) and the whole preparation of August.
#include "../BookingShape.h"

#include "db/Clock.h"
#include "db/Database.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRIRAnalysis.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

// Fills a temporary data folder with generated cash outs, bookings and interim invoices, then
// times two stages of one report over them. The data module is given no folder, so the shared
// state and the fixed clock are set up first. From there the order matters: tables created, month
// chosen, Initialise, then the layout's prepare, which works on what the data module selected.
// Results are only printed, and exit code 1 means the report's tables could not be made.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath("TarqData");
    QDir().mkpath(folder);
    db::setFixedNow(QDateTime(QDate(2006, 9, 20), QTime(10, 0)));
    MainState().SetLocation(TMainState::LocDataFolder, folder);
    MainState().SetLocation(TMainState::LocCashOut, "    49");
    // With the year ending in month 3, period 1 is April, so period 6 of 2007 is September 2006,
    // the month of the fixed clock.
    MainState().SetPeriodNumbers(TMainState::PeriodAccYear, 2007);
    MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, 6);
    MainState().SetPeriodNumbers(TMainState::PeriodYearEnd, 3);
    MainState().SetCurrency(0, Currency::fromInt(5));
    MainState().SetCurrency(1, Currency::fromInt(10));
    schema::createFolderTables(folder, schema::FolderKind::Data);
    const int bookings = 100000, cashOuts = 48;
    int interims = 0;
    {
        // Local to this block: the tables go first, then the transaction, then this handle, all
        // before the data module below is built.
        auto database = db::Database::openFolder(folder);
        db::Transaction tx(*database);
        // Four cash outs a month, the last twelve months; 45 to 48 close August 2006 (period 5).
        db::Table c;
        c.setFolder(folder);
        c.setTableName("CASHOUT");
        c.open();
        for (int k = 1; k <= cashOuts; ++k) {
            const int i = (k - 1) / 4;
            // Counts months from year 0 with a zero-based period, so the division and remainder
            // below cross the year end by themselves. Cash out 1 gives 24077, period 6 of 2006;
            // cash out 48 gives 24088, period 5 of 2007.
            const int months = 2007 * 12 + 4 - (11 - i);
            c.append();
            c.field("CASHOUT").setAsInteger(k);
            c.field("YEAR").setAsInteger(months / 12);
            c.field("PERIOD").setAsInteger(months % 12 + 1);
            c.field("D_CASHOUT").setAsDate(QDate(2005, 9, 7).addDays(k * 7));
            c.post();
        }
        db::Table b, in;
        b.setFolder(folder);
        b.setTableName("BOOKING");
        b.open();
        in.setFolder(folder);
        in.setTableName("INTERIM");
        in.open();
        for (int i = 0; i < bookings; ++i) {
            // Integer scaling into 49 even bands of about 2,041 bookings: i = 2041 is the first to
            // give 1 and i = 99999 gives 48. The product stays under 4.9 million, well within an
            // int.
            const int cashOut = i * (cashOuts + 1) / bookings; // 0 .. 48, the last ones out (0)
            const bool out = cashOut == 0 && i > bookings / 2;
            const bool withInterims = i % 10 == 0;
            b.append();
            b.field("RESNO").setAsInteger(i + 1);
            b.field("RA_NO").setAsInteger(i + 1);
            b.field("UNIT").setAsInteger(i % 500 + 1);
            b.field("HIREDAYS").setAsInteger(5);
            b.field("PAYDAYS").setAsInteger(5);
            b.field("TOTPRICE").setAsFloat(150.0);
            b.field("RENTREV").setAsFloat(150.0);
            b.field("INSUREREV").setAsFloat(160.0);
            b.field("GROUPCHRG").setAsString("A");
            b.field("RESTYPE").setAsInteger(i % 12);
            b.field("STATUS").setAsInteger(out ? 1 : 2);
            b.field("LINVOICED").setAsBoolean(!out);
            b.field("CASHOUT").setAsInteger(out ? 0 : cashOut);
            b.field("RACASHOUT").setAsInteger(std::max(cashOut - 1, 0));
            b.field("CREDNOTE").setAsBoolean(i % 97 == 0);
            b.field("TIMEOUT").setAsFloat(9.0);
            b.field("TIMEIN").setAsFloat(i % 7 == 0 ? 9.3 : 9.0);
            b.field("INTERIM").setAsInteger(withInterims ? 2 : 0);
            b.post();
            if (withInterims)
                for (int n = 1; n <= 2; ++n) {
                    in.append();
                    in.field("RESNO").setAsInteger(i + 1);
                    in.field("INTERIM").setAsInteger(n);
                    in.field("INVDAYS").setAsInteger(7);
                    in.field("INSUREREV").setAsFloat(70.0 * n);
                    // The two invoices fall in the cash out before the booking's own and in that
                    // one: a booking in 45 gets 44 (July) and 45 (August). The floor of 1 keeps
                    // early bookings on a cash out that exists.
                    in.field("CASHOUT").setAsInteger(std::max(cashOut - 2 + n, 1));
                    in.post();
                    ++interims;
                }
        }
        tx.commit();
    }

    TDMTarq dm;
    TQRIRAnalysis layout(dm);
    dm.QRIRAnalysis = &layout;
    if (!dm.UpdateCreate() || !dm.Rpt19Create(true)) {
        std::printf("tables failed\n");
        return 1;
    }
    dm.Rpt19SetVars(2006, 8);
    bench::Timer t1;
    dm.Rpt19Initialise();
    std::printf("Insurable analysis Initialise, %d bookings, %d interim invoices: %.0f ms (cash outs %lld to %lld)\n",
                bookings, interims, t1.ms(), static_cast<long long>(dm.Rpt19FirstCashOut()),
                static_cast<long long>(dm.Rpt19LastCashOut()));
    bench::Timer t2;
    const report::PreparedReport prepared = layout.report().prepare();
    std::printf("Insurable analysis preparation of August 2006: %.0f ms, %d pages (grand total %s)\n", t2.ms(),
                prepared.pageCount(), qPrintable(layout.label("Total62")->caption().trimmed()));
    // The layout is destroyed before the data module, so the module's pointer to it is cleared
    // while both still exist.
    dm.QRIRAnalysis = nullptr;
    return 0;
}
