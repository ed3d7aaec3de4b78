// The insurance declaration (report 003) on real tables: the items from their inputs (the
// minimum premium, the composite rate), the period's insurable revenue by class with a credit
// note, the Insdec table read back, and the SilentRisk table made only with a silent-risk rate.
#include "ReportFixture.h"
#include "main/genfunc/SealedTables.h"
#include "db/SealedFile.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Table.h"
#include "report/PdfExport.h"
#include "report/PreparedReport.h"
#include "reports/dmtarq/DMTarq.h"
#include "main/genfunc/Version.h"
#include "reports/layouts/QRInsDec.h"
#include "schema/Schema.h"
#include "support/Amounts.h"
#include "support/SiteCopy.h"

#include <QDir>
#include <QFile>

using namespace reportstest;

namespace {

using testsupport::money;

// Works out the insurance declaration on a seeded site and checks the figures returned, the tables
// written and the printed text. SetUp gives SYSTEM its rates, last run date and first cash out. A
// test then adds its bookings, STATS or R12 records, run takes an engine from Create to
// Initialise, and print turns that engine's figures into PDF text. Records have to be in place
// before run, and print comes after it because the layout is built on the same dm. The tests on
// MonthEndReturns call the engine's steps themselves, in month-end mode.
struct InsuranceDeclaration : ReportFixture {
    void SetUp() override
    {
        // The base goes first, because makeSite and the open calls below work in the folder it
        // sets up.
        ReportFixture::SetUp();
        testsupport::makeSite(folder);
        db::Table system;
        open(system, "SYSTEM");
        system.edit();
        system.field("D_LASTRUN").setAsDate(QDate(2006, 8, 31));
        // With the counter of 27 set at the end, this gives the range printed as "Cashout range
        // from 20 to 27". The bookings below use cash outs 25 and 26 to fall inside it.
        system.field("COSTART").setAsInteger(20);
        system.field("INSRATE").setAsFloat(10);
        system.field("COIRATE").setAsFloat(5);
        system.field("INSTAXRATE").setAsFloat(5);
        // The minimum premium and the silent-risk rate start at 0, which switches both off; a test
        // that needs one turns it on with setSystem.
        system.field("MIN_INS").setAsFloat(0);
        system.field("SILENTRISK").setAsFloat(0);
        system.post();
        setCounter(5, 27); // the open cash out
    }
    // Changes one numeric field of the site record. The table is local, so the change is posted
    // and the cursor gone before the engine's next step.
    void setSystem(const char* field, double value)
    {
        db::Table system;
        open(system, "SYSTEM");
        system.edit();
        system.field(field).setAsFloat(value);
        system.post();
    }
    // Takes dm through Create, SetVars and Initialise in that order. The false given to Create
    // selects the interim report, where the month-end tests pass true. The figures come back as a
    // copy, so working dm out again does not change a result a test already holds.
    TDMTarq::Rpt03Figures run(TDMTarq& dm)
    {
        // Set before the steps because it ends up in Insdec's ACCOUNT field.
        dm.SiteNumber = "00123";
        EXPECT_TRUE(dm.Rpt03Create(false));
        dm.Rpt03SetVars();
        dm.Rpt03Initialise();
        return dm.Rpt03Result();
    }
    // The declaration as printed: its pages and the text of all of them.
    struct Printed {
        int pages = 0;
        QString text;
    };
    // Prints what dm last worked out and works out nothing itself, so a test can print the same
    // figures again under another flag.
    Printed print(TDMTarq& dm)
    {
        TQRInsDec layout(dm);
        const report::PreparedReport prepared = layout.report().prepare();
        expectWholeTexts(prepared, "003");
        expectDataExport(layout.report(), prepared, dir.path(), "003");
        const QString pdf = QDir(dir.path()).filePath("003.pdf");
        EXPECT_TRUE(report::exportPdf(prepared, pdf));
        // The lines of all pages are joined, so contains and count search the whole document; only
        // the page count tells one page from two.
        return {prepared.pageCount(), pdfLines(pdf).join('\n')};
    }
    void addR12(double thresh, double low, double high)
    {
        add("R12", {{"THRESHRATE", thresh}, {"LOWRATE", low}, {"HIGHRATE", high}});
    }
};

} // namespace

