// The monthly summary (report 002) on real tables: the fee blocks, the invoiced revenue split
// of the cash-out range (credit notes and interim invoices included), the statistics written,
// last month's figures, the sequence exceptions, the Mthsum exchange table read back field
// by field, the figures of a large site, and the printed report with every section on a
// location of the scheme firm and an independent site.
#include "ReportFixture.h"
#include "main/genfunc/SealedTables.h"
#include "db/SealedFile.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Table.h"
#include "main/genfunc/Version.h"
#include "report/PreparedReport.h"
#include "report/PdfExport.h"
#include "report/TextFit.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRMonthlySummary.h"
#include "schema/Schema.h"
#include "support/Amounts.h"
#include "support/SiteCopy.h"

#include <QDir>

using namespace reportstest;

namespace {

using testsupport::money;

struct MonthlySummary : ReportFixture {
    void SetUp() override
    {
        ReportFixture::SetUp();
        testsupport::makeSite(folder);
        MainState().SetVATCodes(8, 1);
        MainState().SetVATRates(0, money("17.5"));
        db::Table system;
        open(system, "SYSTEM");
        system.edit();
        system.field("D_LASTRUN").setAsDate(QDate(2006, 8, 31));
        system.field("COSTART").setAsInteger(20);
        system.field("R_RATE").setAsFloat(10);
        system.field("R_RATE1").setAsFloat(5);
        system.field("L_RATE").setAsFloat(8);
        system.field("L_RATE1").setAsFloat(4);
        system.field("M_RATE").setAsFloat(2);
        system.field("M_RATE1").setAsFloat(1);
        system.field("SYSTHRESH").setAsInteger(1000);
        system.post();
        setCounter(5, 27); // the open cash out
        add("EXTDEF", {{"ITEM", "XXX"}, {"DESC", "Cross hire"}});
        add("EXTDEF", {{"ITEM", "CDW"}, {"DESC", "Waiver"}, {"RENTREV", true}});
        add("EXTDEF", {{"ITEM", "FUE"}, {"DESC", "Fuel"}});
    }

    // Runs the engine as the dialog does.
    TDMTarq::Rpt02Figures run(TDMTarq& dm)
    {
        dm.SiteNumber = "00123";
        EXPECT_TRUE(dm.Rpt02Create(false));
        dm.Rpt02SetVars();
        dm.Rpt02Initialise();
        return dm.Rpt02Result();
    }
    QVariant stats(const QString& field)
    {
        db::Table s;
        open(s, "STATS", "PERIOD");
        s.seek("2007 6", db::SeekMode::Exact);
        return s.field(field).value();
    }
};

} // namespace

TEST(MonthlySummaryFees, ThresholdSplitsTheRevenueBetweenTheRates)
{
    struct Case {
        const char *revenue, *threshold;
        const char *amount1, *net1, *vat1, *amount2, *net2, *vat2;
    } cases[] = {
        // 1,500.00 with a threshold of 1,000: 1,000 at 10%, 500 at 5%, VAT at 17.5%.
        {"1500", "1000", "1000.00", "100.00", "17.50", "500.00", "25.00", "4.38"},
        // A threshold below 1 means none: everything at the normal rate.
        {"1500", "0", "1500.00", "150.00", "26.25", "0.00", "0.00", "0.00"},
        {"800", "1000", "800.00", "80.00", "14.00", "0.00", "0.00", "0.00"},
    };
    for (const Case& c : cases) {
        const TDMTarq::FeeBlock f = TDMTarq::CalculateFees(money(c.revenue), money("5"), money("10"), money(c.threshold), money("17.5"));
        EXPECT_EQ(f.amount1.toString(), c.amount1) << c.revenue << " " << c.threshold;
        EXPECT_EQ(f.net1.toString(), c.net1);
        EXPECT_EQ(f.vat1.toString(), c.vat1);
        EXPECT_EQ(f.amount2.toString(), c.amount2);
        EXPECT_EQ(f.net2.toString(), c.net2);
        EXPECT_EQ(f.vat2.toString(), c.vat2);
        EXPECT_EQ((f.gross1 + f.gross2).toString(), (f.net1 + f.vat1 + f.net2 + f.vat2).toString());
    }
}

