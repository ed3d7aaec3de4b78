// The booking on the agreement screen is one model of typed values; its boxes show it. What the
// clerk types (or a box put back after a refusal) is the model's value at once, as a date, a
// time, a whole number, a tick or a choice; a value worked out is shown in its box in its own
// form, and the labels worked out from values (weekdays, VAT, totals) agree with them. The
// figures worked out and saved are the model's, whatever a label happens to read.
#include "CounterScreen.h"
#include "../booking/BookingFixture.h"

#include "booking/BookingBinding.h"
#include "booking/documents/Documents.h"
#include "booking/lifecycle/CardDetails.h"
#include "booking/lifecycle/LifeCycle.h"
#include "booking/lifecycle/LifeCycleScreen.h"
#include "booking/pricing/Pricing.h"
#include "db/Clock.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace bookingtest;
using namespace booklifetest;
using Op = TBookingOperation;
using platform::Answer;

namespace {

// The counter screen, shown: the dates and times are worked out as they are left on the pages shown.
struct BookingModelScreen : EmptyScreen {
    void SetUp() override
    {
        EmptyScreen::SetUp();
        ASSERT_TRUE(s->Ready()) << texts().join("|").toStdString();
        s->show();
    }

    TBookingModel& m() { return s->Model(); }

    // "&New" and "Proceed": a walk-in agreement or a reservation on the site's insurance.
    void start(bool agreement) { EmptyScreen::start(agreement, true, 0); }
    // The hire from today at the times for the days, priced by the first group's rates.
    void hire(int days, const QString& out, const QString& back)
    {
        setBox(s, "ChargedGroup", 0);
        setBox(s, "RentalFromDate", FormatDateDMY(db::today()));
        setBox(s, "RentalToDate", FormatDateDMY(db::today().addDays(days)));
        setBox(s, "RentalFromTime", out);
        setBox(s, "RentalToTime", back);
        pricing().RentalToTimeExit(*s);
    }
};

} // namespace

// What is typed is the model's value, typed: dates, times, whole numbers, amounts, the tick and
// the choice of group; text that is no time leaves no time, an emptied box no date.
TEST_F(BookingModelScreen, WhatIsTypedIsTheModelsTypedValue)
{
    start(true);
    setBox(s, "ChargedGroup", 0);
    setBox(s, "RentalFromDate", "17/12/2026");
    setBox(s, "RentalToDate", "20/12/2026");
    setBox(s, "RentalFromTime", "9.30");
    setBox(s, "RentalToTime", "17:45");
    setBox(s, "UnitNumber", "14");
    setBox(s, "MileageOut", "2000");
    setBox(s, "MileageIn", "2345");
    s->findChild<QCheckBox*>("WeekendRate")->setChecked(true);
    EXPECT_EQ(m().ChargedGroup, 0);
    EXPECT_EQ(m().RentalFromDate, QDate(2026, 12, 17));
    EXPECT_EQ(m().RentalToDate, QDate(2026, 12, 20));
    EXPECT_EQ(m().RentalFromTime, QTime(9, 30));
    EXPECT_EQ(m().RentalToTime, QTime(17, 45));
    EXPECT_EQ(m().FromTimeFigure(), Currency::fromDouble(9.30));
    EXPECT_EQ(m().ToTimeFigure(), Currency::fromDouble(17.45));
    EXPECT_EQ(m().UnitNumber, 14);
    EXPECT_EQ(m().MileageOut, 2000);
    EXPECT_EQ(m().MileageIn, 2345);
    EXPECT_TRUE(m().WeekendRate);
    // The weekdays beside the dates are those of the dates typed, as they are typed.
    EXPECT_EQ(s->Text("FromDay"), "Thu");
    EXPECT_EQ(s->Text("ToDay"), "Sun");

    setBox(s, "RentalToTime", "25.10");
    EXPECT_FALSE(m().RentalToTime.isValid());
    EXPECT_EQ(m().ToTimeFigure(), Currency());
    setBox(s, "RentalToDate", "");
    EXPECT_FALSE(m().RentalToDate.isValid());
    EXPECT_EQ(s->Text("ToDay"), "");
    s->findChild<QCheckBox*>("WeekendRate")->setChecked(false);
    EXPECT_FALSE(m().WeekendRate);
    // A receipt's amount and date.
    setBox(s, "CashReceiptAmount", "25.5");
    setBox(s, "CashReceiptDate", "15/12/2026");
    EXPECT_EQ(m().CashReceiptAmount, Currency::fromDouble(25.50));
    EXPECT_EQ(m().CashReceiptDate, QDate(2026, 12, 15));
    s->CancelTheLot(false);
}

// A value worked out goes into its box in the box's own form; leaving the days beside the start
// date works the end out in the model and the boxes follow.
TEST_F(BookingModelScreen, ValuesWorkedOutAreShownInTheirBoxes)
{
    start(false);
    setBox(s, "ChargedGroup", 0);
    setBox(s, "RentalFromDate", "17/12/2026");
    setBox(s, "RentalFromTime", "10.15");
    setBox(s, "CreateDaysText", "4");
    pricing().CreateDaysTextExit(*s);
    EXPECT_EQ(m().RentalToDate, QDate(2026, 12, 21));
    EXPECT_EQ(m().RentalToTime, QTime(10, 15));
    EXPECT_EQ(s->Text("RentalToDate"), "21/12/2026");
    EXPECT_EQ(s->Text("RentalToTime"), "10.15");
    EXPECT_EQ(s->Text("ToDay"), "Mon");
    EXPECT_EQ(m().DaysOnRent, 4);
    EXPECT_EQ(s->Text("DaysOnRent"), "  4");

    m().MileageOut = 12345;
    m().UnitNumber = 14;
    m().RentalFromTime = QTime(8, 5);
    m().WeekendRate = true;
    s->Binding().Show();
    EXPECT_EQ(s->Text("MileageOut"), "12345");
    EXPECT_EQ(s->Text("UnitNumber"), "14");
    EXPECT_EQ(s->Text("RentalFromTime"), "08.05");
    EXPECT_TRUE(s->findChild<QCheckBox*>("WeekendRate")->isChecked());
    s->CancelTheLot(false);
}

