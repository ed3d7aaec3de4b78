// The agreement screen between operations: each operation run through to its end leaves every
// box, label, list and tick box of every page, and the command bar, as a freshly opened
// screen has them, and "&New" then starts as on a fresh screen; a walk-in agreement made after
// a book-in costs what it costs on a fresh screen; with nothing loaded no command of a booking
// is offered; the invoice panel holds the screen in editing and hands it back.
#include "CounterScreen.h"
#include "platform/PageControl.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>

using namespace booklifetest;

TEST_F(EmptyScreen, EveryOperationLeavesTheScreenAsFreshlyOpened)
{
    const Snapshot idle = snapshot(s);
    start(true, true, 0);
    const Snapshot started = snapshot(s);
    // Rejected once the main driver's age and licence entitlements are shown.
    setBox(s, "cbLicence1", 0);
    s->SetLicenceGroupBoxes(1);
    s->ShowLicenceTypeText(1);
    setBox(s, "Driver1DOB", "01/01/1980");
    dynamic_cast<TPeople&>(s->Services().People()).DriverDOBExit(*s, 1);
    ASSERT_FALSE(s->Text("Driver1Age").isEmpty());
    ASSERT_FALSE(s->findChild<QCheckBox*>("Driver1Group1")->text().isEmpty());
    responder->script = {Answer::Yes};
    s->findChild<QPushButton*>("btnReject")->click();
    expectFresh(idle, started, "reject of a new agreement");

    // A reservation, booked out, booked in and invoiced, credited.
    const int res = reservation();
    expectFresh(idle, started, "new reservation");
    bookOut(res, 12, 1000);
    expectFresh(idle, started, "book-out");
    bookIn(res, QDate(2026, 12, 17), 1300);
    ASSERT_EQ(stored(res, "LINVOICED"), "True");
    expectFresh(idle, started, "book-in with invoice");
    choose(true, raOf(res));
    responder->typed = {"JANE"};
    click("btnCredit");
    ASSERT_EQ(s->State().OperationType, Op::boCreditNote);
    save();
    expectFresh(idle, started, "credit note");

    // A new agreement, amended, then rejected part way through an amendment.
    walkIn();
    save();
    const int walked = lastReservation();
    expectFresh(idle, started, "new agreement");
    choose(true, raOf(walked));
    responder->typed = {"JANE"};
    click("btnEdit");
    ASSERT_EQ(s->State().OperationType, Op::boAmend);
    setBox(s, "BookingNotes", "Wants a roof rack");
    save();
    expectFresh(idle, started, "amend");
    choose(true, raOf(walked));
    responder->typed = {"JANE"};
    click("btnEdit");
    setBox(s, "DamageOut1", "Scratch on the boot");
    responder->script = {Answer::Yes};
    s->findChild<QPushButton*>("btnReject")->click();
    expectFresh(idle, started, "reject of an amendment");


    // An own-insurance hire of 30 days invoiced in instalments: an interim invoice, then
    // the final one at book-in.
    now(QDate(2026, 12, 14));
    const int longHire = reservation(false);
    bookOut(longHire, 12, 1300);
    now(QDate(2026, 12, 24));
    choose(true, raOf(longHire));
    responder->typed = {"JANE"};
    click("btnInterim");
    ASSERT_TRUE(interims().IsOpen()) << texts().join("|").toStdString();
    s->findChild<QLineEdit*>("IMileage")->setText("1500");
    s->findChild<QPushButton*>("btnAddInterim")->click();
    ASSERT_EQ(stored(longHire, "INTERIM"), "1") << texts().join("|").toStdString();
    expectFresh(idle, started, "interim invoice");
    now(QDate(2027, 1, 13));
    choose(true, raOf(longHire));
    responder->typed = {"JANE"};
    responder->script = {Answer::Yes, Answer::No}; // the name; not damaged
    click("btnBookIn");
    ASSERT_EQ(s->State().OperationType, Op::boBookIn);
    setBox(s, "MileageIn", "1800");
    pricing().MileageInExit(*s);
    s->findChild<QPushButton*>("btnNext1")->click();
    ASSERT_TRUE(interims().IsOpen()) << texts().join("|").toStdString();
    s->findChild<QPushButton*>("btnAddInterim")->click();
    ASSERT_EQ(stored(longHire, "STATUS"), "2") << texts().join("|").toStdString();
    expectFresh(idle, started, "final invoice");

    // Cash received against an invoice still owed (a booking made as a save leaves it).
    add("BOOKING", {{"RESNO", 90}, {"RA_NO", 90}, {"STATUS", 2}, {"LINVOICED", true}, {"STARTDATE", QDate(2026, 12, 1)},
                    {"HIREDAYS", 3}, {"PAYDAYS", 3}, {"TOTPRICE", 200.0}, {"GRANDTOTAL", 200.0}, {"TOTALPAID", 100.0},
                    {"FINAL", 100.0}});
    choose(true, 90);
    responder->typed = {"JANE"};
    click("btnCash");
    ASSERT_EQ(s->State().OperationType, Op::boReceiveCash);
    setBox(s, "CashReceiptAmount", "50");
    ASSERT_TRUE(life().CashReceiptAmountExit(*s));
    auto* methods = s->findChild<QComboBox*>("CashReceiptMethod");
    methods->setCurrentIndex(methods->findData("CHQ"));
    responder->seen.clear();
    s->btnAcceptClick();
    ASSERT_EQ(stored(90, "TOTALPAID"), "150") << texts().join("|").toStdString();
    expectFresh(idle, started, "receive cash");
}


