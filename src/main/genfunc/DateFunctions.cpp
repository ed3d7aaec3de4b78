/*
 * Date, time and accounting period arithmetic, with the texts and edit checks that go with it.
 * Periods are counted from the month after the year-end month, and the functions that need the
 * current period or year end read them from MainState. Entered dates pass through one strict
 * converter, convertDate, which the edit check and the parsers share. Times of day are mostly
 * handled as Currency in the form hours.minutes, so 9.30 is half past nine and sums need care at
 * 60 minutes. An invalid QDate stands for no date throughout.
 */
#include "main/genfunc/DateFunctions.h"

#include "db/Clock.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "platform/MessageResponder.h"

#include <QLineEdit>
#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

constexpr std::array<const char*, 12> kMonthNames{
    "January", "February", "March", "April", "May", "June",
    "July", "August", "September", "October", "November", "December"};
constexpr std::array<const char*, 12> kShortMonthNames{
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 7> kShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// Month lengths as the month arithmetic counts them: February always 28.
constexpr std::array<int, 12> kMonthLengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Day count of a date as the stored date values count them (30/12/1899 is 0); 0 for no date.
qint64 dayNumber(const QDate& date)
{
    static const QDate base(1899, 12, 30);
    return date.isValid() ? base.daysTo(date) : 0;
}

QString twoDigits(int n) { return QString::number(n).rightJustified(2, '0'); }

// Calendar month and year of period p, with the given year-end month and accounting year.
MonthYear periodMonthYear(int period, int yearEndMonth, int accountingYear)
{
    // With year-end month 3 and accounting year 2024, period 1 gives 4, April 2023, and period 10
    // gives 13, January 2024. A sum up to 12 still lies in the calendar year before the accounting
    // year.
    const int s = period + yearEndMonth;
    MonthYear r;
    // A sum below 1 has no month and falls back to January.
    r.month = s >= 1 ? (s - 1) % 12 + 1 : 1;
    if (s <= 12)
        r.year = accountingYear - 1;
    else if (s <= 24)
        r.year = accountingYear;
    else
        r.year = accountingYear + 1;
    return r;
}

MonthYear currentPeriod()
{
    const TMainState& st = MainState();
    return periodMonthYear(st.PeriodNumbers(TMainState::PeriodAccPeriod), st.PeriodNumbers(TMainState::PeriodYearEnd),
                           st.PeriodNumbers(TMainState::PeriodAccYear));
}

// Reads one run of up to four digits, with blanks around it; -1 when there is none.
int scanNumber(const QString& s, int& i, int* digitCount)
{
    while (i < s.size() && s[i] == ' ')
        ++i;
    int value = 0;
    int count = 0;
    // A fifth digit is left unread, so the caller finds something other than '/' or the end there
    // and rejects the text.
    while (i < s.size() && s[i].unicode() >= '0' && s[i].unicode() <= '9' && count < 4) {
        value = value * 10 + (s[i].unicode() - '0');
        ++count;
        ++i;
    }
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (digitCount)
        *digitCount = count;
    return count > 0 ? value : -1;
}

// The date conversion of entered date texts: day/month[/year], '/' between the parts,
// blanks allowed around them. A missing year is this year; a year of one or two digits is
// taken within fifty years back and fifty years on from today.
bool convertDate(const QString& text, QDate* out)
{
    int i = 0;
    const int day = scanNumber(text, i, nullptr);
    if (day < 0 || i >= text.size() || text[i] != '/')
        return false;
    ++i;
    const int month = scanNumber(text, i, nullptr);
    if (month < 0)
        return false;
    const int thisYear = db::today().year();
    int year = thisYear;
    if (i < text.size()) {
        if (text[i] != '/')
            return false;
        ++i;
        int digits = 0;
        year = scanNumber(text, i, &digits);
        // The whole text has to be used up; anything after the year makes it invalid.
        if (year < 0 || i != text.size())
            return false;
        if (digits <= 2) {
            // If this year is 2024 the window starts at 1974: "80" becomes 1980, while "30" first
            // becomes 1930, lies before the window and moves to 2030. A year of three or four
            // digits is taken as it stands.
            const int centuryBase = thisYear - 50;
            year += centuryBase / 100 * 100;
            if (year < centuryBase)
                year += 100;
        }
    }
    const QDate d(year, month, day);
    // QDate refuses days that do not exist, such as 31/4 or 29/2 outside a leap year.
    if (!d.isValid() || year < 1)
        return false;
    *out = d;
    return true;
}

} // namespace