// Item 6 is 1000 x 10% = 100, item 7 is 200 x 5% = 10 and item 8 is their sum, 110. Item 9 is 5%
// tax on item 8, 5.50, and item 10 adds the two to 115.50. CalculateInsDec works from its inputs
// alone, so no tables are made.
TEST(InsuranceDeclarationItems, MinimumPremiumAndCompositeRate)
{
    TDMTarq::InsDecInputs in;
    in.revenue = money("1000");
    in.coiRevenue = money("200");
    in.insRate = money("10");
    in.coiRate = money("5");
    in.taxRate = money("5");
    TDMTarq::InsDecItems i = TDMTarq::CalculateInsDec(in);
    EXPECT_EQ(i.item6.toString(), "100.00");
    EXPECT_EQ(i.item7.toString(), "10.00");
    EXPECT_EQ(i.item8.toString(), "110.00");
    EXPECT_EQ(i.item9.toString(), "5.50");
    EXPECT_EQ(i.item10.toString(), "115.50");
    EXPECT_EQ(i.totalInsurable.toString(), "1200.00");
    // Item 8 as a share of all insurable revenue: 110 / 1200 = 9.1666...%, rounded to 9.17.
    EXPECT_EQ(i.compositeRate.toString(), "9.17");
    // A larger minimum replaces item 8; a minimum of 0 never does.
    in.minimum = money("150");
    EXPECT_EQ(TDMTarq::CalculateInsDec(in).item8.toString(), "150.00");
    in.minimum = money("0");
    // With no revenue at all the composite rate has nothing to divide by, and 0.00 is expected
    // instead of an error.
    in.revenue = money("0");
    in.coiRevenue = money("0");
    i = TDMTarq::CalculateInsDec(in);
    EXPECT_EQ(i.item8.toString(), "0.00");
    EXPECT_EQ(i.compositeRate.toString(), "0.00");
}

// The credit note comes off the revenue of its own class: type 1 has 500 - 100 = 400, while type 0
// keeps its 200. At 10% and 5% that makes 40.00 and 10.00.
TEST_F(InsuranceDeclaration, RevenueByClassAndTheInsdecTable)
{
    // Ordinary rental (type 1), own-insurance (type 0) and a credit note of the first class.
    addBooking(1, {{"RA_NO", 1}, {"RESTYPE", 1}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 0}, {"CASHOUT", 25},
                   {"INSUREREV", 500.0}});
    addBooking(2, {{"RA_NO", 2}, {"RESTYPE", 0}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 0}, {"CASHOUT", 25},
                   {"INSUREREV", 200.0}});
    addBooking(3, {{"RA_NO", 3}, {"RESTYPE", 1}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 0}, {"CASHOUT", 26},
                   {"INSUREREV", 100.0}, {"CREDNOTE", true}});
    TDMTarq dm;
    const TDMTarq::Rpt03Figures f = run(dm);
    EXPECT_EQ(f.in.revenue.toString(), "400.00");
    EXPECT_EQ(f.in.coiRevenue.toString(), "200.00");
    EXPECT_EQ(f.items.item6.toString(), "40.00");
    EXPECT_EQ(f.items.item7.toString(), "10.00");
    db::Table t;
    // Checked on the file as the engine left it, before OpenNamedTable opens it.
    EXPECT_TRUE(db::IsSealedFile(dm.InsDecPath())) << "the table leaves the machine sealed";
    OpenNamedTable(t, dm.InsDecPath());
    EXPECT_EQ(t.fieldCount(), 64);
    EXPECT_EQ(t.recordCount(), 1);
    t.first();
    EXPECT_EQ(t.field("ACCOUNT").asString(), "00123");
    EXPECT_EQ(t.field("I_REV").asCurrency().toString(), "400.00");
    // P_THIRD carries item 8, the 40.00 and 10.00 together and before tax, not item 6 alone.
    EXPECT_EQ(t.field("P_THIRD").asCurrency().toString(), "50.00");
    EXPECT_EQ(t.field("TOTPREM").asCurrency().toString(), f.items.item10.toString());
    EXPECT_EQ(QFileInfo(dm.InsDecPath()).fileName(), "Insdec.ADT");
    // No silent-risk rate: no SilentRisk table.
    EXPECT_FALSE(dm.Rpt03Silent());
    EXPECT_FALSE(QFile::exists(dm.SilentRiskPath()));
}

