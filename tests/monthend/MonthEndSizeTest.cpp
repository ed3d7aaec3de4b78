// The month end on a site of some size: its window's opening and its run, on both backends,
// ask the server a number of times that does not grow with the bookings, and the run's
// figures are those its reports give with nothing read ahead.
#include "ReportFixture.h"
#include "TableFile.h"

#include "db/Database.h"
#include "db/PgConnection.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "platform/Settings.h"
#include "report/ReportPrinter.h"
#include "reports/monthend/MonthEnd.h"
#include "reports/monthend/MonthEndRun.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "support/BigSite.h"
#include "support/PgTestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPrinter>
#include <algorithm>
#include <cstdio>
#include <map>

using namespace reportstest;

namespace {

struct MonthEndSize : ReportFixture {
    void SetUp() override
    {
        ReportFixture::SetUp();
        if (IsSkipped())
            return;
        platform::setSettingsFile(QDir(dir.path()).filePath("Quintarell.ini"));
        platform::setSetting("Tables/DataPassword", "Site-Data-Pw");
        const QString printed = QDir(dir.path()).filePath("printed.pdf");
        TMonthEnd::SetPrinterSetup([printed](report::ReportPrinter& p, QWidget*) {
            p.printer().setOutputFormat(QPrinter::PdfFormat);
            p.printer().setOutputFileName(printed);
            return true;
        });
    }

    void TearDown() override
    {
        TMonthEnd::SetPrinterSetup({});
        platform::setSettingsFile(QString());
        ReportFixture::TearDown();
    }

    // A site of `size` whose month being closed holds the last five weekly cash outs, its closed
    // agreements all invoiced (the month end refuses to run before they are).
    void makeSite(const testsupport::BigSiteSize& size)
    {
        testsupport::makeBigSite(folder, size);
        const testsupport::BigSiteShape shape = testsupport::bigSiteShape(size);
        auto database = db::Database::openFolder(folder);
        db::Transaction tx(*database);
        db::Table system, booking;
        for (auto [t, name] : {std::pair{&system, "SYSTEM"}, std::pair{&booking, "BOOKING"}}) {
            t->setDatabase(database);
            t->setTableName(name);
            t->open();
        }
        monthendtest::closingSeptember2006(system);
        system.field("COSTART").setAsInteger(shape.lastCashOut - 4);
        system.post();
        booking.setIndexName("TOINV");
        for (booking.first(); !booking.eof(); booking.first()) {
            booking.edit();
            booking.field("LINVOICED").setAsBoolean(true);
            booking.field("INVDATE").setAsDate(Today);
            booking.field("CASHOUT").setAsInteger(shape.lastCashOut);
            booking.post();
        }
        tx.commit();
    }
};

// The revenue analysis lines of the cash outs from `first` to `last` as the month end worked
// them out before its lookups were read set-wise: a cursor walk of the invoices, each line's
// vehicle, extras and renter sought on its own. The lines as text, in record order.
QStringList ExpectedSummary(const QString& folder, qint64 first, qint64 last)
{
    auto open = [&](db::Table& t, const char* name, const char* index) {
        t.setFolder(folder);
        t.setTableName(name);
        t.open();
        t.setIndexName(index);
    };
    db::Table booking, vehicle, extra, def, renter, company;
    open(booking, "BOOKING", "CASHOUT");
    open(vehicle, "VEHICLE", "UNIT");
    open(extra, "EXTRA", "RESERVE");
    open(def, "EXTDEF", "EXTDEF");
    open(renter, "RENTER", "RENTER");
    open(company, "COMPANY", "ID");
    booking.setFilter("Interim = 0");
    booking.setFiltered(true);
    booking.setScope(FormatNumber6(first), FormatNumber6(last));
    QStringList lines;
    for (booking.first(); !booking.eof(); booking.next()) {
        const bool credit = booking.field("CREDNOTE").asBoolean();
        Currency rental = booking.field("CDWPERDAY").asCurrency() * booking.field("PAYDAYS").asInteger();
        Currency other, damages, all;
        const Currency net = booking.field("GRANDTOTAL").asCurrency(), vat = booking.field("VAT").asCurrency();
        const Currency deposits = credit ? Currency()
                                         : booking.field("DEPOSIT").asCurrency() + booking.field("ADVANCES").asCurrency()
                                               + booking.field("TOTEXTEND").asCurrency();
        const bool tacho = vehicle.seek(FormatNumber6(booking.field("UNIT").asInteger()), db::SeekMode::Exact)
                           && vehicle.field("TACHOGRAPH").asBoolean();
        Currency miles = WholeMiles(Currency::fromInt(booking.field("MILESIN").asInteger()
                                                      - booking.field("MILESOUT").asInteger())
                                    * MileageFactor(tacho));
        const QString key = FormatNumber6(booking.field("RESNO").asInteger());
        extra.setScope(key, key);
        for (extra.first(); !extra.eof(); extra.next()) {
            if (extra.field("INTERIM").asInteger() != 0)
                continue;
            const QString item = extra.field("ITEM").asString().trimmed();
            const Currency c = extra.field("TOTALCOST").asCurrency();
            all += c;
            if (item == "DAM")
                damages += c;
            else if (def.seek(item.left(3), db::SeekMode::Exact) && def.field("RENTREV").asBoolean())
                rental += c;
            else
                other += c;
        }
        const int type = int(booking.field("RESTYPE").asInteger());
        QString name = RenterOrCompanyName(renter, company, IsCompanyRental(type), booking.field("RENTER").asInteger());
        Currency time = net - rental - other - damages;
        Currency owing = net + vat - booking.field("TOTALPAID").asCurrency();
        Currency paidOnReturn = booking.field("FINAL").asCurrency(), total = net + vat;
        Currency vatShown = vat, netShown = net, depositShown = deposits;
        if (credit) {
            miles = Currency();
            for (Currency* c : {&time, &rental, &other, &damages, &netShown, &vatShown, &all, &total, &depositShown,
                                &paidOnReturn, &owing})
                *c = -*c;
        }
        lines << QStringList{booking.field("RA_NO").asString(), booking.field("INVDATE").asDate().toString(Qt::ISODate),
                             time.toString(), rental.toString(), other.toString(), netShown.toString(),
                             vatShown.toString(), all.toString(), damages.toString(), total.toString(),
                             depositShown.toString(), paidOnReturn.toString(), owing.toString(),
                             QString::number(miles.raw / Currency::Scale),
                             QString::number((credit ? -1 : 1) * booking.field("PAYDAYS").asInteger()), "0",
                             name.left(30).trimmed()}
                     .join('|');
    }
    return lines;
}

// The rows of the revenue analysis, through the month end's own cursor on it (the window
// holds it for itself alone), or a cursor of their own once the window is closed.
QStringList SummaryRows(db::Table& sum)
{
    sum.setIndexName(QString());
    QStringList lines;
    for (sum.first(); !sum.eof(); sum.next()) {
        QStringList l{sum.field("RA_NO").asString(), sum.field("INVDATE").asDate().toString(Qt::ISODate)};
        for (const char* f : {"TIME", "RENTAL", "EXRENT", "FUEL", "VAT", "VALET", "DAMAGES", "TOTAL", "DEPOSIT",
                              "PAIDRETURN", "OWING"})
            l << sum.field(f).asCurrency().toString();
        l << sum.field("MILES").asString() << sum.field("REVDAYS").asString() << sum.field("INTERIM").asString()
          << sum.field("RENTNAME").asString().trimmed();
        lines << l.join('|');
    }
    return lines;
}

struct Measured {
    quint64 opening = 0, run = 0;
};

} // namespace

