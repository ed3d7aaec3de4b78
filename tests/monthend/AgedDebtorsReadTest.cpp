// The aged debtors list (report 010) as the month end and the reports menu print it: the lines
// and the age analyses of a site with the cases that matter, on both backends, and on a server a
// number of round trips that does not grow with the agreements that owe money.
#include "ReportFixture.h"

#include "db/Database.h"
#include "db/PgConnection.h"
#include "db/Table.h"
#include "main/genfunc/CodeTexts.h"
#include "report/PdfExport.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRAgedDebt.h"
#include "support/BigSite.h"
#include "support/PgTestServer.h"
#include "support/SiteCopy.h"

#include <QDir>
#include <cstdio>
#include <map>

using namespace reportstest;

namespace {

struct AgedDebtorsRead : ReportFixture {
    std::unique_ptr<TDMTarq> dm;
    std::unique_ptr<TQRAgedDebt> layout;

    void TearDown() override
    {
        layout.reset();
        dm.reset();
        ReportFixture::TearDown();
    }

    // The report as the month end (tables open, its list asked for first) or the reports menu
    // (opened by the report, the dialog's check first) prints it, from that check to its
    // prepared pages; the round trips of its reading and preparing go to `trips`.
    report::PreparedReport prepare(bool monthEnd, quint64* trips = nullptr)
    {
        layout.reset();
        dm = std::make_unique<TDMTarq>();
        layout = std::make_unique<TQRAgedDebt>(*dm);
        dm->QRAgedDebt = layout.get();
        if (monthEnd) {
            EXPECT_TRUE(dm->UpdateCreate());
            EXPECT_TRUE(dm->Rpt10Create(true));
        } else {
            EXPECT_TRUE(dm->Rpt10Create(false));
        }
        const quint64 t0 = db::PgConnection::roundTrips();
        EXPECT_TRUE(dm->Rpt10SetVars());
        EXPECT_TRUE(dm->Rpt10Initialise());
        report::PreparedReport prepared = layout->report().prepare();
        if (trips)
            *trips = db::PgConnection::roundTrips() - t0;
        return prepared;
    }

    QStringList printedLines(bool monthEnd)
    {
        const report::PreparedReport prepared = prepare(monthEnd);
        const QString pdf = QDir(dir.path()).filePath(monthEnd ? "monthend.pdf" : "menu.pdf");
        QString error;
        EXPECT_TRUE(report::exportPdf(prepared, pdf, &error)) << error.toStdString();
        return pdfLines(pdf);
    }
};

// The lines after the column captions (whose "Invoice amount" takes two lines), up to the end
// of the report.
QStringList listedLines(const QStringList& lines)
{
    QStringList out;
    bool in = false;
    for (const QString& l : lines) {
        if (l.startsWith("End of report"))
            break;
        if (in && !l.isEmpty())
            out << QString(l).replace(QChar(0xFB01), "fi"); // the "fi" the PDF's text joins
        else if (l == "amount")
            in = true;
    }
    return out;
}

} // namespace

