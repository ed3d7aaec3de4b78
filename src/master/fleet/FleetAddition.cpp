// The fleet screen's addition of a vehicle: the registration and what its earlier records
// say, the addition dialog with its kind rules, proposals and ordered checks, the
// make-and-model list with the new-make panel, and the writing of the new vehicle.
#include "master/fleet/FleetMaint.h"

#include "dataui/DataGrid.h"
#include "db/Clock.h"
#include "db/DbError.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/Statistics.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"
#include "master/makes/VTypeRules.h"
#include "platform/PageControl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace master;

namespace {

// The room of the chosen make and model's details in the addition dialog: lines, and
// characters to a line.
constexpr int MakeDetailLines = 5;
constexpr int MakeDetailWidth = 48;

// The values are the positions of the entries in IVehicleType, so both must keep the same order.
// No choice is -1, which has no name here; IVehicleTypeChange lays the dialog out as for an owned
// vehicle then, and OkToAddVehicle refuses it.
enum Kind { KindOwned = 0, KindLeased = 1, KindTemporary = 2 };

qint64 wholeNumber(const QLineEdit* e) { return SafeStrToCurr(e->text()).wholeUnits(); }

} // namespace

void TFleetMaint::buildAddPanel(QWidget* parent)
{
    // Stacks the registration row, the dialog, the make-and-model list and the new-make panel in
    // one layout; the last two start hidden and are brought in by ShowVTypeList and
    // ShowNewMakePanel. The caption of a field made through `row` is kept in ICaptions under its
    // widget, and later code renames or hides captions through that map, in places without a null
    // test, so a field used that way must be made through `row`.
    AddPanel = new QWidget(parent);
    auto* outer = new QVBoxLayout(AddPanel);
    // The registration first.
    auto* regRow = new QHBoxLayout();
    IAddingCaption = new QLabel(QStringLiteral("Adding"), AddPanel);
    IRegNo = new QLineEdit(AddPanel);
    IRegNo->setMaxLength(8);
    // Enter in this box is the signal to check the registration, so it must not just step to the
    // next field.
    IRegNo->setProperty("enterMovesOn", false);
    SizeToText(IRegNo, 9);
    connect(IRegNo, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = IRegNo->cursorPosition();
        IRegNo->setText(t.toUpper());
        IRegNo->setCursorPosition(pos);
    });
    IRegNote = new QLabel(QStringLiteral("<- enter the registration number and then press Enter"), AddPanel);
    IRegCaption = new QLabel(AddPanel);
    IKindCaption = new QLabel(AddPanel);
    regRow->addWidget(IAddingCaption);
    regRow->addWidget(IRegNo);
    regRow->addWidget(IRegNote);
    regRow->addWidget(IRegCaption);
    regRow->addWidget(IKindCaption);
    regRow->addStretch();
    outer->addLayout(regRow);

    // The dialog.
    IDialog = new QWidget(AddPanel);
    outer->addWidget(IDialog);
    auto* columns = new QHBoxLayout(IDialog);
    auto* leftPanel = new QWidget(IDialog);
    auto* rightPanel = new QWidget(IDialog);
    columns->addWidget(leftPanel);
    columns->addWidget(rightPanel);
    auto* left = new QFormLayout(leftPanel);
    auto* right = new QFormLayout(rightPanel);
    left->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    right->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    auto row = [this](QFormLayout* f, const QString& caption, QWidget* w) {
        auto* label = new QLabel(caption, f->parentWidget());
        f->addRow(label, w);
        ICaptions.insert(w, label);
        w->installEventFilter(this);
    };
    auto line = [&](QFormLayout* f, const QString& caption, int maxLength, bool number) {
        auto* e = new QLineEdit(f->parentWidget());
        e->setMaxLength(maxLength);
        // One character more than the limit, so that a full entry is not cut: a date of 10 gets
        // room for 11, the engine size of 4 gets 5.
        SizeToText(e, std::max(maxLength, 4) + 1);
        if (number) {
            e->setAlignment(Qt::AlignRight);
            e->setProperty("numberOrDate", true);
        }
        row(f, caption, e);
        return e;
    };
    auto list = [&](QFormLayout* f, const QString& caption) {
        auto* c = new QComboBox(f->parentWidget());
        SizeToText(c, 30);
        row(f, caption, c);
        return c;
    };
    // A check box carries its own text and so has no entry in ICaptions; looking one up there
    // gives null.
    auto box = [&](QFormLayout* f, const QString& caption) {
        auto* c = new QCheckBox(caption, f->parentWidget());
        f->addRow(c);
        c->installEventFilter(this);
        return c;
    };
    IVehicleType = list(left, QStringLiteral("Vehicle type"));
    IVehicleType->addItems({QStringLiteral("Permanently owned vehicle"), QStringLiteral("Permanently leased vehicle"),
                            QStringLiteral("Temporary vehicle (1 rental only)")});
    // Connected only after the entries are in: the first entry added to an empty list becomes
    // current and signals a change, and IVehicleTypeChange would then touch fields that are not
    // built yet.
    connect(IVehicleType, &QComboBox::currentIndexChanged, this, [this] { IVehicleTypeChange(); });
    IGroup = list(left, QStringLiteral("Price tariff"));
    IVin = line(left, QStringLiteral("VIN number"), 20, false);
    auto* makeRow = new QWidget(leftPanel);
    auto* makeLayout = new QHBoxLayout(makeRow);
    makeLayout->setContentsMargins(0, 0, 0, 0);
    btnSelectMake = new QPushButton(QStringLiteral("Select make and model"), makeRow);
    IMakeDetails = new QLabel(makeRow);
    IMakeDetails->setWordWrap(true);
    // The details take the same room whatever their length, so that the fields below never
    // move under the clerk's typing once a make and model is chosen.
    IMakeDetails->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    IMakeDetails->setFixedSize(IMakeDetails->fontMetrics().averageCharWidth() * MakeDetailWidth,
                               IMakeDetails->fontMetrics().lineSpacing() * MakeDetailLines + 2);
    makeLayout->addWidget(btnSelectMake);
    makeLayout->addWidget(IMakeDetails, 1);
    left->addRow(QStringLiteral("Make/model"), makeRow);
    connect(btnSelectMake, &QPushButton::clicked, this, [this] { btnSelectMakeClick(); });
    ITacho = box(left, QStringLiteral("Show odometer in kilometres?"));
    connect(ITacho, &QCheckBox::toggled, this, [this] { ITachoExit(); });
    ISpare = box(left, QStringLiteral("Is there a spare tyre fitted?"));
    IImmobiliser = box(left, QStringLiteral("Is an immobiliser fitted"));
    connect(IImmobiliser, &QCheckBox::toggled, this, [this] { cImmobiliserExit(); });
    IIType = line(left, QStringLiteral("Immobiliser type"), 10, false);
    ISize = line(left, QStringLiteral("Engine size (cc eg 1600)"), 4, true);
    IColour = line(left, QStringLiteral("Colour"), 20, false);
    IBreakdown = list(left, QStringLiteral("Breakdown provided by"));
    IVemkoGroup = list(left, QStringLiteral("Remote server group"));
    // Locked to the clerk: the entry is set by ResetAddFields, by an old record or by
    // SetAddVemkoGroup.
    IVemkoGroup->setEnabled(false);
    IRadio = line(left, QStringLiteral("Radio code"), 20, false);
    IKey = line(left, QStringLiteral("Key code"), 20, false);
    IMileage = line(right, QStringLiteral("Current mileage"), 7, true);
    IFirstReg = line(right, QStringLiteral("Date first registered"), 10, true);
    INextServ = line(right, QStringLiteral("Next service due on (date)"), 10, true);
    INextServMiles = line(right, QStringLiteral("Next service due at (miles)"), 7, true);
    IMot = line(right, QStringLiteral("Date of next MOT"), 10, true);
    IRfl = line(right, QStringLiteral("Date RFL expires"), 10, true);
    ISellOn = line(right, QStringLiteral("Date vehicle is to be sold on"), 10, true);
    IInsure = line(right, QStringLiteral("Insurance value"), 6, true);
    IBuyPrice = line(right, QStringLiteral("Purchase price"), 8, true);
    ISellPrice = line(right, QStringLiteral("Asking price for sale of vehicle"), 9, true);
    ISellMiles = line(right, QStringLiteral("Mileage at which vehicle is to be sold"), 7, true);
    IBuyFrom = line(right, QStringLiteral("Vehicle purchased from"), 12, false);
    IOwner = line(right, QStringLiteral("Owner of vehicle"), 12, false);
    ICategory = list(right, QStringLiteral("Vehicle category"));
    // The asking price, the sell-at mileage and the category are kept but never shown.
    for (QWidget* w : {static_cast<QWidget*>(ISellPrice), static_cast<QWidget*>(ISellMiles),
                       static_cast<QWidget*>(ICategory)}) {
        // IVehicleTypeChange does not touch these three, so they stay hidden for each kind.
        // OkToAddVehicle still checks them and btnAddVclClick still stores them, so they need
        // valid values from the reset or the proposals.
        w->hide();
        ICaptions.value(w)->hide();
    }
    auto* buttons = new QHBoxLayout();
    btnAddVcl = new QPushButton(QStringLiteral("Add vehicle"), rightPanel);
    btnRejectVcl = new QPushButton(QStringLiteral("Reject"), rightPanel);
    buttons->addWidget(btnAddVcl);
    buttons->addWidget(btnRejectVcl);
    right->addRow(buttons);
    connect(btnAddVcl, &QPushButton::clicked, this, [this] { btnAddVclClick(); });
    connect(btnRejectVcl, &QPushButton::clicked, this, [this] { btnRejectVclClick(); });
    // IRegNo was not made through `row` and gets its filter here. For the others this is a repeat,
    // which Qt turns into moving the filter to the front, so an event still reaches it once.
    for (QLineEdit* e : {IRegNo, IVin, IIType, ISize, IColour, IRadio, IKey, IMileage, IFirstReg, INextServ,
                         INextServMiles, IMot, IRfl, ISellOn, IInsure, IBuyPrice, ISellPrice, ISellMiles, IBuyFrom, IOwner})
        e->installEventFilter(this);

    // The make-and-model list.
    VTypeListPanel = new QGroupBox(QStringLiteral("Select make and model"), AddPanel);
    auto* listLayout = new QVBoxLayout(VTypeListPanel);
    VTypeGrid = new dataui::DataGrid(VTypeListPanel);
    VTypeGrid->setLink(vtypeLink_.get());
    VTypeGrid->addColumn(QStringLiteral("MAKE"), QStringLiteral("Make"));
    VTypeGrid->addColumn(QStringLiteral("MODEL"), QStringLiteral("Vehicle type"));
    VTypeGrid->addColumn(QStringLiteral("EngineType"), QStringLiteral("Fuel type"));
    VTypeGrid->setSeekOnKey(true);
    VTypeGrid->installEventFilter(this);
    connect(VTypeGrid, &dataui::DataGrid::recordActivated, this, [this] { DBGVPanelExit(); });
    listLayout->addWidget(VTypeGrid);
    btnInsertMakeModel = new QPushButton(QStringLiteral("Insert new make and model"), VTypeListPanel);
    listLayout->addWidget(btnInsertMakeModel, 0, Qt::AlignLeft);
    connect(btnInsertMakeModel, &QPushButton::clicked, this, [this] { btnInsertMakeModelClick(); });
    outer->addWidget(VTypeListPanel, 1);
    VTypeListPanel->hide();

    // The new-make panel.
    NewMakePanel = new QGroupBox(QStringLiteral("Add a new make and model"), AddPanel);
    auto* nm = new QFormLayout(NewMakePanel);
    nm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    auto nline = [&](const QString& caption, int maxLength, bool number) {
        auto* e = new QLineEdit(NewMakePanel);
        e->setMaxLength(maxLength);
        SizeToText(e, maxLength + 1);
        if (number)
            e->setAlignment(Qt::AlignRight);
        nm->addRow(caption, e);
        return e;
    };
    NMake = nline(QStringLiteral("Vehicle make"), 15, false);
    NModel = nline(QStringLiteral("Vehicle model as per registration certificate"), 30, false);
    NDiesel = new QCheckBox(QStringLiteral("Does this vehicle have a diesel engine"), NewMakePanel);
    nm->addRow(NDiesel);
    NFirstService = nline(QStringLiteral("Miles to first service"), 5, true);
    NServiceMiles = nline(QStringLiteral("Mileage between services"), 5, true);
    NServiceWeeks = nline(QStringLiteral("Number of weeks between services"), 3, true);
    NInsuranceType = new QComboBox(NewMakePanel);
    SizeToText(NInsuranceType, 24);
    nm->addRow(QStringLiteral("Insurance type"), NInsuranceType);
    connect(NInsuranceType, &QComboBox::currentIndexChanged, this, [this] { IInsuranceTypeChange(); });
    NDerivative = nline(QStringLiteral("Derivative"), 20, false);
    NExtraCaption = new QLabel(NewMakePanel);
    NExtra = new QLineEdit(NewMakePanel);
    NExtra->setMaxLength(4);
    NExtra->setAlignment(Qt::AlignRight);
    SizeToText(NExtra, 5);
    nm->addRow(NExtraCaption, NExtra);
    auto* makeButtons = new QHBoxLayout();
    btnAddMake = new QPushButton(QStringLiteral("Add"), NewMakePanel);
    btnRejectMake = new QPushButton(QStringLiteral("Reject"), NewMakePanel);
    makeButtons->addWidget(btnAddMake);
    makeButtons->addWidget(btnRejectMake);
    makeButtons->addStretch();
    nm->addRow(makeButtons);
    connect(btnAddMake, &QPushButton::clicked, this, [this] { btnAddMakeClick(); });
    connect(btnRejectMake, &QPushButton::clicked, this, [this] { btnRejectMakeClick(); });
    outer->addWidget(NewMakePanel);
    NewMakePanel->hide();
    outer->addStretch();
    // Takes in nested widgets too, such as those in the button row, and so has to follow the
    // building of the whole panel.
    for (QWidget* w : NewMakePanel->findChildren<QWidget*>())
        w->installEventFilter(this);
}

