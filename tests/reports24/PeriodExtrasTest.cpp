// The extras of many bookings read together and each booking's figures worked out of them in
// memory give what the table-based forms give booking by booking: the revenue to a date (open
// and closed agreements, the rental and the insurable part, cross hire), the split of an
// invoice's extras and their insurable part, whatever the lines (per day, once only, on an
// interim invoice, an item not defined, one sought softly onto the next definition, no item).
// The reading takes one statement. On a data folder's database file and on a database server.
#include "ReportFixture.h"

#include "db/Database.h"
#include "db/Table.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/dmtarq/PeriodExtras.h"
#include "support/SiteCopy.h"

using namespace reportstest;

namespace {

struct PeriodExtras : ReportFixture {
    void SetUp() override
    {
        ReportFixture::SetUp();
        // The extra definitions as a new site has them (CDW, PAI, CSE, SNV, ADR, DEL, COL, FUL,
        // XXX, DIS).
        testsupport::makeSite(folder);
        setCounter(5, 27);
        // 1: out since 01/09 for 10 paid days at 350.00, 4.50 CDW a day, two days on an interim
        //    invoice; a child seat and personal accident per day, delivery once, 40.00 of cross
        //    hire, a line on the interim invoice, an item no definition has and one ("AAA")
        //    that a soft seek takes to the next definition ("ADR").
        addBooking(1, {{"RA_NO", 1}, {"STATUS", 1}, {"STARTDATE", QDate(2006, 9, 1)}, {"PAYDAYS", 10}, {"INVDAYS", 2},
                       {"TOTPRICE", 350.0}, {"CDWPERDAY", 4.5}, {"INTERIM", 1}});
        addExtra(1, "CSE", 50.0, 0, 5.0);
        addExtra(1, "PAI", 30.0, 0, 3.0);
        addExtra(1, "DEL", 25.0, 0, 25.0);
        addExtra(1, "XXX", 40.0, 0, 40.0);
        addExtra(1, "SNV", 15.0, 1, 7.5);
        addExtra(1, "ZZZ", 9.99, 0, 9.99);
        addExtra(1, "AAA", 2.0, 0, 1.0);
        // 2: closed and not invoiced, 3 paid days of 100.00 (33.333... a day), no start date;
        //    a line without an item and one with no interim number at all.
        addBooking(2, {{"RA_NO", 2}, {"STATUS", 2}, {"PAYDAYS", 3}, {"TOTPRICE", 100.0}});
        addExtra(2, "", 12.0, 0, 4.0);
        add("EXTRA", {{"RESERVE", 2}, {"ITEM", "SNV"}, {"TOTALCOST", 22.5}, {"COST", 7.5}});
        // 3: no paid days and no lines; 4: starts after the dates worked to.
        addBooking(3, {{"RA_NO", 3}, {"STATUS", 1}, {"STARTDATE", QDate(2006, 9, 19)}, {"TOTPRICE", 70.0}});
        addBooking(4, {{"RA_NO", 4}, {"STATUS", 1}, {"STARTDATE", QDate(2006, 9, 25)}, {"PAYDAYS", 2},
                       {"TOTPRICE", 90.0}});
        addExtra(4, "CSE", 10.0, 0, 5.0);
    }
};

} // namespace

