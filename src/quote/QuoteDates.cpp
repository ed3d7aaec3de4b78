/*
 * Converts between dates and the texts used in the quotation messages, and calculates with
 * "mm/yyyy" texts. The parsing functions cut fixed positions out of a text and pass them to two
 * number readers, a strict one that raises EConvertError and a lenient one that falls back to 0.
 * CheckMonthYear is the full test of a "mm/yyyy" text; the month arithmetic reads only its digits.
 */
#include "quote/QuoteDates.h"

#include "db/Clock.h"
#include "quote/VemkoException.h"

namespace quote {

namespace {

// Accepts ASCII digits only, so signs, blanks and the digits of other scripts fail, and so does an
// empty text.
bool isDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// A date part that must be a number.
int requiredNumber(QStringView s)
{
    bool ok = false;
    const int n = s.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("\"%1\" is not a valid number").arg(s.toString()));
    return n;
}

// A time part that counts as 0 when missing or not a number.
int optionalNumber(QStringView s)
{
    bool ok = false;
    const int n = s.toInt(&ok);
    return ok ? n : 0;
}

// "03/2024" gives month 3 and year 2024. The third character is skipped unread and the month's
// range is not tested; CheckMonthYear covers both.
void readMonthYear(const QString& monthYear, int& month, int& year)
{
    month = requiredNumber(QStringView(monthYear).mid(0, 2));
    year = requiredNumber(QStringView(monthYear).mid(3, 4));
}

} // namespace

QString FormatXMLDate(const QDateTime& value)
{
    if (!value.isValid())
        return {};
    // Midnight counts as having no time of day. Seconds are not written but do count here, so
    // 00:00:30 yields a text ending in "00:00".
    if (value.time() != QTime(0, 0))
        return value.toString(QStringLiteral("yyyy/MM/dd HH:mm"));
    return value.toString(QStringLiteral("yyyy/MM/dd"));
}

QString FormatXMLDate(const QDate& value)
{
    return value.isValid() ? value.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

QVariant ParseReplyDate(const QString& text, bool withSeparators)
{
    if (text.isEmpty())
        return QVariant();
    const QStringView t(text);
    // 0-based starts of year, month, day, hour, minute, second.
    const int at[6] = {0, withSeparators ? 5 : 4, withSeparators ? 8 : 6,
                       withSeparators ? 11 : 8, withSeparators ? 14 : 10,
                       withSeparators ? 17 : 12};
    const int year = requiredNumber(t.mid(at[0], 4));
    const int month = requiredNumber(t.mid(at[1], 2));
    const int day = requiredNumber(t.mid(at[2], 2));
    // A text that ends early gives empty parts here, which count as 0: "20240305" becomes midnight
    // of 5 March 2024.
    const int hour = optionalNumber(t.mid(at[3], 2));
    const int minute = optionalNumber(t.mid(at[4], 2));
    const int second = optionalNumber(t.mid(at[5], 2));
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // Catches numbers that are readable but impossible, such as 30 February or hour 25.
    if (!date.isValid() || !time.isValid())
        throw EConvertError(QStringLiteral("\"%1\" is not a valid date").arg(text));
    return QDateTime(date, time);
}

QDateTime UtcNow()
{
    return db::now().toUTC();
}

// The day plays no part: from "11/2023" to any day in February 2024 is 12 + (2 - 11) = 3. A date
// before the month gives a negative count.
int MonthsBetween(const QString& monthYear, const QDate& date)
{
    int month = 0;
    int year = 0;
    readMonthYear(monthYear, month, year);
    return (date.year() - year) * 12 + (date.month() - month);
}

QString AddMonthsText(const QString& monthYear, int months)
{
    int month = 0;
    int year = 0;
    readMonthYear(monthYear, month, year);
    // Counts months from year 0 with January as 0: "11/2023" plus 3 is 24276 + 10 + 3 = 24289,
    // which is year 2024, remainder 1, so "02/2024".
    const int total = year * 12 + (month - 1) + months;
    // Division truncates towards zero, so negative totals are shifted by 11 to round down: -1
    // gives year -1 and month 12.
    const int newYear = total >= 0 ? total / 12 : (total - 11) / 12;
    const int newMonth = total - newYear * 12 + 1;
    return QStringLiteral("%1/%2").arg(newMonth, 2, 10, QLatin1Char('0'))
                                  .arg(newYear, 4, 10, QLatin1Char('0'));
}

void CheckMonthYear(const QString& value, const QString& caption, QString& target)
{
    const QStringView v(value);
    // This only selects the exception type. "122024" has another character in third place and
    // raises the wizard exception; "12/24" and texts under three characters raise the plain one.
    const bool slashMissing = value.size() >= 3 && value.at(2) != u'/';
    // The length is tested first, since the later at calls need those positions to exist.
    bool valid = value.size() == 7 && !slashMissing && isDigits(v.mid(0, 2))
                 && (value.at(3) == u'1' || value.at(3) == u'2') && isDigits(v.mid(4, 3));
    if (valid) {
        const int month = v.mid(0, 2).toInt();
        valid = month >= 1 && month <= 12;
    }
    if (valid) {
        target = value;
        return;
    }
    const QString message =
        QStringLiteral("The %1 \"%2\" is invalid, it must be in the format \"mm/yyyy\".")
            .arg(caption, value);
    if (slashMissing)
        throw EVemkoWizardException(message);
    throw EVemkoException(message);
}

} // namespace quote