// ---- the registration ---------------------------------------------------------------------

void TFleetMaint::ResetAddFields()
{
    // Gives the dialog its opening values, with dates counted from today: next service and sell-on
    // in six months, MOT in twelve, first registration and RFL today. The mileages and the
    // insurance value start at 0; where a field must be filled, OkToAddVehicle asks for at least
    // 1, so an untouched 0 is refused there.
    const QDate today = db::today();
    chosenVType_ = 0;
    reinstating_ = false;
    IVehicleType->setCurrentIndex(-1);
    IGroup->clear();
    // The item data holds the code, the first two characters of the line, and it is the data that
    // is searched and stored: a line "AB Small cars" shows in full and is saved as AB. Breakdown
    // lines work alike with three characters.
    for (const QString& lineText : groupLines_)
        IGroup->addItem(lineText, lineText.left(2));
    // Filling an empty list selects its first entry. Taking that choice away makes the clerk pick
    // one, as ChkAddList refuses -1.
    IGroup->setCurrentIndex(-1);
    IBreakdown->clear();
    for (const QString& lineText : breakdownLines_)
        IBreakdown->addItem(lineText, lineText.left(3));
    IBreakdown->setCurrentIndex(-1);
    IVin->clear();
    IMakeDetails->clear();
    ITacho->setChecked(false);
    ISpare->setChecked(true);
    IImmobiliser->setChecked(false);
    IIType->clear();
    ISize->setText(QStringLiteral("0"));
    IColour->clear();
    IVemkoGroup->setCurrentIndex(0);
    IMileage->setText(QStringLiteral("0"));
    IFirstReg->setText(FormatDateDMY(today));
    INextServ->setText(FormatDateDMY(AddMonths(0, 6, today, 0)));
    INextServMiles->setText(QStringLiteral("0"));
    IMot->setText(FormatDateDMY(AddMonths(0, 12, today, 0)));
    IRfl->setText(FormatDateDMY(today));
    ISellOn->setText(FormatDateDMY(AddMonths(0, 6, today, 0)));
    IInsure->setText(QStringLiteral("0"));
    IBuyPrice->setText(QStringLiteral("0.00"));
    ISellPrice->setText(QStringLiteral("0.00"));
    ISellMiles->setText(QStringLiteral("0"));
    IBuyFrom->clear();
    IOwner->clear();
    IRadio->clear();
    IKey->clear();
    // The second category is preset, or the nearest there is: with one entry the index is 0, with
    // none it is -1, which OkToAddVehicle refuses.
    ICategory->setCurrentIndex(ICategory->count() > 1 ? 1 : ICategory->count() - 1);
    // setChecked signals only when the state changes, so a box that already had the wanted state
    // would leave its dependent captions and fields as they were. These two calls bring them into
    // line in either case.
    cImmobiliserExit();
    ITachoExit();
}

