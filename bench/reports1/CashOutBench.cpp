// Timing of the aged debtors list and the deposit list on a data folder of 100,000 bookings
// (90,000 closed, 2,000 of them owing; 5,000 booked out, half with interim invoices owing;
// 5,000 entered) and 20,000 receipts. Each report is prepared in full (every page) and the
// time printed with its page count, beside the time the same step took before the engines
// summed the receipts in one pass and looked each renter up once (measured on the same
// machine with the same data).
#include "db/Clock.h"
#include "db/Database.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRAgedDebt.h"
#include "reports/layouts/QRDepositList.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

void line(const char* step, double ms, const QString& extra = {}, double beforeMs = 0)
{
    if (beforeMs > 0)
        std::printf("%-40s %9.1f ms  (was %6.1f ms)  %s\n", step, ms, beforeMs, qPrintable(extra));
    else
        std::printf("%-40s %9.1f ms  %s\n", step, ms, qPrintable(extra));
    std::fflush(stdout);
}

// The figures of the earlier engines: aged debtors and deposit list, first and later run.
constexpr double AgedDebtorsBefore[] = {556.0, 547.0};
constexpr double DepositListBefore[] = {567.0, 554.0};

void fill(const QString& folder, int bookings)
{
    auto database = db::Database::openFolder(folder);
    db::Transaction tx(*database);
    db::Table b, c, r;
    for (auto [t, name] : {std::pair{&b, "BOOKING"}, std::pair{&c, "CASH"}, std::pair{&r, "RENTER"}}) {
        t->setDatabase(database);
        t->setTableName(name);
        t->open();
    }
    for (int i = 1; i <= 2000; ++i) {
        r.append();
        r.field("RENTER").setAsInteger(i);
        r.field("SURNAME").setAsString(QString("Renter%1").arg(i));
        r.post();
    }
    for (int i = 1; i <= bookings; ++i) {
        const int kind = i % 20; // 0: entered, 1: booked out, else closed
        const int status = kind == 0 ? 0 : kind == 1 ? 1 : 2;
        b.append();
        b.field("RESNO").setAsInteger(i);
        b.field("RA_NO").setAsInteger(status == 0 ? 0 : i);
        b.field("RENTER").setAsInteger(1 + i % 2000);
        b.field("RESTYPE").setAsInteger(1);
        b.field("STATUS").setAsInteger(status);
        b.field("STARTDATE").setAsDate(QDate(2006, 1, 1).addDays(i % 250));
        b.field("INVDATE").setAsDate(QDate(2006, 1, 1).addDays(i % 260));
        b.field("GRANDTOTAL").setAsFloat(100.0 + i % 500);
        b.field("VAT").setAsFloat(17.5);
        // One closed agreement in 45 still owes; the others are paid.
        b.field("TOTALPAID").setAsFloat(status == 2 && i % 45 == 2 ? 50.0 : 117.5 + i % 500);
        if (status == 1 && i % 40 == 1) {
            b.field("INTERIM").setAsInteger(2);
            b.field("INVDAYS").setAsInteger(28);
            b.field("INVOICETD").setAsFloat(300.0);
            b.field("VATTD").setAsFloat(52.5);
            b.field("TOTALPAID").setAsFloat(100.0);
        }
        b.post();
        if (status != 2 || i % 10 == 2) {
            for (int k = 0; k < (status != 2 ? 2 : 1); ++k) {
                c.append();
                c.field("RA_NO").setAsInteger(i);
                c.field("AMNT_PAID").setAsFloat(k == 0 ? 200.0 : 50.0);
                c.field("METHOD").setAsString(k == 0 ? "CASH" : "VISA");
                c.field("L_BANK").setAsBoolean(k == 1);
                c.field("DEPOSIT").setAsInteger(0);
                c.field("CASHOUT").setAsInteger(1 + i / 1000);
                c.post();
            }
        }
    }
    tx.commit();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath("data");
    QDir().mkpath(folder);
    db::setFixedNow(QDateTime(QDate(2006, 9, 20), QTime(10, 0)));
    MainState().SetLocation(TMainState::LocDataFolder, folder);
    MainState().SetLocation(TMainState::LocReportSiteName, "Benchmark site");
    MainState().SetUser("BENCH");

    QElapsedTimer t;
    t.start();
    schema::createTables(folder, schema::FolderKind::Data,
                         {"BOOKING", "CASH", "RENTER", "COMPANY", "SEQNO", "CASHOUT", "CASHSUM", "PAYTYPE", "EXTRA",
                          "EXTDEF", "SYSTEM", "INTERIM", "VEHICLE"});
    fill(folder, 100000);
    line("data: 100,000 bookings", t.elapsed());

    for (int run = 1; run <= 2; ++run) {
        {
            TDMTarq dm;
            TQRAgedDebt layout(dm);
            dm.QRAgedDebt = &layout;
            t.restart();
            dm.Rpt10Create(false);
            const bool any = dm.Rpt10Initialise();
            line("  filter and first debtor", t.elapsed());
            qint64 walked = 0;
            for (dm.Booking.first(); !dm.Booking.eof(); dm.Booking.next())
                ++walked;
            line("  walk of the debtors", t.elapsed(), QString("%1 agreements").arg(walked));
            const report::PreparedReport p = layout.report().prepare();
            line(run == 1 ? "aged debtors (first run)" : "aged debtors", t.elapsed(),
                 QString("%1 pages, debts: %2").arg(p.pageCount()).arg(any ? "yes" : "no"), AgedDebtorsBefore[run - 1]);
            dm.QRAgedDebt = nullptr;
        }
        {
            TDMTarq dm;
            TQRDepositList layout(dm);
            dm.QRDepositList = &layout;
            t.restart();
            dm.Rpt09Create(false);
            const report::PreparedReport p = layout.report().prepare();
            line(run == 1 ? "deposit list (first run)" : "deposit list", t.elapsed(),
                 QString("%1 pages, held %2, banked %3")
                     .arg(p.pageCount())
                     .arg(dm.DepositsHeld().toDouble(), 0, 'f', 2)
                     .arg(dm.DepositsBanked().toDouble(), 0, 'f', 2),
                 DepositListBefore[run - 1]);
            dm.QRDepositList = nullptr;
        }
    }
    return 0;
}
