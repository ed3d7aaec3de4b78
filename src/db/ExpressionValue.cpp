// Values of expressions (their types, texts and comparisons) and the xbase helpers of
// rounding and dates that the functions of expressions share.
#include "db/Expression.h"

#include "db/Clock.h"
#include "db/DbError.h"
#include "db/ExpressionText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace db {

using namespace exprtext;

// ---------------------------------------------------------------------------------------------
// Value

QString valueTypeName(ValueType t)
{
    switch (t) {
    case ValueType::Null: return QStringLiteral("Null");
    case ValueType::String: return QStringLiteral("String");
    case ValueType::Number: return QStringLiteral("Number");
    case ValueType::Date: return QStringLiteral("Date");
    case ValueType::Logical: return QStringLiteral("Logical");
    }
    return QStringLiteral("?");
}

// Each factory sets the type and the one member that goes with it. The others keep their defaults,
// so a reader must look at type before taking s, n, d or b.
Value Value::str(QString v)
{
    Value r;
    r.type = ValueType::String;
    r.s = std::move(v);
    return r;
}

Value Value::num(double v)
{
    Value r;
    r.type = ValueType::Number;
    r.n = v;
    return r;
}

Value Value::date(QDate v)
{
    Value r;
    r.type = ValueType::Date;
    r.d = v;
    return r;
}

Value Value::logical(bool v)
{
    Value r;
    r.type = ValueType::Logical;
    r.b = v;
    return r;
}


// Values of different types are never equal, so the text "1" is not the number 1. Numbers are
// compared through round8, so differences too small to survive that rounding do not count, and two
// Nulls are equal, unlike in SQL.
bool Value::operator==(const Value& o) const
{
    if (type != o.type)
        return false;
    switch (type) {
    case ValueType::Null: return true;
    case ValueType::String: return s == o.s;
    case ValueType::Number: return round8(n) == round8(o.n);
    case ValueType::Date: return dateKey(d) == dateKey(o.d);
    case ValueType::Logical: return b == o.b;
    }
    return false;
}

QString Value::toDisplayString() const
{
    switch (type) {
    case ValueType::Null: return QStringLiteral("NULL");
    case ValueType::String: return u'"' + s + u'"';
    case ValueType::Number: return numberText(n);
    case ValueType::Date: return d.isValid() ? xbase::dtoc(d) : QStringLiteral("{empty date}");
    case ValueType::Logical: return b ? QStringLiteral(".T.") : QStringLiteral(".F.");
    }
    return QString();
}

// ---------------------------------------------------------------------------------------------
// xbase helpers