TEST_F(PeriodExtras, EachBookingsFiguresAreThoseOfTheTables)
{
    db::Table booking, defs, extra;
    open(booking, "BOOKING", "RESNO");
    open(defs, "EXTDEF", "EXTDEF");
    open(extra, "EXTRA", "RESERVE");
    periodextras::ExtrasByBooking extras;
    extras.read(booking.database(), {1, 2, 3, 4, 2, 1});
    EXPECT_EQ(extras.statements(), 1);
    EXPECT_EQ(extras.of(1).size(), 7u);
    EXPECT_EQ(extras.of(2).size(), 2u);
    EXPECT_TRUE(extras.of(3).empty());
    EXPECT_TRUE(extras.of(99).empty());

    struct Case {
        const char* what;
        QDate date;
        bool keepInvoicedDays, usePaidDays, insurancePart;
    } cases[] = {
        {"open, rental, to today", QDate(2006, 9, 20), false, false, false},
        {"open, insurable, to today", QDate(2006, 9, 20), false, false, true},
        {"open, to the start date", QDate(2006, 9, 1), false, false, false},
        {"open, before the start", QDate(2006, 8, 20), false, false, false},
        {"open, days invoiced kept", QDate(2006, 9, 20), true, false, false},
        {"closed, rental, paid days", QDate(2006, 9, 20), true, true, false},
        {"closed, insurable, paid days", QDate(2006, 9, 20), true, true, true},
        {"no date", QDate(), false, false, false},
    };
    for (int resno = 1; resno <= 4; ++resno) {
        ASSERT_TRUE(booking.seek(FormatNumber6(resno), db::SeekMode::Exact));
        const periodextras::AgreementFigures figures = periodextras::FiguresOf(booking);
        EXPECT_EQ(figures.resno, resno);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(resno) + ": " + c.what);
            const AgreementRevenueResult table =
                AgreementRevenue(booking, defs, extra, c.date, c.keepInvoicedDays, c.usePaidDays, c.insurancePart);
            const AgreementRevenueResult memory = AgreementRevenue(figures.terms, defs, extras.of(resno), c.date,
                                                                   c.keepInvoicedDays, c.usePaidDays, c.insurancePart);
            EXPECT_EQ(memory.revenue, table.revenue) << memory.revenue.toString().toStdString() << " against "
                                                     << table.revenue.toString().toStdString();
            EXPECT_EQ(memory.xxxTotal, table.xxxTotal);
        }
    }

    // The figures themselves, for the first booking to today: 20 days less 2 invoiced, 18 at
    // 35.00 (630.00) with 4.50 CDW a day (81.00), a child seat at 5.00 a day (90.00), cross hire
    // (40.00) and "AAA" sought softly onto the extra driver at 1.00 a day (18.00).
    const AgreementRevenueResult rental =
        AgreementRevenue(AgreementTerms{QDate(2006, 9, 1), 2, 10, testsupport::money("350"), testsupport::money("4.5")}, defs,
                         extras.of(1), QDate(2006, 9, 20), false, false, false);
    EXPECT_EQ(rental.revenue.toString(), "859.00");
    EXPECT_EQ(rental.xxxTotal.toString(), "40.00");
}