void TFleetMaint::btnInsertClick()
{
    // An addition starts from read mode only, so an edit under way or an addition already open is
    // not overrun.
    if (Mode() != MaintMode::Read || !Ready())
        return;
    ResetAddFields();
    // The stage steers the addition: RegNo while the registration is typed, Dialog from
    // ShowInsertVehicle on, None again after EndAddition.
    adding_ = AddStage::RegNo;
    rejecting_ = false;
    IRegNo->clear();
    IRegNo->setEnabled(true);
    IRegNo->show();
    IRegNote->show();
    IRegCaption->clear();
    IKindCaption->clear();
    IAddingCaption->hide();
    IDialog->hide();
    VTypeListPanel->hide();
    NewMakePanel->hide();
    BrowseOff(false);
    IRegNo->setFocus();
}

void TFleetMaint::IRegNoKeyPress()
{
    // Once the dialog is open the stage has moved on, and the key no longer starts the check a
    // second time.
    if (adding_ == AddStage::RegNo)
        CheckReinstateTemp();
}

void TFleetMaint::EndAddition(int showChoice)
{
    // The common way back to browsing after a refused, rejected or finished addition. It drops an
    // edit still open in the make list, closes the panels, and undoes what CheckReinstateTemp did
    // to the vehicle list. `showChoice` is the id of the button in rgShow whose view is to be
    // shown.
    adding_ = AddStage::None;
    rejecting_ = false;
    if (vtypeLink_->isEditing())
        vtypeLink_->cancel();
    if (vtypePanelShown_)
        EnableForMakeModelPanel(false, false);
    VTypeListPanel->hide();
    NewMakePanel->hide();
    dataui::DataLink& link = MainLink();
    // Without this the list would stay narrowed to the one registration that was looked up.
    if (MainTable().hasScope())
        link.cancelScope();
    rgShow->button(showChoice)->setChecked(true);
    link.setFilter(ShowFilter(showChoice));
    MRead();
}

