/*
 * Rounds money and works out VAT, mileage, insurance rates and the revenue of a rental agreement.
 * Rounding to pennies goes through an integer model of 80-bit extended arithmetic: divide to
 * pounds, multiply to pence, round to a whole number. RoundMoney is the way into it, and the
 * percentage, VAT, insurance and revenue figures pass through it. Rates and flags come from the
 * shared MainState, so those results depend on the settings loaded there. Agreement revenue is
 * calculated from plain structs, with a table overload that collects them first.
 */
#include "main/genfunc/MoneyFunctions.h"

#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"
#include "platform/MessageResponder.h"

#include <QDate>
#include <QLineEdit>
#include <bit>
#include <cstdint>

namespace {

using u128 = unsigned __int128;

// A positive binary value m × 2^e in the 80-bit extended format: a 64-bit significand with
// its top bit set (or m = 0 for zero).
struct Extended {
    std::uint64_t m = 0;
    // The binary exponent, negative for everyday amounts: 1.0 is held as m = 2^63 with e = -63.
    int e = 0;
};

// Position of the highest set bit counted from 1, and 0 for v = 0, since countl_zero of a zero
// 64-bit value is 64.
int bitLength(u128 v)
{
    const auto hi = static_cast<std::uint64_t>(v >> 64);
    if (hi)
        return 128 - std::countl_zero(hi);
    return 64 - std::countl_zero(static_cast<std::uint64_t>(v));
}

// Rounds v × 2^e to a 64-bit significand, to nearest with ties to even. The dropped part
// is given by v itself plus a sticky flag for anything below it that is not zero.
Extended normalise(u128 v, int e, bool sticky)
{
    Extended x;
    if (v == 0)
        return x;
    const int shift = bitLength(v) - 64;
    // With 64 bits or fewer the shift loses nothing, and sticky is not looked at. A caller that
    // passes sticky must therefore supply more than 64 bits, or the remainder is ignored.
    if (shift <= 0) {
        x.m = static_cast<std::uint64_t>(v << -shift);
        x.e = e + shift;
        return x;
    }
    const u128 mask = (u128(1) << shift) - 1;
    const u128 dropped = v & mask;
    const u128 half = u128(1) << (shift - 1);
    u128 q = v >> shift;
    // Exactly half goes to the even neighbour, unless sticky says that something non-zero lies
    // below v; then the value is above half and goes up.
    if (dropped > half || (dropped == half && (sticky || (q & 1))) )
        ++q;
    int exponent = e + shift;
    // This happens when all 64 bits were ones: adding one gives 2^64, which is halved to 2^63 to
    // bring the top bit back into place.
    if (q >> 64) { // rounding carried into a 65th bit
        q >>= 1;
        ++exponent;
    }
    x.m = static_cast<std::uint64_t>(q);
    x.e = exponent;
    return x;
}

// n / d rounded to the extended format (n > 0, d > 0, both below 2^64).
Extended divide(std::uint64_t n, std::uint64_t d)
{
    // Scale n up so that the quotient has at least 66 bits, then round once, with the
    // remainder of the division as the sticky part.
    const int k = 127 - bitLength(n);
    // The shift puts the top bit of n at bit 126, so the scaled value stays within 128 bits.
    // Dividing by 2^k is undone by the exponent -k passed on below.
    const u128 scaled = u128(n) << k;
    const u128 q = scaled / d;
    const bool sticky = scaled % d != 0;
    return normalise(q, -k, sticky);
}

// x × f rounded to the extended format (f > 0, below 2^63).
Extended multiply(Extended x, std::uint64_t f)
{
    // 64 bits times 63 bits fits in 128, so the product is exact and nothing is left over for
    // sticky. The one rounding is in normalise.
    return normalise(u128(x.m) * f, x.e, false);
}

// x rounded to a whole number, ties to even.
std::uint64_t roundToWhole(Extended x)
{
    if (x.m == 0)
        return 0;
    if (x.e >= 0)
        return x.m << x.e; // far outside money range; not reached for 64-bit amounts
    // From here x is m / 2^shift, and the bits below the shift are the fraction. With m = 2^63 and
    // shift 64 the value is exactly one half, and the even neighbour is 0.
    const int shift = -x.e;
    if (shift > 65)
        return 0; // below a quarter
    const u128 v = x.m;
    const u128 mask = (u128(1) << shift) - 1;
    const u128 dropped = v & mask;
    const u128 half = u128(1) << (shift - 1);
    u128 q = v >> shift;
    if (dropped > half || (dropped == half && (q & 1)))
        ++q;
    return static_cast<std::uint64_t>(q);
}

} // namespace

