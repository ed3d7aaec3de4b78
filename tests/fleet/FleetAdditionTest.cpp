// Adding vehicles on the fleet screen offscreen: the registration and its earlier records,
// the dialog's kinds, proposals and ordered checks with their messages, a new make and
// model on the way, the writing of the vehicle (unit counter, statistics, the MID date) and
// the reinstatement of removed temporary and permanent vehicles.
#include "FleetScreenFixture.h"

#include "dataui/DataGrid.h"
#include "dataui/FieldEdit.h"
#include "db/Clock.h"
#include "platform/PageControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace mastertest;
using fleettest::FleetScreen;
using master::MaintMode;
using platform::Answer;

namespace {

// Builds on the fleet screen fixture with steps shared by the tests: start an addition, pick a
// make and model, fill a whole owned motorcycle. The steps drive the real handlers of the screen,
// so a test has to queue its answers with script before the step that raises the question.
struct FleetAddition : FleetScreen {
    void SetUp() override
    {
        // The base set-up runs first, then the extra group goes in before any test opens the
        // screen. The later picks by "MC" depend on this record: without it indexStarting gives -1
        // and the group box would be left with no choice.
        FleetScreen::SetUp();
        add("GROUPS", {{"GROUP", "MC"}, {"DESC", "Motorcycle"}, {"VCLTYPE", "008"}, {"MOT1", 3}, {"MOT2", 1}});
    }
    // Insert, the registration and Enter.
    static void startAddition(TFleetMaint* s, const QString& reg)
    {
        s->btnInsertClick();
        focus(s->IRegNo);
        type(s->IRegNo, reg);
        enter(s->IRegNo);
    }
    // Takes the record the list stands on as the choice, as if the list had been left on that row.
    // The partial seek lands on a key that begins with the upper-cased text. An ASSERT that fails
    // here returns from this helper and not from the test, so the test carries on after it.
    static void chooseMakeModel(TFleetMaint* s, const QString& makeStart)
    {
        s->btnSelectMakeClick();
        // isVisibleTo asks whether the panel would show if the screen did, so the check holds
        // offscreen too.
        ASSERT_TRUE(s->VTypeListPanel->isVisibleTo(s));
        ASSERT_TRUE(s->VTypeLink().seek(makeStart.toUpper(), db::SeekMode::Partial));
        s->DBGVPanelExit();
    }
    // Setting the text from code does not move the focus, so no exit handler runs because of it.
    // Tests that need a proposal made on leaving a field move the focus or call the exit handler
    // themselves.
    static void setText(QLineEdit* e, const QString& text) { e->setText(text); }
    // Gives -1 when nothing matches. The match ignores case and counts the blank in "A " as part
    // of the text, so that search does not stop at an entry such as "AB".
    static int indexStarting(QComboBox* c, const QString& text) { return c->findText(text, Qt::MatchStartsWith); }
    // A complete owned motorcycle, up to the question.
    static void fillOwned(TFleetMaint* s)
    {
        // The kind comes first because it decides which fields the dialog shows; 0 is the
        // permanently owned vehicle, which has a purchase price to fill in. With the values below
        // the checks pass and the next thing asked is whether to add the vehicle.
        s->IVehicleType->setCurrentIndex(0);
        s->IGroup->setCurrentIndex(indexStarting(s->IGroup, "MC"));
        setText(s->IVin, "JH2KF123");
        chooseMakeModel(s, "Honda");
        setText(s->ISize, "110");
        s->IBreakdown->setCurrentIndex(0);
        setText(s->IMileage, "15");
        setText(s->INextServMiles, "4000");
        setText(s->IInsure, "2500");
        setText(s->IBuyPrice, "2400.00");
    }
};

} // namespace

