/*
 * Checks the money arithmetic against tables of decimal text. Amounts are whole counts of
 * ten-thousandths, so 12.5 has the raw value 125000, and expected results are compared exactly.
 * The tests cover rounding to pence, percentages, the choice of VAT code and rate, miles, reading
 * and writing amounts as text, and the check of a typed edit field. VAT rates, VAT codes and the
 * Irish flag come from the process-wide MainState(), so the fixtures rebuild it around each test.
 */
#include "main/SharedState.h"
#include "main/genfunc/MoneyFunctions.h"
#include "support/Amounts.h"
#include "support/ScriptedResponder.h"

#include <QLineEdit>
#include <QLocale>
#include <cfloat>
#include <cmath>
#include "MainPrinters.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using testsupport::money;

// MainState() is one object for the whole process. Assigning a new TMainState before and after a
// test keeps flags and rates from leaking into the next one, whatever the order of the tests.
class Money : public ::testing::Test {
protected:
    void SetUp() override { MainState() = TMainState(); }
    void TearDown() override { MainState() = TMainState(); }
};

struct RoundCase {
    const char* amount;
    const char* rounded;
};

TEST_F(Money, RoundMoneyExamples)
{
    // Exact halves go to the even penny: 0.125 gives 0.12 and 0.135 gives 0.14. But 0.295 gives
    // 0.29 and 1.055 gives 1.05, because the division by 10000 is inexact in binary and leaves
    // 29.5 and 105.5 just below the half. Plain half-to-even on the raw integer would fail these
    // two rows.
    const RoundCase cases[] = {
        {"0.125", "0.12"},  {"0.135", "0.14"},  {"1.005", "1.00"},   {"1.015", "1.02"},
        {"-0.125", "-0.12"}, {"0.295", "0.29"}, {"1.055", "1.05"},   {"2.345", "2.34"},
        {"2.355", "2.36"},  {"0.005", "0.00"},  {"0.015", "0.02"},   {"-2.345", "-2.34"},
        {"10.004", "10.00"}, {"10.006", "10.01"}, {"0", "0.00"},     {"-0.0049", "0.00"},
        {"99999.9999", "100000.00"}, {"-1.2351", "-1.24"},
    };
    for (const RoundCase& c : cases) {
        const Currency r = RoundMoney(money(c.amount));
        EXPECT_EQ(r, money(c.rounded)) << c.amount << " gave " << r.toString(4).toStdString();
    }
}

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
// The processor's own extended arithmetic, step by step, as the reference.
std::int64_t roundWithExtended(std::int64_t raw)
{
    const bool negative = raw < 0;
    // volatile makes the quotient and the product be stored separately, so the compiler can't fold
    // the two steps into one division by 100. The rounding error of the first step is part of the
    // expected result.
    volatile long double x = static_cast<long double>(negative ? -raw : raw);
    x = x / 10000.0L;
    x = x * 100.0L;
    // nearbyintl follows the current rounding mode, by default nearest with halves to even. Pence
    // times 100 brings the result back to ten-thousandths.
    const long double pence = std::nearbyintl(x);
    const auto r = static_cast<std::int64_t>(pence) * 100;
    return negative ? -r : r;
}

TEST_F(Money, RoundMoneyAgreesWithExtendedHardware)
{
    // Covers each ten-thousandth from -20.0000 to 200.0000, so all the half-penny cases in that
    // range are compared.
    for (std::int64_t raw = -200000; raw <= 2000000; ++raw)
        ASSERT_EQ(RoundMoney(Currency::fromRaw(raw)).raw, roundWithExtended(raw)) << raw;
    std::mt19937_64 gen(20060517);
    std::uniform_int_distribution<std::int64_t> any(-(std::int64_t(1) << 62), std::int64_t(1) << 62);
    for (int i = 0; i < 200000; ++i) {
        // The shift by 0 to 49 bits spreads the samples over magnitudes from about 2^62 down to
        // 2^13; without it nearly all would be huge. The fixed seed repeats the same values on
        // each run with the same library.
        const std::int64_t raw = any(gen) >> (i % 50);
        ASSERT_EQ(RoundMoney(Currency::fromRaw(raw)).raw, roundWithExtended(raw)) << raw;
    }
}
#endif