QString MonthName(int month)
{
    return month >= 1 && month <= 12 ? QString::fromLatin1(kMonthNames[static_cast<std::size_t>(month - 1)]) : QString();
}

QString ShortMonthName(int month)
{
    return month >= 1 && month <= 12 ? QString::fromLatin1(kShortMonthNames[static_cast<std::size_t>(month - 1)]) : QString();
}

QString ShortDayName(const QDate& date)
{
    if (!date.isValid())
        return QString();
    // Qt counts Monday as 1 and Sunday as 7; the remainder turns Sunday into 0, where the name
    // table starts.
    return QString::fromLatin1(kShortDayNames[static_cast<std::size_t>(date.dayOfWeek() % 7)]);
}

// Consecutive months differ by one, also across the year end: December 2023 is 24288 and January
// 2024 is 24289. Subtracting two indexes gives the months between them.
int MonthIndex(int year, int month) { return year * 12 + month; }

QDate LastDayOfMonth(int month, int year)
{
    if (month < 1 || month > 12)
        return QDate();
    // Stepping back from the first of the next month gives the true length, 29 February in a leap
    // year included, unlike kMonthLengths.
    return QDate(year, month, 1).addMonths(1).addDays(-1);
}

// Moves a date by whole months, forward or back. A day above 0 replaces the date's own day, and
// with minDays above 0 the result is never earlier than that many days from today. For an invalid
// date the result is that earliest day, or no date when minDays is not above 0.
QDate AddMonths(int day, int months, const QDate& date, int minDays)
{
    QDate floor;
    if (minDays > 0)
        floor = db::today().addDays(minDays);
    if (!date.isValid())
        return floor;
    int y = date.year();
    int m = date.month() + months;
    int d = date.day();
    while (m > 12) {
        ++y;
        m -= 12;
    }
    while (m < 1) {
        --y;
        m += 12;
    }
    if (day > 0)
        d = day;
    // The day is cut to the fixed month length, so 31/01/2024 plus one month is 28/02/2024 even
    // though that year has a 29th.
    const int length = kMonthLengths[static_cast<std::size_t>(m - 1)];
    if (d > length)
        d = length;
    if (d < 1)
        d = 1;
    QDate result(y, m, d);
    if (floor.isValid() && result < floor)
        result = floor;
    return result;
}

QString PeriodMonthName(int period, int yearEndMonth)
{
    if (yearEndMonth == 0)
        yearEndMonth = MainState().PeriodNumbers(TMainState::PeriodYearEnd);
    // The accounting year does not affect the month, so 0 will do here.
    return MonthName(periodMonthYear(period, yearEndMonth, 0).month);
}

QString AccountingPeriod(int period)
{
    return PeriodMonthYearText(period, MainState().PeriodNumbers(TMainState::PeriodAccYear));
}

QString PeriodMonthYearText(int period, int accountingYear)
{
    const MonthYear my = periodMonthYear(period, MainState().PeriodNumbers(TMainState::PeriodYearEnd), accountingYear);
    return MonthName(my.month) + ' ' + QString::number(my.year);
}

MonthYear PeriodToMonthYear(int period)
{
    const TMainState& st = MainState();
    return periodMonthYear(period, st.PeriodNumbers(TMainState::PeriodYearEnd), st.PeriodNumbers(TMainState::PeriodAccYear));
}

CurrentPeriod CurrentPeriodMonthYear()
{
    const MonthYear my = currentPeriod();
    // The month is passed on counted from 0, so January is 0.
    return CurrentPeriod{QString::number(my.year), my.month - 1};
}

