// Taking vehicles off the fleet from the screen: disposal and write-off with their checks and
// questions, lease return, removal of a temporary vehicle, and none of them while an edit of
// the vehicle is pending.
#include "FleetScreenFixture.h"

#include "dataui/FieldEdit.h"
#include "platform/PageControl.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace mastertest;
using fleettest::FleetScreen;
using master::MaintMode;
using platform::Answer;

// The amount is checked first, then the buyer, and only then is the question asked. Each pass
// expects exactly one text, so a failed check must end the click before the later ones run.
TEST_F(FleetScreen, DisposalAsksForAPriceAndABuyer)
{
    addVehicle(1, "AB12CDE", {{"BUYPRICE", 10000.0}});
    TFleetMaint* s = openScreen();
    select(s, "AB12CDE");
    s->ShowDetail();
    s->Pages->setCurrentWidget(s->PageDispose);
    struct Step {
        const char* amount;
        const char* buyer;
        const char* message;
    };
    // The first two rows leave the buyer empty as well, yet only the amount is complained about,
    // which pins the order of the checks. A buyer of one space counts as not entered.
    const Step steps[] = {{"-5.00", "", "You cannot enter a negative amount"},
                          {"abc", "", "This is an invalid number"},
                          {"7500.00", " ", "You have not entered who has bought this vehicle"},
                          {"7500.00", "Trade Cars", "Do you really want to dispose of this vehicle"}};
    script({Answer::No});
    for (const Step& step : steps) {
        // Texts pile up across clicks, so the list is emptied before each step to compare that
        // step's message alone.
        boxes().seen.clear();
        s->DisposeAmount->setText(step.amount);
        s->Buyer->setText(step.buyer);
        s->btnPurWOClick();
        EXPECT_EQ(texts(), QStringList({step.message}));
    }
    EXPECT_EQ(vehicle(1, "STATUS"), "0");
    script({Answer::Yes});
    // The amount and buyer are still those of the last step, so this click repeats the same
    // question and the Yes carries it through.
    s->btnPurWOClick();
    EXPECT_EQ(vehicle(1, "STATUS"), "4");
    EXPECT_EQ(vehicle(1, "SOLDTO"), "Trade Cars");
    EXPECT_EQ(vehicleMoney(1, "SOLDPRICE"), Currency::fromInt(7500));
    // The income line takes the price less the full purchase price: 7500 - 10000 = -2500. The
    // vehicle's 20.0 depreciation rate does not change the figure.
    EXPECT_EQ(income("0", "3"), Currency::fromInt(-2500));
    // The statistics field is a count, though it is read as money: one sale gives 1.
    EXPECT_EQ(stat("FLEETSOLD"), Currency::fromInt(1));
    EXPECT_EQ(s->Pages->currentWidget(), s->PageGeneral);
    EXPECT_EQ(s->Mode(), MaintMode::Read);
    EXPECT_EQ(s->MainLink().text("VehicleStatus"), "Vehicle sold");
    // Status 4 no longer offers disposal, so the page must be gone once the record is shown again.
    EXPECT_FALSE(pageShown(s, s->PageDispose));
}

