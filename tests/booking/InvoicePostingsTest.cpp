// The postings of an invoice and a credit note to the nominal totals, the VAT analysis, the
// statistics and the statement of income, on real tables of a data folder.
#include "booking/InvoicePostings.h"
#include "db/Clock.h"
#include "main/SharedState.h"
#include "schema/Schema.h"
#include "support/Amounts.h"
#include "support/QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::money;

// Each test gets a fresh fixture, so postings start from newly created tables. `dir` is declared
// first and is therefore destroyed last, after the table objects that work in its folder.
struct InvoicePostings : ::testing::Test {
    QTemporaryDir dir;
    db::Table nominal, vat, extras, extDefs, stats, sdata;
    std::unique_ptr<TInvoicePostingTables> tables;
    // The clock is fixed on this day, and the extras test expects it as the INVDATE of the lines
    // it invoices.
    const QDate Today{2026, 12, 14};

    void SetUp() override
    {
        db::setFixedNow(QDateTime(Today, QTime(10, 0)));
        // The state is shared by the whole process, so it is replaced before the settings below;
        // otherwise values from an earlier test would remain.
        MainState() = TMainState();
        MainState().SetLocation(TMainState::LocDataFolder, dir.path());
        // Year 2027 and period 9 come back in the VAT rows as 2027/9, in the statistics key as
        // "2027 9" and in the income table as column M9.
        MainState().SetPeriodNumbers(TMainState::PeriodAccYear, 2027);
        MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, 9);
        // Position matters, because each code is stored under its index. The tests expect the
        // gross amount on 1100, rate 1 VAT on 2200, hire on 4000 and mileage on 4010.
        const char* const codes[] = {"2200", "2201", "2202", "2203", "2204", "1100", "1200", "4000", "4010"};
        for (int i = 0; i < 9; ++i)
            MainState().SetNominalCodes(i, codes[i]);
        MainState().SetVATCodes(0, 1);
        MainState().SetVATCodes(1, 1);
        // Percentages in order of the rate codes, which count from 1: code 1 is 20 % and code 2 is
        // 0 %, as the expected VAT rows show.
        MainState().AgreementVAT({money(20), money(0), money(5), money(0), money(0)});
        schema::createTables(dir.path(), schema::FolderKind::Data, {"NOMINAL", "VAT", "EXTRA", "EXTDEF", "STATS", "S_DATA"});
        open(nominal, "NOMINAL", "CODE");
        open(vat, "VAT", "RATE");
        open(extras, "EXTRA", "RESERVE");
        open(extDefs, "EXTDEF", "EXTDEF");
        open(stats, "STATS", "PERIOD");
        open(sdata, "S_DATA", "SDATA");
        // Limits the extras to reserve 500, the number `addExtra` writes. The key is right-aligned
        // to six characters.
        extras.setScope("   500", "   500");
        // Definitions beyond the starting data: a product "PE" and a rental-and-insurance extra.
        define("PE", 2, "4026", false, true);
        define("INS", 1, "4027", true, true);
        // The bundle works on the fixture's own table objects, so a table that a test reopens in
        // another folder is also the one the next posting uses.
        tables.reset(new TInvoicePostingTables{nominal, vat, extras, extDefs, stats, sdata});
    }
    void TearDown() override { db::setFixedNow(QDateTime()); }

    // The folder, name and index are set before opening; the index decides the form of the keys
    // that `seek` and `setScope` take.
    void open(db::Table& t, const QString& name, const QString& index)
    {
        t.setFolder(dir.path());
        t.setTableName(name);
        t.setIndexName(index);
        t.open();
    }
    // `rentRev` makes the extra count as rental revenue and `insure` as insurance revenue. The two
    // are independent: an extra can have both or neither.
    void define(const QString& item, int vatCode, const QString& nominalCode, bool rentRev, bool insure)
    {
        extDefs.append();
        extDefs.field("ITEM").setAsString(item);
        extDefs.field("VAT").setAsInteger(vatCode);
        extDefs.field("NOMINAL").setAsString(nominalCode);
        extDefs.field("RENTREV").setAsBoolean(rentRev);
        extDefs.field("INSURE").setAsBoolean(insure);
        extDefs.post();
    }
    // `levy` is held apart from goods and VAT. An `interim` of 0 puts the line on the invoice
    // being posted; another value marks a line of an earlier interim invoice, which the posting
    // must leave alone.
    void addExtra(const QString& item, double goods, double vatAmount, double levy, int interim = 0)
    {
        extras.append();
        extras.field("RESERVE").setAsInteger(500);
        extras.field("ITEM").setAsString(item);
        extras.field("TOTALCOST").setAsCurrency(money(goods));
        extras.field("VAT").setAsCurrency(money(vatAmount));
        extras.field("IPT").setAsCurrency(money(levy));
        extras.field("INTERIM").setAsInteger(interim);
        extras.post();
    }
    // The smallest consistent set of figures: 100.00 of hire plus 20 % VAT makes 120.00. `close`
    // true posts an invoice and false a credit note, which reverses the signs.
    static TInvoiceFigures hireOnly(bool close)
    {
        TInvoiceFigures f;
        f.close = close;
        f.hireGoods = money(100);
        f.hireVAT = money(20);
        f.invoiceGoods = money(100);
        f.invoiceTotal = money(120);
        f.daysToInvoice = 5;
        f.daysOnRent = 5;
        return f;
    }
    // Maps each nominal code to its total, debits positive and credits negative. Comparing the
    // whole map also catches a posting to an unexpected code. Walking the table moves its cursor.
    QMap<QString, double> nominalTotals()
    {
        QMap<QString, double> m;
        for (nominal.first(); !nominal.eof(); nominal.next())
            m[nominal.field("CODE").asString()] = nominal.field("VALUE").asCurrency().toDouble();
        return m;
    }
    // Debits and credits must cancel, so a balanced posting gives 0. Adding up as Currency and
    // converting once at the end keeps binary rounding out of the exact comparison.
    double nominalSum()
    {
        Currency sum;
        for (nominal.first(); !nominal.eof(); nominal.next())
            sum += nominal.field("VALUE").asCurrency();
        return sum.toDouble();
    }
    // One string per row, "rate year/period goods vat", in the order of the open index, so a
    // comparison also checks the number of rows and their order.
    QStringList vatRows()
    {
        QStringList rows;
        for (vat.first(); !vat.eof(); vat.next())
            rows << QString("%1 %2/%3 %4 %5")
                        .arg(vat.field("RATE").asInteger())
                        .arg(vat.field("YEAR").asInteger())
                        .arg(vat.field("PERIOD").asInteger())
                        .arg(vat.field("OUT_GOODS").asCurrency().toString())
                        .arg(vat.field("OUT_VAT").asCurrency().toString());
        return rows;
    }
    double statistic(const QString& field)
    {
        // The period is padded to two characters in the key. A missing row gives -99999, so it
        // can't pass for a real total of 0.
        if (!stats.seek("2027 9", db::SeekMode::Exact))
            return -99999;
        return stats.field(field).asCurrency().toDouble();
    }
    // `code` must be padded to three characters, as in "1  ", because the seek is exact. M9 is the
    // column of the period set in `SetUp`.
    double incomeLine(const QString& code)
    {
        if (!sdata.seek("0" + code, db::SeekMode::Exact))
            return -99999;
        return sdata.field("M9").asCurrency().toDouble();
    }
};

