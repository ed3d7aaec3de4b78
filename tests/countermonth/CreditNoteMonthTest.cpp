// December at the counter of a site whose year ends in March, between the month end of
// November (run on 01/12) and that of December (run on 01/01): a two-day hire on unit 12 goes
// out at 12000 miles, comes back at 12250 and is invoiced; one day of it is credited with no
// excess miles; a fourteen-day hire goes out on 18/12, due back on 01/01. The cash out of 18/12
// prints its revenue analysis. In a second month an own-insurance hire is invoiced in part by
// an interim invoice before the month end. Every booking is made, booked out, in, credited and
// interim-invoiced through the agreement screen's own save; the cash out and both month ends
// run through their windows. On a data folder's database file and on a schema of a database
// server.
#include "CounterMonth.h"

#include "main/genfunc/MoneyFunctions.h"
#include "support/Amounts.h"

using namespace countermonthtest;

TEST_F(CounterMonth, ACreditedDayTheCashOutAndTheMonthEnd)
{
    // 14/12: two days on unit 12 at 70.00, out at 12000; back on 16/12 at 12250 and invoiced:
    // 50 miles over the 200 free at 15p, 7.50.
    const int first = hireOut(2, 12, 12000);
    bookIn(first, QDate(2026, 12, 16), 12250);
    ASSERT_EQ(stored(first, "LINVOICED"), "True");
    EXPECT_EQ(stored(first, "GRANDTOTAL"), "77.5");
    EXPECT_EQ(stored(first, "ADVANCES"), "584");

    // 18/12: one day of it credited at 35.00, no excess miles. The credit note's miles are
    // the day's free allowance: 100 driven, in at 12100.
    now(QDate(2026, 12, 18));
    const int credited = credit(first, "1", "35.00");
    ASSERT_EQ(stored(credited, "CREDNOTE"), "True");
    EXPECT_EQ(stored(credited, "GRANDTOTAL"), "35");
    EXPECT_EQ(stored(credited, "VAT"), "7");
    EXPECT_EQ(stored(credited, "MILESIN"), "12100");
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].first(), "CREDIT NOTE");
    EXPECT_EQ(after(printed[0], "Miles Out"), "12000");
    EXPECT_EQ(after(printed[0], "Miles In"), "12100");
    EXPECT_EQ(after(printed[0], "Miles Driven"), "100");
    // The vehicle keeps the mileage it came back with.
    EXPECT_EQ(MasterFixture::stored("VEHICLE", "UNIT", "    12", "MILEAGE").trimmed(), "12250");

    // 18/12: fourteen days on unit 14 at 490.00, due back on 01/01.
    const int second = hireOut(14, 14, 2000);
    ASSERT_EQ(stored(second, "STATUS"), "1");
    EXPECT_EQ(stored(second, "TOTPRICE"), "490");
    EXPECT_EQ(stored(second, "PAYDAYS"), "14");

    // The cash out of 18/12, with the agreement screen closed. The credit note's line takes no
    // deposit: each line, and the totals, add across (total sale less deposit less paid on
    // return is what is still owing: 93.00 - 584.00 + 491.00 = 0.00, -42.00 - 0.00 - 0.00 =
    // -42.00, and 51.00 - 584.00 + 491.00 = -42.00).
    closeScreen();
    const QStringList cashOut = runCashOut();
    const QString c = cashOut.join('\n');
    EXPECT_EQ(ending(cashOut, "77.50 0.00 0.00 0.00 77.50 15.50 93.00 584.00 -491.00 0.00 250 2").size(), 1) << c.toStdString();
    EXPECT_EQ(ending(cashOut, "-35.00 0.00 0.00 0.00 -35.00 -7.00 -42.00 0.00 0.00 -42.00 0 -1").size(), 1) << c.toStdString();
    EXPECT_TRUE(cashOut.contains("Totals 42.50 0.00 0.00 0.00 42.50 8.50 51.00 584.00 -491.00 -42.00 250 1"))
        << c.toStdString();

    // 01/01: the month end of December, the day the fourteen days end.
    monthEnd(QDate(2027, 1, 1));
    if (HasFatalFailure())
        return;
    const QStringList summary = decemberSummary();
    const QString t = summary.join('\n');
    EXPECT_TRUE(summary.contains("01/12/2026 to 01/01/2027 Cashout range from 43 to 44")) << t.toStdString();
    // The credit note of the period with its row (the one preparation that was printed).
    const qsizetype band = summary.indexOf("Credit notes");
    ASSERT_GE(band, 0) << t.toStdString();
    ASSERT_LT(band + 2, summary.size());
    EXPECT_EQ(summary[band + 1], "RA Number Credit date Amount credited Against RA");
    EXPECT_EQ(summary[band + 2], "2 18/12/2026 35.00 1");
    EXPECT_GT(reportstest::expectPdfWordsClear(QDir(folder).filePath("MonthEnd/0022027 9.PDF"), "monthly summary"), 0);
    // Miles: 250 invoiced less the credit note's 100.
    EXPECT_TRUE(t.contains("Total miles 150")) << t.toStdString();
    EXPECT_EQ(statistic("TOTMILES"), "150.00");
    // The invoice less the credit note, and the fourteen-day hire's work in progress to the day
    // of the run, both days counted: 18/12 to 01/01 is 15 days at 35.00.
    EXPECT_TRUE(summary.contains("Invoiced 42.50 0.00 42.50")) << t.toStdString();
    EXPECT_TRUE(summary.contains("Work in progress c/f 525.00 0.00 525.00")) << t.toStdString();
    EXPECT_EQ(statistic("WIPCF"), "525.00");
}

