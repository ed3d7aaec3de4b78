/*
 * Derives calendar months, file names and deadlines from the accounting year, period and year-end
 * month. MonthEndPeriod fills a whole record at once, and the naming methods only read it, so
 * changing one field by hand leaves the others out of step. The free functions keep no state.
 */
#include "reports/monthend/MonthEndRules.h"

#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/MonthEndNames.h"

QString TMonthEndPeriod::Caption() const
{
    return MonthName(month) + QLatin1Char(' ') + QStringLiteral("%1").arg(year, 4);
}

QString TMonthEndPeriod::ArchiveName(const QString& siteNumber) const
{
    return MonthEndArchiveName(siteNumber, accYear, accPeriod, yearEnd);
}

QString TMonthEndPeriod::SavedReport(const QString& number, const QString& extension) const
{
    return SavedReportName(number, accYear, accPeriod, extension);
}

QString TMonthEndPeriod::BackupName() const { return PreMonthEndBackupName(accYear, accPeriod); }

TMonthEndPeriod MonthEndPeriod(int accYear, int accPeriod, int yearEnd)
{
    TMonthEndPeriod p;
    p.accYear = accYear;
    p.accPeriod = accPeriod;
    p.yearEnd = yearEnd;
    PeriodMonthYear(accPeriod, accYear, yearEnd, p.month, p.year);
    return p;
}

TMonthEndPeriod PreviousMonthEndPeriod(int accYear, int accPeriod, int yearEnd)
{
    // Period 1 of 2008 drops to 0 and is rewritten as period 12 of 2007.
    if (--accPeriod < 1) {
        accPeriod = 12;
        --accYear;
    }
    return MonthEndPeriod(accYear, accPeriod, yearEnd);
}

TNextPeriod NextAccountingPeriod(int accYear, int accPeriod, bool yearEnd)
{
    // Here yearEnd is a flag, not a month; without it period 12 would become 13.
    if (yearEnd)
        return {accYear + 1, 1};
    return {accYear, accPeriod + 1};
}

void MonthsBack(int& year, int& monthIndex, int months)
{
    monthIndex -= months;
    // Loops because months may exceed a year: index 1 less 14 gives -13, then -1, then 11, two
    // years back.
    while (monthIndex < 0) {
        monthIndex += 12;
        --year;
    }
}

void NextCalendarMonth(int& year, int& month)
{
    if (++month > 12) {
        month = 1;
        ++year;
    }
}

QString SubmissionDeadlineText(const QDate& lastRun, const QDate& today)
{
    const QDate deadline = lastRun.isValid() ? lastRun.addDays(5) : QDate();
    QString text = QStringLiteral("This must be submitted");
    // A deadline falling today is left out too.
    if (deadline.isValid() && deadline > today)
        text += QStringLiteral(" before ") + FormatDateDMY(deadline);
    return text + QStringLiteral(" to ensure continued running of this program");
}

bool RatesApply(int year, int month, const QDate& from)
{
    if (!from.isValid())
        return true;
    return MonthIndex(year, month) >= MonthIndex(from.year(), from.month());
}

TSavedPeriod SavedReportPeriod(int month, int year, int yearEnd)
{
    // With year end 3, March 2007 gives 0, so period 12 of 2007; April gives period 1 of 2008.
    int p = month - yearEnd;
    if (p <= 0)
        return {year, p + 12};
    return {year + 1, p};
}
