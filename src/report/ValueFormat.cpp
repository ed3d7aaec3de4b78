/*
 * Turns field values into text through a mask, and into numbers for spreadsheets. formatValue
 * chooses by the value's type; numbers go on to formatNumber, which parses the mask into a
 * NumberMask, rounds the value into a Fixed with the mask's count of decimals and lets renderFixed
 * join the parts. Integers and money stay in integer arithmetic all the way, and only floating
 * values pass through fixedFromDouble. exportValue and figureValue stand apart from the masks'
 * path: one gives a field's number, the other reads a number back from printed text.
 */
#include "report/ValueFormat.h"

#include "db/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <cstdlib>

namespace report {

namespace {

struct NumberMask {
    QString prefix, suffix;
    int minWhole = 1;     // '0' digits before the point
    int minDecimals = 0;  // '0' digits after the point
    int maxDecimals = 0;  // all digits after the point
    bool thousands = false;
    bool valid = false;
};

// Splits a mask around its first run of pattern characters. "£#,##0.00 CR" gives the prefix "£",
// the suffix " CR", one whole digit at least, thousands separators and two decimals. A mask
// without '#' or '0' comes back with valid false, which is how date and boolean masks are told
// apart.
NumberMask parseNumberMask(const QString& mask)
{
    NumberMask m;
    auto isPat = [](QChar c) { return c == '#' || c == '0' || c == ',' || c == '.'; };
    int start = -1, end = -1;
    for (int i = 0; i < mask.size(); ++i) {
        if (mask[i] == '#' || mask[i] == '0') {
            start = i;
            break;
        }
    }
    if (start < 0)
        return m;
    // Widen the pattern over neighbouring pattern characters.
    while (start > 0 && isPat(mask[start - 1]) && mask[start - 1] != '.')
        --start;
    end = start;
    while (end < mask.size() && isPat(mask[end]))
        ++end;
    m.prefix = mask.left(start);
    m.suffix = mask.mid(end);
    const QString pat = mask.mid(start, end - start);
    int point = pat.indexOf('.');
    QString whole = point < 0 ? pat : pat.left(point);
    QString frac = point < 0 ? QString() : pat.mid(point + 1);
    m.minWhole = int(whole.count('0'));
    m.thousands = whole.contains(',');
    m.minDecimals = int(frac.count('0'));
    // '#' and '0' both count here, so "0.0#" rounds to two decimals but must show only one.
    m.maxDecimals = int(frac.count('0') + frac.count('#'));
    m.valid = true;
    return m;
}

// Gives 1 for n of 0 or less; 10^18 is the largest power the type holds.
std::int64_t pow10i(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// A decimal fixed-point number: units and a fraction of `decimals` digits, sign apart.
struct Fixed {
    bool negative = false;
    std::uint64_t whole = 0;
    std::uint64_t frac = 0; // `decimals` digits
    int decimals = 0;
};

// Rounds a count of 10^-scale units to `decimals` places, half away from zero.
Fixed fixedFromScaled(std::int64_t v, int scale, int decimals)
{
    Fixed f;
    f.negative = v < 0;
    // Adding 1 before the sign is turned keeps the lowest 64-bit value from overflowing, as its
    // positive counterpart does not fit the signed type.
    std::uint64_t a = v < 0 ? std::uint64_t(-(v + 1)) + 1 : std::uint64_t(v);
    if (decimals < scale) {
        std::uint64_t div = std::uint64_t(pow10i(scale - decimals));
        std::uint64_t q = a / div, r = a % div;
        if (r * 2 >= div)
            ++q;
        a = q;
    } else if (decimals > scale) {
        a *= std::uint64_t(pow10i(decimals - scale));
    }
    std::uint64_t unit = std::uint64_t(pow10i(decimals));
    f.whole = a / unit;
    f.frac = a % unit;
    f.decimals = decimals;
    // An amount that rounds to nothing loses its sign, so -0.004 prints as "0.00" and not "-0.00".
    if (f.whole == 0 && f.frac == 0)
        f.negative = false;
    return f;
}

// Rounds the absolute value, so that -2.5 without decimals gives -3 as 2.5 gives 3. The whole
// number of smallest units is rounded before it is split, which lets a carry reach the whole part:
// 9.999 at two decimals is 1000 hundredths, hence 10 and 0.
Fixed fixedFromDouble(double v, int decimals)
{
    Fixed f;
    f.negative = v < 0;
    long double a = std::fabs(static_cast<long double>(v));
    long double unit = static_cast<long double>(pow10i(decimals));
    long double scaled = std::floor(a * unit + 0.5L);
    long double whole = std::floor(scaled / unit);
    f.whole = static_cast<std::uint64_t>(whole);
    f.frac = static_cast<std::uint64_t>(scaled - whole * unit);
    f.decimals = decimals;
    if (f.whole == 0 && f.frac == 0)
        f.negative = false;
    return f;
}

QString renderFixed(Fixed f, const NumberMask& m)
{
    QString whole = QString::number(f.whole);
    // "#.##" shows 0.5 as ".5"; a plain zero would then leave nothing at all, which the fallback
    // to "0" below catches.
    if (whole == "0" && m.minWhole == 0)
        whole.clear();
    // Padding comes before grouping, so that the added zeros get separators too: "0,000" shows 12
    // as "0,012".
    while (whole.size() < m.minWhole)
        whole.prepend('0');
    if (m.thousands && whole.size() > 3) {
        QString g;
        int n = int(whole.size());
        for (int i = 0; i < n; ++i) {
            // A comma goes wherever a multiple of three digits remains: 1234567 gets one before
            // the 2 and one before the 5.
            if (i > 0 && (n - i) % 3 == 0)
                g += ',';
            g += whole[i];
        }
        whole = g;
    }
    QString frac;
    if (f.decimals > 0) {
        // The fraction is held as a number and has lost its leading zeros; 5 hundredths must read
        // "05". Only then can trailing zeros beyond the mask's '0' digits be dropped.
        frac = QString::number(f.frac).rightJustified(f.decimals, '0');
        while (frac.size() > m.minDecimals && frac.endsWith('0'))
            frac.chop(1);
    }
    QString s = whole;
    if (!frac.isEmpty())
        s += '.' + frac;
    if (s.isEmpty())
        s = "0";
    // The sign stands before the prefix: -5 with "£0.00" gives "-£5.00".
    return (f.negative ? QStringLiteral("-") : QString()) + m.prefix + s + m.suffix;
}

bool isCurrencyVariant(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Currency>();
}

bool isIntegerType(int id)
{
    return id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt
        || id == QMetaType::ULongLong || id == QMetaType::Short || id == QMetaType::Long;
}

bool isFloatType(int id) { return id == QMetaType::Double || id == QMetaType::Float; }

// Delphi-style date letters (m = month, n = minutes) into Qt's.
QString qtDateFormat(const QString& mask)
{
    QString out;
    for (int i = 0; i < mask.size(); ++i) {
        QChar c = mask[i];
        if (c == 'm' || c == 'M')
            out += 'M';
        else if (c == 'n' || c == 'N')
            out += 'm';
        else if (c == 'h' || c == 'H')
            out += 'H';
        else if (c == 'D')
            out += 'd';
        else if (c == 'Y')
            out += 'y';
        else if (c.isLetter() && c != 'd' && c != 'y' && c != 's') {
            out += '\'';
            out += c;
            out += '\'';
        } else
            out += c;
    }
    return out;
}

QString formatNumber(const QVariant& value, const QString& mask, bool currency)
{
    const int id = value.metaType().id();
    NumberMask m = parseNumberMask(mask);
    // The currency flag only matters for integers; a floating value is taken as it is, with or
    // without it.
    const bool money = isCurrencyVariant(value) || (currency && isIntegerType(id));
    // Without a usable pattern money falls back to "0.00", integers print plainly and floating
    // values get up to 15 significant digits.
    if (!m.valid) {
        if (money) {
            m = parseNumberMask(QStringLiteral("0.00"));
        } else if (isIntegerType(id)) {
            return QString::number(value.toLongLong()) ;
        } else {
            return QString::number(value.toDouble(), 'g', 15);
        }
    }
    Fixed f;
    if (money) {
        // Both forms of money are counts of ten-thousandths, hence the scale of 4: 12345000 with
        // "#,##0.00" prints "1,234.50".
        std::int64_t raw = isCurrencyVariant(value) ? value.value<Currency>().raw : value.toLongLong();
        f = fixedFromScaled(raw, 4, m.maxDecimals);
    } else if (isIntegerType(id)) {
        f = fixedFromScaled(value.toLongLong(), 0, m.maxDecimals);
    } else {
        f = fixedFromDouble(value.toDouble(), m.maxDecimals);
    }
    return renderFixed(f, m);
}

} // namespace

bool isNumberMask(const QString& mask) { return parseNumberMask(mask).valid; }

QString formatValue(const QVariant& value, const QString& mask, bool currency)
{
    // A null field prints as nothing, whatever its mask, and not as a zero or "False".
    if (!value.isValid() || value.isNull())
        return {};
    const int id = value.metaType().id();
    if (isCurrencyVariant(value) || isIntegerType(id) || isFloatType(id))
        return formatNumber(value, mask, currency);
    if (id == QMetaType::Bool) {
        // Splits at the first semicolon: "Yes;No" gives "Yes" for true and "No" for false.
        int semi = mask.indexOf(';');
        if (semi >= 0)
            return value.toBool() ? mask.left(semi) : mask.mid(semi + 1);
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    }
    if (id == QMetaType::QDate) {
        QDate d = value.toDate();
        if (!d.isValid())
            return {};
        // The default is already in Qt's letters and must not go through qtDateFormat, which would
        // keep its MM but is meant for the masks' own letters.
        return d.toString(mask.isEmpty() ? QStringLiteral("dd/MM/yyyy") : qtDateFormat(mask));
    }
    if (id == QMetaType::QDateTime) {
        QDateTime t = value.toDateTime();
        if (!t.isValid())
            return {};
        return t.toString(mask.isEmpty() ? QStringLiteral("dd/MM/yyyy HH:mm") : qtDateFormat(mask));
    }
    return value.toString();
}

// Gives an empty variant with isNumber false for nulls and for types that are not numbers, so the
// caller has to supply the text for those.
QVariant exportValue(const QVariant& value, bool currency, bool* isNumber)
{
    *isNumber = false;
    if (!value.isValid() || value.isNull())
        return {};
    const int id = value.metaType().id();
    if (isCurrencyVariant(value)) {
        *isNumber = true;
        return value.value<Currency>().toDouble();
    }
    if (isIntegerType(id)) {
        *isNumber = true;
        // With the flag an integer is a money count and is brought back to units; without it, it
        // is the number itself.
        if (currency)
            return double(value.toLongLong()) / double(Currency::Scale);
        return double(value.toLongLong());
    }
    if (isFloatType(id)) {
        *isNumber = true;
        return value.toDouble();
    }
    return {};
}

// Writes value and mask only when it returns true. "-1,234.50" gives -1234.5 and "#,##0.00".
bool figureValue(const QString& text, double* value, QString* mask)
{
    // Separators must stand at exact groups of three, so "1,23" is not a figure.
    static const QRegularExpression figure(
        QStringLiteral("^\\s*(-?)(\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.(\\d+))?\\s*(%?)\\s*$"));
    const QRegularExpressionMatch m = figure.match(text);
    if (!m.hasMatch())
        return false;
    QString whole = m.captured(2);
    // The length test lets "0" and "0.5" through while "007" is refused.
    if (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        return false;
    const bool separators = whole.contains(QLatin1Char(','));
    whole.remove(QLatin1Char(','));
    const QString decimals = m.captured(3);
    // A percentage is its share (read in one step, so that "66.67%" is 0.6667 exactly as
    // written), shown as a percentage again by the format's percent sign.
    const bool percent = !m.captured(4).isEmpty();
    bool ok = false;
    const double v = (m.captured(1) + whole + (decimals.isEmpty() ? QString() : QLatin1Char('.') + decimals)
                      + (percent ? QStringLiteral("e-2") : QString()))
                         .toDouble(&ok);
    if (!ok)
        return false;
    *value = v;
    *mask = (separators ? QStringLiteral("#,##0") : QStringLiteral("0"))
            + (decimals.isEmpty() ? QString() : QLatin1Char('.') + QString(decimals.size(), QLatin1Char('0')))
            + (percent ? QStringLiteral("%") : QString());
    return true;
}

} // namespace report