void TFleetMaint::CheckReinstateTemp()
{
    // Looks for earlier records of the registration and chooses the way on. With none, an empty
    // dialog opens. A permanent vehicle still on the fleet, or a temporary one without an
    // off-fleet date, is refused. A temporary vehicle that has left is reinstated directly or
    // through the dialog, and a removed permanent one only through the dialog, after a question.
    const QString reg = IRegNo->text().trimmed().toUpper();
    if (reg.isEmpty()) {
        AskOk(QStringLiteral("Please enter the registration number"));
        EndAddition(ShowChoice());
        return;
    }
    IRegNo->setText(reg);
    // Read before the filter is cleared, so that a refusal can return the user to the view that
    // was open.
    const int showChoice = ShowChoice();
    dataui::DataLink& link = MainLink();
    ClearVehicleFilter();
    if (MainTable().indexName().compare(QLatin1String("REGNO"), Qt::CaseInsensitive) != 0)
        link.setIndexName(QStringLiteral("REGNO"));
    // A scope works on the current index, hence the switch to REGNO first. With the same value at
    // both ends only the records of this registration remain, and there may be several. The cut to
    // 8 characters matches the limit of the entry box.
    link.setScope(LeftStr(reg, 8), LeftStr(reg, 8));
    db::Table& v = MainTable();
    if (v.isEmpty()) {
        ShowInsertVehicle();
        return;
    }
    // The first record tells whether the vehicle is temporary; the status, the off-fleet date and
    // the unit come from the last. The table is left on that last record, from which
    // FillFromOldRecord takes the old details, so the order of these reads matters.
    link.first();
    const bool temporary = v.field(QStringLiteral("TEMPORARY")).asBoolean();
    link.last();
    const int status = int(v.field(QStringLiteral("STATUS")).asInteger());
    const bool offDate = v.field(QStringLiteral("D_TOFF")).asDate().isValid();
    lastUnit_ = v.field(QStringLiteral("UNIT")).asInteger();
    if (!temporary && !IsOffFleet(status)) {
        AskOk(QStringLiteral("This vehicle is currently on your fleet"));
        EndAddition(showChoice);
        return;
    }
    if (temporary && !offDate) {
        AskOk(QStringLiteral("This registration number is currently reinstated"));
        EndAddition(showChoice);
        return;
    }
    if (temporary) {
        // Answering no needs no dialog: ReinstateTemp takes over at once. Yes goes on to the
        // dialog, filled from the old record.
        if (!AskYesNo(QStringLiteral("Do you want to change any of the vehicle details before reinstating"), false)) {
            ReinstateTemp();
            return;
        }
    } else {
        if (!AskYesNo(QStringLiteral("Do you want to reinstate this removed permanent vehicle"), false)) {
            EndAddition(showChoice);
            return;
        }
        // A failure to stamp the use is reported but does not stop the reinstatement; the dialog
        // opens all the same.
        try {
            StampLastUse(system_, true);
        } catch (const db::DbError& e) {
            AskOk(e.message());
        }
    }
    ShowInsertVehicle();
    FillFromOldRecord(v);
}

void TFleetMaint::FillFromOldRecord(db::Table& old)
{
    // Copies the details that outlast a stay on the fleet and blanks those that belong to one
    // stay: kind, make and model, mileage, prices and source. OkToAddVehicle refuses a missing
    // kind, a missing make and model and a mileage of 0, so the clerk has to give these afresh.
    reinstating_ = true;
    auto str = [&old](const char* f) { return old.field(QString::fromLatin1(f)).asString().trimmed(); };
    auto date = [&old](const char* f) { return FormatDateDMY(old.field(QString::fromLatin1(f)).asDate()); };
    auto number6 = [&old](const char* f) { return FormatNumber6(old.field(QString::fromLatin1(f)).asInteger()); };
    IVin->setText(str("VIN"));
    ITacho->setChecked(old.field(QStringLiteral("TACHOGRAPH")).asBoolean());
    ISpare->setChecked(old.field(QStringLiteral("SPARE")).asBoolean());
    IImmobiliser->setChecked(old.field(QStringLiteral("IMMOBILISE")).asBoolean());
    IIType->setText(str("ITYPE"));
    // findData gives -1 for a code that is no longer in the list; the field then stands unchosen
    // and ChkAddList asks for it. The price tariff below behaves alike.
    IBreakdown->setCurrentIndex(IBreakdown->findData(LeftStr(str("BREAKDOWN"), 3)));
    IFirstReg->setText(date("D_REG"));
    INextServ->setText(date("D_NSERVICE"));
    ISellOn->setText(date("D_SELLON"));
    IMot->setText(date("D_MOT"));
    IRfl->setText(date("D_RFL"));
    INextServMiles->setText(number6("DUEMILES"));
    ISellMiles->setText(number6("SELLMILES"));
    IInsure->setText(number6("INSVAL"));
    IOwner->setText(str("OWNER"));
    IRadio->setText(str("RADIOCODE"));
    IKey->setText(str("KEYCODE"));
    ISize->setText(QString::number(old.field(QStringLiteral("SIZE")).asInteger()));
    IColour->setText(str("COLOUR"));
    IGroup->setCurrentIndex(IGroup->findData(LeftStr(str("GROUP"), 2)));
    const QString group = str("VEMKOGRP");
    // A record without a group counts as group 1. Choosing the make and model later replaces this
    // entry through SetAddVemkoGroup.
    const int vemko = IVemkoGroup->findData(group.isEmpty() ? QStringLiteral("1") : group);
    IVemkoGroup->setCurrentIndex(vemko);
    IMileage->setText(QStringLiteral("0"));
    IBuyPrice->setText(QStringLiteral("0.00"));
    ISellPrice->setText(QStringLiteral("0.00"));
    IBuyFrom->clear();
    IVehicleType->setCurrentIndex(-1);
    chosenVType_ = 0;
    IMakeDetails->clear();
    cImmobiliserExit();
    ITachoExit();
}