TEST_F(InvoicePostings, HireOnlyPostsControlIncomeAndOneVatRate)
{
    // The three base values are the rental revenue, the insurance revenue and whether the hire
    // lies below the insurer's minimum.
    const TInvoicePostings p = WriteVATNominal(*tables, hireOnly(true), {money(100), money(100), false});
    EXPECT_EQ(nominalTotals(), (QMap<QString, double>{{"1100", 120}, {"4000", -100}, {"2200", -20}}));
    EXPECT_EQ(nominalSum(), 0.0);
    EXPECT_EQ(vatRows(), QStringList({"1 2027/9 100.00 20.00"}));
    EXPECT_EQ(p.RentalRevenue, money(100));
    EXPECT_EQ(p.InsuranceRevenue, money(100));
    // The key of the analysis: rate, year, period right-aligned.
    EXPECT_TRUE(vat.seek("12027 9", db::SeekMode::Exact));
}

TEST_F(InvoicePostings, ACreditNotePostsTheOppositeExceptTheCounts)
{
    // 300 is the distance, and the flag after it says whether the vehicle has a tachograph, in
    // which case the distance is converted to miles.
    const TStatsFigures s{5, 1, 1, 300, false, money(100), false, false};
    const TInvoicePostings invoice = WriteVATNominal(*tables, hireOnly(true), {money(100), money(125), true});
    EXPECT_EQ(SortStats(*tables, invoice, s), money(100));
    EXPECT_EQ(statistic("REVDAYS"), 5);
    EXPECT_EQ(statistic("MINDAYS"), 1);
    EXPECT_EQ(statistic("INSREV"), 125);

    const TInvoicePostings credit = WriteVATNominal(*tables, hireOnly(false), {money(100), money(125), true});
    // The credit note doesn't pass on the below-minimum flag although it is given as true, and
    // MINDAYS below stays at the invoice's 1.
    EXPECT_FALSE(credit.BelowMinimumValue);
    EXPECT_EQ(SortStats(*tables, credit, s), money(-100));
    // Reversed rows stay in the tables with zero amounts; they aren't deleted.
    EXPECT_EQ(nominalTotals(), (QMap<QString, double>{{"1100", 0}, {"4000", 0}, {"2200", 0}}));
    EXPECT_EQ(vatRows(), QStringList({"1 2027/9 0.00 0.00"}));
    for (const char* f : {"REVDAYS", "TOTMILES", "RENTREV", "INSREV", "EXTRAREV"})
        EXPECT_EQ(statistic(f), 0) << f;
    // A count, not an amount: the invoice and the credit note each add one.
    EXPECT_EQ(statistic("CLOSED"), 2);
    EXPECT_EQ(statistic("MINDAYS"), 1);
    EXPECT_EQ(incomeLine("1  "), 0);
}

