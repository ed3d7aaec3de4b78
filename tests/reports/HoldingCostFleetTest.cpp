// The holding cost and WIP report's figures on a wider fleet: a vehicle without bookings, one
// out on an agreement that began before the range, invoices and credit notes on the range's
// first and last cash outs and just outside them, interim invoices inside and outside it,
// service entries on its first and last days and just outside them, closed agreements still
// to be invoiced, and an agreement whose booking carries another vehicle. A run of the report
// works each line out of the records it read for the whole fleet; a line worked out outside a
// run reads its own vehicle's records: both give the same figures.
#include "HoldingCostData.h"

#include "db/Clock.h"
#include "db/PgConnection.h"
#include "main/genfunc/FormatFunctions.h"
#include "report/Report.h"
#include "reports/layouts/QREndOfMonth.h"
#include "support/Amounts.h"
#include "support/PgTestServer.h"

#include <QMap>

namespace {

using namespace reportstest;
using testsupport::money;

struct HoldingCostFleet : HoldingCost {
    // Units 11 to 18 of group C, bought on 01/01/2005 for nothing, and their records (see each).
    void addWiderFleet()
    {
        for (int unit = 11; unit <= 18; ++unit)
            addVehicle(unit, "C", QString("CC%1XYZ").arg(unit),
                       {{"D_PURCHASE", QDate(2005, 1, 1)}, {"DEPRTYPE", true}});
        // Unit 11: nothing at all.

        // Unit 12: out since 20/06/2006 on agreement 612 at 30.00 a day and 2.00 CDW, its first
        // 40 days on interim invoice 1 (cash out 20, the range's first): 1,250.00 of which a
        // delivery of 50.00 and a cross-hire of 20.00. A child seat at 5.00 a day and a
        // cross-hire of 30.00 are still on the agreement. Its next booking starts in October.
        setVehicle(12, {{"STATUS", 1}, {"RA_NO", 612}});
        addBooking(1201, {{"RA_NO", 612}, {"UNIT", 12}, {"STATUS", 1}, {"STARTDATE", QDate(2006, 6, 20)},
                          {"PAYDAYS", 30}, {"TOTPRICE", 900.0}, {"CDWPERDAY", 2.0}, {"INVDAYS", 40}, {"INTERIM", 1}});
        add("INTERIM", {{"RESNO", 1201}, {"INTERIM", 1}, {"UNIT", 12}, {"CASHOUT", 20}, {"GOODS", 1250.0}, {"INVDAYS", 40}});
        addExtra(1201, "DEL", 50, 1);
        addExtra(1201, "XXX", 20, 1);
        addExtra(1201, "CSE", 150, 0, 5);
        addExtra(1201, "XXX", 30);
        addBooking(1202, {{"RA_NO", 0}, {"UNIT", 12}, {"STATUS", 0}, {"STARTDATE", QDate(2006, 10, 1)}, {"PAYDAYS", 3},
                          {"TOTPRICE", 90.0}});

        // Unit 13: invoiced in cash out 26 (120.00, cross-hire 12.00), credited in cash out 20
        // (40.00, 4.00), invoiced in cash outs 27 and 19 (outside); an agreement of interim
        // invoices, the first in cash out 19 and the second in 23: 80.00 of which a discount of
        // 10.00, a child seat and a cross-hire of 6.00.
        const QDate july(2006, 7, 3);
        addBooking(1301, {{"RA_NO", 631}, {"UNIT", 13}, {"STATUS", 2}, {"LINVOICED", true}, {"CASHOUT", 27},
                          {"STARTDATE", july}, {"RENTREV", 500.0}});
        addExtra(1301, "XXX", 50);
        addBooking(1302, {{"RA_NO", 632}, {"UNIT", 13}, {"STATUS", 2}, {"LINVOICED", true}, {"CASHOUT", 26},
                          {"STARTDATE", july}, {"PAYDAYS", 4}, {"RENTREV", 120.0}});
        addExtra(1302, "XXX", 12);
        addBooking(1303, {{"RA_NO", 633}, {"UNIT", 13}, {"STATUS", 2}, {"LINVOICED", true}, {"CREDNOTE", true},
                          {"CASHOUT", 20}, {"STARTDATE", july}, {"RENTREV", 40.0}});
        addExtra(1303, "XXX", 4);
        addBooking(1304, {{"RA_NO", 634}, {"UNIT", 13}, {"STATUS", 2}, {"LINVOICED", true}, {"CASHOUT", 19},
                          {"STARTDATE", july}, {"RENTREV", 77.0}});
        addExtra(1304, "XXX", 7);
        addBooking(1305, {{"RA_NO", 635}, {"UNIT", 13}, {"STATUS", 2}, {"LINVOICED", true}, {"INTERIM", 2},
                          {"CASHOUT", 23}, {"STARTDATE", july}, {"RENTREV", 300.0}});
        add("INTERIM", {{"RESNO", 1305}, {"INTERIM", 1}, {"UNIT", 13}, {"CASHOUT", 19}, {"GOODS", 100.0}, {"INVDAYS", 5}});
        add("INTERIM", {{"RESNO", 1305}, {"INTERIM", 2}, {"UNIT", 13}, {"CASHOUT", 23}, {"GOODS", 80.0}, {"INVDAYS", 4}});
        addExtra(1305, "XXX", 9, 1);
        addExtra(1305, "DIS", 10, 2);
        addExtra(1305, "CSE", 20, 2, 5);
        addExtra(1305, "XXX", 6, 2);
        // Service: the day before the range, its first day, an estimate, a credit, its last
        // day and the day after it.
        const struct {
            QDate date;
            int type;
            double parts, labour;
            bool credit;
        } service[] = {{QDate(2006, 6, 29), 1, 10, 0, false}, {QDate(2006, 6, 30), 1, 11, 4, false},
                       {QDate(2006, 7, 1), 9, 100, 0, false}, {QDate(2006, 7, 15), 4, 3, 0, true},
                       {QDate(2006, 8, 31), 1, 0, 7, false},  {QDate(2006, 9, 1), 1, 50, 0, false}};
        for (const auto& s : service)
            add("SERVICE", {{"UNIT", 13}, {"TRANDATE", s.date}, {"TRANTYPE", s.type}, {"PARTS", s.parts},
                            {"LABOUR", s.labour}, {"CREDIT", s.credit}});

        // Unit 14: closed on agreements not invoiced yet: 10 paid days at 250.00 with 1.00 CDW,
        // a cross-hire of 40.00 and a delivery of 25.00; and one without paid days.
        addBooking(1401, {{"RA_NO", 641}, {"UNIT", 14}, {"STATUS", 2}, {"LINVOICED", false},
                          {"STARTDATE", QDate(2006, 8, 25)}, {"PAYDAYS", 10}, {"TOTPRICE", 250.0}, {"CDWPERDAY", 1.0}});
        addExtra(1401, "XXX", 40);
        addExtra(1401, "DEL", 25);
        addBooking(1402, {{"RA_NO", 642}, {"UNIT", 14}, {"STATUS", 2}, {"LINVOICED", false},
                          {"STARTDATE", QDate(2006, 8, 1)}, {"PAYDAYS", 0}, {"TOTPRICE", 99.0}});

        // Unit 15: out on agreement 615, whose booking carries unit 16: from 29/08/2006 at
        // 20.00 a day.
        setVehicle(15, {{"STATUS", 1}, {"RA_NO", 615}});
        addBooking(1501, {{"RA_NO", 615}, {"UNIT", 16}, {"STATUS", 1}, {"STARTDATE", QDate(2006, 8, 29)},
                          {"PAYDAYS", 7}, {"TOTPRICE", 140.0}});

        // Unit 16: out on agreement 616 since 01/07/2006 at 10.00 a day; its latest booking is
        // the one of unit 15's agreement, out for 22 days: not overdue.
        setVehicle(16, {{"STATUS", 1}, {"RA_NO", 616}});
        addBooking(1601, {{"RA_NO", 616}, {"UNIT", 16}, {"STATUS", 1}, {"STARTDATE", QDate(2006, 7, 1)},
                          {"PAYDAYS", 10}, {"TOTPRICE", 100.0}});

        // Unit 17: out on agreement 617 since 01/08/2006 at 10.00 a day (overdue); an earlier
        // agreement invoiced in cash out 24 for 200.00.
        setVehicle(17, {{"STATUS", 1}, {"RA_NO", 617}});
        addBooking(1700, {{"RA_NO", 607}, {"UNIT", 17}, {"STATUS", 2}, {"LINVOICED", true}, {"CASHOUT", 24},
                          {"STARTDATE", QDate(2006, 7, 1)}, {"RENTREV", 200.0}});
        addBooking(1701, {{"RA_NO", 617}, {"UNIT", 17}, {"STATUS", 1}, {"STARTDATE", QDate(2006, 8, 1)},
                          {"PAYDAYS", 31}, {"TOTPRICE", 310.0}});

        // Unit 18: out, with no agreement number: the first booking without one is unit 12's
        // reservation, which has no days up to the range end.
        setVehicle(18, {{"STATUS", 1}, {"RA_NO", 0}});
    }

