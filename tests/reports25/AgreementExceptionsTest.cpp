// The agreement exceptions report: the lines and totals of each kind, discounts and vehicle
// exchanges with their own columns, one running total for a group over several pages, the
// kinds and months chosen, and the dialog.
#include "Reports25Fixture.h"

#include "reports/dialogs/AgrExep.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRAgrExep.h"

#include <QComboBox>
#include <QRegularExpression>

using namespace reportstest;

namespace {

// Prints the agreement exceptions report from a few hand-made QUOTELOG records and compares the
// lines with figures that can be worked out by hand. A test first adds the cash outs and log
// records, then calls run(), which builds a fresh engine and layout and returns the printed lines.
// Both stay in the fixture afterwards, so captions and visibility can be read from the layout as
// the last run left them. The last test goes through the dialog instead and checks the messages it
// shows.
struct AgreementExceptions : Reports25Fixture {
    std::unique_ptr<TDMTarq> dm;
    std::unique_ptr<TQRAgrExep> layout;

    void TearDown() override
    {
        // The layout was constructed on dm, so it goes first, and both go before the base fixture
        // takes down what it set up.
        layout.reset();
        dm.reset();
        Reports25Fixture::TearDown();
    }
    // Every record gets the same date, 3 hire days and 2 charged days, so a test tells records
    // apart by agreement number, cash out and figures.
    void log(int kind, int cashOut, int ra, double revenue, double cdw, double insurable, const QString& group = "A",
             const QString& postcode = "AB1 2CD", const QString& regNo = "AA01 AAA", const QString& time = "10.00")
    {
        add("QUOTELOG", {{"LOGTYPE", kind}, {"CASHOUT", cashOut}, {"LOGDATE", QDate(2006, 8, 2)}, {"LOGTIME", time},
                         {"RA_NO", ra}, {"HIREDAYS", 3}, {"PAYDAYS", 2}, {"RENTERNAME", "J Smith"}, {"POSTCODE", postcode},
                         {"VCLGROUP", group}, {"REG_NO", regNo}, {"REVENUE", revenue}, {"CDW", cdw},
                         {"INSURABLE", insurable}, {"USER", "ANN"}});
    }
    void addLog()
    {
        addCashOuts();
        log(0, 24, 601, 100.00, 30.00, 90.00);
        log(0, 24, 605, 50.00, 0.00, 40.00, "ZZ");
        log(2, 24, 602, 80.00, 10.00, 70.00);
        log(3, 25, 603, -60.00, 0.00, 0.00);
        // For an exchange the postcode argument carries the old registration and regNo the new
        // one, which is how the printed line shows them.
        log(4, 26, 604, 0.00, 0.00, 0.00, "B", "OLD1 REG", "NEW2 REG");
        // Its LOGDATE is still 2 August 2006, so it is cash out 27, not the date, that must keep
        // it off an August report.
        log(0, 27, 699, 999.00, 0.00, 0.00); // September: another month
    }
    // The column captions shown, left to right.
    QStringList captions()
    {
        QStringList shown;
        // The order comes from this list, not from the labels' positions, so a column moved in the
        // layout has to be moved here too.
        for (const char* name : {"LogDate", "RANumber", "HireDays", "PayDays", "RenterName", "Postcode", "VehicleGroup", "RegNo",
                                 "Revenue", "CDW", "LineTotal", "Insurable", "User"})
            if (report::Label* l = layout->label(QString::fromLatin1(name) + "Caption"); l->isVisible())
                shown << l->caption();
        return shown;
    }
    // Choice 0 takes every kind; otherwise the choice is the LOGTYPE plus one, so 1 is declined
    // insurance (0) and 5 is vehicle exchanges (4).
    QStringList run(int choice)
    {
        dm = std::make_unique<TDMTarq>();
        layout = std::make_unique<TQRAgrExep>(*dm);
        dm->QRAgrExep = layout.get();
        QString startYear, endYear;
        int startMonth = 0, endMonth = 0;
        EXPECT_TRUE(dm->Rpt20Create(startYear, endYear, startMonth, endMonth, false));
        // The filter limits the run to August alone, whatever range Rpt20Create was handed.
        EXPECT_TRUE(dm->Rpt20SetRunFilter("2006", "2006", choice, August, August));
        return printed(layout->report());
    }
};

TEST_F(AgreementExceptions, EveryKindWithItsTotals)
{
    addLog();
    const QStringList lines = run(0);
    EXPECT_EQ(layout->report().title(), "Agreement exception report between August 2006 and August 2006");
    // With all kinds on one report the headings stay general: "Postcode" and "CDW", although
    // exchanges and discounts are among the lines.
    EXPECT_EQ(captions(), (QStringList{"Date/time", "RA no", "Days on rent", "Days charged", "Renter name", "Postcode",
                                       "Vehicle group", "Reg no.", "Hire charges", "CDW", "Total", "Insurable", "Processed by"}));
    EXPECT_TRUE(has(lines, "Declined insurance")) << dump(lines);
    EXPECT_TRUE(has(lines, "02/08/2006 10.00 601 3 2 J Smith AB1 2CD Small car AA01 AAA 100.00 30.00 130.00 90.00 ANN"))
        << dump(lines);
    // A group code not on file shows the code.
    EXPECT_TRUE(has(lines, "02/08/2006 10.00 605 3 2 J Smith AB1 2CD ZZ AA01 AAA 50.00 0.00 50.00 40.00 ANN")) << dump(lines);
    // Agreements 601 and 605 together: 100 + 50 revenue, 30 + 0 CDW, 130 + 50 line totals and 90 +
    // 40 insurable.
    EXPECT_TRUE(has(lines, "Totals 150.00 30.00 180.00 130.00")) << dump(lines);
    // A discount: the discount in the CDW column, no line total, no running total.
    EXPECT_TRUE(has(lines, "Discounts given"));
    // The closing 70.00 is the insurable figure that was logged. It happens to equal 80.00 less
    // 10.00, but no line total is printed here.
    EXPECT_TRUE(has(lines, "02/08/2006 10.00 602 3 2 J Smith AB1 2CD Small car AA01 AAA 80.00 10.00 70.00 ANN")) << dump(lines);
    EXPECT_TRUE(has(lines, "Totals 80.00 10.00 70.00")) << dump(lines);
    // A credit note has no days.
    EXPECT_TRUE(has(lines, "Credit notes issued"));
    EXPECT_TRUE(has(lines, "02/08/2006 10.00 603 J Smith AB1 2CD Small car AA01 AAA -60.00 0.00 -60.00 0.00 ANN")) << dump(lines);
    EXPECT_TRUE(has(lines, "Vehicle exchanges"));
    EXPECT_TRUE(has(lines, "02/08/2006 10.00 604 3 2 J Smith OLD1 REG Medium car NEW2 REG 0.00 0.00 0.00 0.00 ANN")) << dump(lines);
    EXPECT_FALSE(lines.join('\n').contains("699"));
    EXPECT_TRUE(has(lines, "End of report"));
}

TEST_F(AgreementExceptions, LargeFiguresPrintWhole)
{
    addCashOuts();
    // The printers' check runs in printed(): every text whole within its box.
    log(0, 24, 999999, 99999999.99, -9999999.99, -99999999.99, "A", "AB12 3CD", "AB12 CDE", "23.59");
    // The first record's line total is 99999999.99 - 9999999.99 = 90000000.00, and this one's is
    // 0.00; both are looked for below.
    log(0, 24, 999998, -99999999.99, 99999999.99, 99999999.99);
    const QStringList lines = run(0);
    const QString text = lines.join('\n');
    for (const char* figure : {"99999999.99", "-9999999.99", "-99999999.99", "90000000.00", "0.00", "23.59", "10.00"})
        EXPECT_TRUE(text.contains(figure)) << figure << "\n" << dump(lines);
}

TEST_F(AgreementExceptions, DiscountsAndExchangesHeadTheirPages)
{
    addLog();
    run(3);
    EXPECT_EQ(layout->label("CDWCaption")->caption(), "Discount");
    EXPECT_FALSE(layout->label("LineTotalCaption")->isVisible());
    EXPECT_EQ(captions(), (QStringList{"Date/time", "RA no", "Days on rent", "Days charged", "Renter name", "Postcode",
                                       "Vehicle group", "Reg no.", "Hire charges", "Discount", "Insurable", "Processed by"}));
    const QStringList exchanges = run(5);
    // Agreement 601 is a declined insurance, so choice 5 must leave it out.
    EXPECT_FALSE(exchanges.join('\n').contains("601"));
    EXPECT_EQ(captions(), (QStringList{"Date/time", "RA no", "Days on rent", "Days charged", "Renter name", "Old reg. no.",
                                       "Vehicle group", "New reg. no.", "Hire charges", "CDW", "Total", "Insurable",
                                       "Processed by"}));
    // A credit note's page has no day columns.
    run(4);
    EXPECT_FALSE(layout->label("HireDaysCaption")->isVisible());
}

TEST_F(AgreementExceptions, OneRunningTotalAcrossPages)
{
    addCashOuts();
    // Sixty records of one kind are enough to pass one page; their times run from 10.00 to 19.00,
    // six records to each.
    for (int i = 0; i < 60; ++i)
        log(0, 25, 700 + i, 10.00, 2.05, 5.00, "A", "AB1 2CD", "AA01 AAA", QString("%1.00").arg(10 + i % 10, 2, 10, QChar('0')));
    const QStringList lines = run(1);
    EXPECT_GE(lines.filter(QRegularExpression("^Page : ")).size(), 2);
    // The heading belongs to the group, so it must not come again on the next page.
    EXPECT_EQ(lines.filter("Declined insurance").size(), 1);
    // 60 times 10.00, 2.05, 12.05 and 5.00: a total restarted on a new page would come out
    // smaller.
    EXPECT_TRUE(has(lines, "Totals 600.00 123.00 723.00 300.00")) << dump(lines);
}

TEST_F(AgreementExceptions, MonthChecksAndAnEmptyRange)
{
    addLog();
    TAgrExep dlg;
    ASSERT_TRUE(dlg.Opened());
    EXPECT_EQ(dlg.GroupSeq->currentText(), "All exceptions");
    // The month lists count from zero, so 8 is September, the month of cash out 27, and index 9 in
    // the first case is October.
    EXPECT_EQ(dlg.StartMonth->currentIndex(), 8);
    struct Case {
        int start, end;
        QStringList messages;
    };
    const Case cases[] = {
        {9, 9, {"This is an invalid agreement exception report month number"}},
        {7, 6, {"The agreement exception report end month cannot be before the start month"}},
        {5, 5, {"There is no data to print"}}, // nothing logged in June
    };
    for (const Case& c : cases) {
        (*boxes)->seen.clear();
        dlg.StartMonth->setCurrentIndex(c.start);
        dlg.EndMonth->setCurrentIndex(c.end);
        dlg.btnPreviewClick();
        EXPECT_EQ(texts(), c.messages);
    }
}

} // namespace