// Each registration here is refused before the dialog opens. Every refusal has to put the screen
// back into its reading state, because the next case starts on the same screen.
TEST_F(FleetAddition, TheRegistrationDecides)
{
    addVehicle(1, "AB12CDE");
    addVehicle(2, "TE24MPO", {{"TEMPORARY", true}, {"STATUS", 0}, {"D_TON", QDate(2024, 7, 1)}});
    TFleetMaint* s = openScreen();
    struct Case {
        const char* reg;
        const char* message;
    };
    // Three ways to be refused: nothing typed, a permanent vehicle on the fleet, and a temporary
    // one whose status is 0. The second is typed in lower case, so the search has to find the
    // stored AB12CDE regardless of case.
    const Case cases[] = {{"", "Please enter the registration number"},
                          {"ab12cde", "This vehicle is currently on your fleet"},
                          {"TE24MPO", "This registration number is currently reinstated"}};
    for (const Case& c : cases) {
        boxes().seen.clear();
        startAddition(s, c.reg);
        EXPECT_EQ(texts(), QStringList({c.message})) << c.reg;
        EXPECT_FALSE(s->Adding());
        EXPECT_EQ(s->Mode(), MaintMode::Read);
        // A range left behind by the registration search would keep the rest of the fleet out of
        // reach after the refusal.
        EXPECT_FALSE(s->Vehicles().hasScope());
        EXPECT_EQ(s->ShowChoice(), 1);
    }
    EXPECT_EQ(count("VEHICLE"), 2);
}

// Covers both ways out of a started addition, Escape and an empty kind list. Both raise the same
// question, No keeps the dialog and Yes leaves no vehicle record behind.
TEST_F(FleetAddition, EscapeAsksBeforeTheAdditionIsDropped)
{
    TFleetMaint* s = openScreen();
    startAddition(s, "NE24WVH");
    ASSERT_TRUE(s->AddDialogShown());
    EXPECT_FALSE(s->Grid->isVisibleTo(s));
    EXPECT_FALSE(s->Pages->isVisibleTo(s));
    // The parent of the button is checked, as the whole panel that holds it is hidden while the
    // dialog is up.
    EXPECT_FALSE(s->btnClose->parentWidget()->isVisibleTo(s));
    // The registration has been checked by now, so it is locked; a change at this point would
    // bypass the search for earlier records.
    EXPECT_FALSE(s->IRegNo->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), s->IVehicleType);
    // The answer is queued before the key press, since the question is asked and answered while
    // the key is being handled.
    script({Answer::No});
    press(s->IColour, Qt::Key_Escape);
    EXPECT_EQ(texts(), QStringList({"Do you want to reject the addition of this vehicle"}));
    EXPECT_TRUE(s->AddDialogShown());
    script({Answer::Yes});
    press(s->IColour, Qt::Key_Escape);
    EXPECT_FALSE(s->Adding());
    EXPECT_EQ(s->Mode(), MaintMode::Read);
    EXPECT_EQ(count("VEHICLE"), 0);
    // Leaving the kind list without a choice ends the addition too, after the same question.
    startAddition(s, "NE24WVH");
    // The questions of the Escape part are still on the list, so it is emptied to let the
    // comparison below count this one question alone.
    boxes().seen.clear();
    script({Answer::Yes});
    s->IVehicleTypeExit();
    EXPECT_EQ(texts(), QStringList({"Do you want to reject the addition of this vehicle"}));
    EXPECT_FALSE(s->Adding());
}

// Leaving "Vehicle type" empty for another field, or opening its list, once threw the new
// vehicle away without a word.
TEST_F(FleetAddition, LeavingTheKindEmptyAsksBeforeTheAdditionIsDropped)
{
    TFleetMaint* s = openScreen();
    startAddition(s, "NE24WVH");
    ASSERT_EQ(QApplication::focusWidget(), s->IVehicleType);

    // Its own list opening takes nothing away.
    s->IVehicleType->showPopup();
    // Opening and closing the list moves the focus about. Running the pending events after each
    // step gives a delayed reaction its chance to appear before the test claims that nothing was
    // asked.
    QCoreApplication::processEvents();
    s->IVehicleType->hidePopup();
    QCoreApplication::processEvents();
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    EXPECT_TRUE(s->AddDialogShown());

    // Another field clicked: the question; No keeps the addition and asks for the kind again.
    s->IVehicleType->setFocus();
    QCoreApplication::processEvents();
    boxes().seen.clear();
    script({Answer::No});
    // The mouse reason stands for a click on the other field, while the later part uses the Tab
    // reason, so both usual ways of leaving the list are covered.
    s->IColour->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(texts(), QStringList({"Do you want to reject the addition of this vehicle"}));
    EXPECT_TRUE(s->AddDialogShown());
    EXPECT_EQ(s->IKindCaption->text(), "");
    // After No the focus must be back on the kind list. If it stayed on the colour, the clerk
    // could go on filling in a vehicle that has no kind.
    EXPECT_EQ(QApplication::focusWidget(), s->IVehicleType);

    // With a kind chosen, leaving the list asks nothing.
    s->IVehicleType->setCurrentIndex(0);
    boxes().seen.clear();
    s->IColour->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    EXPECT_TRUE(s->AddDialogShown());
    EXPECT_EQ(count("VEHICLE"), 0);
}

