// The fleet screen offscreen: opening, the list and its orders, the Show choice, the display
// of owned, leased and temporary vehicles, editing (booked-out refusal, the make-and-model
// panel, the record checks and their messages, the status change), and the close question.
#include "FleetScreenFixture.h"

#include "dataui/DataGrid.h"
#include "dataui/FieldEdit.h"
#include "dataui/FieldLabel.h"
#include "master/fleet/FleetMaint.h"
#include "master/frame/FieldLookupCombo.h"
#include "platform/PageControl.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace mastertest;
using fleettest::FleetFixture;
using master::MaintMode;
using platform::Answer;

using fleettest::FleetScreen;

// Statuses 4 and 5 count as off the fleet, so the opening choice 1 lists units 1 and 4, choice 2
// the two disposed ones and choice 0 the four together. A booked-out vehicle still counts as
// current.
TEST_F(FleetScreen, OpensOnTheCurrentVehicles)
{
    addVehicle(1, "AB12CDE");
    addVehicle(2, "SO1DOFF", {{"STATUS", 4}});
    addVehicle(3, "WR1TOFF", {{"STATUS", 5}});
    addVehicle(4, "BK1OOUT", {{"STATUS", 1}, {"RA_NO", 123}});
    TFleetMaint* s = openScreen();
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
    EXPECT_EQ(s->windowTitle(), "Fleet management");
    EXPECT_EQ(s->ShowChoice(), 1);
    EXPECT_EQ(s->Vehicles().recordCount(), 2);
    EXPECT_FALSE(s->btnDelete->isVisible());
    const QStringList titles{"Reg. no.", "Vehicle group", "Status", "Unit no", "Make", "Vehicle model", "Type"};
    QAbstractItemModel* model = s->Grid->model();
    // Stops the test on a wrong column count, since the loop below indexes the titles and the
    // model with the same number.
    ASSERT_EQ(model->columnCount(), titles.size());
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ(model->headerData(i, Qt::Horizontal).toString(), titles[i]);
    // This colour marks the title the list is ordered by, here the registration; the next test
    // sees it move with the order.
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(128, 128, 0));
    EXPECT_EQ(model->data(model->index(0, 0)).toString().trimmed(), "AB12CDE");
    EXPECT_EQ(model->data(model->index(0, 4)).toString(), "Ford");
    EXPECT_EQ(model->data(model->index(0, 6)).toString(), "Owned vehicle");
    // Row 1 is BK1OOUT, as the list is in registration order. The number comes from RA_NO and is
    // padded, so the spaces are part of the expected text.
    EXPECT_EQ(model->data(model->index(1, 2)).toString(), "Booked out on RA   123");

    s->rgShowClick(2);
    QStringList disposed;
    for (s->MainLink().first(); !s->Vehicles().eof(); s->Vehicles().next())
        disposed << current(s, "REG_NO").trimmed();
    EXPECT_EQ(disposed, QStringList({"SO1DOFF", "WR1TOFF"}));
    s->rgShowClick(0);
    EXPECT_EQ(s->Vehicles().recordCount(), 4);
}

