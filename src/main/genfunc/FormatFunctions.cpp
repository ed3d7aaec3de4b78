/*
 * Turns amounts, numbers and flags into fixed-width texts and cleans up typed or stored text. The
 * functions keep no state and hand back new strings, so they can be called in any order. The
 * whole-number overloads convert to Currency and pass on to the Currency ones, and the agreement
 * number text is built from FormatNumber6. The functions that strip characters share one filter,
 * keepOnly, and differ in the test they give it.
 */
#include "main/genfunc/FormatFunctions.h"

#include <QStringList>
#include <limits>

QString FormatCurr(const QString& format, Currency value)
{
    // %[-][width][.precision](f|d); anything else formats with two decimals.
    int i = format.indexOf('%');
    bool left = false;
    int width = 0;
    // -1 marks a precision that was not given, which is different from an explicit 0: "%f" shows
    // two decimals, "%.0f" none.
    int precision = -1;
    QChar conversion = 'f';
    if (i >= 0) {
        ++i;
        if (i < format.size() && format[i] == '-') {
            left = true;
            ++i;
        }
        while (i < format.size() && format[i].isDigit())
            width = width * 10 + format[i++].digitValue();
        if (i < format.size() && format[i] == '.') {
            ++i;
            precision = 0;
            while (i < format.size() && format[i].isDigit())
                precision = precision * 10 + format[i++].digitValue();
        }
        if (i < format.size())
            conversion = format[i].toLower();
    }
    QString text;
    if (conversion == 'd') {
        // Whole number; the precision is the least number of digits.
        const std::int64_t n = value.wholeUnits();
        // The sign is taken off first and put back after the zero padding, so that "%.3d" turns -7
        // into "-007" and not "0-7".
        text = QString::number(n < 0 ? -n : n);
        if (precision > 0)
            text = text.rightJustified(precision, '0');
        if (n < 0)
            text.prepend('-');
    } else {
        text = value.toString(precision < 0 ? 2 : precision);
    }
    // Justifying pads but does not cut, so a text longer than the width comes out whole.
    return left ? text.leftJustified(width, ' ') : text.rightJustified(width, ' ');
}

QString FormatNumber6(Currency number)
{
    // Six characters, right-aligned; a figure that needs more is given whole (never cut).
    return number.format(6, 0);
}

QString FormatNumber6(std::int64_t number) { return FormatNumber6(Currency::fromInt(number)); }

QString FormatNumber7(Currency number, bool zeroAsZero, bool removeBlanks)
{
    QString text;
    // A negative number matches neither branch and leaves the text empty.
    if (number.raw > 0)
        text = number.format(7, 0);
    else if (number.raw == 0)
        text = zeroAsZero ? QStringLiteral("      0") : QString(7, ' ');
    if (removeBlanks)
        text.remove(' ');
    return text;
}

QString FormatNumber7(std::int64_t number, bool zeroAsZero, bool removeBlanks)
{
    return FormatNumber7(Currency::fromInt(number), zeroAsZero, removeBlanks);
}

QString FormatAmount5(Currency amount) { return amount.format(5, 2).rightJustified(8, ' '); }

QString FormatAmount7(Currency amount) { return amount.format(7, 2).rightJustified(10, ' '); }

QString FormatRANumber(std::int64_t agreementNumber, int amendment)
{
    // Adding 1000 supplies the leading zeros: amendment 7 becomes 1007, whose last three digits
    // are "007", so agreement 1234 gives "  1234/007". From amendment 1000 on, the thousands are
    // lost.
    if (amendment > 0)
        return FormatNumber6(agreementNumber) + '/' + FormatNumber6(std::int64_t(amendment) + 1000).right(3);
    return FormatNumber6(agreementNumber);
}

QString FormatVersionText(const QString& version)
{
    // Missing parts are filled with "0" before they are indexed, so "2" gives "2.00.00"; parts
    // after the third are dropped. A part that already has two or more digits is left as it is.
    QStringList parts = RemoveSpaces(version).split('.');
    while (parts.size() < 3)
        parts << QStringLiteral("0");
    auto twoDigits = [](const QString& p) { return p.size() == 1 ? '0' + p : p; };
    return parts[0] + '.' + twoDigits(parts[1]) + '.' + twoDigits(parts[2]);
}