TEST_F(Money, PercentOfHoldsTheProductAtFourDecimalsBeforeRounding)
{
    // 117.50 × 17.5 % is 20.5625, which fits four decimals exactly and then rounds to 20.56.
    EXPECT_EQ(PercentOf(money("117.50"), money("17.5")), money("20.56"));
    // 0.2999 × 5 % is 0.014995, held as 0.0150, which rounds to 0.02.
    EXPECT_EQ(PercentOf(money("0.2999"), money("5")), money("0.02"));
    EXPECT_EQ(PercentOf(money("-40"), money("12.5")), money("-5.00"));
}

TEST_F(Money, PercentOfNegativeRateIsZero)
{
    // The sign of the rate decides, not that of the product: -55.55 at -5 % would otherwise come
    // to 2.78.
    for (const char* amount : {"100", "0.01", "-55.55", "99999.99"})
        EXPECT_EQ(PercentOf(money(amount), money("-5")), Currency()) << amount;
}

class VAT : public Money {
protected:
    void SetUp() override
    {
        // The base set-up replaces the whole state, so it has to run before the rates and codes
        // are stored.
        Money::SetUp();
        TMainState& s = MainState();
        // Site rates of codes 1 to 5.
        const char* rates[] = {"21", "13.5", "0", "23", "4.8"};
        // Slots count from 0 and codes from 1, so code 2 reads slot 1, 13.5 %.
        for (int i = 0; i < 5; ++i)
            s.SetVATRates(i, money(rates[i]));
        // Copies the site rates to the agreement's slots, which VATOnAmount reads. Called before
        // the loop above, it would copy zeros.
        s.ResetAgreementVAT();
        s.SetVATCodes(TMainState::VATCodeCarOver, 2);
        s.SetVATCodes(TMainState::VATCodeVan, 4);
        s.SetVATCodes(TMainState::VATCodeVanExcess, 5);
    }
};

struct VATCase {
    bool irish;
    int code;
    bool carRule;
    int days;
    bool van;
    bool excess;
    const char* vat; // on 100.00
};

TEST_F(VAT, CodeChosenByTheIrishRules)
{
    // On an Irish site the first match wins: van with excess mileage, then, with the car rule on,
    // van, then 35 days or more, then the given code. On 100.00 the VAT equals the rate, so the
    // expected amount shows which code was taken.
    const VATCase cases[] = {
        // Not Irish: the flags are ignored and the given code is used.
        {false, 1, true, 40, true, true, "21.00"},
        {false, 2, true, 40, false, false, "13.50"},
        {false, 0, false, 1, false, false, "21.00"}, // code 0 uses code 1
        {false, -3, false, 1, false, false, "21.00"},
        // Irish, car rule: 34 days keeps the code, 35 takes CAROVER.
        {true, 1, true, 34, false, false, "21.00"},
        {true, 1, true, 35, false, false, "13.50"},
        {true, 1, true, 60, false, false, "13.50"},
        // A van takes VANVAT whatever its length.
        {true, 1, true, 3, true, false, "23.00"},
        {true, 1, true, 35, true, false, "23.00"},
        // Van excess mileage takes the van-excess code, with or without the car rule.
        {true, 1, false, 3, true, true, "4.80"},
        {true, 1, true, 40, true, true, "4.80"},
        // Excess mileage of a car keeps the code; the car rule off keeps it too.
        {true, 3, false, 3, false, true, "0.00"},
        {true, 1, false, 50, true, false, "21.00"},
    };
    for (const VATCase& c : cases) {
        MainState().SetFlags(TMainState::FlagIrish, c.irish);
        EXPECT_EQ(VATOnAmount(money("100"), c.code, c.carRule, c.days, c.van, c.excess), money(c.vat))
            << "irish " << c.irish << " code " << c.code << " days " << c.days << " van " << c.van;
    }
}