// Registration, group, status and unit put these three vehicles in four different sequences, so an
// order that did not change on a click would show.
TEST_F(FleetScreen, OrdersByTheFirstFourTitlesAndSeeksByTyping)
{
    addVehicle(5, "ZZ99ZZZ", {{"GROUP", "A"}});
    addVehicle(9, "AA11AAA", {{"GROUP", "B"}, {"STATUS", 2}});
    addVehicle(7, "MM55MMM", {{"GROUP", "A"}, {"STATUS", 3}});
    TFleetMaint* s = openScreen();
    auto order = [s] {
        QStringList regs;
        QAbstractItemModel* m = s->Grid->model();
        for (int r = 0; r < m->rowCount(); ++r)
            regs << m->data(m->index(r, 0)).toString().trimmed();
        return regs;
    };
    EXPECT_EQ(order(), QStringList({"AA11AAA", "MM55MMM", "ZZ99ZZZ"}));
    s->DBGVclTitleClick(1);
    // MM55MMM and ZZ99ZZZ are both in group A. MM55MMM comes first although its unit 7 is above 5,
    // so ties within a group fall in registration order.
    EXPECT_EQ(order(), QStringList({"MM55MMM", "ZZ99ZZZ", "AA11AAA"}));
    s->DBGVclTitleClick(2);
    EXPECT_EQ(order(), QStringList({"ZZ99ZZZ", "AA11AAA", "MM55MMM"}));
    s->DBGVclTitleClick(3);
    EXPECT_EQ(order(), QStringList({"ZZ99ZZZ", "MM55MMM", "AA11AAA"}));
    QAbstractItemModel* m = s->Grid->model();
    EXPECT_EQ(m->headerData(3, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(128, 128, 0));
    EXPECT_FALSE(m->headerData(0, Qt::Horizontal, Qt::ForegroundRole).value<QColor>().isValid());
    s->DBGVclTitleClick(4); // not an order
    EXPECT_EQ(s->Vehicles().indexName(), "UNIT");
    // Goes back to registration order, because the letter typed below is to be matched against
    // registrations; a small m finds MM55MMM.
    s->DBGVclTitleClick(0);
    focus(s->Grid);
    type(s->Grid, "m");
    EXPECT_EQ(current(s, "REG_NO").trimmed(), "MM55MMM");
}

// One screen is led through four vehicles, and the later ones are selected with the detail pages
// already open. Each change of record therefore has to show and hide the pages again, and anything
// left over from the vehicle before would fail here.
TEST_F(FleetScreen, ShowsEachKindOfVehicleByItsRules)
{
    addVehicle(1, "AB12CDE");
    addVehicle(2, "LE24ASE", {{"LEASE", true}, {"LEASEMONTH", 70.0}, {"LMILEAGE", 30000}, {"MILEAGE", 12000},
                              {"D_PURCHASE", QDate(2024, 3, 1)}, {"D_DUEBACK", QDate(2024, 7, 31)}});
    // A temporary vehicle has no purchase date. Its start on the fleet is D_TON with T_TON, which
    // DateTimeOnFleet joins below.
    addVehicle(3, "TE24MPO", {{"TEMPORARY", true}, {"LEASEMONTH", 25.0}, {"D_PURCHASE", QVariant()},
                              {"D_TON", QDate(2024, 7, 8)}, {"T_TON", "10:15"}});
    addVehicle(4, "BK1OOUT", {{"STATUS", 1}, {"RA_NO", 123}, {"TACHOGRAPH", true}});
    TFleetMaint* s = openScreen();
    dataui::DataLink& link = s->MainLink();

    select(s, "AB12CDE");
    s->ShowDetail();
    EXPECT_TRUE(s->Pages->isVisibleTo(s));
    EXPECT_FALSE(s->Grid->isVisibleTo(s));
    EXPECT_EQ(s->btnToggle->toolTip(), "View the list of vehicles");
    for (QWidget* p : {s->PageGeneral, s->PageFinancial, s->PageDepreciation, s->PageDispose, s->PageService,
                       s->PageDamage, s->PageNotes})
        EXPECT_TRUE(pageShown(s, p)) << s->Pages->tabText(s->Pages->indexOf(p)).toStdString();
    for (QWidget* p : {s->PageLeasing, s->PageTempFinancial, s->PageReturn, s->PageOffRoad, s->PageClaims})
        EXPECT_FALSE(pageShown(s, p)) << s->Pages->tabText(s->Pages->indexOf(p)).toStdString();
    EXPECT_EQ(s->PurchaseDateCaption->text(), "Date vehicle purchased");
    EXPECT_TRUE(s->btnChangeStatus->isVisibleTo(s));
    EXPECT_FALSE(s->btnRemoveTemp->isEnabled());
    // 3000.00 written off and 7000.00 left make 10000.00. The off-fleet test has 2833.33 for 17
    // months, which is 166.67 a month, so 3000.00 is 18 months.
    EXPECT_EQ(link.text("DeprToDate"), "3000.00");
    EXPECT_EQ(link.text("CurrentValue"), "7000.00");
    EXPECT_EQ(link.text("CurrentMileage"), "   5000 miles");
    EXPECT_EQ(link.text("VehicleGroup"), "Small car (Car)");
    EXPECT_EQ(link.text("EngineType"), "Petrol");
    EXPECT_EQ(link.text("CategoryDesc"), "Value up to 25,000");
    EXPECT_EQ(s->DeprRateCaption->text(), "Depreciation rate %age per year");
    EXPECT_EQ(s->VemkoGroup->currentIndex(), 0);

    select(s, "LE24ASE");
    EXPECT_TRUE(pageShown(s, s->PageLeasing));
    EXPECT_TRUE(pageShown(s, s->PageReturn));
    EXPECT_FALSE(pageShown(s, s->PageFinancial));
    EXPECT_FALSE(pageShown(s, s->PageDepreciation));
    EXPECT_FALSE(pageShown(s, s->PageDispose));
    // isHidden looks at the panel's own flag, so the answer does not depend on which page is in
    // front; isVisibleTo would also be false while a parent is hidden.
    EXPECT_FALSE(s->LeasePanel->isHidden());
    EXPECT_EQ(s->PurchaseDateCaption->text(), "Date on fleet");
    EXPECT_FALSE(s->SellOnDate->isVisibleTo(s));
    // The daily 10.00 is LEASEMONTH 70.0 divided by 7. Both end days count: 31 + 30 + 31 + 30 + 10
    // = 132.
    EXPECT_EQ(link.text("LeaseCosts"), "1320.00"); // 01/03 to 10/07: 132 days at 10.00
    // LMILEAGE 30000 less the 12000 driven gives 18000. The days left run from 10 July to
    // D_DUEBACK on 31 July, which is 21.
    EXPECT_EQ(link.text("MilesLeft"), "18000");
    EXPECT_EQ(link.text("DaysLeft"), "21");
    EXPECT_EQ(link.text("LeasedVehicle"), "Leased vehicle");

    select(s, "TE24MPO");
    EXPECT_TRUE(pageShown(s, s->PageTempFinancial));
    for (QWidget* p : {s->PageFinancial, s->PageDepreciation, s->PageDispose, s->PageService, s->PageDamage})
        EXPECT_FALSE(pageShown(s, p));
    EXPECT_TRUE(s->btnRemoveTemp->isEnabled());
    EXPECT_FALSE(s->btnChangeStatus->isVisibleTo(s));
    EXPECT_FALSE(s->Vin->isVisibleTo(s));
    EXPECT_TRUE(s->TempBox->isVisibleTo(s));
    EXPECT_FALSE(s->DatePanel->isVisibleTo(s));
    EXPECT_EQ(link.text("DateTimeOnFleet"), "08/07/2024 at 10:15");
    // For a temporary vehicle LEASEMONTH counts by the day, not by the week: 8, 9 and 10 July are
    // three days at 25.00. The first day counts in full although it began at 10:15.
    EXPECT_EQ(link.text("TempCosts"), "75.00");

    select(s, "BK1OOUT");
    EXPECT_FALSE(s->btnClaim->isEnabled());
    EXPECT_FALSE(s->btnChangeStatus->isVisibleTo(s));
    EXPECT_FALSE(s->Mileage->isEnabled());
    // TACHOGRAPH turns the captions from miles to kilometres; the number itself is not what
    // changes here.
    EXPECT_EQ(s->MileageCaption->text(), "Current kilometres");
    EXPECT_EQ(s->DueMilesCaption->text(), "Next service due at (kilometres)");
    s->ShowGrid();
    EXPECT_TRUE(s->Grid->isVisibleTo(s));
    EXPECT_EQ(s->btnToggle->toolTip(), "View or edit details of this vehicle");
}

TEST_F(FleetScreen, OffFleetVehiclesAreReadOnly)
{
    addVehicle(1, "SO1DOFF", {{"STATUS", 4}, {"SOLDTO", "Trade Cars"}, {"D_DISPOSE", QDate(2024, 6, 1)}});
    TFleetMaint* s = openScreen();
    select(s, "SO1DOFF");
    s->ShowDetail();
    EXPECT_FALSE(s->GeneralPanel->isEnabled());
    EXPECT_FALSE(s->FinancialPanel->isEnabled());
    EXPECT_FALSE(pageShown(s, s->PageDepreciation));
    EXPECT_FALSE(pageShown(s, s->PageDispose));
    EXPECT_TRUE(s->Vin->isReadOnly());
    for (QWidget* w : s->OffFleetFields)
        EXPECT_FALSE(w->isHidden());
    EXPECT_EQ(s->MainLink().text("VehicleStatus"), "Vehicle sold");
    // Depreciation of a sold vehicle stops at D_DISPOSE, 1 June, one month short of the 3000.00
    // that a vehicle still on the fleet has reached by 10 July.
    EXPECT_EQ(s->MainLink().text("DeprToDate"), "2833.33"); // 17 months to the disposal date
}

TEST_F(FleetScreen, ABookedOutVehicleCannotBeAmended)
{
    addVehicle(4, "BK1OOUT", {{"STATUS", 1}, {"RA_NO", 123}});
    TFleetMaint* s = openScreen();
    select(s, "BK1OOUT");
    s->ShowDetail();
    // The refusal comes on typing, not on Accept: the screen stays in Read, the table is not put
    // into edit and the stored VIN keeps the value addVehicle gave it.
    typeInto(s->Vin, "X");
    EXPECT_EQ(texts(), QStringList({"This vehicle cannot be amended whilst booked out"}));
    EXPECT_EQ(s->Mode(), MaintMode::Read);
    EXPECT_FALSE(s->MainLink().isEditing());
    EXPECT_EQ(vehicle(4, "VIN"), "VF1234");
}

// INSVAL, VIN and DEPRRATE are empty or zero together, so the message that comes up shows which
// check runs first: value, then VIN, then depreciation. Each Accept stops at the first failure and
// brings the page to be corrected to the front.
TEST_F(FleetScreen, AcceptChecksTheWholeRecordInOrder)
{
    addVehicle(1, "AB12CDE", {{"INSVAL", 0}, {"VIN", ""}, {"DEPRRATE", 0.0}, {"SIZE", 3000}, {"VEMKOGRP", "1"}});
    TFleetMaint* s = openScreen();
    select(s, "AB12CDE");
    s->ShowDetail();
    // Typing starts the edit under the lock; the insurance group follows the engine size.
    focus(s->EngineSize);
    s->EngineSize->selectAll();
    // The size ends at the 3000 it had before, yet the group goes from 1 to 4: typing has the
    // group worked out again, even where the stored pair did not match.
    type(s->EngineSize, "3000");
    EXPECT_EQ(s->Mode(), MaintMode::Edit);
    EXPECT_EQ(current(s, "VEMKOGRP").trimmed(), "4");
    EXPECT_EQ(s->VemkoGroup->currentIndex(), 1);

    s->btnAcceptClick();
    EXPECT_EQ(boxes().lastText(), "You must enter the vehicle value");
    EXPECT_EQ(s->Pages->currentWidget(), s->PageFinancial);
    EXPECT_EQ(QApplication::focusWidget(), s->InsuranceValue);
    s->InsuranceValue->selectAll();
    type(s->InsuranceValue, "9000");
    s->btnAcceptClick();
    EXPECT_EQ(boxes().lastText(), "Please enter the VIN number");
    EXPECT_EQ(s->Pages->currentWidget(), s->PageGeneral);
    EXPECT_EQ(QApplication::focusWidget(), s->Vin);
    type(s->Vin, "WF0AXX");
    s->btnAcceptClick();
    EXPECT_EQ(boxes().lastText(), "You must enter the depreciation");
    EXPECT_EQ(s->Pages->currentWidget(), s->PageDepreciation);
    s->DeprRate->selectAll();
    type(s->DeprRate, "25");
    // Two answers for two Accepts: Cancel keeps the edit open with the typed values, and the
    // second Accept asks again and gets Yes.
    script({Answer::Cancel, Answer::Yes});
    s->btnAcceptClick();
    EXPECT_EQ(boxes().lastText(), "Confirm record changes");
    EXPECT_EQ(s->Mode(), MaintMode::Edit);
    s->btnAcceptClick();
    EXPECT_EQ(s->Mode(), MaintMode::Read);
    EXPECT_EQ(vehicle(1, "INSVAL"), "9000");
    EXPECT_EQ(vehicle(1, "VIN"), "WF0AXX");
    EXPECT_EQ(vehicle(1, "VEMKOGRP"), "4");
    EXPECT_EQ(vehicleMoney(1, "DEPRRATE"), Currency::fromInt(25));
}

// Type 105 is a commercial vehicle and group A a car tariff. This check runs ahead of the confirm
// question, so the refusal is the single box seen.
TEST_F(FleetScreen, AModelThatDoesNotFitTheTariffIsRefusedWithTheHint)
{
    addVehicle(1, "VA12NNN", {{"VTYPE", 105}, {"GROUP", "A"}});
    TFleetMaint* s = openScreen();
    select(s, "VA12NNN");
    s->ShowDetail();
    typeInto(s->Mileage, "1");
    boxes().seen.clear();
    s->btnAcceptClick();
    EXPECT_EQ(texts(), QStringList({"The make and model insurance type is : Commercial vehicle\n"
                                    "The vehicle group type of vehicle is : Car\n"
                                    "Please set the correct make and model and price tariff for this vehicle\n"
                                    "This can be done in the Vehicle match tab on the Utilities section in Setup "
                                    "and General Maintenance"}));
    EXPECT_EQ(s->Mode(), MaintMode::Edit);
    // A van tariff fits.
    const int van = s->Group->findText("V1", Qt::MatchStartsWith);
    // findText gives -1 when nothing matches, and the lines below would then choose no entry at
    // all.
    ASSERT_GE(van, 0);
    s->Group->setCurrentIndex(van);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand for the screen to take over the new group.
    emit s->Group->activated(van);
    script({Answer::Yes});
    s->btnAcceptClick();
    EXPECT_EQ(s->Mode(), MaintMode::Read);
    EXPECT_EQ(vehicle(1, "GROUP"), "V1");
}

// Gaps in the make and model are dealt with as soon as an edit starts. Make and model are asked
// for in two input boxes, answered in order from boxes().typed, and the derivative is left to the
// panel.
TEST_F(FleetScreen, AMakeAndModelLackingDataIsCompletedFirst)
{
    addModel(110, "", "", "", "003");
    addVehicle(1, "AB12CDE", {{"VTYPE", 110}});
    TFleetMaint* s = openScreen();
    select(s, "AB12CDE");
    s->ShowDetail();
    boxes().typed = QStringList({"Peugeot", "208 Active"});
    typeInto(s->Mileage, "1");
    EXPECT_EQ(texts(), QStringList({"Please enter the make and model make", "Please enter the make and model model"}));
    // The key is the type number padded to six characters. The one model name typed goes into both
    // MODEL and MODELTYPE.
    EXPECT_EQ(stored("VTYPE", "TYPE", "   110", "MAKE"), "Peugeot");
    EXPECT_EQ(stored("VTYPE", "TYPE", "   110", "MODEL"), "208 Active");
    EXPECT_EQ(stored("VTYPE", "TYPE", "   110", "MODELTYPE"), "208 Active");
    // The derivative is still missing: the panel blocks the screen.
    EXPECT_TRUE(s->MakeModelPanelShown());
    EXPECT_TRUE(s->VTypePanel->isVisibleTo(s));
    EXPECT_FALSE(s->Pages->isEnabled());
    EXPECT_FALSE(s->btnAccept->parentWidget()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), s->VTFirstService);
    s->btnAcceptVTypeClick();
    EXPECT_TRUE(s->MakeModelPanelShown());
    typeInto(s->VTDerivative, "Active");
    s->btnAcceptVTypeClick();
    EXPECT_FALSE(s->MakeModelPanelShown());
    EXPECT_FALSE(s->VTypePanel->isVisibleTo(s));
    EXPECT_TRUE(s->Pages->isEnabled());
    // A Qt widget counts as disabled while its parent is, so this also shows that the button's
    // parent is enabled again.
    EXPECT_TRUE(s->btnAccept->isEnabled());
    EXPECT_EQ(stored("VTYPE", "TYPE", "   110", "DERIVATIVE"), "Active");
    // Completing the model does not end the edit that typing the mileage began; the vehicle still
    // has to be accepted or rejected.
    EXPECT_EQ(s->Mode(), MaintMode::Edit);
}