TEST_F(EmptyScreen, AWalkInAfterABookInCostsWhatItCostsOnAFreshScreen)
{
    // 300 miles driven on a three-day hire, booked in and invoiced.
    const int res = reservation();
    bookOut(res, 12, 1000);
    bookIn(res, QDate(2026, 12, 17), 1300);
    ASSERT_EQ(s->State().OperationType, Op::boIdle);
    // Straight after, a walk-in for two days: no miles driven yet, so no excess mileage.
    QList<TPaymentRequest> asked;
    TLifeCycle::SetPayer([&asked](TPaymentRequest& r) {
        asked << r;
        r.accepted = true;
        return true;
    });
    start(true, true, 0);
    EXPECT_EQ(s->Text("TotalMiles").trimmed(), "0");
    EXPECT_EQ(s->Text("FromDay"), "Thu");
    EXPECT_EQ(s->Text("ToDay"), "Thu");
    s->CancelTheLot(false);
    walkIn(14, 2000);
    EXPECT_EQ(s->Text("TotalMiles").trimmed(), "0");
    EXPECT_EQ(fld(TotalField::MileageGoods), Currency());
    EXPECT_EQ(fld(TotalField::MileageTotal), Currency());
    save();
    const int after = lastReservation();
    // The same walk-in on a screen opened afresh.
    s->close();
    settle();
    s = open();
    walkIn(16, 3000);
    save();
    const int fresh = lastReservation();
    for (const char* field : {"TOTPRICE", "GRANDTOTAL", "VAT", "IPTCHARGED", "DAMAGE", "BODEPOSIT", "TOTALPAID",
                              "THRESHOLD", "THRESHRATE", "PAYDAYS", "HIREDAYS"})
        EXPECT_EQ(stored(after, field), stored(fresh, field)) << field;
    EXPECT_EQ(stored(after, "GRANDTOTAL"), stored(after, "TOTPRICE")) << "no extras and no excess mileage";
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].recommended, asked[1].recommended);
}

TEST_F(EmptyScreen, WithNothingLoadedNoCommandOfABookingIsOffered)
{
    // Freshly opened: only the command bar and the header.
    EXPECT_EQ(bookingCommands(), QStringList{});
    EXPECT_TRUE(s->findChild<platform::PageControl*>("MaintTab")->isHidden());
    EXPECT_EQ(s->findChild<QPushButton*>("btnBookIn")->text(), "Book &in");
    // A closed agreement not yet invoiced offers "&Invoice"; once invoiced through it, nothing
    // is loaded and the button is "Book &in" again.
    const int res = reservation();
    bookOut(res, 12, 1000);
    bookIn(res, QDate(2026, 12, 17), 1300, false);
    EXPECT_EQ(bookingCommands(), QStringList{});
    choose(true, raOf(res));
    EXPECT_EQ(s->findChild<QPushButton*>("btnBookIn")->text(), "&Invoice");
    EXPECT_FALSE(bookingCommands().isEmpty());
    responder->typed = {"JANE"};
    click("btnBookIn");
    ASSERT_EQ(s->State().OperationType, Op::boBookIn);
    save();
    ASSERT_EQ(stored(res, "LINVOICED"), "True");
    EXPECT_EQ(bookingCommands(), QStringList{});
    EXPECT_EQ(s->findChild<QPushButton*>("btnBookIn")->text(), "Book &in");
    EXPECT_FALSE(s->findChild<QPushButton*>("btnBookIn")->isEnabled());
    EXPECT_TRUE(s->findChild<platform::PageControl*>("MaintTab")->isHidden());
    // A booking shown, then a new one rejected: nothing loaded again.
    choose(true, raOf(res));
    start(true, true, 0);
    s->CancelTheLot(false);
    EXPECT_EQ(bookingCommands(), QStringList{});
}

