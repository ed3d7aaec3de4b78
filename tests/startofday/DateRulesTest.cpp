// The day rules of the quotation service and the month end, as tables of cases: the caption
// warnings and the suspension of the remote-server and MID rules, the warning shown before
// quotations, and when a month end is due.
#include "main/SharedState.h"
#include "main/shell/MainCore.h"
#include "main/startofday/ServerDateRules.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const QDate RulesDay(2024, 5, 20);

QString dmy(int daysAgo) { return RulesDay.addDays(-daysAgo).toString("dd/MM/yyyy"); }

} // namespace

TEST(DateRules, RemoteServerAndMidDeadlines)
{
    struct Case {
        int localDaysAgo; // -1: DLOCAL empty
        int midDaysAgo;   // -1: DMID empty
        QString caption;  // the warnings behind the site name
        bool suspended;
        bool midDue;
        QString vemkoOk;  // the warning before quotations
    };
    const QString remoteBefore = "\nConnect to the remote server before ";
    const QString keepRunning = " to ensure continued running of this program";
    const QString support = "\nIf you cannot do this then contact Quintarell Support for assistance";
    const Case cases[] = {
        // Nothing due.
        {-1, 0, "", false, false, ""},
        {-1, 4, "", false, false, ""},
        // MID due after 4 days (the "&Submit MID" entry), no warning yet.
        {-1, 5, "", false, true, ""},
        {-1, 7, "", false, true, ""},
        // Local server answered yesterday: a count but no warning before quotations.
        {1, 0, " Remote server connection required in 6 days", false, false, ""},
        {3, 0, " Remote server connection required in 4 days", false, false,
         "The remote server has not been accessed since " + dmy(3) + remoteBefore + dmy(-5) + keepRunning},
        {5, 0, " Remote server connection required in 2 days", false, false,
         "The remote server has not been accessed since " + dmy(5) + remoteBefore + dmy(-3) + keepRunning},
        {6, 0, " Remote server connection required today", false, false,
         "The remote server has not been accessed since " + dmy(6) + remoteBefore + dmy(-2) + keepRunning},
        {7, 0, " Remote server connection required immediately - remote server suspended", true, false,
         "The remote server has not been accessed since " + dmy(7)
             + "\nConnect to the remote server to ensure continued running of this program" + support},
        {12, 0, " Remote server connection required immediately - remote server suspended", true, false,
         "The remote server has not been accessed since " + dmy(12)
             + "\nConnect to the remote server to ensure continued running of this program" + support},
        // MID overdue.
        {-1, 8, " MID report 2 days overdue", false, true,
         "The MID report has not been submitted since " + dmy(8) + "\nThis must be submitted before " + dmy(-6)
             + keepRunning},
        {-1, 14, " MID report 8 days overdue", false, true,
         "The MID report has not been submitted since " + dmy(14) + "\nThis must be submitted before " + dmy(0)
             + keepRunning},
        {-1, 15, " MID report 9 days overdue - remote server suspended", true, true,
         "The MID report has not been submitted since " + dmy(15)
             + "\nSubmit the MID report now to ensure continued running of this program" + support},
        // Both: the MID suspension also changes the remote-server advice.
        {3, 15, " Remote server connection required in 4 days MID report 9 days overdue - remote server suspended",
         true, true,
         "The remote server has not been accessed since " + dmy(3)
             + "\nConnect to the remote server to ensure continued running of this program"
             + "\nThe MID report has not been submitted since " + dmy(15)
             + "\nSubmit the MID report now to ensure continued running of this program" + support},
        {6, 9, " Remote server connection required today MID report 3 days overdue", false, true,
         "The remote server has not been accessed since " + dmy(6) + remoteBefore + dmy(-2) + keepRunning
             + "\nThe MID report has not been submitted since " + dmy(9) + "\nThis must be submitted before "
             + dmy(-5) + keepRunning},
    };
    for (const Case& c : cases) {
        TMainState state;
        const QDate local = c.localDaysAgo < 0 ? QDate() : RulesDay.addDays(-c.localDaysAgo);
        const QDate mid = c.midDaysAgo < 0 ? QDate() : RulesDay.addDays(-c.midDaysAgo);
        const TServerRules rules = ApplyServerRules(state, mid, local, 0, 0, RulesDay);
        const std::string which = "DLOCAL " + std::to_string(c.localDaysAgo) + ", DMID " + std::to_string(c.midDaysAgo);
        EXPECT_EQ(rules.warnings, c.caption) << which;
        EXPECT_EQ(rules.suspended, c.suspended) << which;
        EXPECT_EQ(rules.midDue, c.midDue) << which;
        EXPECT_EQ(VemkoOkText(rules, RulesDay), c.vemkoOk) << which;
    }
}

