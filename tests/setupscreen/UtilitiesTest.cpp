// The "Utilities" page: entering it, the unit-status change, clearing bookings without a
// start date (with their extras and cash, in one transaction), clearing vehicles without a
// unit number, and vehicle matching with its group change.
#include "SetupFixture.h"

#include "dataui/DataLink.h"
#include "dataui/DataNavigator.h"
#include "db/DbError.h"
#include "master/setup/SetupUtilities.h"
#include "master/setup/UtilitiesPage.h"
#include "support/QtPrinters.h"
#include "platform/PageControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

using namespace setuptest;
using platform::Answer;

namespace {

// Drives the utilities page against rows stored in the database. A test that needs rows appends
// them before open(), then gets past the entry question, works the page's controls or calls its
// click handlers, and reads the tables back. Answers must be scripted before the action that asks,
// because the question is answered while that action runs. The list of boxes seen is shared by all
// steps of a test, so it is cleared wherever the next comparison should cover one step alone.
struct Utilities : SetupFixture {
    TUtilitiesPage* page() { return screen->Utilities; }
    // Needs open() first. The ASSERT ends this helper only, not the calling test, which would go
    // on with a failure recorded and the boxes not cleared.
    void enterUtilities()
    {
        script({Answer::Yes});
        screen->MaintTab->setCurrentIndex(TLocMaint::UtilitiesPage);
        ASSERT_EQ(screen->MaintTab->currentIndex(), TLocMaint::UtilitiesPage);
        // Drops the entry question, so that a later exact comparison of the box texts holds only
        // what the page itself asked.
        boxes().seen.clear();
    }
    // An invalid QDate() makes a booking without a start date. Both day counts are given because
    // the clean-up may fill PAYDAYS from HIREDAYS.
    void addBooking(int resno, const QDate& start, int hireDays, int payDays)
    {
        append("BOOKING", [&](db::Table& t) {
            t.field("RESNO").setAsInteger(resno);
            t.field("GROUP").setAsString("A");
            t.field("SOURCE").setAsString("TEL");
            t.field("STARTDATE").setAsDate(start);
            t.field("HIREDAYS").setAsInteger(hireDays);
            t.field("PAYDAYS").setAsInteger(payDays);
        });
    }
    // RESERVE ties the extra to its booking by number; the same number may be added more than
    // once.
    void addExtra(int resno, const char* item)
    {
        append("EXTRA", [&](db::Table& t) {
            t.field("RESERVE").setAsInteger(resno);
            t.field("ITEM").setAsString(item);
            t.field("TOTALCOST").setAsFloat(10);
        });
    }
    // RA_NO holds the booking number here, which is how a cash row goes or stays with its booking.
    void addCash(int resno, double amount)
    {
        append("CASH", [&](db::Table& t) {
            t.field("RA_NO").setAsInteger(resno);
            t.field("AMNT_PAID").setAsFloat(amount);
        });
    }
    // The model text also fills MODELTYPE. The insurance type is what vehicle matching compares
    // with the type of the vehicle's group.
    void addModel(int code, const char* make, const char* model, const char* insuranceType)
    {
        append("VTYPE", [&](db::Table& t) {
            t.field("VTYPE").setAsInteger(code);
            t.field("MAKE").setAsString(make);
            t.field("MODEL").setAsString(model);
            t.field("MODELTYPE").setAsString(model);
            t.field("INSTYPE").setAsString(insuranceType);
        });
    }
    // The model need not exist in VTYPE: the matching test passes 99 to get a vehicle whose model
    // is not on file. Unit 0 makes a vehicle without a unit number.
    void addVehicle(int unit, const char* reg, const char* group, int model, int status, int size = 1600)
    {
        append("VEHICLE", [&](db::Table& t) {
            t.field("UNIT").setAsInteger(unit);
            t.field("REG_NO").setAsString(reg);
            t.field("GROUP").setAsString(group);
            t.field("VTYPE").setAsInteger(model);
            t.field("STATUS").setAsInteger(status);
            t.field("SIZE").setAsInteger(size);
        });
    }
    // Reads through a table of its own, not through the screen's links. Rows come in the order
    // openTable gives them, so comparing the whole list checks order and number of rows as well as
    // the values.
    QStringList column(const QString& table, const QString& field)
    {
        db::Table t;
        openTable(t, table);
        QStringList l;
        for (; !t.eof(); t.next())
            l << t.field(field).asString();
        return l;
    }
};

} // namespace