QString LeftStr(const QString& text, int n)
{
    // The guard is needed because QString::left returns the whole text for a negative count.
    if (n <= 0)
        return QString();
    return text.left(n).leftJustified(n, ' ');
}

QString RightStr(const QString& text, int n)
{
    if (n <= 0)
        return QString();
    return text.right(n).rightJustified(n, ' ');
}

QString JoinWithSpace(const QString& a, const QString& b)
{
    // Only a is tested: with an empty b the result still ends in a blank.
    return a.isEmpty() ? b : a + ' ' + b;
}

QString FullName(const QString& title, const QString& surname, bool quoteSurname, const QString& forename)
{
    QString name;
    // Title and forename bring their own trailing blank, so leaving one out leaves no double
    // blank. The surname is added even when empty, which with quoteSurname gives a bare pair of
    // quotes.
    if (!title.trimmed().isEmpty())
        name += title.trimmed() + ' ';
    if (!forename.trimmed().isEmpty())
        name += forename.trimmed() + ' ';
    const QString s = surname.trimmed();
    name += quoteSurname ? '"' + s + '"' : s;
    return name;
}

namespace {

// Plain A to Z in either case; QChar::isLetter would also let accented letters through.
bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

bool isAsciiDigit(QChar c)
{
    const char16_t u = c.unicode();
    return u >= '0' && u <= '9';
}

template <typename Keep>
QString keepOnly(const QString& text, Keep keep)
{
    // Keeps the characters that pass the test, in their original order; the input is not changed.
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (keep(c))
            out += c;
    return out;
}

} // namespace

QString RemoveSpaces(const QString& text)
{
    return keepOnly(text, [](QChar c) { return c != ' '; });
}

QString DigitsOnly(const QString& text)
{
    return keepOnly(text, isAsciiDigit);
}

QString LettersOnly(const QString& text)
{
    return keepOnly(text, isAsciiLetter);
}

QString LettersAndDigitsOnly(const QString& text, bool keepBlanks)
{
    return keepOnly(text, [keepBlanks](QChar c) {
        return isAsciiLetter(c) || isAsciiDigit(c) || (keepBlanks && c == ' ');
    });
}

QString RemoveSpacesAndSlashes(const QString& text)
{
    return keepOnly(text, [](QChar c) { return c != ' ' && c != '/'; });
}

QString DotsToColons(const QString& text)
{
    QString out = text;
    out.replace('.', ':');
    return out;
}

QString MacToMc(const QString& surname)
{
    // Upper case comes first so that "Mac", "mac" and "MAC" all match. The test looks at three
    // letters and no more, so MACE also becomes MCE.
    QString s = surname.toUpper();
    if (s.startsWith(QLatin1String("MAC")))
        s.replace(0, 3, QStringLiteral("MC"));
    return s;
}

// Reads the text in one pass: blanks, one sign, a base prefix, then digits up to the very end. Any
// other character, a trailing blank included, makes the result 0, so "12 " gives 0 and "-$10"
// gives -16. Callers cannot tell a bad text from a real zero.
int Str2Int(const QString& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Covers an empty text and a sign or prefix with no digits after it.
    if (i >= n)
        return 0;
    std::int64_t value = 0;
    for (; i < n; ++i) {
        // digitValue also knows the digits of other scripts, so characters outside ASCII are
        // refused first.
        const int d = text[i].unicode() < 128 ? QChar(text[i]).digitValue() : -1;
        int digit = d;
        if (base == 16 && d < 0) {
            const char16_t u = QChar(text[i]).toLower().unicode();
            digit = (u >= 'a' && u <= 'f') ? 10 + (u - 'a') : -1;
        }
        if (digit < 0 || digit >= base)
            return 0;
        value = value * base + digit;
        // Stopping here keeps a long row of digits from overflowing the 64-bit value. The limit is
        // one above the largest int because -2147483648 is still valid; a positive 2147483648 is
        // turned away after the sign is applied.
        if (value > std::int64_t(std::numeric_limits<int>::max()) + 1)
            return 0;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return 0;
    return static_cast<int>(value);
}

QString YesNoText(bool flag) { return flag ? QStringLiteral("Yes") : QStringLiteral(" No"); }

QString YesNoLetter(bool flag) { return flag ? QStringLiteral("Y") : QStringLiteral("N"); }

QString FuelText(bool diesel) { return diesel ? QStringLiteral("Diesel") : QStringLiteral("Petrol"); }
