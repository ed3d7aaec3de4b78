/*
 * Runs the maintenance screen for the VTYPE table on top of the shared maintenance frame. The
 * constructor builds the grid and the detail form on the frame's main data link and hands the
 * tables to FormCreate last; TablesOpened then loads the insurance names that the calculated
 * fields show. When the current record changes, MainDataChange refreshes usedByVehicle_ and the
 * weight or seats edit. SetFieldAccess works from that cached flag, so the flag has to be fresh
 * before it runs. Edit and Insert both pass through EditCurrent before they open the fields.
 */
#include "master/makes/VTMaint.h"

#include "dataui/FieldCheckBox.h"
#include "dataui/FieldEdit.h"
#include "dataui/FieldLabel.h"
#include "db/DbError.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"
#include "master/frame/FieldLookupCombo.h"
#include "master/makes/VTypeRules.h"

#include <QFormLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using dataui::FieldEdit;
using namespace master;

namespace {

// Counter of SEQNO that numbers the makes and models.
constexpr int MakeModelCounter = 7;

} // namespace

TVTMaint::TVTMaint(QWidget* parent)
    : TMaintFrame(QStringLiteral("VTYPE"),
                  {QStringLiteral("make and model"), QStringLiteral("Do you really want to delete this vehicle type"),
                   QStringLiteral("Vehicle type information has been changed. Save these changes"),
                   QStringLiteral("Vehicle types")},
                  parent),
      vehicle_(OwnTable(QStringLiteral("VEHICLE"))), r10_(OwnTable(QStringLiteral("R10"))),
      seqno_(OwnTable(QStringLiteral("SEQNO")))
{
    setObjectName(QStringLiteral("TVTMaint"));
    setWindowTitle(QStringLiteral("Make and model maintenance"));
    dataui::DataLink& link = MainLink();
    // These names are registered before the grid columns and ExtraCaption refer to them.
    // VTypeCalcFields supplies their values.
    for (const char* name :
         {"DieselEngine", "DieselYesNo", "InsuranceOption", "InsuranceType", "ActualSeats", "ActualWeight"})
        link.addCalculatedField(QString::fromLatin1(name));
    link.calcFields = [this] { VTypeCalcFields(); };
    link.beforePost = [this] { return VTypeBeforePost(); };

    btnEdit = AddToolButton(QStringLiteral("Edit"), QStringLiteral("Edit the currently selected make and model"));
    connect(btnEdit, &QToolButton::clicked, this, [this] { btnEditClick(); });

    // MODEL is shown here while the form edits MODELTYPE. VTypeBeforePost copies one into the
    // other, so this column follows an edit once the record is posted.
    const std::pair<const char*, const char*> columns[] = {
        {"MAKE", "Vehicle make"},
        {"MODEL", "Vehicle model"},
        {"DieselEngine", "Type of engine"},
        {"InsuranceType", "Insurance type"},
        {"DERIVATIVE", "Derivative"},
        {"DieselYesNo", "Diesel engine?"},
        {"MFIRSTSERV", "Miles to 1st service"},
        {"MSERV", "Miles between services"},
        {"WSERV", "Weeks between services"},
        {"ActualSeats", "Seats (minibuses only)"},
        {"ActualWeight", "Weight (vans only)"}};
    for (const auto& [field, title] : columns)
        Grid->addColumn(QString::fromLatin1(field), QString::fromLatin1(title));

    auto* outer = new QVBoxLayout(Detail);
    outer->setContentsMargins(0, 0, 0, 0);
    DetailPanel = new QWidget(Detail);
    outer->addWidget(DetailPanel);
    auto* form = new QFormLayout(DetailPanel);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    Make = new FieldEdit(&link, QStringLiteral("MAKE"), DetailPanel);
    form->addRow(QStringLiteral("Vehicle make"), Make);
    ModelType = new FieldEdit(&link, QStringLiteral("MODELTYPE"), DetailPanel);
    form->addRow(QStringLiteral("Vehicle model as per registration certificate"), ModelType);
    Diesel = new dataui::FieldCheckBox(QStringLiteral("Does this vehicle have a diesel engine"), &link,
                                       QStringLiteral("DIESEL"), DetailPanel);
    form->addRow(Diesel);
    FirstService = new FieldEdit(&link, QStringLiteral("MFIRSTSERV"), DetailPanel);
    form->addRow(QStringLiteral("Miles to first service"), FirstService);
    ServiceMiles = new FieldEdit(&link, QStringLiteral("MSERV"), DetailPanel);
    form->addRow(QStringLiteral("Mileage between services"), ServiceMiles);
    ServiceWeeks = new FieldEdit(&link, QStringLiteral("WSERV"), DetailPanel);
    form->addRow(QStringLiteral("Number of weeks between services"), ServiceWeeks);
    InsuranceType = new FieldLookupCombo(DetailPanel);
    InsuranceType->bind(&link, QStringLiteral("INSTYPE"));
    form->addRow(QStringLiteral("Insurance type"), InsuranceType);
    Derivative = new FieldEdit(&link, QStringLiteral("DERIVATIVE"), DetailPanel);
    form->addRow(QStringLiteral("Derivative"), Derivative);
    // The caption is itself bound to a calculated field, so its text follows the insurance type
    // without code in InsuranceTypeChange.
    ExtraCaption = new dataui::FieldLabel(&link, QStringLiteral("InsuranceOption"), DetailPanel);
    Extra = new FieldEdit(&link, QStringLiteral("SEATS"), DetailPanel);
    // Has to name the field that Extra was just bound to: InsuranceTypeChange compares against it
    // and skips the bind when the two agree.
    extraField_ = QStringLiteral("SEATS");
    form->addRow(ExtraCaption, Extra);
    form->addRow(new QLabel(
        QStringLiteral("This information cannot be changed once it has been saved and attached to a vehicle"), DetailPanel));
    for (FieldEdit* e : {FirstService, ServiceMiles, ServiceWeeks, Extra}) {
        e->setAlignment(Qt::AlignRight);
        SizeToText(e, 7);
    }
    SizeToText(Make, 15);
    SizeToText(ModelType, 30);
    SizeToText(Derivative, 20);
    SizeToText(InsuranceType, 24);
    connect(InsuranceType, &FieldLookupCombo::chosen, this, [this] { InsuranceTypeChange(); });

    // Comes after the controls and callbacks, because the overrides TablesOpened, ModeChanged and
    // MainDataChange use the widgets built above.
    FormCreate({{&vehicle_, QStringLiteral("MAKE"), QStringLiteral("Vehicles")},
                {&r10_, QStringLiteral("TYPE"), QStringLiteral("Insurance types")},
                {&MainTable(), QStringLiteral("DESC"), QStringLiteral("Vehicle types")},
                {&seqno_, QString(), QStringLiteral("Sequence numbers")}});
}

