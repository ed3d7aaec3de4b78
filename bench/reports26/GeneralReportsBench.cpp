// Timing of the agreement analysis over a year of 100,000 bookings (48 cash outs; 95,000
// closed, 2,500 booked out with interim invoices, 2,500 reservations) prepared in full with
// and without detail, and of the mailshot labels' filter over 50,000 renters (the postcode
// prefix, counted by walking the filtered table in name order).
#include "db/Clock.h"
#include "db/Database.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "report/Report.h"
#include "reports/dialogs/BookAnl.h"
#include "reports/dialogs/RadioGroup.h"
#include "reports/dmreport/AgreementAnalysis.h"
#include "reports/dmreport/DMReport.h"
#include "reports/labels/MailLabels.h"
#include "reports/layouts/QRBookAnl.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The shorter of two overloads: the one with a target needs all four arguments, so its own call
// with three lands here.
void line(const char* step, double ms, const QString& extra = {})
{
    std::printf("%-44s %9.1f ms  %s\n", step, ms, qPrintable(extra));
    std::fflush(stdout);
}

// A timed step with its target: the share of the target it took, and whether it met it.
void line(const char* step, double ms, const QString& extra, double targetMs)
{
    // The arg calls bind to the literal alone, so a percent sign in the extra text is left as it
    // is. A step of 1500 ms against 3000 prints 0.50 and met; one that takes exactly the target
    // counts as missed. The target must not be zero.
    line(step, ms,
         extra + QString("  (target %1 ms, %2 of it: %3)")
                     .arg(targetMs, 0, 'f', 0)
                     .arg(ms / targetMs, 0, 'f', 2)
                     .arg(ms < targetMs ? "met" : "MISSED"));
}

void fillBookings(const QString& folder, int bookings)
{
    auto database = db::Database::openFolder(folder);
    db::Transaction tx(*database);
    db::Table b, c, i;
    // The pairs hold pointers, so copying them in the loop still sets up the three tables declared
    // above.
    for (auto [t, name] : {std::pair{&b, "BOOKING"}, std::pair{&c, "CASHOUT"}, std::pair{&i, "INTERIM"}}) {
        t->setDatabase(database);
        t->setTableName(name);
        t->open();
    }
    // Four cash outs a month from April 2005 to March 2006 (periods 1 to 12 of 2006).
    for (int n = 1; n <= 48; ++n) {
        c.append();
        c.field("CASHOUT").setAsInteger(n);
        c.field("YEAR").setAsInteger(2006);
        c.field("PERIOD").setAsInteger(1 + (n - 1) / 4);
        // The last term divides before it multiplies, adding two days after every fourth cash out,
        // so each group of four starts 30 days after the one before. Cash out 5 falls on 7 May
        // 2005 and 48 on 24 March 2006, which keeps each date inside the month of its period.
        c.field("D_CASHOUT").setAsDate(QDate(2005, 4, 7).addDays((n - 1) * 7 + (n - 1) / 4 * 2));
        c.post();
    }
    for (int n = 1; n <= bookings; ++n) {
        const int kind = n % 40; // 0: reservation, 1: booked out with interims, else closed
        b.append();
        b.field("RESNO").setAsInteger(n);
        b.field("RA_NO").setAsInteger(kind == 0 ? 0 : n);
        b.field("STATUS").setAsInteger(kind == 0 ? 0 : kind == 1 ? 1 : 2);
        b.field("RESTYPE").setAsInteger(n % 12);
        b.field("GROUP").setAsString(QString(QChar('A' + n % 6)));
        b.field("RENTER").setAsInteger(1 + n % 5000);
        // Reservations and bookings still out carry no cash out; the closed ones are spread over 1
        // to 48.
        b.field("CASHOUT").setAsInteger(kind < 2 ? 0 : 1 + n % 48);
        b.field("CREDNOTE").setAsBoolean(n % 97 == 5);
        b.field("GRANDTOTAL").setAsFloat(100.0 + n % 300);
        b.field("RENTREV").setAsFloat(80.0 + n % 200);
        b.field("INSUREREV").setAsFloat(70.0 + n % 150);
        b.field("VAT").setAsFloat(17.5);
        b.field("CDWPERDAY").setAsFloat(n % 3 == 0 ? 5.0 : 0.0);
        b.field("PAYDAYS").setAsInteger(1 + n % 14);
        b.field("HIREDAYS").setAsInteger(1 + n % 14);
        // The remainder runs from 0 to 364, so the dates stay within 1 April 2005 to 31 March
        // 2006, the year analysed below.
        b.field("INVDATE").setAsDate(QDate(2005, 4, 1).addDays(n % 365));
        if (kind == 1) {
            b.field("INTERIM").setAsInteger(2);
            for (int k = 1; k <= 2; ++k) {
                i.append();
                i.field("RESNO").setAsInteger(n);
                i.field("INTERIM").setAsInteger(k);
                // These bookings have no cash out of their own, so only their invoices tie them to
                // the year. Booking 1 gets cash outs 3 and 4, and the remainder keeps the number
                // within the 48 that exist.
                i.field("CASHOUT").setAsInteger(1 + (n + k) % 48);
                i.field("GOODS").setAsFloat(200.0);
                i.field("RENTGOODS").setAsFloat(150.0);
                i.field("INVDAYS").setAsInteger(7);
                i.post();
            }
        }
        b.post();
    }
    tx.commit();
}

