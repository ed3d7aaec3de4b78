// December at the counter with a vehicle whose odometer counts kilometres (a tachograph): its
// hires are booked in and invoiced, credited, and closed by a final invoice after an interim
// one, each through the agreement screen's own save. Every kilometre counts as 0.6215 miles in
// the month's statistics; the cash out's revenue analysis shows each invoice's miles whole and
// the monthly summary the month's total whole, rounded alike, so that they read the same. On a
// data folder's database file and on a schema of a database server.
#include "CounterMonth.h"

#include <QRegularExpression>

using namespace countermonthtest;

namespace {

struct TachographMonth : CounterMonth {
    static constexpr int kUnit = 18;

    void SetUp() override
    {
        CounterMonth::SetUp();
        if (HasFatalFailure())
            return;
        add("VEHICLE", {{"UNIT", kUnit}, {"REG_NO", "GH78JKL"}, {"STATUS", 0}, {"GROUP", "A"}, {"MILEAGE", 5000},
                        {"TACHOGRAPH", true}});
    }
    // The miles and revenue days that close the revenue analysis's lines (every line ends
    // with them), one entry per invoice line, and those of its "Totals" line.
    static QStringList invoiceMiles(const QStringList& lines)
    {
        QStringList miles;
        static const QRegularExpression invoiceLine(QStringLiteral("^\\d+(/\\d+)? \\d\\d/\\d\\d/\\d{4} .* (-?\\d+ -?\\d+)$"));
        for (const QString& l : lines)
            if (const auto m = invoiceLine.match(l); m.hasMatch())
                miles << m.captured(2);
        return miles;
    }
    static QString totalMiles(const QStringList& lines)
    {
        for (const QString& l : lines)
            if (l.startsWith(QStringLiteral("Totals ")))
                return l.section(' ', -2);
        return QStringLiteral("<none>");
    }
    // The month's total miles as the monthly summary of December prints it.
    QString summaryMiles()
    {
        for (const QString& l : decemberSummary())
            if (const qsizetype at = l.indexOf(QStringLiteral("Total miles ")); at >= 0)
                return l.mid(at + 12).section(' ', 0, 0);
        return QStringLiteral("<none>");
    }
};

} // namespace

TEST_F(TachographMonth, ABookInCountsTheKilometresAsMilesInTheStatisticsTheCashOutAndTheSummary)
{
    // 14/12: fifteen days on the tachograph vehicle, out at 5000; back on 29/12 at 8000 and
    // invoiced: 3000 kilometres, 1864.5 miles.
    const int res = hireOut(15, kUnit, 5000);
    bookIn(res, QDate(2026, 12, 29), 8000);
    ASSERT_EQ(stored(res, "LINVOICED"), "True") << texts().join("|").toStdString();
    EXPECT_EQ(stored(res, "MILESIN"), "8000");
    EXPECT_EQ(statisticValue("TOTMILES"), money("1864.5"));

    // The cash out shows the invoice's miles whole, the half to the even mile; the monthly
    // summary the month's total, rounded the same way.
    closeScreen();
    const QStringList cashOut = runCashOut();
    EXPECT_EQ(invoiceMiles(cashOut), QStringList{"1864 15"}) << cashOut.join('\n').toStdString();
    EXPECT_EQ(totalMiles(cashOut), "1864 15") << cashOut.join('\n').toStdString();
    monthEnd(QDate(2027, 1, 1));
    if (HasFatalFailure())
        return;
    EXPECT_EQ(summaryMiles(), "1864") << decemberSummary().join('\n').toStdString();
    EXPECT_EQ(statisticValue("TOTMILES"), money("1864.5"));
}

TEST_F(TachographMonth, ACreditNoteTakesItsKilometresOffAsMiles)
{
    // Ten days out at 5000, back on 24/12 at 7000: 2000 kilometres, 1243 miles.
    const int res = hireOut(10, kUnit, 5000);
    bookIn(res, QDate(2026, 12, 24), 7000);
    ASSERT_EQ(stored(res, "LINVOICED"), "True") << texts().join("|").toStdString();
    EXPECT_EQ(statisticValue("TOTMILES"), money("1243"));

    // One day of it credited on 28/12 with 900 excess kilometres: the day's 100 free and the
    // 900, 1000 kilometres, 621.5 miles taken off.
    now(QDate(2026, 12, 28));
    const int credited = credit(res, "1", "35.00", "900");
    ASSERT_EQ(stored(credited, "CREDNOTE"), "True") << texts().join("|").toStdString();
    EXPECT_EQ(stored(credited, "MILESOUT"), "5000");
    EXPECT_EQ(stored(credited, "MILESIN"), "6000");
    EXPECT_EQ(statisticValue("TOTMILES"), money("621.5"));

    // The cash out lists the credit note with no miles; the month's total is the invoice's
    // miles less the credit note's.
    closeScreen();
    const QStringList cashOut = runCashOut();
    EXPECT_EQ(invoiceMiles(cashOut), (QStringList{"1243 10", "0 -1"})) << cashOut.join('\n').toStdString();
    EXPECT_EQ(totalMiles(cashOut), "1243 9") << cashOut.join('\n').toStdString();
    monthEnd(QDate(2027, 1, 1));
    if (HasFatalFailure())
        return;
    EXPECT_EQ(summaryMiles(), "622") << decemberSummary().join('\n').toStdString();
}

TEST_F(TachographMonth, AFinalInvoiceThroughTheInterimPanelCountsTheKilometresAsMiles)
{
    // 02/12: twenty-eight days out at 5000; an interim invoice on 12/12 at an estimated 7000,
    // which counts no miles in the statistics.
    now(QDate(2026, 12, 2));
    const int res = hireOut(28, kUnit, 5000);
    now(QDate(2026, 12, 12));
    choose(true, raOf(res));
    responder->typed = {"JANE"};
    click("btnInterim");
    ASSERT_TRUE(interims().IsOpen()) << texts().join("|").toStdString();
    s->findChild<QLineEdit*>("IMileage")->setText("7000");
    s->findChild<QPushButton*>("btnAddInterim")->click();
    ASSERT_EQ(stored(res, "INTERIM"), "1") << texts().join("|").toStdString();
    EXPECT_EQ(statisticValue("TOTMILES"), Currency());

    // Back on 30/12 at 9000 and closed by the final invoice: 4000 kilometres, 2486 miles.
    bookInToFinalInvoice(res, QDate(2026, 12, 30), 9000);
    if (HasFatalFailure())
        return;
    s->findChild<QPushButton*>("btnAddInterim")->click();
    ASSERT_EQ(stored(res, "STATUS"), "2") << texts().join("|").toStdString();
    EXPECT_EQ(stored(res, "MILESIN"), "9000");
    EXPECT_EQ(statisticValue("TOTMILES"), money("2486"));

    // Each invoice's line shows the kilometres since the one before as miles: 2000 and 2000.
    closeScreen();
    const QStringList cashOut = runCashOut();
    EXPECT_EQ(invoiceMiles(cashOut), (QStringList{"1243 10", "1243 18"})) << cashOut.join('\n').toStdString();
    EXPECT_EQ(totalMiles(cashOut), "2486 28") << cashOut.join('\n').toStdString();
    monthEnd(QDate(2027, 1, 1));
    if (HasFatalFailure())
        return;
    EXPECT_EQ(summaryMiles(), "2486") << decemberSummary().join('\n').toStdString();
}