// The add-on rates all differ from one another, and so do the days, so two products swapped in the
// table would show up as a mismatch.
TEST_F(InsuranceDeclaration, InsdecReadBackFieldByField)
{
    // Rates and the add-on products' rates on the site record; last period's carried-forward
    // work in progress; this period's add-on days and the tax already collected on them.
    for (const auto& [field, value] : {std::pair{"PAIRATE", 1.5}, std::pair{"PA8RATE", 2.0}, std::pair{"PERATE", 0.5},
                                       std::pair{"GITRATE", 0.25}, std::pair{"PAITAXRATE", 6.0}})
        setSystem(field, value);
    {
        db::Table system;
        open(system, "SYSTEM");
        system.edit();
        system.field("RCONNECT").setAsString("quotes.example");
        system.field("RSITEID").setAsString("SITE7");
        system.post();
    }
    // Period 5 is the one before the current period 6. Its IWIPCF and CWIPCF are expected back as
    // WIPBF=75.00 and COIWIPBF=25.00.
    add("STATS", {{"YEAR", 2007}, {"PERIOD", 5}, {"IWIPCF", 75.0}, {"CWIPCF", 25.0}});
    // Days times rates: 10 x 1.50, 4 x 2.00, 2 x 0.50 and 8 x 0.25 make 26.00 of add-ons. The tax
    // already collected is 1.20 + 0.40 + 0.10 + 0.30 = 2.00.
    add("STATS", {{"YEAR", 2007}, {"PERIOD", 6}, {"PAIDAYS", 10}, {"PA8DAYS", 4}, {"PEDAYS", 2}, {"GITDAYS", 8},
                  {"PAIIPT", 1.2}, {"PA8IPT", 0.4}, {"PEIPT", 0.1}, {"GITIPT", 0.3}, {"MINDAYS", 3}});
    addBooking(1, {{"RA_NO", 1}, {"RESTYPE", 1}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 0}, {"CASHOUT", 25},
                   {"INSUREREV", 500.0}});
    addBooking(2, {{"RA_NO", 2}, {"RESTYPE", 0}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 0}, {"CASHOUT", 25},
                   {"INSUREREV", 200.0}});
    TDMTarq dm;
    run(dm);
    db::Table t;
    EXPECT_TRUE(db::IsSealedFile(dm.InsDecPath())) << "the table leaves the machine sealed";
    OpenNamedTable(t, dm.InsDecPath());
    ASSERT_EQ(t.recordCount(), 1);
    t.first();
    // 3d = 0 + 500 - 75 = 425, 4d = 0 + 200 - 25 = 175; item 6 = 42.50, item 7 = 8.75,
    // item 8 = 51.25, item 9 = 2.56; extras tax 2.00; add-ons 15 + 8 + 1 + 2;
    // item 10 = (51.25 + 2.00 + 2.56) + 26.00 = 81.81. No fleet days: 1 revenue day.
    const QStringList expected = {
        "ACCOUNT=00123", "YEAR=2006", "PERIOD=9", "F_SIZE=0.00", "CARS=0", "VANS=0", "MINIBUSES=0", "I_REV=500.00",
        "I_COI=200.00", "I_PAI=0.00", "R_THIRD=10.00", "R_COI=5.00", "R_INSTAX=5.00", "R_OWNDAM=6.00", "P_COI=8.75",
        "P_THIRD=51.25", "P_INSTAX=2.56", "P_PAICAR=0.00", "P_PAIBUS=0.00", "P_OWNDAM=0.00", "VATDUE=0.00",
        "TOTPREM=81.81", "D_POST=2006-09-20", "WIPBF=75.00", "WIPCF=0.00", "COIWIPBF=25.00", "COIWIPCF=0.00",
        "I_PAI2=0.00", "I_PE=0.00", "I_GIT=0.00", "D_PAI1=10", "D_PAI2=4", "D_PE=2", "D_GIT=8", "R_PAI1=1.50",
        "R_PAI2=2.00", "R_PE=0.50", "R_GIT=0.25", "P_GIT=0.00", "VERNO=" + VersionNumber(), "L_VEMKO=true",
        "L_EMAIL=true", "RCONNECT=quotes.example", "RSITEID=SITE7", "D_FROM=2006-08-31", "RPUPD=600.00",
        "USABILITY=0.00", "L_MID=true", "MINDAYS=3"};
    // STATS is keyed by 2007 and 6, but the declaration carries the calendar month, YEAR=2006 and
    // PERIOD=9. RPUPD is the revenue of both classes over the one revenue day: (425 + 175) / 1 =
    // 600.00.
    for (const QString& e : expected) {
        // The name ends at the first equals sign and the rest is the value, so a value that held
        // another one would stay whole.
        const QString name = e.section('=', 0, 0), want = e.section('=', 1);
        EXPECT_EQ(exchangeFieldText(t.field(name)), want) << name.toStdString();
    }
    // The premium due goes to the statement of income, line 1/3.
    db::Table sdata;
    open(sdata, "S_DATA", "SDATA");
    ASSERT_TRUE(sdata.seek("13  ", db::SeekMode::Exact));
    // M6 is the column for period 6. It takes item 10, with the taxes and add-ons, not the bare
    // premium of 51.25.
    EXPECT_EQ(sdata.field("M6").asCurrency().toString(), "81.81");
}

