// The insurer's acceptance rules without the window: ages, ranges, how long a conviction
// counts, which convictions are sent, clearance codes, the default licence expiry and the
// age texts.
#include "booking/people/PreCheckRules.h"
#include "main/genfunc/LicenceFunctions.h"

#include <gtest/gtest.h>

using namespace precheck;

namespace {

// The figures are spread so that a text or verdict shows which limit it came from: 70 and 75 are
// the two upper ages, and 3, 2 and 1 the three experience minimums. Changing one shifts both the
// expected results in AgeAndExperienceByVehicleType and the exact strings in
// QualifyingLinesFromTheLimits.
Limits siteLimits()
{
    Limits l;
    l.minAge = 23;
    l.mMinAge = 25;
    l.mMaxAge = 70;
    l.mExp = 3;
    l.minAge2 = 25;
    l.maxAge2 = 75;
    l.mExp1 = 2;
    l.mExp2 = 1;
    return l;
}

// A fixed day in mid-month, so the age cases can step a day or a month to either side of it and
// the results don't depend on the clock.
const QDate kToday(2024, 6, 15);

// Builds a driver with no convictions, which a test then spoils in one respect. Age and years held
// are whole years completed yesterday: driver(24, 2, ...) is born on 14 June 2000 and passed the
// test on 14 June 2022, so both counts have just been reached.
CheckInput driver(int age, int yearsHeld, int vehicleType, bool nonUK)
{
    CheckInput in;
    in.today = kToday;
    in.dateOfBirth = kToday.addYears(-age).addDays(-1);
    in.testPassed = kToday.addYears(-yearsHeld).addDays(-1);
    in.vehicleType = vehicleType;
    // Position 0 lights no occupation line, as the {0, ""} row of OccupationsByListPosition
    // checks.
    in.employmentPosition = 0;
    in.nonUKLicence = nonUK;
    in.limits = siteLimits();
    return in;
}

} // namespace

TEST(PreCheckAges, WholeYearsCountTheAnniversaryItself)
{
    // The birthday itself completes the year: born 15 June 2000 is 24 today, born a day later is
    // still 23. A null birth date gives 0.
    EXPECT_EQ(GetAge(QDate(2000, 6, 15), kToday), 24);
    EXPECT_EQ(GetAge(QDate(2000, 6, 16), kToday), 23);
    EXPECT_EQ(GetAge(QDate(2000, 6, 14), kToday), 24);
    EXPECT_EQ(GetAge(QDate(), kToday), 0);
}

