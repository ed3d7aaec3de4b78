/*
 * Checks the date, time and accounting-period helpers and the two edit-box validators against
 * fixed expected results. Several helpers read the current date from the clock and the period
 * numbers from the shared main state, so the fixture pins the first and resets the second around
 * each test. Most tests walk a table of cases and stream the input into the failure text. The
 * validator tests put text in a real line edit, then compare the return value, the text left
 * behind and the messages caught by a scripted responder.
 */
#include "db/Clock.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "support/Amounts.h"
#include "support/ScriptedResponder.h"

#include <QLineEdit>
#include <QLocale>
#include "MainPrinters.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A time of day as hours and minutes in a figure (13.45).
Currency hhmm(const char* text) { return testsupport::money(text); }

// Shared fixture. Expected values that lean on today's date assume the fixed 17/05/2006, so moving
// that date means reworking those rows.
class Dates : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh state drops period numbers left by another test in the same process.
        MainState() = TMainState();
        db::setFixedNow(QDateTime(QDate(2006, 5, 17), QTime(10, 15)));
    }
    void TearDown() override
    {
        // The clock and the state are global, so both are put back to default values here rather
        // than left for the next fixture.
        db::setFixedNow(QDateTime());
        MainState() = TMainState();
    }
    // Writes the three numbers from which the period helpers work out a calendar month. yearEnd is
    // the month, 1 to 12, in which the accounting year closes.
    static void setPeriods(int accYear, int period, int yearEnd)
    {
        MainState().SetPeriodNumbers(TMainState::PeriodAccYear, accYear);
        MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, period);
        MainState().SetPeriodNumbers(TMainState::PeriodYearEnd, yearEnd);
    }
};

TEST_F(Dates, NamesAndMonthLengths)
{
    EXPECT_EQ(MonthName(1), "January");
    EXPECT_EQ(MonthName(12), "December");
    // A month number past 12 gives an empty name.
    EXPECT_EQ(MonthName(13), "");
    EXPECT_EQ(ShortMonthName(9), "Sep");
    // The 14th and the 20th are the two ends of one Sunday-to-Saturday week. QDate itself numbers
    // Sunday as 7, so an index that is off by one shows up here.
    EXPECT_EQ(ShortDayName(QDate(2006, 5, 14)), "Sun");
    EXPECT_EQ(ShortDayName(QDate(2006, 5, 20)), "Sat");
    // Months counted on one running scale: 2006 * 12 + 11 = 24083. December to January is then a
    // step of one.
    EXPECT_EQ(MonthIndex(2006, 11), 2006 * 12 + 11);
    EXPECT_EQ(LastDayOfMonth(12, 2006), QDate(2006, 12, 31));
    EXPECT_EQ(LastDayOfMonth(2, 2008), QDate(2008, 2, 29));
    EXPECT_EQ(LastDayOfMonth(4, 2006), QDate(2006, 4, 30));
}

// One accounting period and the calendar month it must land on.
struct PeriodCase {
    int yearEnd;
    int accYear;
    int period;
    const char* text;
    // Year times 100 plus month, so 200604 is April 2006.
    int yearMonth; // CurrentYearMonth when the period is current
};

// The rows fit one rule: count yearEnd + period months from the start of the year before accYear.
// With year end 3 and accYear 2007, period 1 is month 4 of 2006, and period 10 is month 13, which
// is January 2007. Period 13 runs on into the next accounting year instead of failing.
TEST_F(Dates, PeriodsMapToCalendarMonths)
{
    const PeriodCase cases[] = {
        {12, 2007, 1, "January 2007", 200701},
        {12, 2007, 12, "December 2007", 200712},
        {12, 2007, 13, "January 2008", 200801},
        {3, 2007, 1, "April 2006", 200604},
        {3, 2007, 9, "December 2006", 200612},
        {3, 2007, 10, "January 2007", 200701},
        {3, 2007, 13, "April 2007", 200704},
    };
    for (const PeriodCase& c : cases) {
        // The state must be set before the calls below, since CurrentYearMonth and
        // CurrentPeriodMonthYear take no arguments and PeriodToMonthYear is given the period
        // alone.
        setPeriods(c.accYear, c.period, c.yearEnd);
        EXPECT_EQ(AccountingPeriod(c.period), c.text) << c.yearEnd << "/" << c.period;
        EXPECT_EQ(PeriodMonthYearText(c.period, c.accYear), c.text);
        EXPECT_EQ(CurrentYearMonth(), c.yearMonth);
        const MonthYear my = PeriodToMonthYear(c.period);
        EXPECT_EQ(my.year * 100 + my.month, c.yearMonth);
        const CurrentPeriod cp = CurrentPeriodMonthYear();
        EXPECT_EQ(cp.yearText, QString::number(c.yearMonth / 100));
        // The month index is zero-based: 200604 % 100 - 1 = 3 for April.
        EXPECT_EQ(cp.monthIndex, c.yearMonth % 100 - 1);
    }
}