Currency RoundMoney(Currency amount)
{
    const bool negative = amount.raw < 0;
    // The magnitude is taken in unsigned arithmetic because the smallest 64-bit value has no
    // positive counterpart in the signed type.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(amount.raw)
                                             : static_cast<std::uint64_t>(amount.raw);
    if (magnitude == 0)
        return Currency();
    // The order of these three steps decides the half pennies, so don't shorten them to one
    // integer division. 1.005 becomes exactly 100.5 pence and goes to the even 1.00. 1.055 has no
    // exact binary form, ends just under 105.5 pence and gives 1.05, where a plain tie to even
    // would give 1.06.
    const Extended pounds = divide(magnitude, Currency::Scale);
    const Extended hundredths = multiply(pounds, 100);
    const std::uint64_t pence = roundToWhole(hundredths);
    // A penny is 100 raw units, as amounts are held at four decimals.
    const auto raw = static_cast<std::int64_t>(pence * 100);
    return Currency::fromRaw(negative ? -raw : raw);
}

Currency PercentOf(Currency amount, Currency rate)
{
    // A negative rate counts as zero; a negative amount is still worked out and keeps its sign.
    if (rate.raw < 0)
        rate = Currency();
    return RoundMoney(Currency::mulDiv(amount, rate, Currency::fromInt(100)));
}

Currency VATOnAmount(Currency amount, int vatCode, bool carRule, int hireDays, bool van, bool excessMileage)
{
    const TMainState& state = MainState();
    const bool irish = state.GetFlags(TMainState::FlagIrish);
    int code = vatCode;
    // Later tests overrule earlier ones: a long hire replaces the code passed in, a van replaces
    // that, and excess mileage on a van replaces both, even without carRule. Outside the Irish
    // setting vatCode stands.
    if (irish && carRule) {
        if (hireDays >= state.VATCodes(TMainState::VATCodeLongHire))
            code = state.VATCodes(TMainState::VATCodeCarOver);
        if (van)
            code = state.VATCodes(TMainState::VATCodeVan);
    }
    if (irish && excessMileage && van)
        code = state.VATCodes(TMainState::VATCodeVanExcess);
    if (code < 1)
        code = 1;
    // Code 1 reads entry 5 here. VATRateOfCode reads entries 0 to 4 for codes 1 to 5, so the two
    // functions use different rates for the same code.
    const Currency rate = state.VATRates(4 + code);
    return RoundMoney(Currency::mulDiv(amount, rate, Currency::fromInt(100)));
}

Currency VATRateOfCode(int vatCode)
{
    if (vatCode < 1 || vatCode > 5)
        return Currency();
    return MainState().VATRates(vatCode - 1);
}

Currency MileageFactor(bool tachograph)
{
    // Raw 6215 is a factor of 0.6215.
    return tachograph ? Currency::fromRaw(6215) : Currency::fromInt(1);
}

Currency WholeMiles(Currency miles)
{
    const std::int64_t scale = Currency::Scale;
    std::int64_t whole = miles.raw / scale;
    std::int64_t rest = miles.raw % scale;
    // C++ division cuts towards zero, so a negative figure is moved to the whole number below with
    // a positive rest. -2.5 starts as -2 and -0.5, becomes -3 and 0.5, and the tie then goes to
    // the even -2.
    if (rest < 0) {
        rest += scale;
        --whole;
    }
    if (rest * 2 > scale || (rest * 2 == scale && whole % 2 != 0))
        ++whole;
    return Currency::fromInt(whole);
}