// The premium is 500.00 x 2% = 10.00, and the table and the returned figures have to agree on it.
TEST_F(InsuranceDeclaration, ASilentRiskRateMakesItsTableThisRun)
{
    setSystem("SILENTRISK", 2.0);
    addBooking(1, {{"RA_NO", 1}, {"RESTYPE", 1}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 0}, {"CASHOUT", 25},
                   {"INSUREREV", 500.0}});
    TDMTarq dm;
    const TDMTarq::Rpt03Figures f = run(dm);
    ASSERT_TRUE(dm.Rpt03Silent());
    db::Table t;
    EXPECT_TRUE(db::IsSealedFile(dm.SilentRiskPath())) << "the table leaves the machine sealed";
    OpenNamedTable(t, dm.SilentRiskPath());
    EXPECT_EQ(t.fieldCount(), 9);
    t.first();
    EXPECT_EQ(t.field("REVENUE").asCurrency().toString(), "500.00");
    EXPECT_EQ(t.field("PREMIUM").asCurrency().toString(), "10.00");
    EXPECT_EQ(f.items.silentPremium.toString(), "10.00");
}

// 500.00 at 10% gives item 6 of 50.00, 5% tax on that is 2.50, and 52.50 is due. There is no
// own-insurance revenue, so the composite rate is 50 / 500, the same 10% as the insurance rate.
// The silent-risk page shows 500.00 x 2% = 10.00.
TEST_F(InsuranceDeclaration, TheLayoutPrintsTheDeclarationAndASilentRiskPage)
{
    setSystem("SILENTRISK", 2.0);
    addBooking(1, {{"RA_NO", 1}, {"RESTYPE", 1}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 0}, {"CASHOUT", 25},
                   {"INSUREREV", 500.0}});
    TDMTarq dm;
    run(dm);
    const Printed p = print(dm);
    ASSERT_EQ(p.pages, 2) << p.text.toStdString();
    const QString& t = p.text;
    EXPECT_TRUE(t.contains("Insurance declaration (interim report)")) << t.toStdString();
    EXPECT_TRUE(t.contains("Combined Invoice/Insurance Declaration"));
    EXPECT_TRUE(t.contains("1. Location Name :"));
    EXPECT_TRUE(t.contains("Cashout range from 20 to 27"));
    EXPECT_TRUE(t.contains("Insurance Premium due (10.00% of Item 3d)"));
    EXPECT_TRUE(t.contains("Customer Own Insurance Premium due (5.00% of Item 4d)"));
    EXPECT_TRUE(t.contains("Total Insurance Premium due (Items 6 and 7) net of IPT"));
    EXPECT_TRUE(t.contains("Insurance Premium Tax (5.00% of Item 8)"));
    EXPECT_TRUE(t.contains("Premium Assessment (composite rate of 10.00%)"));
    // The second page: the silent-risk premium as item 8, items 6 and 7 left out.
    EXPECT_TRUE(t.contains("Silent Risk Premium due (2.00% of Item 3d and 4d)"));
    // contains would also pass if the second page repeated this line, so the test counts it. The
    // own-insurance line does not add to the count, as it names 5.00% and Item 4d.
    EXPECT_EQ(t.count("Insurance Premium due (10.00% of Item 3d)"), 1);
    // The amounts, each with its currency sign.
    for (const char* line : {"3b. Insurable revenue for the month \u00a3 500.00",
                             "3d. Total for the month (Items 3c + 3b - 3a) \u00a3 500.00",
                             "Total insurable revenue (Items 3d and 4d) \u00a3 500.00",
                             "6. Insurance Premium due (10.00% of Item 3d) \u00a3 50.00",
                             "9. Insurance Premium Tax (5.00% of Item 8) \u00a3 2.50",
                             "10. Total premium due \u00a3 52.50",
                             "8. Silent Risk Premium due (2.00% of Item 3d and 4d) \u00a3 10.00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(line))) << line << "\n" << t.toStdString();
}

TEST_F(InsuranceDeclaration, WithoutASilentRiskRateOnePageAndNoOlderSilentRiskTable)
{
    // A rate when the window opened, none by the time the declaration is worked out.
    setSystem("SILENTRISK", 2.0);
    TDMTarq dm;
    run(dm);
    // Makes sure there is a table to remove; otherwise the check after the second Initialise would
    // pass even if nothing had been deleted.
    ASSERT_TRUE(QFile::exists(dm.SilentRiskPath()));
    setSystem("SILENTRISK", 0.0);
    // The same dm goes on without a new Create or SetVars, so Initialise itself has to notice the
    // changed rate and remove the earlier table.
    dm.Rpt03Initialise();
    EXPECT_FALSE(dm.Rpt03Silent());
    EXPECT_FALSE(QFile::exists(dm.SilentRiskPath()));
    const Printed p = print(dm);
    EXPECT_EQ(p.pages, 1);
    EXPECT_FALSE(p.text.contains("Silent Risk")) << p.text.toStdString();
    // An independent site.
    MainState().SetFlags(TMainState::FlagScheme, true);
    // Nothing is worked out again here: only the layout is rebuilt, so the different heading comes
    // from the flag alone.
    const Printed own = print(dm);
    EXPECT_TRUE(own.text.contains("1. Licencee Name")) << own.text.toStdString();
    EXPECT_FALSE(own.text.contains("Combined Invoice/Insurance Declaration"));
    MainState().SetFlags(TMainState::FlagScheme, false);
}

// Today is 20/09/2006. A honeymoon ending on 01/12/2006 holds the minimum off, and item 8 stays at
// 500 x 10% = 50.00. One ending today no longer does, so the last day already counts as after it,
// and 150.00 replaces the smaller 50.00.
TEST_F(InsuranceDeclaration, TheMinimumPremiumAppliesAfterTheHoneymoon)
{
    addBooking(1, {{"RA_NO", 1}, {"RESTYPE", 1}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 0}, {"CASHOUT", 25},
                   {"INSUREREV", 500.0}});
    setSystem("MIN_INS", 150.0);
    struct Case {
        QDate honeymoonEnds;
        const char *minimum, *item8;
        bool text;
    } cases[] = {{QDate(2006, 12, 1), "0.00", "50.00", false}, {QDate(2006, 9, 20), "150.00", "150.00", true}};
    for (const Case& c : cases) {
        db::Table system;
        open(system, "SYSTEM");
        system.edit();
        system.field("D_HM").setAsDate(c.honeymoonEnds);
        system.post();
        TDMTarq dm;
        const TDMTarq::Rpt03Figures f = run(dm);
        EXPECT_EQ(f.in.minimum.toString(), c.minimum) << c.honeymoonEnds.toString().toStdString();
        EXPECT_EQ(f.items.item8.toString(), c.item8);
        db::Table stats;
        open(stats, "STATS", "PERIOD");
        // The key is the year followed by the period right-aligned to two places, hence the blank
        // before the 6.
        ASSERT_TRUE(stats.seek("2007 6", db::SeekMode::Exact));
        // The statistics keep the minimum that was applied, 0.00 during the honeymoon, not the
        // 150.00 that stands on SYSTEM.
        EXPECT_EQ(stats.field("MIN_INS").asCurrency().toString(), c.minimum);
        EXPECT_EQ(print(dm).text.contains(QString::fromUtf8("(minimum \u00a3150)")), c.text);
    }
}