// The totals are worked out from the model's rates: a VAT label that reads something else is
// neither used nor left standing; the working-totals record holds the model's totals.
TEST_F(BookingModelScreen, TheTotalsAreWorkedOutFromTheModelNotFromTheLabels)
{
    start(false);
    hire(3, "09.00", "09.00");
    const Currency hireCharge = m().HireCharge;
    const Currency vat = m().HireVAT;
    ASSERT_GT(hireCharge, Currency());
    ASSERT_GT(vat, Currency());
    s->findChild<QLabel*>("RDHireVat")->setText("24.00");
    s->findChild<QLabel*>("RDHireTotal")->setText("99.99");
    pricing().SetAllTotals(*s, true);
    EXPECT_EQ(fld(TotalField::HireGoods), hireCharge);
    EXPECT_EQ(fld(TotalField::HireVAT), vat);
    EXPECT_EQ(s->Text("RDHireVat").trimmed(), vat.toString(2));
    EXPECT_EQ(s->Text("RDHireTotal").trimmed(), (hireCharge + vat).toString(2));
    // The totals worked with are the model's; the working-totals record is their copy.
    EXPECT_EQ(m().Total(TotalField::HireGoods), hireCharge);
    EXPECT_EQ(m().Total(TotalField::HireVAT), vat);
    for (int n = 1; n <= TotalField::Count; ++n)
        EXPECT_EQ(fld(n), m().Total(n)) << "FLD" << n;
    s->CancelTheLot(false);
}

// A walk-in saved stores the model's figures; loaded again, the model holds them as stored.
TEST_F(BookingModelScreen, AWalkInIsSavedFromTheModelAndLoadedIntoIt)
{
    start(true);
    hire(2, "09.00", "11.30");
    card();
    setBox(s, "UnitNumber", "14");
    setBox(s, "MileageOut", "2000");
    const Currency hireCharge = m().HireCharge;
    // The header's rental period is the model's, worked out from the dates and times entered.
    EXPECT_EQ(m().RentFromText, "14/12/2026 at 09.00");
    EXPECT_EQ(m().RentToText, "16/12/2026 at 11.30");
    EXPECT_EQ(s->Text("RentFromDate"), m().RentFromText);
    EXPECT_EQ(s->Text("RentToDate"), m().RentToText);
    save();
    const int res = lastReservation();
    EXPECT_EQ(stored(res, "UNIT"), "14");
    EXPECT_EQ(stored(res, "MILESOUT"), "2000");
    EXPECT_EQ(SafeStrToCurr(stored(res, "TIMEOUT")), Currency::fromDouble(9.00));
    EXPECT_EQ(SafeStrToCurr(stored(res, "TIMEIN")), Currency::fromDouble(11.30));
    EXPECT_EQ(SafeStrToCurr(stored(res, "TOTPRICE")), hireCharge);
    EXPECT_EQ(stored(res, "WEEKEND"), "False");

    const int ra = stored(res, "RA_NO").toInt();
    chooseBooking(s, true, ra);
    EXPECT_EQ(m().UnitNumber, 14);
    EXPECT_EQ(m().MileageOut, 2000);
    EXPECT_EQ(m().RentalFromDate, QDate(2026, 12, 14));
    EXPECT_EQ(m().RentalToDate, QDate(2026, 12, 16));
    EXPECT_EQ(m().RentalFromTime, QTime(9, 0));
    EXPECT_EQ(m().RentalToTime, QTime(11, 30));
    EXPECT_EQ(m().HireCharge, hireCharge);
    EXPECT_FALSE(m().WeekendRate);
    EXPECT_EQ(s->Text("FromDay"), "Mon");
    EXPECT_EQ(s->Text("ToDay"), "Wed");
    // Loaded, the header names the weekdays as well; "&New" leaves no period.
    EXPECT_EQ(s->Text("RentFromDate"), "Mon 14/12/2026 at 09.00");
    EXPECT_EQ(s->Text("RentToDate"), "Wed 16/12/2026 at 11.30");
    EXPECT_EQ(m().RentFromText, s->Text("RentFromDate"));
    start(true);
    EXPECT_EQ(m().RentFromText, "");
    EXPECT_EQ(s->Text("RentFromDate"), "");
    EXPECT_EQ(s->Text("RentToDate"), "");
    s->CancelTheLot(false);
}