Currency SafeStrToCurr(const QString& text)
{
    Currency value;
    if (!Currency::parse(text, &value))
        return Currency();
    return value;
}

bool ValidateCurrencyEdit(QLineEdit* edit, const QString& format, Currency maximum, Currency minimum)
{
    QString message;
    Currency value;
    if (!Currency::parse(edit->text(), &value)) {
        message = QStringLiteral("This is an invalid number");
    } else {
        // The limits are tested on the value as typed, before the format rounds it. When both
        // fail, the minimum message replaces the maximum one.
        if (value > maximum)
            message = QStringLiteral("The maximum value is ") + maximum.toPlainString();
        if (value < minimum)
            message = QStringLiteral("The minimum value is ") + minimum.toPlainString();
        // The text is rewritten in the given format even when the value is out of range; text that
        // cannot be read is left as typed.
        edit->setText(FormatCurr(format, value));
    }
    if (message.isEmpty())
        return true;
    platform::showOk(message);
    edit->setFocus();
    return false;
}

Currency InsuranceRate(const QString& vehicleType, bool suppress, int hireDays)
{
    const TMainState& state = MainState();
    db::Table* r12 = state.R12();
    if (!r12 || !r12->isOpen())
        return Currency();
    r12->seek(vehicleType.left(3), db::SeekMode::Soft);
    const bool onRecord = !r12->eof() && !r12->bof();
    // With no record under the cursor, the threshold and rate are zero and no field is read.
    const qint64 threshold = onRecord ? r12->field("THRESHRATE").asInteger() : 0;
    const Currency rate = !onRecord ? Currency()
        : threshold < hireDays      ? r12->field("HIGHRATE").asCurrency()
                                    : r12->field("LOWRATE").asCurrency();
    const bool applyMinimum = onRecord && r12->field("APPLYMIN").asBoolean();
    // One of APPLYMIN, the Irish flag or the scheme flag must be set for a rate to apply, and
    // suppress or the per-car flag cancels it whatever those say.
    if (!(applyMinimum || state.GetFlags(TMainState::FlagIrish) || state.GetFlags(TMainState::FlagScheme))
        || suppress || state.GetFlags(TMainState::FlagPerCar))
        return Currency();
    // GetCurrency(0) acts as a percentage divisor: a rate of 11.75 with a setting of 117.5 gives
    // 10.00.
    return RoundMoney(Currency::mulDiv(rate, Currency::fromInt(100), state.GetCurrency(0)));
}

namespace {

// The days of an agreement's revenue up to the date (see AgreementRevenue); 0 when none.
qint64 revenueDays(const AgreementTerms& terms, const QDate& date, bool keepInvoicedDays, bool usePaidDays)
{
    const qint64 invoicedDays = keepInvoicedDays ? 0 : terms.invoicedDays;
    qint64 days = 0;
    // Paid days are taken as they stand, without dates or invoiced days. Otherwise both end days
    // count: from the 1st to the 10th with 3 days invoiced is 9 - 3 + 1 = 7.
    if (usePaidDays) {
        days = terms.payDays;
    } else {
        // A booking without a start date (or no date given) has no days to count.
        if (terms.start.isValid() && date.isValid())
            days = terms.start.daysTo(date) - invoicedDays + 1;
    }
    return days < 0 ? 0 : days;
}

} // namespace

AgreementTerms AgreementTermsOf(db::Table& booking)
{
    AgreementTerms terms;
    terms.start = booking.field("STARTDATE").asDate();
    terms.invoicedDays = booking.field("INVDAYS").asInteger();
    terms.payDays = booking.field("PAYDAYS").asInteger();
    terms.totalPrice = booking.field("TOTPRICE").asCurrency();
    terms.cdwPerDay = booking.field("CDWPERDAY").asCurrency();
    return terms;
}

ChargedExtra ChargedExtraOf(db::Table& extras)
{
    ChargedExtra line;
    line.interim = extras.field("INTERIM").asInteger();
    line.item = extras.field("ITEM").asString();
    line.cost = extras.field("COST").asCurrency();
    line.totalCost = extras.field("TOTALCOST").asCurrency();
    return line;
}