TEST(PreCheckAges, AConvictionInTheCurrentMonthFiveYearsAgoIsFourYearsOld)
{
    // A conviction has only a month and year, so the anniversary month is not yet counted as
    // complete: 6/2019 is 60 months back and gives 4, 5/2019 is 61 months back and gives 5.
    struct Case {
        int month, year, age;
    } cases[] = {{6, 2019, 4}, {5, 2019, 5}, {7, 2019, 4}, {1, 2024, 0}, {12, 2023, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(AgeConvict(c.month, c.year, kToday), c.age) << c.month << "/" << c.year;
}

TEST(PreCheckRanges, EachCodeLightsItsRule)
{
    // The last digit doesn't push a code out of its range: CD79 still falls in CD40-CD70, while
    // CD80 has no rule. One family can hold both kinds, as MS30 is minor and MS50 is not. Letters
    // without a readable number, as in SPxx, match nothing.
    struct Case {
        const char* code;
        const char* label; // empty: no rule
        bool minor;
    } cases[] = {
        {"CD44", "CD40-CD70", false}, {"CD34", "CD10-CD30", true},  {"CD79", "CD40-CD70", false},
        {"CD80", "", false},          {"AC10", "AC10-AC30", false}, {"DR90", "DR10-DR90", false},
        {"BA36", "BA10-BA30", false}, {"IN12", "IN10", false},      {"IN20", "", false},
        {"MS50", "MS40-MS90", false}, {"MS30", "MS10-MS30", true},  {"TT99", "TT99", false},
        {"UT50", "UT10-UT50", false}, {"DD36", "DD10-DD80", false}, {"LC20", "LC10-LC20", true},
        {"LC30", "LC30-LC50", false}, {"NE99", "NE99", false},      {"XX99", "XX99", false},
        {"CU80", "CU10-CU80", true},  {"PL14", "PL10-PL50", true},  {"MW10", "MW10", true},
        {"SP30", "SP10-SP60", true},  {"SP70", "", false},          {"PC30", "PC10-PC30", true},
        {"TS70", "TS10-TS70", true},  {"ZZ10", "", false},          {"SPxx", "", false},
    };
    for (const Case& c : cases) {
        const auto match = ConvictionRuleOf(c.code);
        if (QString(c.label).isEmpty()) {
            EXPECT_FALSE(match.has_value()) << c.code;
            continue;
        }
        // ASSERT rather than EXPECT, because the next lines dereference the optional; a missing
        // rule ends the test here.
        ASSERT_TRUE(match.has_value()) << c.code;
        EXPECT_EQ(match->label, c.label) << c.code;
        EXPECT_EQ(match->minor, c.minor) << c.code;
    }
}

TEST(PreCheckRules, AgeAndExperienceByVehicleType)
{
    // With siteLimits a car driver of 23 or 24 needs 2 years and one of 25 to 75 needs 1, so 24
    // with 1 year is declined and 24 with 2 accepted. Types 4 and 7 go by the minibus line, 25 to
    // 70 with 3 years, and a non-UK licence on type 7 lights that line instead of the non-UK one.
    struct Case {
        const char* what;
        int age, years, type;
        bool nonUK;
        const char* lit; // the qualifying line lit, empty for none
        int result;
    } cases[] = {
        {"24 with 1 year, car", 24, 1, 1, false, CarRule, Declined},
        {"24 with 2 years, car", 24, 2, 1, false, "", Accepted},
        {"24 non-UK whatever the years", 24, 10, 1, true, NonUKRule, Declined},
        {"30 non-UK with 2 years", 30, 2, 1, true, "", Accepted},
        {"type 7 non-UK though age and years fit", 40, 20, 7, true, MinibusRule, Declined},
        {"type 4 with 2 years", 40, 2, 4, false, MinibusRule, Declined},
        {"type 4 fits", 40, 3, 4, false, "", Accepted},
        {"too old for a car", 76, 50, 1, false, CarRule, Declined},
        {"below the youngest age", 22, 4, 1, false, CarRule, Declined},
        {"25 with no full year", 25, 0, 1, false, CarRule, Declined},
    };
    for (const Case& c : cases) {
        const CheckOutcome out = ApplyRules(driver(c.age, c.years, c.type, c.nonUK));
        EXPECT_EQ(out.result, c.result) << c.what;
        // Checks all three lines, so a second one lit by mistake fails too; with an empty lit none
        // may be lit. Wrapping in QString compares the text, where two plain char pointers would
        // compare addresses.
        for (const char* rule : {MinibusRule, CarRule, NonUKRule})
            EXPECT_EQ(out.lit.contains(rule), QString(rule) == c.lit) << c.what << " " << rule;
        if (QString(c.lit) == CarRule || QString(c.lit) == NonUKRule)
            EXPECT_TRUE(out.lit.contains(CarHeading)) << c.what;
    }
}

TEST(PreCheckRules, OccupationsByListPosition)
{
    // The positions are not one unbroken range: 9 and 14 both mean Unemployed, yet 13 lights
    // nothing.
    struct Case {
        int position;
        const char* label;
    } cases[] = {{7, "Students"}, {8, "Students"}, {9, "Unemployed"}, {14, "Unemployed"}, {15, "Foreign armed forces"},
                 {16, "Entertainers"}, {17, "Professional sportsmen/women"}, {18, "Hawking/General dealer"},
                 {19, "Scrap merchant"}, {20, "Professional gambler"}, {21, "Models"}, {0, ""}, {13, ""}};
    for (const Case& c : cases) {
        // Aged 40 with 20 years held, this driver passes the car rule, so a decline can come only
        // from the occupation.
        CheckInput in = driver(40, 20, 1, false);
        in.employmentPosition = c.position;
        const CheckOutcome out = ApplyRules(in);
        const bool lit = !QString(c.label).isEmpty();
        EXPECT_EQ(out.result, lit ? Declined : Accepted) << c.position;
        if (lit) {
            EXPECT_TRUE(out.lit.contains(c.label)) << c.position;
            EXPECT_TRUE(out.lit.contains(OccupationHeading)) << c.position;
        }
    }
}

TEST(PreCheckRules, ConvictionsYoungerThanFiveYearsCount)
{
    CheckInput in = driver(40, 20, 1, false);
    // June 2019 is 4 years old by AgeConvict and still counts; May 2019, tried below, is 5 and
    // leaves the driver accepted.
    in.convictions = {{6, 2019, "SP30"}};
    CheckOutcome out = ApplyRules(in);
    EXPECT_EQ(out.result, MinorRule);
    EXPECT_TRUE(out.lit.contains("SP10-SP60"));
    EXPECT_TRUE(out.lit.contains(MinorLink));
    // The size must hold before element 0 is read, hence ASSERT.
    ASSERT_EQ(out.convictionAges.size(), 1);
    EXPECT_EQ(out.convictionAges[0], 4);

    in.convictions = {{5, 2019, "SP30"}};
    EXPECT_EQ(ApplyRules(in).result, Accepted);

    // An endorsement wins over a minor conviction.
    in.convictions = {{1, 2023, "SP30"}, {1, 2023, "DR10"}};
    out = ApplyRules(in);
    EXPECT_EQ(out.result, Declined);
    EXPECT_TRUE(out.lit.contains("DR10-DR90"));
    EXPECT_TRUE(out.lit.contains(EndorsementHeading));
}

TEST(PreCheckTexts, QualifyingLinesFromTheLimits)
{
    const Limits l = siteLimits();
    EXPECT_EQ(MinibusLine(l), "Age 25 to 70 with 3 years full UK licence");
    // The first band ends at 24, one below minAge2 of 25. The wording stays plural even for 1.
    EXPECT_EQ(CarLine(l), "Age 23 to 24 with 2 years, 25 to 75 with 1 years full UK licence");
    EXPECT_EQ(NonUKLine(l), "Age 25 to 70 with 3 years driving experience on a full non-UK licence");
    EXPECT_EQ(MinorRuleExcess(true), "400");
    EXPECT_EQ(MinorRuleExcess(false), "250");
    // The flag adds the closing line that asks for confirmation; without it the text ends at the
    // excess. Only the ending is compared, so the wording before it is free to change.
    EXPECT_TRUE(MinorRuleText("400", true).endsWith("additional \u00a3400 excess to you\nConfirm meets these rules"));
    EXPECT_TRUE(MinorRuleText("250", false).endsWith("additional \u00a3250 excess to you"));
}

TEST(PreCheckTexts, VerdictsOfTheResults)
{
    EXPECT_EQ(VerdictText(Accepted),
              "Insurance should be accepted for this driver, providing the ID and payment are suitable");
    EXPECT_EQ(VerdictText(MinorRule), "Please refer to minor convictions rules");
    EXPECT_EQ(VerdictText(Declined), "Insurance could be declined for this driver - clearance code will be required "
                                     "from the insurance department");
    // The unchecked state needs a text of its own that can't be mistaken for an acceptance; its
    // exact words are left open.
    EXPECT_NE(VerdictText(NotChecked), VerdictText(Accepted));
    EXPECT_FALSE(VerdictText(NotChecked).isEmpty());
}

TEST(ConvictionYears, FiveForTheRulesFamiliesExceptAtIrishSites)
{
    // Plays the conviction list, with nullopt for a code it doesn't hold. The return type is
    // spelled out because a lambda can't deduce one from both int and nullopt.
    const auto list = [](const QString& code) -> std::optional<int> {
        if (code == "SP30")
            return 4;
        if (code == "DR10")
            return 11;
        if (code == "AB12")
            return 3;
        return std::nullopt;
    };
    // Away from Irish sites a code with a rule counts 5 years whatever the list says, so SP30
    // gives 5 and not 4. AB12 has no rule and takes the list's 3. Irish sites use the list alone,
    // so CD44, which it lacks, drops from 5 to 0.
    struct Case {
        const char* code;
        bool irish;
        int years;
    } cases[] = {{"SP30", false, 5}, {"SP30", true, 4}, {"DR10", false, 5}, {"DR10", true, 11},
                 {"AB12", false, 3}, {"QQ10", false, 0}, {"CD44", false, 5}, {"CD44", true, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ConvictionYears(c.code, list, c.irish), c.years) << c.code << " irish " << c.irish;
}

TEST(LiveConvictions, ASpeedingCodeCountsFiveYearsToTheMonth)
{
    const auto five = [](const QString&) { return 5; };
    const QStringList lines = {"03/2021 SP30 - Exceeding statutory speed limit on a public road"};
    // The second argument is year times 100 plus month. A conviction of 03/2021 is still sent in
    // 202603, its fifth anniversary month, and is gone in 202604.
    EXPECT_EQ(LiveConvictions(lines, 202603, five).size(), 1);
    EXPECT_EQ(LiveConvictions(lines, 202604, five).size(), 0);
    const auto rows = LiveConvictions(lines, 202512, five);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].month, "03");
    EXPECT_EQ(rows[0].year, "2021");
    EXPECT_EQ(rows[0].code, "SP30");
}

TEST(LiveConvictions, OnlyTheFourNewestAreSent)
{
    // Given oldest first and all under five years old in 202401, so only the cap of four can drop
    // any. The rows come back newest first: 06/2020 leads, 03/2020 is last, and the two oldest are
    // left out.
    const QStringList lines = {"01/2020 SP10", "02/2020 SP20", "03/2020 SP30",
                               "04/2020 SP40", "05/2020 SP50", "06/2020 TS10"};
    const auto rows = LiveConvictions(lines, 202401, [](const QString&) { return 5; });
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].code, "TS10");
    EXPECT_EQ(rows[3].code, "SP30");
}