void TVTMaint::TablesOpened()
{
    // The grid names the insurance type of any entry; the list offers the types with a
    // short name.
    insuranceNames_.clear();
    // This pass runs before the filter below, so types without a short name get into the map too.
    // The keys are trimmed because VTypeCalcFields looks them up with a trimmed INSTYPE.
    for (r10_.first(); !r10_.eof(); r10_.next())
        insuranceNames_.insert(r10_.field(QStringLiteral("TYPE")).asString().trimmed(),
                               r10_.field(QStringLiteral("DESCR")).asString());
    // The loop below has no first() of its own: it starts at the record this call leaves current.
    SetFilter(r10_, QStringLiteral("!Empty(Shortname)"), true);
    QList<QPair<QString, QString>> entries;
    for (; !r10_.eof(); r10_.next())
        entries << qMakePair(r10_.field(QStringLiteral("TYPE")).asString(), r10_.field(QStringLiteral("DESCR")).asString());
    InsuranceType->setEntries(entries);
    // A vehicle given the entry on another workstation since the screen showed it keeps the
    // entry from being deleted.
    Core().okToDeleteLocked = [this] {
        // Seeks in the vehicle table again and does not rely on usedByVehicle_, which dates from
        // when the entry was last shown or opened for editing.
        if (!UsedByVehicle())
            return true;
        AskOk(QStringLiteral("This make and model is now used by a vehicle and cannot be deleted"));
        return false;
    };
}