// Walks one open dialog through the three kinds, so it also shows that captions and fields follow
// a change of mind and not just the first choice.
TEST_F(FleetAddition, TheKindDecidesTheFields)
{
    TFleetMaint* s = openScreen();
    startAddition(s, "NE24WVH");
    // isHidden looks at the widget's own flag and not at its parents, which suits an offscreen
    // dialog. A field counts as shown when its caption is shown as well, so each widget passed in
    // needs an entry in ICaptions.
    auto shown = [s](QWidget* w) { return !w->isHidden() && !s->ICaptions.value(w)->isHidden(); };
    s->IVehicleType->setCurrentIndex(0);
    EXPECT_EQ(s->IKindCaption->text(), "Permanently owned vehicle");
    EXPECT_TRUE(shown(s->IBuyPrice));
    EXPECT_TRUE(shown(s->IOwner));
    EXPECT_EQ(s->ICaptions.value(s->IBuyFrom)->text(), "Vehicle purchased from");
    EXPECT_EQ(s->ICaptions.value(s->ISellOn)->text(), "Date vehicle is to be sold on");
    s->IVehicleType->setCurrentIndex(1);
    EXPECT_FALSE(shown(s->IBuyPrice));
    EXPECT_FALSE(shown(s->IOwner));
    EXPECT_EQ(s->ICaptions.value(s->IBuyFrom)->text(), "Vehicle source");
    EXPECT_EQ(s->ICaptions.value(s->ISellOn)->text(), "Date vehicle due back");
    s->IVehicleType->setCurrentIndex(2);
    // The casts give the braced list a single element type; the fields are of different classes
    // and the loop could not deduce a type from them otherwise.
    for (QWidget* w : {static_cast<QWidget*>(s->INextServ), static_cast<QWidget*>(s->INextServMiles),
                       static_cast<QWidget*>(s->ISellOn), static_cast<QWidget*>(s->IFirstReg),
                       static_cast<QWidget*>(s->IMot), static_cast<QWidget*>(s->IRfl), static_cast<QWidget*>(s->IRadio),
                       static_cast<QWidget*>(s->IKey), static_cast<QWidget*>(s->IVin)})
        EXPECT_FALSE(shown(w));
    EXPECT_EQ(s->ICaptions.value(s->IBuyFrom)->text(), "Vehicle source");
    // The starting values.
    EXPECT_EQ(s->IFirstReg->text(), "10/07/2024");
    // The starting dates are counted from today, 10/07/2024: the service six months on, the MOT a
    // year on, the first registration and the RFL today itself. They are read while the third kind
    // hides these fields, so hiding does not empty them.
    EXPECT_EQ(s->INextServ->text(), "10/01/2025");
    EXPECT_EQ(s->IMot->text(), "10/07/2025");
    EXPECT_EQ(s->IRfl->text(), "10/07/2024");
    EXPECT_EQ(s->IBuyPrice->text(), "0.00");
    EXPECT_TRUE(s->ISpare->isChecked());
    EXPECT_TRUE(s->IIType->isHidden());
    s->IImmobiliser->setChecked(true);
    // The immobiliser type appears when the tick is set, and it was hidden before that.
    EXPECT_FALSE(s->IIType->isHidden());
    // A tachograph means the distances are kept in kilometres, so both distance captions have to
    // change together.
    s->ITacho->setChecked(true);
    EXPECT_EQ(s->ICaptions.value(s->IMileage)->text(), "Current kilometres");
    EXPECT_EQ(s->ICaptions.value(s->INextServMiles)->text(), "Next service due at (kilometres)");
}