TEST_F(PeriodExtras, AnInvoicesExtrasSplitAsTheCashOutSplitsThem)
{
    // The open cash out 27 holds the final invoices of booking 5 and of booking 6, a credit
    // note, and the first interim invoice of booking 1: the cash out's revenue analysis splits
    // each one's extras with its damages apart.
    addBooking(5, {{"RA_NO", 5}, {"STATUS", 2}, {"CASHOUT", 27}, {"GRANDTOTAL", 500.0}, {"INVDATE", QDate(2006, 9, 19)}});
    addExtra(5, "DAM", 75.0);
    addExtra(5, "XXX", 40.0);
    addExtra(5, "CSE", 15.0);
    addExtra(5, "PAI", 9.5);
    addExtra(5, "ZZZ", 1.25);
    addExtra(5, "DAM", 20.0, 1); // of an interim invoice, not of the final one
    addBooking(6, {{"RA_NO", 6}, {"STATUS", 2}, {"CASHOUT", 27}, {"CREDNOTE", true}, {"GRANDTOTAL", 100.0}});
    addExtra(6, "DAM", 30.0);
    addExtra(6, "CSE", 5.0);
    add("INTERIM", {{"RESNO", 1}, {"INTERIM", 1}, {"CASHOUT", 27}, {"GOODS", 200.0}});

    TDMTarq dm;
    ASSERT_TRUE(dm.Rpt09Create(false));
    ASSERT_TRUE(dm.Rpt09SetVars("27", "27", false));
    dm.Rpt09Setup1();
    periodextras::ExtrasByBooking extras;
    extras.read(dm.Booking.database(), {1, 5, 6});
    QStringList rows;
    for (dm.CashSum.first(); !dm.CashSum.eof(); dm.CashSum.next()) {
        const qint64 ra = dm.CashSum.field("RA_NO").asInteger();
        const qint64 interim = dm.CashSum.field("INTERIM").asInteger();
        SCOPED_TRACE(std::to_string(ra) + "/" + std::to_string(interim));
        // The figures of the row are those of the split (a credit note's negated).
        const periodextras::ExtrasSplit x = periodextras::SplitExtras(extras.of(ra), interim, dm.ExtraDef, "DAM");
        const std::int64_t sign = ra == 6 ? -1 : 1;
        EXPECT_EQ(dm.CashSum.field("VALET").asCurrency(), x.all * sign);
        EXPECT_EQ(dm.CashSum.field("DAMAGES").asCurrency(), x.apart * sign);
        EXPECT_EQ(dm.CashSum.field("RENTAL").asCurrency(), x.rental * sign);
        EXPECT_EQ(dm.CashSum.field("EXRENT").asCurrency(), x.other * sign);
        QStringList row{QString::number(ra), QString::number(interim)};
        for (const char* field : {"TIME", "RENTAL", "EXRENT", "DAMAGES", "VALET"})
            row << dm.CashSum.field(field).asCurrency().toString();
        rows << row.join('|');
    }
    rows.sort();
    // Booking 5: 140.75 of extras, 75.00 of damages, the child seat and cross hire as rental
    // revenue (as their definitions have it) and the rest (personal accident and "ZZZ") other;
    // the time is what is left of 500.00. The credit note's figures are negated.
    EXPECT_EQ(rows, QStringList({"1|1|185.00|15.00|0.00|0.00|15.00", "5|0|359.25|55.00|10.75|75.00|140.75",
                                 "6|0|-65.00|-5.00|0.00|-30.00|-35.00"}));

    for (int resno = 1; resno <= 2; ++resno)
        for (int interim = 0; interim <= 1; ++interim)
            EXPECT_EQ(periodextras::InsurableExtras(extras.of(resno), interim, &dm.ExtraDef),
                      dm.ExtrasInsuranceRevenue(resno, interim))
                << resno << "/" << interim;
    // The monthly summary's split, cross hire apart. The first booking's final-invoice lines:
    // 156.99 in all, 40.00 of cross hire, the child seat as rental revenue, the rest (personal
    // accident, delivery, "ZZZ" and "AAA", which no definition has exactly) other; personal
    // accident is the insurable part.
    extras.read(dm.Booking.database(), {2});
    const periodextras::InvoiceExtras x = periodextras::SplitInvoiceExtras(extras.of(1), 0, dm.ExtraDef);
    EXPECT_EQ(x.all.toString(), "156.99");
    EXPECT_EQ(x.crossHire.toString(), "40.00");
    EXPECT_EQ(x.rental.toString(), "50.00");
    EXPECT_EQ(x.other.toString(), "66.99");
    EXPECT_EQ(periodextras::InsurableExtras(extras.of(1), 0, &dm.ExtraDef).toString(), "30.00");
}

namespace {

// What a walk of the cursor over the index within the scope (and filter) finds, one line a
// record with the fields named.
QStringList walked(db::Table& t, const QString& index, const QString& low, const QString& high, const QString& filter,
                   const QStringList& fields)
{
    t.setIndexName(index);
    if (!filter.isEmpty()) {
        t.setFilter(filter);
        t.setFiltered(true);
    }
    if (!low.isNull())
        t.setScope(low, high);
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList values;
        for (const QString& f : fields)
            values << t.field(f).asString();
        out << values.join('|');
    }
    t.cancelScope();
    t.setFiltered(false);
    return out;
}

} // namespace