TEST_F(FleetScreen, TheStatusChange)
{
    addVehicle(1, "AB12CDE");
    TFleetMaint* s = openScreen();
    select(s, "AB12CDE");
    s->ShowDetail();
    s->ChangeStatusClick();
    EXPECT_EQ(s->Mode(), MaintMode::Edit);
    EXPECT_TRUE(s->NewStatus->isVisibleTo(s));
    // NewStatus works with positions in its list, not with status numbers: position 0 is status 0,
    // but position 2 is status 3. A new entry in the middle would change what NewStatusClick(2)
    // means.
    EXPECT_EQ(s->NewStatus->currentIndex(), 0);
    s->NewStatusClick(2);
    EXPECT_EQ(current(s, "STATUS"), "3");
    EXPECT_EQ(s->MainLink().text("VehicleStatus"), "In for repairs");
    EXPECT_FALSE(s->Mileage->isEnabled());
    script({Answer::Yes});
    s->btnAcceptClick();
    EXPECT_EQ(vehicle(1, "STATUS"), "3");
    EXPECT_FALSE(s->NewStatus->isVisibleTo(s));
    // Back to available, then rejected: nothing changes.
    s->ChangeStatusClick();
    EXPECT_EQ(s->NewStatus->currentIndex(), 2);
    s->NewStatusClick(0);
    // Reject asks as well, and Yes here means to throw the change away, so the stored 3 stays.
    script({Answer::Yes});
    s->btnRejectClick();
    EXPECT_EQ(vehicle(1, "STATUS"), "3");
}