TEST(MonthlySummaryRevenueDays, UsabilityTimesFleetDaysNeverLosesADay)
{
    struct Case {
        qint64 rentDays, fleetDays, leastFleetDays, revenueDays;
    } cases[] = {
        // 200 of 310 vehicle-days on rent is 64.5161...%: still 200 revenue days, not 199.
        {200, 310, 31, 200},
        {1, 3, 1, 1},
        {2, 3, 1, 2},
        {217, 300, 30, 217},
        // Fewer fleet-days than days: the average fleet of at least 1 raises them.
        {5, 10, 31, 15},
        // No fleet-days: usability and revenue days 0.
        {0, 0, 31, 0},
    };
    for (const Case& c : cases) {
        TDMTarq::UsageSince u;
        u.rentDays = c.rentDays;
        u.fleetDays = c.fleetDays;
        EXPECT_EQ(TDMTarq::UsageRevenueDays(u, c.leastFleetDays), c.revenueDays) << c.rentDays << "/" << c.fleetDays;
    }
}

TEST(MonthlySummaryRevenueDays, AverageRentalPeriodToTheNearestDay)
{
    struct Case {
        int revenueDays, invoices, average;
    } cases[] = {{11, 4, 3}, {10, 4, 3}, {9, 4, 2}, {12, 4, 3}, {7, 0, 7}, {0, 5, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(TDMTarq::AverageRentalDays(c.revenueDays, c.invoices), c.average) << c.revenueDays << "/" << c.invoices;
}

TEST_F(MonthlySummary, RevenueOfTheCashOutRangeAndTheStatisticsWritten)
{
    // A final invoice of 300.00 with 50.00 of cross hire and 20.00 of fuel, a credit note of
    // 100.00, an interim invoice of 200.00, and an invoice of another cash out (left out).
    addBooking(1, {{"RA_NO", 1}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 0}, {"CASHOUT", 25}, {"GRANDTOTAL", 300.0},
                   {"INVDATE", QDate(2006, 9, 5)}});
    addExtra(1, "XXX", 50.0);
    addExtra(1, "FUE", 20.0);
    addBooking(2, {{"RA_NO", 2}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 0}, {"CASHOUT", 26}, {"GRANDTOTAL", 100.0},
                   {"CREDNOTE", true}, {"CREDITRA", 1}, {"INVDATE", QDate(2006, 9, 6)}});
    addBooking(3, {{"RA_NO", 3}, {"STATUS", 1}, {"INTERIM", 1}, {"STARTDATE", QDate(2006, 9, 1)}});
    add("INTERIM", {{"RESNO", 3}, {"INTERIM", 1}, {"GOODS", 200.0}, {"CASHOUT", 27}, {"INVDATE", QDate(2006, 9, 10)}});
    addBooking(4, {{"RA_NO", 4}, {"STATUS", 2}, {"LINVOICED", true}, {"CASHOUT", 12}, {"GRANDTOTAL", 999.0}});

    TDMTarq dm;
    const TDMTarq::Rpt02Figures f = run(dm);
    EXPECT_EQ(f.rentalRevenue.toString(), "330.00"); // 300 - 20 - 50, less 100, plus 200
    EXPECT_EQ(f.crossHireRevenue.toString(), "50.00");
    EXPECT_EQ(f.days, 20);
    EXPECT_FALSE(f.hasLastMonth);
    EXPECT_EQ(f.creditNotes.size(), 1);
    EXPECT_TRUE(f.creditNotes[0].startsWith("     2      06/09/2006")) << f.creditNotes[0].toStdString();
    EXPECT_EQ(stats("RENTREV").toDouble(), 330.0);
    EXPECT_EQ(stats("LEASEREV").toDouble(), 50.0);
    EXPECT_EQ(stats("R_RATE").toDouble(), 10.0);
    EXPECT_EQ(stats("DFROM").toDate(), QDate(2006, 8, 31));
    EXPECT_EQ(stats("DTO").toDate(), Today);
    // Interim mode leaves the run date alone.
    EXPECT_FALSE(stats("D_RUN").toDate().isValid());

    // The layout prints last month's figures as "N/a" when there is no earlier record.
    TQRMonthlySummary layout(dm);
    const report::PreparedReport prepared = layout.report().prepare();
    const QString pdf = QDir(dir.path()).filePath("002.pdf");
    ASSERT_TRUE(report::exportPdf(prepared, pdf));
    const QString text = pdfLines(pdf).join('\n');
    EXPECT_TRUE(text.contains("N/a N/a N/a N/a N/a")) << text.toStdString();
    EXPECT_TRUE(text.contains("RA Number Credit date Amount credited Against RA")) << text.toStdString();
}