// The vehicle taken from the list is the booking's: its registration, make and model, group and
// fuel and the damage it goes out with are the model's and shown from it. The damage typed is
// saved from the model, a booking loaded brings its own back, and "&New" leaves none of them.
TEST_F(BookingModelScreen, TheVehicleTakenIsTheModelsSavedFromItAndGoneAfterNew)
{
    add("VTYPE", {{"VTYPE", 7}, {"MAKE", "Ford"}, {"MODEL", "Focus"}, {"MODELTYPE", "1.6 LX"},
                  {"DERIVATIVE", "Zetec"}, {"DIESEL", true}});
    add("VEHICLE", {{"UNIT", 18}, {"REG_NO", "GH78IJK"}, {"STATUS", 0}, {"GROUP", "A"}, {"MILEAGE", 4000},
                    {"VTYPE", 7}, {"VEMKOGRP", "1"}, {"CATEGORY", "02"}});
    const auto expectShown = [this](const std::string& when) {
        const std::pair<const char*, QString> shown[] = {
            {"Registration", m().Registration}, {"VehicleMake", m().VehicleMake},
            {"VehicleGroup", m().VehicleGroup}, {"VehicleFuel", m().VehicleFuel},
            {"DamageOut1", m().DamageOut1},     {"DamageOut2", m().DamageOut2}};
        for (const auto& [box, value] : shown)
            EXPECT_EQ(s->Text(box), value) << when << " " << box;
    };
    start(true);
    hire(2, "09.00", "11.30");
    card();
    // The unit box entered opens the list; the registration typed finds the vehicle.
    focus(s->findChild<QLineEdit*>("UnitNumber"));
    settle();
    ASSERT_TRUE(s->findChild<QFrame*>("VclPanel")->isVisible());
    auto* grid = s->findChild<QTableView*>("DBGVcl");
    pricing().VclTitleClick(*s, 1);
    type(grid, "GH");
    EXPECT_EQ(pricing().VclSearchText(), "GH");
    EXPECT_EQ(s->findChild<QLineEdit*>("VclSearch")->text(), "GH");
    responder->seen.clear();
    enter(grid);
    settle();
    EXPECT_EQ(texts(), QStringList{});
    EXPECT_FALSE(s->findChild<QFrame*>("VclPanel")->isVisible());
    EXPECT_TRUE(s->findChild<QLineEdit*>("MileageOut")->isEnabled());
    EXPECT_EQ(m().UnitNumber, 18);
    EXPECT_EQ(m().MileageOut, 4000);
    EXPECT_EQ(m().Registration, "GH78IJK");
    EXPECT_EQ(m().VehicleMake, "Ford 1.6 LX");
    EXPECT_EQ(m().VehicleFuel, "Diesel");
    EXPECT_EQ(m().VehicleGroup, "Small car(Cars)");
    EXPECT_EQ(m().DamageOut1, "See check-in slip");
    EXPECT_EQ(m().DamageOut2, "");
    expectShown("taken");
    // The damage typed is the model's, and saved from it.
    setBox(s, "DamageOut2", "Scratch on the rear bumper");
    EXPECT_EQ(m().DamageOut2, "Scratch on the rear bumper");
    save();
    const int res = lastReservation();
    EXPECT_EQ(stored(res, "UNIT"), "18");
    EXPECT_EQ(stored(res, "DAMAGEOUT1"), "See check-in slip");
    EXPECT_EQ(stored(res, "DAMAGEOUT2"), "Scratch on the rear bumper");
    // Loaded again: the vehicle and its damage out are the model's.
    chooseBooking(s, true, stored(res, "RA_NO").toInt());
    EXPECT_EQ(m().Registration, "GH78IJK");
    EXPECT_EQ(m().VehicleMake, "Ford 1.6 LX");
    EXPECT_EQ(m().DamageOut1, "See check-in slip");
    EXPECT_EQ(m().DamageOut2, "Scratch on the rear bumper");
    expectShown("loaded");
    // "&New": nothing of that vehicle is left, in the model or on the screen.
    start(true);
    for (const QString* text : {&m().Registration, &m().VehicleMake, &m().VehicleGroup, &m().VehicleFuel,
                                &m().DamageOut2})
        EXPECT_EQ(*text, QString());
    expectShown("new");
    s->CancelTheLot(false);
}

// "&New" empties the answers to its questions; what the clerk answers is the model's, and
// "Proceed" starts the booking from the model: the name typed is the user who entered it, the
// type chosen is the rental type, a delivered vehicle waits for its terms and is pointed out.
TEST_F(BookingModelScreen, ANewBookingsAnswersAreTheModelsValues)
{
    numberMode(s, true);
    responder->script = {Answer::Yes};
    click("btnInsert");
    EXPECT_EQ(m().InsertUserName, "");
    EXPECT_EQ(m().RentalType, -1);
    EXPECT_FALSE(m().IsGDS);
    EXPECT_FALSE(m().IsDelivered);
    EXPECT_FALSE(m().AgreeDelivered);
    EXPECT_EQ(s->findChild<QComboBox*>("cbRentalType")->currentIndex(), -1);
    EXPECT_EQ(s->findChild<QComboBox*>("cbRentalType")->count(), 5);
    s->findChild<QLineEdit*>("InsertUserName")->setText("jane");
    s->findChild<QComboBox*>("cbRentalType")->setCurrentIndex(1);
    s->findChild<QCheckBox*>("IsDelivered")->click();
    EXPECT_EQ(m().InsertUserName, "jane");
    EXPECT_EQ(m().RentalType, 1);
    EXPECT_TRUE(m().IsDelivered);
    // The terms of a delivered vehicle are accepted before the booking starts.
    responder->seen.clear();
    s->findChild<QPushButton*>("Proceed")->click();
    EXPECT_EQ(texts(), QStringList{"You must accept the terms and conditions of selecting a delivered vehicle "
                                   "before proceeding"});
    EXPECT_EQ(s->State().OperationType, Op::boIdle);
    s->findChild<QCheckBox*>("cbAgreeDelivered")->click();
    EXPECT_TRUE(m().AgreeDelivered);
    s->findChild<QPushButton*>("Proceed")->click();
    ASSERT_EQ(s->State().OperationType, Op::boNewAgreement) << texts().join("|").toStdString();
    // The second of the types on the site's insurance.
    EXPECT_EQ(s->State().CurrentRentalType, 3);
    EXPECT_EQ(m().EnteredBy, "JANE");
    EXPECT_EQ(s->Text("EnteredBy"), "JANE");
    EXPECT_FALSE(s->findChild<QLabel*>("VehicleDelivered")->isHidden());
    // The screen emptied for the booking keeps its answers: the delivered vehicle is saved so.
    EXPECT_TRUE(m().IsDelivered);
    EXPECT_TRUE(s->findChild<QCheckBox*>("IsDelivered")->isChecked());
    EXPECT_EQ(m().RentalType, 1);
    EXPECT_EQ(s->findChild<QPushButton*>("btnGoForIt")->text(), "Accept and produce agreement");
    EXPECT_TRUE(s->findChild<QPushButton*>("btnPanic")->isEnabled());
    s->CancelTheLot(false);
    EXPECT_FALSE(s->findChild<QPushButton*>("btnPanic")->isEnabled());
}

