// The fleet screen's editing: the steps before and after a vehicle enters editing, the
// make-and-model panel, the checks of a whole record, the status change, closing and claims.
#include "master/fleet/FleetMaint.h"

#include "dataui/FieldCheckBox.h"
#include "dataui/FieldEdit.h"
#include "dataui/FieldLabel.h"
#include "db/DbError.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"
#include "master/fleet/ClaimWindow.h"
#include "master/frame/FieldLookupCombo.h"
#include "master/makes/VTypeRules.h"
#include "platform/PageControl.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace master;

namespace {

QString text(db::Table& t, const char* field) { return t.field(QString::fromLatin1(field)).asString(); }

} // namespace

// Returns false to refuse the edit. Example: the screen shows STATUS 0 but another workstation has
// stored 1. The refresh reads 1, the lock is skipped and the message appears. If the 1 arrives
// only between the refresh and the lock, the second test finds it and the edit is cancelled.
bool TFleetMaint::VehicleBeforeEdit()
{
    db::Table& v = MainTable();
    const auto bookedOut = [&v] { return v.field(QStringLiteral("STATUS")).asInteger() == 1; };
    // Decided on the vehicle as stored now, not as the screen showed it: read again, and
    // once more under its lock. One booked out on another workstation meanwhile is shown as
    // it is now, and nothing of it changes.
    if (v.state() == db::TableState::Browse)
        v.refresh();
    if (!bookedOut())
        Core().lockForEdit();
    if (bookedOut()) {
        // The table is in Edit here only if the lock was taken before the status turned out to be
        // 1; cancelling comes before the message, so the edit is not held while the user reads it.
        if (v.state() == db::TableState::Edit)
            v.cancel();
        AskOk(QStringLiteral("This vehicle cannot be amended whilst booked out"));
        MainLink().refresh();
        UnitCheckChange();
        return false;
    }
    BrowseOff(true);
    // The result is not needed: if details are lacking, the panel opens over the edit, and
    // accepting it later runs VehicleAfterEdit.
    CheckMakeAndModelMandatories(true);
    return true;
}

// Derives the insurance group again from engine size and make and model. It writes to the vehicle,
// so it does nothing unless the record is in editing.
void TFleetMaint::VehicleAfterEdit()
{
    dataui::DataLink& link = MainLink();
    if (!Ready() || !link.isEditing())
        return;
    db::Table& v = MainTable();
    const int index = InsuranceGroupIndex(vtypeLook_, QString::number(v.field(QStringLiteral("SIZE")).asInteger()),
                                          v.field(QStringLiteral("VTYPE")).asInteger());
    // The box falls back to its first entry when no group is found, while the code below is still
    // worked out from the negative index.
    VemkoGroup->setCurrentIndex(index < 0 ? 0 : index);
    const QString code = InsuranceGroupCode(index); // no group gives "1"
    // Assigned only when different, so a group that already agrees is not written again.
    if (v.field(QStringLiteral("VEMKOGRP")).asString().trimmed() != code)
        v.field(QStringLiteral("VEMKOGRP")).setAsString(code);
}

// ---- make and model ---------------------------------------------------------------------

bool TFleetMaint::SeekMakeModel(qint64 number)
{
    if (!vtypeLink_->isOpen())
        return false;
    // Unsaved changes to the make and model are dropped before the index or the row changes.
    if (vtypeLink_->isEditing())
        vtypeLink_->cancel();
    if (vtype_.indexName().compare(QLatin1String("TYPE"), Qt::CaseInsensitive) != 0)
        vtypeLink_->setIndexName(QStringLiteral("TYPE"));
    // A number of 0 or less fails without a seek. The key is the number as FormatNumber6 writes
    // it, as in insuranceTypeOf.
    return number > 0 && vtypeLink_->seekOrStay(FormatNumber6(number), db::SeekMode::Exact);
}