TEST_F(Dates, PeriodMonthNameTakesTheSiteYearEndWhenGivenNone)
{
    // Year end 3 makes the site default differ from the explicit 12 below, so the two calls for
    // period 1 can be told apart.
    setPeriods(2007, 1, 3);
    EXPECT_EQ(PeriodMonthName(1), "April");
    EXPECT_EQ(PeriodMonthName(1, 12), "January");
    // The year passed in is used rather than the 2007 in the state: 3 + 10 is month 13 counted
    // from January 2009, so January 2010.
    EXPECT_EQ(PeriodMonthYearText(10, 2010), "January 2010");
    EXPECT_EQ(PeriodMonthName(-5, 3), "January"); // a month below 1 shows as January
}

// The arguments are the wanted day, the months to add, the starting date and the least number of
// days from today. A wanted day of 0 keeps the day of the starting date.
TEST_F(Dates, AddMonths)
{
    EXPECT_EQ(AddMonths(0, 1, QDate(2008, 1, 31), 0), QDate(2008, 2, 28)); // February counts 28
    // The wanted day 31 replaces the 15 of the starting date.
    EXPECT_EQ(AddMonths(31, 2, QDate(2007, 1, 15), 0), QDate(2007, 3, 31));
    // Fourteen months from November 2006 cross two year ends.
    EXPECT_EQ(AddMonths(0, 14, QDate(2006, 11, 30), 0), QDate(2008, 1, 30));
    EXPECT_EQ(AddMonths(0, 0, QDate(2006, 5, 1), 0), QDate(2006, 5, 1));
    // Not earlier than today + 7 (today is 17/05/2006).
    EXPECT_EQ(AddMonths(0, 0, QDate(2006, 5, 20), 7), QDate(2006, 5, 24));
    // 20 June is already later than 24 May, so the lower limit changes nothing.
    EXPECT_EQ(AddMonths(0, 1, QDate(2006, 5, 20), 7), QDate(2006, 6, 20));
}

TEST_F(Dates, TextForms)
{
    // A default-constructed QLocale copies the current default, which is restored at the end of
    // the test.
    const QLocale old;
    // Under a month-first default locale the day must still come first, so a helper that follows
    // the locale would fail here.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(FormatDateDMY(QDate(2006, 5, 2)), "02/05/2006");
    EXPECT_EQ(FormatDateOrBlank(QDate(2006, 5, 2)), "02/05/2006");
    EXPECT_EQ(FormatDateOrBlank(QDate()), "");
    EXPECT_EQ(FormatDateYMD(QDate(2006, 5, 2)), "20060502");
    EXPECT_EQ(FormatDateYYMMDD(QDate(2006, 5, 2)), "060502");
    EXPECT_EQ(QnTime(QDateTime()), "");
    EXPECT_EQ(QnTime(QDateTime(QDate(2006, 5, 2), QTime(14, 5, 9))), "14:05");
    EXPECT_EQ(QnTime(QDateTime(QDate(2006, 5, 2), QTime(9, 30))), "09:30");
    // The hour is padded to two digits although the figure 9.30 has only one.
    EXPECT_EQ(DateAtTimeText(hhmm("9.30"), QDate(2006, 5, 12)), "12/05/2006 at 09.30");
    EXPECT_EQ(DateAtTimeText(hhmm("14.05"), QDate(2006, 5, 12)), "12/05/2006 at 14.05");
    EXPECT_EQ(DateAndTimeText("10:30", QDate(2006, 5, 12)), "12/05/2006 at 10:30");
    EXPECT_EQ(DateAndTimeText("", QDate(2006, 5, 12)), "12/05/2006");
    // Without a date the whole text is empty, even when a time is given.
    EXPECT_EQ(DateAndTimeText("10:30", QDate()), "");
    QLocale::setDefault(old);
}