// Agreements of every kind the list tells apart, written out of their renters' order: each owing
// one prints its line under its renter (a renter or company not on file by its not-on-file
// text), each renter its age analysis, the same from the month end and from the reports menu.
TEST_F(AgedDebtorsRead, EachCasePrintsItsLineAndAnalysis)
{
    testsupport::makeSite(folder);
    add("RENTER", {{"RENTER", 1}, {"TITLE", "Mr"}, {"FORENAME", "John"}, {"SURNAME", "Smith"}});
    add("RENTER", {{"RENTER", 2}, {"TITLE", "Mrs"}, {"FORENAME", "Ann"}, {"SURNAME", "Jones"}});
    add("RENTER", {{"RENTER", 4}, {"TITLE", "Dr"}, {"FORENAME", "Eve"}, {"SURNAME", "Black"}});
    add("COMPANY", {{"COMPANY", 7}, {"CONAME", "Acme Hire Ltd"}});
    auto closed = [this](int resno, int ra, int renter, int type, QDate invoiced, double total, double paid,
                         const Values& more = {}) {
        Values v = {{"RA_NO", ra},          {"STATUS", 2},         {"RENTER", renter}, {"RESTYPE", type},
                    {"INVDATE", invoiced},  {"GRANDTOTAL", total}, {"TOTALPAID", paid}};
        v << more;
        addBooking(resno, v);
    };
    closed(30, 930, 4, 1, QDate(2006, 7, 14), 75.00, 20.00, {{"CASHDATE", QDate(2006, 8, 2)}});
    closed(1, 901, 1, 1, QDate(2006, 9, 5), 100.00, 50.00, {{"CASHDATE", QDate(2006, 9, 1)}});
    closed(2, 902, 1, 1, QDate(2006, 6, 10), 150.00, 0.00, {{"VAT", 26.25}, {"IPTCHARGED", 23.75}});
    // Booked out with interim invoices up to next month: current.
    addBooking(3, {{"RA_NO", 903}, {"STATUS", 1}, {"RENTER", 1}, {"RESTYPE", 1}, {"INTERIM", 2},
                   {"STARTDATE", QDate(2006, 9, 10)}, {"INVDAYS", 28}, {"INVOICETD", 300.00}, {"VATTD", 52.50},
                   {"TOTALPAID", 100.00}});
    // Booked out with an interim invoice but no start date: no invoice date, current.
    addBooking(11, {{"RA_NO", 911}, {"STATUS", 1}, {"RENTER", 2}, {"RESTYPE", 1}, {"INTERIM", 1},
                    {"INVOICETD", 40.00}, {"IPTTD", 2.00}});
    // Booked out without interim invoices: never listed.
    addBooking(4, {{"RA_NO", 904}, {"STATUS", 1}, {"RENTER", 1}, {"RESTYPE", 1}, {"GRANDTOTAL", 999.00}});
    closed(5, 905, 2, 1, QDate(2006, 8, 1), 100.004, 100.00); // 0.004: not listed
    closed(6, 906, 2, 1, QDate(2006, 8, 1), 100.01, 100.00);  // 0.01: listed
    closed(7, 907, 2, 1, QDate(2005, 9, 1), 50.00, 0.00, {{"CREDNOTE", true}}); // a credit note of last year
    closed(8, 908, 7, 0, QDate(2006, 9, 1), 1500000.00, 0.00);                   // a company's, a million and more
    closed(9, 909, 2, 1, QDate(2006, 9, 1), 80.00, 80.00);                       // paid
    closed(12, 912, 8, 2, QDate(2006, 5, 31), 60.00, 0.00);                      // a company not on file
    closed(13, 913, 9, 1, QDate(2006, 4, 1), 30.00, 10.00);                      // a renter not on file
    closed(14, 914, 2, 1, QDate(), 12.00, 0.00);                                 // closed, no invoice date
    closed(15, 915, 7, 3, QDate(2006, 8, 20), 45.50, 5.50);                      // the company again

    const QStringList expected = {
        "Mr John Smith 901 05/09/2006 100.00 50.00 01/09/2006",
        "Mr John Smith 902 10/06/2006 200.00 200.00",
        "Mr John Smith 903 Int 08/10/2006 352.50 252.50",
        "Current Month -1 Month -2 Month -3 Month -4+ Total",
        "Aged Analysis 302.50 0.00 0.00 200.00 0.00 502.50",
        "Mrs Ann Jones 906 01/08/2006 100.01 0.01",
        "Mrs Ann Jones 907 01/09/2005 -50.00 -50.00",
        "Mrs Ann Jones 911 Int 42.00 42.00",
        "Mrs Ann Jones 914 12.00 12.00",
        "Current Month -1 Month -2 Month -3 Month -4+ Total",
        "Aged Analysis 54.00 0.01 0.00 0.00 -50.00 4.01",
        "Dr Eve Black 930 14/07/2006 75.00 55.00 02/08/2006",
        "Current Month -1 Month -2 Month -3 Month -4+ Total",
        "Aged Analysis 0.00 0.00 55.00 0.00 0.00 55.00",
        "Acme Hire Ltd 908 01/09/2006 1500000.00 1500000.00",
        "Acme Hire Ltd 915 20/08/2006 45.50 40.00",
        "Current Month -1 Month -2 Month -3 Month -4+ Total",
        "Aged Analysis 1500000.00 40.00 0.00 0.00 0.00 1500040.00",
        "Company name not on file 912 31/05/2006 60.00 60.00",
        "Current Month -1 Month -2 Month -3 Month -4+ Total",
        "Aged Analysis 0.00 0.00 0.00 0.00 60.00 60.00",
        "Renter name not on file 913 01/04/2006 30.00 20.00",
        "Current Month -1 Month -2 Month -3 Month -4+ Total",
        "Aged Analysis 0.00 0.00 0.00 0.00 20.00 20.00",
        "Current Month -1 Month -2 Month -3 Month -4+ Total",
        "Total Aged Analysis 1500356.50 40.01 55.00 200.00 30.00 1500681.51",
    };
    for (const bool monthEnd : {true, false}) {
        SCOPED_TRACE(monthEnd ? "month end" : "reports menu");
        const QStringList lines = printedLines(monthEnd);
        EXPECT_EQ(listedLines(lines), expected) << lines.join('\n').toStdString();
        EXPECT_EQ(lines.filter("Aged debtors list").size(), 1) << lines.join('\n').toStdString();
    }
}