// Reads whatever row vtype_ stands on, so SeekMakeModel must have found the right one first.
MakeModelData TFleetMaint::CurrentMakeModel() const
{
    MakeModelData d;
    d.modelType = text(vtype_, "MODELTYPE");
    d.insType = text(vtype_, "INSTYPE");
    d.derivative = text(vtype_, "DERIVATIVE");
    d.firstService = vtype_.field(QStringLiteral("MFIRSTSERV")).asInteger();
    d.serviceMiles = vtype_.field(QStringLiteral("MSERV")).asInteger();
    d.serviceWeeks = vtype_.field(QStringLiteral("WSERV")).asInteger();
    d.weight = vtype_.field(QStringLiteral("WEIGHT")).asFloat();
    d.seats = vtype_.field(QStringLiteral("SEATS")).asInteger();
    return d;
}

// False means that the panel has been opened and the details are still incomplete. An empty make
// or model is asked for and stored one field at a time before the remaining details are judged.
bool TFleetMaint::CheckMakeAndModelMandatories(bool rememberState)
{
    // During an addition the number comes from the choice made there, not from the vehicle the
    // main table stands on.
    const qint64 number = Adding() ? chosenVType_ : MainTable().field(QStringLiteral("VTYPE")).asInteger();
    if (!SeekMakeModel(number))
        return true; // not on file: the tariff check says so
    // An empty make or model is asked for until it is given.
    const std::pair<const char*, const char*> names[] = {{"MAKE", "make"}, {"MODELTYPE", "model"}};
    for (const auto& [field, wording] : names) {
        if (!text(vtype_, field).trimmed().isEmpty())
            continue;
        const db::TableDef& def = vtype_.tableDef();
        const int width = def.fields.at(def.fieldIndex(QString::fromLatin1(field))).width;
        QString answer;
        // The answer is trimmed before the test, so spaces alone bring the question back.
        do {
            answer = AskBox(QStringLiteral("Please enter the make and model ") + QString::fromLatin1(wording), QString(),
                            width, 10, QColor(Qt::black), true, false)
                         .trimmed();
        } while (answer.isEmpty());
        try {
            // Locked only once the answer is in, so the record is not held while the question is
            // open.
            LockRecord(vtype_, QStringLiteral("make and model"), false);
            vtype_.field(QString::fromLatin1(field)).setAsString(answer);
            // MODEL holds the first 20 characters of MODELTYPE: a 25-character model is kept whole
            // in one and cut to 20 in the other. btnAcceptVTypeClick does the same, so change both
            // together.
            if (QLatin1String(field) == QLatin1String("MODELTYPE"))
                vtype_.field(QStringLiteral("MODEL")).setAsString(answer.left(20));
            PostRecord(vtype_);
        } catch (const db::DbError& e) {
            // A failed write gives up the edit and the loop goes on; the completeness test below
            // then reads the row without that answer.
            if (vtype_.state() == db::TableState::Edit)
                vtype_.cancel();
            AskOk(e.message());
        }
    }
    if (MakeModelComplete(CurrentMakeModel()))
        return true;
    EnableForMakeModelPanel(true, rememberState);
    VTFirstService->setFocus();
    return false;
}

// While the panel is open, the pages and the parent of the close button are disabled, so the panel
// has to be dealt with first. Closing it returns to the addition if one is running, otherwise
// applyView sets up the screen.
void TFleetMaint::EnableForMakeModelPanel(bool showPanel, bool)
{
    vtypePanelShown_ = showPanel;
    btnClose->parentWidget()->setEnabled(!showPanel);
    VTypePanel->setVisible(showPanel);
    if (showPanel) {
        AddPanel->hide();
        Pages->setEnabled(false);
        InsuranceTypeChange();
    } else if (Adding()) {
        AddPanel->show();
    } else {
        applyView();
    }
}

bool TFleetMaint::MakeModelPanelShown() const { return vtypePanelShown_; }

// One box serves different fields: the insurance type decides whether it is shown and which field
// of the make and model it edits. Call this again whenever the type or the row changes.
void TFleetMaint::InsuranceTypeChange()
{
    if (!vtypeLink_->hasRecord())
        return;
    const int type = InsuranceTypeNumber(text(vtype_, "INSTYPE"));
    const bool shown = ExtraFieldShown(type);
    VTExtraCaption->setVisible(shown);
    VTExtra->setVisible(shown);
    if (!shown)
        return;
    const QString field = ExtraFieldName(type);
    // Bound again only when the field differs, so repeated calls leave an unchanged binding alone.
    if (VTExtra->fieldName() != field)
        VTExtra->bind(vtypeLink_.get(), field);
    VTExtra->setDecimals(field == QLatin1String("WEIGHT") ? 1 : -1);
}

