#pragma once
// The day rules the main window applies to the quotation service and the month end, kept
// apart from the widgets: the warning text shown before quotations are requested, and the
// test whether a month end is due.
#include "main/shell/MainCore.h"

#include <QDate>
#include <QString>

// The warning shown (in the red question box) before quotations may be requested, from the
// state the remote-server and MID rules left: the remote server not reached for more than a
// day, the MID return more than 7 days old, and what to do when quotations are suspended.
// Empty when there is nothing to say.
QString VemkoOkText(const TServerRules& rules, const QDate& today);

// The calendar month of the current accounting period: month = ACC_PERIOD + YEAREND, less
// 12 when that passes 12, otherwise in the year before ACC_YEAR.
struct TPeriodMonth {
    int month = 0;
    int year = 0;
};
TPeriodMonth AccountingPeriodMonth(int accPeriod, int yearEnd, int accYear);

// A month end is due when today's calendar month lies after the period's month, or the
// month end is forced (flag 2), or month-end data awaits submission (flag 12).
bool MonthEndDue(int accPeriod, int yearEnd, int accYear, const QDate& today, bool forced, bool dataAwaiting);

// Month-end data awaiting submission is pressed for from the fifth day after the last
// month end (lastRun empty counts as long ago).
bool MonthEndDataReminderDue(const QDate& lastRun, const QDate& today);

// "The previous month-end data has not been submitted." + line break + "This must be
// submitted to ensure continued running of this program".
QString MonthEndDataMessage();
// "The " + application + " month is currently " + period text + ". The " + application +
// " month end must be run".
QString MonthEndDueMessage(const QString& appName, const QString& periodText);