TEST_F(MonthlySummary, MthsumHoldsOneRecordOfTheSummary)
{
    addBooking(1, {{"RA_NO", 1}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 0}, {"CASHOUT", 25}, {"GRANDTOTAL", 1500.0}});
    TDMTarq dm;
    run(dm);
    // Working it out again replaces the one record.
    dm.Rpt02Initialise();
    db::Table m;
    EXPECT_TRUE(db::IsSealedFile(dm.MthSumPath())) << "the table leaves the machine sealed";
    OpenNamedTable(m, dm.MthSumPath());
    EXPECT_EQ(m.fieldCount(), 60);
    EXPECT_EQ(m.recordCount(), 1);
    m.first();
    EXPECT_EQ(m.field("ACCOUNT").asString(), "00123");
    EXPECT_EQ(m.field("YEAR").asInteger(), 2006);
    EXPECT_EQ(m.field("PERIOD").asInteger(), 9);
    EXPECT_EQ(m.field("RENTREV").asCurrency().toString(), "1500.00");
    EXPECT_EQ(m.field("SF1GROSS").asCurrency().toString(), "1000.00");
    EXPECT_EQ(m.field("SF2GROSS").asCurrency().toString(), "500.00");
    EXPECT_EQ(m.field("SF1NET").asCurrency().toString(), "100.00");
    EXPECT_EQ(m.field("SF2NET").asCurrency().toString(), "25.00");
    EXPECT_EQ(m.field("VATRATE").asCurrency().toString(), "17.50");
    EXPECT_TRUE(m.field("L_MID").asBoolean());
    EXPECT_EQ(QFileInfo(dm.MthSumPath()).fileName(), "Mthsum.ADT");
}