// Stores the panel first and judges it afterwards. Incomplete details are therefore already saved
// when the panel stays open for the rest, whereas a failed update, post or refresh leaves it open
// without that check.
void TFleetMaint::btnAcceptVTypeClick()
{
    dataui::DataLink& link = *vtypeLink_;
    try {
        if (!link.updateRecord())
            return;
        if (link.isEditing()) {
            // Set before the post, so that both forms of the model are stored together.
            vtype_.field(QStringLiteral("MODEL")).setAsString(text(vtype_, "MODELTYPE").left(20));
            if (!link.post())
                return;
        }
        link.refresh();
    } catch (const db::DbError& e) {
        AskOk(e.message());
        return;
    }
    if (!MakeModelComplete(CurrentMakeModel())) {
        VTFirstService->setFocus();
        return;
    }
    EnableForMakeModelPanel(false, true);
    // An addition has no vehicle record in editing, so its own details and group are refreshed.
    // For an existing vehicle the calculated fields and the insurance group are worked out again,
    // since the make and model they rest on may have changed.
    if (Adding()) {
        ShowMakeDetails();
        SetAddVemkoGroup();
    } else {
        MainLink().calculate();
        VehicleAfterEdit();
    }
}

// ---- the checks of a whole record ---------------------------------------------------------

QWidget* TFleetMaint::controlOfField(const QString& field, QWidget** page)
{
    // The same field is edited in different places for different kinds of vehicle. INSVAL of a
    // leased one, for instance, gives PageLeasing and LeaseInsuranceValue. The general page is
    // preset, so only branches for other pages set it.
    const VehicleKind kind = KindOf(MainTable().field(QStringLiteral("LEASE")).asBoolean(),
                                    MainTable().field(QStringLiteral("TEMPORARY")).asBoolean());
    *page = PageGeneral;
    if (field == QLatin1String("INSVAL")) {
        *page = kind == VehicleKind::Leased ? PageLeasing : kind == VehicleKind::Temporary ? PageTempFinancial : PageFinancial;
        return kind == VehicleKind::Leased      ? LeaseInsuranceValue
               : kind == VehicleKind::Temporary ? TempInsuranceValue
                                                : InsuranceValue;
    }
    if (field == QLatin1String("VIN"))
        return Vin;
    if (field == QLatin1String("VEMKOGRP"))
        return VemkoGroup;
    if (field == QLatin1String("SIZE"))
        return EngineSize;
    if (field == QLatin1String("BUYPRICE")) {
        *page = PageFinancial;
        return BuyPrice;
    }
    if (field == QLatin1String("DUEMILES"))
        return DueMiles;
    if (field == QLatin1String("MILEAGE"))
        return Mileage;
    if (field == QLatin1String("LEASEMONTH")) {
        // A temporary vehicle has its cost on the general page, so the preset page stands.
        if (kind == VehicleKind::Temporary)
            return TempCost;
        *page = PageLeasing;
        return LeaseCost;
    }
    if (field == QLatin1String("LMILEAGE")) {
        *page = PageLeasing;
        return LeaseMileage;
    }
    *page = PageDepreciation;
    // The fallback for field names not matched above, not just DEPRRATE: a new check in
    // FirstVehicleFault needs its own branch, or its fault leads here.
    return DeprRate;
}

void TFleetMaint::focusOn(QWidget* page, QWidget* control)
{
    Pages->setCurrentWidget(page);
    // Qt gives no focus to a disabled control, so it is enabled first. VemkoGroup is the exception
    // and stays as it is.
    if (!control->isEnabled() && control != VemkoGroup)
        control->setEnabled(true);
    control->setFocus();
}

// Seeks in vtypeLook_, so the row of vtype_ that the panel may be editing is not moved. A result
// of 0 covers both a missing number and one not on file.
int TFleetMaint::insuranceTypeOf(qint64 makeModel)
{
    if (makeModel <= 0 || !vtypeLook_.seek(FormatNumber6(makeModel), db::SeekMode::Exact))
        return 0;
    return Str2Int(text(vtypeLook_, "INSTYPE").trimmed());
}