// Checks the values that the dialog works out from others. The handlers are called in the order a
// clerk would trigger them, and each part relies on what the part before left in the fields.
TEST_F(FleetAddition, TheDialogsProposals)
{
    TFleetMaint* s = openScreen();
    startAddition(s, "NE24WVH");
    s->IVehicleType->setCurrentIndex(0);
    s->IGroup->setCurrentIndex(indexStarting(s->IGroup, "A "));
    setText(s->IFirstReg, "29/02/2012");
    s->IFirstRegExit();
    // Three years after 29/02/2012 there is no 29 February, so the count goes by 28/02/2015 and
    // the MOT date is the day before it. The RFL date is a year on and falls on the last day of
    // February in both examples, also for a registration in the middle of March.
    EXPECT_EQ(s->IMot->text(), "27/02/2015");
    EXPECT_EQ(s->IRfl->text(), "28/02/2013");
    setText(s->IFirstReg, "15/03/2020");
    s->IFirstRegExit();
    EXPECT_EQ(s->IRfl->text(), "28/02/2021");

    chooseMakeModel(s, "Ford"); // 12000 to the first service, 9000 between
    EXPECT_EQ(s->ChosenMakeModel(), 103);
    setText(s->IMileage, "15000");
    s->INextServMilesEnter();
    // 15000 is past the first service at 12000, so the interval is added to the current mileage:
    // 15000 + 9000 = 24000. The leading blank pads the number to six characters.
    EXPECT_EQ(s->INextServMiles->text(), " 24000");
    // A proposal is made when the field holds 0, so it is reset before the second example. At 500
    // miles the first service is still ahead and its 12000 is proposed unchanged.
    setText(s->INextServMiles, "0");
    setText(s->IMileage, "500");
    s->INextServMilesEnter();
    EXPECT_EQ(s->INextServMiles->text(), " 12000");
    s->INextServMilesEnter(); // not 0 any more: kept
    EXPECT_EQ(s->INextServMiles->text(), " 12000");

    // Leaving the insurance value proposes the prices.
    focus(s->IInsure);
    // The new value is set while the field has the focus, so moving on to the next field runs the
    // real exit handler. Further down the focus is elsewhere already and the handler is called
    // directly.
    setText(s->IInsure, "8500");
    focus(s->IBuyFrom);
    EXPECT_EQ(s->IBuyPrice->text(), "8500.00");
    EXPECT_EQ(s->ISellPrice->text(), "8500.00");
    // A value above the purchase price's limit is not proposed as the price.
    setText(s->IInsure, "150000");
    s->IInsureExit();
    // 150000 is over the 99999.99 that the purchase price may hold, so the earlier 8500.00 stays
    // there, while the selling price has no such limit here and takes the new value.
    EXPECT_EQ(s->IBuyPrice->text(), "8500.00");
    EXPECT_EQ(s->ISellPrice->text(), "150000.00");

    // The insurance group follows the model and the engine size.
    setText(s->ISize, "3000");
    s->IGroupExit();
    // With the same Ford, 3000 gives group 4 and 1600 gives group 1, so the engine size alone
    // moves the result. Leaving the vehicle group is what sets off the calculation.
    EXPECT_EQ(s->IVemkoGroup->currentData().toString(), "4");
    setText(s->ISize, "1600");
    s->IGroupExit();
    EXPECT_EQ(s->IVemkoGroup->currentData().toString(), "1");
}