TEST_F(FleetScreen, ClosingChecksTheRecordBeforeTheQuestion)
{
    addVehicle(1, "AB12CDE");
    TFleetMaint* s = openScreen();
    select(s, "AB12CDE");
    s->ShowDetail();
    focus(s->Vin);
    s->Vin->selectAll();
    press(s->Vin, Qt::Key_Backspace);
    EXPECT_EQ(s->Mode(), MaintMode::Edit);
    // close() returns false because the record checks come first: with an empty VIN the save
    // question is not reached, and No cannot be answered until the record is in order.
    EXPECT_FALSE(s->close());
    EXPECT_EQ(texts(), QStringList({"Please enter the VIN number"}));
    type(s->Vin, "WF0");
    script({Answer::No});
    EXPECT_TRUE(s->close());
    EXPECT_EQ(boxes().lastText(), "Vehicle information has been changed. Save these changes");
    EXPECT_EQ(vehicle(1, "VIN"), "VF1234");
}

TEST_F(FleetScreen, ClaimsWaitForTheClaimLog)
{
    addVehicle(1, "AB12CDE");
    TFleetMaint* s = openScreen();
    s->btnClaimClick();
    EXPECT_EQ(texts(), QStringList({"The insurance claim log is not available"}));
    // Once a claim log is there, a new claim is asked for and handed over.
    master::ClaimRequest seen;
    // Copies the request out, so that the checks below can look at it after the click.
    master::SetClaimWindowOpener([&seen](const master::ClaimRequest& r) {
        seen = r;
        return true;
    });
    script({Answer::Yes, Answer::Button1});
    s->btnClaimClick();
    // The opener is set through a free function, not on the screen, so it could outlast this test
    // while its lambda refers to the local seen. It is taken out as soon as the click is done.
    master::SetClaimWindowOpener({});
    // Box 0 is the refusal from the first click, so the two questions are at 1 and 2.
    EXPECT_EQ(boxes().seen.at(1).text, "Do you want to enter a new insurance claim");
    EXPECT_EQ(boxes().seen.at(2).text, "What sort of insurance claim do you want to enter");
    EXPECT_TRUE(seen.isNew);
    EXPECT_FALSE(seen.driverPanel);
    EXPECT_EQ(seen.claimType, 1);
    EXPECT_EQ(seen.unit, 1);
}
