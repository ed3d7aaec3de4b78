// A booking loaded on the agreement screen, amended and accepted with nothing changed writes
// nothing: every row of every table of the data and accounts folders is as it was, whatever
// the booking's stage and whatever its extras (per day, once only, a credit, insurance with a
// levy), and also after an interim invoice, whose open lines of the per-day extras are shown
// priced for the days still to invoice while the file holds them at nothing. What the clerk
// does change is written: days moved on, a line's extra changed. Driven through the screen's
// own commands on a site made as a new site is, on a data folder's database file and on a
// database server.
#include "CounterScreen.h"

#include <QTableView>

using namespace booklifetest;

namespace {

struct UnchangedAmendment : EmptyScreen {
    void SetUp() override
    {
        EmptyScreen::SetUp();
        addWindscreenCover();
    }
    // A hire of 30 days from today on the customer's own insurance (invoiced in instalments
    // once booked out) with a child seat at 3.00 a day (20% VAT), windscreen cover, delivery
    // (25.00 once) and a discount of 10.00.
    int reservationWithExtras()
    {
        start(false, false, 0);
        hire(30);
        sell("CSE", "3.00");
        sell("WSC");
        sell("DEL");
        sell("DIS", "10.00");
        card();
        save();
        return lastReservation();
    }
    // The booking loaded as the clerk loads it, "Amend" and accepted at once: the amendment is
    // confirmed and no extra deposit is taken.
    void acceptUnchanged(bool agreement, int number)
    {
        choose(agreement, number);
        responder->typed = {"JANE"};
        click("btnEdit");
        ASSERT_EQ(s->State().OperationType, Op::boAmend) << texts().join("|").toStdString();
        responder->script = {Answer::Yes, Answer::No};
        save();
    }
};

// Where the booking stands when it is amended.
enum class Stage { Reserved, BookedOut, OneInterim, TwoInterims, ClosedNotInvoiced, Invoiced };

struct StageCase {
    const char* name;
    Stage stage;
    QStringList extras; // the booking's extras lines as stored before the amendment
};

void PrintTo(const StageCase& c, std::ostream* os) { *os << c.name; }

struct AtEveryStage : UnchangedAmendment, ::testing::WithParamInterface<StageCase> {};

TEST_P(AtEveryStage, AcceptedUnchangedEveryRowStaysAsItWas)
{
    const StageCase& c = GetParam();
    const int res = reservationWithExtras();
    bool agreement = c.stage != Stage::Reserved;
    if (agreement)
        bookOut(res, 12, 1000);
    if (c.stage == Stage::OneInterim || c.stage == Stage::TwoInterims)
        interimOn(res, QDate(2026, 12, 24), 1500);
    if (c.stage == Stage::TwoInterims)
        interimOn(res, QDate(2027, 1, 6), 2000);
    if (c.stage == Stage::ClosedNotInvoiced || c.stage == Stage::Invoiced)
        bookIn(res, QDate(2027, 1, 13), 2500, c.stage == Stage::Invoiced);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(extraLines(res), c.extras) << texts().join("|").toStdString();
    const Rows before = everyRow();
    acceptUnchanged(agreement, agreement ? raOf(res) : res);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(rowsWritten(before, everyRow()), QStringList()) << texts().join("|").toStdString();
}

// Priced for 30 days; after an interim invoice of 10 days (and one of 13 more) the per-day
// extras go on in open lines at nothing, the once-only ones are invoiced and gone from the
// open lines.
const QStringList kPriced = {"CSE 0 3.00 90.00 18.00 0.00 30", "DEL 0 25.00 25.00 5.00 0.00 1",
                             "DIS 0 10.00 -10.00 -2.00 0.00 1", "WSC 0 2.00 60.00 0.00 3.00 30"};
const QStringList kAfterOne = {"CSE 0 3.00 0.00 0.00 0.00 1",    "CSE 1 3.00 30.00 6.00 0.00 10",
                               "DEL 1 25.00 25.00 5.00 0.00 1",  "DIS 1 10.00 -10.00 -2.00 0.00 1",
                               "WSC 0 2.00 0.00 0.00 0.00 1",    "WSC 1 2.00 20.00 0.00 1.00 10"};
const QStringList kAfterTwo = {"CSE 0 3.00 0.00 0.00 0.00 1",   "CSE 1 3.00 30.00 6.00 0.00 10",
                               "CSE 2 3.00 39.00 7.80 0.00 13", "DEL 1 25.00 25.00 5.00 0.00 1",
                               "DIS 1 10.00 -10.00 -2.00 0.00 1", "WSC 0 2.00 0.00 0.00 0.00 1",
                               "WSC 1 2.00 20.00 0.00 1.00 10", "WSC 2 2.00 26.00 0.00 1.30 13"};

INSTANTIATE_TEST_SUITE_P(Stages, AtEveryStage,
                         ::testing::Values(StageCase{"Reserved", Stage::Reserved, kPriced},
                                           StageCase{"BookedOut", Stage::BookedOut, kPriced},
                                           StageCase{"AfterAnInterimInvoice", Stage::OneInterim, kAfterOne},
                                           StageCase{"AfterTwoInterimInvoices", Stage::TwoInterims, kAfterTwo},
                                           StageCase{"ClosedNotInvoiced", Stage::ClosedNotInvoiced, kPriced},
                                           StageCase{"Invoiced", Stage::Invoiced, kPriced}),
                         [](const ::testing::TestParamInfo<StageCase>& i) { return std::string(i.param.name); });

// A child seat at 3.00 a day on an agreement of 30 days, invoiced for 23 days: loaded, the open
// line shows the 7 days still to invoice (21.00, VAT 4.20) while the file holds it at nothing;
// accepted unchanged, the file still does, and the final invoice charges the 7 days from the
// unit cost all the same.
TEST_F(UnchangedAmendment, TheOpenLineOfAnInterimStaysAsStoredAndTheFinalInvoiceChargesItsDays)
{
    start(false, false, 0);
    hire(30);
    sell("CSE", "3.00");
    card();
    save();
    const int res = lastReservation();
    bookOut(res, 12, 1000);
    interimOn(res, QDate(2027, 1, 6), 2000);
    ASSERT_EQ(stored(res, "INTERIM"), "1") << texts().join("|").toStdString();
    const QStringList invoiced = {"CSE 0 3.00 0.00 0.00 0.00 1", "CSE 1 3.00 69.00 13.80 0.00 23"};
    ASSERT_EQ(extraLines(res), invoiced);

    const Rows before = everyRow();
    acceptUnchanged(true, raOf(res));
    if (HasFatalFailure())
        return;
    EXPECT_EQ(rowsWritten(before, everyRow()), QStringList());
    choose(true, raOf(res));
    EXPECT_EQ(openLinesShown(), QStringList({"CSE 21.00 4.20 0.00"}));

    bookInToFinalInvoice(res, QDate(2027, 1, 13), 2200);
    if (HasFatalFailure())
        return;
    s->findChild<QPushButton*>("btnAddInterim")->click();
    ASSERT_EQ(stored(res, "STATUS"), "2") << texts().join("|").toStdString();
    EXPECT_EQ(extraLines(res), QStringList({"CSE 1 3.00 69.00 13.80 0.00 23", "CSE 2 3.00 21.00 4.20 0.00 7"}));
}

// An amendment that moves the end of the hire on two days prices the open lines of the per-day
// extras for the days it leaves to invoice, and writes them.
TEST_F(UnchangedAmendment, DaysMovedOnAfterAnInterimArePricedIntoTheOpenLines)
{
    const int res = reservationWithExtras();
    bookOut(res, 12, 1000);
    interimOn(res, QDate(2026, 12, 24), 1500);
    ASSERT_EQ(extraLines(res), kAfterOne) << texts().join("|").toStdString();
    choose(true, raOf(res));
    responder->typed = {"JANE"};
    click("btnEdit");
    ASSERT_EQ(s->State().OperationType, Op::boAmend) << texts().join("|").toStdString();
    setBox(s, "RentalToDate", FormatDateDMY(QDate(2027, 1, 15)));
    pricing().RentalToDateExit(*s);
    EXPECT_EQ(s->Model().DaysCharged, 32);
    responder->script = {Answer::Yes, Answer::No};
    save();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(stored(res, "PAYDAYS"), "32");
    EXPECT_EQ(extraLines(res), QStringList({"CSE 0 3.00 66.00 13.20 0.00 22", "CSE 1 3.00 30.00 6.00 0.00 10",
                                            "DEL 1 25.00 25.00 5.00 0.00 1", "DIS 1 10.00 -10.00 -2.00 0.00 1",
                                            "WSC 0 2.00 44.00 0.00 2.20 22", "WSC 1 2.00 20.00 0.00 1.00 10"}));
}

// A line whose extra is changed on the Extras page of an amendment (the child seat made a
// satellite navigator at its 7.50 a day) is stored as the extra it now is.
TEST_F(UnchangedAmendment, ALineChangedToAnotherExtraIsStoredAsThatExtra)
{
    const int res = reservationWithExtras();
    choose(false, res);
    responder->typed = {"JANE"};
    click("btnEdit");
    ASSERT_EQ(s->State().OperationType, Op::boAmend) << texts().join("|").toStdString();
    auto* grid = s->findChild<QTableView*>("DBGExtras");
    int seat = -1;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 0).data().toString().trimmed() == "CSE")
            seat = r;
    ASSERT_GE(seat, 0);
    grid->setCurrentIndex(grid->model()->index(seat, 0));
    click("btnEditExtra");
    setBox(s, "ChargeCode", "SNV");
    pricing().ChargeCodeExit(*s);
    responder->script = {Answer::Yes};
    pricing().AcceptCharge(*s);
    responder->script = {Answer::Yes, Answer::No};
    save();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(extraLines(res), QStringList({"DEL 0 25.00 25.00 5.00 0.00 1", "DIS 0 10.00 -10.00 -2.00 0.00 1",
                                            "SNV 0 7.50 225.00 45.00 0.00 30", "WSC 0 2.00 60.00 0.00 3.00 30"}));
}

} // namespace
