// The interim invoice panel of a long agreement driven as a clerk drives it: the days to invoice
// and the estimated mileage typed into the panel's boxes are the booking model's figures, the
// invoice is worked out from them, and what is stored is what the panel showed. On a data
// folder's database file and on a schema of a database server.
#include "CounterScreen.h"

#include "main/genfunc/MoneyFunctions.h"

#include <QGroupBox>
#include <QTableView>

using namespace booklifetest;

namespace {

struct InterimTyped : EmptyScreen {
    QLineEdit* box(const char* name) { return s->findChild<QLineEdit*>(name); }
    QString label(const char* name) { return s->findChild<QLabel*>(name)->text().trimmed(); }
    // What the clerk types into a box of the panel, then leaving it.
    void type(const char* name, const QString& text)
    {
        box(name)->setText(text);
        emit box(name)->editingFinished();
    }
    // A reservation on the customer's own insurance booked out on the 14th on unit 12 at 1000
    // miles, and its interim invoice opened ten days later.
    int interimTenDaysOn()
    {
        const int res = reservation(false);
        bookOut(res, 12, 1000);
        now(QDate(2026, 12, 24));
        choose(true, raOf(res));
        responder->typed = {"JANE"};
        click("btnInterim");
        return res;
    }

    QString storedInterim(int resNo, int interim, const char* field)
    {
        return MasterFixture::stored("INTERIM", "RES", FormatNumber6(std::int64_t(resNo)) + QString("%1").arg(interim, 3),
                                     field)
            .trimmed();
    }
};

} // namespace

TEST_F(InterimTyped, TheDaysAndMileageTypedReachTheInvoiceThroughTheModel)
{
    // 30 days on the customer's own insurance, booked out on the 14th on unit 12 at 1000 miles;
    // the interim invoice ten days later.
    const int res = interimTenDaysOn();
    ASSERT_TRUE(interims().IsOpen()) << texts().join("|").toStdString();
    const TBookingModel::TInterimPanel& p = s->Model().Interim;
    // The days run so far proposed, nothing estimated yet.
    EXPECT_EQ(p.Days, 10);
    EXPECT_EQ(box("InterimDays")->text(), "10");
    EXPECT_EQ(p.Mileage, 0);
    EXPECT_EQ(box("IMileage")->text(), "0");
    EXPECT_EQ(s->findChild<QGroupBox*>("InterimExtras")->title(), "Extras to be invoiced on this interim invoice");
    // The first group's rate for 30 days.
    EXPECT_EQ(s->Model().DailyRate, Currency::fromInt(35));
    EXPECT_EQ(label("IRate"), "35.00");
    EXPECT_EQ(label("IRentGoods"), "350.00");

    // More days than may be invoiced now are refused over the box; nothing is worked out of them.
    responder->seen.clear();
    type("InterimDays", "30");
    EXPECT_EQ(texts(), QStringList{"The maximum value is 29"});
    EXPECT_EQ(p.Figures.rentGoods, Currency::fromInt(350));
    EXPECT_EQ(label("IRentGoods"), "350.00");

    // Four days typed: the model has them, the rent is worked out from them and shown.
    type("InterimDays", "4");
    EXPECT_EQ(p.Days, 4);
    EXPECT_EQ(p.Figures.rentGoods, Currency::fromInt(140));
    EXPECT_EQ(p.Figures.rentVAT, Currency::fromInt(28));
    const std::pair<const char*, const char*> shown[] = {{"IRentGoods", "140.00"}, {"IRentVAT", "28.00"},
                                                         {"IRentTotal", "168.00"}, {"ITotalGoods", "140.00"},
                                                         {"ITotalVAT", "28.00"},   {"ITotalTotal", "168.00"},
                                                         {"IRentFrom", "14/12/2026"}, {"IRentTo", "18/12/2026"}};
    for (const auto& [name, text] : shown)
        EXPECT_EQ(label(name), text) << name;
    // The estimate typed.
    type("IMileage", "1234");
    EXPECT_EQ(p.Mileage, 1234);

    // Raised: the invoice stored is the one the panel showed.
    responder->seen.clear();
    s->findChild<QPushButton*>("btnAddInterim")->click();
    EXPECT_TRUE(texts().contains("Do you really want to raise this interim invoice")) << texts().join("|").toStdString();
    ASSERT_EQ(stored(res, "INTERIM"), "1") << texts().join("|").toStdString();
    EXPECT_EQ(storedInterim(res, 1, "INVDAYS"), "4");
    EXPECT_EQ(storedInterim(res, 1, "MILEAGE"), "1234");
    EXPECT_EQ(storedInterim(res, 1, "STARTDATE"), "14/12/2026");
    EXPECT_EQ(SafeStrToCurr(storedInterim(res, 1, "GOODS")), Currency::fromInt(140));
    EXPECT_EQ(SafeStrToCurr(storedInterim(res, 1, "VAT")), Currency::fromInt(28));
    EXPECT_EQ(SafeStrToCurr(storedInterim(res, 1, "RENTGOODS")), Currency::fromInt(140));
    EXPECT_EQ(SafeStrToCurr(storedInterim(res, 1, "RENTVAT")), Currency::fromInt(28));
    EXPECT_EQ(stored(res, "INVDAYS"), "4");
    EXPECT_EQ(SafeStrToCurr(stored(res, "INVOICETD")), Currency::fromInt(140));
    EXPECT_EQ(SafeStrToCurr(stored(res, "VATTD")), Currency::fromInt(28));
    EXPECT_EQ(MasterFixture::stored("VEHICLE", "UNIT", FormatNumber6(12), "MILEAGE").trimmed(), "1234");

    // The screen emptied, the panel's typed boxes are as built: empty, the model's figures none.
    EXPECT_FALSE(p.Open);
    EXPECT_EQ(p.Days, 0);
    EXPECT_EQ(p.Mileage, 0);
    EXPECT_EQ(box("InterimDays")->text(), "");
    EXPECT_EQ(box("IMileage")->text(), "");

    // The next interim invoice runs from the day invoiced up to.
    choose(true, raOf(res));
    responder->typed = {"JANE"};
    click("btnInterim");
    ASSERT_TRUE(interims().IsOpen()) << texts().join("|").toStdString();
    EXPECT_EQ(label("IRentFrom"), "18/12/2026");
    EXPECT_EQ(p.Days, 6);
    EXPECT_EQ(label("ILastMileageCaption"), "Last mileage estimate");
    EXPECT_EQ(label("ILastMileage"), "1234");
    EXPECT_EQ(label("IInvoiceTD"), "168.00");
    s->findChild<QPushButton*>("btnRejectInterim")->click();
    EXPECT_FALSE(interims().IsOpen());
}