TEST_F(MonthlySummary, MthsumReadBackFieldByField)
{
    {
        db::Table system;
        open(system, "SYSTEM");
        system.edit();
        system.field("RCONNECT").setAsString("quotes.example");
        system.field("RSITEID").setAsString("SITE7");
        system.post();
    }
    add("STATS", {{"YEAR", 2007}, {"PERIOD", 5}, {"WIPCF", 100.0}, {"XWIPCF", 50.0}, {"D_RUN", QDate(2006, 8, 31)}});
    add("STATS", {{"YEAR", 2007}, {"PERIOD", 6}, {"LRATE", 3.0}, {"LRATE1", 1.5}, {"CLOSED", 4}, {"TOTMILES", 1234}});
    // 1,500.00 invoiced with 300.00 of cross hire and 20.00 of fuel: 1,180.00 of rental revenue.
    addBooking(1, {{"RA_NO", 1}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 0}, {"CASHOUT", 25}, {"GRANDTOTAL", 1500.0}});
    addExtra(1, "XXX", 300.0);
    addExtra(1, "FUE", 20.0);
    TDMTarq dm;
    run(dm);
    db::Table m;
    EXPECT_TRUE(db::IsSealedFile(dm.MthSumPath())) << "the table leaves the machine sealed";
    OpenNamedTable(m, dm.MthSumPath());
    ASSERT_EQ(m.recordCount(), 1);
    m.first();
    // System fees on 1,180 - 100 = 1,080: 1,000 at 10% and 80 at 5%; cross hire on 300 - 50 =
    // 250 at 8%; marketing on 1,080: 1,000 at 2% and 80 at 1%; VAT 17.5% on each net.
    const QStringList expected = {
        "ACCOUNT=00123", "YEAR=2006", "PERIOD=9", "DFROM=2006-08-31", "DTO=2006-09-20", "AVRENT=0", "WIPBF=100.00",
        "CROSSH=300.00", "WIPCF=0.00", "F_SIZE=1.00", "R_DAYS=0", "SUNDINC=0.00", "CLOSEDA=4", "TOTMILES=1234",
        "RENTREV=1180.00", "LEASEREV=0.00", "USABILITY=0.00", "CH1NET=20.00", "SF1VAT=17.50", "CH1VAT=3.50",
        "LIVAT=0.00", "SF1NET=100.00", "LI1NET=0.00", "MSF1NET=20.00", "SYSVAT=25.34", "D_POST=2006-09-20",
        "V_AV=0.00", "MSF1VAT=3.50", "SF2NET=4.00", "CH2NET=0.00", "LI2NET=0.00", "MSF2NET=0.80", "SF2VAT=0.70",
        "CH2VAT=0.00", "LI2VAT=0.00", "MSF2VAT=0.14", "SF1RATE=10.00", "SF2RATE=5.00", "CH1RATE=8.00", "CH2RATE=4.00",
        "LI1RATE=3.00", "LI2RATE=1.50", "MSF1RATE=2.00", "MSF2RATE=1.00", "SF1GROSS=1000.00", "SF2GROSS=80.00",
        "CH1GROSS=250.00", "CH2GROSS=0.00", "LI1GROSS=0.00", "LI2GROSS=0.00", "MSF1GROSS=1000.00", "MSF2GROSS=80.00",
        "VATRATE=17.50", "VERNO=" + VersionNumber(), "L_VEMKO=true", "L_EMAIL=true", "RCONNECT=quotes.example",
        "RSITEID=SITE7", "OVER28=0", "L_MID=true"};
    ASSERT_EQ(expected.size(), 60);
    for (const QString& e : expected) {
        const QString name = e.section('=', 0, 0), want = e.section('=', 1);
        EXPECT_EQ(exchangeFieldText(m.field(name)), want) << name.toStdString();
    }
}

TEST_F(MonthlySummary, TheFiguresOfALargeSiteFitTheirExchangeFields)
{
    // 99,999,999.99 of revenue, 7,000,000 miles to four places and 62,000 revenue days' worth
    // of invoices: the month end writes them all.
    addBooking(1, {{"RA_NO", 1}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 0}, {"CASHOUT", 25},
                   {"GRANDTOTAL", 99999999.99}});
    add("STATS", {{"YEAR", 2007}, {"PERIOD", 6}, {"CLOSED", 62000}, {"TOTMILES", 6999999.6215}});
    TDMTarq dm;
    const TDMTarq::Rpt02Figures f = run(dm);
    EXPECT_EQ(f.totalMiles, 7000000);
    db::Table m;
    OpenNamedTable(m, dm.MthSumPath());
    m.first();
    EXPECT_EQ(exchangeFieldText(m.field("RENTREV")), "99999999.99");
    EXPECT_EQ(exchangeFieldText(m.field("CLOSEDA")), "62000");
    EXPECT_EQ(exchangeFieldText(m.field("TOTMILES")), "7000000");
    // The statistics keep the miles to four places.
    EXPECT_DOUBLE_EQ(stats("TOTMILES").toDouble(), 6999999.6215);
}