TEST_F(InvoicePostings, HireAndMileageAtOneRateMakeOneVatPosting)
{
    TInvoiceFigures f = hireOnly(true);
    f.mileageGoods = money(30);
    f.mileageVAT = money(6);
    f.invoiceGoods = money(130);
    f.invoiceTotal = money(156);
    WriteVATNominal(*tables, f, {money(130), money(130), false});
    // Goods of 100 + 30 and VAT of 20 + 6 share one row, while the income stays split between 4000
    // and 4010.
    EXPECT_EQ(vatRows(), QStringList({"1 2027/9 130.00 26.00"}));
    EXPECT_EQ(nominalTotals(), (QMap<QString, double>{{"1100", 156}, {"4000", -100}, {"4010", -30}, {"2200", -26}}));
    EXPECT_EQ(nominalSum(), 0.0);
}

TEST_F(InvoicePostings, ExtrasOfTheInvoiceWithProductsRevenuesAndLevy)
{
    // PAI (12 % levy, zero rate), PE stored short, a rental-and-insurance extra, a damage
    // charge, a cross hire and a line of an earlier interim invoice (not this invoice's).
    addExtra("PAI", 40, 0, 4.80);
    addExtra("PE", 10, 0, 1.20);
    addExtra("INS", 15, 3, 0);
    addExtra("XXX", 50, 10, 0);
    addExtra("CSE", 5, 1, 0, 1);
    // With neither flag set, the damage charge counts only as extra revenue. The definition must
    // exist before the posting looks it up.
    define("DAM", 1, "4070", false, false);
    addExtra("DAM", 80, 16, 0);
    TInvoiceFigures f = hireOnly(true);
    f.extrasGoods = money(195);
    f.invoiceGoods = money(295);
    // Goods 295, hire VAT 20, extras VAT 3 + 10 + 16 = 29 and levy 4.80 + 1.20 = 6 make 350.00;
    // the interim line is in none of them.
    f.invoiceTotal = money(295 + 20 + 29 + 6);
    f.levyNominal = "2300";
    const TInvoicePostings p = WriteVATNominal(*tables, f, {money(100), money(100), false});
    EXPECT_EQ(nominalSum(), 0.0);
    EXPECT_EQ(nominalTotals()["2300"], -6.0);
    EXPECT_EQ(nominalTotals()["4025"], -40.0);
    EXPECT_EQ(nominalTotals().value("4030"), 0.0); // the interim line is not on this invoice
    // Rate 1 takes hire 100, INS 15, XXX 50 and DAM 80, which is 245 with VAT of 49. Rate 2 takes
    // PAI 40 and PE 10. The levy isn't part of the VAT analysis.
    EXPECT_EQ(vatRows(), QStringList({"1 2027/9 245.00 49.00", "2 2027/9 50.00 0.00"}));
    EXPECT_EQ(p.RentalRevenue, money(100 + 15 + 50));           // INS and XXX count as rental revenue
    EXPECT_EQ(p.InsuranceRevenue, money(100 + 40 + 10 + 15));   // PAI, PE, INS
    EXPECT_EQ(p.ExtraRevenue, money(40 + 10 + 80));             // not rental revenue
    EXPECT_EQ(p.RentalOnlyExtras, money(50));
    EXPECT_EQ(p.DamageCharges, money(80));
    EXPECT_EQ(p.LeaseRevenue, money(50));
    EXPECT_EQ(p.ProductDays[ipPAI], 5);
    EXPECT_EQ(p.ProductDays[ipPE], 5);
    EXPECT_EQ(p.ProductIPT[ipPAI], money(4.80));

    SortStats(*tables, p, {5, 1, 0, 1000, true, money(295), false, false});
    EXPECT_EQ(statistic("PAIDAYS"), 5);
    EXPECT_EQ(statistic("PEDAYS"), 5);
    EXPECT_EQ(statistic("PECHARGE"), 10);
    EXPECT_EQ(statistic("PAIIPT"), 4.80);
    EXPECT_EQ(statistic("EXTRAREV"), 130);
    EXPECT_EQ(statistic("LEASEREV"), 50);
    // A tachograph vehicle's 1000 units count 621.5 miles; the statistics keep the decimals
    // (the monthly summary rounds the period's total).
    EXPECT_EQ(statistic("TOTMILES"), 621.5);
    EXPECT_EQ(incomeLine("1  "), 165);
    EXPECT_EQ(incomeLine("2  "), 50);
    EXPECT_EQ(incomeLine("6  "), 80);
    // The last line takes what the others leave of the 295 of goods, here 0.
    EXPECT_EQ(incomeLine("7  "), 295 - 165 - 80 - 50);

    // This invoice's lines are marked invoiced today; the interim line is not.
    for (extras.first(); !extras.eof(); extras.next())
        EXPECT_EQ(extras.field("INVDATE").asDate(), extras.field("INTERIM").asInteger() == 0 ? Today : QDate())
            << extras.field("ITEM").asString().toStdString();
}