TEST_F(EmptyScreen, TheInvoicePanelHoldsTheScreenInEditingAndHandsItBack)
{
    const QString selection = "btnInsert=1 btnBrowse=1 btnEdit=0 btnClose=1 btnReject=0 ResNo=1";
    const QString editing = "btnInsert=0 btnBrowse=0 btnEdit=0 btnClose=0 btnReject=1 ResNo=0";
    EXPECT_EQ(bar(), selection);
    const int res = reservation(false);
    bookOut(res, 12, 1000);
    // An interim invoice: the screen is in editing while the panel is open.
    now(QDate(2026, 12, 24));
    const auto openInterim = [&] {
        choose(true, raOf(res));
        responder->typed = {"JANE"};
        click("btnInterim");
    };
    openInterim();
    ASSERT_TRUE(interims().IsOpen()) << texts().join("|").toStdString();
    EXPECT_EQ(bar(), editing);
    EXPECT_FALSE(s->findChild<QLineEdit*>("MileageOut")->isEnabled());
    EXPECT_FALSE(s->findChild<QPushButton*>("btnAccept")->isEnabled());
    // Reject of the command bar rejects the panel's invoice only.
    responder->seen.clear();
    responder->script = {Answer::Yes};
    s->findChild<QPushButton*>("btnReject")->click();
    EXPECT_EQ(texts(), QStringList{"Do you really want to reject this interim invoice"});
    EXPECT_FALSE(interims().IsOpen());
    EXPECT_TRUE(s->findChild<QWidget*>("InterimPanel")->isHidden());
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
    EXPECT_EQ(bar(), selection);
    EXPECT_EQ(stored(res, "INTERIM"), "0");
    // Raised: back to the selection state.
    openInterim();
    ASSERT_TRUE(interims().IsOpen());
    s->findChild<QLineEdit*>("IMileage")->setText("1500");
    s->findChild<QPushButton*>("btnAddInterim")->click();
    ASSERT_EQ(stored(res, "INTERIM"), "1") << texts().join("|").toStdString();
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
    EXPECT_EQ(bar(), selection);
    // The final invoice at book-in: still in editing on the panel, then the selection state.
    now(QDate(2027, 1, 13));
    choose(true, raOf(res));
    responder->typed = {"JANE"};
    responder->script = {Answer::Yes, Answer::No}; // the name; not damaged
    click("btnBookIn");
    ASSERT_EQ(s->State().OperationType, Op::boBookIn);
    setBox(s, "MileageIn", "1800");
    pricing().MileageInExit(*s);
    s->findChild<QPushButton*>("btnNext1")->click();
    ASSERT_TRUE(interims().IsOpen()) << texts().join("|").toStdString();
    EXPECT_EQ(bar(), editing);
    s->findChild<QPushButton*>("btnAddInterim")->click();
    ASSERT_EQ(stored(res, "STATUS"), "2") << texts().join("|").toStdString();
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
    EXPECT_EQ(bar(), selection);
    EXPECT_EQ(s->windowTitle(), "Agreement processing");
    EXPECT_EQ(s->findChild<QPushButton*>("btnBookIn")->text(), "Book &in");
}

// The hire charge is typed and the daily rate follows it (or, with the typed-daily-rate
// setting, the reverse) on every booking, new or loaded, and neither is typed on a courtesy
// car, which is charged nothing however often it is saved.
TEST_F(EmptyScreen, TheHireChargeOrTheDailyRateIsTypedOnEveryBookingAndNeitherOnACourtesyCar)
{
    const auto typed = [this] {
        return QString("hire %1, daily %2")
            .arg(s->findChild<QLineEdit*>("RDHireCharge")->isReadOnly() ? "read-only" : "typed")
            .arg(s->findChild<QLineEdit*>("RDDailyRate")->isReadOnly() ? "read-only" : "typed");
    };
    start(true, true, 0);
    EXPECT_EQ(typed(), "hire typed, daily read-only");
    s->CancelTheLot(false);
    const int res = reservation();
    choose(false, res);
    responder->typed = {"JANE"};
    click("btnEdit");
    ASSERT_EQ(s->State().OperationType, Op::boAmend);
    EXPECT_EQ(typed(), "hire typed, daily read-only");
    s->CancelTheLot(false);

    // A courtesy car: neither, new or amended; its hire stays at nothing.
    start(true, true, 3);
    ASSERT_TRUE(s->State().CourtesyRental);
    EXPECT_EQ(typed(), "hire read-only, daily read-only");
    hire(2);
    EXPECT_EQ(s->Text("RDHireCharge").trimmed(), "0.00");
    card();
    setBox(s, "UnitNumber", "14");
    setBox(s, "MileageOut", "2000");
    save();
    const int courtesy = lastReservation();
    EXPECT_EQ(stored(courtesy, "TOTPRICE"), "0");
    EXPECT_EQ(stored(courtesy, "VAT"), "0");
    choose(true, raOf(courtesy));
    responder->typed = {"JANE"};
    click("btnEdit");
    ASSERT_EQ(s->State().OperationType, Op::boAmend);
    EXPECT_EQ(typed(), "hire read-only, daily read-only");
    EXPECT_EQ(s->Text("RDHireCharge").trimmed(), "0.00");
    save();
    EXPECT_EQ(stored(courtesy, "TOTPRICE"), "0");
    EXPECT_EQ(stored(courtesy, "VAT"), "0");
    start(true, true, 0);
    EXPECT_EQ(typed(), "hire typed, daily read-only");
    s->CancelTheLot(false);
}