TEST_F(MonthlySummary, TheMilesAreTakenWholeAsTheCashOutTakesATachographsMiles)
{
    // A tachograph's 1000 and 3000 kilometres are 621.5 and 1864.5 miles: an exact half goes to
    // the even whole mile, as on the cash out's line of the invoice.
    const struct {
        const char* stored;
        int whole;
    } cases[] = {{"621.5", 622}, {"1864.5", 1864}, {"1864.5001", 1865}, {"1243", 1243}, {"-621.5", -622}};
    add("STATS", {{"YEAR", 2007}, {"PERIOD", 6}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        {
            db::Table st;
            open(st, "STATS", "PERIOD");
            ASSERT_TRUE(st.seek("2007 6", db::SeekMode::Exact));
            st.edit();
            st.field("TOTMILES").setAsCurrency(money(c.stored));
            st.post();
        }
        TDMTarq dm;
        EXPECT_EQ(run(dm).totalMiles, c.whole);
        db::Table m;
        OpenNamedTable(m, dm.MthSumPath());
        m.first();
        EXPECT_EQ(exchangeFieldText(m.field("TOTMILES")), QString::number(c.whole));
        // The statistics keep the miles as they were counted.
        EXPECT_EQ(money(stats("TOTMILES").toString()), money(c.stored));
    }
}

TEST_F(MonthlySummary, AgreementsIssuedOutOfSequenceAreListedWithBothNeighbours)
{
    addBooking(1, {{"RA_NO", 101}, {"RADATE", QDate(2006, 9, 1)}, {"RATIME", "09:00"}, {"STATUS", 1}});
    addBooking(2, {{"RA_NO", 102}, {"RADATE", QDate(2006, 9, 3)}, {"RATIME", "10:00"}, {"STATUS", 1}});
    addBooking(3, {{"RA_NO", 103}, {"RADATE", QDate(2006, 9, 2)}, {"RATIME", "11:00"}, {"STATUS", 1}});
    addBooking(4, {{"RA_NO", 104}, {"RADATE", QDate(2006, 9, 4)}, {"RATIME", "08:30"}, {"STATUS", 1}});
    TDMTarq dm;
    const TDMTarq::Rpt02Figures f = run(dm);
    ASSERT_EQ(f.sequenceExceptions.size(), 1);
    EXPECT_EQ(f.sequenceExceptions[0],
              "   103 20060902 11:00(N    104 04/09/2006 08:30)(P    102 03/09/2006 10:00)");
}

TEST_F(MonthlySummary, WithoutAnEarlierRecordTheSequenceCheckStartsAtThisPeriodsLastAgreement)
{
    // 102 was issued before 101, but this period's record already holds 102 as its last
    // agreement: the check starts there and finds 104 only.
    addBooking(1, {{"RA_NO", 101}, {"RADATE", QDate(2006, 9, 3)}, {"RATIME", "09:00"}, {"STATUS", 1}});
    addBooking(2, {{"RA_NO", 102}, {"RADATE", QDate(2006, 9, 2)}, {"RATIME", "10:00"}, {"STATUS", 1}});
    addBooking(3, {{"RA_NO", 103}, {"RADATE", QDate(2006, 9, 5)}, {"RATIME", "11:00"}, {"STATUS", 1}});
    addBooking(4, {{"RA_NO", 104}, {"RADATE", QDate(2006, 9, 4)}, {"RATIME", "08:30"}, {"STATUS", 1}});
    add("STATS", {{"YEAR", 2007}, {"PERIOD", 6}, {"LASTRA", 102}});
    TDMTarq dm;
    const TDMTarq::Rpt02Figures f = run(dm);
    EXPECT_FALSE(f.hasLastMonth);
    ASSERT_EQ(f.sequenceExceptions.size(), 1);
    EXPECT_TRUE(f.sequenceExceptions[0].startsWith("   104 20060904")) << f.sequenceExceptions[0].toStdString();
}

TEST_F(MonthlySummary, SundryIncomeAndTheStatementLinesOfTheMonth)
{
    // Sundry income is this month's column of statement lines "07" and "06"; the summary's
    // own lines replace the month's value, so working it out twice leaves one line each.
    add("S_DATA", {{"CAT", 0}, {"INCODE", "7"}, {"M6", 12.5}, {"M5", 99.0}});
    add("S_DATA", {{"CAT", 0}, {"INCODE", "6"}, {"M6", 7.5}});
    addBooking(1, {{"RA_NO", 1}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 0}, {"CASHOUT", 25}, {"GRANDTOTAL", 1500.0}});
    TDMTarq dm;
    run(dm);
    dm.Rpt02Initialise();
    const TDMTarq::Rpt02Figures& f = dm.Rpt02Result();
    EXPECT_EQ(f.sundryIncome.toString(), "20.00");
    EXPECT_EQ(stats("SUNDINC").toDouble(), 20.0);
    db::Table m;
    EXPECT_TRUE(db::IsSealedFile(dm.MthSumPath())) << "the table leaves the machine sealed";
    OpenNamedTable(m, dm.MthSumPath());
    m.first();
    EXPECT_EQ(m.field("SUNDINC").asCurrency().toString(), "20.00");
    db::Table sdata;
    open(sdata, "S_DATA");
    QStringList lines;
    for (sdata.first(); !sdata.eof(); sdata.next())
        lines << QString::number(sdata.field("CAT").asInteger()) + "/" + sdata.field("INCODE").asString().trimmed() + "="
                     + sdata.field("M6").asCurrency().toString();
    lines.sort();
    // System fee 100.00 + 25.00 and marketing fee 1,000 x 2% + 500 x 1%.
    EXPECT_EQ(lines, QStringList({"0/0=0.00", "0/0A=0.00", "0/6=7.50", "0/7=12.50", "0/8=0.00", "0/8A=0.00", "1/7=125.00",
                                  "1/8=25.00", "1/9=0.00", "1/A=0.00"}))
        << lines.join(' ').toStdString();
}