TEST_F(InsuranceDeclaration, RestoreMarkAndTheR12RateBands)
{
    // A restore logged in the period marks the cash-out range.
    add("BACKUP", {{"BUTYPE", false}, {"BUDATE", QDate(2006, 9, 10)}, {"RUTO", "Restore"}});
    // Two rate bands: the three missing ones repeat the last.
    {
        db::Table r12;
        open(r12, "R12");
        // There is no next() in this loop: deleting a record has to leave the cursor on the one
        // after it, and the loop ends when none is left.
        for (r12.first(); !r12.eof();)
            r12.deleteRecord();
    }
    addR12(100, 1, 2);
    addR12(200, 3, 4);
    TDMTarq dm;
    const TDMTarq::Rpt03Figures f = run(dm);
    EXPECT_EQ(f.restoreMark, "    *");
    // The mark has four blanks in front of it in the figures, but the text read back from the PDF
    // has a single one.
    EXPECT_TRUE(print(dm).text.contains("Cashout range from 20 to 27 *"));
    db::Table t;
    EXPECT_TRUE(db::IsSealedFile(dm.InsDecPath())) << "the table leaves the machine sealed";
    OpenNamedTable(t, dm.InsDecPath());
    t.first();
    const char* const expected[][3] = {{"100.00", "1.00", "2.00"}, {"200.00", "3.00", "4.00"}, {"200.00", "3.00", "4.00"},
                                       {"200.00", "3.00", "4.00"}, {"200.00", "3.00", "4.00"}};
    // The field names count from 1 and the array from 0: THRESH3 is compared with expected[2],
    // which repeats the 200.00 of the second band.
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(t.field(QString("THRESH%1").arg(n)).asCurrency().toString(), expected[n - 1][0]) << n;
        EXPECT_EQ(t.field(QString("LOW%1").arg(n)).asCurrency().toString(), expected[n - 1][1]) << n;
        EXPECT_EQ(t.field(QString("HIGH%1").arg(n)).asCurrency().toString(), expected[n - 1][2]) << n;
    }
}