    void setVehicle(int unit, const Values& values)
    {
        db::Table t;
        open(t, "VEHICLE", "UNIT");
        ASSERT_TRUE(t.seek(FormatNumber6(std::int64_t(unit)), db::SeekMode::Exact));
        t.edit();
        for (const auto& [name, value] : values)
            t.field(name).setValue(value);
        t.post();
    }

    // Each vehicle's line by unit: worked out in a run of the report, or vehicle by vehicle
    // outside one.
    QMap<qint64, TDMTarq::Rpt01Line> linesOfARun()
    {
        dm->Rpt01Initialise();
        QMap<qint64, TDMTarq::Rpt01Line> lines;
        for (dm->Vehicle.first(); !dm->Vehicle.eof(); dm->Vehicle.next())
            lines.insert(dm->Vehicle.field("UNIT").asInteger(), dm->Rpt01ComputeLine());
        dm->Rpt01GrandTotals();
        return lines;
    }
    QMap<qint64, TDMTarq::Rpt01Line> linesOneByOne()
    {
        QMap<qint64, TDMTarq::Rpt01Line> lines;
        db::Table units;
        open(units, "VEHICLE", "UNIT");
        dm->Vehicle.setIndexName("UNIT");
        for (units.first(); !units.eof(); units.next()) {
            const qint64 unit = units.field("UNIT").asInteger();
            EXPECT_TRUE(dm->Vehicle.seek(FormatNumber6(unit), db::SeekMode::Exact)) << unit;
            lines.insert(unit, dm->Rpt01ComputeLine());
        }
        return lines;
    }
};

// A line's values in the order of Expected::values below.
QStringList valuesOf(const TDMTarq::Rpt01Line& line)
{
    // purchase, revenue, maintenance, depreciation, cross-hire, net value, lease, temporary,
    // work in progress, mileage, cross-hire work in progress
    static const int order[11] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11};
    QStringList l;
    for (int i : order)
        l << line.value[std::size_t(i)].toString(4);
    return l;
}