TEST_F(MonthlySummary, TheFleetTableCountsVehiclesStillOnTheFleet)
{
    add("GROUPS", {{"GROUP", "A1"}, {"VCLTYPE", "1"}});
    add("GROUPS", {{"GROUP", "B1"}, {"VCLTYPE", "4"}});
    add("GROUPS", {{"GROUP", "C1"}, {"VCLTYPE", "2"}});
    addVehicle(1, "A1", "CAR1", {});                                       // owned car
    addVehicle(2, "B1", "BUS1", {{"LEASE", true}});                        // leased minibus
    addVehicle(3, "C1", "VAN1", {{"LEASE", true}, {"TEMPORARY", true}});   // temporary wins over leased
    addVehicle(4, "A1", "CAR2", {{"D_DISPOSE", QDate(2006, 9, 1)}});       // disposed: not counted
    addVehicle(5, "C1", "VAN2", {{"D_TOFF", QDate(2006, 9, 2)}});          // taken off: not counted
    TDMTarq dm;
    const TDMTarq::Rpt02Figures f = run(dm);
    const std::array<std::array<int, 4>, 4> expected{
        {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 3}}};
    EXPECT_EQ(f.fleet, expected);
    EXPECT_EQ(stats("OFLEET").toInt(), 1);
    EXPECT_EQ(stats("LFLEET").toInt(), 1);
    EXPECT_EQ(stats("TFLEET").toInt(), 1);
}

TEST_F(MonthlySummary, ARunOnTheDayOfTheLastCountsOneDay)
{
    db::Table system;
    open(system, "SYSTEM");
    system.edit();
    system.field("D_LASTRUN").setAsDate(Today);
    system.post();
    TDMTarq dm;
    const TDMTarq::Rpt02Figures f = run(dm);
    EXPECT_EQ(f.days, 1);
    // No invoices in the period: the average rental divides by 1.
    EXPECT_EQ(f.invoices, 0);
    EXPECT_EQ(f.averageRental, f.revenueDays);
}

namespace {

struct SectionCase {
    const char* name;
    bool scheme, creditNote;
};

class MonthlySummarySections : public MonthlySummary, public ::testing::WithParamInterface<SectionCase> {};

} // namespace

