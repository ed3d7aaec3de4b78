// Figures of the month's returns on five years of data (100,000 bookings, 500 vehicles,
// 10,000 interim invoices, 50,000 extras): the Initialise step of the monthly summary (002),
// the insurance declaration (003) and the insurable analysis (012) in month-end mode, each
// after the premiums were recalculated, for the period's cash outs (about 3,000 invoices of
// the 100,000 bookings). Target: each Initialise under 2 s.
#include "../BookingShape.h"

#include "db/Clock.h"
#include "db/Database.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "platform/MessageResponder.h"
#include "platform/Settings.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRIRAnalysis.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Generates five years of rental data and times the Initialise steps of three monthly reports on
// it, twice. main sets the shared state and creates the tables, fill writes the rows, setRange
// stores the first cash out of the period, and measure then builds a new TDMTarq for each round
// and prints its times. The CashOuts constant feeds the rows, the shared state and the range
// alike, so the three stay in step. Silent prints the text of each message box and answers Yes, so
// a question cannot hold up the run.
class Silent : public platform::MessageResponder {
public:
    platform::Answer ask(const platform::BoxRequest& r) override
    {
        std::printf("  [box] %s\n", qPrintable(r.text));
        return platform::Answer::Yes;
    }
};

// 60 cash outs are one a month for five years, which leaves about 1,667 bookings for each.
constexpr int Bookings = 100000, Vehicles = 500, CashOuts = 60;

