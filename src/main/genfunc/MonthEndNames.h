#pragma once
// The names the month end gives its files, shared by the month-end run, the saved-report
// window and the toolbox: the site code, the month of an accounting period, the month-end
// archive (months counted from October), the saved reports and the pre-month-end backup.
#include <QDate>
#include <QString>

// The last five characters of the site number, blank-padded on the left to five.
QString SiteCode(const QString& siteNumber);
// The calendar month (1 to 12) and year of accounting period `period` of accounting year
// `accYear` (the year in which the accounting year ends) with the year-end month `yearEnd`.
void PeriodMonthYear(int period, int accYear, int yearEnd, int& month, int& year);
// The archive month of a calendar month: October is month 1 of the next year, September
// month 12 of its own year.
void ArchiveMonth(int month, int year, int& archiveMonth, int& archiveYear);
// The month-end archive of an accounting period: the site code, the archive year and the
// two-digit archive month, ".ZIP".
QString MonthEndArchiveName(const QString& siteNumber, int accYear, int period, int yearEnd);
// A saved month-end report: the three-digit number, the period key (year "%4.0d", period
// "%2.0d") and the extension (".PDF" or ".QRP").
QString SavedReportName(const QString& number, int accYear, int period, const QString& extension);
// The pre-month-end backup of an accounting period: the period key and ".Zip".
QString PreMonthEndBackupName(int accYear, int period);
// The spreadsheet of a MID return, written into the data folder's Export folder: yyyymmdd +
// "MID.xlsx"; the toolbox offers these files for a resend.
QString MidSheetName(const QDate& day);
inline constexpr char MidSheetPattern[] = "????????MID.xlsx";
