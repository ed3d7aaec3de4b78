/*
 * Computes, reads and prints amounts in integers alone, with the magnitude unsigned and the sign
 * apart until the end. mulDiv and parse work in 128 bits and share the range check and the
 * narrowing to 64 bits; out of range, the first saturates and the second fails. Both round ties to
 * even, while toString rounds them away from zero.
 */
#include "db/Currency.h"

#include <limits>

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// q rounded from the exact quotient n / d (d > 0, n >= 0), ties to even.
u128 divideNearestEven(u128 n, u128 d)
{
    u128 q = n / d;
    u128 r = n % d;
    u128 twice = r * 2; // r < d, and d is far below 2^127 in every use here
    // 5 / 2 leaves a tie on the even 2, which stays; 7 / 2 leaves one on the odd 3, which becomes
    // 4.
    if (twice > d || (twice == d && (q & 1)))
        ++q;
    return q;
}

bool fitsRaw(u128 magnitude, bool negative)
{
    return negative ? magnitude <= static_cast<u128>(kMax) + 1 : magnitude <= static_cast<u128>(kMax);
}

std::int64_t signedRaw(u128 magnitude, bool negative)
{
    // The magnitude of kMin does not fit a signed 64-bit value, so it cannot be cast and then
    // negated.
    if (negative)
        return magnitude == static_cast<u128>(kMax) + 1 ? kMin : -static_cast<std::int64_t>(magnitude);
    return static_cast<std::int64_t>(magnitude);
}

u128 pow10(int n)
{
    u128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

} // namespace

Currency Currency::mulDiv(Currency a, Currency b, Currency d)
{
    // The scales of b and d cancel, so no rescaling is needed: 2.5 × 4 ÷ 1 is 25000 × 40000 /
    // 10000 = 100000, that is 10.
    const i128 num = static_cast<i128>(a.raw) * b.raw;
    const bool negative = (num < 0) != (d.raw < 0) && num != 0;
    if (d.raw == 0)
        return fromRaw(num < 0 ? kMin : kMax);
    const u128 un = num < 0 ? static_cast<u128>(-num) : static_cast<u128>(num);
    const u128 ud = d.raw < 0 ? static_cast<u128>(-static_cast<i128>(d.raw)) : static_cast<u128>(d.raw);
    const u128 q = divideNearestEven(un, ud);
    if (!fitsRaw(q, negative))
        return fromRaw(negative ? kMin : kMax);
    return fromRaw(signedRaw(q, negative));
}

// Gathers the digits and their power of ten first and scales once the exponent is known, so
// rounding happens once. "12.5e1" gives digits 125 at scale 0, hence raw 1250000.
bool Currency::parse(const QString& text, Currency* out)
{
    const QString s = text.trimmed();
    int i = 0;
    const int n = s.size();
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }

    // Significant digits (at most 36 kept), the power of ten they stand at, and whether
    // any non-zero digit was dropped beyond them.
    constexpr int kKeep = 36;
    u128 digits = 0;
    int kept = 0;
    int scale = 0;       // value = digits × 10^scale
    bool sticky = false;
    bool anyDigit = false;

    auto takeDigit = [&](int v, bool fraction) {
        anyDigit = true;
        // Leading zeros use up none of the kept digits, but after the point they still shift the
        // scale: "0.05" is 5 at scale -2.
        if (kept == 0 && v == 0) {
            if (fraction)
                --scale;
            return;
        }
        if (kept < kKeep) {
            digits = digits * 10 + static_cast<unsigned>(v);
            ++kept;
            if (fraction)
                --scale;
        } else {
            if (v != 0)
                sticky = true;
            if (!fraction)
                ++scale;
        }
    };

    while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
        takeDigit(s[i].unicode() - '0', false);
        ++i;
    }
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
            takeDigit(s[i].unicode() - '0', true);
            ++i;
        }
    }
    if (!anyDigit)
        return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) {
            expNegative = s[i] == '-';
            ++i;
        }
        if (i >= n)
            return false;
        int exponent = 0;
        while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
            // Further exponent digits are read but ignored, which keeps the int from overflowing.
            if (exponent < 100000)
                exponent = exponent * 10 + (s[i].unicode() - '0');
            ++i;
        }
        scale += expNegative ? -exponent : exponent;
    }
    if (i != n)
        return false;

    // raw = digits × 10^(scale + 4), rounded to a whole count.
    const int k = scale + 4;
    u128 magnitude = 0;
    if (digits == 0) {
        magnitude = 0;
    } else if (k >= 0) {
        if (k > 19 + 1)
            return false;
        magnitude = digits;
        for (int j = 0; j < k; ++j) {
            // Tested before each multiplication, so the product cannot overflow 128 bits.
            if (magnitude > static_cast<u128>(kMax))
                return false;
            magnitude *= 10;
        }
    } else if (-k > 38) {
        // Fewer than 37 digits divided by 10^39 or more is far below one half, and such a divisor
        // would not fit u128.
        magnitude = 0;
    } else {
        const u128 d = pow10(-k);
        magnitude = digits / d;
        const u128 r = digits % d;
        const u128 twice = r * 2;
        // Dropped non-zero digits lift an apparent tie above the half. Without them "1.00005"
        // stays at raw 10000, while "1.00015" goes from 10001 to 10002.
        if (twice > d || (twice == d && (sticky || (magnitude & 1))))
            ++magnitude;
    }
    if (!fitsRaw(magnitude, negative))
        return false;
    *out = fromRaw(signedRaw(magnitude, negative));
    return true;
}

QString Currency::toString(int decimals) const
{
    // Round the four-decimal value half away from zero to the decimals asked for.
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    std::int64_t div = 1;
    for (int i = decimals; i < 4; ++i) div *= 10;
    // Negating as unsigned also works for the lowest raw value.
    std::uint64_t a = raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    std::uint64_t q = (a + static_cast<std::uint64_t>(div / 2)) / static_cast<std::uint64_t>(div);
    // An amount that rounds to zero loses its sign: raw -40 at two decimals prints "0.00".
    const bool negative = raw < 0 && q != 0;
    // Digits written from the right into one buffer: reports format several amounts a line.
    char buf[32];
    char* p = buf + sizeof buf;
    for (int i = 0; i < decimals; ++i) {
        *--p = char('0' + q % 10);
        q /= 10;
    }
    if (decimals > 0)
        *--p = '.';
    do {
        *--p = char('0' + q % 10);
        q /= 10;
    } while (q != 0);
    if (negative)
        *--p = '-';
    return QString::fromLatin1(p, static_cast<qsizetype>(buf + sizeof buf - p));
}

QString Currency::toPlainString() const
{
    QString s = toString(4);
    while (s.endsWith('0'))
        s.chop(1);
    if (s.endsWith('.'))
        s.chop(1);
    if (s == "-0")
        s = "0";
    return s;
}