// The month end's window and run on sites of one size and twice that, through to the end of
// the run; on a server their round trips are printed side by side.
struct MonthEndSizes : MonthEndSize, ::testing::WithParamInterface<int> {};

TEST_P(MonthEndSizes, RoundTripsDoNotGrowWithTheBookings)
{
    const int bookings = GetParam();
    makeSite({bookings / 20, bookings, bookings});
    const quint64 t0 = db::PgConnection::roundTrips();
    quint64 opening = 0, run = 0;
    {
        TMonthEnd window;
        ASSERT_TRUE(window.Opened()) << texts().join(" | ").toStdString();
        opening = db::PgConnection::roundTrips() - t0;
        window.Prepared->setText("ANN");
        window.btnGoClick();
        run = db::PgConnection::roundTrips() - t0 - opening;
    }
    EXPECT_EQ(texts().last(), "The report data transfer was not successful\nMonth end complete");
    if (!testsupport::serverBackend())
        return;
    std::printf("%d bookings: opening %llu trips, run %llu trips\n", bookings, (unsigned long long)opening,
                (unsigned long long)run);
    // The window's opening and the run ask the server about as often at twice the bookings (the
    // sizes are compared once both ran in this program).
    static std::map<int, Measured> measured;
    measured[bookings] = {opening, run};
    if (measured.size() == 2) {
        const Measured& small = measured.begin()->second;
        const Measured& large = measured.rbegin()->second;
        EXPECT_LE(large.opening, small.opening + 3) << small.opening << " then " << large.opening;
        // The run reads what its reports look up together, report by report: only the walks
        // that read their rows in blocks take a few more blocks at twice the rows.
        EXPECT_LE(large.run, small.run + small.run / 10) << small.run << " then " << large.run;
    }
}

INSTANTIATE_TEST_SUITE_P(Bookings, MonthEndSizes, ::testing::Values(2000, 4000));

