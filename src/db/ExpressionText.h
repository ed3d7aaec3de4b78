#pragma once
// Text and number helpers shared by the values of expressions and by the expression tree:
// comparisons of padded texts, trimming, case changes of the same length, the rounding and
// the number and picture texts of values. Internal to the table engine.
#include "db/Expression.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace db::exprtext {

inline double round8(double x) { return std::round(x * 1e8); }

// Julian day with the empty date first.
inline qint64 dateKey(const QDate& d) { return d.isValid() ? d.toJulianDay() : std::numeric_limits<qint64>::min(); }

// Compares as binary text with the shorter operand padded with blanks.
inline int padCompare(QStringView a, QStringView b)
{
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = i < a.size() ? a[i].unicode() : u' ';
        const char16_t cb = i < b.size() ? b[i].unicode() : u' ';
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return 0;
}

// `=` with SET EXACT OFF.
inline bool softEquals(QStringView l, QStringView r)
{
    if (r.isEmpty())
        return true;
    if (r.size() <= l.size())
        return l.left(r.size()) == r;
    return padCompare(l, r) == 0;
}

inline bool isBlank(QStringView s)
{
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u != u' ' && u != u'\t' && u != u'\r' && u != u'\n')
            return false;
    }
    return true;
}

inline QString upperSameLength(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        c = c.toUpper();
    return r;
}

inline QString lowerSameLength(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        c = c.toLower();
    return r;
}

inline QString rtrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return n == s.size() ? s : s.left(n);
}

inline QString ltrim(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    return i == 0 ? s : s.mid(i);
}

inline double pow10i(int e)
{
    static const double table[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
                                   1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    if (e >= 0 && e <= 18)
        return table[e];
    return std::pow(10.0, e);
}

// Removes binary noise: the number as its nearest 15-significant-digit decimal
// (2.675 * 100 = 267.49999999999997 becomes 267.5).
inline double snap15(double x)
{
    if (!std::isfinite(x) || x == 0)
        return x;
    // A whole number of up to 15 digits is its own 15-digit decimal.
    if (std::fabs(x) < 1e15 && x == std::trunc(x))
        return x;
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
    double y = x;
    std::from_chars(buf, res.ptr, y);
    return y;
}

// n * 10^dec rounded half away from zero, as a whole number (dec >= 0).
inline double scaledRounded(double n, int dec) { return std::round(snap15(n * pow10i(dec))); }

// The digits of |r| (a whole number) with `dec` decimals inserted: 268, 2 -> "2.68"; 5, 2 -> "0.05".
inline std::string digitsWithDecimals(double r, int dec)
{
    std::string digits;
    const double a = std::fabs(r);
    if (a < 9.0e18) {
        digits = std::to_string(static_cast<unsigned long long>(a));
    } else {
        char buf[400];
        auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, 0);
        digits.assign(buf, res.ptr);
    }
    if (dec > 0) {
        if (static_cast<int>(digits.size()) < dec + 1)
            digits.insert(0, dec + 1 - digits.size(), '0');
        digits.insert(digits.size() - dec, 1, '.');
    }
    return digits;
}

// Plain text of a number: up to 8 decimals, without trailing zeros ("12.5", "-3", "0.25").
inline QString numberText(double n)
{
    const double r = scaledRounded(n, 8);
    std::string t = digitsWithDecimals(r, 8);
    while (!t.empty() && t.back() == '0')
        t.pop_back();
    if (!t.empty() && t.back() == '.')
        t.pop_back();
    if (r < 0)
        t.insert(0, 1, '-');
    return QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size()));
}

inline QString valueText(const Value& v)
{
    switch (v.type) {
    case ValueType::String: return v.s;
    case ValueType::Number: return numberText(v.n);
    case ValueType::Date: return xbase::dtoc(v.d);
    case ValueType::Logical: return v.b ? QStringLiteral("T") : QStringLiteral("F");
    case ValueType::Null: break;
    }
    return QString();
}

// Numeric picture such as "999,999.99": digits fill the 9/# positions right-aligned.
inline QString numberPicture(double n, const QString& tmpl, bool blankZero)
{
    const qsizetype point = tmpl.indexOf(u'.');
    int intSlots = 0, decSlots = 0;
    for (qsizetype i = 0; i < tmpl.size(); ++i) {
        const QChar c = tmpl[i];
        if (c == u'9' || c == u'#') {
            if (point >= 0 && i > point)
                ++decSlots;
            else
                ++intSlots;
        }
    }
    const double r = scaledRounded(n, decSlots);
    if (blankZero && r == 0)
        return QString(tmpl.size(), u' ');
    const bool negative = r < 0;
    const std::string all = digitsWithDecimals(r, decSlots);
    std::string intDigits = decSlots > 0 ? all.substr(0, all.size() - decSlots - 1) : all;
    const std::string decDigits = decSlots > 0 ? all.substr(all.size() - decSlots) : std::string();
    if (intDigits == "0" && intSlots == 0)
        intDigits.clear();

    QString out = tmpl;
    const int needed = static_cast<int>(intDigits.size()) + (negative ? 1 : 0);
    if (needed > intSlots) { // overflow: stars in the digit positions
        for (qsizetype i = 0; i < out.size(); ++i)
            if (out[i] == u'9' || out[i] == u'#' || out[i] == u',')
                out[i] = u'*';
        return out;
    }
    // Integer part, right to left from the point.
    const qsizetype intEnd = point >= 0 ? point : out.size();
    qsizetype di = static_cast<qsizetype>(intDigits.size()) - 1;
    bool signDone = !negative;
    for (qsizetype i = intEnd - 1; i >= 0; --i) {
        const QChar c = tmpl[i];
        if (c == u'9' || c == u'#') {
            if (di >= 0) {
                out[i] = QChar(intDigits[di--]);
            } else if (!signDone) {
                out[i] = u'-';
                signDone = true;
            } else {
                out[i] = u' ';
            }
        } else if (c == u',') {
            // A separator shows only between digits.
            bool digitLeft = false;
            for (qsizetype k = i - 1; k >= 0; --k)
                if (tmpl[k] == u'9' || tmpl[k] == u'#') {
                    digitLeft = true;
                    break;
                }
            out[i] = (di >= 0 && digitLeft) ? u',' : u' ';
        }
    }
    // Decimal part, left to right after the point.
    if (point >= 0) {
        qsizetype dd = 0;
        for (qsizetype i = point + 1; i < out.size(); ++i)
            if (tmpl[i] == u'9' || tmpl[i] == u'#')
                out[i] = QChar(decDigits[dd++]);
    }
    return out;
}

inline QString stringPicture(const QString& s, const QString& tmpl, bool upper)
{
    QString out;
    out.reserve(tmpl.size());
    qsizetype si = 0;
    for (QChar c : tmpl) {
        const char16_t u = c.toUpper().unicode();
        if (u == u'X' || u == u'A' || u == u'N' || u == u'9' || u == u'#' || u == u'!' || u == u'L'
            || u == u'Y') {
            QChar v = si < s.size() ? s[si] : QChar(u' ');
            ++si;
            if (u == u'!' || upper)
                v = v.toUpper();
            out.append(v);
        } else {
            out.append(c);
        }
    }
    return out;
}

} // namespace db::exprtext