TEST_F(InsuranceDeclaration, NoPreviousStatisticsBringsNothingForward)
{
    addBooking(1, {{"RA_NO", 1}, {"RESTYPE", 1}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 0}, {"CASHOUT", 25},
                   {"INSUREREV", 500.0}});
    TDMTarq dm;
    TDMTarq::Rpt03Figures f = run(dm);
    EXPECT_EQ(f.in.wipBf.toString(), "0.00");
    EXPECT_EQ(f.in.coiWipBf.toString(), "0.00");
    // With last period's record its carried-forward figures are brought forward.
    add("STATS", {{"YEAR", 2007}, {"PERIOD", 5}, {"IWIPCF", 75.0}, {"CWIPCF", 25.0}});
    // The second run on the same dm goes through Create and SetVars again and has to pick up the
    // record added in between. Item 3d then becomes 500 - 75 = 425.00.
    f = run(dm);
    EXPECT_EQ(f.in.wipBf.toString(), "75.00");
    EXPECT_EQ(f.in.coiWipBf.toString(), "25.00");
    EXPECT_EQ(f.items.item3d.toString(), "425.00");
}

namespace {

// The month end's table set and the engines in month-end mode.
struct MonthEndReturns : InsuranceDeclaration {
    // Whether SYSTEM's and STATS's first records can be locked through cursors of their own
    // at once (a lock still held would refuse them).
    void expectRecordsFree()
    {
        for (const char* name : {"SYSTEM", "STATS"}) {
            db::Table t;
            open(t, name);
            t.first();
            // An empty table has no record to lock, so the check below would prove nothing.
            ASSERT_FALSE(t.eof()) << name;
            // edit takes the lock and throws when another cursor holds it; cancel gives it back
            // without writing. Catching the error here reports the table by name and lets the loop
            // go on to the next one.
            try {
                t.edit();
                t.cancel();
            } catch (const db::DbError& e) {
                ADD_FAILURE() << name << " is still held: " << e.message().toStdString();
            }
        }
    }
};

} // namespace