namespace {

// A site of `bookings` bookings, bookings / 20 vehicles and as many renters as bookings: its
// closed agreements owe their VAT, a few of its agreements out have interim invoices.
struct AgedDebtorsSizes : AgedDebtorsRead, ::testing::WithParamInterface<int> {
    void makeSite(int bookings)
    {
        testsupport::makeBigSite(folder, {bookings / 20, bookings, bookings});
        auto database = db::Database::openFolder(folder);
        db::Transaction tx(*database);
        db::Table booking;
        booking.setDatabase(database);
        booking.setTableName("BOOKING");
        booking.open();
        booking.setIndexName("RA");
        booking.setFilter("STATUS = 1");
        booking.setFiltered(true);
        int n = 0;
        for (booking.first(); !booking.eof(); booking.next(), ++n)
            if (n % 3 == 0) {
                booking.edit();
                booking.field("INTERIM").setAsInteger(1);
                booking.field("INVDAYS").setAsInteger(7);
                booking.field("INVOICETD").setAsFloat(100.0 + n);
                booking.field("VATTD").setAsFloat(17.5);
                booking.post();
            }
        tx.commit();
    }
};

struct DebtorsTrips {
    quint64 trips = 0;
    int lines = 0;
};

} // namespace

// The report asks the server as often for a site of twice the bookings (twice the agreements
// owing money, of about twice the renters), give or take a few requests; its lines are those
// the report prints from the reports menu.
TEST_P(AgedDebtorsSizes, RoundTripsDoNotGrowWithTheDebtors)
{
    const int bookings = GetParam();
    makeSite(bookings);
    quint64 trips = 0;
    const report::PreparedReport prepared = prepare(true, &trips);
    const QString pdf = QDir(dir.path()).filePath("monthend.pdf");
    QString error;
    ASSERT_TRUE(report::exportPdf(prepared, pdf, &error)) << error.toStdString();
    const QStringList monthEnd = listedLines(pdfLines(pdf));
    const QStringList menu = listedLines(printedLines(false));
    EXPECT_EQ(monthEnd, menu);
    // The agreements listed are those a walk of the agreements by renter under the debtor
    // filter finds, in its order, each with the name a seek of its renter or company finds.
    QStringList walked, listed;
    db::Table booking, renter, company;
    open(booking, "BOOKING", "RENTRES");
    open(renter, "RENTER", "RENTER");
    open(company, "COMPANY", "ID");
    booking.setFilter(TDMTarq::Rpt10DebtorFilter());
    booking.setFiltered(true);
    for (booking.first(); !booking.eof(); booking.next())
        walked << QString::number(booking.field("RA_NO").asInteger()) + ' '
                      + RenterOrCompanyName(renter, company,
                                            IsCompanyRental(int(booking.field("RESTYPE").asInteger())),
                                            booking.field("RENTER").asInteger());
    report::RecordSource& debtors = dm->Rpt10Debtors();
    for (debtors.first(); !debtors.eof(); debtors.next()) {
        dm->Rpt10GetData();
        listed << debtors.value("RA_NO").toString() + ' ' + layout->label("RenterName")->caption();
    }
    EXPECT_EQ(listed, walked);
    EXPECT_TRUE(listed.filter("Company name not on file").isEmpty());
    const int lines = int(monthEnd.size());
    EXPECT_GT(lines, bookings / 4);
    if (!testsupport::serverBackend())
        return;
    std::printf("%d bookings: %d lines, %llu trips\n", bookings, lines, (unsigned long long)trips);
    static std::map<int, DebtorsTrips> measured;
    measured[bookings] = {trips, lines};
    if (measured.size() == 2) {
        const DebtorsTrips& small = measured.begin()->second;
        const DebtorsTrips& large = measured.rbegin()->second;
        EXPECT_GT(large.lines, small.lines * 3 / 2);
        EXPECT_LE(large.trips, small.trips + 3) << small.trips << " then " << large.trips;
    }
}

INSTANTIATE_TEST_SUITE_P(Bookings, AgedDebtorsSizes, ::testing::Values(2000, 4000));
