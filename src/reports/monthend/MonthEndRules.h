#pragma once
// The month end's arithmetic, without tables or widgets: the calendar month of the period
// being closed and its caption, the archive and saved-report names, the period that follows,
// the months of the three- and six-month holding-cost reports, the submission deadline, the
// month from which downloaded rates apply, and the period of a calendar month chosen in the
// saved-report window.
#include <QDate>
#include <QString>

// The accounting period a month end closes, and the names that come from it.
struct TMonthEndPeriod {
    int accYear = 0;   // the year in which the accounting year ends
    int accPeriod = 0; // 1 to 12
    int yearEnd = 12;  // the site's year-end month
    int month = 0;     // calendar month (1 to 12) of the period
    int year = 0;      // its calendar year

    // "October 2007".
    QString Caption() const;
    // The month-end archive: site code, archive year and month, ".ZIP".
    QString ArchiveName(const QString& siteNumber) const;
    // A saved report of this period: number + period key + extension (".PDF" or ".QRP").
    QString SavedReport(const QString& number, const QString& extension) const;
    // The pre-month-end backup: period key + ".Zip".
    QString BackupName() const;
    // Year × 12 + month index (0 to 11) of the calendar month.
    int MonthNumber() const { return year * 12 + month - 1; }
};

// The period being closed.
TMonthEndPeriod MonthEndPeriod(int accYear, int accPeriod, int yearEnd);
// The period before it (what a resend sends): period 1 goes back to period 12 of the year before.
TMonthEndPeriod PreviousMonthEndPeriod(int accYear, int accPeriod, int yearEnd);

// The period after a month end: period 1 of the next year at the year end, else the next period.
struct TNextPeriod {
    int accYear = 0;
    int accPeriod = 0;
};
TNextPeriod NextAccountingPeriod(int accYear, int accPeriod, bool yearEnd);

// A calendar month moved back by `months` (month index 0 to 11, the year reduced below January).
void MonthsBack(int& year, int& monthIndex, int months);
// The calendar month after one (January of the next year after December).
void NextCalendarMonth(int& year, int& month);

// "This must be submitted" + " before dd/mm/yyyy" (the last month end + 5 days, when that is
// after today) + " to ensure continued running of this program".
QString SubmissionDeadlineText(const QDate& lastRun, const QDate& today);

// Whether downloaded rates with the start date `from` apply to the calendar month: its month
// number is not before that of `from` (a rates table without a start date applies at once).
bool RatesApply(int year, int month, const QDate& from);

// The accounting year and period of a calendar month (1 to 12) of a year, for a year-end month.
struct TSavedPeriod {
    int accYear = 0;
    int accPeriod = 0;
};
TSavedPeriod SavedReportPeriod(int month, int year, int yearEnd);