// With the typed-daily-rate setting the daily rate is typed and the hire charge follows, on a
// new booking and a loaded one.
TEST_F(EmptyScreen, WithTheTypedDailyRateSettingTheDailyRateIsTyped)
{
    MainState().SetFlags(TMainState::FlagAskDailyRate, true);
    s->close();
    s = open();
    const auto typed = [this] {
        return QString("hire %1, daily %2")
            .arg(s->findChild<QLineEdit*>("RDHireCharge")->isReadOnly() ? "read-only" : "typed")
            .arg(s->findChild<QLineEdit*>("RDDailyRate")->isReadOnly() ? "read-only" : "typed");
    };
    start(false, true, 0);
    EXPECT_EQ(typed(), "hire read-only, daily typed");
    hire(3);
    setBox(s, "RDDailyRate", "40.00");
    pricing().RDDailyRateExit(*s);
    EXPECT_EQ(s->Text("RDHireCharge").trimmed(), "120.00");
    card();
    save();
    const int res = lastReservation();
    EXPECT_EQ(stored(res, "TOTPRICE"), "120");
    choose(false, res);
    responder->typed = {"JANE"};
    click("btnEdit");
    EXPECT_EQ(typed(), "hire read-only, daily typed");
    s->CancelTheLot(false);
    MainState().SetFlags(TMainState::FlagAskDailyRate, false);
}

// At book-out the hire starts today: the weekdays beside the dates are those of the new dates.
TEST_F(EmptyScreen, TheWeekdaysFollowTheDatesAtBookOut)
{
    // Booked on Monday 14/12 for Thursday 17/12 to Sunday 20/12 (the pages on the screen, where
    // leaving the dates works them out).
    s->show();
    start(false, true, 0);
    setBox(s, "ChargedGroup", 0);
    setBox(s, "RentalFromTime", "09.00");
    setBox(s, "RentalToTime", "09.00");
    setBox(s, "RentalFromDate", "17/12/2026");
    pricing().RentalFromDateExit(*s);
    setBox(s, "RentalToDate", "20/12/2026");
    pricing().RentalToDateExit(*s);
    setBox(s, "RentalToTime", "09.00");
    pricing().RentalToTimeExit(*s);
    ASSERT_EQ(s->Text("FromDay"), "Thu") << texts().join("|").toStdString();
    ASSERT_EQ(s->Text("ToDay"), "Sun");
    card();
    save();
    const int res = lastReservation();
    // Collected early, on Tuesday 15/12: three days from today.
    now(QDate(2026, 12, 15));
    choose(false, res);
    responder->typed = {"JANE"};
    click("btnBookOut");
    ASSERT_EQ(s->State().OperationType, Op::boBookOut);
    EXPECT_EQ(s->Text("RentalFromDate"), "15/12/2026");
    EXPECT_EQ(s->Text("FromDay"), "Tue");
    EXPECT_EQ(s->Text("RentalToDate"), "18/12/2026");
    EXPECT_EQ(s->Text("ToDay"), "Fri");
    s->CancelTheLot(false);
}

// After a booking has been looked at, scrolled through and its renter shown, "&New" starts on
// a screen as freshly opened: the pages at their tops, no row of its grids, the tabs captioned
// as built.
TEST_F(EmptyScreen, NewStartsAtTheTopOfItsPagesWithEmptyGridsAndTheTabsAsBuilt)
{
    s->resize(700, 320);
    s->show();
    const Snapshot idle = snapshot(s);
    start(true, true, 0);
    const Snapshot started = snapshot(s);
    s->CancelTheLot(false);
    const int res = reservation();
    bookOut(res, 12, 1000);
    choose(true, raOf(res));
    auto* cash = s->findChild<QTableView*>("DBGCash");
    auto* extras = s->findChild<QTableView*>("DBGExtras");
    ASSERT_GT(cash->model()->rowCount() + extras->model()->rowCount(), 0);
    responder->typed = {"JANE"};
    click("btnEdit");
    auto* area = s->findChild<QScrollArea*>("BookDetScroll");
    ASSERT_NE(area, nullptr);
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    s->CancelTheLot(false);
    expectFresh(idle, started, "a booking looked at and scrolled through");
}
