// The fleet screen's ways off the fleet and back: disposal and write-off, lease return,
// removal of a temporary vehicle and its reinstatement. The writing is in FleetWrites.
#include "master/fleet/FleetMaint.h"

#include "db/DbError.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/shell/AskBoxes.h"
#include "platform/PageControl.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace master;

namespace {

qint64 unitOf(db::Table& v) { return v.field(QStringLiteral("UNIT")).asInteger(); }

} // namespace

// Takes the captions, the buyer box and the button text from the check box alone, so it can be
// called at any time to bring them into step. Ticking the box empties the buyer; unticking it
// shows the field again but does not bring the name back.
void TFleetMaint::IsWriteoffClick()
{
    const bool writeOff = IsWriteoff->isChecked();
    AmountCaption->setText(writeOff ? QStringLiteral("Amount vehicle written off for")
                                    : QStringLiteral("Amount vehicle sold for"));
    if (writeOff)
        Buyer->clear();
    Buyer->setVisible(!writeOff);
    BuyerCaption->setVisible(!writeOff);
    btnPurWO->setText(writeOff ? QStringLiteral("Write off") : QStringLiteral("Dispose"));
}

// Stops at the first fault, with a message and the focus on the box to correct. The question comes
// last, so it is put only for input that has passed. An amount of 0.00 is accepted and only less
// is refused; a sale needs a buyer, a write-off does not.
bool TFleetMaint::OkToDispose()
{
    Currency amount;
    if (!Currency::parse(DisposeAmount->text(), &amount)) {
        AskOk(QStringLiteral("This is an invalid number"));
        DisposeAmount->setFocus();
        return false;
    }
    if (amount < Currency()) {
        AskOk(QStringLiteral("You cannot enter a negative amount"));
        DisposeAmount->setFocus();
        return false;
    }
    const bool writeOff = IsWriteoff->isChecked();
    if (!writeOff && Buyer->text().trimmed().isEmpty()) {
        AskOk(QStringLiteral("You have not entered who has bought this vehicle"));
        Buyer->setFocus();
        return false;
    }
    return AskYesNo(QStringLiteral("Do you really want to ") + (writeOff ? QStringLiteral("write off")
                                                                         : QStringLiteral("dispose of"))
                        + QStringLiteral(" this vehicle"),
                    false);
}

void TFleetMaint::btnPurWOClick()
{
    // The record test comes first, so without a vehicle none of the messages or questions appears.
    if (!MainLink().hasRecord() || !NoEditPending() || !OkToDispose())
        return;
    const bool writeOff = IsWriteoff->isChecked();
    FleetTables t = writers();
    try {
        DisposeVehicle(t, unitOf(MainTable()), writeOff, SafeStrToCurr(DisposeAmount->text()), Buyer->text().trimmed());
    } catch (const db::DbError& e) {
        AskOk(e.message());
    }
    // Reached after a caught error too: the inputs are reset and the vehicle is read again,
    // whether or not the write succeeded.
    Pages->setCurrentWidget(PageGeneral);
    IsWriteoff->setChecked(false);
    // setChecked does not emit clicked(), so the captions are reset by a direct call.
    IsWriteoffClick();
    DisposeAmount->setText(QStringLiteral("0.00"));
    MainLink().refresh();
    MRead();
}

void TFleetMaint::btnReturnVehicleClick()
{
    if (!MainLink().hasRecord() || !NoEditPending())
        return;
    if (!AskYesNo(QStringLiteral("Do you really want to return this leased vehicle"), false))
        return;
    FleetTables t = writers();
    try {
        ReturnLeasedVehicle(t, unitOf(MainTable()));
    } catch (const db::DbError& e) {
        AskOk(e.message());
    }
    Pages->setCurrentWidget(PageGeneral);
    MainLink().refresh();
    MRead();
}

void TFleetMaint::btnRemoveTempClick()
{
    if (!MainLink().hasRecord() || !NoEditPending())
        return;
    db::Table& v = MainTable();
    // Only a temporary vehicle with STATUS 0 goes on; for others the click ends without a message.
    if (!v.field(QStringLiteral("TEMPORARY")).asBoolean() || v.field(QStringLiteral("STATUS")).asInteger() != 0)
        return;
    if (!AskYesNo(QStringLiteral("Do you really want to remove this temporary vehicle"), false))
        return;
    FleetTables t = writers();
    try {
        RemoveTemporaryVehicle(t, unitOf(v));
    } catch (const db::DbError& e) {
        AskOk(e.message());
    }
    MainLink().refresh();
    MRead();
}

void TFleetMaint::ReinstateTemp()
{
    if (!AskYesNo(QStringLiteral("Do you want to reinstate this removed temporary vehicle"), false)) {
        EndAddition(ShowChoice());
        return;
    }
    FleetTables t = writers();
    // Stays 0 if the write throws, which skips the jump to the unit below.
    qint64 unit = 0;
    try {
        unit = ReinstateTemporaryVehicle(t, lastUnit_);
    } catch (const db::DbError& e) {
        AskOk(e.message());
    }
    // The addition is ended before moving to the vehicle, and also after a failed write.
    EndAddition(1);
    if (unit > 0)
        GoToUnit(unit);
}