// The payer kind and the payment method chosen are the model's codes, also when the method is
// chosen for the clerk (an account payer pays by the account method); the method the payment
// is taken by is the model's. The notes typed are the model's.
TEST_F(BookingModelScreen, ThePaymentAndTheNotesAreTheModelsValues)
{
    start(true);
    card();
    EXPECT_EQ(m().PayType, "001");
    EXPECT_EQ(m().CardType, "VISA");
    EXPECT_FALSE(m().AccountPayer());
    EXPECT_EQ(lifecycle::PaymentMethodOf(*s), "VISA");
    setBox(s, "cbPayType", 1);
    EXPECT_EQ(m().PayType, "002");
    EXPECT_TRUE(m().AccountPayer());
    EXPECT_EQ(m().CardType, "A/C");
    EXPECT_EQ(s->Text("CardType"), "Account");
    EXPECT_EQ(lifecycle::PaymentMethodOf(*s), "A/C");
    // Put back by the program: the list shows the model's code.
    m().PayType = "001";
    s->Binding().Show({"cbPayType"});
    EXPECT_EQ(s->findChild<QComboBox*>("cbPayType")->currentIndex(), 0);
    s->findChild<QPlainTextEdit*>("BookingNotes")->setPlainText("Child seat fitted");
    EXPECT_EQ(m().BookingNotes, "Child seat fitted");
    m().BookingNotes = "Keys at reception";
    s->Binding().Show({"BookingNotes"});
    EXPECT_EQ(s->findChild<QPlainTextEdit*>("BookingNotes")->toPlainText(), "Keys at reception");
    s->CancelTheLot(false);
}

// An undamaged vehicle booked in comes back in the fourth condition of the list: the model's
// code, shown in the list and saved.
TEST_F(BookingModelScreen, AnUndamagedVehicleComesBackInTheFourthCondition)
{
    const int res = reservation();
    bookOut(res, 14, 2000);
    now(db::today().addDays(3));
    choose(true, raOf(res));
    responder->typed = {"JANE"};
    responder->script = {Answer::Yes, Answer::Yes, Answer::No};
    click("btnBookIn");
    ASSERT_EQ(s->State().OperationType, Op::boBookIn) << texts().join("|").toStdString();
    EXPECT_EQ(m().ReturnCode, "004");
    EXPECT_EQ(s->findChild<QComboBox*>("cbReturn")->currentIndex(), 3);
    EXPECT_EQ(s->Text("DamageIn1"), "See check-in slip");
    setBox(s, "MileageIn", "2300");
    pricing().MileageInExit(*s);
    save();
    EXPECT_EQ(stored(res, "RETURNC"), "004");
}

// Cash received against a booking: the receipt's method is chosen from every payment method,
// none at first; the method chosen is the model's and is the one the receipt records.
TEST_F(BookingModelScreen, ACashReceiptsMethodIsTheModels)
{
    walkIn();
    save();
    const int res = lastReservation();
    choose(true, raOf(res));
    responder->typed = {"JANE"};
    responder->script = {Answer::Yes};
    click("btnCash");
    ASSERT_EQ(s->State().OperationType, Op::boReceiveCash) << texts().join("|").toStdString();
    auto* methods = s->findChild<QComboBox*>("CashReceiptMethod");
    EXPECT_EQ(methods->count(), 6);
    EXPECT_EQ(methods->currentIndex(), -1);
    EXPECT_EQ(m().CashReceiptMethod, "");
    EXPECT_FALSE(s->findChild<QWidget*>("CashReceiptPanel")->isHidden());
    EXPECT_TRUE(s->findChild<QPushButton*>("btnAccept")->isEnabled());
    methods->setCurrentIndex(methods->findText("Cash"));
    EXPECT_EQ(m().CashReceiptMethod, "CASH");
    s->CancelTheLot(false);
}

// Booked out, the hire starts now on no vehicle yet, and the booking says when it went out: the
// model's values, shown in their boxes, the weekday with them.
TEST_F(BookingModelScreen, BookingOutStartsTheHireNowOnNoVehicle)
{
    const int res = reservation();
    now(QDate(2026, 12, 15));
    choose(false, res);
    responder->typed = {"JANE"};
    click("btnBookOut");
    ASSERT_EQ(s->State().OperationType, Op::boBookOut) << texts().join("|").toStdString();
    EXPECT_EQ(m().RentalFromDate, QDate(2026, 12, 15));
    EXPECT_EQ(m().RentalFromTime, QTime(9, 0));
    EXPECT_EQ(m().RentalToDate, QDate(2026, 12, 18));
    EXPECT_EQ(m().UnitNumber, 0);
    EXPECT_EQ(m().MileageOut, 0);
    EXPECT_EQ(m().BookedOutOn, QDate(2026, 12, 15));
    EXPECT_EQ(s->Text("RentalFromDate"), "15/12/2026");
    EXPECT_EQ(s->Text("RentalFromTime"), "09.00");
    EXPECT_EQ(s->Text("FromDay"), "Tue");
    EXPECT_EQ(s->Text("UnitNumber"), "0");
    EXPECT_EQ(s->Text("MileageOut"), "0");
    EXPECT_EQ(s->Text("BookedOutOn"), "15/12/2026");
    EXPECT_EQ(s->findChild<QPushButton*>("btnGoForIt")->text(), "Accept and produce agreement");
    EXPECT_TRUE(s->findChild<QPushButton*>("btnPanic")->isEnabled());
    s->CancelTheLot(false);
}