// Proves the order of the checks by mending one fault at a time. Each press of the add button has
// to report exactly one message, the first fault still left, and stop there.
TEST_F(FleetAddition, TheChecksRunInOrder)
{
    addModel(109, "Iveco", "Daily", "35S", "001", 20000, 20000, 26, 3.5);
    TFleetMaint* s = openScreen();
    startAddition(s, "NE24WVH");
    s->IVehicleType->setCurrentIndex(0);
    setText(s->ISize, "0");
    setText(s->IVin, "");
    struct Step {
        const char* message;
        std::function<void()> mend;
    };
    // Each mend cures the message beside it and leaves, or creates, the fault of the next row. The
    // size goes 0, 49, 50 to show that 50 itself is accepted, and the first registration goes from
    // empty to 31/02/2024, which is not a date, and then to a real one. A new check has to be put
    // in at its place in this order.
    const Step steps[] = {
        {"You must enter the group", [s] { s->IGroup->setCurrentIndex(indexStarting(s->IGroup, "MC")); }},
        {"You must enter the VIN number", [s] { setText(s->IVin, "JH2KF123"); }},
        {"You have not selected the make and model", [s] { chooseMakeModel(s, "Honda"); }},
        {"The minimum value is 50", [s] { setText(s->ISize, "49"); }},
        {"The minimum value is 50", [s] { setText(s->ISize, "50"); }},
        {"You must enter the breakdown cover", [s] { s->IBreakdown->setCurrentIndex(0); }},
        {"The minimum value is 1", [s] { setText(s->IMileage, "15"); }},
        {"You must enter the date first registered", [s] { setText(s->IFirstReg, "31/02/2024"); }},
        {"This is an invalid date for the date first registered", [s] { setText(s->IFirstReg, "01/02/2024"); }},
        // (Leaving the first registration proposed the MOT and RFL dates; the RFL date is emptied.)
        {"The minimum value is 1", [s] { setText(s->INextServMiles, "4000"); setText(s->IRfl, ""); }},
        {"You must enter the RFL date", [s] { setText(s->IRfl, "31/01/2025"); }},
        {"The minimum value is 1", [s] { setText(s->IInsure, "2500"); }},
        {"The minimum value is 1", [s] { setText(s->IBuyPrice, "100000"); }},
        {"The maximum value is 99999.99", [s] { setText(s->IBuyPrice, "2400"); }},
    };
    // The dialog starts with today's date here, so it has to be emptied for the "must enter"
    // message to come up.
    setText(s->IFirstReg, "");
    for (const Step& step : steps) {
        boxes().seen.clear();
        s->btnAddVclClick();
        // ASSERT and not EXPECT: once one message is wrong, the mends no longer match the faults
        // and the rows after it would mean nothing.
        ASSERT_EQ(texts(), QStringList({step.message}));
        step.mend();
    }
    // The model fits the tariff only with a motorcycle group; no hint while adding.
    s->IGroup->setCurrentIndex(indexStarting(s->IGroup, "A "));
    boxes().seen.clear();
    s->btnAddVclClick();
    EXPECT_EQ(texts(), QStringList({"The make and model insurance type is : Motorcycle\n"
                                    "The vehicle group type of vehicle is : Car\n"
                                    "Please set the correct make and model and price tariff for this vehicle"}));
    // Going back to the motorcycle group clears the last obstacle, so the next press reaches the
    // question. No to it must keep the dialog and its entries, and the price is shown with its two
    // decimals by then.
    s->IGroup->setCurrentIndex(indexStarting(s->IGroup, "MC"));
    boxes().seen.clear();
    script({Answer::No});
    s->btnAddVclClick();
    EXPECT_EQ(texts(), QStringList({"Do you really want to add this vehicle"}));
    EXPECT_TRUE(s->AddDialogShown());
    EXPECT_EQ(count("VEHICLE"), 0);
    EXPECT_EQ(s->IBuyPrice->text(), "2400.00");
}

// Follows an owned vehicle from the question to its stored record, then through the depreciation
// rate, which the dialog does not ask for and which has to be accepted on its own page.
TEST_F(FleetAddition, AnOwnedVehicleIsWrittenAndCompletedOnItsDepreciationPage)
{
    setCounter(4, 20);
    {
        // The block closes the table before the screen is opened. The date is set to yesterday,
        // later than the value expected after the addition, so the test can see it being moved
        // back.
        db::Table system;
        open(system, "SYSTEM");
        system.edit();
        system.field("DMID").setAsDate(QDate(2024, 7, 9));
        system.post();
    }
    TFleetMaint* s = openScreen();
    startAddition(s, "NE24WVH");
    fillOwned(s);
    script({Answer::Yes});
    s->btnAddVclClick();
    EXPECT_EQ(texts(), QStringList({"Do you really want to add this vehicle"}));
    EXPECT_FALSE(s->Adding());
    // The counter holds the last unit given out: it goes from 20 to 21 and the new vehicle is
    // stored under 21.
    EXPECT_EQ(counter(4), 21);
    EXPECT_EQ(vehicle(21, "REG_NO"), "NE24WVH");
    EXPECT_EQ(vehicle(21, "GROUP"), "MC");
    EXPECT_EQ(vehicle(21, "VTYPE"), "107");
    EXPECT_EQ(vehicle(21, "SIZE"), "110");
    EXPECT_EQ(vehicle(21, "BREAKDOWN"), "AA");
    // Nobody typed this value, the purchase date or the insurance group. The month is today's year
    // and month run together, and the purchase date is today.
    EXPECT_EQ(vehicle(21, "MTHON"), "202407");
    EXPECT_EQ(vehicle(21, "D_PURCHASE"), "10/07/2024");
    EXPECT_EQ(vehicle(21, "VEMKOGRP"), "1");
    EXPECT_EQ(vehicleMoney(21, "BUYPRICE"), Currency::fromInt(2400));
    EXPECT_EQ(stat("FLEETADD"), Currency::fromInt(1));
    {
        db::Table system;
        open(system, "SYSTEM");
        // Seven days before today, 10/07/2024, although 09/07/2024 was stored before. The table is
        // opened afresh to read what was really written.
        EXPECT_EQ(system.field("DMID").asDate(), QDate(2024, 7, 3));
    }
    // The new vehicle stands in edit mode on its depreciation page.
    EXPECT_EQ(s->Mode(), MaintMode::Edit);
    EXPECT_TRUE(s->MainLink().isEditing());
    EXPECT_EQ(current(s, "UNIT"), "21");
    EXPECT_EQ(s->Pages->currentWidget(), s->PageDepreciation);
    EXPECT_EQ(s->ShowChoice(), 1);
    boxes().seen.clear();
    s->btnAcceptClick();
    // Accepting without a rate is refused, which keeps the new record in edit mode until the
    // depreciation is known.
    EXPECT_EQ(texts(), QStringList({"You must enter the depreciation"}));
    focus(s->DeprRate);
    // The text is selected so that the typed 20 replaces what the field holds and is not added to
    // it.
    s->DeprRate->selectAll();
    type(s->DeprRate, "20");
    script({Answer::Yes});
    s->btnAcceptClick();
    EXPECT_EQ(s->Mode(), MaintMode::Read);
    EXPECT_EQ(vehicleMoney(21, "DEPRRATE"), Currency::fromInt(20));
}

