// The quotation rules that need no screen: card and driver dates, conviction lines, expected
// mileage, the offer taken with its excesses and levy, the decline text, the exchange window
// and the exchange browse's search keys.
#include "booking/quotation/QuoteRules.h"

#include "quote/InsuranceQuote.h"

#include "support/Amounts.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace quotation;

namespace {

using testsupport::money;

TEST(QuoteRules, CardDatesAsTheQuotationWantsThem)
{
    // A separator makes no difference to the result, a two-figure year is put into this century,
    // and noughts, a bare separator or nothing at all give an empty date.
    const struct {
        const char* typed;
        const char* sent;
    } cases[] = {{"0507", "05/2007"}, {"05/07", "05/2007"}, {"1208", "12/2008"}, {"0000", ""}, {"00/00", ""},
                 {"", ""},            {"/", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CardMonthYear(c.typed), c.sent) << c.typed;
}

TEST(QuoteRules, DriverDatesAreTheEnteredOnesOnlyWhenAskedForAndNotCleared)
{
    // The third argument says whether the date is asked for and the fourth whether the driver is
    // cleared. The entered date passes with true and false; the other two pairs below give the
    // default.
    EXPECT_EQ(ReturnDriverDate("12/03/1980", "01/01/1970", true, false), "12/03/1980");
    EXPECT_EQ(ReturnDriverDate("12/03/1980", "01/01/1970", true, true), "01/01/1970");
    EXPECT_EQ(ReturnDriverDate("12/03/1980", "01/01/1970", false, false), "01/01/1970");
}

TEST(QuoteRules, ConvictionLinesAreRenamedAndClearedOnesMoved)
{
    // The years are looked up by the code after renaming. CD71 is unknown here and would give 0,
    // yet the last case moves by the five years of CD70.
    const auto years = [](const QString& code) { return code == "SP30" ? 3 : code == "CD70" ? 5 : 0; };
    const struct {
        const char* line;
        bool cleared;
        const char* code;
        const char* date;
    } cases[] = {
        {"03/2024 CD71", false, "CD70", "03/2024"}, {"03/2024 DR31", false, "DR30", "03/2024"},
        {"03/2024 DR61", false, "DR60", "03/2024"}, {"03/2024 LC30", false, "LC40", "03/2024"},
        {"03/2024 LC32", false, "LC42", "03/2024"}, {"03/2024 LC34", false, "LC44", "03/2024"},
        {"03/2024 LC36", false, "LC46", "03/2024"}, {"03/2024 PL10", false, "SP10", "03/2024"},
        {"03/2024 CU80", false, "SP30", "03/2024"}, {"03/2024 SP30", false, "SP30", "03/2024"},
        // Cleared: within its term (2024-03 + 3 years >= 2026-12) it ended its term last month.
        {"03/2024 SP30", true, "SP30", "11/2023"},
        // Cleared and out of its term: unchanged.
        {"03/2020 SP30", true, "SP30", "03/2020"},
        // A date that does not read counts as this month.
        {"xx/xxxx CD71", true, "CD70", "11/2021"},
    };
    for (const auto& c : cases) {
        // Both months are year times 100 plus month, so three years are 300. For 03/2024, 202403 +
        // 300 = 202703 is not before 202612, and the date becomes 202611 - 300 = 202311. For
        // 03/2020 the sum is 202303, which is past, and the date stays.
        const TConvictionSent s = DecodeConviction(c.line, c.cleared, 202612, 202611, years);
        EXPECT_EQ(s.code, c.code) << c.line;
        EXPECT_EQ(s.date, c.date) << c.line;
    }
}

TEST(QuoteRules, ConvictionYearsOfTheFiveYearFamilies)
{
    // Of the CD codes, CD40 is raised to five years while CD80 keeps the three it was given. With
    // the last argument true even CD40 keeps its three.
    EXPECT_EQ(ConvictionYears("CD40", 3, false), 5);
    EXPECT_EQ(ConvictionYears("CD80", 3, false), 3);
    EXPECT_EQ(ConvictionYears("DR10", 4, false), 5);
    EXPECT_EQ(ConvictionYears("TT99", 4, false), 5);
    // The five years hold even where the number passed in is 0.
    EXPECT_EQ(ConvictionYears("NE99", 0, false), 5);
    EXPECT_EQ(ConvictionYears("SP30", 3, false), 3);
    EXPECT_EQ(ConvictionYears("CD40", 3, true), 3);
}

TEST(QuoteRules, ExpectedMilesPerDayByCategory)
{
    EXPECT_EQ(ExpectedMilesPerDay(0), 25);
    EXPECT_EQ(ExpectedMilesPerDay(1), 100);
    EXPECT_EQ(ExpectedMilesPerDay(2), 300);
    EXPECT_EQ(ExpectedMilesPerDay(3), 500);
    // A category of -1, as a list gives when nothing is chosen, counts as no miles.
    EXPECT_EQ(ExpectedMilesPerDay(-1), 0);
}

// Builds a quote offer by offer. add returns the same object, so that offers can be chained in the
// order the service would list them; the amounts are cost, damage excess and theft excess.
struct Offers {
    quote::DataPtr<quote::TInsuranceQuote> quote = quote::TCustomData::Create<quote::TInsuranceQuote>(nullptr);
    Offers& add(const char* name, const char* cost, const char* damage, const char* theft)
    {
        quote->AddOffer(name, QString(cost), QString(damage), QString(theft), false);
        return *this;
    }
};

// The choices of a booking whose screen shows excesses of 250 for damage and 1500 for theft. The
// quoted amounts in the tests lie above or below these two on purpose.
TOfferInput input(const char* cdw = "0", bool own = false, bool independent = false)
{
    TOfferInput in;
    in.cdwCharge = money(cdw);
    in.ownInsurance = own;
    in.independentSite = independent;
    in.screenDamage = money("250.00");
    in.screenTheft = money("1500.00");
    in.levyFraction = money("0.0476");
    return in;
}

TEST(QuoteRules, ACdwChargeTakesTheCdwOffer)
{
    Offers o;
    // The CDW offer is below the screen on damage (100 against 250) and above it on theft (2000
    // against 1500), so one excess comes from each side.
    o.add("Standard", "40", "500", "1000").add("CDW", "55", "100", "2000");
    const TOfferOutcome out = ChooseOffer(*o.quote, input("20.00"));
    EXPECT_TRUE(out.matched);
    EXPECT_FALSE(out.cdwRemoved);
    EXPECT_EQ(out.offer, "CDW");
    EXPECT_EQ(out.cost, money("55"));
    // The larger of quoted and screen excesses.
    EXPECT_EQ(out.damageExcess, money("250"));
    EXPECT_EQ(out.theftExcess, money("2000"));
}

TEST(QuoteRules, WithoutACdwOfferTheCdwGoesAndStandardIsTaken)
{
    Offers o;
    o.add("Standard", "40", "500", "1000");
    // A CDW charge is on the booking but no such offer came back, so the outcome reports the CDW
    // as removed and falls back on Standard. Damage is then the quoted 500 and theft the screen's
    // 1500.
    const TOfferOutcome out = ChooseOffer(*o.quote, input("20.00"));
    EXPECT_TRUE(out.cdwRemoved);
    EXPECT_EQ(out.offer, "Standard");
    EXPECT_EQ(out.cost, money("40"));
    EXPECT_EQ(out.damageExcess, money("500"));
    EXPECT_EQ(out.theftExcess, money("1500"));
}

TEST(QuoteRules, OwnInsuranceKeepsTheScreenExcesses)
{
    Offers o;
    // Both quoted excesses are well above the screen's. Taking the larger would give 900 and 9000,
    // so 250 and 1500 show that own insurance passes that rule by.
    o.add("COI", "10", "900", "9000").add("Standard", "40", "500", "1000");
    const TOfferOutcome out = ChooseOffer(*o.quote, input("0", true));
    EXPECT_EQ(out.offer, "COI");
    EXPECT_EQ(out.damageExcess, money("250"));
    EXPECT_EQ(out.theftExcess, money("1500"));
}

TEST(QuoteRules, AnIndependentSiteKeepsItsOwnExcesses)
{
    Offers o;
    o.add("Standard", "40", "500", "3000");
    // The same offer is chosen twice and only the independent flag differs, so the flag alone
    // accounts for the different excesses.
    const TOfferOutcome independent = ChooseOffer(*o.quote, input("0", false, true));
    EXPECT_EQ(independent.damageExcess, money("250"));
    EXPECT_EQ(independent.theftExcess, money("1500"));
    const TOfferOutcome other = ChooseOffer(*o.quote, input("0", false, false));
    EXPECT_EQ(other.damageExcess, money("500"));
    EXPECT_EQ(other.theftExcess, money("3000"));
}

TEST(QuoteRules, TheLevyOfAnInsuranceCostAtFivePerCent)
{
    Offers o;
    o.add("Standard", "105.00", "0", "0");
    const TOfferOutcome out = ChooseOffer(*o.quote, input());
    // 105.00 x 0.0476 = 4.998. The levy is kept unrounded and becomes 5.00 only when it is written
    // with two places.
    EXPECT_EQ(out.levy, money("4.998"));
    EXPECT_EQ(out.levy.toString(2), "5.00");
}

TEST(QuoteRules, NoOffersIsADeclineThatKeepsTheScreenExcesses)
{
    Offers o;
    const TOfferOutcome out = ChooseOffer(*o.quote, input("20.00"));
    EXPECT_TRUE(out.declined);
    EXPECT_FALSE(out.matched);
    // A decline leaves the cost at nought, and the excesses are those already on the screen.
    EXPECT_EQ(out.cost, Currency());
    EXPECT_EQ(out.damageExcess, money("250"));
    EXPECT_EQ(out.theftExcess, money("1500"));
}

TEST(QuoteRules, DeclineText)
{
    TDeclinePeople p{"Mr Peter Jones", "Mrs Ann Jones", {"Mr Tom Smith"}};
    // The agreement number is padded on the left, which gives the three blanks before 1234. The
    // additional driver gets a line of his own, and there is no line break after the last.
    EXPECT_EQ(DeclineText(1234, p), "Declined insurance on RA   1234\nRenter name : Mr Peter Jones\n"
                                    "Driver name : Mrs Ann Jones\nAdditional driver : Mr Tom Smith");
}

TEST(QuoteRules, TheExchangeWindowIsFifteenMinutesFromTheStartOnItsDay)
{
    const QDate today(2026, 12, 14);
    // Both ends count as open: from a start at 10.30 the window runs up to and including 10:45,
    // and 10:46 is too late.
    const struct {
        const char* now;
        bool open;
    } cases[] = {{"10:29", false}, {"10:30", true}, {"10:38", true}, {"10:45", true}, {"10:46", false}};
    for (const auto& c : cases) {
        // The start time may be written with a point or a colon, while the time now has a colon
        // throughout.
        EXPECT_EQ(ExchangeWindowOpen(today, "10.30", today, c.now), c.open) << c.now;
        EXPECT_EQ(ExchangeWindowOpen(today, "10:30", today, c.now), c.open) << c.now;
    }
    // At 10:31 the time alone would be inside the window. A start on another day, or no start date
    // at all, closes it.
    EXPECT_FALSE(ExchangeWindowOpen(today.addDays(-1), "10.30", today, "10:31"));
    EXPECT_FALSE(ExchangeWindowOpen(QDate(), "10.30", today, "10:31"));
}

TEST(QuoteRules, SearchKeysOnTheUnitIndexMakeASixCharacterKey)
{
    // The arguments are the text so far, the key, whether it is a backspace, and whether the list
    // is on the unit index. A unit number is padded with blanks on the left to six characters, so
    // "1" is searched as five blanks and 1.
    TSearchStep s = SearchCandidate("", '1', false, true);
    EXPECT_EQ(s.candidate, "     1");
    s = SearchCandidate("1", '2', false, true);
    EXPECT_EQ(s.candidate, "    12");
    EXPECT_EQ(s.editText, "12");
    // A letter cannot belong to a unit number, so the box is emptied and there is nothing to
    // search for.
    s = SearchCandidate("12", 'A', false, true);
    EXPECT_TRUE(s.clearEdit);
    EXPECT_EQ(s.candidate, "");
    // Backspace takes off the last digit first and pads afterwards: "12" becomes "1" and then the
    // six-character key.
    s = SearchCandidate("12", QChar(), true, true);
    EXPECT_EQ(s.candidate, "     1");
    // On another index the key is added in capitals and nothing is padded.
    s = SearchCandidate("ab", 'c', false, false);
    EXPECT_EQ(s.candidate, "abC");
}

} // namespace