TEST_F(MonthEndReturns, TheSiteAndStatisticsRecordsAreLetGoAfterEachReturn)
{
    addBooking(1, {{"RA_NO", 1}, {"RESTYPE", 1}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 0}, {"CASHOUT", 25},
                   {"INSUREREV", 500.0}, {"GRANDTOTAL", 600.0}});
    TDMTarq dm;
    dm.SiteNumber = "00123";
    // In month-end mode UpdateCreate comes before the Create steps. Both reports are then created
    // and given their variables before either is worked out, so the second one's setup already
    // exists while the first one runs.
    ASSERT_TRUE(dm.UpdateCreate());
    ASSERT_TRUE(dm.Rpt02Create(true));
    ASSERT_TRUE(dm.Rpt03Create(true));
    ASSERT_TRUE(dm.Rpt02SetVars());
    ASSERT_TRUE(dm.Rpt03SetVars());
    dm.Rpt02Initialise();
    // dm still exists at this point, so a free record means that Initialise let it go, not dm's
    // destructor.
    expectRecordsFree();
    dm.Rpt03Initialise();
    expectRecordsFree();
    // Month-end mode stamps the run on the statistics record.
    db::Table stats;
    open(stats, "STATS", "PERIOD");
    ASSERT_TRUE(stats.seek("2007 6", db::SeekMode::Exact));
    EXPECT_EQ(stats.field("D_RUN").asDate(), Today);
    // INSREV comes from the booking's INSUREREV of 500.00, not from its GRANDTOTAL of 600.00.
    EXPECT_EQ(stats.field("INSREV").asCurrency().toString(), "500.00");
    EXPECT_TRUE(print(dm).text.contains("Month end insurance declaration"));
}