QStringList moneyTexts(std::initializer_list<const char*> values)
{
    QStringList l;
    for (const char* v : values)
        l << money(v).toString(4);
    return l;
}

void expectSameLines(const QMap<qint64, TDMTarq::Rpt01Line>& a, const QMap<qint64, TDMTarq::Rpt01Line>& b)
{
    ASSERT_EQ(a.keys(), b.keys());
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const TDMTarq::Rpt01Line& other = b.value(it.key());
        EXPECT_EQ(valuesOf(*it), valuesOf(other)) << "unit " << it.key();
        EXPECT_EQ(it->print, other.print) << "unit " << it.key();
        EXPECT_EQ(it->overdue, other.overdue) << "unit " << it.key();
        EXPECT_EQ(it->onRA, other.onRA) << "unit " << it.key();
        EXPECT_EQ(it->monthsOnFleet, other.monthsOnFleet) << "unit " << it.key();
    }
}

struct ExpectedLine {
    int unit;
    bool print;
    std::initializer_list<const char*> values;
    const char* onRA;
};

void expectLines(const QMap<qint64, TDMTarq::Rpt01Line>& lines, std::initializer_list<ExpectedLine> expected,
                 const char* what)
{
    for (const ExpectedLine& e : expected) {
        ASSERT_TRUE(lines.contains(e.unit)) << what << " unit " << e.unit;
        const TDMTarq::Rpt01Line& line = lines.value(e.unit);
        EXPECT_EQ(valuesOf(line), moneyTexts(e.values)) << what << " unit " << e.unit;
        EXPECT_EQ(line.print, e.print) << what << " unit " << e.unit;
        EXPECT_EQ(line.onRA, QString(e.onRA)) << what << " unit " << e.unit;
        EXPECT_EQ(line.overdue, !QString(e.onRA).isEmpty()) << what << " unit " << e.unit;
    }
}