// The notes, the choices made in lists and the ticks are the model's as the clerk enters them;
// the save keeps the model's, and a booking loaded puts what was kept into the model, shown.
TEST_F(BookingModelScreen, NotesChoicesAndTicksAreSavedFromTheModelAndLoadedIntoIt)
{
    start(true);
    hire(2, "09.00", "11.30");
    card();
    setBox(s, "UnitNumber", "14");
    setBox(s, "MileageOut", "2000");
    s->findChild<QPlainTextEdit*>("BookingNotes")->setPlainText("Keys with reception");
    s->findChild<QPlainTextEdit*>("SpecialEquipment")->setPlainText("Roof rack");
    setBox(s, "cbExpected", 1);
    s->findChild<QCheckBox*>("LicenceSeen2")->setChecked(true);
    s->findChild<QCheckBox*>("SignatureChecked")->setChecked(true);
    setBox(s, "AuthLimit", "750");
    EXPECT_EQ(m().AuthLimit, 750);
    EXPECT_EQ(m().BookingNotes, "Keys with reception");
    EXPECT_EQ(m().SpecialEquipment, "Roof rack");
    EXPECT_EQ(m().ExpectedCode, "002");
    EXPECT_EQ(m().PayType, "001");
    EXPECT_EQ(m().CardType, "VISA");
    EXPECT_TRUE(m().LicenceSeen2);
    EXPECT_TRUE(m().SignatureChecked);
    save();
    const int res = lastReservation();
    EXPECT_EQ(stored(res, "BOOKNOTES"), "Keys with reception");
    EXPECT_EQ(stored(res, "EQUIPMENT"), "Roof rack");
    EXPECT_EQ(stored(res, "EXPECT"), "002");
    EXPECT_EQ(stored(res, "PAYTYPE"), "001");
    EXPECT_EQ(stored(res, "METHOD"), "VISA");
    EXPECT_EQ(stored(res, "ASKLICENCE"), "True");
    EXPECT_EQ(stored(res, "CARDSIG"), "True");
    EXPECT_EQ(stored(res, "CCLIM"), "750");
    // The screen emptied by the save: nothing of the booking is left in the model.
    EXPECT_EQ(m().BookingNotes, "");
    EXPECT_EQ(m().PayType, "");
    EXPECT_EQ(m().CardType, "");
    EXPECT_FALSE(m().LicenceSeen2);

    chooseBooking(s, true, stored(res, "RA_NO").toInt());
    EXPECT_EQ(m().BookingNotes, "Keys with reception");
    EXPECT_EQ(m().PaymentNotes, "Keys with reception");
    EXPECT_EQ(m().SpecialEquipment, "Roof rack");
    EXPECT_EQ(m().ExpectedCode, "002");
    EXPECT_EQ(m().PayType, "001");
    EXPECT_EQ(m().CardType, "VISA");
    EXPECT_TRUE(m().LicenceSeen2);
    EXPECT_TRUE(m().SignatureChecked);
    EXPECT_EQ(m().AuthLimit, 750);
    EXPECT_EQ(m().LastRa, stored(res, "LASTRA").toLongLong());
    EXPECT_EQ(s->Text("AuthLimit"), "750");
    EXPECT_EQ(s->Text("LastRa"), stored(res, "LASTRA"));
    EXPECT_EQ(s->findChild<QPlainTextEdit*>("BookingNotes")->toPlainText(), "Keys with reception");
    EXPECT_EQ(s->findChild<QPlainTextEdit*>("PaymentNotes")->toPlainText(), "Keys with reception");
    EXPECT_EQ(s->findChild<QPlainTextEdit*>("SpecialEquipment")->toPlainText(), "Roof rack");
    EXPECT_EQ(s->ListIndex("cbExpected"), 1);
    EXPECT_EQ(s->ListIndex("cbPayType"), 0);
    EXPECT_EQ(s->findChild<QComboBox*>("CardType")->currentData().toString().trimmed(), "VISA");
    EXPECT_TRUE(s->findChild<QCheckBox*>("LicenceSeen2")->isChecked());
    EXPECT_TRUE(s->findChild<QCheckBox*>("SignatureChecked")->isChecked());
}

// The save keeps the model's notes, choices and ticks, whatever their boxes happen to show.
TEST_F(BookingModelScreen, TheNotesChoicesAndTicksSavedAreTheModelsNotTheBoxes)
{
    start(true);
    hire(2, "09.00", "11.30");
    card();
    setBox(s, "UnitNumber", "14");
    setBox(s, "MileageOut", "2000");
    m().BookingNotes = "Collect from the station";
    m().SpecialEquipment = "Child seat";
    m().ExpectedCode = "003";
    m().LicenceSeen2 = true;
    m().SignatureChecked = true;
    m().AuthLimit = 1200;
    m().LastRa = 7;
    save();
    const int res = lastReservation();
    EXPECT_EQ(stored(res, "BOOKNOTES"), "Collect from the station");
    EXPECT_EQ(stored(res, "EQUIPMENT"), "Child seat");
    EXPECT_EQ(stored(res, "EXPECT"), "003");
    EXPECT_EQ(stored(res, "ASKLICENCE"), "True");
    EXPECT_EQ(stored(res, "CARDSIG"), "True");
    EXPECT_EQ(stored(res, "CCLIM"), "1200");
    EXPECT_EQ(stored(res, "LASTRA"), "7");
}

// A value the program has just set is shown as the area words it where that wording stands for
// the value; a wording that stands for another figure is not shown, the box shows the value in
// its own form and the value stays the model's.
TEST_F(BookingModelScreen, AValueIsShownAsWordedOnlyWhereTheWordingStandsForIt)
{
    start(true);
    m().Damage = Currency::fromInt(250);
    s->Binding().ShowAnew(booking::Box::DamageLiability, " 250.00");
    EXPECT_EQ(s->Text("DamageLiability"), " 250.00");
    m().Theft = Currency::fromInt(1200);
    s->Binding().ShowAnew(booking::Box::TheftLiability, " 250.00");
    EXPECT_EQ(s->Text("TheftLiability"), " 1200.00");
    EXPECT_EQ(m().Theft, Currency::fromInt(1200));
    EXPECT_EQ(m().Damage, Currency::fromInt(250));
    s->CancelTheLot(false);
}