// ---- the dialog -------------------------------------------------------------------------

void TFleetMaint::ShowInsertVehicle()
{
    adding_ = AddStage::Dialog;
    // The box is locked but keeps its text, which btnAddVclClick reads as the registration of the
    // new vehicle.
    IRegNo->setEnabled(false);
    IRegNote->hide();
    IAddingCaption->show();
    IRegCaption->setText(IRegNo->text());
    IKindCaption->clear();
    IVehicleType->setCurrentIndex(-1);
    IDialog->show();
    applyView();
    // The list usually stands at -1 already, and setting the same index signals nothing, so the
    // layout for an unchosen kind is applied here by hand.
    IVehicleTypeChange();
    IVehicleType->setFocus();
}

void TFleetMaint::IVehicleTypeChange()
{
    // Fits the dialog to the kind. A temporary vehicle loses the service, MOT, RFL, sell-on and
    // first-registration fields, the VIN and the two codes; the purchase price and the owner show
    // only for an owned vehicle or while no kind is chosen. A hidden field keeps its text, and
    // btnAddVclClick reads it all the same.
    const int kind = IVehicleType->currentIndex();
    IKindCaption->setText(kind >= 0 ? IVehicleType->currentText() : QString());
    const bool temporary = kind == KindTemporary;
    auto show = [this](QWidget* w, bool on) {
        w->setVisible(on);
        if (QLabel* caption = ICaptions.value(w))
            caption->setVisible(on);
    };
    for (QWidget* w : {static_cast<QWidget*>(INextServ), static_cast<QWidget*>(INextServMiles),
                       static_cast<QWidget*>(ISellOn), static_cast<QWidget*>(IFirstReg), static_cast<QWidget*>(IMot),
                       static_cast<QWidget*>(IRfl), static_cast<QWidget*>(IRadio), static_cast<QWidget*>(IKey),
                       static_cast<QWidget*>(IVin)})
        show(w, !temporary);
    const bool owned = kind == KindOwned || kind < 0;
    show(IBuyPrice, owned);
    show(IOwner, owned);
    ICaptions.value(IBuyFrom)->setText(owned ? QStringLiteral("Vehicle purchased from") : QStringLiteral("Vehicle source"));
    ICaptions.value(ISellOn)->setText(kind == KindLeased ? QStringLiteral("Date vehicle due back")
                                                         : QStringLiteral("Date vehicle is to be sold on"));
}

void TFleetMaint::IVehicleTypeExit()
{
    // The question in btnRejectVclClick takes the focus as well; rejecting_ keeps that from asking
    // a second time.
    if (rejecting_ || !AddDialogShown() || IVehicleType->currentIndex() >= 0)
        return;
    // No kind chosen: the addition ends, but only when the user says so; otherwise the kind
    // is asked for again.
    btnRejectVclClick();
    if (AddDialogShown() && IVehicleType->currentIndex() < 0)
        IVehicleType->setFocus();
}

void TFleetMaint::SetAddVemkoGroup()
{
    // Works out the entry from the engine size and the chosen make and model, so it is called
    // again when the make and model changes. The result is a position in the list, not a group
    // code.
    IVemkoGroup->setCurrentIndex(InsuranceGroupIndex(vtypeLook_, ISize->text(), chosenVType_));
}

void TFleetMaint::IGroupExit() { SetAddVemkoGroup(); }

void TFleetMaint::IFirstRegExit()
{
    // Proposes the MOT and RFL dates from the first registration. An invalid date leaves both as
    // they are; a valid one replaces them, even when they were typed by hand.
    if (!ValidateDateEdit(IFirstReg, false, QStringLiteral("date first registered")))
        return;
    const QDate registered = SafeStrToDate(IFirstReg->text());
    // The years to the first MOT are the MOT1 value of the chosen price tariff. With no tariff
    // chosen, or one that is not on file, 0 is passed on.
    int yearsToMot = 0;
    const QString group = IGroup->currentData().toString();
    if (!group.isEmpty() && groupsLook_.seek(LeftStr(group, 2), db::SeekMode::Exact))
        yearsToMot = int(groupsLook_.field(QStringLiteral("MOT1")).asInteger());
    IMot->setText(FormatDateDMY(ProposedMotDate(registered, yearsToMot)));
    IRfl->setText(FormatDateDMY(ProposedRflDate(registered)));
}

void TFleetMaint::INextServMilesEnter()
{
    // Proposes only over a 0, so a mileage already typed is kept, and only when a make and model
    // is chosen and found, since its service intervals are needed. The proposal is left selected,
    // and typing replaces it.
    if (wholeNumber(INextServMiles) != 0 || chosenVType_ <= 0
        || !vtypeLook_.seek(FormatNumber6(chosenVType_), db::SeekMode::Exact))
        return;
    const qint64 proposal =
        ProposedNextServiceMileage(wholeNumber(IMileage), vtypeLook_.field(QStringLiteral("MFIRSTSERV")).asInteger(),
                                   vtypeLook_.field(QStringLiteral("MSERV")).asInteger());
    INextServMiles->setText(FormatNumber6(proposal));
    INextServMiles->selectAll();
}