void fill(const QString& folder)
{
    auto database = db::Database::openFolder(folder);
    db::Transaction tx(*database);
    db::Table b, v, s, q, in, x, c, st;
    // The tables are bound to the same database object that carries the transaction before they
    // are opened, so all the rows go in under one commit.
    for (auto [t, name] : {std::pair{&b, "BOOKING"}, std::pair{&v, "VEHICLE"}, std::pair{&s, "SYSTEM"}, std::pair{&st, "STATS"},
                           std::pair{&q, "SEQNO"}, std::pair{&in, "INTERIM"}, std::pair{&x, "EXTRA"},
                           std::pair{&c, "CASHOUT"}}) {
        t->setDatabase(database);
        t->setTableName(name);
        t->open();
    }
    // Edits the existing first row, so the folder's tables must have been created, with a row in
    // SYSTEM, before fill is called.
    s.first();
    s.edit();
    s.field("ACC_YEAR").setAsInteger(2007);
    s.field("ACC_PERIOD").setAsInteger(6);
    s.field("YEAREND").setAsInteger(3);
    s.field("D_LASTRUN").setAsDate(QDate(2006, 8, 31));
    s.field("INSRATE").setAsFloat(10);
    s.field("COIRATE").setAsFloat(5);
    s.field("INSTAXRATE").setAsFloat(5);
    s.field("SILENTRISK").setAsFloat(2);
    s.field("R_RATE").setAsFloat(10);
    s.field("R_RATE1").setAsFloat(5);
    s.field("SYSTHRESH").setAsInteger(100000);
    s.post();
    // Rows are reached by record number, so missing ones are added in ascending order until record
    // 5 can be addressed. Existing rows are left as they are.
    for (int n = 1; n <= 5; ++n)
        if (!q.gotoRecord(n)) {
            q.append();
            q.field("SEQNO").setAsInteger(0);
            q.post();
        }
    q.gotoRecord(5);
    q.edit();
    q.field("SEQNO").setAsInteger(CashOuts); // the open cash out
    q.post();
    // The period's statistics so far: the invoices of the month and their miles.
    st.append();
    st.field("YEAR").setAsInteger(2007);
    st.field("PERIOD").setAsInteger(6);
    st.field("CLOSED").setAsInteger(1650);
    st.field("TOTMILES").setAsInteger(250000);
    st.post();
    // One cash out a month over five years; the last one is the open one.
    for (int k = 1; k < CashOuts; ++k) {
        // A running month count lets the year roll over by itself: k = 3 gives year 2002, period
        // 12, and k = 4 gives year 2003, period 1. The loop stops at 59, so cash out 60 gets no
        // row here.
        const int months = 2002 * 12 + 8 + k;
        c.append();
        c.field("CASHOUT").setAsInteger(k);
        c.field("YEAR").setAsInteger(months / 12);
        c.field("PERIOD").setAsInteger(months % 12 + 1);
        c.field("D_CASHOUT").setAsDate(QDate(2001, 9, 28).addMonths(k));
        c.post();
    }
    for (int i = 1; i <= Vehicles; ++i) {
        v.append();
        v.field("UNIT").setAsInteger(i);
        v.field("GROUP").setAsString(QString("A%1").arg(i % 5));
        // The number is padded to three digits, so unit 7 becomes "AB007XYZ".
        v.field("REG_NO").setAsString(QString("AB%1XYZ").arg(i, 3, 10, QChar('0')));
        v.field("STATUS").setAsInteger(0);
        v.field("D_PURCHASE").setAsDate(QDate(2001, 1, 1).addDays(i));
        v.post();
    }
    const QDate first(2001, 10, 1);
    for (int i = 1; i <= Bookings; ++i) {
        // 250 booked out at the end, the rest closed and invoiced over five years.
        const bool out = i > Bookings - 250;
        // Spreads the closed bookings evenly over cash outs 1 to 60: booking 50,000 falls in 30
        // and booking 50,001 in 31. Cash out 59 gets 1,667 bookings and 60 gets 1,416, because the
        // 250 still out take 0; that is the 3,083 invoices of the measured period.
        const int cashOut = out ? 0 : std::min(CashOuts, 1 + (i - 1) * CashOuts / Bookings);
        // 1826 is the number of days from 1 October 2001 to 1 October 2006, one leap day included,
        // so start dates rise steadily with the booking number. Bookings still out start between 1
        // and 15 September 2006.
        const QDate start = out ? QDate(2006, 9, 1).addDays(i % 15) : first.addDays((i - 1) * 1826 / Bookings);
        // Every tenth closed booking, 9,975 in all, gets one row in INTERIM.
        const bool withInterims = !out && i % 10 == 0;
        b.append();
        b.field("RESNO").setAsInteger(i);
        b.field("RA_NO").setAsInteger(i);
        b.field("UNIT").setAsInteger(1 + i % Vehicles);
        b.field("RENTER").setAsInteger(1 + i % 5000);
        b.field("RESTYPE").setAsInteger(i % 12);
        b.field("STATUS").setAsInteger(out ? 1 : 2);
        b.field("STARTDATE").setAsDate(start);
        b.field("RADATE").setAsDate(start);
        b.field("RATIME").setAsString("09:00");
        b.field("HIREDAYS").setAsInteger(1 + i % 7);
        b.field("PAYDAYS").setAsInteger(1 + i % 7);
        // Price and revenue follow the hire days, which cycle from 1 to 7. Booking 3 has 4 days,
        // so 120.00 here and 128.00 in INSUREREV.
        b.field("TOTPRICE").setAsFloat(30.0 * (1 + i % 7));
        b.field("RENTREV").setAsFloat(30.0 * (1 + i % 7));
        b.field("INSUREREV").setAsFloat(32.0 * (1 + i % 7));
        b.field("GROUPCHRG").setAsString(QString("A%1").arg(i % 5));
        b.field("LINVOICED").setAsBoolean(!out);
        b.field("INVDATE").setAsDate(start.addDays(1 + i % 7));
        b.field("GRANDTOTAL").setAsFloat(60.0 + i % 200);
        // The same expression as GRANDTOTAL, so each booking is paid in full. Change both
        // together.
        b.field("TOTALPAID").setAsFloat(60.0 + i % 200);
        b.field("CASHOUT").setAsInteger(cashOut);
        // One cash out before the invoice's own, but not below 0, which is also what bookings
        // still out get.
        b.field("RACASHOUT").setAsInteger(std::max(cashOut - 1, 0));
        b.field("CREDNOTE").setAsBoolean(i % 97 == 0);
        b.field("TIMEOUT").setAsFloat(9.0);
        b.field("TIMEIN").setAsFloat(i % 7 == 0 ? 9.3 : 9.0);
        b.field("INTERIM").setAsInteger(withInterims ? 1 : 0);
        b.post();
        if (withInterims) {
            in.append();
            in.field("RESNO").setAsInteger(i);
            in.field("INTERIM").setAsInteger(1);
            in.field("INVDAYS").setAsInteger(7);
            in.field("GOODS").setAsFloat(70.0);
            in.field("INSUREREV").setAsFloat(70.0);
            // An interim belongs to the cash out before the final invoice, so a booking invoiced
            // in 60 has its interim in 59. The floor is 1 here, since no closed booking has a cash
            // out of 0.
            in.field("CASHOUT").setAsInteger(std::max(cashOut - 1, 1));
            in.field("INVDATE").setAsDate(start.addDays(7));
            in.post();
        }
        // Half the bookings, including some still out, get one extra, alternating between "CDW"
        // and "XXX". RESERVE holds the booking's RESNO.
        if (i % 2 == 0) {
            x.append();
            x.field("RESERVE").setAsInteger(i);
            x.field("ITEM").setAsString(i % 4 == 0 ? "CDW" : "XXX");
            x.field("TOTALCOST").setAsFloat(10.0);
            x.field("INTERIM").setAsInteger(0);
            x.post();
        }
    }
    tx.commit();
}

