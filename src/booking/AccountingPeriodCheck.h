#pragma once
// The accounting-period checks that guard the agreement screen's start-up: the site's year
// end, the sales ledger's year end and period against the site's (with the accounts link),
// and the notice of month-end data not yet submitted.
#include <QDate>
#include <QString>

// The refusal of the period checks, or an empty text when the screen may be used. The
// ledger's year and period are read only with the accounts link.
QString AccountingPeriodRefusal(const QString& appName, int siteYear, int sitePeriod, bool accountsLink,
                                int salesYear, int salesPeriod);

// The notice shown (red, 12 point) while the previous month-end data has not been submitted,
// and whether the screen may still be used: only before the fifth day after the last month-end
// run (no run date counts as long ago).
struct TMonthEndDataNotice {
    QString text;
    bool allowed = false;
};
TMonthEndDataNotice MonthEndDataNotice(const QDate& lastRun, const QDate& today);