AgreementRevenueResult AgreementRevenue(const AgreementTerms& terms, db::Table& extraDefinitions,
                                        const std::vector<ChargedExtra>& extras, const QDate& date,
                                        bool keepInvoicedDays, bool usePaidDays, bool insurancePart)
{
    AgreementRevenueResult result;
    const QString countsField = insurancePart ? QStringLiteral("INSURE") : QStringLiteral("RENTREV");
    const qint64 days = revenueDays(terms, date, keepInvoicedDays, usePaidDays);
    if (days <= 0)
        return result;

    // Zero paid days count as one, which avoids a division by zero and makes the total price the
    // daily price.
    const qint64 paidDays = terms.payDays == 0 ? 1 : terms.payDays;
    const Currency dailyPrice =
        RoundMoney(Currency::mulDiv(terms.totalPrice, Currency::fromInt(1), Currency::fromInt(paidDays)));
    // The daily price is already rounded to pennies: 100 over 3 days is 33.33 a day, so three days
    // bring 99.99 and not 100.
    result.revenue = RoundMoney(dailyPrice * days);
    result.revenue = RoundMoney(terms.cdwPerDay * days + result.revenue);

    for (const ChargedExtra& line : extras) {
        // Lines with a non-zero INTERIM are left out of both totals.
        if (line.interim != 0)
            continue;
        // This moves the caller's definitions table, which is left on the last record looked up.
        extraDefinitions.seek(line.item.left(3), db::SeekMode::Soft);
        const bool onDefinition = !extraDefinitions.eof() && !extraDefinitions.bof();
        const bool perDay = onDefinition && extraDefinitions.field("MULTI").asBoolean();
        const Currency amount = perDay ? line.cost * days : line.totalCost;
        if (onDefinition && extraDefinitions.field(countsField).asBoolean())
            result.revenue += amount;
        // Gathered apart from the revenue, so an XXX item counts here whether or not its RENTREV
        // is set, and in both totals if it is.
        if (onDefinition && !insurancePart && extraDefinitions.field("ITEM").asString() == QLatin1String("XXX"))
            result.xxxTotal += amount;
    }
    return result;
}

AgreementRevenueResult AgreementRevenue(db::Table& booking, db::Table& extraDefinitions, db::Table& extras,
                                        const QDate& date, bool keepInvoicedDays, bool usePaidDays,
                                        bool insurancePart)
{
    AgreementTerms terms;
    terms.invoicedDays = keepInvoicedDays ? 0 : booking.field("INVDAYS").asInteger();
    terms.payDays = booking.field("PAYDAYS").asInteger();
    // With paid days the start date plays no part, so it is left unread.
    if (!usePaidDays)
        terms.start = booking.field("STARTDATE").asDate();
    // The price and the extras count only for an agreement with days to count.
    std::vector<ChargedExtra> lines;
    if (revenueDays(terms, date, keepInvoicedDays, usePaidDays) > 0) {
        terms.totalPrice = booking.field("TOTPRICE").asCurrency();
        terms.cdwPerDay = booking.field("CDWPERDAY").asCurrency();
        // The booking's extras, through a cursor of our own on the same table and filter.
        db::Table cursor;
        // Walking the caller's table directly would move its current record and replace its index
        // and scope.
        cursor.setDatabase(extras.database());
        cursor.setTableName(extras.tableName());
        cursor.setFilter(extras.filter());
        cursor.open();
        cursor.setFiltered(extras.filtered());
        cursor.setIndexName(QStringLiteral("RESERVE"));
        // The same six-character text serves as both ends of the scope, so the loop sees the lines
        // of this one booking. Index and scope must be set before first().
        const QString key = FormatNumber6(booking.field("RESNO").asInteger());
        cursor.setScope(key, key);
        for (cursor.first(); !cursor.eof(); cursor.next())
            lines.push_back(ChargedExtraOf(cursor));
        cursor.close();
    }
    // With no days to count, the price and lines are still empty here, and the other overload
    // returns zero totals before using them.
    return AgreementRevenue(terms, extraDefinitions, lines, date, keepInvoicedDays, usePaidDays, insurancePart);
}