// The revenue analysis the window's opening builds holds, line for line, what a walk of the
// month's invoices seeking each one's vehicle, extras and renter gives: credit notes, extras
// of each kind, tachograph vehicles and company rentals among them.
TEST_F(MonthEndSize, TheRevenueAnalysisIsThatOfTheInvoicesOneByOne)
{
    makeSite({100, 2000, 2000});
    const testsupport::BigSiteShape shape = testsupport::bigSiteShape({100, 2000, 2000});
    {
        auto database = db::Database::openFolder(folder);
        db::Transaction tx(*database);
        db::Table booking, vehicle, extra, def;
        for (auto [t, name] : {std::pair{&booking, "BOOKING"}, std::pair{&vehicle, "VEHICLE"},
                               std::pair{&extra, "EXTRA"}, std::pair{&def, "EXTDEF"}}) {
            t->setDatabase(database);
            t->setTableName(name);
            t->open();
        }
        def.append();
        def.field("ITEM").setAsString("CDW");
        def.field("RENTREV").setAsBoolean(true);
        def.post();
        for (int unit = 1; unit <= 100; unit += 7) {
            ASSERT_TRUE(vehicle.gotoRecord(unit));
            vehicle.edit();
            vehicle.field("TACHOGRAPH").setAsBoolean(true);
            vehicle.post();
        }
        booking.setIndexName("CASHOUT");
        booking.setScope(FormatNumber6(shape.lastCashOut), FormatNumber6(shape.lastCashOut));
        int n = 0;
        for (booking.first(); !booking.eof() && n < 60; booking.next(), ++n) {
            const qint64 resno = booking.field("RESNO").asInteger();
            for (const char* item : {"CDW", "DAM", "PAD"}) {
                if (n % 3 == 2 && item[0] == 'D')
                    continue;
                extra.append();
                extra.field("RESERVE").setAsInteger(resno);
                extra.field("ITEM").setAsString(item);
                extra.field("TOTALCOST").setAsFloat(7.5 + n);
                extra.field("INTERIM").setAsInteger(n % 5 == 4 ? 1 : 0);
                extra.post();
            }
            if (n % 10 == 3) {
                booking.edit();
                booking.field("CREDNOTE").setAsBoolean(true);
                booking.field("CDWPERDAY").setAsFloat(4.25);
                booking.post();
            }
        }
        tx.commit();
    }
    // The window's opening works out the open cash out's analysis (the run then that of the
    // month's cash outs).
    const QStringList expected = ExpectedSummary(folder, shape.lastCashOut, shape.lastCashOut);
    ASSERT_GT(expected.size(), 60);
    {
        TMonthEnd window;
        ASSERT_TRUE(window.Opened()) << texts().join(" | ").toStdString();
    }
    db::Table sum;
    sum.setFolder(folder);
    sum.setTableName("CASHSUM");
    sum.open();
    const QStringList rows = SummaryRows(sum);
    ASSERT_EQ(rows.size(), expected.size());
    QStringList sortedRows = rows, sortedExpected = expected;
    sortedRows.sort();
    sortedExpected.sort();
    EXPECT_EQ(sortedRows, sortedExpected);
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const QString& r) { return r.contains("Hire Services"); }));
}

// Another workstation renames a renter of the month while the window stands: the run's
// revenue analysis shows the new name, not the one read when the window opened.
TEST_F(MonthEndSize, AChangeFromAnotherWorkstationIsSeenByTheRun)
{
    makeSite({100, 2000, 2000});
    TMonthEnd window;
    ASSERT_TRUE(window.Opened()) << texts().join(" | ").toStdString();
    const QStringList before = SummaryRows(window.Run().Module().CashSum);
    ASSERT_FALSE(before.isEmpty());
    const QString ra = before.first().section('|', 0, 0).trimmed();
    qint64 renterNo = 0;
    {
        db::Table booking;
        booking.setFolder(folder);
        booking.setTableName("BOOKING");
        booking.open();
        booking.setIndexName("RA");
        ASSERT_TRUE(booking.seek(FormatNumber6(ra.toLongLong()), db::SeekMode::Soft));
        renterNo = booking.field("RENTER").asInteger();
    }
    // The other workstation: a connection of its own on a server, the folder's file otherwise.
    std::shared_ptr<db::Database> other = testsupport::serverBackend()
                                              ? db::Database::openServer(server.address())
                                              : db::Database::openFile(db::Database::folderDatabasePath(folder));
    {
        db::Table renter, company;
        const bool isCompany = renterNo > 2000;
        db::Table& t = isCompany ? company : renter;
        t.setDatabase(other);
        t.setTableName(isCompany ? "COMPANY" : "RENTER");
        t.open();
        t.setIndexName(isCompany ? "ID" : "RENTER");
        ASSERT_TRUE(t.seek(FormatNumber6(renterNo), db::SeekMode::Exact));
        t.edit();
        t.field(isCompany ? "CONAME" : "SURNAME").setAsString("Renamed");
        t.post();
    }
    window.Prepared->setText("ANN");
    window.btnGoClick();
    db::Table sum;
    sum.setFolder(folder);
    sum.setTableName("CASHSUM");
    sum.open();
    const QStringList after = SummaryRows(sum);
    const auto line = std::find_if(after.begin(), after.end(),
                                   [&](const QString& r) { return r.section('|', 0, 0).trimmed() == ra; });
    ASSERT_NE(line, after.end());
    EXPECT_TRUE(line->contains("Renamed")) << line->toStdString();
}
