/*
 * Turns period numbers and dates handed in by the caller into a refusal text or a notice. Both
 * functions work from their arguments alone, so the caller must read the site and ledger values
 * first and act on the result.
 */
#include "booking/AccountingPeriodCheck.h"

#include "main/genfunc/DateFunctions.h"

QString AccountingPeriodRefusal(const QString& appName, int siteYear, int sitePeriod, bool accountsLink,
                                int salesYear, int salesPeriod)
{
    if (sitePeriod >= 13)
        return QStringLiteral("You must run the ") + appName + QStringLiteral(" year end");
    if (!accountsLink)
        return QString();
    // Tested before the comparison below, so a ledger at period 13 asks for its year end instead
    // of being reported as out of step.
    if (salesPeriod >= 13)
        return QStringLiteral("You must run the accounts sales ledger year end");
    if (salesPeriod != sitePeriod || salesYear != siteYear)
        return QStringLiteral("The period numbers on ") + appName +
               QStringLiteral(" are out of step with the accounts sales ledger");
    return QString();
}

TMonthEndDataNotice MonthEndDataNotice(const QDate& lastRun, const QDate& today)
{
    TMonthEndDataNotice n;
    const QDate deadline = lastRun.isValid() ? lastRun.addDays(5) : QDate();
    // A last run on 1 March gives 6 March: the 5th is allowed, the 6th is not.
    n.allowed = deadline.isValid() && today < deadline;
    n.text = QStringLiteral("The previous month-end data has not been submitted.\nThis must be submitted");
    if (n.allowed)
        n.text += QStringLiteral(" before ") + FormatDateDMY(deadline);
    n.text += QStringLiteral(" to ensure continued running of this program\n"
                             "To resubmit this data go to the Month end program and click on the resend button.\n"
                             "If you are unsure then please contact support");
    return n;
}