int CurrentYearMonth()
{
    const MonthYear my = currentPeriod();
    // April 2024 gives 202404, so these numbers compare in date order.
    return my.year * 100 + my.month;
}

QString PeriodKey(int year, int period)
{
    // Both parts are padded with blanks to a fixed six characters: year 2024 and period 3 give
    // "2024 3". A blank sorts before the digits, so the keys sort as text in period order.
    // PeriodCashOutRange takes them apart by position.
    return QString::number(year).rightJustified(4, ' ') + QString::number(period).rightJustified(2, ' ');
}

// The reverse of periodMonthYear. With year-end month 3, April 2023 is period 1 of 2024, and March
// 2024 gives 0, which becomes period 12 of 2024.
AccountingMonth MonthToPeriod(int month, int year, int yearEndMonth)
{
    if (yearEndMonth == 0)
        yearEndMonth = MainState().PeriodNumbers(TMainState::PeriodYearEnd);
    const int period = month - yearEndMonth;
    if (period > 0)
        return AccountingMonth{year + 1, period};
    return AccountingMonth{year, period + 12};
}

QString MonthPeriodKey(int month, int year, int yearEndMonth)
{
    const AccountingMonth a = MonthToPeriod(month, year, yearEndMonth);
    return PeriodKey(a.year, a.period);
}

// Finds the first and last cash-out numbers and dates for a range of period keys. It reads the
// range itself, lets the current cash-out replace the end when the range reaches the open period,
// then looks one period back for the first date. The stats table is moved and re-scoped on the
// way, so the caller cannot count on its former position or scope.
CashOutRange PeriodCashOutRange(db::Table& stats, const QString& firstPeriodKey, const QString& lastPeriodKey)
{
    const TMainState& st = MainState();
    CashOutRange r;
    SetScope(stats, firstPeriodKey, QStringLiteral("PERIOD"), lastPeriodKey);
    if (!stats.eof()) {
        stats.last();
        r.lastNumber = stats.field("CASHOUT").asInteger();
        r.lastDate = stats.field("D_CASHOUT").asDate();
    }
    const int year = st.PeriodNumbers(TMainState::PeriodAccYear);
    const int period = st.PeriodNumbers(TMainState::PeriodAccPeriod);
    if (lastPeriodKey.left(4) == PeriodKey(year, period).left(4) && lastPeriodKey.right(2) == PeriodKey(year, period).right(2)) {
        // The range runs to the open period: its cash-outs go up to the current one, today.
        r.lastNumber = Str2Int(st.GetCashOut().trimmed());
        r.lastDate = db::today();
        // A provisional value for an open period without a record; the first record in the scope
        // replaces it below.
        r.firstNumber = r.lastNumber;
    }
    // A last record without a date, or no record in the range, makes today the last day.
    if (dayNumber(r.lastDate) < 1)
        r.lastDate = db::today();
    stats.first();
    if (!stats.eof())
        r.firstNumber = stats.field("CASHOUT").asInteger();

    // The last cash-out of the period before the range gives the first date.
    int prevYear = Str2Int(firstPeriodKey.left(4).trimmed());
    // The key is taken apart by position. "2024 1" gives period 0, which becomes period 12 of
    // 2023, key "202312".
    int prevPeriod = Str2Int(firstPeriodKey.mid(4, 2).trimmed()) - 1;
    if (prevPeriod < 1) {
        prevPeriod = 12;
        --prevYear;
    }
    const QString prevKey = PeriodKey(prevYear, prevPeriod);
    // This narrows the table to the previous period, so both numbers of the range have to be read
    // before it.
    SetScope(stats, prevKey, QString(), prevKey);
    bool fromPrevious = false;
    if (!stats.eof()) {
        stats.last();
        // A record with no cash-out number has no usable date; the start date from MainState is
        // used instead, as it is when the record is missing.
        if (stats.field("CASHOUT").asInteger() >= 1) {
            r.firstDate = stats.field("D_CASHOUT").asDate();
            fromPrevious = true;
        }
    }
    if (!fromPrevious)
        r.firstDate = st.GetDates(TMainState::DateStart);
    if (r.firstNumber < 1 && r.lastNumber < 1) {
        // No cash out in the range (a period before the first one, or one without any): an
        // empty range of numbers, first above last, and no days after the first date, so that
        // no invoice (nor an agreement closed but not yet invoiced) and no later cost is taken.
        r.firstNumber = 1;
        r.lastNumber = 0;
        r.lastDate = r.firstDate;
    }
    stats.cancelScope();
    return r;
}

