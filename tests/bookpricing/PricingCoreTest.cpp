// The figures of a hire without widgets: days on rent, both price-list styles, excess mileage,
// credit-note miles, liabilities, CDW, extras, totals, revenue, the discount and the vehicle
// warnings.
#include "booking/pricing/PricingCore.h"
#include "main/SharedState.h"
#include "support/Amounts.h"

#include <gtest/gtest.h>

using namespace pricing;

namespace {

using testsupport::money;

struct PricingCore : ::testing::Test {
    void SetUp() override
    {
        MainState() = TMainState();
        // Agreement rates: code 1 20%, code 2 0%.
        MainState().SetVATRates(5, money("20"));
        MainState().SetVATRates(6, money("0"));
    }
};

RateColumns oldList()
{
    RateColumns r;
    r.daily = money("40");
    r.additional = money("30");
    r.weekly = money("200");
    r.monthly = money("180");
    r.overnight = money("25");
    r.weekend = money("70");
    for (int i = 0; i < 10; ++i)
        r.band[i] = Currency::fromInt(50 - 4 * i); // 50, 46, 42, ...
    return r;
}

TEST_F(PricingCore, DaysOnRentAndInsuranceDays)
{
    const QDate d1(2026, 3, 2), d3(2026, 3, 4);
    struct Case {
        const char* out;
        QDate end;
        const char* back;
        int days, insuranceDays;
    } cases[] = {
        {"10.00", d3, "10.00", 2, 2},
        {"10.00", d3, "10.01", 3, 2},
        {"10.00", d3, "09.59", 2, 2},
        {"10.00", d3, "10.45", 3, 2},
        {"10.00", d3, "11.00", 3, 3},
        {"10.00", d1, "10.00", 0, 0}, // same date and time: refused by the caller (below 1)
        {"23.30", d3, "00.15", 2, 1}, // within the hour across midnight
    };
    for (const Case& c : cases) {
        const int days = DaysOnRent(d1, money(c.out), c.end, money(c.back));
        EXPECT_EQ(days, c.days) << c.out << " " << c.back;
        EXPECT_EQ(InsuranceDays(days, money(c.out), money(c.back)), c.insuranceDays) << c.out << " " << c.back;
    }
}

TEST_F(PricingCore, RentalToDateAndDayLimits)
{
    const QDate start(2026, 3, 2);
    EXPECT_EQ(RentalToDate(2, start, money("10.00"), money("10.00")), QDate(2026, 3, 4));
    EXPECT_EQ(RentalToDate(3, start, money("10.00"), money("10.01")), QDate(2026, 3, 4));
    // A credit note carries at most the agreement's hire days.
    EXPECT_EQ(CreditNoteDays(10, 7), 7);
    EXPECT_EQ(CreditNoteDays(3, 7), 3);
    EXPECT_EQ(CreditNoteDays(0, 7), 0);
    // Per-day extras: the days charged less the days invoiced, on every booking.
    EXPECT_EQ(PerDayExtraDays(7, 0), 7);
    EXPECT_EQ(PerDayExtraDays(4, 0), 4); // 5 days on rent, 4 charged: 4, as the hire
    EXPECT_EQ(PerDayExtraDays(7, 5), 2);
    EXPECT_EQ(PerDayExtraDays(3, 5), 0);
}

TEST_F(PricingCore, OldPriceList)
{
    const RateColumns r = oldList();
    struct Case {
        int days, monthlyFrom;
        bool weekend;
        const char *out, *back, *hire, *daily;
    } cases[] = {
        {1, 28, false, "18.00", "09.00", "25", "25"},   // overnight
        {1, 28, false, "17.00", "09.00", "40", "40"},   // not after 17.00
        {1, 28, false, "18.00", "10.00", "40", "40"},   // not before 10.00
        {6, 28, false, "10.00", "10.00", "190", "31.6667"}, // DAILY + 5 x ADDITIONAL, four decimals
        {7, 28, false, "10.00", "10.00", "200", "28.5714"},
        {8, 28, false, "10.00", "10.00", "230", "28.75"},
        {14, 28, false, "10.00", "10.00", "400", "28.5714"},
        {27, 28, false, "10.00", "10.00", "780", "28.8889"}, // 3 x WEEKLY + 6 x ADDITIONAL
        {28, 28, false, "10.00", "10.00", "720", "25.7143"}, // 4 x MONTHLY
        {7, 0, false, "10.00", "10.00", "180", "25.7143"},   // no threshold: MONTHLY from 7 days
        {6, 0, false, "10.00", "10.00", "190", "31.6667"},
        {3, 28, true, "10.00", "10.00", "70", "70"},          // weekend box: WEEKEND whatever the days
        {9, 28, true, "10.00", "10.00", "70", "70"},
    };
    for (const Case& c : cases) {
        const HirePrice p = OldPriceList(r, c.days, c.monthlyFrom, c.weekend, money(c.out), money(c.back));
        EXPECT_EQ(p.hireCharge, money(c.hire)) << c.days << " days from " << c.monthlyFrom;
        EXPECT_EQ(p.dailyRate, money(c.daily)) << c.days << " days from " << c.monthlyFrom;
    }
}

TEST_F(PricingCore, DayBands)
{
    const RateColumns r = oldList();
    const std::array<int, 9> limits{3, 7, 14, 0, 0, 0, 0, 0, 0};
    struct Case {
        int days, band;
    } cases[] = {{1, 1}, {3, 1}, {4, 2}, {7, 2}, {8, 3}, {14, 3}, {15, 4}, {400, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(DayBand(BandLimits(limits), c.days), c.band) << c.days;
        const HirePrice p = DayBandPrice(r, limits, c.days, false);
        EXPECT_EQ(p.dailyRate, r.band[c.band - 1]) << c.days;
        EXPECT_EQ(p.hireCharge, r.band[c.band - 1] * c.days) << c.days;
    }
    // Limits 3, 7, 0: 8 days in band 3 (9999).
    EXPECT_EQ(BandLimits({3, 7, 0, 5, 0, 0, 0, 0, 0}), (std::vector<int>{3, 7, 9999}));
    EXPECT_EQ(DayBand(BandLimits({3, 7, 0, 0, 0, 0, 0, 0, 0}), 8), 3);
    // All nine set: the ninth becomes 9999, so band 9 starts after the eighth limit.
    const std::array<int, 9> nine{2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(DayBand(BandLimits(nine), 9), 8);
    EXPECT_EQ(DayBand(BandLimits(nine), 10), 9);
    EXPECT_EQ(DayBand(BandLimits(nine), 11), 9);
    EXPECT_EQ(DayBandPrice(r, nine, 11, false).dailyRate, r.band[8]);
    // Weekend: WEEKEND per day.
    EXPECT_EQ(DayBandPrice(r, limits, 3, true).hireCharge, money("210"));
}

TEST_F(PricingCore, ExcessMileageAndCreditMiles)
{
    struct Case {
        const char* free;
        int days;
        int driven;
        const char* pence;
        const char *goods, *vat;
    } cases[] = {
        {"100", 3, 450, "10.00", "15.00", "3.00"}, // 150 excess miles
        {"100", 3, 300, "10.00", "0", "0"},        // exactly the allowance
        {"0", 1, 401, "10.00", "40.10", "8.02"},   // no free miles: every mile is excess
    };
    for (const Case& c : cases) {
        MileageInput in{money(c.free), c.days, c.driven, money(c.pence), 1, c.days, false};
        const Figures f = ExcessMileage(in);
        EXPECT_EQ(f.goods, money(c.goods)) << c.driven;
        EXPECT_EQ(f.vat, money(c.vat)) << c.driven;
        EXPECT_EQ(f.total(), money(c.goods) + money(c.vat)) << c.driven;
    }
    EXPECT_EQ(ExcessMiles({money("100"), 3, 450, money("10"), 1, 3, false}), money("150"));
    // Credit note: 50 miles at 12 pence whatever the allowance.
    for (const char* free : {"0", "100", "250"}) {
        const Currency total = CreditTotalMiles(money("50"), money(free), 3);
        MileageInput in{money(free), 3, total.wholeUnits(), money("12.00"), 1, 3, false};
        EXPECT_EQ(ExcessMiles(in), money("50")) << free;
        EXPECT_EQ(ExcessMileage(in).goods, money("6.00")) << free;
    }
    // The high-mileage question: above 2 x days x free miles (200 a day when none are free).
    EXPECT_FALSE(HighMileage(400, 1, money("0")));
    EXPECT_TRUE(HighMileage(401, 1, money("0")));
    EXPECT_FALSE(HighMileage(600, 3, money("100")));
    EXPECT_TRUE(HighMileage(601, 3, money("100")));
}

TEST_F(PricingCore, Liabilities)
{
    LiabilityInput group;
    group.damage = money("250");
    group.theft = money("1000");
    group.overheight = money("500");
    group.cdwDamage = money("300");
    group.cdwTheft = money("500");
    group.cdwOverheight = money("800");
    group.minibusDamage = money("750");
    group.minibusDamageCdw = money("500");

    Liabilities l = WorkOutLiabilities(group);
    EXPECT_EQ(l.damage, money("250"));
    EXPECT_EQ(l.theft, money("1000"));
    // Minibus without CDW: the first minimum deposit and the theft floor.
    LiabilityInput minibus = group;
    minibus.minibus = true;
    l = WorkOutLiabilities(minibus);
    EXPECT_EQ(l.damage, money("750"));
    EXPECT_EQ(l.theft, money("1500"));
    EXPECT_EQ(l.overheight, money("1000"));
    // With CDW: the second minimum deposit, or CDWDAMAGE when higher.
    minibus.cdw = true;
    EXPECT_EQ(WorkOutLiabilities(minibus).damage, money("500"));
    minibus.cdwDamage = money("600");
    EXPECT_EQ(WorkOutLiabilities(minibus).damage, money("600"));
    EXPECT_EQ(WorkOutLiabilities(minibus).theft, money("1000"));
    // Overheight: CDWOVER 800 rises to 1000, 1500 stays.
    EXPECT_EQ(WorkOutLiabilities(minibus).overheight, money("1000"));
    minibus.cdwOverheight = money("1500");
    EXPECT_EQ(ApplyLiability(money("2000"), WorkOutLiabilities(minibus).overheight, true), money("1500"));
    // A clearance excess raises the damage excess.
    LiabilityInput cleared = group;
    cleared.damage = money("500");
    cleared.clearanceExcess = money("1000");
    EXPECT_EQ(WorkOutLiabilities(cleared).damage, money("1000"));
    // Forced: replaced; otherwise only raised.
    EXPECT_EQ(ApplyLiability(money("900"), money("500"), true), money("500"));
    EXPECT_EQ(ApplyLiability(money("900"), money("500"), false), money("900"));
    EXPECT_EQ(ApplyLiability(money("100"), money("500"), false), money("500"));
}

TEST_F(PricingCore, CdwAndExtras)
{
    CdwDefinition cdw;
    cdw.vatCode = 1;
    cdw.iptRate = money("5");
    const Figures c = CdwCharge(money("5"), 3, 3, cdw, false);
    EXPECT_EQ(c.goods, money("15.00"));
    EXPECT_EQ(c.vat, money("3.00"));
    EXPECT_EQ(c.levy, money("0.75"));
    EXPECT_EQ(CdwCharge(money("5"), 3, 3, cdw, true).total(), Currency()); // own insurance

    struct Case {
        const char* cost;
        bool perDay;
        int days;
        bool creditNote;
        const char* creditable;
        bool charge;
        int vatCode;
        const char* ipt;
        const char *goods, *vat, *levy;
        const char* what;
    } cases[] = {
        {"5", true, 7, false, "0", true, 1, "0", "35.00", "7.00", "0", "per day, 7 days"},
        {"5", true, 2, false, "0", true, 1, "0", "10.00", "2.00", "0", "per day, 2 days left"},
        {"20", false, 0, false, "0", false, 1, "5", "-20.00", "-4.00", "-1.00", "a credit extra"},
        {"30", false, 0, true, "12", true, 1, "0", "12.00", "2.40", "0", "credit note: at most CREDAMNT"},
        {"20", false, 0, true, "12", false, 1, "0", "-12.00", "-2.40", "0", "credit note of a credit extra"},
        // A credit extra was invoiced below 0: the credit note caps at its size, sign from the extra.
        {"0", false, 0, true, "-20", false, 1, "0", "0", "0", "0", "credit note: credit extra not yet credited"},
        {"20", false, 0, true, "-20", false, 1, "0", "-20.00", "-4.00", "0", "credit note: credit extra in full"},
        {"30", false, 0, true, "-12", false, 1, "0", "-12.00", "-2.40", "0", "credit note: credit extra capped"},
        {"0", false, 0, true, "25", true, 1, "0", "0", "0", "0", "credit note: charge not yet credited"},
        {"5", true, 3, true, "25", true, 1, "0", "15.00", "3.00", "0", "credit note: per day within the cap"},
        {"40", false, 0, false, "0", true, 2, "5", "40.00", "0", "2.00", "insurance extra with levy"},
    };
    for (const Case& k : cases) {
        ExtraInput in{money(k.cost), k.perDay, k.days, k.creditNote, money(k.creditable), k.charge, k.vatCode, money(k.ipt)};
        const Figures f = PriceExtra(in);
        EXPECT_EQ(f.goods, money(k.goods)) << k.what;
        EXPECT_EQ(f.vat, money(k.vat)) << k.what;
        EXPECT_EQ(f.levy, money(k.levy)) << k.what;
    }
    EXPECT_FALSE(AllowExtra("GIT"));
    EXPECT_FALSE(AllowExtra("PE"));
    EXPECT_TRUE(AllowExtra("PE1"));
    EXPECT_TRUE(AllowExtra("CS"));
    EXPECT_EQ(ExtraKey("cs"), "CS ");
}

TEST_F(PricingCore, TotalsKeepTheLevyOutOfTheVAT)
{
    TotalsArray f{};
    f[7] = money("15");
    f[8] = money("3");
    f[9] = money("18");
    // An insurance extra of 40.00 with a levy of 2.00 (no VAT).
    f[10] = money("40");
    f[11] = money("0");
    f[12] = money("2");
    f[13] = money("42");
    f[29] = money("500");
    f[17] = money("100");
    f[18] = money("20");
    f[20] = money("120");
    SetAllTotals(f, {money("50"), money("10"), {}}, {money("150"), money("30"), {}});
    EXPECT_EQ(f[3], money("60"));
    EXPECT_EQ(f[6], money("180"));
    EXPECT_EQ(f[14], money("205"));
    EXPECT_EQ(f[15], money("33"));  // no levy in the VAT
    EXPECT_EQ(f[16], money("240")); // the levy in the total
    EXPECT_EQ(f[21], money("105"));
    EXPECT_EQ(f[22], money("13"));
    EXPECT_EQ(f[23], money("120"));
    EXPECT_EQ(f[30], money("-260"));
    EXPECT_EQ(f[32], money("260"));
    EXPECT_EQ(PaidCaption(true, true, f[30], money("5")), "Refund at invoice");
    EXPECT_EQ(PaidCaption(true, true, money("0"), money("-5")), "Paid at invoice");
    EXPECT_EQ(PaidCaption(false, true, money("-5"), money("5")), "Paid at invoice");
}

TEST_F(PricingCore, RevenueAndMinimumInsurable)
{
    BaseRevenueInput in;
    in.hireGoods = money("100");
    in.daysCharged = 3;
    in.insuranceDays = 3;
    in.cdwPerDay = money("5");
    in.minimumPerDay = money("50");
    BaseRevenue b = WorkOutBaseRevenue(in);
    EXPECT_EQ(b.rental, money("100"));
    EXPECT_EQ(b.insurable, money("165.00"));
    EXPECT_TRUE(b.belowMinimum);
    in.creditNote = true;
    b = WorkOutBaseRevenue(in);
    EXPECT_EQ(b.insurable, money("100"));
    EXPECT_FALSE(b.belowMinimum);

    // CDW by its own flags; each line by its definition's flags.
    BaseRevenueInput above;
    above.hireGoods = money("300");
    above.daysCharged = 3;
    above.insuranceDays = 3;
    above.minimumPerDay = money("50");
    CdwDefinition cdw;
    cdw.rentalRevenue = true;
    const std::vector<RevenueLine> lines = {
        {money("10"), true, true}, {money("7"), true, false}, {money("4"), false, true}, {money("99"), false, false}};
    const Revenue r = WorkOutRevenue(above, money("15"), cdw, lines);
    EXPECT_EQ(r.base, money("300"));
    EXPECT_EQ(r.rental, money("332"));    // 300 + CDW 15 + 10 + 7
    EXPECT_EQ(r.insurable, money("314")); // 300 + 10 + 4 (CDW not insurance here)

    // Below the minimum the waiver is in the minimum already and counts once: 3 days at 20.00
    // with 6.00 a day of CDW (an insurance product) and a minimum of 30.00 a day.
    BaseRevenueInput below;
    below.hireGoods = money("60");
    below.daysCharged = 3;
    below.insuranceDays = 3;
    below.cdwPerDay = money("6");
    below.minimumPerDay = money("30");
    CdwDefinition insured;
    insured.rentalRevenue = true;
    insured.insurance = true;
    const Revenue m = WorkOutRevenue(below, money("18"), insured, {});
    EXPECT_TRUE(m.belowMinimum);
    EXPECT_EQ(m.base, money("108"));
    EXPECT_EQ(m.insurable, money("108"));
    EXPECT_EQ(m.rental, money("78"));
}

TEST_F(PricingCore, DiscountAgainstThePriceList)
{
    const RateColumns r = oldList();
    PriceInput in;
    in.oldPriceList = true;
    in.monthlyFrom = 28;
    in.days = 10;
    in.startTime = money("10.00");
    in.endTime = money("10.00");
    // A ten-day hire charged as the list gives it: no discount.
    const Currency standard = StandardCharge(r, in);
    EXPECT_EQ(standard, money("290")); // WEEKLY + 3 x ADDITIONAL
    EXPECT_EQ(Discount(standard, PriceHire(r, in).hireCharge, {}), Currency());
    EXPECT_EQ(Discount(standard, standard - money("10"), {}), money("10.00"));
    EXPECT_EQ(Discount(standard, standard + money("10"), {}), Currency());
    // Insurance extras credited count as discount.
    EXPECT_EQ(Discount(standard, standard, money("4")), money("4"));
    // Day bands likewise.
    in.oldPriceList = false;
    in.limits = {3, 7, 14, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(StandardCharge(r, in), money("420")); // 10 x DBAND3 (42)
}

TEST_F(PricingCore, ServiceWarnings)
{
    ServiceInput in;
    in.startDate = QDate(2026, 3, 2);
    in.endDate = QDate(2026, 3, 9);
    in.mot = QDate(2026, 3, 5);
    in.mileage = 9000;
    in.dueMiles = 10000;
    in.nextService = QDate(2026, 3, 4);
    EXPECT_EQ(ServiceWarnings(in), (QStringList{"The MOT expired on 05/03/2026.",
                                                "The vehicle was due to be serviced at 10000 miles."}));
    in.nextService = QDate(2026, 3, 1);
    EXPECT_EQ(ServiceWarnings(in), (QStringList{"The MOT expired on 05/03/2026.",
                                                "The vehicle was due to be serviced on 01/03/2026.",
                                                "The vehicle was due to be serviced at 10000 miles."}));
    ServiceInput fresh;
    fresh.startDate = in.startDate;
    fresh.endDate = in.endDate;
    fresh.leased = true;
    fresh.dueBack = QDate(2026, 3, 8);
    fresh.roadFund = QDate(2026, 3, 8);
    fresh.mileage = 100;
    fresh.dueMiles = 50;
    fresh.pluralDistance = DistanceWords(true)[1];
    EXPECT_EQ(ServiceWarnings(fresh), (QStringList{"The Road Fund Licence expired on 08/03/2026.",
                                                   "The leased vehicle was due back on 08/03/2026.",
                                                   "The vehicle was due to be serviced at 50 kms."}));
    EXPECT_EQ(DistanceWords(false)[0], "mile");
    EXPECT_EQ(UnitSearchKey("12"), "    12");
    EXPECT_EQ(UnitSearchKey("1x"), QString());
}

} // namespace