// With no makes and models stored there is nothing to choose from, so the addition runs through
// the panel for a new one and back to the list. The table is cleared before the screen opens, so
// the screen starts with an empty list.
TEST_F(FleetAddition, ANewMakeAndModelOnTheWay)
{
    clear("VTYPE");
    setCounter(7, 300);
    TFleetMaint* s = openScreen();
    startAddition(s, "NE24WVH");
    s->IVehicleType->setCurrentIndex(1);
    // No makes and models yet: the new-make panel opens at once.
    s->btnSelectMakeClick();
    ASSERT_TRUE(s->NewMakePanel->isVisibleTo(s));
    EXPECT_EQ(s->NFirstService->text(), "12000");
    EXPECT_EQ(s->NServiceWeeks->text(), "26");
    // The insurance type starts on an entry that needs no extra figure. The first entry asks for a
    // weight, which brings in the extra field with 0.0 and so a further check below.
    EXPECT_EQ(s->NInsuranceType->currentIndex(), 2);
    EXPECT_TRUE(s->NExtra->isHidden());
    s->NInsuranceType->setCurrentIndex(0);
    EXPECT_EQ(s->NExtraCaption->text(), "Weight (tonnes)");
    EXPECT_EQ(s->NExtra->text(), "0.0");
    struct Step {
        const char* message;
        std::function<void()> mend;
    };
    // As with the vehicle, each row mends one fault so that the next one shows. The weeks start
    // from a valid 26 and are set to 0 before the loop to make the third row fail.
    const Step steps[] = {
        {"You must enter the make", [s] { s->NMake->setText("Iveco"); }},
        {"You must enter the vehicle model", [s] { s->NModel->setText("Daily 35S14 Van"); }},
        {"The minimum value is 1", [s] { s->NServiceWeeks->setText("52"); }},
        {"You must enter the derivative", [s] { s->NDerivative->setText("35S14"); }},
        {"The minimum value is 1", [s] { s->NExtra->setText("3.5"); }},
    };
    s->NServiceWeeks->setText("0");
    for (const Step& step : steps) {
        boxes().seen.clear();
        s->btnAddMakeClick();
        ASSERT_EQ(texts(), QStringList({step.message}));
        step.mend();
    }
    s->btnAddMakeClick();
    EXPECT_FALSE(s->NewMakePanel->isVisibleTo(s));
    EXPECT_TRUE(s->VTypeListPanel->isVisibleTo(s));
    EXPECT_EQ(counter(7), 301);
    // The key is the counter's new value, right-aligned to six characters, so the three leading
    // blanks belong to it.
    EXPECT_EQ(stored("VTYPE", "TYPE", "   301", "MAKE"), "Iveco");
    EXPECT_EQ(stored("VTYPE", "TYPE", "   301", "MODELTYPE"), "Daily 35S14 Van");
    EXPECT_EQ(stored("VTYPE", "TYPE", "   301", "INSTYPE"), "001");
    EXPECT_EQ(stored("VTYPE", "TYPE", "   301", "WEIGHT"), "3.5");
    EXPECT_EQ(stored("VTYPE", "TYPE", "   301", "WSERV"), "52");
    s->DBGVPanelExit();
    EXPECT_EQ(s->ChosenMakeModel(), 301);
    EXPECT_FALSE(s->VTypeListPanel->isVisibleTo(s));
    // The test enters no fuel, yet the details read Petrol, so that is what a new make and model
    // starts with.
    EXPECT_TRUE(s->IMakeDetails->text().startsWith("Iveco, Petrol"));
}