void SetDateField(db::Table& table, const QString& fieldName, const QDate& date)
{
    // Day numbers 0 and 1, that is 30 and 31/12/1899, count as no date and empty the field, as
    // does an invalid date.
    if (dayNumber(date) > 1)
        table.field(fieldName).setAsDate(date);
    else
        table.field(fieldName).clear();
}

QString FormatDateDMY(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return twoDigits(date.day()) + '/' + twoDigits(date.month()) + '/' + QString::number(date.year()).rightJustified(4, '0');
}

QString FormatDateOrBlank(const QDate& date)
{
    // Unlike FormatDateDMY, this also leaves 30/12/1899 and earlier dates blank, since their day
    // number is not above 0.
    return dayNumber(date) > 0 ? FormatDateDMY(date) : QString();
}

QString FormatDateYMD(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return QString::number(date.year()).rightJustified(4, '0') + twoDigits(date.month()) + twoDigits(date.day());
}

QString FormatDateYYMMDD(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return twoDigits(date.year() % 100) + twoDigits(date.month()) + twoDigits(date.day());
}

QDate ParseDateYMD(const QString& text)
{
    // Rearranged for convertDate, which reads day first: "20240305" becomes "05/03/2024". The size
    // and digit tests stop blanks and short texts, which convertDate alone would let through in
    // part.
    const QString dmy = text.mid(6, 2) + '/' + text.mid(4, 2) + '/' + text.left(4);
    QDate d;
    // A bad text throws here, so callers have to be ready for it; SafeStrToDate returns an invalid
    // date instead.
    if (text.size() != 8 || DigitsOnly(text) != text || !convertDate(dmy, &d))
        throw std::invalid_argument("'" + text.toStdString() + "' is not a valid date");
    return d;
}

QDate SafeStrToDate(const QString& text)
{
    QDate d;
    return convertDate(text, &d) ? d : QDate();
}

QString QnTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return QString();
    const QTime t = dateTime.time();
    // FormatTheTime gives "14:05:33" and the cut drops the seconds, leaving "14:05".
    return FormatTheTime(twoDigits(t.hour()) + ':' + twoDigits(t.minute()) + ':' + twoDigits(t.second())).left(5);
}

QString DateAtTimeText(Currency time, const QDate& date)
{
    QString t = time.toString(2);
    // A time before ten has four characters, and 9.30 becomes "09.30" to keep the width.
    if (t.size() == 4)
        t.prepend('0');
    return FormatDateOrBlank(date) + QStringLiteral(" at ") + t;
}

QString DateAndTimeText(const QString& timeText, const QDate& date)
{
    // Day numbers up to 2, that is 01/01/1900 and before, count as no date, and then the time is
    // left out too.
    if (dayNumber(date) <= 2)
        return QString();
    QString text = FormatDateDMY(date);
    if (!timeText.trimmed().isEmpty())
        text += QStringLiteral(" at ") + timeText;
    return text;
}

bool IsValidMonthYear(const QString& text)
{
    // The month is read from the first two characters and the year from the fourth to the seventh,
    // as in "03/2024".
    const QString monthText = text.left(2);
    const QString yearText = text.mid(3, 4);
    if (monthText.size() != 2 || DigitsOnly(monthText) != monthText || yearText.size() != 4 || DigitsOnly(yearText) != yearText)
        return false;
    const int month = monthText.toInt();
    const int year = yearText.toInt();
    return month >= 1 && month <= 12 && year >= 1981 && year <= 2099;
}

