/*
 * Builds file names out of accounting periods. An archive name takes two conversions, period to
 * calendar month and then calendar month to archive month, while saved reports and backups use the
 * period key directly.
 */
#include "main/genfunc/MonthEndNames.h"

#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"

QString SiteCode(const QString& siteNumber)
{
    return RightStr(siteNumber, 5);
}

void PeriodMonthYear(int period, int accYear, int yearEnd, int& month, int& year)
{
    // With yearEnd 3 and accYear 2024, period 1 gives month 4 of 2023, and period 10 gives 13,
    // which wraps to month 1 of 2024. One subtraction of 12 is enough while period and yearEnd are
    // each at most 12.
    month = period + yearEnd;
    year = accYear - 1;
    if (month > 12) {
        month -= 12;
        ++year;
    }
}

void ArchiveMonth(int month, int year, int& archiveMonth, int& archiveYear)
{
    if (month >= 10) {
        archiveMonth = month - 9;
        archiveYear = year + 1;
    } else {
        archiveMonth = month + 3;
        archiveYear = year;
    }
}

QString MonthEndArchiveName(const QString& siteNumber, int accYear, int period, int yearEnd)
{
    int month = 0;
    int year = 0;
    PeriodMonthYear(period, accYear, yearEnd, month, year);
    int mm = 0;
    int yyyy = 0;
    ArchiveMonth(month, year, mm, yyyy);
    return SiteCode(siteNumber) + QStringLiteral("%1%2.ZIP").arg(yyyy, 4, 10, QChar('0')).arg(mm, 2, 10, QChar('0'));
}

QString SavedReportName(const QString& number, int accYear, int period, const QString& extension)
{
    return number + PeriodKey(accYear, period) + extension;
}

QString PreMonthEndBackupName(int accYear, int period)
{
    return PeriodKey(accYear, period) + QStringLiteral(".Zip");
}

QString MidSheetName(const QDate& day)
{
    return FormatDateYMD(day) + QStringLiteral("MID.xlsx");
}