TEST_F(HoldingCostFleet, EachVehiclesFiguresInARunAndAlone)
{
    ASSERT_TRUE(create());
    addWiderFleet();
    ASSERT_TRUE(setVars(6, 7)); // cash outs 20 to 26, 30/06/2006 to 31/08/2006
    const auto alone = linesOneByOne();
    const auto run = linesOfARun();
    EXPECT_EQ(run.size(), 14);
    expectSameLines(run, alone);
    // purchase, revenue, maintenance, depreciation, cross-hire, net value, lease, temporary,
    // work in progress, mileage, cross-hire work in progress
    expectLines(run,
                {
                    {11, true, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, ""},
                    // Interim 1 less its delivery, its cross-hire; 33 days at 30.00 + 2.00, a
                    // child seat at 5.00 a day and the cross-hire still on the agreement.
                    {12, true, {"0", "1200", "0", "0", "20", "0", "0", "0", "1251", "0", "30"}, ""},
                    // 120.00 - 40.00 + interim 2 less its discount; 12.00 - 4.00 + 6.00; service
                    // 15.00 - 3.00 + 7.00.
                    {13, true, {"0", "150", "19", "0", "14", "0", "0", "0", "0", "0", "0"}, ""},
                    {14, true, {"0", "0", "0", "0", "0", "0", "0", "0", "300", "0", "40"}, ""},
                    {15, true, {"0", "0", "0", "0", "0", "0", "0", "0", "60", "0", "0"}, ""},
                    {16, true, {"0", "0", "0", "0", "0", "0", "0", "0", "620", "0", "0"}, ""},
                    {17, true, {"0", "200", "0", "0", "0", "0", "0", "0", "310", "0", "0"}, "   617"},
                    {18, true, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, ""},
                },
                "July to August");
    // The first six units as before.
    expectLines(run,
                {
                    {1, true, {"10000", "250", "130", "2833.3333", "20", "7166.6667", "0", "0", "2235", "12345", "130"}, "   500"},
                    {2, true, {"0", "215", "0", "0", "15", "0", "310", "0", "0", "0", "0"}, ""},
                },
                "July to August");
}

TEST_F(HoldingCostFleet, AnEmptyRangeKeepsOnlyWhatDoesNotDependOnIt)
{
    ASSERT_TRUE(create());
    addWiderFleet();
    // April and May 2006 had no cash out: no invoices, interim invoices or service count, and
    // the range ends on the day the site started, before any agreement began.
    ASSERT_TRUE(setVars(3, 4));
    EXPECT_EQ(dm->Rpt01StartDate(), QDate(2004, 1, 5));
    EXPECT_EQ(dm->Rpt01EndDate(), QDate(2004, 1, 5));
    const auto run = linesOfARun();
    expectSameLines(run, linesOneByOne());
    expectLines(run,
                {
                    {11, false, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, ""},
                    {12, false, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, ""},
                    {13, false, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, ""},
                    // Agreements still to be invoiced count all their paid days.
                    {14, true, {"0", "0", "0", "0", "0", "0", "0", "0", "300", "0", "40"}, ""},
                    {17, false, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, "   617"},
                },
                "April to May");
}