void SortByMonthYear(QStringList& lines)
{
    // Lines start with month and year as "MM/YYYY", so plain text order would put months before
    // years. The year is compared first, then the month, then the rest of the line; lines equal in
    // all three keep their order.
    std::stable_sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
        const int ya = Str2Int(a.mid(3, 4)), yb = Str2Int(b.mid(3, 4));
        if (ya != yb)
            return ya < yb;
        const int ma = Str2Int(a.left(2)), mb = Str2Int(b.left(2));
        if (ma != mb)
            return ma < mb;
        return a.mid(7) < b.mid(7);
    });
}

// Brings a typed time to "HH:MM:SS". Blanks are removed, an AM or PM ending is cut off, and the
// rest is split at a colon or point; missing parts count as 0.
QString FormatTheTime(const QString& timeText)
{
    QString s = RemoveSpaces(timeText).toUpper();
    bool pm = false;
    if (s.endsWith(QLatin1String("PM"))) {
        pm = true;
        s.chop(2);
    } else if (s.endsWith(QLatin1String("AM"))) {
        s.chop(2);
    }
    auto number = [](const QString& t) {
        const QString d = t.trimmed();
        bool ok = false;
        const int v = d.toInt(&ok);
        // Text that is not a number, or is negative, counts as 0, so a bad entry yields a time and
        // not an error.
        return ok && v >= 0 ? v : 0;
    };
    int sep = s.indexOf(':');
    // The colon goes first as the hour separator; the point is tried when there is no colon, so
    // "2.30pm" splits into 2 and 30.
    if (sep < 0)
        sep = s.indexOf('.');
    const QString hourText = sep < 0 ? s : s.left(sep);
    const QString rest = sep < 0 ? QString() : s.mid(sep + 1);
    int minuteSep = -1;
    for (int i = 0; i < rest.size(); ++i) {
        if (rest[i] == ':' || rest[i] == '.') {
            minuteSep = i;
            break;
        }
    }
    const QString minuteText = minuteSep < 0 ? rest : rest.left(minuteSep);
    const QString secondText = minuteSep < 0 ? QString() : rest.mid(minuteSep + 1);
    int hours = number(hourText);
    const int minutes = number(minuteText);
    const int seconds = number(secondText);
    // "2.30pm" becomes 14:30:00. "12pm" first becomes 24, and the loop below brings it back to 12.
    if (pm && hours < 13)
        hours += 12;
    while (hours > 23)
        hours -= 12;
    return twoDigits(hours) + ':' + twoDigits(minutes) + ':' + twoDigits(seconds);
}

// Adds hours.minutes to a time as plain decimals, then repairs a sum whose minutes passed 59. The
// result stays within one day.
QString AddToTime(const QString& timeText, Currency amount)
{
    Currency sum = SafeStrToCurr(timeText) + amount;
    QString text = sum.toString(2);
    if (text.right(2).toInt() > 59) {
        // The minutes ran past the hour: the next whole hour.
        const std::int64_t hours = sum.wholeUnits();
        // 9.50 plus 0.15 is 9.65, which becomes 10.00. For a negative sum the hour moves away from
        // zero, and the test further down then sets it to 0.00.
        sum = Currency::fromInt(sum.raw < 0 ? hours - 1 : hours + 1);
    }
    if (sum > Currency::fromInt(24))
        sum = Currency::fromRaw(235900);
    if (sum.raw < 0)
        sum = Currency();
    return sum.toString(2);
}

bool WithinAnHour(Currency earlier, Currency later)
{
    Currency d = later - earlier;
    // A negative difference means midnight lies between the two: 23.45 to 0.15 is -23.30, and
    // adding 24 gives 0.70, below 1 and so within the hour. Equal times give 0 and do not count.
    if (d.raw < 0)
        d += Currency::fromInt(24);
    return d.raw > 0 && d < Currency::fromInt(1);
}

QDate HireEndDate(int hireDays, const QDate& start, Currency timeOut, Currency timeIn)
{
    int days = hireDays;
    if (timeOut < timeIn)
        --days;
    if (WithinAnHour(timeOut, timeIn))
        --days;
    return start.addDays(days);
}

