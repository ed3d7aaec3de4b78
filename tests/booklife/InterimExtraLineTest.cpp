// A per-day extra after an interim invoice: the line invoiced keeps what it charged, and the
// extra goes on in an open line of its own that starts again from nothing (no goods, VAT or
// levy, one day) until it is priced for the days still to invoice. Driven through the agreement
// screen's interim invoice panel on a counter site, on a data folder's database file and on a
// database server.
#include "CounterScreen.h"

#include "main/genfunc/MoneyFunctions.h"

#include <QTableView>

using namespace booklifetest;

namespace {

struct InterimExtraLine : EmptyScreen {
    void SetUp() override
    {
        EmptyScreen::SetUp();
        addWindscreenCover();
    }
    // A reservation of 30 days from the 14th on the customer's own insurance with a child seat
    // (5.00 a day, 20% VAT) and windscreen cover, booked out on unit 12 at 1000 miles.
    int bookedOutWithExtras()
    {
        start(false, false, 0);
        hire(30);
        sell("CSE");
        sell("WSC");
        card();
        save();
        const int res = lastReservation();
        bookOut(res, 12, 1000);
        return res;
    }
};

} // namespace

TEST_F(InterimExtraLine, TheExtraGoesOnFromNothingAfterAnInterimInvoice)
{
    const int res = bookedOutWithExtras();
    ASSERT_EQ(stored(res, "STATUS"), "1") << texts().join("|").toStdString();
    // Priced for the 30 days charged.
    EXPECT_EQ(extraLines(res), QStringList({"CSE 0 5.00 150.00 30.00 0.00 30", "WSC 0 2.00 60.00 0.00 3.00 30"}));

    // The interim invoice ten days on: the lines invoiced charge ten days; each extra goes on in
    // a line of its own at its unit cost, with nothing charged yet.
    interimOn(res, QDate(2026, 12, 24), 1500);
    ASSERT_EQ(stored(res, "INTERIM"), "1") << texts().join("|").toStdString();
    EXPECT_EQ(extraLines(res), QStringList({"CSE 0 5.00 0.00 0.00 0.00 1", "CSE 1 5.00 50.00 10.00 0.00 10",
                                       "WSC 0 2.00 0.00 0.00 0.00 1", "WSC 1 2.00 20.00 0.00 1.00 10"}));
    EXPECT_EQ(stored(res, "IPTTD"), "1");

    // The second interim invoice, seven days later, charges the open lines for its seven days
    // and starts them again.
    interimOn(res, QDate(2026, 12, 31), 1700);
    ASSERT_EQ(stored(res, "INTERIM"), "2") << texts().join("|").toStdString();
    EXPECT_EQ(extraLines(res), QStringList({"CSE 0 5.00 0.00 0.00 0.00 1", "CSE 1 5.00 50.00 10.00 0.00 10",
                                       "CSE 2 5.00 35.00 7.00 0.00 7", "WSC 0 2.00 0.00 0.00 0.00 1",
                                       "WSC 1 2.00 20.00 0.00 1.00 10", "WSC 2 2.00 14.00 0.00 0.70 7"}));

    // Booked in on the 30th day: the final invoice charges the 13 days still to invoice.
    bookInToFinalInvoice(res, QDate(2027, 1, 13), 1800);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(s->Model().Interim.Days, 13);
    s->findChild<QPushButton*>("btnAddInterim")->click();
    ASSERT_EQ(stored(res, "STATUS"), "2") << texts().join("|").toStdString();
    EXPECT_EQ(extraLines(res), QStringList({"CSE 1 5.00 50.00 10.00 0.00 10", "CSE 2 5.00 35.00 7.00 0.00 7",
                                       "CSE 3 5.00 65.00 13.00 0.00 13", "WSC 1 2.00 20.00 0.00 1.00 10",
                                       "WSC 2 2.00 14.00 0.00 0.70 7", "WSC 3 2.00 26.00 0.00 1.30 13"}));
}

// Loaded between its invoices, the agreement shows what it charges: the open lines priced for
// the days still to invoice, the invoice goods as stored.
TEST_F(InterimExtraLine, LoadedAfterTheInterimInvoiceTheOpenLinesShowTheDaysStillToInvoice)
{
    const int res = bookedOutWithExtras();
    interimOn(res, QDate(2026, 12, 24), 1500);
    ASSERT_EQ(stored(res, "INTERIM"), "1") << texts().join("|").toStdString();
    choose(true, raOf(res));
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    EXPECT_EQ(s->Model().DaysToInvoice, 20);
    EXPECT_EQ(openLinesShown(), QStringList({"CSE 100.00 20.00 0.00", "WSC 40.00 0.00 2.00"}));
    EXPECT_EQ(fld(TotalField::InvoiceGoods), SafeStrToCurr(stored(res, "GRANDTOTAL")));
}

// Closed by a final invoice whose windscreen cover is charged for every day of the hire (its
// quantity clicked from the 20 days to invoice to the 30 charged), the agreement's invoice is
// what its invoices charged, levy included, and not what the book-in priced: nothing is owed or
// due back once the money is settled.
TEST_F(InterimExtraLine, TheClosedAgreementsInvoiceIsWhatItsInvoicesCharged)
{
    const int res = bookedOutWithExtras();
    interimOn(res, QDate(2026, 12, 24), 1500);
    ASSERT_EQ(stored(res, "INTERIM"), "1") << texts().join("|").toStdString();
    bookInToFinalInvoice(res, QDate(2027, 1, 13), 1800);
    if (HasFatalFailure())
        return;
    auto* grid = s->findChild<QTableView*>("InterimGrid");
    int windscreen = -1;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 0).data().toString() == "WSC")
            windscreen = r;
    ASSERT_GE(windscreen, 0);
    emit grid->clicked(grid->model()->index(windscreen, 6));
    EXPECT_EQ(grid->model()->index(windscreen, 6).data().toString(), "30");
    s->findChild<QPushButton*>("btnAddInterim")->click();
    ASSERT_EQ(stored(res, "STATUS"), "2") << texts().join("|").toStdString();
    // Ten days of hire, child seat and cover on the interim invoice (420.00, VAT 80.00, levy
    // 1.00); twenty days of hire and child seat and thirty of cover on the final (860.00, VAT
    // 160.00, levy 3.00).
    const std::pair<const char*, const char*> totals[] = {{"GRANDTOTAL", "1280.00"}, {"INVOICETD", "1280.00"},
                                                          {"VAT", "240.00"},         {"VATTD", "240.00"},
                                                          {"IPTCHARGED", "4.00"},    {"IPTTD", "4.00"}};
    for (const auto& [field, amount] : totals)
        EXPECT_EQ(SafeStrToCurr(stored(res, field)).toString(2).toStdString(), amount) << field;
    EXPECT_EQ(SafeStrToCurr(stored(res, "TOTALPAID")).toString(2).toStdString(), "1524.00");
}