TEST_F(HoldingCostFleet, TotalsOfThePreparedReport)
{
    ASSERT_TRUE(create());
    addWiderFleet();
    ASSERT_TRUE(setVars(6, 7));
    dm->Rpt01Initialise();
    QStringList all;
    for (const report::PreparedPage& p : layout->report().prepare().pages)
        for (const report::PageItem& i : p.items)
            if (i.kind == report::PageItem::Text && !i.text.trimmed().isEmpty())
                all << i.text.trimmed();
    // Unit 12's line (no purchase price printed for none).
    const QStringList unit12 = {"12",   "CC12XYZ", "Large car", "20.2", "0.00",  "0.00",
                                "1200.00", "0.00", "1251.00",   "0",    "30.00", "20.00"};
    const qsizetype at12 = all.indexOf("CC12XYZ") - 1;
    ASSERT_GE(at12, 0);
    EXPECT_EQ(all.mid(at12, unit12.size()), unit12);
    // Purchase, maintenance, depreciation, revenue, net value, temporary, lease, work in
    // progress, cross-hire work in progress, cross-hire, overdue.
    const QStringList totals = {"Report totals", "18000.00", "149.00", "4662.50", "2015.00", "13337.50", "2170.00",
                                "310.00",        "4776.00",  "200.00", "69.00",   "2"};
    const qsizetype atTotals = all.indexOf("Report totals");
    ASSERT_GE(atTotals, 0);
    EXPECT_EQ(all.mid(atTotals, totals.size()), totals);
}

// Seventy vehicles still marked out on agreements numbered twenty apart, each closed already
// and invoiced before the range, with a cross-hire on it: more agreement numbers and
// reservations than one walk's filter takes, so the bookings and the extras are read in more
// than one walk. Every vehicle still finds its agreement and its extras, and counts the
// agreement's days to the range end as for any agreement it is out on: ten days at 10.00 and
// the cross-hire of 3.00.
TEST_F(HoldingCostFleet, ManyAgreementsEachFindTheirBookingAndExtras)
{
    ASSERT_TRUE(create());
    for (int i = 0; i < 70; ++i) {
        const int unit = 201 + i;
        const int number = 5000 + 20 * i;
        addVehicle(unit, "C", QString("EE%1XYZ").arg(unit),
                   {{"D_PURCHASE", QDate(2005, 1, 1)}, {"STATUS", 1}, {"RA_NO", number}});
        addBooking(number, {{"RA_NO", number}, {"UNIT", unit}, {"STATUS", 2}, {"LINVOICED", true}, {"CASHOUT", 19},
                            {"STARTDATE", QDate(2006, 8, 22)}, {"PAYDAYS", 10}, {"TOTPRICE", 100.0}});
        addExtra(number, "XXX", 3);
    }
    // A later booking out on the last agreement's number (of no vehicle of the fleet): the
    // first booking of the number in its index still counts.
    addBooking(9999, {{"RA_NO", 5000 + 20 * 69}, {"UNIT", 999}, {"STATUS", 1}, {"STARTDATE", QDate(2006, 8, 30)},
                      {"PAYDAYS", 1}, {"TOTPRICE", 55.0}});
    ASSERT_TRUE(setVars(6, 7));
    const auto run = linesOfARun();
    expectSameLines(run, linesOneByOne());
    int out = 0;
    for (auto it = run.cbegin(); it != run.cend(); ++it) {
        if (it.key() < 201)
            continue;
        ++out;
        EXPECT_EQ(valuesOf(*it), moneyTexts({"0", "0", "0", "0", "0", "0", "0", "0", "103", "0", "3"})) << it.key();
    }
    EXPECT_EQ(out, 70);
}