// Checks a date edit on leaving it and rewrites a good date as DD/MM/YYYY. On failure it shows a
// message, puts the focus back and leaves the typed text as it was.
bool ValidateDateEdit(QLineEdit* edit, bool blankAllowed, const QString& description)
{
    // A masked edit shows its blanks in the display text; read that so positions hold.
    QString text = edit->inputMask().isEmpty() ? edit->text() : edit->displayText();
    if (!edit->inputMask().isEmpty()) {
        // In a Qt input mask the character after the semicolon is the one shown for blanks; it is
        // turned into spaces so that the tests below need to know one kind of blank.
        const QString blank = edit->inputMask().section(';', 1, 1);
        if (!blank.isEmpty() && blank[0] != ' ')
            text.replace(blank[0], ' ');
    }
    QString message;
    // A masked edit without input still shows its slashes, so they are ignored when testing for an
    // empty date.
    const bool empty = RemoveSpacesAndSlashes(text).isEmpty();
    if (empty) {
        if (!blankAllowed)
            message = QStringLiteral("Please enter the ") + description;
    } else {
        if (text.size() == 10 && text[2] == '/' && text[5] == '/') {
            // Blank parts are filled from today: on 14/03/2024, "05/  /    " becomes "05/03/2024".
            // A year typed as "24  " is not replaced, since its first two characters are present;
            // convertDate skips the blanks and completes the century.
            const QString today = FormatDateDMY(db::today());
            if (text[0] == ' ' || text[1] == ' ')
                text.replace(0, 2, today.mid(0, 2));
            if (text[3] == ' ' || text[4] == ' ')
                text.replace(3, 2, today.mid(3, 2));
            if (text[6] == ' ' || text[7] == ' ')
                text.replace(6, 4, today.mid(6, 4));
        }
        QDate date;
        if (convertDate(text, &date))
            edit->setText(FormatDateDMY(date));
        else
            message = QStringLiteral("This is an invalid date for the ") + description;
    }
    if (message.isEmpty())
        return true;
    platform::showOk(message);
    edit->setFocus();
    return false;
}

// Checks a time typed as hours.minutes against limits, which default to the whole day. The edit is
// rewritten with two decimals when the time is accepted; otherwise a message appears and the focus
// returns.
bool ValidateTimeEdit(QLineEdit* edit, const QString& minimum, const QString& maximum, bool raiseToMinimum)
{
    QString minText = minimum.isEmpty() ? QStringLiteral(" 0.00") : minimum;
    QString maxText = maximum.isEmpty() ? QStringLiteral("23.59") : maximum;
    // Limits may be given with a colon, but it is looked for at the third character alone, so
    // hours need two places, as in " 8:30".
    if (minText.size() > 2 && minText[2] == ':')
        minText[2] = '.';
    if (maxText.size() > 2 && maxText[2] == ':')
        maxText[2] = '.';
    const Currency minValue = SafeStrToCurr(minText);
    const Currency maxValue = SafeStrToCurr(maxText);

    Currency value = SafeStrToCurr(edit->text());
    QString message;
    // Both texts have two characters, so comparing them as text is the same as comparing the
    // minutes as numbers; 9.75 is refused here.
    if (value.toString(2).right(2) > QLatin1String("59")) {
        message = QStringLiteral("This is an invalid time. The format is 0.00 to 23.59");
    } else {
        if (value > maxValue)
            message += QStringLiteral("The maximum time is ") + maxText;
        if (value < minValue) {
            // With raiseToMinimum an early time is lifted to the minimum without a message, and
            // the edit then shows the raised value.
            if (raiseToMinimum)
                value = minValue;
            else
                message += QStringLiteral("The minimum time is ") + minText;
        }
        if (message.isEmpty())
            edit->setText(value.toString(2));
    }
    if (message.isEmpty())
        return true;
    platform::showOk(message);
    edit->setFocus();
    return false;
}