void TFleetMaint::IInsureExit()
{
    // Text that is no number, or a value outside 1 to 999999, is passed over in silence here;
    // OkToAddVehicle reports it later. A good value also fills the prices: 12500 makes the hidden
    // asking price 12500.00, and the purchase price is overwritten whenever a proposal comes back.
    Currency value;
    if (!Currency::parse(IInsure->text(), &value) || value < Currency::fromInt(1) || value > Currency::fromInt(999999))
        return;
    const qint64 whole = value.wholeUnits();
    IInsure->setText(FormatCurr(QStringLiteral("%6.0f"), value));
    // A value above the purchase price's limit is not proposed as the price.
    if (const auto price = ProposedPurchasePrice(whole))
        IBuyPrice->setText(*price);
    ISellPrice->setText(QString::number(whole) + QStringLiteral(".00"));
}

void TFleetMaint::SetAddCaptions()
{
    const DistanceCaptions c = CaptionsFor(ITacho->isChecked());
    ICaptions.value(IMileage)->setText(c.current);
    ICaptions.value(INextServMiles)->setText(c.nextServiceAt);
    ICaptions.value(ISellMiles)->setText(c.sellAt);
}

void TFleetMaint::ITachoExit() { SetAddCaptions(); }

void TFleetMaint::cImmobiliserExit()
{
    const bool on = IImmobiliser->isChecked();
    IIType->setVisible(on);
    ICaptions.value(IIType)->setVisible(on);
}

// ---- makes and models ---------------------------------------------------------------------

void TFleetMaint::ShowVTypeList(bool on)
{
    VTypeListPanel->setVisible(on);
    if (!on)
        return;
    if (vtype_.indexName().compare(QLatin1String("DESC"), Qt::CaseInsensitive) != 0)
        vtypeLink_->setIndexName(QStringLiteral("DESC"));
    VTypeGrid->setFocus();
}

void TFleetMaint::ShowNewMakePanel(bool on)
{
    NewMakePanel->setVisible(on);
    // Locking the dialog also locks its Add and Reject buttons, so the vehicle can be neither
    // written nor dropped while a make is being entered.
    IDialog->setEnabled(!on);
    if (on)
        NMake->setFocus();
}

void TFleetMaint::btnSelectMakeClick()
{
    // With no makes on file there is no list to show, and the new-make panel opens directly. The
    // cleared flag makes Reject there lead on to rejecting the vehicle, as there is no list to go
    // back to.
    if (vtype_.isEmpty()) {
        vtypeListWasOpen_ = false;
        BlankMakeAndModel();
        ShowNewMakePanel(true);
        return;
    }
    if (chosenVType_ > 0)
        SeekMakeModel(chosenVType_);
    ShowVTypeList(true);
}

void TFleetMaint::ShowMakeDetails()
{
    // Reads through vtypeLook_, apart from the table behind the list, so the list keeps its place.
    // A make and model that is not chosen or not on file leaves the details blank.
    if (chosenVType_ <= 0 || !vtypeLook_.seek(FormatNumber6(chosenVType_), db::SeekMode::Exact)) {
        IMakeDetails->clear();
        IMakeDetails->setToolTip(QString());
        return;
    }
    auto str = [this](const char* f) { return vtypeLook_.field(QString::fromLatin1(f)).asString().trimmed(); };
    const QString insType = str("INSTYPE");
    const int type = InsuranceTypeNumber(insType);
    QStringList parts;
    // With the figures the new-make panel proposes, the service part reads "first service 12000,
    // every 12000 miles or 26 weeks".
    parts << str("MAKE") << FuelText(vtypeLook_.field(QStringLiteral("DIESEL")).asBoolean())
          << QStringLiteral("first service %1, every %2 miles or %3 weeks")
                 .arg(vtypeLook_.field(QStringLiteral("MFIRSTSERV")).asInteger())
                 .arg(vtypeLook_.field(QStringLiteral("MSERV")).asInteger())
                 .arg(vtypeLook_.field(QStringLiteral("WSERV")).asInteger())
          << str("MODELTYPE") << insuranceNames_.value(insType, QStringLiteral("Not on file")) << str("DERIVATIVE");
    // Insurance type 1 adds the weight with one decimal, as in 3.5, and type 2 the number of
    // seats; other types add neither.
    if (type == 1)
        parts << SizeUnitText(QStringLiteral("1")) + QLatin1Char(' ')
                     + QString::asprintf("%2.1f", vtypeLook_.field(QStringLiteral("WEIGHT")).asFloat());
    else if (type == 2)
        parts << SizeUnitText(QStringLiteral("2")) + QLatin1Char(' ')
                     + QString::number(vtypeLook_.field(QStringLiteral("SEATS")).asInteger());
    IMakeDetails->setText(parts.join(QStringLiteral(", ")));
    // The label has a fixed size and may cut a long text, which the tool tip shows in full.
    IMakeDetails->setToolTip(IMakeDetails->text());
}

void TFleetMaint::DBGVPanelExit()
{
    if (!vtypeLink_->hasRecord())
        return;
    // The number has to be set before the calls that follow, as the details and the remote server
    // group are worked out from it.
    chosenVType_ = vtype_.field(QStringLiteral("VTYPE")).asInteger();
    ShowVTypeList(false);
    ShowMakeDetails();
    SetAddVemkoGroup();
    CheckMakeAndModelMandatories(true);
    // When the check has opened its own panel, the focus is left alone; otherwise it goes on to
    // the engine size.
    if (!vtypePanelShown_)
        ISize->setFocus();
}

void TFleetMaint::btnInsertMakeModelClick()
{
    if (!AskYesNo(QStringLiteral("Do you want to add a new make and model"), true))
        return;
    // Noted before the list is hidden, so that btnRejectMakeClick knows whether to bring it back.
    vtypeListWasOpen_ = VTypeListPanel->isVisible();
    VTypeListPanel->hide();
    BlankMakeAndModel();
    ShowNewMakePanel(true);
}

void TFleetMaint::BlankMakeAndModel()
{
    NMake->clear();
    NModel->clear();
    NDiesel->setChecked(false);
    NFirstService->setText(QStringLiteral("12000"));
    NServiceMiles->setText(QStringLiteral("12000"));
    NServiceWeeks->setText(QStringLiteral("26"));
    // The third insurance type is proposed, or the last one when there are fewer; an empty list
    // gives -1.
    NInsuranceType->setCurrentIndex(NInsuranceType->count() > 2 ? 2 : NInsuranceType->count() - 1);
    NDerivative->clear();
    // Called by hand because choosing the entry that is already current signals nothing.
    IInsuranceTypeChange();
}