// Derives the display texts from the stored fields of the current record. With INSTYPE "002" and
// SEATS 12, InsuranceOption becomes "Passenger seats", ActualSeats "12" and ActualWeight stays
// empty; with type 3 all three are empty.
void TVTMaint::VTypeCalcFields()
{
    dataui::DataLink& link = MainLink();
    if (!link.hasRecord())
        return;
    db::Table& t = MainTable();
    const QString insType = t.field(QStringLiteral("INSTYPE")).asString();
    const int type = InsuranceTypeNumber(insType);
    link.setCalculated(QStringLiteral("DieselEngine"), FuelText(t.field(QStringLiteral("DIESEL")).asBoolean()));
    // The logical as the list's "Yes" or "No".
    link.setCalculated(QStringLiteral("DieselYesNo"),
                       t.field(QStringLiteral("DIESEL")).asBoolean() ? QStringLiteral("Yes") : QStringLiteral("No"));
    link.setCalculated(QStringLiteral("InsuranceOption"), InsuranceOptionText(type));
    // An INSTYPE that has no record in R10 shows the "not found" text in the grid.
    link.setCalculated(QStringLiteral("InsuranceType"),
                       insuranceNames_.value(insType.trimmed(), QStringLiteral("** Not found **")));
    link.setCalculated(QStringLiteral("ActualSeats"),
                       type == 2 ? QString::number(t.field(QStringLiteral("SEATS")).asInteger()) : QString());
    link.setCalculated(QStringLiteral("ActualWeight"),
                       type == 1 ? QString::asprintf("%2.1f", t.field(QStringLiteral("WEIGHT")).asFloat()) : QString());
}

// Returns true in every case, so it never holds back a post. MODEL is overwritten each time; a
// value put there by other means does not last.
bool TVTMaint::VTypeBeforePost()
{
    db::Table& t = MainTable();
    t.field(QStringLiteral("MODEL")).setAsString(t.field(QStringLiteral("MODELTYPE")).asString().left(20));
    return true;
}

// Looks for the entry's number in the vehicle table and moves that table's position in doing so.
// Without a current record or an open vehicle table the answer is false, which callers treat as
// not in use.
bool TVTMaint::UsedByVehicle()
{
    if (!MainLink().hasRecord() || !vehicle_.isOpen())
        return false;
    const qint64 number = MainTable().field(QStringLiteral("VTYPE")).asInteger();
    // The seek needs a text key, and it depends on the order "MAKE" given for vehicle_ in
    // FormCreate.
    return vehicle_.seek(FormatNumber6(number), db::SeekMode::Exact);
}

void TVTMaint::CanDelete(bool ready)
{
    // An entry numbered 0 or below counts as no entry: the panel is hidden and Delete is off. The
    // ready argument affects Delete but not the panel.
    const bool shown = MainLink().hasRecord() && MainTable().field(QStringLiteral("VTYPE")).asInteger() > 0;
    DetailPanel->setVisible(shown);
    // Kept for SetFieldAccess, and refreshed even when ready is false.
    usedByVehicle_ = shown && UsedByVehicle();
    TMaintFrame::CanDelete(ready && shown && !usedByVehicle_);
}

void TVTMaint::MainDataChange()
{
    // Skips the work while btnInsertClick fills a new record with the screen not ready; that
    // method calls MainDataChange itself afterwards.
    if (!Ready())
        return;
    CanDelete(true);
    InsuranceTypeChange();
}