TEST(LiveConvictions, ACodeThatCountsNoYearsIsNotSent)
{
    const QStringList lines = {"01/2023 QQ10", "xx/2023 SP30"};
    // QQ10 is only a year old here, so it is the 0 years that keeps it out.
    const auto rows = LiveConvictions(lines, 202401, [](const QString& c) { return c == "QQ10" ? 0 : 5; });
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].code, "SP30"); // an unreadable month dates it this month
}

TEST(Clearance, CodesAgainstTheLog)
{
    // The check character is worked out and not typed in, so the valid code follows the function
    // if its scheme changes.
    const QString good = QStringLiteral("ABCDE") + ClearanceCheckCharacter("ABCDE");
    const QDate today(2024, 6, 15);
    // A log row holds renter, expiry and reservation, matched against the 57, 900 and today passed
    // below; nullopt means the code isn't in the log. The last valid day is the expiry date
    // itself. The wrong-character row switches to ABCDE1 should ABCDE0 happen to be the valid
    // code, so it is wrong either way.
    struct Case {
        const char* what;
        QString code;
        std::optional<ClearanceLogRow> row;
        ClearanceFault fault;
    } cases[] = {
        {"a new code", good, std::nullopt, ClearanceFault::None},
        {"a wrong check character", "ABCDE0" == good ? "ABCDE1" : "ABCDE0", std::nullopt, ClearanceFault::Incorrect},
        {"too short", "ABC", std::nullopt, ClearanceFault::Incorrect},
        {"same renter and reservation again", good, ClearanceLogRow{57, today.addDays(3), 900},
         ClearanceFault::None},
        {"expiring today", good, ClearanceLogRow{57, today, 900}, ClearanceFault::None},
        {"expired yesterday", good, ClearanceLogRow{57, today.addDays(-1), 900}, ClearanceFault::Expired},
        {"another driver", good, ClearanceLogRow{58, today.addDays(3), 900}, ClearanceFault::OtherDriver},
        {"another agreement", good, ClearanceLogRow{57, today.addDays(3), 901}, ClearanceFault::OtherAgreement},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckClearance(c.code, c.row, 57, 900, today), c.fault) << c.what;
    EXPECT_EQ(ClearanceFaultText(ClearanceFault::Incorrect), "The clearance code is incorrect");
    EXPECT_EQ(ClearanceFaultText(ClearanceFault::OtherDriver), "This clearance code has already been issued to another driver");
    EXPECT_EQ(ClearanceFaultText(ClearanceFault::Expired), "This clearance code has expired");
    EXPECT_EQ(ClearanceFaultText(ClearanceFault::OtherAgreement), "This clearance code has been used on another agreement");
}

TEST(DriverDates, DefaultExpiryAndAgeTexts)
{
    // The default is the day before the 70th birthday. 2030 has no 29 February, so QDate's
    // addYears lands on the 28th and a day less gives the 27th.
    EXPECT_EQ(DefaultLicenceExpiry(QDate(1960, 2, 29)), QDate(2030, 2, 27));
    EXPECT_EQ(DefaultLicenceExpiry(QDate(1980, 6, 15)), QDate(2050, 6, 14));
    // Without a birth date the expiry stays null, and the age text below stays empty.
    EXPECT_EQ(DefaultLicenceExpiry(QDate()), QDate());
    // A month counts only once its day is reached: on 19 May the twelfth month is a day short, and
    // on the 20th it turns into 34 years, 0 months.
    EXPECT_EQ(YearsAndMonthsText(QDate(1990, 5, 20), QDate(2024, 5, 19)), "33 years, 11 months");
    EXPECT_EQ(YearsAndMonthsText(QDate(1990, 5, 20), QDate(2024, 5, 20)), "34 years, 0 months");
    EXPECT_EQ(YearsAndMonthsText(QDate(), QDate(2024, 5, 20)), "");
}
