// The holding cost and WIP report's engine on a small fleet: the range of cash outs and
// dates, each vehicle's line, the totals, the sequences and the current-fleet filter, and the
// prepared report.
#include "HoldingCostData.h"

#include "db/Clock.h"

#include "main/genfunc/FormatFunctions.h"
#include "report/Report.h"
#include "report/TableSource.h"
#include "reports/layouts/QREndOfMonth.h"
#include "support/Amounts.h"

using namespace reportstest;

namespace {

using testsupport::money;

// The texts of a prepared report's items, in the order drawn.
QStringList printed(const report::PreparedReport& r)
{
    reportstest::expectWholeTexts(r, "holding cost");
    QStringList l;
    for (const report::PreparedPage& p : r.pages)
        for (const report::PageItem& i : p.items)
            if (i.kind == report::PageItem::Text && !i.text.trimmed().isEmpty())
                l << i.text.trimmed();
    return l;
}

TEST_F(HoldingCost, RangeOfCashOutsAndDates)
{
    ASSERT_TRUE(create());
    EXPECT_EQ(startYear, "2006");
    EXPECT_EQ(endYear, "2006");
    EXPECT_EQ(startMonth, 8); // September, the current accounting period
    EXPECT_EQ(endMonth, 8);
    EXPECT_EQ(layout->label("CompanyName")->caption(), "Quintarell Test Site");
    EXPECT_EQ(layout->label("UserName")->caption(), "User : ANN");

    ASSERT_TRUE(setVars(6, 7)); // July and August 2006: periods 4 and 5 of 2007
    EXPECT_EQ(layout->report().title(), "Holding cost and WIP report from July 2006 to August 2006 in Unit Number Sequence");
    EXPECT_EQ(dm->Rpt01FirstCashOut(), "    20");
    EXPECT_EQ(dm->Rpt01LastCashOut(), "    26");
    EXPECT_EQ(dm->Rpt01StartDate(), QDate(2006, 6, 30)); // the last cash out of June
    EXPECT_EQ(dm->Rpt01EndDate(), QDate(2006, 8, 31));
    EXPECT_EQ(dm->Rpt01StartText(), "20060630");
    EXPECT_EQ(dm->Rpt01EndText(), "20060831");
    EXPECT_EQ(dm->CashOut.indexName(), "CASHOUT");

    // Up to the current period: the cash outs up to the open one, and today.
    ASSERT_TRUE(setVars(7, 8, false));
    EXPECT_EQ(layout->report().title(), "Holding cost and WIP report from August 2006 to September 2006 in Group Sequence");
    EXPECT_EQ(dm->Rpt01FirstCashOut(), "    24");
    EXPECT_EQ(dm->Rpt01LastCashOut(), "    27");
    EXPECT_EQ(dm->Rpt01StartDate(), QDate(2006, 7, 31));
    EXPECT_EQ(dm->Rpt01EndDate(), Today);

    // A month after the current one is refused.
    EXPECT_FALSE(setVars(8, 9));
    EXPECT_EQ(boxTexts(), QStringList{"This is an invalid month number"});
}

TEST_F(HoldingCost, EachVehiclesLine)
{
    ASSERT_TRUE(create());
    ASSERT_TRUE(setVars(6, 7));
    dm->Rpt01Initialise();
    struct Expected {
        int unit;
        bool print;
        // purchase, revenue, maintenance, depreciation, cross-hire, net value, lease, temporary,
        // work in progress, mileage, cross-hire work in progress
        const char* values[11];
        const char* months;
        const char* onRA;
    };
    const Expected expected[] = {
        {1, true, {"10000", "250", "130", "2833.3333", "20", "7166.6667", "0", "0", "2235", "12345", "130"}, "18.0", "   500"},
        // Unit 2's interim invoice in the range: its rent and the cross-hire it charged.
        {2, true, {"0", "215", "0", "0", "15", "0", "310", "0", "0", "0", "0"}, " 1.2", ""},
        {3, true, {"0", "0", "0", "0", "0", "0", "0", "2170", "0", "0", "0"}, " 1.2", ""},
        // Worked out but not printed: sold before the range, nothing in it.
        {4, false, {"8000", "0", "0", "28", "0", "7972", "0", "0", "0", "0", "0"}, "", ""},
        {5, true, {"3000", "0", "0", "1750", "0", "1250", "0", "0", "0", "0", "0"}, " 8.0", ""},
        {6, true, {"5000", "0", "0", "79.1667", "0", "4920.8333", "0", "0", "0", "0", "0"}, "20.2", ""},
    };
    const int order[11] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11};
    int n = 0;
    for (dm->Vehicle.first(); !dm->Vehicle.eof(); dm->Vehicle.next(), ++n) {
        ASSERT_LT(n, 6);
        const Expected& e = expected[n];
        ASSERT_EQ(dm->Vehicle.field("UNIT").asInteger(), e.unit);
        const TDMTarq::Rpt01Line line = dm->Rpt01ComputeLine();
        EXPECT_EQ(line.print, e.print) << e.unit;
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(line.value[std::size_t(order[i])].toString(4), money(e.values[i]).toString(4))
                << "unit " << e.unit << " value " << order[i];
        EXPECT_EQ(line.monthsOnFleet, e.months) << e.unit;
        EXPECT_EQ(line.onRA, e.onRA) << e.unit;
        EXPECT_EQ(line.overdue, !QString(e.onRA).isEmpty()) << e.unit;
    }
    EXPECT_EQ(n, 6);
}