// A temporary vehicle that returns gets a second record under a new unit. The removed record keeps
// its status and end date, so the earlier stay on the fleet remains on file.
TEST_F(FleetAddition, ARemovedTemporaryVehicleIsReinstatedWithANewUnit)
{
    setCounter(4, 7);
    addVehicle(7, "TE24MPO", {{"TEMPORARY", true}, {"STATUS", 4}, {"D_PURCHASE", QVariant()},
                              {"D_TON", QDate(2024, 5, 1)}, {"D_TOFF", QDate(2024, 5, 3)}, {"LEASEMONTH", 25.0}});
    TFleetMaint* s = openScreen();
    // No to the question: nothing is written.
    script({Answer::No, Answer::No});
    startAddition(s, "TE24MPO");
    EXPECT_EQ(texts(), QStringList({"Do you want to change any of the vehicle details before reinstating",
                                    "Do you want to reinstate this removed temporary vehicle"}));
    EXPECT_EQ(count("VEHICLE"), 1);
    EXPECT_FALSE(s->Adding());
    script({Answer::No, Answer::Yes});
    startAddition(s, "TE24MPO");
    EXPECT_EQ(count("VEHICLE"), 2);
    EXPECT_EQ(vehicle(8, "STATUS"), "0");
    EXPECT_EQ(vehicle(8, "TEMPORARY"), "True");
    EXPECT_EQ(vehicle(7, "STATUS"), "4");
    EXPECT_EQ(vehicle(7, "D_TOFF"), "03/05/2024");
    // One addition is counted after two attempts, so the refused one left the statistics alone.
    EXPECT_EQ(stat("FLEETADD"), Currency::fromInt(1));
    EXPECT_EQ(s->Mode(), MaintMode::Read);
    EXPECT_EQ(s->ShowChoice(), 1);
    EXPECT_EQ(current(s, "UNIT"), "8");
}

// A permanent vehicle is brought back through the dialog, filled from its old record. The test
// sets most values away from the dialog's starting ones, so a field that was not copied would
// show.
TEST_F(FleetAddition, ARemovedPermanentVehicleComesBackThroughTheDialog)
{
    addVehicle(3, "AB12CDE", {{"STATUS", 5},        {"GROUP", "C"},          {"VEMKOGRP", "4"},
                              {"D_REG", QDate(2021, 4, 1)}, {"D_MOT", QDate(2024, 3, 31)}, {"D_RFL", QVariant()},
                              {"INSVAL", 9000},     {"OWNER", "Lease Co"},   {"SIZE", 1998},
                              {"COLOUR", "Silver"}, {"SPARE", false},        {"MILEAGE", 40000}});
    TFleetMaint* s = openScreen();
    script({Answer::No});
    startAddition(s, "AB12CDE");
    EXPECT_EQ(texts(), QStringList({"Do you want to reinstate this removed permanent vehicle"}));
    EXPECT_FALSE(s->Adding());
    script({Answer::Yes});
    startAddition(s, "AB12CDE");
    ASSERT_TRUE(s->AddDialogShown());
    EXPECT_EQ(s->IVin->text(), "VF1234");
    EXPECT_EQ(s->IFirstReg->text(), "01/04/2021");
    EXPECT_EQ(s->IMot->text(), "31/03/2024");
    // The old record has no RFL date, and the field has to stay empty rather than keep the date of
    // today that a new vehicle starts with.
    EXPECT_EQ(s->IRfl->text(), "");
    EXPECT_EQ(s->IInsure->text(), "  9000");
    EXPECT_EQ(s->IOwner->text(), "Lease Co");
    EXPECT_EQ(s->ISize->text(), "1998");
    EXPECT_EQ(s->IColour->text(), "Silver");
    EXPECT_FALSE(s->ISpare->isChecked());
    EXPECT_EQ(s->IGroup->currentData().toString(), "C ");
    EXPECT_EQ(s->IVemkoGroup->currentData().toString(), "4");
    EXPECT_EQ(s->IBreakdown->currentData().toString(), "AA ");
    // The old 40000 is not taken over. Mileage, price, kind and the make and model are left for
    // the clerk to enter again, so these four start as for a new vehicle.
    EXPECT_EQ(s->IMileage->text(), "0");
    EXPECT_EQ(s->IBuyPrice->text(), "0.00");
    EXPECT_EQ(s->IVehicleType->currentIndex(), -1);
    EXPECT_EQ(s->ChosenMakeModel(), 0);
}