// Opens SYSTEM by folder with a table of its own, so it is called after fill has committed and
// closed its tables.
void setRange(const QString& folder, int first)
{
    db::Table s;
    s.setFolder(folder);
    s.setTableName("SYSTEM");
    s.open();
    s.first();
    s.edit();
    s.field("COSTART").setAsInteger(first);
    s.post();
}

void measure(const QString& folder, const char* what)
{
    TDMTarq dm;
    TQRIRAnalysis layout(dm);
    dm.QRIRAnalysis = &layout;
    dm.SiteNumber = "00123";
    // The checks stop at the first failure, and the reports' SetVars and Initialise calls below
    // run only if all four succeeded. Table opening is therefore outside the timings.
    if (!dm.UpdateCreate() || !dm.Rpt02Create(true) || !dm.Rpt03Create(true) || !dm.Rpt19Create(true)) {
        std::printf("tables failed\n");
        return;
    }
    dm.Rpt02SetVars();
    dm.Rpt03SetVars();
    dm.Rpt19SetVars(2006, 9);
    bench::Timer t0;
    // Runs before the three reports so that they work on recalculated premiums, and has its own
    // timer so that its cost is not charged to the first of them.
    dm.RecalculatePremium();
    const double premium = t0.ms();
    bench::Timer t1;
    dm.Rpt02Initialise();
    // Each time is read straight after its call and printed only at the end, so console output
    // does not count towards the next step.
    const double summary = t1.ms();
    bench::Timer t2;
    dm.Rpt03Initialise();
    const double declaration = t2.ms();
    bench::Timer t3;
    dm.Rpt19Initialise();
    const double analysis = t3.ms();
    std::printf("%s\n", what);
    std::printf("  %-46s %8.0f ms\n", "RecalculatePremium (once, before the reports)", premium);
    // The target is only printed for comparison; a slower run does not change the exit code.
    std::printf("  %-46s %8.0f ms  (target < 2000 ms; rental revenue %s)\n", "002 monthly summary, Rpt02Initialise",
                summary, qPrintable(dm.Rpt02Result().rentalRevenue.toString()));
    std::printf("  %-46s %8.0f ms  (target < 2000 ms; insurable %s)\n", "003 insurance declaration, Rpt03Initialise",
                declaration, qPrintable(dm.Rpt03Result().items.totalInsurable.toString()));
    std::printf("  %-46s %8.0f ms  (target < 2000 ms; cash outs %lld to %lld)\n",
                "012 insurable analysis, Rpt19Initialise", analysis,
                static_cast<long long>(dm.Rpt19FirstCashOut()), static_cast<long long>(dm.Rpt19LastCashOut()));
    // The layout is destroyed before dm, so dm must not be left holding its address.
    dm.QRIRAnalysis = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath("TarqData");
    QDir().mkpath(folder);
    platform::setSettingsFile(QDir(dir.path()).filePath("Quintarell.ini"));
    // Installed before any table or report work, so that no message box waits for a user.
    platform::setResponder(std::make_shared<Silent>());
    db::setFixedNow(QDateTime(QDate(2006, 9, 20), QTime(10, 0)));
    TMainState& st = MainState();
    st.SetLocation(TMainState::LocDataFolder, folder);
    // Stored as text, right-aligned in six characters: 60 becomes four spaces followed by "60".
    st.SetLocation(TMainState::LocCashOut, QString::number(CashOuts).rightJustified(6, QLatin1Char(' ')));
    st.SetUser("BENCH");
    st.SetPeriodNumbers(TMainState::PeriodAccYear, 2007);
    st.SetPeriodNumbers(TMainState::PeriodAccPeriod, 6);
    st.SetPeriodNumbers(TMainState::PeriodYearEnd, 3);
    st.SetCurrency(0, Currency::fromInt(5));
    st.SetCurrency(1, Currency::fromInt(10));
    schema::createFolderTables(folder, schema::FolderKind::Data);
    bench::Timer t;
    fill(folder);
    std::printf("%-48s %8.1f s\n", "making 100,000 bookings, 500 vehicles", t.ms() / 1000.0);
    // With the open cash out at 60, a start of 59 gives the reports a period of two cash outs.
    setRange(folder, CashOuts - 1);
    measure(folder, "The period's cash outs (59 and the open 60):");
    // A second run over the same data (the statistics and exchange tables rewritten).
    measure(folder, "Again over the same data (each run rewrites the statistics and exchange tables):");
    return 0;
}