int TFleetMaint::groupTypeOf(const QString& groupCode)
{
    // Only the first two characters form the key: "AB1" is looked up as "AB". An empty or unknown
    // code gives 0.
    if (groupCode.trimmed().isEmpty() || !groupsLook_.seek(LeftStr(groupCode, 2), db::SeekMode::Exact))
        return 0;
    return Str2Int(text(groupsLook_, "VCLTYPE").trimmed());
}

// Compares the insurance type of the make and model with the vehicle type of the tariff group. It
// shows the message itself, so callers need only act on the result.
bool TFleetMaint::ValidateDefaultVemkoGroup(const QString& groupCode, bool hint, qint64 makeModel)
{
    const auto mismatch = TariffMismatch(insuranceTypeOf(makeModel), groupTypeOf(groupCode), insuranceTypeNames_,
                                         groupTypeNames_, hint);
    if (!mismatch)
        return true;
    AskOk(*mismatch);
    return false;
}

// The checks before a vehicle is stored; closeEvent uses them too. Nothing is posted here. True
// also covers having no record, as there is nothing to check.
bool TFleetMaint::CheckBeforeUpdate()
{
    dataui::DataLink& link = MainLink();
    if (!link.hasRecord())
        return true;
    // Brings what was typed into the record first, because the checks below read the fields and
    // not the controls.
    if (!link.updateRecord())
        return false;
    Pages->setCurrentWidget(PageGeneral);
    db::Table& v = MainTable();
    VehicleCheckInput in;
    in.kind = KindOf(v.field(QStringLiteral("LEASE")).asBoolean(), v.field(QStringLiteral("TEMPORARY")).asBoolean());
    in.insuranceValue = v.field(QStringLiteral("INSVAL")).asInteger();
    in.vinShown = in.kind != VehicleKind::Temporary;
    in.vin = text(v, "VIN");
    in.vemkoGroup = text(v, "VEMKOGRP");
    in.engineSize = int(v.field(QStringLiteral("SIZE")).asInteger());
    // The lower limit for the engine size depends on the insurance type of the make and model; a
    // type of 0 is passed on when that is not found.
    in.minimumEngineSize = MinimumEngineSize(insuranceTypeOf(v.field(QStringLiteral("VTYPE")).asInteger()));
    in.buyPrice = v.field(QStringLiteral("BUYPRICE")).asCurrency();
    in.dueMiles = v.field(QStringLiteral("DUEMILES")).asInteger();
    in.mileage = v.field(QStringLiteral("MILEAGE")).asInteger();
    in.leaseCost = v.field(QStringLiteral("LEASEMONTH")).asCurrency();
    in.leaseMileage = v.field(QStringLiteral("LMILEAGE")).asInteger();
    in.deprRate = v.field(QStringLiteral("DEPRRATE")).asCurrency();
    // One fault at a time: the user is taken to its control, and any further fault shows at the
    // next attempt.
    if (const auto fault = FirstVehicleFault(in)) {
        AskOk(fault->message);
        QWidget* page = nullptr;
        QWidget* control = controlOfField(fault->field, &page);
        focusOn(page, control);
        return false;
    }
    // Checked last, and on GROUP, the tariff group, not on the VEMKOGRP tested above.
    return ValidateDefaultVemkoGroup(text(v, "GROUP"), true, v.field(QStringLiteral("VTYPE")).asInteger());
}

// Guards the actions that write through their own tables, such as disposal, lease return and
// removal. It shows the message itself, so callers simply leave on false.
bool TFleetMaint::NoEditPending()
{
    if (Mode() == MaintMode::Read && !MainLink().isEditing())
        return true;
    AskOk(QStringLiteral("Please accept or reject the changes made to this vehicle first"));
    return false;
}

// ---- status -----------------------------------------------------------------------------

void TFleetMaint::ChangeStatusClick()
{
    dataui::DataLink& link = MainLink();
    if (!link.hasRecord())
        return;
    if (!link.isEditing() && !EditCurrent())
        return;
    // Tested again after EditCurrent, since the choice is of use only while the record is in
    // editing.
    if (!link.isEditing())
        return;
    // The status as read under the lock.
    NewStatus->setCurrentIndex(StatusChoiceIndex(int(MainTable().field(QStringLiteral("STATUS")).asInteger())));
    NewStatusCaption->show();
    NewStatus->show();
    NewStatus->setFocus();
}