TEST_F(VAT, UsesTheAgreementRatesAndRoundsThePence)
{
    // Replaces the agreement's five rates and leaves the site's alone. VATOnAmount now uses 17.5 %
    // for code 1, while VATRateOfCode still reads 21 %.
    MainState().AgreementVAT({money("17.5"), Currency(), Currency(), Currency(), Currency()});
    EXPECT_EQ(VATOnAmount(money("100"), 1, false, 1, false, false), money("17.50"));
    EXPECT_EQ(VATOnAmount(money("12.34"), 1, false, 1, false, false), money("2.16")); // 2.1595
    EXPECT_EQ(VATOnAmount(money("-12.34"), 1, false, 1, false, false), money("-2.16"));
    // The site's rate of a code stays the site's.
    EXPECT_EQ(VATRateOfCode(1), money("21"));
}

TEST_F(VAT, RateOfCode)
{
    // A code outside 1 to 5 has a zero rate here, whereas VATOnAmount treats code 0 as code 1.
    EXPECT_EQ(VATRateOfCode(0), Currency());
    EXPECT_EQ(VATRateOfCode(1), money("21"));
    EXPECT_EQ(VATRateOfCode(2), money("13.5"));
    EXPECT_EQ(VATRateOfCode(5), money("4.8"));
    EXPECT_EQ(VATRateOfCode(6), Currency());
}

TEST_F(Money, MileageFactor)
{
    EXPECT_EQ(MileageFactor(true), money("0.6215"));
    EXPECT_EQ(MileageFactor(false), money("1"));
}

TEST_F(Money, WholeMilesTakeTheNearestAndAHalfToTheEven)
{
    // Negative halves go to the even mile too, so -621.5 gives -622 and -1864.5 gives -1864.
    const RoundCase cases[] = {
        {"621.5", "622"},   {"1864.5", "1864"}, {"2.5", "2"},       {"3.5", "4"},    {"0.5", "0"},
        {"-621.5", "-622"}, {"-1864.5", "-1864"}, {"-0.5", "0"},    {"621.4999", "621"}, {"621.5001", "622"},
        {"-621.5001", "-622"}, {"-621.4999", "-621"}, {"1243", "1243"}, {"0", "0"},
    };
    for (const RoundCase& c : cases)
        EXPECT_EQ(WholeMiles(money(c.amount)), money(c.rounded)) << c.amount;
    // A tachograph's 1000 and 3000 recorded units, as miles.
    EXPECT_EQ(WholeMiles(MileageFactor(true) * 1000), money("622"));
    // 3000 × 0.6215 is 1864.5, a half that falls to the even 1864; 1000 units give 621.5, which
    // rises to 622.
    EXPECT_EQ(WholeMiles(MileageFactor(true) * 3000), money("1864"));
}

struct ParseCase {
    const char* text;
    bool ok;
    std::int64_t raw;
};

TEST_F(Money, SafeStrToCurrReadsDotDecimalsAndNothingElse)
{
    // Digits beyond the fourth decimal are rounded, halves to even: 1.23455 becomes raw 12346 and
    // 1.23445 becomes 12344. Blanks are accepted around a number but not inside it.
    // 922337203685477.5807 is the largest raw value, and anything that overflows it is refused.
    const ParseCase cases[] = {
        {"12.5", true, 125000},      {" 12.50 ", true, 125000},  {"-0.01", true, -100},
        {"+3", true, 30000},         {".5", true, 5000},         {"7.", true, 70000},
        {"1.23456", true, 12346},    {"1.23455", true, 12346},   {"1.23445", true, 12344},
        {"1e3", true, 10000000},     {"2.5E-2", true, 250},      {"922337203685477.5807", true, INT64_MAX},
        {"", false, 0},              {"abc", false, 0},          {"1,5", false, 0},
        {"12.5.1", false, 0},        {"1 000", false, 0},        {"-", false, 0},
        {".", false, 0},             {"1e", false, 0},           {"922337203685478", false, 0},
    };
    for (const ParseCase& c : cases) {
        Currency v = Currency::fromRaw(-1);
        EXPECT_EQ(Currency::parse(QString::fromLatin1(c.text), &v), c.ok) << c.text;
        // SafeStrToCurr reads refused text as zero, so its callers can't tell "abc" from "0";
        // parse reports the difference.
        EXPECT_EQ(SafeStrToCurr(QString::fromLatin1(c.text)).raw, c.ok ? c.raw : 0) << c.text;
    }
}