// The two readers treat bad input differently: ParseDateYMD throws std::invalid_argument, while
// SafeStrToDate returns a null QDate.
TEST_F(Dates, ReadingDateTexts)
{
    EXPECT_EQ(ParseDateYMD("20060502"), QDate(2006, 5, 2));
    EXPECT_THROW(ParseDateYMD("20061302"), std::invalid_argument);
    EXPECT_THROW(ParseDateYMD("2006-5-2"), std::invalid_argument);

    EXPECT_EQ(SafeStrToDate("02/05/2006"), QDate(2006, 5, 2));
    EXPECT_EQ(SafeStrToDate("2/5/2006"), QDate(2006, 5, 2));
    // The missing year comes from the fixed clock, 2006.
    EXPECT_EQ(SafeStrToDate("2/5"), QDate(2006, 5, 2));
    EXPECT_EQ(SafeStrToDate("2/5/06"), QDate(2006, 5, 2));
    // Two-digit years are spread over two centuries: 06 is 2006 and 67 is 1967.
    EXPECT_EQ(SafeStrToDate("2/5/67"), QDate(1967, 5, 2));
    EXPECT_EQ(SafeStrToDate("31/02/2006"), QDate());
    EXPECT_EQ(SafeStrToDate("05/31/2006"), QDate()); // never month first
    EXPECT_EQ(SafeStrToDate("2006-05-02"), QDate());
    EXPECT_EQ(SafeStrToDate(""), QDate());
}

// A line is valid when it starts with a month from 01 to 12 and a year inside the limits; text may
// follow. The rows pin the lower limit from both sides, 1981 accepted and 1980 refused.
TEST_F(Dates, MonthYearLines)
{
    EXPECT_TRUE(IsValidMonthYear("05/2006 May"));
    EXPECT_TRUE(IsValidMonthYear("12/1981"));
    EXPECT_FALSE(IsValidMonthYear("13/2006"));
    EXPECT_FALSE(IsValidMonthYear("00/2006"));
    EXPECT_FALSE(IsValidMonthYear("05/1980"));
    EXPECT_FALSE(IsValidMonthYear("05/2100"));

    // Plain text order would put 02/2007 before 11/2006, so the year has to be compared first. The
    // two 11/2006 lines go in as b, a and come out as a, b, which shows that the rest of the line
    // settles ties.
    QStringList lines{"11/2006 b", "02/2007 x", "01/2006 z", "11/2006 a"};
    SortByMonthYear(lines);
    EXPECT_EQ(lines, QStringList({"01/2006 z", "11/2006 a", "11/2006 b", "02/2007 x"}));
}

// Dots and colons both separate the parts, missing parts become zero, and text that is no number
// gives 00:00:00.
TEST_F(Dates, FormatTheTime)
{
    const std::pair<const char*, const char*> cases[] = {
        {"2:05:09 PM", "14:05:09"}, {"12:30 PM", "12:30:00"}, {"12:30 AM", "12:30:00"},
        {"09.15", "09:15:00"},      {"9", "09:00:00"},        {"23:59:59", "23:59:59"},
        {"11:00 pm", "23:00:00"},   {"x:y", "00:00:00"},      {"1.2.3", "01:02:03"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(FormatTheTime(in), out) << in;
}

// Times are hours and minutes in a decimal figure, so minutes carry at 60: 10.59 + 0.01 is 11.00,
// not 10.60. Results are held between 0.00 and 23.59 instead of wrapping past midnight, and an
// empty time counts as zero.
TEST_F(Dates, AddToTime)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"10.59", "0.01", "11.00"}, {"10.30", "0.01", "10.31"}, {"9.05", "1.00", "10.05"},
        {"23.30", "1.00", "23.59"}, {"0.10", "-1.00", "0.00"},  {"", "0.01", "0.01"},
    };
    for (const auto& [time, amount, out] : cases)
        EXPECT_EQ(AddToTime(time, hhmm(amount)), out) << time << " + " << amount;
}

TEST_F(Dates, WithinAnHourAndHireEnd)
{
    // 23.30 to 0.10 is 40 minutes across midnight. The rows below show both ends excluded: a gap
    // of 0 and a gap of 60 minutes are each false.
    EXPECT_TRUE(WithinAnHour(hhmm("23.30"), hhmm("0.10")));
    EXPECT_FALSE(WithinAnHour(hhmm("10.00"), hhmm("11.00")));
    EXPECT_FALSE(WithinAnHour(hhmm("10.00"), hhmm("10.00")));
    EXPECT_TRUE(WithinAnHour(hhmm("10.00"), hhmm("10.59")));

    const QDate start(2006, 5, 10);
    // Counting three days from the 10th gives the 13th when the two times are equal.
    EXPECT_EQ(HireEndDate(3, start, hhmm("10.00"), hhmm("10.00")), QDate(2006, 5, 13));
    EXPECT_EQ(HireEndDate(3, start, hhmm("9.00"), hhmm("17.00")), QDate(2006, 5, 12));
    EXPECT_EQ(HireEndDate(3, start, hhmm("9.00"), hhmm("9.30")), QDate(2006, 5, 11));
    EXPECT_EQ(HireEndDate(3, start, hhmm("17.00"), hhmm("9.00")), QDate(2006, 5, 13));
}