// Changes the record in editing only; storing it is left to the normal accept. A negative index
// means that the box has no selection and is ignored.
void TFleetMaint::StoreVehicleStatus(int index)
{
    if (!MainLink().isEditing() || index < 0)
        return;
    db::Field status = MainTable().field(QStringLiteral("STATUS"));
    const int value = StatusOfChoice(index);
    // Choosing an entry and then leaving the box sends the same index twice; the second time the
    // status is already equal and nothing is recalculated.
    if (status.asInteger() != value) {
        status.setAsInteger(value);
        MainLink().calculate();
        UnitCheckChange();
    }
}

void TFleetMaint::SetVehicleStatus(int index) { StoreVehicleStatus(index); }

void TFleetMaint::NewStatusClick(int index) { SetVehicleStatus(index); }

void TFleetMaint::NewStatusExit()
{
    if (!NewStatus->isVisible())
        return;
    // If editing has ended meanwhile, the choice is not stored, but the box is still hidden.
    if (MainLink().isEditing())
        SetVehicleStatus(NewStatus->currentIndex());
    NewStatus->hide();
    NewStatusCaption->hide();
}

// ---- closing ----------------------------------------------------------------------------

void TFleetMaint::closeEvent(QCloseEvent* event)
{
    if (Adding()) {
        // Nothing of an unfinished addition is written.
        EndAddition(ShowChoice());
    } else if (Mode() == MaintMode::Edit && Ready() && MainLink().isEditing() && !CheckBeforeUpdate()) {
        // A failed check keeps the window open, with the focus already on the fault if one control
        // is to blame.
        event->ignore();
        return;
    }
    // Reached only when closing goes ahead; unsaved changes to the make and model are dropped
    // before the base class closes.
    if (vtypeLink_->isEditing())
        vtypeLink_->cancel();
    TMaintFrame::closeEvent(event);
}

// ---- claims -----------------------------------------------------------------------------

void TFleetMaint::showClaim(const ClaimRequest& r)
{
    if (!ShowClaimWindow(r))
        AskOk(QStringLiteral("The insurance claim processor is already running. Please exit Quintarell and try again"));
    // Run even if the claim window did not open, so the list is read again in either case.
    refreshClaims();
}

void TFleetMaint::btnClaimClick()
{
    if (!MainLink().hasRecord())
        return;
    if (!HasClaimWindow()) {
        AskOk(QStringLiteral("The insurance claim log is not available"));
        return;
    }
    if (!AskYesNo(QStringLiteral("Do you want to enter a new insurance claim"), true))
        return;
    // The choice is read through AskBoxResult below and not from the return value, so keep other
    // questions out from between the two.
    AskBox(QStringLiteral("What sort of insurance claim do you want to enter"), QString(), 0, 10, QColor(Qt::black), true,
           true, QStringLiteral("Theft"), QStringLiteral("Accident"));
    ClaimRequest r;
    r.isNew = true;
    r.driverPanel = false;
    // Result 1 gives claim type 1; any other result gives 0.
    r.claimType = AskBoxResult() == 1 ? 1 : 0;
    r.unit = MainTable().field(QStringLiteral("UNIT")).asInteger();
    showClaim(r);
}

void TFleetMaint::DBGAccidentDblClick()
{
    if (!accidentLink_ || !accidentLink_->hasRecord())
        return;
    if (!HasClaimWindow()) {
        AskOk(QStringLiteral("The insurance claim log is not available"));
        return;
    }
    db::Table& a = *accident_;
    ClaimRequest r;
    r.isNew = false;
    r.driverPanel = true;
    // The accident table may lack ACCTYPE; the claim then opens as type 0.
    r.claimType = a.hasField(QStringLiteral("ACCTYPE")) ? int(a.field(QStringLiteral("ACCTYPE")).asInteger()) : 0;
    // Unit, agreement and claim number all come from the row that was double-clicked, not from the
    // vehicle on screen.
    r.unit = a.field(QStringLiteral("UNIT")).asInteger();
    r.agreement = a.field(QStringLiteral("RA")).asInteger();
    r.claim = a.field(QStringLiteral("ICLAIM")).asInteger();
    showClaim(r);
}