void TVTMaint::InsuranceTypeChange()
{
    if (!Ready())
        return;
    // With no record, type 3 is assumed, which hides the extra field.
    const int type =
        MainLink().hasRecord() ? InsuranceTypeNumber(MainTable().field(QStringLiteral("INSTYPE")).asString()) : 3;
    const bool shown = ExtraFieldShown(type);
    ExtraCaption->setVisible(shown);
    Extra->setVisible(shown);
    if (!shown)
        return;
    const QString field = ExtraFieldName(type);
    // One edit serves both fields, so it is bound again when the type moves between WEIGHT and
    // SEATS, for example from 2 to 1.
    if (field != extraField_) {
        extraField_ = field;
        Extra->bind(&MainLink(), field);
    }
    // Set on each pass where the edit is shown, so the one decimal of a weight does not linger
    // when the edit turns to seats.
    Extra->setDecimals(field == QLatin1String("WEIGHT") ? 1 : -1);
}

// Gathers the state that FieldAccess judges and applies its answer to the controls. It reads the
// cached usedByVehicle_, so callers refresh that first.
void TVTMaint::SetFieldAccess(bool editing, bool isNew)
{
    VTypeAccessInput in;
    in.editing = editing;
    in.isNew = isNew;
    in.usedByVehicle = usedByVehicle_;
    if (MainLink().hasRecord()) {
        db::Table& t = MainTable();
        // Text of nothing but blanks counts as empty.
        auto empty = [&t](const char* f) { return t.field(QString::fromLatin1(f)).asString().trimmed().isEmpty(); };
        in.makeEmpty = empty("MAKE");
        in.modelEmpty = empty("MODELTYPE");
        in.insuranceTypeEmpty = empty("INSTYPE");
        in.derivativeEmpty = empty("DERIVATIVE");
    }
    const VTypeAccess a = FieldAccess(in);
    Make->setEnabled(a.make);
    ModelType->setEnabled(a.model);
    InsuranceType->setEnabled(a.insuranceType);
    Derivative->setEnabled(a.derivative);
    Diesel->setEnabled(a.diesel);
    Extra->setEnabled(a.extra);
    for (FieldEdit* e : {FirstService, ServiceMiles, ServiceWeeks})
        e->setEnabled(a.intervals);
}

void TVTMaint::ModeChanged()
{
    // Read mode locks the fields here. For the other modes they are opened by btnEditClick and
    // btnInsertClick, which know whether the entry is new.
    if (Mode() == MaintMode::Read) {
        SetFieldAccess(false, false);
        btnEdit->setEnabled(true);
    } else {
        btnEdit->setEnabled(false);
    }
}

void TVTMaint::btnEditClick()
{
    if (!MainLink().hasRecord() || Mode() != MaintMode::Read)
        return;
    if (!EditCurrent())
        return;
    // The record as locked decides what may change.
    usedByVehicle_ = UsedByVehicle();
    // Enables the fields before the focus moves, since Qt gives no focus to a disabled widget.
    // Make may be locked for an entry in use, but the intervals are open in any edit.
    SetFieldAccess(true, false);
    (usedByVehicle_ ? FirstService : Make)->setFocus();
}