void TFleetMaint::IInsuranceTypeChange()
{
    // One box serves two insurance types, which are numbered one above their list positions:
    // position 0 is type 1 and asks for the weight from 0.0, position 1 is type 2 and asks for the
    // seats from 0. A change between them discards what was typed. Both opening values lie below
    // the minimum of 1 in btnAddMakeClick, so a figure has to be entered.
    const int position = NInsuranceType->currentIndex();
    const bool shown = position == 0 || position == 1;
    NExtra->setVisible(shown);
    NExtraCaption->setVisible(shown);
    if (!shown)
        return;
    NExtraCaption->setText(SizeUnitText(QString::number(position + 1)));
    NExtra->setText(position == 0 ? QStringLiteral("0.0") : QStringLiteral("0"));
}

void TFleetMaint::btnAddMakeClick()
{
    auto missing = [](QLineEdit* e, const QString& wording) {
        if (!e->text().trimmed().isEmpty())
            return false;
        AskOk(QStringLiteral("You must enter the ") + wording);
        e->setFocus();
        return true;
    };
    // The checks follow the order of the fields and stop at the first failure, so one message
    // shows at a time.
    if (missing(NMake, QStringLiteral("make")) || missing(NModel, QStringLiteral("vehicle model")))
        return;
    if (!ValidateCurrencyEdit(NFirstService, QStringLiteral("%5.0f"), Currency::fromInt(99999), Currency::fromInt(1))
        || !ValidateCurrencyEdit(NServiceMiles, QStringLiteral("%5.0f"), Currency::fromInt(99999), Currency::fromInt(1))
        || !ValidateCurrencyEdit(NServiceWeeks, QStringLiteral("%3.0f"), Currency::fromInt(999), Currency::fromInt(1)))
        return;
    if (missing(NDerivative, QStringLiteral("derivative")))
        return;
    const int position = NInsuranceType->currentIndex();
    // The shared box is checked for the type in force only: a weight of 1 to 99 with one decimal,
    // or 1 to 99 whole seats. For other types it is hidden and not looked at.
    if (position == 0 && !ValidateCurrencyEdit(NExtra, QStringLiteral("%2.1f"), Currency::fromInt(99), Currency::fromInt(1)))
        return;
    if (position == 1 && !ValidateCurrencyEdit(NExtra, QStringLiteral("%2.0f"), Currency::fromInt(99), Currency::fromInt(1)))
        return;
    qint64 number = 0;
    try {
        NewMakeModel m;
        m.make = NMake->text().trimmed();
        m.model = NModel->text().trimmed();
        m.diesel = NDiesel->isChecked();
        m.firstService = wholeNumber(NFirstService);
        m.serviceMiles = wholeNumber(NServiceMiles);
        m.serviceWeeks = wholeNumber(NServiceWeeks);
        // The list position becomes the insurance type number, the first entry being type 1. Of
        // seats and weight at most one is filled, and the other is written as 0.
        m.insuranceType = position + 1;
        m.derivative = NDerivative->text().trimmed();
        m.seats = position == 1 ? wholeNumber(NExtra) : 0;
        m.weight = position == 0 ? SafeStrToCurr(NExtra->text()).toDouble() : 0.0;
        number = WriteNewMakeModel(seqno_, vtype_, m);
    } catch (const db::DbError& e) {
        AskOk(e.message());
        return;
    }
    ShowNewMakePanel(false);
    // The list comes back in its own order, standing on the new entry, so that Enter takes it.
    ShowVTypeList(true);
    // The list was read before the new record existed, hence the refresh. It runs in DESC order,
    // so vtypeLook_ finds the record by number and lends its record number to place the list.
    // chosenVType_ is untouched until the clerk takes the entry in DBGVPanelExit.
    vtypeLink_->refresh();
    if (vtypeLook_.seek(FormatNumber6(number), db::SeekMode::Exact))
        vtypeLink_->gotoRecord(vtypeLook_.recNo());
}

void TFleetMaint::btnRejectMakeClick()
{
    ShowNewMakePanel(false);
    if (vtypeListWasOpen_)
        ShowVTypeList(true);
    else
        btnRejectVclClick();
}

void TFleetMaint::btnRejectVclClick()
{
    if (!Adding())
        return;
    // Raised before the question, because the message box takes the focus and IVehicleTypeExit
    // would otherwise ask again. It is lowered whatever the answer.
    rejecting_ = true;
    if (AskYesNo(QStringLiteral("Do you want to reject the addition of this vehicle"), false))
        EndAddition(ShowChoice());
    rejecting_ = false;
}

// ---- the checks and the writing -------------------------------------------------------------

bool TFleetMaint::ChkAddStr(QLineEdit* edit, const QString& wording)
{
    if (!edit->text().trimmed().isEmpty())
        return true;
    AskOk(QStringLiteral("You must enter the ") + wording);
    edit->setFocus();
    return false;
}

bool TFleetMaint::ChkAddNum(QLineEdit* edit, const QString& format, Currency maximum, Currency minimum)
{
    return ValidateCurrencyEdit(edit, format, maximum, minimum);
}

bool TFleetMaint::ChkAddDate(QLineEdit* edit, const QString& wording)
{
    // The empty case is caught first, so a blank date brings up one message and never reaches the
    // date check.
    return ChkAddStr(edit, wording) && ValidateDateEdit(edit, false, wording);
}

bool TFleetMaint::ChkAddList(QComboBox* list, const QString& message)
{
    if (list->currentIndex() >= 0)
        return true;
    AskOk(message);
    list->setFocus();
    return false;
}