TEST_P(MonthlySummarySections, EverySectionPrintsWholeOnAllSites)
{
    const SectionCase& c = GetParam();
    {
        db::Table system;
        open(system, "SYSTEM");
        system.edit();
        system.field("NAME").setAsString("Longhaven Vehicle Rentals and Leasing");
        system.field("ADD1").setAsString("Unit 7 Riverside Trading Est");
        system.field("ADD2").setAsString("Longhaven");
        system.field("ADD3").setAsString("Westshire");
        system.field("ADD4").setAsString("LH4");
        system.field("ADD5").setAsString("9QT");
        system.field("VAT_NO").setAsString("GB 987654321");
        system.field("HEADVAT").setAsString("GB 123456789");
        system.field("VERSION").setAsString("5.02.07");
        system.field("RCONNECT").setAsString("quotes.longhaven-rentals.example:8443");
        system.field("RSITEID").setAsString("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
        system.post();
    }
    MainState().SetLocation(27, "Scheme Firm Holdings");
    MainState().SetLocation(28, "1 Firm Road, Midtown MT1 1AA\nTelephone 0100 000000");
    add("STATS", {{"YEAR", 2007}, {"PERIOD", 5}, {"WIPCF", 100.0}, {"D_RUN", QDate(2006, 8, 31)}, {"LASTRA", 100},
                  {"RENTREV", 99999999.99}, {"LEASEREV", -12345678.9}, {"VERSION", "5.02.06"}});
    // Large figures: an invoice of 99,999,999.99 with 12,345,678.90 of cross hire.
    addBooking(1, {{"RA_NO", 101}, {"RADATE", QDate(2006, 9, 1)}, {"RATIME", "09:00"}, {"STATUS", 2}, {"LINVOICED", true},
                   {"INTERIM", 0}, {"CASHOUT", 25}, {"GRANDTOTAL", 99999999.99}, {"INVDATE", QDate(2006, 9, 5)}});
    addExtra(1, "XXX", 12345678.9);
    // Issued before the agreement numbered before it: a sequence exception.
    addBooking(2, {{"RA_NO", 102}, {"RADATE", QDate(2006, 9, 3)}, {"RATIME", "10:00"}, {"STATUS", 1}});
    addBooking(3, {{"RA_NO", 103}, {"RADATE", QDate(2006, 9, 2)}, {"RATIME", "11:00"}, {"STATUS", 1}});
    // Closed and not invoiced.
    addBooking(4, {{"RA_NO", 104}, {"RADATE", QDate(2006, 9, 4)}, {"RATIME", "12:00"}, {"STATUS", 2},
                   {"STARTDATE", QDate(2006, 9, 4)}, {"HIREDAYS", 3}});
    if (c.creditNote)
        addBooking(5, {{"RA_NO", 105}, {"RADATE", QDate(2006, 9, 6)}, {"RATIME", "13:00"}, {"STATUS", 2},
                       {"LINVOICED", true}, {"INTERIM", 0}, {"CASHOUT", 26}, {"GRANDTOTAL", 1160490.0},
                       {"CREDNOTE", true}, {"CREDITRA", 101}, {"INVDATE", QDate(2006, 9, 6)}});

    TDMTarq dm;
    run(dm);
    TQRMonthlySummary layout(dm);
    layout.SetSchemeLocation(c.scheme);
    const report::PreparedReport prepared = layout.report().prepare();
    // Every text lies whole within its box, without an overflow mark.
    for (const report::TextProblem& p : report::textProblems(prepared))
        ADD_FAILURE() << "page " << p.page + 1 << ": \"" << p.text.toStdString() << "\" needs " << p.neededWidth
                      << " mm in a box of " << p.rect.width() << " mm";
    const QString pdf = QDir(dir.path()).filePath("002.pdf");
    ASSERT_TRUE(report::exportPdf(prepared, pdf));
    const QString text = pdfLines(pdf).join('\n');
    auto has = [&text](const QString& t) { return text.contains(t); };

    // The header.
    for (const char* t : {"Cashout range from 20 to 27", "Longhaven Vehicle Rentals and Leasing",
                          "Unit 7 Riverside Trading Est", "Westshire", "LH4 9QT", "VAT No. GB 987654321",
                          "Version 5.02.07", "Send reports Yes", "Remote server enabled Yes", "Submit MID Yes",
                          "quotes.longhaven-rentals.example:8443", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"})
        EXPECT_TRUE(has(t)) << t << "\n" << text.toStdString();
    // The firm's heading, VAT number, fees and footnote belong to a location of the firm.
    for (const char* t : {"Scheme Firm Holdings", "1 Firm Road, Midtown MT1 1AA", "VAT Reg. No. GB 123456789", "Fees",
                          "TOTAL", "output tax of the"})
        EXPECT_EQ(has(t), c.scheme) << t;
    EXPECT_TRUE(has(c.scheme ? "Location" : "Licencee"));
    // Every section after the fees, whichever bands before it were left out.
    EXPECT_TRUE(has("Last month")) << text.toStdString();
    EXPECT_TRUE(has("31/08/2006 100 99999999.99 -12345678.90 5.02.06")) << text.toStdString();
    EXPECT_EQ(has("RA Number Credit date Amount credited Against RA"), c.creditNote);
    if (c.creditNote)
        EXPECT_TRUE(has("105 06/09/2006 1160490.00 101")) << text.toStdString();
    EXPECT_TRUE(has("Agreement sequence exceptions")) << text.toStdString();
    EXPECT_TRUE(has("103 20060902 11:00(N 104 04/09/2006 12:00)(P 102 03/09/2006 10:00)")) << text.toStdString();
    EXPECT_TRUE(has("Uninvoiced agreements")) << text.toStdString();
    EXPECT_TRUE(has("104 07/09/2006")) << text.toStdString();
    // The large figures whole, with their signs.
    EXPECT_TRUE(has("12345678.90")) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Sites, MonthlySummarySections,
    ::testing::Values(SectionCase{"SchemeWithCreditNote", true, true}, SectionCase{"SchemeWithoutCreditNote", true, false},
                      SectionCase{"IndependentWithCreditNote", false, true},
                      SectionCase{"IndependentWithoutCreditNote", false, false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(MonthlySummary, CreditNotesAreListedByTheirDatesWithinThePeriod)
{
    // The period runs from 31/08/2006 to today (20/09/2006): credit notes on 05/09 (two) and
    // 31/08, listed by date and then reservation; one of 30/08 and one of 21/09 lie outside it,
    // and an invoice that is no credit note is not listed.
    const struct {
        int resno;
        QDate date;
        bool credit;
    } bookings[] = {{9, QDate(2006, 9, 5), true},  {3, QDate(2006, 9, 5), true},  {5, QDate(2006, 8, 31), true},
                    {4, QDate(2006, 8, 30), true}, {6, QDate(2006, 9, 21), true}, {7, QDate(2006, 9, 6), false}};
    for (const auto& b : bookings)
        addBooking(b.resno, {{"RA_NO", 100 + b.resno}, {"STATUS", 2}, {"LINVOICED", true}, {"CASHOUT", 26},
                             {"GRANDTOTAL", 10.0 * b.resno}, {"CREDNOTE", b.credit}, {"CREDITRA", 1},
                             {"INVDATE", b.date}});
    TDMTarq dm;
    const TDMTarq::Rpt02Figures f = run(dm);
    ASSERT_EQ(f.creditNotes.size(), 3) << f.creditNotes.join('\n').toStdString();
    EXPECT_EQ(f.creditNotes[0], "   105      31/08/2006           50.00       1");
    EXPECT_EQ(f.creditNotes[1], "   103      05/09/2006           30.00       1");
    EXPECT_EQ(f.creditNotes[2], "   109      05/09/2006           90.00       1");
}

TEST_F(MonthlySummary, WorkedOutAgainItLeavesTheStatementLinesThatHoldItsFigures)
{
    addBooking(1, {{"RA_NO", 1}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 0}, {"CASHOUT", 25}, {"GRANDTOTAL", 1500.0}});
    TDMTarq dm;
    run(dm);
    // The lease-cost line (still 0.00) is being changed elsewhere on this workstation: the
    // summary worked out again does not need it and gets through.
    db::Table held;
    open(held, "S_DATA", "SDATA");
    ASSERT_TRUE(held.seek("19", db::SeekMode::Exact));
    held.edit();
    EXPECT_NO_THROW(dm.Rpt02Initialise());
    held.cancel();
    EXPECT_EQ(dm.Rpt02Result().system.net1.toString(), "100.00");
    db::Table sdata;
    open(sdata, "S_DATA", "SDATA");
    ASSERT_TRUE(sdata.seek("17", db::SeekMode::Exact));
    EXPECT_EQ(sdata.field("M6").asCurrency().toString(), "125.00");
    ASSERT_TRUE(sdata.seek("19", db::SeekMode::Exact));
    EXPECT_EQ(sdata.field("M6").asCurrency().toString(), "0.00");
}