namespace {

// The booking's stored row, field by field (the time and date of the last change left out).
QStringList bookingRow(BookingModelScreen& t, int resNo)
{
    db::Table b;
    t.MasterFixture::open(b, "BOOKING", "RESNO");
    EXPECT_TRUE(b.seek(FormatNumber6(std::int64_t(resNo)), db::SeekMode::Exact));
    QStringList values;
    for (int i = 0; i < b.fieldCount(); ++i) {
        const QString field = b.field(i).name().toUpper();
        if (field != "TLAST" && field != "DLAST")
            values << field + "=" + b.field(i).asString().trimmed();
    }
    return values;
}

// The cover, identity, residence and card the test types, as the model holds them (the
// validation digits apart: typed, never kept).
void expectCoverIdentityAndCard(const TBookingModel& m)
{
    EXPECT_EQ(m.COICompany, "Harbour Mutual");
    EXPECT_EQ(m.COIPolicy, "HM-20417");
    EXPECT_EQ(m.COIContact, "R Jones");
    EXPECT_EQ(m.COITelephone, "0161 555 0100");
    EXPECT_EQ(m.COIExpiry, QDate(2027, 12, 31));
    EXPECT_EQ(m.ProofOfId, (std::array<QString, 3>{"002", "001", ""}));
    EXPECT_EQ(m.RenterTimeAtResidence, "0305");
    EXPECT_EQ(m.DriverTimeAtResidence, (std::array<QString, 3>{"0112", "", ""}));
    EXPECT_EQ(m.CardNumber, "4929123456781234");
    EXPECT_EQ(m.CardIssue, "2");
    EXPECT_EQ(m.CardValidFrom, "0126");
    EXPECT_EQ(m.CardValidTo, "1228");
    EXPECT_EQ(m.CardholderName, "J SMITH");
}

} // namespace

// The customer's insurance cover, the proofs of identity, the times at residence and the card
// are the model's as the clerk types them; the save keeps the model's (the card number only
// enciphered, the validation digits not at all); the booking loaded puts them back into the
// model, shown as stored; amended and accepted unchanged, the booking is written as it was.
TEST_F(BookingModelScreen, CoverIdentityResidenceAndCardAreSavedFromTheModelAndLoadedIntoIt)
{
    EmptyScreen::start(false, false, 0);
    hire(30, "09.00", "09.00");
    card();
    setBox(s, "COICompany", "Harbour Mutual");
    setBox(s, "COIPolicy", "HM-20417");
    setBox(s, "COIContact", "R Jones");
    setBox(s, "COITelephone", "0161 555 0100");
    setBox(s, "COIExpiry", "31/12/2027");
    setBox(s, "cbID1", 1);
    setBox(s, "cbID2", 0);
    setBox(s, "RenterTimeAtResidence", "0305");
    setBox(s, "Driver1TimeAtResidence", "0112");
    setBox(s, "Issue", "2");
    setBox(s, "ValidFrom", "0126");
    setBox(s, "CardValidation", "737");
    setBox(s, "AuthNumber", "A1B2");
    setBox(s, "InvoiceFAO", "Fleet office");
    expectCoverIdentityAndCard(m());
    EXPECT_EQ(m().CardValidation, "737");
    EXPECT_EQ(m().AuthNumber, "A1B2");
    EXPECT_EQ(m().InvoiceFAO, "Fleet office");
    save();
    const int res = lastReservation();
    EXPECT_EQ(stored(res, "COICOMPANY"), "Harbour Mutual");
    EXPECT_EQ(stored(res, "COIPOLICY"), "HM-20417");
    EXPECT_EQ(stored(res, "COICONTACT"), "R Jones");
    EXPECT_EQ(stored(res, "COITEL"), "0161 555 0100");
    EXPECT_EQ(SafeStrToDate(stored(res, "COIEXPIRY")), QDate(2027, 12, 31));
    EXPECT_EQ(stored(res, "ID1"), "002");
    EXPECT_EQ(stored(res, "ID2"), "001");
    EXPECT_EQ(stored(res, "ID3"), "");
    EXPECT_EQ(stored(res, "TIMEATRES1"), "0305");
    EXPECT_EQ(stored(res, "TIMEATRES2"), "0112");
    EXPECT_EQ(stored(res, "TIMEATRES3"), "");
    const QString cardStored = stored(res, "CARDNUMBER");
    EXPECT_FALSE(cardStored.contains("4929"));
    EXPECT_EQ(CardNumberOf(cardStored), "4929123456781234");
    EXPECT_EQ(stored(res, "CARDISS"), "2");
    EXPECT_EQ(stored(res, "CARDFROM"), "0126");
    EXPECT_EQ(stored(res, "CARDEXPIRE"), "1228");
    EXPECT_EQ(stored(res, "CARDNAME"), "J SMITH");
    EXPECT_EQ(stored(res, "CARDAPP"), "A1B2");
    EXPECT_EQ(stored(res, "INVOICEFAO"), "Fleet office");
    const QStringList row = bookingRow(*this, res);
    EXPECT_TRUE(row.filter("737").isEmpty()) << row.filter("737").join("|").toStdString();
    // The screen emptied by the save keeps nothing of them.
    EXPECT_EQ(m().COICompany, "");
    EXPECT_FALSE(m().COIExpiry.isValid());
    EXPECT_EQ(m().ProofOfId, (std::array<QString, 3>{}));
    EXPECT_EQ(m().CardNumber, "");
    EXPECT_EQ(m().CardValidFrom, "");
    EXPECT_EQ(m().CardValidation, "");

    chooseBooking(s, false, res);
    expectCoverIdentityAndCard(m());
    EXPECT_EQ(m().CardValidation, "");
    EXPECT_EQ(m().AuthNumber, "A1B2");
    EXPECT_EQ(m().InvoiceFAO, "Fleet office");
    // Shown as stored.
    EXPECT_EQ(s->Text("COICompany"), "Harbour Mutual");
    EXPECT_EQ(s->Text("COIPolicy"), "HM-20417");
    EXPECT_EQ(s->Text("COIContact"), "R Jones");
    EXPECT_EQ(s->Text("COITelephone"), "0161 555 0100");
    EXPECT_EQ(s->Text("COIExpiry"), "31/12/2027");
    EXPECT_EQ(s->ListIndex("cbID1"), 1);
    EXPECT_EQ(s->ListIndex("cbID2"), 0);
    EXPECT_EQ(s->ListIndex("cbID3"), -1);
    EXPECT_EQ(s->Text("RenterTimeAtResidence"), "0305");
    EXPECT_EQ(s->Text("Driver1TimeAtResidence"), "0112");
    EXPECT_EQ(s->Text("CreditCardNumber"), "4929123456781234");
    EXPECT_EQ(s->Text("Issue"), "2");
    EXPECT_EQ(s->Text("ValidFrom"), "01/26");
    EXPECT_EQ(s->Text("ValidTo"), "12/28");
    EXPECT_EQ(s->Text("CardholderName"), "J SMITH");
    EXPECT_EQ(s->Text("CardValidation"), "");
    EXPECT_EQ(s->Text("AuthNumber"), "A1B2");
    EXPECT_EQ(s->Text("InvoiceFAO"), "Fleet office");

    // Amended and accepted unchanged: the row as it was, the card number in its stored form.
    responder->typed = {"JANE"};
    click("btnEdit");
    ASSERT_EQ(s->State().OperationType, Op::boAmend);
    save();
    EXPECT_EQ(bookingRow(*this, res), row);
}