TEST_F(HoldingCost, AnInvoiceOfInstalmentsEarnsItsHireExcessMileageAndRentalExtras)
{
    ASSERT_TRUE(create());
    // Unit 2's agreement closed by a final invoice in the range: 100.00 of hire, 30.00 of
    // excess mileage, a cross-hire of 10.00 (rental revenue) and a delivery of 25.00 (not).
    add("INTERIM", {{"RESNO", 870}, {"INTERIM", 3}, {"UNIT", 2}, {"CASHOUT", 23}, {"GOODS", 165.0},
                    {"RENTGOODS", 100.0}, {"INVDAYS", 4}});
    addExtra(870, "XXX", 10, 3);
    addExtra(870, "DEL", 25, 3);
    ASSERT_TRUE(setVars(6, 7));
    dm->Rpt01Initialise();
    int lines = 0;
    for (dm->Vehicle.first(); !dm->Vehicle.eof(); dm->Vehicle.next()) {
        if (dm->Vehicle.field("UNIT").asInteger() != 2)
            continue;
        ++lines;
        // The first interim's 215.00 and the final invoice's 140.00.
        EXPECT_EQ(dm->Rpt01ComputeLine().value[1].toString(2), "355.00");
    }
    EXPECT_EQ(lines, 1);
}

TEST_F(HoldingCost, LinesAndTotalsOfThePreparedReport)
{
    ASSERT_TRUE(create());
    ASSERT_TRUE(setVars(6, 7));
    dm->Rpt01Initialise();
    const report::PreparedReport first = layout->report().prepare();
    const QStringList all = printed(first);
    EXPECT_GT(expectDataExport(layout->report(), first, dir.path(), "holding cost"), 10);

    // Unit 1: owned, on hire and overdue; its lease and temporary labels are not printed.
    const QStringList unit1 = {"1", "AA01AAA", "Small car", "10000.00", "18.0", "130.00", "2833.33", "250.00", "7166.67",
                               "2235.00", "12345", "130.00", "20.00", "500"};
    const qsizetype at1 = all.indexOf("AA01AAA") - 1;
    ASSERT_GE(at1, 0);
    EXPECT_EQ(all.mid(at1, unit1.size()), unit1);
    // Unit 2: leased; only the lease cost of the five cost columns.
    const QStringList unit2 = {"2", "BB02BBB", "Medium car", "1.2", "0.00", "215.00", "310.00", "0.00", "0", "0.00", "15.00"};
    const qsizetype at2 = all.indexOf("BB02BBB") - 1;
    ASSERT_GE(at2, 0);
    EXPECT_EQ(all.mid(at2, unit2.size()), unit2);
    EXPECT_FALSE(all.contains("BB04DDD")); // sold before the range, nothing invoiced in it
    // The report totals: purchase, maintenance, depreciation, revenue, net value, temporary,
    // lease, work in progress, cross-hire work in progress, cross-hire, overdue.
    const QStringList totals = {"Report totals", "18000.00", "130.00", "4662.50", "465.00", "13337.50", "2170.00",
                                "310.00",        "2235.00",  "130.00", "35.00",   "1"};
    const qsizetype atTotals = all.indexOf("Report totals");
    ASSERT_GE(atTotals, 0);
    EXPECT_EQ(all.mid(atTotals, totals.size()), totals);
    EXPECT_TRUE(all.contains("End of report"));
    EXPECT_FALSE(all.contains("Group totals")); // unit sequence

    // The overdue line is shaded yellow, the others white.
    int yellow = 0;
    for (const report::PageItem& i : first.pages[0].items)
        if (i.kind == report::PageItem::Box && i.fill == QColor(Qt::yellow))
            ++yellow;
    EXPECT_EQ(yellow, 1);

    // A second preparation starts from clean totals and prints the same.
    EXPECT_EQ(printed(layout->report().prepare()), all);
    EXPECT_FALSE(dm->Vehicle.filtered());
}