namespace xbase {

double roundHalfAway(double n, int dec)
{
    if (!std::isfinite(n))
        return n;
    if (dec >= 0) {
        const double p = pow10i(dec);
        return std::round(snap15(n * p)) / p;
    }
    // A negative dec rounds to the left of the point: 1250 with dec -2 is divided by 100 to 12.5,
    // rounded to 13 and multiplied back to 1300. Dividing by a whole power avoids a factor such as
    // 0.01, which binary cannot hold exactly.
    const double p = pow10i(-dec);
    return std::round(snap15(n / p)) * p;
}

// For a positive len exactly len characters are added, the number right-aligned behind blanks or
// stars where it does not fit, so fields written one after another into out keep their positions.
void appendStr(std::string& out, double n, int len, int dec)
{
    if (len <= 0)
        return;
    if (dec < 0)
        dec = 0;
    if (dec >= len) { // the decimals alone do not fit: stars, without writing them all out
        out.append(static_cast<size_t>(len), '*');
        return;
    }
    if (std::isfinite(n)) {
        const double r = scaledRounded(n, dec);
        // The bound keeps the cast to unsigned in range and the text to 18 digits and a sign,
        // within buf. For -42 and len 5, k is 3 and two blanks go first; with len 2 the result is
        // two stars.
        if (dec == 0 && std::fabs(r) < 1e18) {
            // A whole number (key expressions of record numbers): its digits written
            // straight after the blanks before them.
            char buf[24];
            char* const end = buf + sizeof buf;
            char* p = end;
            auto a = static_cast<unsigned long long>(std::fabs(r));
            // The body runs once even when a is 0, so zero is written as "0" rather than as
            // nothing.
            do {
                *--p = static_cast<char>('0' + a % 10);
                a /= 10;
            } while (a);
            if (r < 0)
                *--p = '-';
            const int k = static_cast<int>(end - p);
            if (k > len) {
                out.append(static_cast<size_t>(len), '*');
                return;
            }
            out.append(static_cast<size_t>(len - k), ' ');
            out.append(p, static_cast<size_t>(k));
            return;
        }
        std::string digits = digitsWithDecimals(r, dec);
        if (r < 0)
            digits.insert(0, 1, '-');
        if (!digits.empty() && digits.size() <= static_cast<size_t>(len)) {
            out.append(static_cast<size_t>(len) - digits.size(), ' ');
            out += digits;
            return;
        }
    }
    // Reached by infinities and NaN, and by digits that came back empty or wider than len.
    out.append(static_cast<size_t>(len), '*');
}

QString str(double n, int len, int dec)
{
    if (len <= 0)
        return QString();
    std::string out;
    appendStr(out, n, len, dec);
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

void appendDtos(std::string& out, const QDate& d)
{
    // Years 1 to 9999 only, worked out from the day number with whole numbers (the calendar's
    // own general way costs several times more, and keys and stored dates ask for it often).
    constexpr qint64 FirstDay = 1721426, LastDay = 5373484; // 0001-01-01 and 9999-12-31
    const qint64 jd = d.isValid() ? d.toJulianDay() : 0;
    if (jd < FirstDay || jd > LastDay) {
        // Eight blanks keep the width of a date, and a blank is lower than any digit, so an empty
        // date sorts before the written ones.
        out.append(8, ' ');
        return;
    }
    // Years are counted from March here, which puts the leap day at the end: b is the century, dd
    // the year in it, e the day of that year and mm the month after March. For 2000-01-01, day
    // 2451545, b is 67, dd 99, e 306 and mm 10.
    const qint64 a = jd + 32044;
    const qint64 b = (4 * a + 3) / 146097;
    const qint64 c = a - 146097 * b / 4;
    const qint64 dd = (4 * c + 3) / 1461;
    const qint64 e = c - 1461 * dd / 4;
    const qint64 mm = (5 * e + 2) / 153;
    // An mm of 10 or 11 is January or February, which belong to the next calendar year: mm / 10
    // adds that year, and the line below takes off the 12 months.
    const int y = static_cast<int>(100 * b + dd - 4800 + mm / 10);
    const int m = static_cast<int>(mm + 3 - 12 * (mm / 10));
    const int day = static_cast<int>(e - (153 * mm + 2) / 5 + 1);
    const char buf[8] = {char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10), char('0' + y % 10),
                         char('0' + m / 10),   char('0' + m % 10),       char('0' + day / 10),    char('0' + day % 10)};
    out.append(buf, 8);
}

QString dtos(const QDate& d)
{
    std::string out;
    appendDtos(out, d);
    return QString::fromLatin1(out.data(), 8);
}

QString dtoc(const QDate& d)
{
    if (!d.isValid() || d.year() < 0 || d.year() > 9999)
        return QStringLiteral("  /  /    ");
    // The parts are cut from yyyymmdd by position: 20240309 becomes 09/03/2024.
    const QString s = dtos(d);
    return s.mid(6, 2) + u'/' + s.mid(4, 2) + u'/' + s.left(4);
}

// Reads day, month and year, in that order, parted by a slash, point or hyphen. Blanks are skipped
// wherever they stand, and whatever cannot be read gives the null date.
QDate ctod(const QString& text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return QDate();
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int k = 0;
    for (QChar c : s) {
        if (c.isDigit() && c.unicode() < 128) {
            // Four digits at most for each part, which also keeps the sum far from overflowing an
            // int.
            if (digits[k] >= 4)
                return QDate();
            parts[k] = parts[k] * 10 + (c.unicode() - u'0');
            ++digits[k];
        } else if (c == u'/' || c == u'.' || c == u'-') {
            // A third separator must return here, before k could index past the end of both
            // arrays.
            if (++k > 2)
                return QDate();
        } else if (c != u' ') {
            return QDate();
        }
    }
    if (k != 2 || digits[0] == 0 || digits[1] == 0 || digits[2] == 0)
        return QDate();
    int year = parts[2];
    // The number of digits decides, not the value: 49 becomes 2049 and 50 becomes 1950, while 0049
    // stays the year 49.
    if (digits[2] <= 2)
        year += year < 50 ? 2000 : 1900;
    const QDate d(year, parts[1], parts[0]);
    return d.isValid() ? d : QDate();
}

// The reverse of dtos: its eight blanks trim to nothing and so come back as the null date.
QDate stod(const QString& text)
{
    const QString s = text.trimmed();
    if (s.size() != 8)
        return QDate();
    int v[8];
    for (int i = 0; i < 8; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return QDate();
        v[i] = c - u'0';
    }
    const QDate d(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]);
    return d.isValid() ? d : QDate();
}