// The save keeps the model's cover, identity, residence, card and GDS texts, whatever their
// boxes happen to show.
TEST_F(BookingModelScreen, TheCoverAndCardSavedAreTheModelsNotTheBoxes)
{
    EmptyScreen::start(false, false, 0);
    hire(30, "09.00", "09.00");
    card();
    m().COICompany = "Quay Insurance";
    m().COIExpiry = QDate(2028, 3, 31);
    m().ProofOfId = {"003", "", "001"};
    m().RenterTimeAtResidence = "1000";
    m().DriverTimeAtResidence = {"", "0206", ""};
    m().CardNumber = "5500000000000004";
    m().CardValidTo = "0629";
    m().CardholderName = "A N OTHER";
    m().InvoiceFAO = "Accounts";
    save();
    const int res = lastReservation();
    EXPECT_EQ(stored(res, "COICOMPANY"), "Quay Insurance");
    EXPECT_EQ(SafeStrToDate(stored(res, "COIEXPIRY")), QDate(2028, 3, 31));
    EXPECT_EQ(stored(res, "ID1"), "003");
    EXPECT_EQ(stored(res, "ID2"), "");
    EXPECT_EQ(stored(res, "ID3"), "001");
    EXPECT_EQ(stored(res, "TIMEATRES1"), "1000");
    EXPECT_EQ(stored(res, "TIMEATRES3"), "0206");
    EXPECT_EQ(CardNumberOf(stored(res, "CARDNUMBER")), "5500000000000004");
    EXPECT_EQ(stored(res, "CARDEXPIRE"), "0629");
    EXPECT_EQ(stored(res, "CARDNAME"), "A N OTHER");
    EXPECT_EQ(stored(res, "INVOICEFAO"), "Accounts");
}

