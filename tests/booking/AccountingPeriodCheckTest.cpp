// The period checks of the agreement screen's start-up.
#include "booking/AccountingPeriodCheck.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(AccountingPeriodCheck, RefusalsByCase)
{
    // With link false the sales figures are 0/0 and still give no refusal against 2027/9, so the
    // ledger counts only when the link is on.
    struct Case {
        const char* what;
        int siteYear, sitePeriod;
        bool link;
        int salesYear, salesPeriod;
        const char* refusal;
    };
    // The order of the checks shows where two reasons apply. With both sides at period 13 the
    // site's year end is named first; with the site at 12 and the ledger at 13 the ledger's year
    // end is named, not the out-of-step text. An empty refusal means the screen may start.
    const Case cases[] = {
        {"in step without the link", 2027, 9, false, 0, 0, ""},
        {"site year end due", 2027, 13, false, 0, 0, "You must run the QnRun year end"},
        {"site year end before the ledger", 2027, 13, true, 2027, 13, "You must run the QnRun year end"},
        {"ledger year end due", 2027, 12, true, 2027, 13, "You must run the accounts sales ledger year end"},
        {"ledger period behind", 2027, 9, true, 2027, 8,
         "The period numbers on QnRun are out of step with the accounts sales ledger"},
        {"ledger year behind", 2027, 9, true, 2026, 9,
         "The period numbers on QnRun are out of step with the accounts sales ledger"},
        {"in step with the ledger", 2027, 9, true, 2027, 9, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccountingPeriodRefusal("QnRun", c.siteYear, c.sitePeriod, c.link, c.salesYear, c.salesPeriod),
                  QString(c.refusal))
            << c.what;
}

TEST(AccountingPeriodCheck, MonthEndDataNoticeNamesTheLastDay)
{
    // The date named is five days after the first argument: 10/12 gives 15/12, so the 14th is
    // still allowed. From 9/12 the limit is the 14th itself, and that day is already refused.
    const TMonthEndDataNotice early = MonthEndDataNotice(QDate(2026, 12, 10), QDate(2026, 12, 14));
    EXPECT_TRUE(early.allowed);
    EXPECT_EQ(early.text, "The previous month-end data has not been submitted.\n"
                          "This must be submitted before 15/12/2026 to ensure continued running of this program\n"
                          "To resubmit this data go to the Month end program and click on the resend button.\n"
                          "If you are unsure then please contact support");
    const TMonthEndDataNotice late = MonthEndDataNotice(QDate(2026, 12, 9), QDate(2026, 12, 14));
    EXPECT_FALSE(late.allowed);
    EXPECT_TRUE(late.text.startsWith("The previous month-end data has not been submitted.\n"
                                     "This must be submitted to ensure continued running of this program\n"));
    // A null first date is refused, not taken as nothing outstanding.
    EXPECT_FALSE(MonthEndDataNotice(QDate(), QDate(2026, 12, 14)).allowed);
}

} // namespace