void fillRenters(const QString& folder, int renters)
{
    auto database = db::Database::openFolder(folder);
    db::Transaction tx(*database);
    db::Table r;
    r.setDatabase(database);
    r.setTableName("RENTER");
    r.open();
    // For the prefix B1, the areas B1 and B12 begin with it, B2 does not, and WB1 holds it only
    // further in. The first two take 6,250 of 50,000 renters each.
    const char* const areas[] = {"B1", "B12", "M1", "LS2", "WB1", "CV4", "B2", "NW1"};
    for (int n = 1; n <= renters; ++n) {
        r.append();
        r.field("RENTER").setAsInteger(n);
        // 7919 is prime and shares no factor with 50,000, so each renter gets a different surname
        // and the names are out of step with the order of insertion: renter 1 is Surname007919,
        // renter 2 Surname015838. The product stays within an int up to about 271,000 renters.
        r.field("SURNAME").setAsString(QString("Surname%1").arg(n * 7919 % renters, 6, 10, QChar('0')));
        r.field("FORENAME").setAsString("Pat");
        r.field("HOMEP").setAsString(QString("%1 %2AB").arg(areas[n % 8]).arg(n % 9));
        r.field("HOME4").setAsString("TOWN");
        r.field("NOMAIL").setAsBoolean(n % 50 == 0);
        r.post();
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
    // The clock stands in April 2006, period 1 of 2007, so the year analysed is already over.
    db::setFixedNow(QDateTime(QDate(2006, 4, 20), QTime(10, 0)));
    MainState().SetLocation(TMainState::LocDataFolder, folder);
    MainState().SetLocation(TMainState::LocReportSiteName, "Benchmark site");
    MainState().SetLocation(TMainState::LocCashOut, "    49");
    MainState().SetUser("BENCH");
    MainState().SetPeriodNumbers(TMainState::PeriodAccYear, 2007);
    MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, 1);
    MainState().SetPeriodNumbers(TMainState::PeriodYearEnd, 3);

    QElapsedTimer t;
    t.start();
    schema::createTables(folder, schema::FolderKind::Data,
                         {"BOOKING", "CASHOUT", "INTERIM", "RENTER", "COMPANY", "GROUPS", "VEHICLE", "VTYPE", "BREAK",
                          "SOURCE", "EXTRA", "EXTDEF", "LABSIZE"});
    fillBookings(folder, 100000);
    fillRenters(folder, 50000);
    line("data: 100,000 bookings, 50,000 renters", t.elapsed());

    for (bool detail : {false, true}) {
        TDMReport dm;
        // The layout refers to the engine and the module, and the engine to the module; declared
        // in this order, they are destroyed in the reverse one.
        TBookAnlEngine engine(dm);
        TQRBookAnl layout(dm, engine);
        // Opening the tables and setting the filter count towards the time; constructing the three
        // objects does not.
        t.restart();
        bool any = false;
        engine.OpenTables(&any);
        dm.SetActive(true, 0);
        TBookAnlEngine::Options o;
        o.sequence = detail ? TBookAnlEngine::ByGroup : TBookAnlEngine::ByRA;
        // Months count from 0, so 3 is April and the end month 2 is March.
        o.startMonth = 3; // April 2005 to March 2006
        o.startYear = 2005;
        o.endMonth = 2;
        o.endYear = 2006;
        o.detail = detail;
        o.byType = true;
        engine.SetRunFilter(o);
        layout.SetSequence(o.sequence);
        const report::PreparedReport p = layout.report().prepare();
        line(detail ? "agreement analysis, a year, by group, detail" : "agreement analysis, a year, totals only",
             t.elapsed(), QString("%1 pages").arg(p.pageCount()), 3000);
    }

    {
        // The same run through the window, whose progress panel follows the agreements.
        TBookAnl dlg;
        dlg.show();
        // The window finishes opening through the event loop. The limit of 20 rounds keeps the
        // bench from hanging; if the window is still not open, this step is left out and prints no
        // line.
        for (int i = 0; i < 20 && !dlg.Opened(); ++i)
            QApplication::processEvents();
        if (dlg.Opened()) {
            dlg.SortSeq->click(1);
            dlg.StartMonth->setCurrentIndex(3);
            dlg.StartYear->setText("2005");
            dlg.EndMonth->setCurrentIndex(2);
            dlg.EndYear->setText("2006");
            dlg.IncludeDetail->setChecked(true);
            dlg.cbResType->setChecked(true);
            // The choices are already made, so only the run filter and the preparation are timed.
            // If the filter is refused, no line is printed.
            t.restart();
            if (dlg.SetRunFilter()) {
                const report::PreparedReport p = dlg.AnalysisLayout()->report().prepare();
                line("agreement analysis window, by group, detail", t.elapsed(), QString("%1 pages").arg(p.pageCount()),
                     3000);
            }
            // Runs whether or not the filter was accepted, after the prepared report has gone out
            // of scope and while the window still exists.
            dlg.ClearRunFilter();
        }
    }

    for (int run = 1; run <= 2; ++run) {
        db::Table renter;
        renter.setFolder(folder);
        renter.setTableName("RENTER");
        renter.setIndexName("RENTNAME");
        renter.open();
        // The table is already open on its name index, so the time covers building the filter,
        // applying it and the walk.
        t.restart();
        maillabels::Selection s;
        s.postcode = "B1";
        const maillabels::BoundFilter f = maillabels::SelectionFilter(s);
        // The values travel apart from the expression, as bound parameters rather than as part of
        // its text.
        renter.setFilter(f.expression, f.values);
        renter.setFiltered(true);
        qint64 n = 0;
        for (renter.first(); !renter.eof(); renter.next())
            ++n;
        line(run == 1 ? "label filter, 50,000 renters (first run)" : "label filter, 50,000 renters", t.elapsed(),
             QString("%1 renters").arg(n), 500);
    }
    return 0;
}