TEST_F(HoldingCost, GroupSequenceOfTheCurrentFleet)
{
    ASSERT_TRUE(create());
    ASSERT_TRUE(setVars(6, 7, false, true));
    const QStringList all = printed(layout->report().prepare());
    // Sold last month (unit 6) and before the range (unit 4) are left out; sold this month
    // (unit 5) is in.
    QStringList regs;
    for (const QString& t : all)
        if (t.size() == 7 && (t.startsWith("AA") || t.startsWith("BB")))
            regs << t;
    EXPECT_EQ(regs, (QStringList{"AA01AAA", "AA03CCC", "BB02BBB", "BB05EEE"}));
    // Group A: units 1 and 3; group B: units 2 and 5.
    const QStringList groupA = {"Group totals", "10000.00", "130.00", "2833.33", "250.00", "7166.67", "2170.00",
                                "0.00",         "2235.00",  "130.00", "20.00",   "1"};
    const QStringList groupB = {"Group totals", "3000.00", "0.00", "1750.00", "215.00", "1250.00", "0.00",
                                "310.00",       "0.00",    "0.00", "15.00",   "0"};
    const qsizetype a = all.indexOf("Group totals");
    ASSERT_GE(a, 0);
    EXPECT_EQ(all.mid(a, groupA.size()), groupA);
    const qsizetype b = all.indexOf("Group totals", a + 1);
    ASSERT_GE(b, 0);
    EXPECT_EQ(all.mid(b, groupB.size()), groupB);
    const qsizetype t = all.indexOf("Report totals");
    ASSERT_GE(t, 0);
    EXPECT_EQ(all.mid(t, 4), (QStringList{"Report totals", "13000.00", "130.00", "4583.33"}));
    // The group headings.
    EXPECT_LT(all.indexOf("Small car"), all.indexOf("AA01AAA"));
    // The filter is off again once the report is done.
    EXPECT_FALSE(dm->Vehicle.filtered());
}

TEST_F(HoldingCost, OverdueFromTheTwentyNinthDay)
{
    ASSERT_TRUE(create());
    ASSERT_TRUE(setVars(6, 7));
    struct Case {
        int daysAgo;
        int status;
        bool overdue;
    };
    const Case cases[] = {{28, 1, false}, {29, 1, true}, {60, 2, false}};
    int unit = 300, resno = 3000;
    for (const Case& c : cases) {
        ++unit;
        ++resno;
        addVehicle(unit, "C", QString("OD%1").arg(unit),
                   {{"STATUS", c.status == 1 ? 1 : 0}, {"RA_NO", resno + 10000}, {"D_PURCHASE", QDate(2005, 1, 1)}});
        addBooking(resno, {{"RA_NO", resno + 10000}, {"UNIT", unit}, {"STATUS", c.status}, {"LINVOICED", true},
                           {"STARTDATE", Today.addDays(-c.daysAgo)}, {"PAYDAYS", 7}, {"TOTPRICE", 70.0}});
        dm->Vehicle.setIndexName("UNIT");
        ASSERT_TRUE(dm->Vehicle.seek(FormatNumber6(std::int64_t(unit)), db::SeekMode::Exact));
        const TDMTarq::Rpt01Line line = dm->Rpt01ComputeLine();
        EXPECT_EQ(line.overdue, c.overdue) << c.daysAgo;
        EXPECT_EQ(line.onRA, c.overdue ? FormatNumber6(std::int64_t(resno + 10000)) : QString()) << c.daysAgo;
        dm->ClearTotals(true, true);
        dm->Rpt01GetData();
        EXPECT_EQ(dm->GroupTotals[11], Currency::fromInt(c.overdue ? 1 : 0)) << c.daysAgo;
        EXPECT_EQ(dm->ReportTotals[11], Currency::fromInt(c.overdue ? 1 : 0)) << c.daysAgo;
    }
}