// A make and model added from the list comes back as the list's current entry, among the
// others in their order, so that Enter takes it; and the details of a long one take the
// room kept for them, so the fields below stay where the clerk types.
TEST_F(FleetAddition, ANewMakeAndModelIsTheCurrentEntryOfTheList)
{
    setCounter(7, 300);
    TFleetMaint* s = openScreen();
    startAddition(s, "NE24WVJ");
    s->IVehicleType->setCurrentIndex(1);
    settle();
    // The positions are taken after the kind is chosen and the layout has settled, since the
    // choice of kind shows and hides fields and would move them by itself.
    const QRect sizeBefore = s->ISize->geometry();
    const QRect mileageBefore = s->IMileage->geometry();
    s->btnSelectMakeClick();
    ASSERT_TRUE(s->VTypeListPanel->isVisibleTo(s));
    // The list stands on an entry of its own (the first by make and model) before the new one.
    const QString before = s->VTypeLink().table().field("MAKE").asString().trimmed();
    // Asking for a new entry from a filled list raises a question first, unlike the empty list,
    // where the panel opens unasked.
    script({Answer::Yes});
    s->btnInsertMakeModelClick();
    ASSERT_TRUE(s->NewMakePanel->isVisibleTo(s));
    s->NMake->setText("Mercedes-Benz");
    s->NModel->setText("Sprinter 314 CDI Long Wheelbase High Roof Panel Van");
    s->NDerivative->setText("314 CDI LWB");
    s->NInsuranceType->setCurrentIndex(0);
    s->NExtra->setText("3.5");
    boxes().seen.clear();
    s->btnAddMakeClick();
    settle();
    ASSERT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    ASSERT_TRUE(s->VTypeListPanel->isVisibleTo(s));
    EXPECT_EQ(counter(7), 301);
    // Without this, the checks below could pass merely because the list had stood on such an entry
    // from the start.
    EXPECT_NE(before, "Mercedes-Benz");
    // The grid's current row is the new entry, and the list is in its usual order.
    EXPECT_EQ(s->VTypeLink().table().field("VTYPE").asInteger(), 301);
    EXPECT_EQ(s->VTypeLink().table().indexName().toUpper(), "DESC");
    // The table and the grid each keep a current position. Both are checked, as Enter in the grid
    // must take the row that the clerk sees marked.
    const QModelIndex current = s->VTypeGrid->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(s->VTypeGrid->model()->index(current.row(), 0).data().toString(), "Mercedes-Benz");
    // Enter takes it.
    enter(s->VTypeGrid);
    settle();
    EXPECT_EQ(s->ChosenMakeModel(), 301);
    EXPECT_FALSE(s->VTypeListPanel->isVisibleTo(s));
    EXPECT_TRUE(s->IMakeDetails->text().startsWith("Mercedes-Benz, Petrol")) << s->IMakeDetails->text().toStdString();
    // The long details keep to their room: the fields below have not moved.
    settle();
    EXPECT_EQ(s->ISize->geometry(), sizeBefore);
    EXPECT_EQ(s->IMileage->geometry(), mileageBefore);
    // Unmoved fields are not enough, as the text could be cut off. The height the wrapped text
    // needs at this width must also fit into the label.
    EXPECT_LE(s->IMakeDetails->heightForWidth(s->IMakeDetails->width()), s->IMakeDetails->height())
        << s->IMakeDetails->width();
}
