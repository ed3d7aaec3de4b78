// The insurable analysis (report 012) as the month end and the reports menu print it: the
// lines and totals of a period with the cases that matter, on both backends, and on a server a
// number of round trips that does not grow with the agreements of the period.
#include "ReportFixture.h"
#include "TableFile.h"

#include "db/Database.h"
#include "db/PgConnection.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"
#include "report/PdfExport.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRIRAnalysis.h"
#include "support/BigSite.h"
#include "support/PgTestServer.h"
#include "support/SiteCopy.h"

#include <QDir>
#include <cstdio>
#include <map>

using namespace reportstest;

namespace {

struct InsurableAnalysisRead : ReportFixture {
    std::unique_ptr<TDMTarq> dm;
    std::unique_ptr<TQRIRAnalysis> layout;

    void TearDown() override
    {
        layout.reset();
        dm.reset();
        ReportFixture::TearDown();
    }

    // The report as the month end (tables open) or the reports menu (opened by the report)
    // prints it, from its set-up to its prepared pages; the round trips of its reading and
    // preparing go to `trips`.
    report::PreparedReport prepare(int year, int month, bool monthEnd, quint64* trips = nullptr)
    {
        layout.reset();
        dm = std::make_unique<TDMTarq>();
        layout = std::make_unique<TQRIRAnalysis>(*dm);
        dm->QRIRAnalysis = layout.get();
        if (monthEnd) {
            EXPECT_TRUE(dm->UpdateCreate());
            EXPECT_TRUE(dm->Rpt19Create(true));
        } else {
            EXPECT_TRUE(dm->Rpt19Create(false));
        }
        dm->Rpt19SetVars(year, month);
        const quint64 t0 = db::PgConnection::roundTrips();
        dm->Rpt19Initialise();
        report::PreparedReport prepared = layout->report().prepare();
        if (trips)
            *trips = db::PgConnection::roundTrips() - t0;
        return prepared;
    }

    QStringList printedLines(int year, int month, bool monthEnd)
    {
        const report::PreparedReport prepared = prepare(year, month, monthEnd);
        const QString pdf = QDir(dir.path()).filePath(monthEnd ? "monthend.pdf" : "menu.pdf");
        QString error;
        EXPECT_TRUE(report::exportPdf(prepared, pdf, &error)) << error.toStdString();
        return pdfLines(pdf);
    }

    QString total(const char* name) const { return layout->label(name)->caption().trimmed(); }
};

// The lines between the column captions and the totals.
QStringList analysisDetailLines(const QStringList& lines)
{
    QStringList out;
    bool in = false;
    for (const QString& l : lines) {
        if (l.startsWith("Non-courtesy insurable totals"))
            break;
        if (in)
            out << l;
        else if (l.startsWith("RA number"))
            in = true;
    }
    return out;
}

// A site whose August 2006 (period 5 of 2007) holds cash outs 24 to 26, the open cash out 27.
struct InsurableAnalysisCases : InsurableAnalysisRead {
    void SetUp() override
    {
        InsurableAnalysisRead::SetUp();
        if (IsSkipped())
            return;
        testsupport::makeSite(folder);
        addCashOuts();
        setCounter(5, 27);
        db::Table system;
        open(system, "SYSTEM");
        if (system.eof())
            system.append();
        else
            system.edit();
        system.field("COSTART").setAsInteger(24);
        system.field("YEAREND").setAsInteger(3);
        system.post();
        put("GROUPS", "GROUP", "A ", {{"GROUP", "A"}, {"VCLTYPE", "001"}});
        // Type 001: a premium of 2.00 a day at 5% is a minimum revenue of 40.00 a day.
        put("R12", "TYPE", "001", {{"TYPE", "001"}, {"DESCR", "Car"}, {"THRESHRATE", 5}, {"LOWRATE", 2.0},
                                   {"HIGHRATE", 2.0}, {"APPLYMIN", true}});
        MainState().SetCurrency(0, Currency::fromInt(5));  // INSRATE
        MainState().SetCurrency(1, Currency::fromInt(10)); // COIRATE
    }
    // Sets fields of the record found by `key` (added when there is none).
    void put(const QString& table, const QString& index, const QString& key, const Values& values)
    {
        db::Table t;
        open(t, table, index);
        if (t.seek(key, db::SeekMode::Exact))
            t.edit();
        else
            t.append();
        for (const auto& [name, value] : values)
            t.field(name).setValue(value);
        t.post();
    }
    // A closed, invoiced agreement of cash out 25, standard insurance, 3 days at 50.00.
    void agreement(int ra, const Values& values)
    {
        Values v = {{"RA_NO", ra},        {"STATUS", 2},      {"LINVOICED", true}, {"CASHOUT", 25}, {"RACASHOUT", 24},
                    {"UNIT", 5},          {"GROUPCHRG", "A"}, {"RESTYPE", 1},      {"HIREDAYS", 3}, {"PAYDAYS", 3},
                    {"TOTPRICE", 150.0},  {"RENTREV", 150.0}, {"INSUREREV", 150.0}, {"TIMEOUT", 9.0}, {"TIMEIN", 9.0}};
        for (const auto& e : values) {
            const auto at = std::find_if(v.begin(), v.end(), [&](const auto& x) { return x.first == e.first; });
            if (at != v.end())
                at->second = e.second;
            else
                v << e;
        }
        addBooking(ra + 1000, v);
    }
    void interim(int resno, int number, int cashOut, double revenue)
    {
        add("INTERIM", {{"RESNO", resno}, {"INTERIM", number}, {"INVDAYS", 7}, {"INSUREREV", revenue},
                        {"CASHOUT", cashOut}});
    }
};

} // namespace