// A refusal must leave the location page current and must not stop a second attempt, which
// enterUtilities() then makes with Yes.
TEST_F(Utilities, EnteringAsksFirst)
{
    open();
    script({Answer::No});
    screen->MaintTab->setCurrentIndex(TLocMaint::UtilitiesPage);
    EXPECT_EQ(boxes().texts(), QStringList{"Are you sure you want to enter this section"});
    EXPECT_EQ(screen->MaintTab->currentIndex(), TLocMaint::LocationPage);
    enterUtilities();
    EXPECT_EQ(page()->UtilityTabs->tabText(0), "Change unit status");
}

// Vehicle 1 starts as booked out (status 1) with agreement, sale and lease fields filled, so that
// the reset to status 0 can be seen to empty more than STATUS.
TEST_F(Utilities, UnitStatusBackToAvailable)
{
    addModel(1, "Ford", "Focus", "003");
    addVehicle(1, "AB12CDE", "A", 1, 1);
    // Done while vehicle 1 is the only row, before the sold vehicle is added.
    change("VEHICLE", [](db::Table& t) {
        t.field("RA_NO").setAsInteger(4321);
        t.field("SOLDPRICE").setAsFloat(900);
        t.field("D_DISPOSE").setAsDate(QDate(2026, 1, 2));
        t.field("SOLDTO").setAsString("Trader");
        t.field("T_TOFF").setAsString("10:00");
        t.field("LEASE").setAsBoolean(true);
    });
    addVehicle(2, "CD34EFG", "A", 1, 4);
    open();
    enterUtilities();
    TUtilitiesPage* p = page();
    dataui::DataLink& us = *screen->Data().USVehicleLink;
    EXPECT_EQ(us.text("MakeModel"), "Ford Focus");
    EXPECT_EQ(us.text("StatusText"), "Booked out on RA  4321");
    EXPECT_FALSE(p->StatusChoicePanel->isHidden());
    EXPECT_FALSE(p->BookedOutPanel->isHidden());
    EXPECT_FALSE(p->LeasedMarker->isHidden());
    EXPECT_TRUE(p->TemporaryMarker->isHidden());
    EXPECT_EQ(p->VehicleStatus->currentText(), "Booked out");

    p->VehicleStatus->setCurrentIndex(0);
    // Setting the index from code does not emit activated(), which Qt keeps for a choice by the
    // user, so the test emits it.
    emit p->VehicleStatus->activated(0);
    EXPECT_TRUE(us.isEditing());
    EXPECT_FALSE(screen->btnClose->isEnabled());
    EXPECT_TRUE(p->BookedOutPanel->isHidden());
    // No page change while the vehicle is in edit.
    screen->MaintTab->setCurrentIndex(TLocMaint::LocationPage);
    EXPECT_EQ(screen->MaintTab->currentIndex(), TLocMaint::UtilitiesPage);

    // Nothing is checked in the table until the post; it ends the edit and with it the block on
    // Close.
    p->USNavigator->click(dataui::DataNavigator::Post);
    EXPECT_FALSE(us.isEditing());
    EXPECT_TRUE(screen->btnClose->isEnabled());
    EXPECT_EQ(value("VEHICLE", "STATUS").toInt(), 0);
    // Only the status was chosen by hand; the agreement number, sale price, disposal date, buyer
    // and time are emptied along with it.
    EXPECT_EQ(value("VEHICLE", "RA_NO").toInt(), 0);
    EXPECT_EQ(value("VEHICLE", "SOLDPRICE").toDouble(), 0.0);
    EXPECT_FALSE(value("VEHICLE", "D_DISPOSE").toDate().isValid());
    EXPECT_EQ(value("VEHICLE", "SOLDTO").toString(), "");
    EXPECT_EQ(value("VEHICLE", "T_TOFF").toString(), "");
    EXPECT_EQ(us.text("StatusText"), "Available");

    // A sold vehicle offers no status change.
    ASSERT_TRUE(us.next());
    EXPECT_TRUE(p->StatusChoicePanel->isHidden());
    EXPECT_EQ(us.text("StatusText"), "Vehicle sold");
}