bool TFleetMaint::OkToAddVehicle()
{
    // Checks in a fixed order and stops at the first failure. True means that the fields passed
    // and that the user agreed to the addition, as the question comes last; the caller need not
    // ask again.
    const int kind = IVehicleType->currentIndex();
    const bool temporary = kind == KindTemporary;
    const QString must = QStringLiteral("You must enter the ");
    if (!ChkAddList(IVehicleType, must + QStringLiteral("vehicle type")))
        return false;
    if (!ChkAddList(IGroup, must + QStringLiteral("group")))
        return false;
    // For a temporary vehicle the VIN, and further down the dates and the next service mileage,
    // are hidden and so not asked for.
    if (!temporary && !ChkAddStr(IVin, QStringLiteral("VIN number")))
        return false;
    if (chosenVType_ <= 0) {
        AskOk(QStringLiteral("You have not selected the make and model"));
        btnSelectMake->setFocus();
        return false;
    }
    // The lowest engine size allowed depends on the insurance type of the make and model, so this
    // has to follow the check that one is chosen.
    const int minimumSize = MinimumEngineSize(insuranceTypeOf(chosenVType_));
    if (!ChkAddNum(ISize, QStringLiteral("%4.0f"), Currency::fromInt(9999), Currency::fromInt(minimumSize)))
        return false;
    if (!ChkAddList(IBreakdown, must + QStringLiteral("breakdown cover")))
        return false;
    if (!ChkAddList(IVemkoGroup, QStringLiteral("Please enter the remote server group")))
        return false;
    // A minimum of 1 turns away the 0 that both the reset and an old record leave here.
    if (!ChkAddNum(IMileage, QStringLiteral("%7.0f"), Currency::fromInt(9999999), Currency::fromInt(1)))
        return false;
    if (!temporary) {
        if (!ChkAddDate(IFirstReg, QStringLiteral("date first registered"))
            || !ChkAddDate(INextServ, QStringLiteral("next service date")))
            return false;
        if (!ChkAddNum(INextServMiles, QStringLiteral("%7.0f"), Currency::fromInt(9999999), Currency::fromInt(1)))
            return false;
        if (!ChkAddDate(IMot, QStringLiteral("MOT date")) || !ChkAddDate(IRfl, QStringLiteral("RFL date"))
            || !ChkAddDate(ISellOn, QStringLiteral("disposal date")))
            return false;
    }
    if (!ChkAddNum(IInsure, QStringLiteral("%6.0f"), Currency::fromInt(999999), Currency::fromInt(1)))
        return false;
    if (!ChkAddList(ICategory, QStringLiteral("Please enter the vehicle category")))
        return false;
    // The purchase price shows for owned vehicles only, so a leased or temporary one is not
    // stopped by its opening 0.00.
    if (kind == KindOwned
        && !ChkAddNum(IBuyPrice, QStringLiteral("%5.2f"), PurchasePriceLimit(), Currency::fromInt(1)))
        return false;
    // Zero is allowed for these two: they are hidden, and a demand for more could not be met on
    // the screen.
    if (!ChkAddNum(ISellPrice, QStringLiteral("%6.2f"), Currency::fromInt(999999), Currency())
        || !ChkAddNum(ISellMiles, QStringLiteral("%6.0f"), Currency::fromInt(999999), Currency()))
        return false;
    // Placed after the checks of the tariff and of the make and model, because it needs both.
    if (!ValidateDefaultVemkoGroup(IGroup->currentData().toString(), false, chosenVType_))
        return false;
    return AskYesNo(QStringLiteral("Do you really want to add this vehicle"), false);
}

void TFleetMaint::btnAddVclClick()
{
    if (!AddDialogShown() || !OkToAddVehicle())
        return;
    const int kind = IVehicleType->currentIndex();
    NewVehicle n;
    n.regNo = IRegNo->text().trimmed().toUpper();
    n.group = IGroup->currentData().toString();
    n.kilometres = ITacho->isChecked();
    // An owned vehicle is one with both this and `temporary` false.
    n.lease = kind == KindLeased;
    n.temporary = kind == KindTemporary;
    n.vin = IVin->text().trimmed();
    n.vtype = chosenVType_;
    // For a temporary vehicle these dates were not checked; they carry what the reset or the old
    // record put there, or what was typed before the kind was changed.
    n.firstRegistered = SafeStrToDate(IFirstReg->text());
    n.mot = SafeStrToDate(IMot->text());
    n.rfl = SafeStrToDate(IRfl->text());
    n.nextService = SafeStrToDate(INextServ->text());
    n.sellOn = SafeStrToDate(ISellOn->text());
    n.buyPrice = SafeStrToCurr(IBuyPrice->text());
    n.sellPrice = SafeStrToCurr(ISellPrice->text());
    n.dueMiles = wholeNumber(INextServMiles);
    n.mileage = wholeNumber(IMileage);
    n.sellMiles = wholeNumber(ISellMiles);
    n.owner = IOwner->text().trimmed();
    n.buyFrom = IBuyFrom->text().trimmed();
    n.spare = ISpare->isChecked();
    n.immobiliser = IImmobiliser->isChecked();
    // The type field is only hidden when the box is unticked and keeps its text, so the text is
    // dropped here.
    n.immobiliserType = n.immobiliser ? IIType->text().trimmed() : QString();
    n.breakdown = IBreakdown->currentData().toString();
    n.radioCode = IRadio->text().trimmed();
    n.keyCode = IKey->text().trimmed();
    n.insuranceValue = wholeNumber(IInsure);
    n.engineSize = int(wholeNumber(ISize));
    n.colour = IColour->text().trimmed();
    n.vemkoGroup = IVemkoGroup->currentData().toString();
    qint64 unit = 0;
    try {
        FleetTables t = writers();
        unit = WriteNewVehicle(t, n);
    } catch (const db::DbError& e) {
        AskOk(e.message());
        return;
    }
    // The list returns on the new vehicle, which stands in edit mode where it is completed.
    EndAddition(1);
    // Has to follow EndAddition, which lifts the scope and sets the filter of view 1 and would
    // lose the place found here.
    GoToUnit(unit);
    showDetail_ = true;
    applyView();
    // The vehicle is already written, so when editing cannot start it simply stays on show in the
    // detail view.
    if (!EditCurrent())
        return;
    // Opens the page for the kind: leasing for a leased vehicle, the general page for a temporary
    // one, depreciation for an owned one.
    Pages->setCurrentWidget(kind == KindLeased ? PageLeasing : kind == KindTemporary ? PageGeneral : PageDepreciation);
}