// Agreements of every kind the report tells apart, written out of their number order: each
// prints its line (or its interim invoices' lines) in agreement-number order, the same from
// the month end and from the reports menu, and the totals count each once.
TEST_F(InsurableAnalysisCases, EachCasePrintsItsLineAndTotals)
{
    agreement(190, {{"CASHOUT", 0}});                                         // not cashed out yet: the open 27
    agreement(120, {{"CREDNOTE", true}, {"INSUREREV", 100.0}, {"TIMEIN", 9.5}}); // credit note
    agreement(110, {{"TIMEOUT", 10.0}, {"TIMEIN", 10.40}});                   // back within the hour: grace
    agreement(130, {{"RESTYPE", 9}, {"INSUREREV", 200.0}, {"TOTPRICE", 60.0}}); // courtesy, own insurance, below
    agreement(140, {{"RESTYPE", 8}, {"HIREDAYS", 0}, {"RENTREV", 45.0}, {"INSUREREV", 80.0}}); // courtesy
    agreement(150, {{"UNIT", 0}});                                            // no unit: no line
    agreement(160, {{"LINVOICED", false}});                                   // not invoiced: no line
    agreement(170, {{"CASHOUT", 23}, {"RACASHOUT", 20}});                     // July's: no line
    agreement(175, {{"RACASHOUT", 27}, {"CASHOUT", 27}});                     // opened after August: no line
    // Own insurance with interim invoices of August (and one of July), cashed out in August too.
    agreement(180, {{"RESTYPE", 0}, {"INTERIM", 3}, {"INSUREREV", 999.0}});
    interim(1180, 2, 26, 70.0);
    interim(1180, 1, 24, 50.0);
    interim(1180, 3, 23, 30.0);
    // Interim invoices without a unit or a final invoice of the period: its interim lines only.
    agreement(185, {{"UNIT", 0}, {"STATUS", 1}, {"LINVOICED", false}, {"CASHOUT", 0}, {"INTERIM", 1}});
    interim(1185, 1, 25, 40.0);
    // An interim invoice of an agreement not on file: nothing.
    interim(1999, 1, 25, 500.0);
    agreement(100, {});                                                       // the plain case

    const QStringList expected = {
        "100 3 3 50.00 150.00 7.50",
        "110 2 3 50.00 150.00 7.50 Yes",
        "120 -100.00 -5.00 Yes",
        "130 3 3 50.00 200.00 20.00 Yes",
        "140 1 3 45.00 80.00 4.00",
        "180/1 7 50.00 5.00",
        "180/2 7 70.00 7.00",
        "185/1 7 40.00 2.00",
        "190 3 3 50.00 150.00 7.50",
    };
    for (const bool monthEnd : {true, false}) {
        SCOPED_TRACE(monthEnd ? "month end" : "reports menu");
        const QStringList lines = printedLines(2006, 8, monthEnd);
        EXPECT_EQ(analysisDetailLines(lines), expected) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.join('\n').contains("Cashout range 24 to 26")) << lines.join('\n').toStdString();
        EXPECT_EQ(total("Total02"), "390.00");
        EXPECT_EQ(total("Total05"), "19.50");
        EXPECT_EQ(total("Total12"), "120.00");
        EXPECT_EQ(total("Total15"), "12.00");
        EXPECT_EQ(total("Total22"), "80.00");
        EXPECT_EQ(total("Total25"), "4.00");
        EXPECT_EQ(total("Total32"), "200.00");
        EXPECT_EQ(total("Total35"), "20.00");
        EXPECT_EQ(total("Total62"), "790.00");
        EXPECT_EQ(total("Total65"), "55.50");
        EXPECT_EQ(total("CreditTotal3"), "1");
        EXPECT_EQ(layout->Counter(1, 1), 1); // below minimum, counted (printed on scheme sites only)
        EXPECT_EQ(layout->Counter(0, 1), 0);
        EXPECT_EQ(total("GraceTotal3"), "1");
    }
}

