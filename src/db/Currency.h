#pragma once
// Money: a signed 64-bit count of ten-thousandths (four decimal places).
#include <QString>
#include <cmath>
#include <compare>
#include <cstdint>

struct Currency {
    std::int64_t raw = 0; // ten-thousandths

    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t r) { Currency c; c.raw = r; return c; }
    static constexpr Currency fromInt(std::int64_t units) { return fromRaw(units * Scale); }
    // Nearest ten-thousandth of a binary value (half away from zero).
    static Currency fromDouble(double v) { return fromRaw(static_cast<std::int64_t>(std::llround(v * Scale))); }

    // a × b ÷ d, computed exactly and held at the nearest ten-thousandth (an exact half goes
    // to the even neighbour, as the processor's default rounding does). A zero divisor or a
    // result outside the 64-bit range saturates to the largest value of the result's sign.
    static Currency mulDiv(Currency a, Currency b, Currency d);

    // Reads a number text: blanks around it, an optional sign, digits with an optional '.'
    // and fraction, an optional exponent (e/E, sign, digits). '.' is the decimal separator
    // whatever the locale. More than four decimals round to the nearest ten-thousandth
    // (ties to even). Returns false, leaving *out alone, for anything else or out of range.
    static bool parse(const QString& text, Currency* out);

    double toDouble() const { return static_cast<double>(raw) / Scale; }
    // Fixed-point text with the given number of decimals, '.' as the separator.
    QString toString(int decimals = 2) const;
    // toString right-aligned with blanks to at least width characters (printf "%W.Df").
    QString format(int width, int decimals) const { return toString(decimals).rightJustified(width, ' '); }
    // The shortest plain text: no trailing zeros after the point, no point for a whole
    // number (100 gives "100", 99999.99 gives "99999.99", 2.5 gives "2.5").
    QString toPlainString() const;
    // Whole units, truncated toward zero.
    constexpr std::int64_t wholeUnits() const { return raw / Scale; }

    constexpr Currency operator-() const { return fromRaw(-raw); }
    constexpr Currency operator+(Currency o) const { return fromRaw(raw + o.raw); }
    constexpr Currency operator-(Currency o) const { return fromRaw(raw - o.raw); }
    Currency& operator+=(Currency o) { raw += o.raw; return *this; }
    Currency& operator-=(Currency o) { raw -= o.raw; return *this; }
    // Product and quotient of two amounts at the nearest ten-thousandth (see mulDiv).
    Currency operator*(Currency o) const { return mulDiv(*this, o, fromInt(1)); }
    Currency operator/(Currency o) const { return mulDiv(*this, fromInt(1), o); }
    // Scaling by a whole number is exact.
    constexpr Currency operator*(std::int64_t n) const { return fromRaw(raw * n); }
    constexpr auto operator<=>(const Currency&) const = default;
};