TEST_F(FleetScreen, WriteOffForNothing)
{
    addVehicle(1, "AB12CDE", {{"BUYPRICE", 6000.0}});
    TFleetMaint* s = openScreen();
    select(s, "AB12CDE");
    s->ShowDetail();
    // A buyer is filled in beforehand to show that ticking the write-off box empties the field and
    // does not merely hide it.
    s->Buyer->setText("Someone");
    s->IsWriteoff->setChecked(true);
    // setChecked does not emit clicked, so the handler is called by hand after the box is ticked.
    s->IsWriteoffClick();
    EXPECT_EQ(s->AmountCaption->text(), "Amount vehicle written off for");
    // isHidden looks at the widget's own state. isVisible would also be false just because another
    // page is in front.
    EXPECT_TRUE(s->Buyer->isHidden());
    EXPECT_TRUE(s->Buyer->text().isEmpty());
    EXPECT_EQ(s->btnPurWO->text(), "Write off");
    // Zero is a valid amount here and no buyer is asked for, so the click goes straight to the
    // question.
    s->DisposeAmount->setText("0.00");
    script({Answer::Yes});
    s->btnPurWOClick();
    EXPECT_EQ(texts(), QStringList({"Do you really want to write off this vehicle"}));
    EXPECT_EQ(vehicle(1, "STATUS"), "5");
    EXPECT_EQ(stat("FLEETWO"), Currency::fromInt(1));
    // Nothing is received for the vehicle, so the whole purchase price is the loss: 0 - 6000 =
    // -6000.
    EXPECT_EQ(income("0", "3"), Currency::fromInt(-6000));
    // The page is ready for the next vehicle.
    EXPECT_FALSE(s->IsWriteoff->isChecked());
    EXPECT_EQ(s->AmountCaption->text(), "Amount vehicle sold for");
    EXPECT_EQ(s->btnPurWO->text(), "Dispose");
}

TEST_F(FleetScreen, LeaseReturnAndTemporaryRemoval)
{
    addVehicle(1, "LE24ASE", {{"LEASE", true}});
    // The empty QVariant replaces the fixture's default purchase date, leaving this vehicle with
    // only its D_TON date.
    addVehicle(2, "TE24MPO", {{"TEMPORARY", true}, {"D_PURCHASE", QVariant()}, {"D_TON", QDate(2024, 7, 1)}});
    TFleetMaint* s = openScreen();
    select(s, "LE24ASE");
    script({Answer::No});
    s->btnReturnVehicleClick();
    EXPECT_EQ(texts(), QStringList({"Do you really want to return this leased vehicle"}));
    EXPECT_EQ(vehicle(1, "STATUS"), "0");
    script({Answer::Yes});
    s->btnReturnVehicleClick();
    EXPECT_EQ(vehicle(1, "STATUS"), "4");
    // A returned lease vehicle gets its date in D_DISPOSE, whereas the temporary one below gets it
    // in D_TOFF and keeps D_DISPOSE empty.
    EXPECT_EQ(vehicle(1, "D_DISPOSE"), "10/07/2024");
    EXPECT_EQ(s->MainLink().text("VehicleStatus"), "Lease vehicle returned");

    select(s, "TE24MPO");
    EXPECT_TRUE(s->btnRemoveTemp->isEnabled());
    boxes().seen.clear();
    script({Answer::Yes});
    s->btnRemoveTempClick();
    EXPECT_EQ(texts(), QStringList({"Do you really want to remove this temporary vehicle"}));
    EXPECT_EQ(vehicle(2, "STATUS"), "4");
    EXPECT_EQ(vehicle(2, "D_DISPOSE"), "");
    EXPECT_EQ(vehicle(2, "D_TOFF"), "10/07/2024");
    EXPECT_EQ(s->MainLink().text("VehicleStatus"), "Temporary vehicle off fleet");
    EXPECT_FALSE(s->btnRemoveTemp->isEnabled());
    // Both departures add to the same count as a sale: one return and one removal make 2.
    EXPECT_EQ(stat("FLEETSOLD"), Currency::fromInt(2));
}

