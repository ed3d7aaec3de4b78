/*
 * Turns dates and counters into the warnings about the remote server, the MID report and the month
 * end. The functions read no table and show nothing: the caller passes today's date in and
 * displays the text that comes back.
 */
#include "main/startofday/ServerDateRules.h"

#include "main/genfunc/DateFunctions.h"

QString VemkoOkText(const TServerRules& rules, const QDate& today)
{
    QString text;
    // An invalid date leaves this part out. With a last contact on 1 March the warning starts on 3
    // March and names 9 March as the limit.
    if (rules.localDate.isValid() && DaysBetween(rules.localDate, today) > 1) {
        text = QStringLiteral("The remote server has not been accessed since ") + FormatDateDMY(rules.localDate);
        if (!rules.suspended)
            text += QStringLiteral("\nConnect to the remote server before ") + FormatDateDMY(rules.localDate.addDays(8))
                    + QStringLiteral(" to ensure continued running of this program");
        else
            text += QStringLiteral("\nConnect to the remote server to ensure continued running of this program");
    }
    const qint64 sinceMid = DaysBetween(rules.midDate, today);
    // For a MID date of 1 March nothing is said up to 8 March, 9 to 15 March name 15 March as the
    // limit, and from 16 March the text asks for the report now.
    if (sinceMid > 7) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QStringLiteral("The MID report has not been submitted since ") + FormatDateDMY(rules.midDate);
        if (sinceMid <= 14)
            text += QStringLiteral("\nThis must be submitted before ") + FormatDateDMY(rules.midDate.addDays(14))
                    + QStringLiteral(" to ensure continued running of this program");
        else
            text += QStringLiteral("\nSubmit the MID report now to ensure continued running of this program");
    }
    if (rules.suspended)
        text += QStringLiteral("\nIf you cannot do this then contact Quintarell Support for assistance");
    return text;
}

TPeriodMonth AccountingPeriodMonth(int accPeriod, int yearEnd, int accYear)
{
    TPeriodMonth m{accPeriod + yearEnd, accYear};
    // With a year end of 3 and year 2024, period 10 gives 13 and so month 1 of 2024, while period
    // 9 gives month 12 of 2023.
    if (m.month > 12)
        m.month -= 12;
    else
        m.year -= 1;
    return m;
}

bool MonthEndDue(int accPeriod, int yearEnd, int accYear, const QDate& today, bool forced, bool dataAwaiting)
{
    const TPeriodMonth period = AccountingPeriodMonth(accPeriod, yearEnd, accYear);
    // Whole months are compared, so the day of the month plays no part.
    return MonthIndex(today.year(), today.month()) > MonthIndex(period.year, period.month) || forced || dataAwaiting;
}

bool MonthEndDataReminderDue(const QDate& lastRun, const QDate& today)
{
    return DaysBetween(lastRun, today) >= 5;
}

QString MonthEndDataMessage()
{
    return QStringLiteral("The previous month-end data has not been submitted.\nThis must be submitted"
                          " to ensure continued running of this program");
}

QString MonthEndDueMessage(const QString& appName, const QString& periodText)
{
    return QStringLiteral("The ") + appName + QStringLiteral(" month is currently ") + periodText
           + QStringLiteral(". The ") + appName + QStringLiteral(" month end must be run");
}