// Seventy vehicles out since 01/08/2006, every other one with a reservation after it: more
// vehicles that may be overdue than one walk's filter takes. Those whose latest booking is
// the agreement out are overdue, the others not.
TEST_F(HoldingCostFleet, ManyVehiclesThatMayBeOverdue)
{
    ASSERT_TRUE(create());
    for (int i = 0; i < 70; ++i) {
        const int unit = 201 + i;
        const int number = 5000 + 20 * i;
        addVehicle(unit, "C", QString("EE%1XYZ").arg(unit),
                   {{"D_PURCHASE", QDate(2005, 1, 1)}, {"STATUS", 1}, {"RA_NO", number}});
        addBooking(number, {{"RA_NO", number}, {"UNIT", unit}, {"STATUS", 1}, {"STARTDATE", QDate(2006, 8, 1)},
                            {"PAYDAYS", 10}, {"TOTPRICE", 100.0}});
        if (i % 2)
            addBooking(number + 1, {{"RA_NO", 0}, {"UNIT", unit}, {"STATUS", 0}, {"STARTDATE", QDate(2006, 9, 25)}});
    }
    ASSERT_TRUE(setVars(6, 7));
    const auto run = linesOfARun();
    expectSameLines(run, linesOneByOne());
    int overdue = 0;
    for (int i = 0; i < 70; ++i) {
        const TDMTarq::Rpt01Line line = run.value(201 + i);
        EXPECT_EQ(line.overdue, i % 2 == 0) << 201 + i;
        EXPECT_EQ(line.onRA, i % 2 ? QString() : FormatNumber6(std::int64_t(5000 + 20 * i))) << 201 + i;
        overdue += line.overdue ? 1 : 0;
    }
    EXPECT_EQ(overdue, 35);
}

// On a database server a run of the report reads each table once for the whole fleet: thirty
// more vehicles, each out on an agreement, with an agreement invoiced in the range and its
// cross-hire, an interim invoice, a service entry and an agreement still to be invoiced, add
// at most the next window of each walk (the vehicles out, the bookings, the interim invoices,
// the service entries, the extras and the report's own walk of the fleet), where reading
// vehicle by vehicle would add about six reads a vehicle.
TEST_F(HoldingCostFleet, ARunsReadsHardlyGrowWithTheFleet)
{
    if (!testsupport::serverBackend())
        GTEST_SKIP() << "a database file takes no trips";
    ASSERT_TRUE(create());
    addWiderFleet();
    ASSERT_TRUE(setVars(6, 7));
    const auto tripsOfARun = [this] {
        const quint64 before = db::PgConnection::roundTrips();
        const report::PreparedReport prepared = layout->report().prepare();
        EXPECT_FALSE(prepared.pages.empty());
        return db::PgConnection::roundTrips() - before;
    };
    tripsOfARun();
    const quint64 fewer = tripsOfARun();
    for (int unit = 101; unit <= 130; ++unit) {
        const int resno = unit * 10;
        addVehicle(unit, "C", QString("DD%1XYZ").arg(unit),
                   {{"D_PURCHASE", QDate(2005, 1, 1)}, {"STATUS", 1}, {"RA_NO", resno}});
        addBooking(resno, {{"RA_NO", resno}, {"UNIT", unit}, {"STATUS", 1}, {"STARTDATE", QDate(2006, 8, 20)},
                           {"PAYDAYS", 10}, {"TOTPRICE", 100.0}});
        addBooking(resno + 1, {{"RA_NO", resno + 1}, {"UNIT", unit}, {"STATUS", 2}, {"LINVOICED", true},
                               {"CASHOUT", 22}, {"STARTDATE", QDate(2006, 7, 10)}, {"RENTREV", 50.0}});
        addExtra(resno + 1, "XXX", 5);
        addBooking(resno + 2, {{"RA_NO", resno + 2}, {"UNIT", unit}, {"STATUS", 2}, {"LINVOICED", false},
                               {"STARTDATE", QDate(2006, 8, 1)}, {"PAYDAYS", 2}, {"TOTPRICE", 20.0}});
        add("INTERIM", {{"RESNO", resno + 3}, {"INTERIM", 1}, {"UNIT", unit}, {"CASHOUT", 24}, {"GOODS", 30.0}, {"INVDAYS", 3}});
        add("SERVICE", {{"UNIT", unit}, {"TRANDATE", QDate(2006, 8, 2)}, {"TRANTYPE", 1}, {"PARTS", 12.0}});
    }
    const quint64 more = tripsOfARun();
    EXPECT_LE(more, fewer + 6) << fewer << " round trips for 20 vehicles, " << more << " for 50";
}

} // namespace