TEST_F(InvoicePostings, CollisionDamageWaiverOnlyWhenCharged)
{
    TInvoiceFigures f = hireOnly(true);
    f.cdwPerDay = money(12);
    // The waiver follows the days to invoice, not the 5 days on rent: 12.00 x 3 = 36.00. The
    // figures give VAT only for the hire, so the 27.20 expected below includes 7.20 worked out on
    // the waiver.
    f.daysToInvoice = 3;
    f.invoiceGoods = money(136);
    f.invoiceTotal = money(163.20);
    const TInvoicePostings p = WriteVATNominal(*tables, f, {money(100), money(100), false});
    EXPECT_EQ(vatRows(), QStringList({"1 2027/9 136.00 27.20"}));
    EXPECT_EQ(nominalTotals()["4020"], -36.0);
    EXPECT_EQ(nominalSum(), 0.0);
    EXPECT_EQ(p.RentalRevenue, money(136));
    EXPECT_EQ(p.InsuranceRevenue, money(136));

    // Below the insurer's minimum the base revenue holds the waiver already: it counts once
    // (a minimum of 90.00 over 3 days and 18.00 of CDW make 108.00, not 126.00).
    TInvoiceFigures low = hireOnly(true);
    low.hireGoods = money(60);
    low.cdwPerDay = money(6);
    low.daysToInvoice = 3;
    low.invoiceGoods = money(78);
    low.invoiceTotal = money(93.60);
    // Rental revenue still gains the waiver, 60 + 18 = 78, while the 108 of insurance revenue is
    // taken as it stands.
    const TInvoicePostings below = WriteVATNominal(*tables, low, {money(60), money(108), true});
    EXPECT_EQ(below.InsuranceRevenue, money(108));
    EXPECT_EQ(below.RentalRevenue, money(78));
    EXPECT_TRUE(below.BelowMinimumValue);

    // The own-insurance hire charges none, whatever rate is left on the booking.
    QTemporaryDir other;
    // The two postings above have already put waiver amounts on 4020 and in the VAT row, so these
    // tables move to an empty folder, where the totals show the next posting alone.
    nominal.close();
    vat.close();
    schema::createTables(other.path(), schema::FolderKind::Data, {"NOMINAL", "VAT"});
    nominal.setFolder(other.path());
    nominal.open();
    vat.setFolder(other.path());
    vat.open();
    TInvoiceFigures own = hireOnly(true);
    own.cdwPerDay = money(12);
    // Without this flag, 12.00 over 5 days would add 60.00 to 4020 and to the VAT goods.
    own.ownInsurance = true;
    WriteVATNominal(*tables, own, {money(100), money(100), false});
    EXPECT_EQ(nominalTotals().value("4020"), 0.0);
    EXPECT_EQ(vatRows(), QStringList({"1 2027/9 100.00 20.00"}));
}

TEST_F(InvoicePostings, AnExtraWithoutDefinitionIsRefused)
{
    addExtra("ZZZ", 10, 2, 0);
    try {
        WriteVATNominal(*tables, hireOnly(true), {money(100), money(100), false});
        // `FAIL` records the failure and leaves the test, so a posting that goes through without
        // an exception can't pass.
        FAIL() << "no refusal";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "The extra ZZZ has no definition");
    }
}

} // namespace