// Five bookings cover both halves of the job: 10 and 14 are deleted, 11 to 13 stay and have
// PAYDAYS filled where it is 0.
TEST_F(Utilities, ClearNilDatedAgreements)
{
    const QDate start(2026, 2, 1);
    addBooking(10, QDate(), 3, 3);  // no start date: goes with its extras and cash
    addBooking(11, start, 0, 0);    // PAYDAYS 0, HIREDAYS 0: 1
    addBooking(12, start, 5, 0);    // PAYDAYS 0: HIREDAYS
    addBooking(13, start, 4, 2);    // stays as it is
    addBooking(14, QDate(), 0, 0);  // no start date
    // Booking 10 has two extras, so deleting just the first match would leave one behind. The
    // extra of 12 must survive.
    for (int resno : {10, 10, 12, 14})
        addExtra(resno, "CSE");
    addCash(10, 50);
    addCash(12, 80);
    open();
    enterUtilities();

    script({Answer::No});
    page()->btnClearNilClick();
    EXPECT_EQ(count("BOOKING"), 5);

    boxes().seen.clear();
    // One answer is enough for two boxes, since the second only reports completion.
    script({Answer::Yes});
    page()->btnClearNilClick();
    EXPECT_EQ(boxes().texts(), (QStringList{"Do you really want proceed with this program", "Program complete"}));
    EXPECT_EQ(column("BOOKING", "RESNO"), (QStringList{"11", "12", "13"}));
    // Booking 11 has 0 in both counts and gets 1, booking 12 takes its 5 hire days, and booking 13
    // keeps 2 although its hire days are 4.
    EXPECT_EQ(column("BOOKING", "PAYDAYS"), (QStringList{"1", "5", "2"}));
    EXPECT_EQ(column("EXTRA", "RESERVE"), QStringList{"12"});
    EXPECT_EQ(column("CASH", "RA_NO"), QStringList{"12"});
}

TEST_F(Utilities, ClearNilDatedDeletesNothingWhenOneRowIsLocked)
{
    addBooking(10, QDate(), 3, 3);
    addBooking(11, QDate(), 3, 0);
    addExtra(11, "CSE");
    addCash(11, 25);
    // Another workstation is changing the cash row of booking 11.
    db::Table other;
    openTable(other, "CASH");
    // The open edit holds the cash row, so the deletion of booking 11 cannot finish.
    other.edit();

    db::Table bookings, extras, cash;
    openTable(bookings, "BOOKING");
    openTable(extras, "EXTRA", "RESERVE");
    openTable(cash, "CASH", "RA");
    QList<qint64> told;
    // Called without the page, so that the exception itself and the numbers passed to the callback
    // can be checked.
    EXPECT_THROW(ClearNilDatedAgreements(bookings, extras, cash, [&](qint64 r) { told << r; }), db::DbError);
    // Booking 10 was reached before the failure at 11 and has no cash row of its own. That both
    // bookings are still there afterwards shows that its deletion was undone too.
    EXPECT_EQ(told, (QList<qint64>{10, 11}));
    EXPECT_EQ(count("BOOKING"), 2);
    EXPECT_EQ(count("EXTRA"), 1);
    EXPECT_EQ(count("CASH"), 1);
    other.cancel();

    // Through the screen the engine's message is shown instead of the completion.
    other.edit();
    open();
    enterUtilities();
    script({Answer::Yes});
    page()->btnClearNilClick();
    // The question and one message; the second text is only required to differ from the
    // completion.
    ASSERT_EQ(boxes().seen.size(), 2);
    EXPECT_NE(boxes().texts()[1], "Program complete");
    EXPECT_EQ(count("BOOKING"), 2);
    other.cancel();
}

// Unit 0 counts as blank whatever the status: an available and a sold vehicle both go, and the row
// stored between them stays.
TEST_F(Utilities, ClearBlankUnitNumbers)
{
    addVehicle(0, "NOUNIT1", "A", 1, 0);
    addVehicle(5, "KEEP5", "A", 1, 0);
    addVehicle(0, "NOUNIT2", "B", 1, 4);
    open();
    enterUtilities();
    script({Answer::Yes});
    page()->btnClrUnitClick();
    EXPECT_EQ(boxes().texts(),
              (QStringList{"Do you really want proceed with this program", "Blank unit number cleanup complete"}));
    EXPECT_EQ(column("VEHICLE", "REG_NO"), QStringList{"KEEP5"});
}