TEST_F(FleetScreen, NothingLeavesTheFleetWhileAnEditIsPending)
{
    addVehicle(1, "AB12CDE");
    addVehicle(2, "LE24ASE", {{"LEASE", true}});
    addVehicle(3, "TE24MPO", {{"TEMPORARY", true}, {"D_PURCHASE", QVariant()}, {"D_TON", QDate(2024, 7, 1)}});
    TFleetMaint* s = openScreen();
    struct Case {
        const char* reg;
        std::function<void(TFleetMaint*)> action;
        int unit;
    };
    // Each action is one way off the fleet, paired with a vehicle of the kind it applies to.
    const Case cases[] = {
        {"AB12CDE", [](TFleetMaint* s) {
             s->DisposeAmount->setText("7500.00");
             s->Buyer->setText("Trade Cars");
             s->btnPurWOClick();
         }, 1},
        {"LE24ASE", [](TFleetMaint* s) { s->btnReturnVehicleClick(); }, 2},
        {"TE24MPO", [](TFleetMaint* s) { s->btnRemoveTempClick(); }, 3},
    };
    for (const Case& c : cases) {
        select(s, c.reg);
        s->ShowDetail();
        typeInto(s->Mileage, "9");
        ASSERT_EQ(s->Mode(), MaintMode::Edit);
        boxes().seen.clear();
        // Yes is ready for any question that might slip through, so a missing guard would really
        // take the vehicle off and fail the status check.
        script({Answer::Yes, Answer::Yes});
        c.action(s);
        EXPECT_EQ(texts(), QStringList({"Please accept or reject the changes made to this vehicle first"})) << c.reg;
        EXPECT_EQ(vehicle(c.unit, "STATUS"), "0");
        // The stored mileage is still the fixture's 5000, so the refused action has not posted the
        // typed figure either.
        EXPECT_EQ(vehicle(c.unit, "MILEAGE"), "5000");
        EXPECT_EQ(s->Mode(), MaintMode::Edit);
        EXPECT_TRUE(s->MainLink().isEditing());
        script({Answer::Yes});
        // The edit has to be ended before the next pass, which moves the screen to another
        // vehicle.
        s->btnRejectClick();
        EXPECT_EQ(s->Mode(), MaintMode::Read);
    }
    EXPECT_EQ(stat("FLEETSOLD"), Currency());
}

// A vehicle booked out on another workstation after the screen showed it is not sold,
// returned or removed: the clerk is told, and its agreement stays.
TEST_F(FleetScreen, AVehicleBookedOutMeanwhileStaysOnTheFleet)
{
    addVehicle(1, "AB12CDE");
    addVehicle(2, "LE24ASE", {{"LEASE", true}});
    TFleetMaint* s = openScreen();
    struct Case {
        const char* reg;
        int unit;
        std::function<void(TFleetMaint*)> action;
        QString message;
    };
    const Case cases[] = {
        {"AB12CDE", 1,
         [](TFleetMaint* s) {
             s->Pages->setCurrentWidget(s->PageDispose);
             s->DisposeAmount->setText("7500.00");
             s->Buyer->setText("Trade Cars");
             s->btnPurWOClick();
         },
         "This vehicle is no longer available and cannot be disposed of; it must first be made available again"},
        {"LE24ASE", 2, [](TFleetMaint* s) { s->btnReturnVehicleClick(); },
         "This vehicle is no longer available and cannot be returned; it must first be made available again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reg);
        select(s, c.reg);
        s->ShowDetail();
        // Booked out elsewhere while the screen shows it as available.
        db::Table other;
        // A second table object changes the stored row directly, while the screen goes on showing
        // the status it read earlier.
        open(other, "VEHICLE", "UNIT");
        // The key is the unit right-aligned in six characters, so unit 1 is sought as five spaces
        // and a 1.
        ASSERT_TRUE(other.seek(QString("%1").arg(c.unit, 6), db::SeekMode::Exact));
        other.edit();
        other.field("STATUS").setAsInteger(1);
        other.field("RA_NO").setAsInteger(4711);
        other.post();
        boxes().seen.clear();
        script({Answer::Yes});
        c.action(s);
        // The question comes first and the refusal second, so the status must be checked again
        // after the Yes. ASSERT stops here because the next line reads the second text.
        ASSERT_EQ(texts().size(), 2) << texts().join("|").toStdString();
        EXPECT_EQ(texts()[1], c.message);
        EXPECT_EQ(vehicle(c.unit, "STATUS"), "1");
        EXPECT_EQ(vehicle(c.unit, "RA_NO"), "4711");
        EXPECT_EQ(vehicle(c.unit, "D_TOFF"), "");
        EXPECT_EQ(s->Mode(), MaintMode::Read);
    }
    EXPECT_EQ(stat("FLEETSOLD"), Currency());
    // income() gives zero for a missing line too, so the test asks whether the line exists at all.
    EXPECT_FALSE(incomeLineExists("0", "3"));
}