// Takes the number at the start of the text and ignores what follows: "12.5abc" gives 12.5,
// "1.2.3" gives 1.2 and "1e5" gives 1, as exponents are not read. Text without a digit gives 0.
double val(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    std::string num;
    bool anyDigit = false, point = false;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c >= u'0' && c <= u'9') {
            num.push_back(char(c));
            anyDigit = true;
        } else if (c == u'.' && !point) {
            num.push_back('.');
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return 0;
    if (num.front() == '.')
        num.insert(0, 1, '0');
    double v = 0;
    // from_chars reads a point as the decimal sign whatever the locale, which matches the
    // characters collected above.
    std::from_chars(num.data(), num.data() + num.size(), v);
    return negative ? -v : v;
}

QString transform(const Value& v, const QString& picture)
{
    QString funcs, tmpl;
    if (picture.startsWith(u'@')) {
        // The functions run up to the first blank and the template follows it: "@Z 999" gives Z
        // and 999. Without a blank all of it is functions.
        const qsizetype sp = picture.indexOf(u' ');
        funcs = (sp < 0 ? picture.mid(1) : picture.mid(1, sp - 1)).toUpper();
        tmpl = sp < 0 ? QString() : picture.mid(sp + 1);
    } else {
        tmpl = picture;
    }
    const bool upper = funcs.contains(u'!');
    const bool blankZero = funcs.contains(u'Z');
    const bool leftAlign = funcs.contains(u'B');
    switch (v.type) {
    case ValueType::String:
        if (tmpl.isEmpty())
            return upper ? upperSameLength(v.s) : v.s;
        return stringPicture(v.s, tmpl, upper);
    case ValueType::Number: {
        QString out;
        if (tmpl.isEmpty())
            out = (blankZero && round8(v.n) == 0) ? QString() : numberText(v.n);
        else
            out = numberPicture(v.n, tmpl, blankZero);
        // The blanks move from the front to the back, so the width the template gave stays the
        // same.
        if (leftAlign) {
            const qsizetype w = out.size();
            out = ltrim(out).leftJustified(w, u' ');
        }
        return out;
    }
    case ValueType::Date: return dtoc(v.d);
    case ValueType::Logical:
        if (!tmpl.isEmpty() && tmpl[0].toUpper() == u'Y')
            return v.b ? QStringLiteral("Y") : QStringLiteral("N");
        return v.b ? QStringLiteral("T") : QStringLiteral("F");
    case ValueType::Null: break;
    }
    return QString();
}

} // namespace xbase

} // namespace db