TEST_F(MonthEndReturns, AReturnThatFailsLetsGoOfTheRecordsToo)
{
    // 1,000,000,000.00 of revenue (far beyond any site) does not fit Mthsum's RENTREV: the
    // summary fails after taking its records.
    addBooking(1, {{"RA_NO", 1}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 0}, {"CASHOUT", 25},
                   {"GRANDTOTAL", 1000000000.0}});
    TDMTarq dm;
    dm.SiteNumber = "00123";
    ASSERT_TRUE(dm.UpdateCreate());
    ASSERT_TRUE(dm.Rpt02Create(true));
    ASSERT_TRUE(dm.Rpt02SetVars());
    EXPECT_THROW(dm.Rpt02Initialise(), db::DbError);
    // The records have to be free as soon as the exception has left Rpt02Initialise, with dm still
    // in use.
    expectRecordsFree();
}

TEST_F(InsuranceDeclaration, ClearancesSiteSettingsAndThePerVehicleBlock)
{
    // This entry belongs to the period: cash out 26 lies within 20 to 27, and its date is after
    // the last run. The next one is outside on both counts, with cash out 12 and a date in July,
    // so the test does not tell which of the two decides.
    add("CLEARLOG", {{"RESNO", 12}, {"RENTER", 345}, {"CLEARCODE", "AB12"}, {"CLEARDATE", QDate(2006, 9, 12)},
                     {"CLEARTIME", "10:30"}, {"CASHOUT", 26}});
    add("CLEARLOG", {{"RESNO", 13}, {"RENTER", 346}, {"CLEARCODE", "ZZ99"}, {"CLEARDATE", QDate(2006, 7, 1)},
                     {"CLEARTIME", "11:00"}, {"CASHOUT", 12}});
    setSystem("SILENTRISK", 2.0);
    // For each mode, present has to be printed and absent must not be; silentLine is the wording
    // of the silent-risk premium, which changes with the mode.
    struct Case {
        bool perVehicle;
        const char* present;
        const char* absent;
        const char* silentLine;
    } cases[] = {
        {false, "Revenue Assessment", "Vehicle premium report", "Silent Risk Premium due (2.00% of Item 3d and 4d)"},
        {true, "Total Insurance Premium due net of IPT", "Revenue Assessment", "Total Silent Risk Premium due"}};
    for (const Case& c : cases) {
        // Set before dm is made, so that the working out and the printing both see the same mode.
        MainState().SetFlags(TMainState::FlagPerCar, c.perVehicle);
        TDMTarq dm;
        const TDMTarq::Rpt03Figures f = run(dm);
        ASSERT_EQ(f.clearances, QStringList{"12/09/2006 10:30     12    345 AB12"});
        const Printed p = print(dm);
        const QString& t = p.text;
        EXPECT_EQ(p.pages, 2) << c.perVehicle;
        EXPECT_TRUE(t.contains("Driver clearances issued")) << t.toStdString();
        // The entry in f.clearances is padded into columns; the PDF text has one blank between the
        // values.
        EXPECT_TRUE(t.contains("12/09/2006 10:30 12 345 AB12"));
        EXPECT_TRUE(t.contains("Send reports Yes"));
        EXPECT_TRUE(t.contains("Agreements overdue/not invoiced"));
        EXPECT_TRUE(t.contains(c.present)) << c.perVehicle << t.toStdString();
        EXPECT_FALSE(t.contains(c.absent)) << c.perVehicle;
        EXPECT_TRUE(t.contains(c.silentLine)) << c.perVehicle;
        EXPECT_EQ(t.contains("Vehicle premium report"), c.perVehicle);
    }
    // The flag belongs to MainState() and not to dm, so it would outlast the loop if it were not
    // put back.
    MainState().SetFlags(TMainState::FlagPerCar, false);
}