TEST(DateRules, MonthEndDue)
{
    struct Case {
        int accYear, accPeriod, yearEnd;
        QDate today;
        bool forced, dataAwaiting;
        int month, year; // the period's calendar month
        bool due;
    };
    const Case cases[] = {
        // Period 1 after a March year end is April of the year before ACC_YEAR.
        {2008, 1, 3, QDate(2007, 4, 30), false, false, 4, 2007, false},
        {2008, 1, 3, QDate(2007, 5, 1), false, false, 4, 2007, true},
        // Period 10 after a March year end: month 13 - 12 = January of ACC_YEAR.
        {2008, 10, 3, QDate(2008, 1, 31), false, false, 1, 2008, false},
        {2008, 10, 3, QDate(2008, 2, 1), false, false, 1, 2008, true},
        // December year end: period 12 is December of ACC_YEAR; the year end (period 13) is
        // January of the year after.
        {2008, 12, 12, QDate(2009, 1, 5), false, false, 12, 2008, true},
        {2008, 13, 12, QDate(2009, 1, 5), false, false, 13, 2008, false},
        // A period ahead of the calendar is not due.
        {2008, 2, 3, QDate(2007, 4, 15), false, false, 5, 2007, false},
        // Forced, or data awaiting submission, makes it due whatever the dates.
        {2008, 1, 3, QDate(2007, 4, 10), true, false, 4, 2007, true},
        {2008, 1, 3, QDate(2007, 4, 10), false, true, 4, 2007, true},
    };
    for (const Case& c : cases) {
        const TPeriodMonth m = AccountingPeriodMonth(c.accPeriod, c.yearEnd, c.accYear);
        const std::string which = std::to_string(c.accYear) + "/" + std::to_string(c.accPeriod) + " on "
                                  + c.today.toString("dd/MM/yyyy").toStdString();
        EXPECT_EQ(m.month, c.month) << which;
        EXPECT_EQ(m.year, c.year) << which;
        EXPECT_EQ(MonthEndDue(c.accPeriod, c.yearEnd, c.accYear, c.today, c.forced, c.dataAwaiting), c.due) << which;
    }
}

TEST(DateRules, MonthEndDataReminderFromTheFifthDay)
{
    struct Case {
        int lastRunDaysAgo; // -1: never
        bool remind;
    };
    const Case cases[] = {{0, false}, {2, false}, {4, false}, {5, true}, {30, true}, {-1, true}};
    for (const Case& c : cases) {
        const QDate lastRun = c.lastRunDaysAgo < 0 ? QDate() : RulesDay.addDays(-c.lastRunDaysAgo);
        EXPECT_EQ(MonthEndDataReminderDue(lastRun, RulesDay), c.remind) << c.lastRunDaysAgo;
    }
    EXPECT_EQ(MonthEndDataMessage(), "The previous month-end data has not been submitted.\n"
                                     "This must be submitted to ensure continued running of this program");
    EXPECT_EQ(MonthEndDueMessage("Quintarell", "April 2007"),
              "The Quintarell month is currently April 2007. The Quintarell month end must be run");
}