// A reservation with an order number, cash received against it, booked out and booked in
// damaged: the order number, the receipt and the damage typed are the model's, saved from it,
// and the booking loaded shows what was stored, its numbers and status in the header. "&New"
// leaves none of them.
TEST_F(BookingModelScreen, TheOrderNumberAReceiptAndTheDamageInAreSavedFromTheModelAndShownAsStored)
{
    start(false);
    hire(3, "09.00", "09.00");
    card();
    setBox(s, "BookingReference", "PO 4411");
    EXPECT_EQ(m().BookingReference, "PO 4411");
    save();
    const int res = lastReservation();
    EXPECT_EQ(stored(res, "BOOKREF"), "PO 4411");
    EXPECT_EQ(m().BookingReference, "");
    EXPECT_EQ(s->Text("BookingReference"), "");

    // Cash received against the reservation: the day received is the receipt's.
    choose(false, res);
    EXPECT_EQ(m().ReservationNumber, res);
    EXPECT_EQ(s->Text("ReserveNo"), FormatNumber6(std::int64_t(res)));
    EXPECT_EQ(s->Text("AgreeNo"), "");
    EXPECT_EQ(s->Text("Status"), "Entered   ");
    EXPECT_EQ(s->Text("ResNo"), QString::number(res));
    EXPECT_EQ(m().NumberSought, res);
    responder->typed = {"JANE"};
    responder->script = {Answer::Yes};
    click("btnCash");
    ASSERT_EQ(s->State().OperationType, Op::boReceiveCash) << texts().join("|").toStdString();
    EXPECT_EQ(m().CashReceiptDate, db::today());
    EXPECT_EQ(m().CashReceiptAmount, Currency());
    EXPECT_EQ(s->Text("CashReceiptDate"), FormatDateDMY(db::today()));
    setBox(s, "CashReceiptAmount", "20");
    ASSERT_TRUE(life().CashReceiptAmountExit(*s)) << texts().join("|").toStdString();
    EXPECT_EQ(m().CashReceiptAmount, Currency::fromInt(20));
    EXPECT_EQ(s->Text("CashReceiptAmount"), "   20.00");
    EXPECT_EQ(m().CashReceivedOn, db::today());
    EXPECT_EQ(s->Text("CashReceivedOn"), FormatDateDMY(db::today()));
    auto* methods = s->findChild<QComboBox*>("CashReceiptMethod");
    methods->setCurrentIndex(methods->findData("CHQ"));
    responder->seen.clear();
    s->btnAcceptClick();
    EXPECT_EQ(texts(), QStringList{"Confirm record changes"});
    ASSERT_EQ(s->State().OperationType, Op::boIdle) << texts().join("|").toStdString();
    EXPECT_EQ(stored(res, "TOTALPAID"), "20");
    EXPECT_EQ(SafeStrToDate(stored(res, "CASHDATE")), db::today());
    EXPECT_EQ(stored(res, "BOOKREF"), "PO 4411");

    // Booked out, then booked in damaged: the damage in starts empty, the clerk types it.
    bookOut(res, 14, 2000);
    const int ra = raOf(res);
    ASSERT_GT(ra, 0);
    now(db::today().addDays(3));
    choose(true, ra);
    EXPECT_EQ(s->Text("AgreeNo"), FormatNumber6(std::int64_t(ra)));
    EXPECT_EQ(s->Text("Status"), "Booked out");
    responder->typed = {"JANE"};
    responder->script = {Answer::Yes, Answer::Yes, Answer::Yes};
    click("btnBookIn");
    ASSERT_EQ(s->State().OperationType, Op::boBookIn) << texts().join("|").toStdString();
    EXPECT_EQ(m().DamageIn1, "");
    EXPECT_EQ(m().DamageIn2, "");
    EXPECT_EQ(m().ReturnCode, "");
    EXPECT_EQ(m().BookedInOn, db::today());
    EXPECT_EQ(m().BookedInBy, "JANE");
    EXPECT_EQ(s->Text("BookedInOn"), FormatDateDMY(db::today()));
    EXPECT_EQ(s->Text("BookedInBy"), "JANE");
    setBox(s, "DamageIn1", "Dent rear bumper");
    setBox(s, "DamageIn2", "Mirror cracked");
    setBox(s, "cbReturn", 1);
    EXPECT_EQ(m().DamageIn1, "Dent rear bumper");
    EXPECT_EQ(m().DamageIn2, "Mirror cracked");
    setBox(s, "MileageIn", "2300");
    pricing().MileageInExit(*s);
    save();
    EXPECT_EQ(stored(res, "DAMAGEIN1"), "Dent rear bumper");
    EXPECT_EQ(stored(res, "DAMAGEIN2"), "Mirror cracked");
    EXPECT_EQ(stored(res, "RETURNC"), "002");
    EXPECT_EQ(stored(res, "BOOKREF"), "PO 4411");
    EXPECT_EQ(stored(res, "INVOICED"), "JANE");
    EXPECT_EQ(SafeStrToDate(stored(res, "INVDATE")), db::today());

    // Loaded: what is shown is what is stored, and the model holds it.
    start(true);
    choose(true, ra);
    const QList<QPair<const char*, QString>> shown = {
        {"BookingReference", stored(res, "BOOKREF")},
        {"DamageIn1", stored(res, "DAMAGEIN1")},
        {"DamageIn2", stored(res, "DAMAGEIN2")},
        {"EnteredOn", FormatDateDMY(SafeStrToDate(stored(res, "BOOKDATE")))},
        {"EnteredBy", stored(res, "ENTERED")},
        {"BookedOutOn", FormatDateDMY(SafeStrToDate(stored(res, "RADATE")))},
        {"BookedOutAt", stored(res, "RATIME")},
        {"BookedOutBy", stored(res, "BOOKEDOUT")},
        {"BookedInOn", FormatDateDMY(SafeStrToDate(stored(res, "INVDATE")))},
        {"BookedInBy", stored(res, "INVOICED")},
        {"BookedInCashOut", stored(res, "CASHOUT")},
        {"CashReceivedOn", FormatDateDMY(SafeStrToDate(stored(res, "CASHDATE")))},
        {"BookedInOnCaption", "Agreement invoiced on"},
        {"ReserveNo", FormatNumber6(std::int64_t(res))},
        {"AgreeNo", FormatNumber6(std::int64_t(ra))},
        {"ResNo", QString::number(ra)},
        {"Status", "Invoiced  "}};
    for (const auto& [box, text] : shown) {
        EXPECT_EQ(s->Text(box), text) << box;
        EXPECT_FALSE(text.trimmed().isEmpty()) << box;
    }
    EXPECT_EQ(m().BookingReference, "PO 4411");
    EXPECT_EQ(m().DamageIn1, "Dent rear bumper");
    EXPECT_EQ(m().DamageIn2, "Mirror cracked");
    EXPECT_EQ(m().BookedInOn, db::today());
    EXPECT_EQ(m().BookedInBy, "JANE");
    EXPECT_EQ(m().BookedOutBy, stored(res, "BOOKEDOUT"));
    EXPECT_EQ(m().ReservationNumber, res);
    EXPECT_EQ(m().AgreementNumber, ra);

    // "&New": none of them is left, in the model or on the screen.
    start(true);
    for (const char* box : {"BookingReference", "DamageIn1", "DamageIn2", "BookedInOn", "BookedInBy",
                            "BookedInCashOut", "CashReceivedOn", "ReserveNo", "AgreeNo", "Status", "ResNo"})
        EXPECT_EQ(s->Text(box), "") << box;
    EXPECT_EQ(s->Text("BookedInOnCaption"), "Agreement invoiced on");
    EXPECT_EQ(s->Text("EnteredOn"), FormatDateDMY(db::today()));
    EXPECT_EQ(m().BookingReference, "");
    EXPECT_EQ(m().DamageIn1, "");
    EXPECT_EQ(m().ReservationNumber, 0);
    EXPECT_EQ(m().AgreementNumber, 0);
    EXPECT_FALSE(m().StatusRead);
    s->CancelTheLot(false);
}

// The account an invoice is made out to and the renter the header names are the model's, as
// the company entered shows them: typed, left, and emptied again.
TEST_F(BookingModelScreen, TheInvoiceAccountAndTheRenterNamedAreTheModels)
{
    EmptyScreen::start(true, true, 1); // a company rental
    ASSERT_TRUE(s->State().CompanyRental);
    s->SetText("CompanyName", "ACME LTD");
    s->findChild<QLineEdit*>("RenterAccount")->setText("ACME01");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(s->findChild<QLineEdit*>("CompanyName"), &out);
    EXPECT_EQ(s->Text("DRenterName"), "ACME LTD");
    EXPECT_EQ(m().RenterName, "ACME LTD");
    EXPECT_EQ(m().InvoiceAccount, "ACME01");
    EXPECT_EQ(lifecycle::InvoiceAccount(*s), "ACME01");
    s->findChild<QLineEdit*>("RenterAccount")->clear();
    EXPECT_EQ(m().InvoiceAccount, "");
    EXPECT_EQ(lifecycle::InvoiceAccount(*s), "");
    s->CancelTheLot(false);
    EXPECT_EQ(m().RenterName, "");
    EXPECT_EQ(s->Text("DRenterName"), "");
}