TEST_F(HoldingCost, MonthsAndWeeksOnTheFleet)
{
    ASSERT_TRUE(create());
    ASSERT_TRUE(setVars(6, 7));
    struct Case {
        QDate onFleet;
        const char* expected;
    };
    // Today is 20/09/2006.
    const Case cases[] = {
        {QDate(2006, 4, 20), " 5.0"}, {QDate(2006, 4, 6), " 5.2"}, {QDate(2006, 3, 30), " 5.3"}, // day 30: 4 - 1
        {QDate(2005, 9, 25), "12.0"},                                                              // 5 days back: no week
        {QDate(2006, 8, 1), " 1.2"},
    };
    int unit = 400;
    for (const Case& c : cases) {
        ++unit;
        addVehicle(unit, "C", QString("MW%1").arg(unit), {{"D_PURCHASE", c.onFleet}});
        dm->Vehicle.setIndexName("UNIT");
        ASSERT_TRUE(dm->Vehicle.seek(FormatNumber6(std::int64_t(unit)), db::SeekMode::Exact));
        EXPECT_EQ(dm->Rpt01ComputeLine().monthsOnFleet, c.expected) << c.onFleet.toString().toStdString();
    }
    // On-fleet day 20 and today's day 5: two weeks, one month less.
    db::setFixedNow(QDateTime(QDate(2006, 10, 5), QTime(9, 0)));
    addVehicle(499, "C", "MW499", {{"D_PURCHASE", QDate(2006, 4, 20)}});
    ASSERT_TRUE(dm->Vehicle.seek(FormatNumber6(std::int64_t(499)), db::SeekMode::Exact));
    EXPECT_EQ(dm->Rpt01ComputeLine().monthsOnFleet, " 5.2");
}

TEST_F(HoldingCost, MissingTableClosesTheRunWithItsMessage)
{
    makeTables({"INTERIM"});
    QString sy, ey;
    int sm = 0, em = 0;
    EXPECT_FALSE(dm->Rpt01Create(sy, ey, sm, em, false));
    EXPECT_EQ(boxTexts(), QStringList{testsupport::serverBackend()
                                          ? "The file Interim invoices (table INTERIM) cannot be opened from the "
                                                + server.address().describe() + "\nReason : The table cannot be found"
                                          : "The file Interim invoices (" + folder
                                                + "/INTERIM.ADT) cannot be opened\nReason : The file cannot be found"});
    EXPECT_FALSE(dm->CashOut.isOpen());
}

using TableSourceTest = ReportFixture;

TEST_F(TableSourceTest, WalksATableWithItsCalculatedFields)
{
    ReportFixture& f = *this;
    f.makeTables();
    f.addVehicle(2, "B", "TS2", {{"BUYPRICE", 12.5}});
    f.addVehicle(1, "A", "TS1", {});
    f.add("INTERIM", {{"RESNO", 1}, {"GOODS", 99.5}});
    {
        db::Table vehicles, interim;
        f.open(vehicles, "VEHICLE", "UNIT");
        f.open(interim, "INTERIM");
        report::TableSource s(vehicles);
        int calls = 0;
        s.addCalculatedField("Twice", [&] {
            ++calls;
            return vehicles.field("UNIT").asInteger() * 2;
        });
        s.addCalculatedField("REG_NO", [] { return QString("hidden"); });
        QStringList seen;
        for (s.first(); !s.eof(); s.next())
            seen << s.value("unit").toString() + ":" + s.value("twice").toString() + ":" + s.value("Reg_No").toString();
        EXPECT_EQ(seen, (QStringList{"1:2:hidden", "2:4:hidden"}));
        EXPECT_EQ(calls, 2);
        EXPECT_FALSE(s.value("UNIT").isValid()); // past the end
        s.first();
        const QVariant mark = s.bookmark();
        s.next();
        EXPECT_EQ(s.value("GROUP").toString(), "B");
        s.gotoBookmark(mark);
        EXPECT_EQ(s.value("GROUP").toString(), "A");
        EXPECT_FALSE(s.value("NOSUCH").isValid());
        EXPECT_FALSE(s.isCurrency("BUYPRICE")); // a floating field

        report::TableSource money(interim);
        money.first();
        EXPECT_TRUE(money.isCurrency("GOODS"));
        EXPECT_EQ(money.value("GOODS").toLongLong(), 995000);
    }
}

} // namespace