// Closing an agreement invoiced by an interim invoice: the final invoice takes the days still
// to invoice and the mileage in typed at the book-in from the model, and stores them.
TEST_F(InterimTyped, TheFinalInvoiceTakesTheMileageInFromTheModel)
{
    const int res = interimTenDaysOn();
    ASSERT_TRUE(interims().IsOpen()) << texts().join("|").toStdString();
    type("IMileage", "1300");
    s->findChild<QPushButton*>("btnAddInterim")->click();
    ASSERT_EQ(stored(res, "INTERIM"), "1") << texts().join("|").toStdString();

    // Booked in on the 30th day with 1650 miles in, then on to the final invoice.
    bookInToFinalInvoice(res, QDate(2027, 1, 13), 1650);
    if (HasFatalFailure())
        return;
    const TBookingModel::TInterimPanel& p = s->Model().Interim;
    EXPECT_TRUE(p.Final);
    EXPECT_EQ(p.Days, 20); // 30 charged, 10 invoiced
    EXPECT_EQ(p.Mileage, 1650);
    EXPECT_EQ(box("InterimDays")->text(), "20");
    EXPECT_TRUE(box("InterimDays")->isReadOnly());
    EXPECT_EQ(box("IMileage")->text(), "1650");
    EXPECT_TRUE(box("IMileage")->isReadOnly());
    EXPECT_EQ(s->findChild<QGroupBox*>("InterimExtras")->title(), "Extras to be invoiced on this final invoice");
    EXPECT_EQ(label("IRentFrom"), "24/12/2026");
    EXPECT_EQ(label("IRentGoods"), "700.00");
    EXPECT_EQ(label("IRentVAT"), "140.00");

    s->findChild<QPushButton*>("btnAddInterim")->click();
    ASSERT_EQ(stored(res, "STATUS"), "2") << texts().join("|").toStdString();
    EXPECT_EQ(storedInterim(res, 2, "INVDAYS"), "20");
    EXPECT_EQ(storedInterim(res, 2, "MILEAGE"), "1650");
    EXPECT_EQ(storedInterim(res, 2, "STARTDATE"), "24/12/2026");
    EXPECT_EQ(SafeStrToCurr(storedInterim(res, 2, "RENTGOODS")), Currency::fromInt(700));
    EXPECT_EQ(SafeStrToCurr(storedInterim(res, 2, "RENTVAT")), Currency::fromInt(140));
    EXPECT_EQ(stored(res, "INVDAYS"), "30");
    EXPECT_EQ(stored(res, "MILESIN"), "1650");
}