void TVTMaint::btnInsertClick()
{
    if (!AskYesNo(QStringLiteral("Do you wish to add a new vehicle type"), true))
        return;
    dataui::DataLink& link = MainLink();
    qint64 number = 0;
    try {
        // The number is drawn before the record exists, and nothing below gives it back if the
        // insert fails.
        number = NextSequenceNumber(seqno_, MakeModelCounter).wholeUnits();
    } catch (const db::DbError& e) {
        AskOk(e.message());
        return;
    }
    // Keeps MainDataChange and InsuranceTypeChange quiet while the record is half filled. Both
    // ways out of the block set it back to true.
    SetReady(false);
    try {
        link.insert();
        db::Table& t = MainTable();
        t.field(QStringLiteral("VTYPE")).setAsInteger(number);
        for (const char* f : {"MAKE", "MODELTYPE", "DERIVATIVE"})
            t.field(QString::fromLatin1(f)).setAsString(QString());
        t.field(QStringLiteral("DIESEL")).setAsBoolean(false);
        t.field(QStringLiteral("MFIRSTSERV")).setAsInteger(9000);
        t.field(QStringLiteral("MSERV")).setAsInteger(9000);
        t.field(QStringLiteral("WSERV")).setAsInteger(26);
        // "003" reads as type 3, which has no extra field, so the zero seats and weight below do
        // not fail the check in OkToUpdate.
        t.field(QStringLiteral("INSTYPE")).setAsString(QStringLiteral("003"));
        t.field(QStringLiteral("SEATS")).setAsInteger(0);
        t.field(QStringLiteral("WEIGHT")).setAsFloat(0);
        link.post();
    } catch (const db::DbError& e) {
        link.cancel();
        SetReady(true);
        AskOk(e.message());
        return;
    }
    SetReady(true);
    // Makes up for the changes ignored while not ready, and sets usedByVehicle_ before
    // SetFieldAccess needs it.
    MainDataChange();
    if (!EditCurrent())
        return;
    SetFieldAccess(true, true);
    Make->setFocus();
}

QWidget* TVTMaint::controlOf(const QString& field) const
{
    if (field == QLatin1String("MAKE"))
        return Make;
    if (field == QLatin1String("MFIRSTSERV"))
        return FirstService;
    if (field == QLatin1String("MSERV"))
        return ServiceMiles;
    if (field == QLatin1String("WSERV"))
        return ServiceWeeks;
    if (field == QLatin1String("DERIVATIVE"))
        return Derivative;
    // WEIGHT and SEATS, the two remaining names FirstMissingValue can return, share this edit.
    return Extra;
}

bool TVTMaint::OkToUpdate()
{
    // Takes the focus off any other control before updateRecord runs. The check below then reads
    // the table's fields and not the controls.
    FirstService->setFocus();
    if (!MainLink().updateRecord())
        return false;
    db::Table& t = MainTable();
    VTypeValues v;
    v.make = t.field(QStringLiteral("MAKE")).asString();
    v.firstService = t.field(QStringLiteral("MFIRSTSERV")).asInteger();
    v.serviceMiles = t.field(QStringLiteral("MSERV")).asInteger();
    v.serviceWeeks = t.field(QStringLiteral("WSERV")).asInteger();
    v.derivative = t.field(QStringLiteral("DERIVATIVE")).asString();
    v.insuranceType = InsuranceTypeNumber(t.field(QStringLiteral("INSTYPE")).asString());
    v.extraShown = ExtraFieldShown(v.insuranceType);
    v.weight = t.field(QStringLiteral("WEIGHT")).asFloat();
    v.seats = t.field(QStringLiteral("SEATS")).asInteger();
    const auto missing = FirstMissingValue(v);
    if (!missing)
        return true;
    AskOk(QStringLiteral("You must enter the ") + missing->wording);
    QWidget* w = controlOf(missing->field);
    // The field at fault may be locked, such as the seats of an entry in use, and a disabled
    // control would refuse the focus.
    w->setEnabled(true);
    w->setFocus();
    return false;
}

void TVTMaint::CancelChange()
{
    dataui::DataLink& link = MainLink();
    // Goes first, so that the test below sees the make as stored. A new entry whose make was typed
    // but not accepted still has an empty one on file and is removed.
    link.cancel();
    // A new entry that never got its make goes again; one a vehicle points to stays.
    if (link.hasRecord() && MainTable().field(QStringLiteral("MAKE")).asString().trimmed().isEmpty()
        && !UsedByVehicle()) {
        try {
            link.deleteRecord();
        } catch (const db::DbError& e) {
            AskOk(e.message());
        }
    }
}

void TVTMaint::CancelInsert()
{
    CancelChange();
    MRead();
}

void TVTMaint::DeleteDeclined() { Diesel->setFocus(); }
