#include "reports/monthend/MonthEndRules.h"
#include "reports/monthend/PrintSavedReport.h"

#include <gtest/gtest.h>

TEST(MonthEndRules, PeriodCaptionArchiveAndSavedNames)
{
    struct Case {
        int yearEnd, accYear, accPeriod;
        const char* caption;
        const char* archive; // site 1234567
        const char* saved;   // report 001 as PDF
        const char* backup;
    } cases[] = {
        {3, 2008, 7, "October 2007", "34567200801.ZIP", "0012008 7.PDF", "2008 7.Zip"},
        {12, 2008, 9, "September 2008", "34567200812.ZIP", "0012008 9.PDF", "2008 9.Zip"},
        {3, 2008, 11, "February 2008", "34567200805.ZIP", "001200811.PDF", "200811.Zip"},
        {9, 2008, 1, "October 2007", "34567200801.ZIP", "0012008 1.PDF", "2008 1.Zip"},
    };
    for (const Case& c : cases) {
        const TMonthEndPeriod p = MonthEndPeriod(c.accYear, c.accPeriod, c.yearEnd);
        EXPECT_EQ(p.Caption(), c.caption) << c.yearEnd << " " << c.accPeriod;
        EXPECT_EQ(p.ArchiveName("1234567"), c.archive) << c.yearEnd << " " << c.accPeriod;
        EXPECT_EQ(p.SavedReport("001", ".PDF"), c.saved) << c.accPeriod;
        EXPECT_EQ(p.BackupName(), c.backup);
    }
    // A site number of three digits gives an archive name that starts with two blanks.
    EXPECT_EQ(MonthEndPeriod(2008, 7, 3).ArchiveName("123"), "  123200801.ZIP");
}

TEST(MonthEndRules, NextPeriodAndResendPeriod)
{
    const TNextPeriod yearEnd = NextAccountingPeriod(2008, 12, true);
    EXPECT_EQ(yearEnd.accYear, 2009);
    EXPECT_EQ(yearEnd.accPeriod, 1);
    const TNextPeriod ordinary = NextAccountingPeriod(2008, 7, false);
    EXPECT_EQ(ordinary.accYear, 2008);
    EXPECT_EQ(ordinary.accPeriod, 8);
    // The resend after the period moved on to 1 of 2009 sends period 12 of 2008.
    const TMonthEndPeriod previous = PreviousMonthEndPeriod(2009, 1, 3);
    EXPECT_EQ(previous.accYear, 2008);
    EXPECT_EQ(previous.accPeriod, 12);
    EXPECT_EQ(previous.Caption(), "March 2008");
}

TEST(MonthEndRules, ThreeAndSixMonthReportsStartMonths)
{
    // March (index 2): the three-month report starts in January, the six-month one in
    // October of the year before.
    int year = 2008;
    int month = 2;
    MonthsBack(year, month, 2);
    EXPECT_EQ(year, 2008);
    EXPECT_EQ(month, 0);
    MonthsBack(year, month, 3);
    EXPECT_EQ(year, 2007);
    EXPECT_EQ(month, 9);
    int y = 2008, m = 12;
    NextCalendarMonth(y, m);
    EXPECT_EQ(y, 2009);
    EXPECT_EQ(m, 1);
}

TEST(MonthEndRules, SubmissionDeadlineAndRatesStart)
{
    EXPECT_EQ(SubmissionDeadlineText(QDate(2008, 11, 2), QDate(2008, 11, 4)),
              "This must be submitted before 07/11/2008 to ensure continued running of this program");
    EXPECT_EQ(SubmissionDeadlineText(QDate(2008, 11, 2), QDate(2008, 11, 7)),
              "This must be submitted to ensure continued running of this program");
    // Rates that start in the month after the period closed apply only from that month.
    EXPECT_FALSE(RatesApply(2007, 10, QDate(2007, 11, 1)));
    EXPECT_TRUE(RatesApply(2007, 11, QDate(2007, 11, 1)));
    EXPECT_TRUE(RatesApply(2007, 12, QDate(2007, 11, 20)));
    EXPECT_TRUE(RatesApply(2007, 10, QDate()));
}

TEST(MonthEndRules, SavedReportOfACalendarMonth)
{
    EXPECT_EQ(TPrintSavedReport::SavedReportStem("001", 10, 2007, 3), "0012008 7");
    EXPECT_EQ(TPrintSavedReport::SavedReportStem("001", 12, 2007, 12), "001200712");
    EXPECT_EQ(TPrintSavedReport::SavedReportStem("022", 3, 2008, 3), "022200812");
}