// One entry for the time validator: the text typed, the limits, and the result, message and text
// expected afterwards.
struct TimeEditCase {
    const char* typed;
    // An empty limit means none was given. Limits are written with a colon, while the edit and the
    // messages use a dot.
    const char* minimum;
    const char* maximum;
    // Lets a time below the minimum be lifted to it: 7.00 becomes 8.30. Without it the same entry
    // is refused and left as typed. A time above the maximum is refused even with it set.
    bool raise;
    bool ok;
    const char* message;
    const char* textAfter;
};

TEST_F(Dates, ValidateTimeEdit)
{
    const TimeEditCase cases[] = {
        {"23.59", "", "", true, true, "", "23.59"},
        {"0", "", "", true, true, "", "0.00"},
        {"9.5", "", "", true, true, "", "9.50"},
        {"12.60", "", "", true, false, "This is an invalid time. The format is 0.00 to 23.59", "12.60"},
        {"24.10", "", "", true, false, "The maximum time is 23.59", "24.10"},
        {"7.00", "08:30", "", true, true, "", "8.30"},
        {"7.00", "08:30", "", false, false, "The minimum time is 08.30", "7.00"},
        {"19.00", "", "18:00", true, false, "The maximum time is 18.00", "19.00"},
    };
    for (const TimeEditCase& c : cases) {
        // A new responder for each row keeps the message count to that row alone.
        testsupport::ResponderScope responder;
        QLineEdit edit;
        edit.setText(c.typed);
        EXPECT_EQ(ValidateTimeEdit(&edit, c.minimum, c.maximum, c.raise), c.ok) << c.typed;
        EXPECT_EQ(edit.text(), c.textAfter) << c.typed;
        if (*c.message) {
            // ASSERT rather than EXPECT, because lastText is only worth reading once a message has
            // arrived.
            ASSERT_EQ(responder->seen.size(), 1) << c.typed;
            EXPECT_EQ(responder->lastText(), c.message);
        } else {
            EXPECT_TRUE(responder->seen.isEmpty()) << c.typed;
        }
    }
}

// One entry for the date validator, written with the blanks and slashes the mask displays.
struct DateEditCase {
    const char* typed; // in the masked edit's display form
    bool blankAllowed;
    bool ok;
    const char* message;
    const char* textAfter; // display text afterwards
};

// Missing parts are filled from the fixed clock: a lone month 05 becomes 17/05/2006, and a lone
// day 03 becomes 03/05/2006. A refused entry stays on screen unchanged so that the user can
// correct it.
TEST_F(Dates, ValidateDateEdit)
{
    const DateEditCase cases[] = {
        {"  /05/    ", false, true, "", "17/05/2006"},
        {"03/  /    ", false, true, "", "03/05/2006"},
        {"03/04/    ", false, true, "", "03/04/2006"},
        {"03/04/2007", false, true, "", "03/04/2007"},
        {"  /  /    ", false, false, "Please enter the start date", "  /  /    "},
        {"  /  /    ", true, true, "", "  /  /    "},
        {"31/02/2006", false, false, "This is an invalid date for the start date", "31/02/2006"},
        {"45/05/2006", false, false, "This is an invalid date for the start date", "45/05/2006"},
    };
    for (const DateEditCase& c : cases) {
        testsupport::ResponderScope responder;
        QLineEdit edit;
        // The part after the semicolon makes a space the blank character. text() leaves blanks out
        // under a mask, which is why this test compares displayText().
        edit.setInputMask("99/99/9999; ");
        edit.setText(c.typed);
        // Confirms that the mask took the row as written. Otherwise a shifted digit would look
        // like a validator failure.
        ASSERT_EQ(edit.displayText(), c.typed);
        EXPECT_EQ(ValidateDateEdit(&edit, c.blankAllowed, "start date"), c.ok) << c.typed;
        EXPECT_EQ(edit.displayText(), c.textAfter) << c.typed;
        if (*c.message) {
            ASSERT_EQ(responder->seen.size(), 1) << c.typed;
            EXPECT_EQ(responder->lastText(), c.message);
        } else {
            EXPECT_TRUE(responder->seen.isEmpty()) << c.typed;
        }
    }
}

// With no mask the edit holds free text, so short forms are accepted and rewritten in full as
// dd/mm/yyyy.
TEST_F(Dates, ValidateDateEditWithoutMask)
{
    testsupport::ResponderScope responder;
    QLineEdit edit;
    edit.setText("2/5/06");
    EXPECT_TRUE(ValidateDateEdit(&edit, false, "date of birth"));
    EXPECT_EQ(edit.text(), "02/05/2006");
    edit.setText("");
    EXPECT_FALSE(ValidateDateEdit(&edit, false, "date of birth"));
    EXPECT_EQ(responder->lastText(), "Please enter the date of birth");
}

} // namespace