TEST_F(PeriodExtras, TheSearchesFindWhatTheCursorsFind)
{
    // Final invoices around the cash outs 20 to 27: before, at both ends, after, a number of
    // three digits, none; on an interim invoice or not (0 or empty); credit notes; closed and
    // not invoiced on several units.
    const struct {
        int resno, cashOut, interim, status;
        bool invoiced, credit;
        int unit;
    } bookings[] = {{11, 19, 0, 2, true, false, 1},  {12, 20, 0, 2, true, false, 1}, {13, 27, 0, 2, true, true, 2},
                    {14, 28, 0, 2, true, false, 2},  {15, 100, 0, 2, true, false, 3}, {16, 0, 0, 2, true, false, 3},
                    {17, 25, 2, 2, true, false, 4},  {18, 24, -1, 2, true, true, 4}, {19, 0, 0, 2, false, false, 9},
                    {20, 0, 0, 2, false, false, 5},  {21, 0, 0, 1, false, false, 5}, {22, 0, 0, 0, false, false, 5}};
    for (const auto& b : bookings) {
        Values v = {{"RA_NO", b.resno + 100}, {"STATUS", b.status}, {"LINVOICED", b.invoiced}, {"CREDNOTE", b.credit},
                    {"GRANDTOTAL", b.resno * 10.0}, {"INSUREREV", b.resno * 2.0}, {"RESTYPE", b.resno % 3},
                    {"UNIT", b.unit}, {"STARTDATE", QDate(2006, 9, b.resno)}, {"HIREDAYS", 3}};
        if (b.cashOut)
            v << qMakePair(QString("CASHOUT"), QVariant(b.cashOut));
        if (b.interim >= 0)
            v << qMakePair(QString("INTERIM"), QVariant(b.interim));
        addBooking(b.resno, v);
    }
    for (const auto& [resno, number, cashOut] : {std::tuple{17, 1, 20}, std::tuple{17, 2, 27}, std::tuple{1, 1, 28},
                                                 std::tuple{21, 1, 19}, std::tuple{21, 2, 21}})
        add("INTERIM", {{"RESNO", resno}, {"INTERIM", number}, {"CASHOUT", cashOut}, {"GOODS", 100.0 + number},
                        {"INSUREREV", 7.0 * number}});

    db::Table booking, interim;
    open(booking, "BOOKING");
    open(interim, "INTERIM");
    QStringList found;
    for (const periodextras::PeriodInvoice& i : periodextras::InvoicesOfCashOuts(booking.database(), "    20", "    27"))
        found << QString::number(i.resno) + "|" + QString::number(i.interim) + "|" + (i.creditNote ? "T" : "F") + "|"
                     + i.net.toString() + "|" + i.insurable.toString() + "|" + QString::number(i.rentalType);
    QStringList expected;
    for (const QString& l : walked(booking, "CASHOUT", "    20", "    27", "Interim = 0",
                                   {"RESNO", "CREDNOTE", "GRANDTOTAL", "INSUREREV", "RESTYPE"})) {
        const QStringList f = l.split('|');
        expected << f[0] + "|0|" + (f[1] == "True" ? "T" : "F") + "|" + testsupport::money(f[2]).toString() + "|"
                        + testsupport::money(f[3]).toString() + "|" + f[4];
    }
    for (const QString& l : walked(interim, "CASHOUT", "    20", "    27", QString(), {"RESNO", "INTERIM", "GOODS", "INSUREREV"})) {
        const QStringList f = l.split('|');
        expected << f[0] + "|" + f[1] + "|F|" + testsupport::money(f[2]).toString() + "|"
                        + testsupport::money(f[3]).toString() + "|0";
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(found, QStringList({"12|0|F|120.00|24.00|0", "18|0|T|180.00|36.00|0", "13|0|T|130.00|26.00|1",
                                  "17|1|F|101.00|7.00|0", "21|2|F|102.00|14.00|0", "17|2|F|102.00|14.00|0"}))
        << found.join(' ').toStdString();

    // The work in progress: out on hire (the fixture's bookings 1, 3 and 4, and 21), then
    // closed and not invoiced in the order of unit and reservation, one without a unit first.
    QStringList wip;
    for (const periodextras::WipAgreement& a : periodextras::WorkInProgressAgreements(booking.database()))
        wip << QString::number(a.figures.resno) + (a.closed ? " closed " : " out ") + QString::number(a.raNo) + " "
                   + a.figures.terms.start.toString("dd/MM") + "+" + QString::number(a.hireDays);
    QStringList out, closed;
    for (const QString& l : walked(booking, "BOOKOUT", QString(), QString(), QString(), {"RESNO", "STATUS"}))
        if (l.endsWith("|1"))
            out << l.section('|', 0, 0);
    for (const QString& l : walked(booking, "TOINV", QString(), QString(), QString(), {"RESNO"}))
        closed << l;
    QStringList walkedWip;
    for (const QString& r : out)
        walkedWip << r;
    for (const QString& r : closed)
        walkedWip << r;
    QStringList wipNumbers;
    for (const QString& w : wip)
        wipNumbers << w.section(' ', 0, 0);
    EXPECT_EQ(wipNumbers, walkedWip);
    EXPECT_EQ(wip, QStringList({"1 out 1 01/09+0", "3 out 3 19/09+0", "4 out 4 25/09+0", "21 out 121 21/09+3",
                                "2 closed 2 +0", "20 closed 120 20/09+3", "19 closed 119 19/09+3"}))
        << wip.join(", ").toStdString();
}

// The lines of many reservations read together are each reservation's lines in record order,
// whether the reservations lie close together or far apart: none of a reservation not asked
// for, even one among them. Many close together are read in one statement.
TEST_F(PeriodExtras, TheLinesOfManyReservationsAreEachOnesOwn)
{
    // Lines on every fiftieth of the reservations 1,000 to 2,299 (two, the second added later,
    // on every third of those), and on 1,500, which is not asked for.
    for (int r = 1000; r < 2300; r += 50)
        addExtra(r, "CSE", r / 100.0, 0, 1.0);
    for (int r = 1000; r < 2300; r += 150)
        addExtra(r, "PAI", r / 50.0, r % 4 == 0 ? 1 : 0, 2.0);
    addExtra(1500, "DEL", 5.0);
    db::Table booking, extra;
    open(booking, "BOOKING", "RESNO");
    open(extra, "EXTRA", "RESERVE");
    const auto linesOf = [](const std::vector<periodextras::ExtraLine>& lines) {
        QStringList l;
        for (const periodextras::ExtraLine& x : lines)
            l << x.item.trimmed() + " " + x.totalCost.toString() + " " + x.cost.toString() + " "
                     + QString::number(x.interim);
        return l.join(", ");
    };
    // Each reservation's lines as a walk of the cursor over the reservation index finds them.
    QHash<int, QStringList> walkedLines;
    for (const QString& w : walked(extra, "RESERVE", QString(), QString(), QString(),
                                   {"RESERVE", "ITEM", "TOTALCOST", "COST", "INTERIM"})) {
        const QStringList f = w.split('|');
        walkedLines[f[0].toInt()] << f[1].trimmed() + " " + testsupport::money(f[2]).toString() + " "
                                         + testsupport::money(f[3]).toString() + " " + QString::number(f[4].toInt());
    }
    const auto walkedOf = [&](int r) { return walkedLines.value(r).join(", "); };
    struct Case {
        const char* what;
        int step;
    } cases[] = {{"close together", 1}, {"far apart", 997}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<qint64> asked;
        for (qint64 r = 1000; r < 2300; ++r)
            if (r != 1500)
                asked.push_back(c.step == 1 ? r : 1000 + (r - 1000) * c.step);
        periodextras::ExtrasByBooking extras;
        extras.read(booking.database(), asked);
        int withLines = 0;
        for (int r = 1000; r < 2300; ++r) {
            const qint64 number = c.step == 1 ? r : 1000 + qint64(r - 1000) * c.step;
            const QString expected = r == 1500 ? QString() : c.step == 1 || number == r ? walkedOf(r) : QString();
            ASSERT_EQ(linesOf(extras.of(number)), expected) << number;
            withLines += !expected.isEmpty();
        }
        EXPECT_EQ(withLines, c.step == 1 ? 25 : 1);
        // 1,299 reservations: close together in one search, far apart 500 to a search.
        EXPECT_EQ(extras.statements(), c.step == 1 ? 1 : 3);
        EXPECT_EQ(extras.of(1500).size(), 0u);
    }
}