namespace {

// A site of `bookings` agreements closing September 2006, the month's closed agreements all
// invoiced in its last cash out, every tenth of them with two interim invoices of that cash out.
struct InsurableAnalysisSizes : InsurableAnalysisRead, ::testing::WithParamInterface<int> {
    void makeSite(int bookings)
    {
        const testsupport::BigSiteSize size{bookings / 20, bookings, bookings};
        testsupport::makeBigSite(folder, size);
        const testsupport::BigSiteShape shape = testsupport::bigSiteShape(size);
        MainState().SetLocation(TMainState::LocCashOut, FormatNumber6(shape.lastCashOut));
        auto database = db::Database::openFolder(folder);
        db::Transaction tx(*database);
        db::Table system, booking, interims;
        for (auto [t, name] : {std::pair{&system, "SYSTEM"}, std::pair{&booking, "BOOKING"},
                               std::pair{&interims, "INTERIM"}}) {
            t->setDatabase(database);
            t->setTableName(name);
            t->open();
        }
        monthendtest::closingSeptember2006(system);
        system.field("COSTART").setAsInteger(shape.lastCashOut - 4);
        system.post();
        booking.setIndexName("TOINV");
        int n = 0;
        for (booking.first(); !booking.eof(); booking.first(), ++n) {
            booking.edit();
            booking.field("LINVOICED").setAsBoolean(true);
            booking.field("INVDATE").setAsDate(Today);
            booking.field("CASHOUT").setAsInteger(shape.lastCashOut);
            if (n % 10 == 0)
                booking.field("INTERIM").setAsInteger(2);
            booking.post();
            if (n % 10 == 0)
                for (int i = 1; i <= 2; ++i) {
                    interims.append();
                    interims.field("RESNO").setAsInteger(booking.field("RESNO").asInteger());
                    interims.field("INTERIM").setAsInteger(i);
                    interims.field("INVDAYS").setAsInteger(7);
                    interims.field("CASHOUT").setAsInteger(shape.lastCashOut);
                    interims.field("INSUREREV").setAsFloat(10.0 * i);
                    interims.post();
                }
        }
        tx.commit();
    }
    // How many agreements the report walks.
    int agreements()
    {
        report::RecordSource& s = dm->Rpt19Agreements();
        int n = 0;
        for (s.first(); !s.eof(); s.next())
            ++n;
        return n;
    }
};

struct AnalysisTrips {
    quint64 trips = 0;
    int agreements = 0;
};

} // namespace

// The report asks the server as often for a month of twice the agreements (and twice their
// interim invoices), give or take a few requests.
TEST_P(InsurableAnalysisSizes, RoundTripsDoNotGrowWithTheAgreements)
{
    const int bookings = GetParam();
    makeSite(bookings);
    quint64 trips = 0;
    prepare(2006, 9, true, &trips);
    const int walked = agreements();
    EXPECT_GT(walked, 0);
    if (!testsupport::serverBackend())
        return;
    std::printf("%d bookings: %d agreements, %llu trips\n", bookings, walked, (unsigned long long)trips);
    static std::map<int, AnalysisTrips> measured;
    measured[bookings] = {trips, walked};
    if (measured.size() == 2) {
        const AnalysisTrips& small = measured.begin()->second;
        const AnalysisTrips& large = measured.rbegin()->second;
        EXPECT_GT(large.agreements, small.agreements * 3 / 2);
        EXPECT_LE(large.trips, small.trips + 3) << small.trips << " then " << large.trips;
    }
}

INSTANTIATE_TEST_SUITE_P(Bookings, InsurableAnalysisSizes, ::testing::Values(2000, 4000));