TEST_F(Utilities, VehicleMatchingAndGroupChange)
{
    addModel(1, "Ford", "Focus", "003");   // car: fits group type 1
    addModel(2, "Ford", "Transit", "002"); // minibus: fits group types 3 and 4
    addVehicle(1, "CAR1", "A", 1, 0);       // fits
    addVehicle(2, "BUS2", "A", 2, 0, 2400); // group A is a car group: error
    addVehicle(3, "OLD3", "A", 2, 4);       // sold: checked only with removed vehicles
    addVehicle(4, "LOST4", "A", 99, 0);     // model not on file: error
    open();
    enterUtilities();
    TUtilitiesPage* p = page();
    p->UtilityTabs->setCurrentIndex(3);

    p->btnStartTariffCheckClick();
    QStringList lines;
    for (int i = 0; i < p->VehicleErrors->count(); ++i)
        lines << p->VehicleErrors->item(i)->text();
    // The unit is padded to six characters, and ErrorUnits holds the same padded text. LOST4 shows
    // no insurance type because model 99 has no row to read it from.
    EXPECT_EQ(lines, (QStringList{"     2 BUS2 Insurance type : Minibus Vehicle group type : Car",
                                  "     4 LOST4 Insurance type :  Vehicle group type : Car"}));
    EXPECT_EQ(p->ErrorUnits, (QStringList{"     2", "     4"}));
    EXPECT_TRUE(p->MatchPanelShown());
    // The first error is selected by the check itself, without a click in the list.
    EXPECT_EQ(p->MatchRegistration->text(), "BUS2");
    EXPECT_EQ(p->MatchMake->text(), "Ford");
    EXPECT_EQ(p->MatchModel->text(), "Transit");
    EXPECT_EQ(p->MatchStatus->text(), "Available");
    EXPECT_EQ(p->TargetGroup->currentRow(), 0);
    // No other page or sub-page while the detail panel is shown.
    p->UtilityTabs->setCurrentIndex(0);
    EXPECT_EQ(p->UtilityTabs->currentIndex(), 3);

    p->IncludeRemoved->setChecked(true);
    p->btnStartTariffCheckClick();
    // Three lines, not five: each check rebuilds the list instead of adding to the two lines
    // already there.
    EXPECT_EQ(p->VehicleErrors->count(), 3);
    EXPECT_EQ(p->VehicleErrors->item(1)->text(), "     3 OLD3 Insurance type : Minibus Vehicle group type : Car");
    p->IncludeRemoved->setChecked(false);
    // Run again without removed vehicles, so that OLD3 is out of the list and BUS2 is the vehicle
    // the group change acts on.
    p->btnStartTariffCheckClick();

    // Moving BUS2 to the minibus group sets its insurance group and checks again.
    const QList<QListWidgetItem*> minibus = p->TargetGroup->findItems("M - Minibus", Qt::MatchExactly);
    ASSERT_EQ(minibus.size(), 1);
    p->TargetGroup->setCurrentItem(minibus[0]);
    p->btnAcceptGroupChangeClick();
    // The key has to be the padded unit text, as in ErrorUnits.
    EXPECT_EQ(lookup("VEHICLE", "UNIT", "     2", "GROUP").toString(), "M");
    EXPECT_EQ(lookup("VEHICLE", "UNIT", "     2", "VEMKOGRP").toString(), "8");
    EXPECT_EQ(p->VehicleErrors->count(), 1);
    EXPECT_EQ(p->ErrorUnits, QStringList{"     4"});

    // With nothing left to match, the panel goes and the page may change again.
    change("VEHICLE", [](db::Table& t) { t.field("VTYPE").setAsInteger(1); }, 4);
    boxes().seen.clear();
    p->btnStartTariffCheckClick();
    EXPECT_EQ(boxes().texts(), QStringList{"There are no vehicle matching errors"});
    EXPECT_FALSE(p->MatchPanelShown());
    p->UtilityTabs->setCurrentIndex(0);
    EXPECT_EQ(p->UtilityTabs->currentIndex(), 0);
}