TEST_F(CounterMonth, ACreditNoteOfTheMonthEndsOwnDayIsListed)
{
    // Invoiced in December, one day of it credited on 01/01 before that day's month end: the
    // period runs from the last month end to the day of the run, both days in.
    const int first = hireOut(2, 12, 12000);
    bookIn(first, QDate(2026, 12, 16), 12250);
    now(QDate(2027, 1, 1));
    const int credited = credit(first, "1", "35.00");
    ASSERT_EQ(stored(credited, "CREDNOTE"), "True");
    closeScreen();
    monthEnd(QDate(2027, 1, 1));
    if (HasFatalFailure())
        return;
    const QStringList summary = decemberSummary();
    const QString t = summary.join('\n');
    const qsizetype band = summary.indexOf("Credit notes");
    ASSERT_GE(band, 0) << t.toStdString();
    ASSERT_LT(band + 2, summary.size());
    EXPECT_EQ(summary[band + 1], "RA Number Credit date Amount credited Against RA");
    EXPECT_EQ(summary[band + 2], "2 01/01/2027 35.00 1");
}

TEST_F(CounterMonth, AnInterimInvoiceIsNotWorkInProgressAgain)
{
    // 14/12: thirty days on the customer's own insurance on unit 12; an interim invoice on 24/12
    // for its first ten days.
    const int res = hireOut(30, 12, 12000, false);
    ASSERT_EQ(stored(res, "PAYDAYS"), "30");
    const Currency total = money(stored(res, "TOTPRICE"));
    now(QDate(2026, 12, 24));
    choose(true, raOf(res));
    responder->typed = {"JANE"};
    click("btnInterim");
    ASSERT_TRUE(interims().IsOpen()) << texts().join("|").toStdString();
    s->findChild<QLineEdit*>("IMileage")->setText("12500");
    s->findChild<QPushButton*>("btnAddInterim")->click();
    ASSERT_EQ(stored(res, "INTERIM"), "1") << texts().join("|").toStdString();
    ASSERT_EQ(stored(res, "INVDAYS"), "10");
    closeScreen();

    // 01/01: 19 days from 14/12, both counted, of which 10 are invoiced: 9 days of work in
    // progress at the daily price, in the monthly summary and in the insurance declaration.
    monthEnd(QDate(2027, 1, 1));
    if (HasFatalFailure())
        return;
    const Currency daily = RoundMoney(Currency::mulDiv(total, Currency::fromInt(1), Currency::fromInt(30)));
    const QString wip = (daily * 9).toString(2);
    const QStringList summary = decemberSummary();
    const QString t = summary.join('\n');
    EXPECT_TRUE(t.contains("Work in progress c/f " + wip + " 0.00 " + wip)) << t.toStdString();
    // No credit note in the period: no credit-notes band, not even its heading.
    EXPECT_FALSE(summary.contains("Credit notes")) << t.toStdString();
    EXPECT_FALSE(summary.contains("RA Number Credit date Amount credited Against RA")) << t.toStdString();
    EXPECT_EQ(statistic("WIPCF"), wip);
    EXPECT_EQ(statistic("CWIPCF"), wip);
    EXPECT_EQ(statistic("IWIPCF"), "0.00");
}
