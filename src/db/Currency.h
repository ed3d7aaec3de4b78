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

    double toDouble() const { return static_cast<double>(raw) / Scale; }
    // Fixed-point text with the given number of decimals, '.' as the separator.
    QString toString(int decimals = 2) const;

    constexpr Currency operator-() const { return fromRaw(-raw); }
    constexpr Currency operator+(Currency o) const { return fromRaw(raw + o.raw); }
    constexpr Currency operator-(Currency o) const { return fromRaw(raw - o.raw); }
    Currency& operator+=(Currency o) { raw += o.raw; return *this; }
    Currency& operator-=(Currency o) { raw -= o.raw; return *this; }
    constexpr auto operator<=>(const Currency&) const = default;
};
