#pragma once
// Calendar dates, times of day and the site's accounting periods.
//
// Dates are QDate values; a null (invalid) date stands for "no date". Dates are shown and
// entered as dd/mm/yyyy whatever the locale. A time of day in a record is a currency value
// hh.mm (14.30 is half past two in the afternoon), shown as "%2.2f".
#include "db/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

class QLineEdit;

namespace db {
class Table;
}

// Names and calendar.
QString MonthName(int month);              // "January" to "December"; empty outside 1..12
QString ShortMonthName(int month);         // "Jan" to "Dec"; empty outside 1..12
QString ShortDayName(const QDate& date);   // "Sun" to "Sat"
int MonthIndex(int year, int month);       // year × 12 + month
QDate LastDayOfMonth(int month, int year); // null outside 1..12
// The date moved on by the months; a day above 0 replaces the day of the month; a day past
// the month's length (February always 28) becomes that length; with minDays above 0 the
// result is not earlier than today + minDays.
QDate AddMonths(int day, int months, const QDate& date, int minDays);

// Accounting periods: period p of accounting year y is the calendar month p months after
// the year-end month of y - 1.
struct MonthYear {
    int month = 0;
    int year = 0;
};
// Month name of period p; a yearEndMonth of 0 takes the site's year-end month.
QString PeriodMonthName(int period, int yearEndMonth = 0);
// "April 2006": month name and year of period p of the current accounting year.
QString AccountingPeriod(int period);
// The same for period p of accounting year y.
QString PeriodMonthYearText(int period, int accountingYear);
// Calendar month and year of period p of the current accounting year.
MonthYear PeriodToMonthYear(int period);
// The calendar year (as text) and month (index 0 to 11) of the current period.
struct CurrentPeriod {
    QString yearText;
    int monthIndex = 0;
};
CurrentPeriod CurrentPeriodMonthYear();
// Year × 100 + month of the current period.
int CurrentYearMonth();

// First and last cash-out numbers and dates covered by a range of periods of the statistics
// table, keyed as year "%4.0d" followed by period "%2.0d" ("2006 9", "200610"). The table is
// scoped on its index PERIOD while it is read and left on that index without a scope. The
// reports pass the cash-out table (one record per cash out), which has the same fields.
// A range without any cash out gives the empty range 1 to 0, its last date its first.
struct CashOutRange {
    std::int64_t firstNumber = 0;
    std::int64_t lastNumber = 0;
    QDate firstDate;
    QDate lastDate;
};
CashOutRange PeriodCashOutRange(db::Table& stats, const QString& firstPeriodKey, const QString& lastPeriodKey);
// The key of a period in the statistics table.
QString PeriodKey(int year, int period);
// The accounting year and period of calendar month `month` (1 to 12) of `year`: with the
// year-end month E, a month after E is period month - E of the accounting year year + 1,
// any other month period month - E + 12 of the accounting year `year`. A yearEndMonth of 0
// takes the site's year-end month.
struct AccountingMonth {
    int year = 0;
    int period = 0;
};
AccountingMonth MonthToPeriod(int month, int year, int yearEndMonth = 0);
// PeriodKey of the accounting period of a calendar month.
QString MonthPeriodKey(int month, int year, int yearEndMonth = 0);

// Text forms.
QString FormatDateDMY(const QDate& date);     // dd/mm/yyyy; empty for no date
QString FormatDateOrBlank(const QDate& date); // dd/mm/yyyy, or empty for no date
QString FormatDateYMD(const QDate& date);     // yyyymmdd
QString FormatDateYYMMDD(const QDate& date);  // yymmdd
// The date of a yyyymmdd text; throws std::invalid_argument when it is no date.
QDate ParseDateYMD(const QString& text);
// The date of a d/m/y text (a two-digit year within fifty years of today; a missing year
// is this year); a null date when it is no date.
QDate SafeStrToDate(const QString& text);
// hh:mm of the time of day; empty for no date-time.
QString QnTime(const QDateTime& dateTime);
// "12/05/2006 at 09.30".
QString DateAtTimeText(Currency time, const QDate& date);
// dd/mm/yyyy, and " at " and the time text when there is one; empty for no date.
QString DateAndTimeText(const QString& timeText, const QDate& date);
// Stores a date in the field of the table's record in edit, or empties the field for no date.
void SetDateField(db::Table& table, const QString& fieldName, const QDate& date);
// Whether the text begins with a month 01..12, "/" and a year 1981..2099.
bool IsValidMonthYear(const QString& text);
// Sorts lines that begin "mm/yyyy" by year, then month, then the rest of the line.
void SortByMonthYear(QStringList& lines);
// A time text (12- or 24-hour, ":" or "." separated) as hh:mm:ss.
QString FormatTheTime(const QString& timeText);

// Times of day (hh.mm).
// time + amount as "%2.2f"; minutes past 59 become the next whole hour; above 24.00 gives
// 23.59 and below 0 gives 0.00.
QString AddToTime(const QString& timeText, Currency amount);
// Whether later lies less than an hour (and more than nothing) after earlier, across midnight.
bool WithinAnHour(Currency earlier, Currency later);
// Last day of a hire of the days from start, given the out and in times.
QDate HireEndDate(int hireDays, const QDate& start, Currency timeOut, Currency timeIn);

// Entry fields. Messages are shown in an OK box and the focus goes back to the edit.
// A date edit (normally masked "99/99/9999"): an empty entry fails with "Please enter the "
// + description unless blanks are allowed; a partial entry takes the missing day, month or
// year from today; a text that is no date fails with "This is an invalid date for the " +
// description; a good date is rewritten as dd/mm/yyyy.
bool ValidateDateEdit(QLineEdit* edit, bool blankAllowed, const QString& description);
// A time edit checked against the minimum (empty: " 0.00") and maximum (empty: "23.59")
// times; with raiseToMinimum a time below the minimum is raised to it.
bool ValidateTimeEdit(QLineEdit* edit, const QString& minimum, const QString& maximum, bool raiseToMinimum);