TEST_F(Money, TextsDoNotFollowTheLocale)
{
    // Holds the default locale in force before the change. The default is process-wide, so it must
    // be put back, or later tests would run with the German decimal comma.
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(SafeStrToCurr("1.5"), money("1.5"));
    EXPECT_EQ(SafeStrToCurr("1,5"), Currency());
    EXPECT_EQ(money("1234.5").toString(2), "1234.50");
    QLocale::setDefault(old);
}

TEST_F(Money, CurrencyProductsAndQuotients)
{
    // mulDiv rounds once, after the division: 0.0001 × 0.5 is 0.00005, half of the last place.
    EXPECT_EQ(Currency::mulDiv(money("0.0001"), money("0.5"), money("1")), Currency()); // half goes to even 0
    EXPECT_EQ(Currency::mulDiv(money("0.0003"), money("0.5"), money("1")), money("0.0002"));
    EXPECT_EQ(money("10") / money("3"), money("3.3333"));
    EXPECT_EQ(money("-10") / money("3"), money("-3.3333"));
    EXPECT_EQ(money("2.5") * money("4"), money("10"));
    EXPECT_EQ(money("2.5") * 3, money("7.5"));
    // Dividing by zero gives the largest amount instead of failing.
    EXPECT_EQ(money("1") / Currency(), Currency::fromRaw(INT64_MAX));
    EXPECT_EQ(money("99999.99").toPlainString(), "99999.99");
    EXPECT_EQ(money("100").toPlainString(), "100");
    EXPECT_EQ(money("-2.50").toPlainString(), "-2.5");
    EXPECT_EQ(money("12.5").format(8, 2), "   12.50");
}

struct EditCase {
    const char* typed;
    const char* format;
    const char* maximum;
    const char* minimum;
    bool ok;
    const char* message;   // empty when none
    const char* textAfter; // the edit's text afterwards
};

TEST_F(Money, ValidateCurrencyEdit)
{
    // A readable number is rewritten in the given format even when it is out of range, and %5.2f
    // pads 7 to five characters, " 7.00". Unreadable text stays as typed. In the last row 5 breaks
    // both limits, yet one message is expected.
    const EditCase cases[] = {
        {"12.5", "%5.2f", "99999.99", "0", true, "", "12.50"},
        {"7", "%5.2f", "99999.99", "0", true, "", " 7.00"},
        {"100000", "%5.2f", "99999.99", "0", false, "The maximum value is 99999.99", "100000.00"},
        {"-1", "%5.2f", "99999.99", "0", false, "The minimum value is 0", "-1.00"},
        {"abc", "%5.2f", "99999.99", "0", false, "This is an invalid number", "abc"},
        {"2006", "%4.0f", "2050", "1998", true, "", "2006"},
        {"1997", "%4.0f", "2050", "1998", false, "The minimum value is 1998", "1997"},
        {"5", "%5.2f", "2.5", "10", false, "The minimum value is 10", " 5.00"}, // the minimum's message wins
    };
    for (const EditCase& c : cases) {
        // A new responder for each row, so that seen holds the messages of this row alone.
        testsupport::ResponderScope responder;
        QLineEdit edit;
        edit.setText(c.typed);
        EXPECT_EQ(ValidateCurrencyEdit(&edit, c.format, money(c.maximum), money(c.minimum)), c.ok) << c.typed;
        EXPECT_EQ(edit.text(), c.textAfter) << c.typed;
        if (*c.message) {
            // Stops the test unless exactly one message came, so lastText below has something to
            // read.
            ASSERT_EQ(responder->seen.size(), 1) << c.typed;
            EXPECT_EQ(responder->lastText(), c.message);
        } else {
            EXPECT_TRUE(responder->seen.isEmpty()) << c.typed;
        }
    }
}

} // namespace
