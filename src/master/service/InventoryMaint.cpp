/*
 * Shows vehicles with their service history, and lets the user add a history entry or change the
 * costs of an estimate. The main link walks the vehicles; when its record changes, UnitCheckChange
 * narrows the history link to the entries of that vehicle. A new entry is typed into EntryPanel
 * while entry_ is set and the vehicle is locked, and btnAcceptClick checks it and hands it to
 * RecordServiceEntry. An estimate is edited directly through historyLink_, and EstimatePending
 * tells whether such a change is open. The two kinds of editing are kept apart: btnInsertClick
 * refuses while an estimate is pending, and the history pages are hidden during an entry.
 */
#include "master/service/InventoryMaint.h"

#include "dataui/DataGrid.h"
#include "dataui/FieldEdit.h"
#include "dataui/FieldLabel.h"
#include "db/Clock.h"
#include "db/DbError.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"
#include "master/fleet/FleetRules.h"
#include "master/service/ServiceEntry.h"
#include "platform/PageControl.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using dataui::FieldLabel;
using namespace master;

namespace {

// Marks the title of the column that the vehicle grid is sorted by.
const QColor kOlive(128, 128, 0);

QFormLayout* formOf(QWidget* w)
{
    auto* f = new QFormLayout(w);
    f->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    return f;
}

} // namespace

// The links and their callbacks are set up before the widgets that bind to them, and FormCreate
// comes last, when the controls that the callbacks touch exist.
TInventoryMaint::TInventoryMaint(QWidget* parent)
    : TMaintFrame(QStringLiteral("VEHICLE"),
                  {QStringLiteral("service history transaction"), QString(),
                   QStringLiteral("Do you really want to reject this service history transaction"),
                   QStringLiteral("vehicle")},
                  parent),
      stats_(OwnTable(QStringLiteral("STATS"))), sdata_(OwnTable(QStringLiteral("S_DATA"))),
      groups_(OwnTable(QStringLiteral("GROUPS"))), service_(OwnTable(QStringLiteral("SERVICE"))),
      vtype_(OwnTable(QStringLiteral("VTYPE")))
{
    setObjectName(QStringLiteral("TInventoryMaint"));
    setWindowTitle(QStringLiteral("Maintain Service History"));
    // The history has a link of its own, so an estimate can be edited without putting the vehicle
    // record into edit state.
    historyLink_ = std::make_unique<dataui::DataLink>(service_);
    // These names are filled by VehicleCalcFields. MAKE, MODEL, SERVMILES and SERVWEEKS are taken
    // from the vehicle type record, not from the vehicle.
    dataui::DataLink* link = &MainLink();
    for (const char* name : {"VehicleGroup", "VehicleStatus", "MAKE", "MODEL", "SERVMILES", "SERVWEEKS",
                             "CurrentMileage"})
        link->addCalculatedField(QString::fromLatin1(name));
    link->calcFields = [this] { VehicleCalcFields(); };
    historyLink_->addCalculatedField(QStringLiteral("TransactionType"));
    // HistoryCalcFields uses this same spelling, so a change of the name has to be made in both
    // places.
    historyLink_->addCalculatedField(QStringLiteral("RecordNUmber"));
    historyLink_->calcFields = [this] { HistoryCalcFields(); };
    // The handler's result decides whether the edit may begin; false refuses it.
    historyLink_->beforeEdit = [this] { return HistoryBeforeEdit(); };
    historyLink_->afterPost = [this] { HistoryAfterPost(); };
    // Posting and cancelling both end a pending change, so they share one handler.
    historyLink_->afterCancel = [this] { HistoryAfterPost(); };
    historyLink_->afterScroll = [this] { RecordNumChange(); };
    historyLink_->setRange(QStringLiteral("PARTS"), 0, 9999.99);
    historyLink_->setRange(QStringLiteral("LABOUR"), 0, 9999.99);

    // Deletion is not offered on this screen; CanDelete also passes false to the base class.
    btnDelete->hide();
    btnRejectEstimate =
        AddToolButton(QStringLiteral("Reject"), QStringLiteral("Reject amendments to this service history item"));
    btnAcceptEstimate =
        AddToolButton(QStringLiteral("Accept"), QStringLiteral("Accept amendments to this service history item"));
    connect(btnAcceptEstimate, &QToolButton::clicked, this, [this] { btnAcceptEstimateClick(); });
    connect(btnRejectEstimate, &QToolButton::clicked, this, [this] { btnRejectEstimateClick(); });

    Grid->addColumn(QStringLiteral("REG_NO"), QStringLiteral("Reg. no."));
    Grid->addColumn(QStringLiteral("VehicleGroup"), QStringLiteral("Vehicle group"));
    Grid->addColumn(QStringLiteral("VehicleStatus"), QStringLiteral("Status"));
    Grid->setSeekOnKey(true);
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGVclTitleClick(c); });
    qobject_cast<QVBoxLayout*>(layout())->setStretchFactor(Detail, 1);

    auto* detail = new QVBoxLayout(Detail);
    detail->setContentsMargins(0, 0, 0, 0);
    // The vehicle heading.
    auto* head = new QWidget(Detail);
    auto* headLayout = new QGridLayout(head);
    // A heading entry takes two grid columns, the caption at col * 2 and the value beside it:
    // entry (1, 2) lands in columns 4 and 5 of row 1. captionOut hands back captions whose wording
    // SetMileageCaptions changes later.
    auto headField = [&](int row, int col, const QString& caption, const char* field, QLabel** captionOut = nullptr) {
        auto* c = new QLabel(caption, head);
        headLayout->addWidget(c, row, col * 2);
        headLayout->addWidget(new FieldLabel(link, QString::fromLatin1(field), head), row, col * 2 + 1);
        if (captionOut)
            *captionOut = c;
    };
    headField(0, 0, QStringLiteral("Unit number"), "UNIT");
    headField(0, 1, QStringLiteral("Registration number"), "REG_NO");
    headField(0, 2, QStringLiteral("Vehicle group"), "VehicleGroup");
    headField(1, 0, QStringLiteral("Status"), "VehicleStatus");
    headField(1, 1, QStringLiteral("Current mileage"), "CurrentMileage", &CurrentMileageCaption);
    headField(1, 2, QStringLiteral("Make"), "MAKE");
    headField(2, 0, QStringLiteral("Model"), "MODEL");
    LeasedMark = new QLabel(QStringLiteral("Leased vehicle"), head);
    TemporaryMark = new QLabel(QStringLiteral("Temporary vehicle"), head);
    // The two marks take columns 2 and 3 of the last row, the pair that a heading entry with col 1
    // would use.
    headLayout->addWidget(LeasedMark, 2, 2);
    headLayout->addWidget(TemporaryMark, 2, 3);
    detail->addWidget(head);

    Pages = new platform::PageControl(Detail);
    detail->addWidget(Pages, 1);
    PageGeneral = new QWidget(Pages);
    Pages->addTab(PageGeneral, QStringLiteral("General"));
    auto* general = new QHBoxLayout(PageGeneral);
    auto* dates = new QWidget(PageGeneral);
    auto* totals = new QWidget(PageGeneral);
    general->addWidget(dates);
    general->addWidget(totals);
    QFormLayout* d = formOf(dates);
    QFormLayout* t = formOf(totals);
    // The default of -1 decimals leaves the label's own number format alone; 0 or more sets it.
    auto label = [link](QFormLayout* f, const QString& caption, const char* field, int decimals = -1,
                        QLabel** captionOut = nullptr) {
        auto* c = new QLabel(caption, f->parentWidget());
        auto* l = new FieldLabel(link, QString::fromLatin1(field), f->parentWidget());
        if (decimals >= 0)
            l->setDecimals(decimals);
        f->addRow(c, l);
        if (captionOut)
            *captionOut = c;
    };
    label(d, QStringLiteral("Date first registered"), "D_REG");
    label(d, QStringLiteral("Date vehicle purchased"), "D_PURCHASE");
    label(d, QStringLiteral("Date of last service"), "D_LSERVICE");
    label(d, QStringLiteral("Next service due on (date)"), "D_NSERVICE");
    label(d, QStringLiteral("Next service due at (miles)"), "DUEMILES", -1, &NextServiceAtCaption);
    label(d, QStringLiteral("Date vehicle disposed of"), "D_DISPOSE");
    label(d, QStringLiteral("Date of next MOT"), "D_MOT");
    label(d, QStringLiteral("Date RFL expires"), "D_RFL");
    label(d, QStringLiteral("Date vehicle is to be sold on"), "D_SELLON");
    label(t, QStringLiteral("Service interval (miles)"), "SERVMILES", -1, &ServiceIntervalCaption);
    label(t, QStringLiteral("Service interval (week)"), "SERVWEEKS");
    label(t, QStringLiteral("Total rental revenue earned by vehicle"), "RENTREV", 2);
    label(t, QStringLiteral("Total maintenance costs incurred by vehicle"), "MAINTCOST", 2);
    label(t, QStringLiteral("Vehicle sold for"), "SOLDPRICE", 2);
    label(t, QStringLiteral("Vehicle sold to"), "SOLDTO");
    label(t, QStringLiteral("Damage on vehicle line 1"), "DAMAGE1");
    label(t, QStringLiteral("Damage on vehicle line 2"), "DAMAGE2");

    PageNotes = new QWidget(Pages);
    Pages->addTab(PageNotes, QStringLiteral("General notes"));
    auto* notes = new QVBoxLayout(PageNotes);
    auto* notesText = new FieldLabel(link, QStringLiteral("GENTEXT"), PageNotes);
    notesText->setWordWrap(true);
    notesText->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    notes->addWidget(notesText, 1);

    PageHistory = new QWidget(Pages);
    Pages->addTab(PageHistory, QStringLiteral("Service history"));
    auto* history = new QVBoxLayout(PageHistory);
    HistoryGrid = new dataui::DataGrid(PageHistory);
    HistoryGrid->setLink(historyLink_.get());
    HistoryGrid->addColumn(QStringLiteral("TRANDATE"), QStringLiteral("Date"));
    HistoryGrid->addColumn(QStringLiteral("TransactionType"), QStringLiteral("Type"));
    HistoryGrid->addColumn(QStringLiteral("MILEAGE"), QStringLiteral("Mileage"));
    HistoryGrid->addColumn(QStringLiteral("PARTS"), QStringLiteral("Parts"), 2);
    HistoryGrid->addColumn(QStringLiteral("LABOUR"), QStringLiteral("Labour"), 2);
    history->addWidget(HistoryGrid, 1);
    auto* entryDetail = new QWidget(PageHistory);
    QFormLayout* h = formOf(entryDetail);
    // These two edits write straight into the current history record. RecordNumChange enables them
    // for estimates and disables them for other entries.
    HistoryParts = new dataui::FieldEdit(historyLink_.get(), QStringLiteral("PARTS"), entryDetail);
    HistoryParts->setDecimals(2);
    HistoryLabour = new dataui::FieldEdit(historyLink_.get(), QStringLiteral("LABOUR"), entryDetail);
    HistoryLabour->setDecimals(2);
    for (dataui::FieldEdit* e : {HistoryParts, HistoryLabour}) {
        e->setAlignment(Qt::AlignRight);
        SizeToText(e, 9);
    }
    h->addRow(QStringLiteral("Parts cost"), HistoryParts);
    h->addRow(QStringLiteral("Labour cost"), HistoryLabour);
    // Left unbound here; UnitCheckChange binds it to DETAILS when the vehicle has entries and
    // blanks it otherwise.
    HistoryDetails = new FieldLabel(entryDetail);
    HistoryDetails->setWordWrap(true);
    h->addRow(QStringLiteral("Details"), HistoryDetails);
    history->addWidget(entryDetail);
    // Connected after the three tabs are in place, so that adding them cannot call the handler on
    // a half-built screen.
    connect(Pages, &platform::PageControl::currentChanged, this, [this](int page) { VehicleOptionsChange(page); });

    // The entry panel.
    EntryPanel = new QWidget(Detail);
    // Shares the space below the heading with Pages; applyView shows one and hides the other.
    detail->addWidget(EntryPanel, 1);
    QFormLayout* e = formOf(EntryPanel);
    TranType = new QComboBox(EntryPanel);
    // The position in this list is the transaction type itself: it is compared with ServiceMot and
    // ServiceRoadLicence and stored in the entry. The order of the texts therefore has to agree
    // with those constants.
    TranType->addItems(ServiceTypeList());
    e->addRow(QStringLiteral("Inventory type"), TranType);
    TranDate = new QLineEdit(EntryPanel);
    TranDate->setMaxLength(10);
    SizeToText(TranDate, 11);
    e->addRow(QStringLiteral("Inventory date"), TranDate);
    MileageCaption = new QLabel(QStringLiteral("Recorded mileage"), EntryPanel);
    Mileage = new QLineEdit(EntryPanel);
    // Seven digits are enough for 9999999, the limit that MileageExit checks.
    Mileage->setMaxLength(7);
    e->addRow(MileageCaption, Mileage);
    Parts = new QLineEdit(EntryPanel);
    // Seven characters hold "9999.99", the top of the range set on the history link for the same
    // field.
    Parts->setMaxLength(7);
    e->addRow(QStringLiteral("Parts cost"), Parts);
    Labour = new QLineEdit(EntryPanel);
    Labour->setMaxLength(7);
    e->addRow(QStringLiteral("Labour cost"), Labour);
    for (QLineEdit* n : {Mileage, Parts, Labour}) {
        n->setAlignment(Qt::AlignRight);
        SizeToText(n, 9);
    }
    Credit = new QCheckBox(QStringLiteral("Credit note"), EntryPanel);
    e->addRow(Credit);
    MotNoCaption = new QLabel(QStringLiteral("MOT certificate number"), EntryPanel);
    MotNo = new QLineEdit(EntryPanel);
    MotNo->setMaxLength(15);
    SizeToText(MotNo, 16);
    e->addRow(MotNoCaption, MotNo);
    Rfl12 = new QCheckBox(QStringLiteral("RFL for 12 months"), EntryPanel);
    e->addRow(Rfl12);
    Details = new QPlainTextEdit(EntryPanel);
    e->addRow(QStringLiteral("Details"), Details);
    // The filter checks the fields as they lose the focus, and fills in Details as it gains it.
    // The casts give the list a single element type, which the loop needs.
    for (QWidget* w : {static_cast<QWidget*>(TranType), static_cast<QWidget*>(TranDate),
                       static_cast<QWidget*>(Mileage), static_cast<QWidget*>(Parts), static_cast<QWidget*>(Labour),
                       static_cast<QWidget*>(Details)})
        w->installEventFilter(this);
    // The type-dependent fields follow the selection at once, not just when the focus leaves the
    // list.
    connect(TranType, &QComboBox::currentIndexChanged, this, [this] { TranTypeExit(); });
    EntryPanel->hide();

    // Each entry names a table, its index and a caption. The service table has to be on UNIT,
    // because UnitCheckChange scopes it by unit number. The vehicles stand last, after the tables
    // that their calculated fields look things up in.
    FormCreate({{&stats_, QStringLiteral("PERIOD"), QStringLiteral("Statistics")},
                {&sdata_, QStringLiteral("SDATA"), QStringLiteral("Statement of income data")},
                {&groups_, QStringLiteral("GROUP"), QStringLiteral("Groups")},
                {&service_, QStringLiteral("UNIT"), QStringLiteral("Service history")},
                {&vtype_, QStringLiteral("TYPE"), QStringLiteral("Vehicle types")},
                {&MainTable(), QStringLiteral("REGNO"), QStringLiteral("Vehicles")}});
}

TInventoryMaint::~TInventoryMaint()
{
    // Turns off the field checks in eventFilter while the widgets are being taken down.
    destroying_ = true;
    // The callbacks capture this object, so they are removed before a change in the history link
    // could call into it during destruction.
    historyLink_->calcFields = {};
    historyLink_->beforeEdit = {};
    historyLink_->afterPost = {};
    historyLink_->afterCancel = {};
    historyLink_->afterScroll = {};
    // Deleted here because the history grid and edits inside use historyLink_. Left to the base
    // class, they would outlive that member, as members are destroyed before the QWidget base
    // deletes its children.
    delete Pages;
    Pages = nullptr;
}

void TInventoryMaint::TablesOpened() { VehicleOptionsChange(Pages->currentIndex()); }

void TInventoryMaint::applyView()
{
    // Pages is null again once the destructor has deleted it.
    if (!Pages)
        return;
    Pages->setVisible(!entry_);
    EntryPanel->setVisible(entry_);
}

void TInventoryMaint::ModeChanged()
{
    // Back in Read mode, the list returns to registration order. The index is set only if another
    // one is active, and title 0 is the registration column.
    if (Mode() == MaintMode::Read) {
        if (MainTable().isOpen() && MainTable().indexName().compare(QLatin1String("REGNO"), Qt::CaseInsensitive) != 0)
            MainLink().setIndexName(QStringLiteral("REGNO"));
        setTitleColours(0);
    }
    applyView();
    VehicleOptionsChange(Pages->currentIndex());
}

void TInventoryMaint::CanDelete(bool)
{
    // The argument is ignored, so whatever MainDataChange passes, the base class is told that
    // deleting is not possible. applyView then makes sure that the right one of Pages and
    // EntryPanel is showing.
    TMaintFrame::CanDelete(false);
    applyView();
}

void TInventoryMaint::MainDataChange()
{
    CanDelete(Ready());
    UnitCheckChange();
}

void TInventoryMaint::setTitleColours(int column)
{
    dataui::GridModel* model = Grid->gridModel();
    // All titles are set on each call, so the previous sort column loses its colour: the invalid
    // QColor() stands for no special colour.
    for (int i = 0; i < model->columnCount(); ++i)
        model->setTitleColor(i, i == column ? kOlive : QColor());
}

void TInventoryMaint::DBGVclTitleClick(int column)
{
    // The indexes stand in the order in which the constructor adds the grid columns. A new
    // sortable column needs its index here and a higher bound in the test below.
    static const char* const orders[] = {"REGNO", "TARQGRP", "STATUS"};
    if (column < 0 || column > 2 || Mode() != MaintMode::Read)
        return;
    MainLink().setIndexName(QString::fromLatin1(orders[column]));
    setTitleColours(column);
}

void TInventoryMaint::SetMileageCaptions()
{
    // The TACHOGRAPH flag decides that distances are in kilometres. Without a vehicle the field is
    // not read and the captions say miles.
    const bool km = MainLink().hasRecord() && MainTable().field(QStringLiteral("TACHOGRAPH")).asBoolean();
    const QString unit = km ? QStringLiteral("kms") : QStringLiteral("miles");
    const QString reading = km ? QStringLiteral("kms") : QStringLiteral("mileage");
    ServiceIntervalCaption->setText(QStringLiteral("Service interval (") + unit + QLatin1Char(')'));
    NextServiceAtCaption->setText(QStringLiteral("Next service due at (") + unit + QLatin1Char(')'));
    CurrentMileageCaption->setText(QStringLiteral("Current ") + reading);
    MileageCaption->setText(QStringLiteral("Recorded ") + reading);
}

void TInventoryMaint::UnitCheckChange()
{
    if (!Ready() || !Pages)
        return;
    const bool any = MainLink().hasRecord();
    db::Table& v = MainTable();
    // With no vehicle the key is made from -1, so the history does not stay on the vehicle shown
    // before.
    const QString key = FormatNumber6(any ? v.field(QStringLiteral("UNIT")).asInteger() : -1);
    // A new scope would move the cursor off the estimate being edited, so the old one stays until
    // the change is posted or cancelled.
    if (!historyLink_->isEditing())
        historyLink_->setScope(key, key);
    // The details show only while the vehicle has entries.
    if (historyLink_->hasRecord())
        HistoryDetails->bind(historyLink_.get(), QStringLiteral("DETAILS"));
    else
        HistoryDetails->setText(QString());
    LeasedMark->setVisible(any && v.field(QStringLiteral("LEASE")).asBoolean());
    TemporaryMark->setVisible(any && v.field(QStringLiteral("TEMPORARY")).asBoolean());
    // Called directly, so the cost edits are set correctly even if the new scope is empty and no
    // scroll is reported.
    RecordNumChange();
    SetMileageCaptions();
}

void TInventoryMaint::VehicleCalcFields()
{
    dataui::DataLink& link = MainLink();
    // The link may ask for values before the tables are ready or when no vehicle matches the
    // scope; there is nothing to work out then.
    if (!Ready() || !link.hasRecord())
        return;
    db::Table& v = MainTable();
    const bool lease = v.field(QStringLiteral("LEASE")).asBoolean();
    const bool temporary = v.field(QStringLiteral("TEMPORARY")).asBoolean();
    // The group is looked up by the first two characters of GROUP, the same key that
    // btnAcceptClick uses for the MOT interval.
    link.setCalculated(QStringLiteral("VehicleGroup"),
                       GroupDescription(groups_, LeftStr(v.field(QStringLiteral("GROUP")).asString(), 2), true));
    link.setCalculated(QStringLiteral("VehicleStatus"),
                       VehicleStatusText(int(v.field(QStringLiteral("STATUS")).asInteger()), lease,
                                         v.field(QStringLiteral("RA_NO")).asInteger(), temporary));
    const bool km = v.field(QStringLiteral("TACHOGRAPH")).asBoolean();
    link.setCalculated(QStringLiteral("CurrentMileage"),
                       FormatCurr(QStringLiteral("%7.0f"), Currency::fromInt(v.field(QStringLiteral("MILEAGE")).asInteger()))
                           + QLatin1Char(' ') + (km ? QStringLiteral("kilometres") : QStringLiteral("miles")));
    // If the vehicle's type is not on file, none of these four values is set.
    if (vtype_.seek(FormatNumber6(v.field(QStringLiteral("VTYPE")).asInteger()), db::SeekMode::Exact)) {
        link.setCalculated(QStringLiteral("MAKE"), vtype_.field(QStringLiteral("MAKE")).asString().trimmed());
        link.setCalculated(QStringLiteral("MODEL"), vtype_.field(QStringLiteral("MODEL")).asString().trimmed());
        link.setCalculated(QStringLiteral("SERVMILES"), vtype_.field(QStringLiteral("MSERV")).asInteger());
        link.setCalculated(QStringLiteral("SERVWEEKS"), vtype_.field(QStringLiteral("WSERV")).asInteger());
    }
}

void TInventoryMaint::HistoryCalcFields()
{
    if (!historyLink_->hasRecord())
        return;
    // service_ is the table behind the history link, so its fields belong to the entry being
    // worked out. The credit flag goes in because the type text depends on it as well as on
    // TRANTYPE.
    historyLink_->setCalculated(QStringLiteral("TransactionType"),
                                TransactionTypeText(int(service_.field(QStringLiteral("TRANTYPE")).asInteger()),
                                                    service_.field(QStringLiteral("CREDIT")).asBoolean()));
    historyLink_->setCalculated(QStringLiteral("RecordNUmber"), service_.recNo());
}

// ---- the entry panel ----------------------------------------------------------------------

void TInventoryMaint::btnInsertClick()
{
    // An entry needs a vehicle to belong to, a screen that is only reading, and no estimate left
    // open.
    if (!MainLink().hasRecord() || Mode() != MaintMode::Read || EstimatePending())
        return;
    Mileage->setText(QStringLiteral("0"));
    Parts->setText(QStringLiteral("0.00"));
    Labour->setText(QStringLiteral("0.00"));
    MotNo->clear();
    TranDate->setText(FormatDateDMY(db::today()));
    Credit->setChecked(false);
    Rfl12->setChecked(false);
    // No type is preselected, so OkToAdd makes the user choose one.
    TranType->setCurrentIndex(-1);
    Details->clear();
    // Called explicitly, because the combo box sends no change signal when its index was already
    // -1.
    TranTypeExit();
    SetPanels(true);
}

void TInventoryMaint::SetPanels(bool on)
{
    if (on) {
        // Set before the lock is taken: if locking changes the mode, ModeChanged calls applyView,
        // which chooses the panel by this flag.
        entry_ = true;
        try {
            // The vehicle stays locked until the entry is written or dropped.
            LockRecord(MainTable(), QStringLiteral("vehicle"), false);
        } catch (const db::DbError& e) {
            // Without the lock there is no entry, so the flag goes back before the message appears
            // and the screen stays on its pages.
            entry_ = false;
            AskOk(e.message());
            return;
        }
        // Locking may already have brought the frame into Edit mode; it is switched by hand only
        // if not.
        if (Mode() != MaintMode::Edit)
            BrowseOff(true);
        TranType->setFocus();
        return;
    }
    // Cleared first, so that the mode change set off below brings the pages back instead of the
    // entry panel.
    entry_ = false;
    // Gives up the vehicle's lock when the entry was dropped; after a successful write the record
    // may no longer be in edit.
    if (MainLink().isEditing())
        MainLink().cancel();
    MRead();
    // Sets the history scope again, so that an entry just written shows up in the grid.
    UnitCheckChange();
}

void TInventoryMaint::TranTypeExit()
{
    // With no type chosen the index is -1 and all three controls are hidden.
    const int type = TranType->currentIndex();
    Rfl12->setVisible(type == ServiceRoadLicence);
    MotNo->setVisible(type == ServiceMot);
    MotNoCaption->setVisible(type == ServiceMot);
}

void TInventoryMaint::TranDetailsEnter()
{
    // The standard text goes in only while the box is blank, so words the user has typed are kept.
    if (TranType->currentIndex() == ServiceRoadLicence && Details->toPlainText().trimmed().isEmpty())
        Details->setPlainText(RoadLicenceDetails(Rfl12->isChecked()));
}

bool TInventoryMaint::MileageExit()
{
    // The upper limit is passed before the lower one.
    return ValidateCurrencyEdit(Mileage, QStringLiteral("%7.0f"), Currency::fromInt(9999999), Currency());
}

bool TInventoryMaint::PartsExit()
{
    // LabourExit applies the same format and limits; a change to one cost belongs in both.
    return ValidateCurrencyEdit(Parts, QStringLiteral("%4.2f"), Currency::fromRaw(99999900), Currency());
}

bool TInventoryMaint::LabourExit()
{
    return ValidateCurrencyEdit(Labour, QStringLiteral("%4.2f"), Currency::fromRaw(99999900), Currency());
}

bool TInventoryMaint::TranDateExit() { return ValidateDateEdit(TranDate, false, QStringLiteral("date")); }

bool TInventoryMaint::OkToAdd()
{
    // The type is tested first, then && stops at the first field that fails, so the user deals
    // with one problem at a time. The checks are repeated here because leaving a field with a bad
    // value does not hold the focus back.
    if (TranType->currentIndex() < 0) {
        AskOk(QStringLiteral("Please select the inventory type"));
        TranType->setFocus();
        return false;
    }
    return TranDateExit() && MileageExit() && PartsExit() && LabourExit();
}

void TInventoryMaint::btnAcceptClick()
{
    if (!entry_ || !OkToAdd())
        return;
    const int type = TranType->currentIndex();
    // TranDetailsEnter does the same when the box gains the focus, but the user may accept without
    // ever entering it.
    if (type == ServiceRoadLicence && Details->toPlainText().trimmed().isEmpty())
        Details->setPlainText(RoadLicenceDetails(Rfl12->isChecked()));
    // Yes goes on to write, No drops the entry and closes the panel, and any other answer returns
    // to the panel with the input kept.
    switch (AskYesNoCancel(QStringLiteral("Do you really want to add this service history transaction"))) {
    case platform::Answer::Yes: break;
    case platform::Answer::No: SetPanels(false); return;
    default: TranType->setFocus(); return;
    }
    ServiceEntry e;
    e.type = type;
    e.date = SafeStrToDate(TranDate->text());
    e.mileage = SafeStrToCurr(Mileage->text()).wholeUnits();
    e.parts = SafeStrToCurr(Parts->text());
    e.labour = SafeStrToCurr(Labour->text());
    e.credit = Credit->isChecked();
    // The box may still hold a number typed while MOT was selected, so it is read for that type
    // alone.
    e.certificate = type == ServiceMot ? MotNo->text().trimmed() : QString();
    e.twelveMonths = Rfl12->isChecked();
    e.details = Details->toPlainText();
    db::Table& v = MainTable();
    // The intervals come from the vehicle type and the group. Where a record is not found, the
    // values that ServiceIntervals starts with remain.
    ServiceIntervals iv;
    if (vtype_.seek(FormatNumber6(v.field(QStringLiteral("VTYPE")).asInteger()), db::SeekMode::Exact)) {
        iv.serviceMiles = vtype_.field(QStringLiteral("MSERV")).asInteger();
        iv.serviceWeeks = int(vtype_.field(QStringLiteral("WSERV")).asInteger());
    }
    if (groups_.seek(LeftStr(v.field(QStringLiteral("GROUP")).asString(), 2), db::SeekMode::Exact))
        iv.yearsBetweenMots = int(groups_.field(QStringLiteral("MOT2")).asInteger());
    ServiceTables t{service_, stats_, sdata_};
    try {
        // The vehicle passed in has been locked since SetPanels(true), so no other workstation can
        // have changed it while the user was typing.
        RecordServiceEntry(t, v, e, iv);
    } catch (const db::DbError& err) {
        AskOk(err.message());
        // After a failure the vehicle's edit is dropped and the record read again, so the screen
        // shows what is stored. The panel then closes just as it does after a success.
        if (MainLink().isEditing())
            MainLink().cancel();
        MainLink().refresh();
    }
    SetPanels(false);
}

void TInventoryMaint::btnRejectClick()
{
    if (!entry_)
        return;
    if (AskYesNo(QStringLiteral("Do you really want to reject this service history transaction"), false))
        SetPanels(false);
}

// ---- estimates ----------------------------------------------------------------------------

bool TInventoryMaint::EstimatePending() const { return historyLink_ && historyLink_->isEditing(); }

void TInventoryMaint::RecordNumChange()
{
    // hasRecord() is tested first, so that TRANTYPE is not read when the vehicle has no entries.
    const bool estimate =
        historyLink_->hasRecord() && service_.field(QStringLiteral("TRANTYPE")).asInteger() == ServiceEstimate;
    HistoryParts->setEnabled(estimate);
    HistoryLabour->setEnabled(estimate);
}

bool TInventoryMaint::HistoryBeforeEdit()
{
    // Refuses to edit anything but an estimate, whichever control starts the edit, in addition to
    // the disabling in RecordNumChange.
    if (service_.field(QStringLiteral("TRANTYPE")).asInteger() != ServiceEstimate)
        return false;
    // The link is not yet in edit state at this point, so true is passed instead of the result of
    // EstimatePending().
    ButtonState(true);
    return true;
}

void TInventoryMaint::HistoryAfterPost() { ButtonState(false); }

void TInventoryMaint::ButtonState(bool editing)
{
    estimateEditing_ = editing;
    btnAcceptEstimate->setEnabled(editing);
    btnRejectEstimate->setEnabled(editing);
    // Inserting, closing and moving between vehicles need both Read mode and no pending estimate.
    const bool read = !editing && Mode() == MaintMode::Read;
    btnInsert->setEnabled(read);
    btnClose->setEnabled(read);
    Navigator->setEnabled(read);
    // Both grids are blocked during the change, as choosing another vehicle or entry would leave
    // the record being edited.
    Grid->setEnabled(!editing);
    HistoryGrid->setEnabled(!editing);
    // While an estimate change is pending the page cannot be changed.
    for (int i = 0; i < Pages->count(); ++i)
        Pages->setTabEnabled(i, !editing || Pages->widget(i) == PageHistory);
}

void TInventoryMaint::VehicleOptionsChange(int page)
{
    // The history tab can still be the current one while the entry panel covers it. entry_ then
    // keeps the entry's own Accept and Reject buttons in view instead of the estimate pair.
    const bool history = Pages->widget(page) == PageHistory && !entry_;
    btnAcceptEstimate->setVisible(history);
    btnRejectEstimate->setVisible(history);
    btnAccept->setVisible(!history);
    btnReject->setVisible(!history);
    btnInsert->setVisible(!history);
    if (history)
        ButtonState(EstimatePending());
}

void TInventoryMaint::btnAcceptEstimateClick()
{
    if (!EstimatePending())
        return;
    // Yes posts the change and No undoes it; any other answer leaves the edit open with the
    // buttons as they are.
    switch (AskYesNoCancel(QStringLiteral("Do you want to update this estimate"))) {
    case platform::Answer::Yes:
        try {
            historyLink_->post();
        } catch (const db::DbError& e) {
            AskOk(e.message());
        }
        break;
    case platform::Answer::No: historyLink_->cancel(); break;
    default: return;
    }
    // The state is read back from the link instead of assumed, because a failed post can leave the
    // edit open and the estimate buttons are then still needed.
    ButtonState(EstimatePending());
}

void TInventoryMaint::btnRejectEstimateClick()
{
    if (!EstimatePending())
        return;
    if (AskYesNo(QStringLiteral("Do you want to reject changes to this estimate"), false))
        historyLink_->cancel();
    // If the user answers no, the edit is still pending and this keeps the buttons enabled.
    ButtonState(EstimatePending());
}

// ---- closing and keys -------------------------------------------------------------------------

void TInventoryMaint::closeEvent(QCloseEvent* event)
{
    // A pending estimate change is kept without a question.
    if (EstimatePending()) {
        try {
            // A false result and an exception both end in cancel(), so no edit is left open when
            // the frame closes; the change is lost in that case.
            if (!historyLink_->post())
                historyLink_->cancel();
        } catch (const db::DbError& e) {
            AskOk(e.message());
            historyLink_->cancel();
        }
    }
    // Declining the question keeps the window open with the input intact. Otherwise
    // SetPanels(false) frees the vehicle before the base class handles the close.
    if (entry_) {
        if (!AskYesNo(QStringLiteral("Do you really want to reject this service history transaction"), false)) {
            event->ignore();
            return;
        }
        SetPanels(false);
    }
    TMaintFrame::closeEvent(event);
}

bool TInventoryMaint::eventFilter(QObject* watched, QEvent* event)
{
    if (destroying_)
        return TMaintFrame::eventFilter(watched, event);
    // A field is left when the focus moves to another control of the screen, not when a
    // list opens its drop-down or another window comes to the front.
    const bool left = event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason
        && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason;
    // Outside an entry the panel is hidden and its fields need no checking. The results are
    // ignored here, as OkToAdd asks for them again before anything is written.
    if (left && entry_) {
        if (watched == Mileage)
            MileageExit();
        else if (watched == Parts)
            PartsExit();
        else if (watched == Labour)
            LabourExit();
        else if (watched == TranDate)
            TranDateExit();
        else if (watched == TranType)
            TranTypeExit();
    } else if (event->type() == QEvent::FocusIn && watched == Details) {
        TranDetailsEnter();
    }
    // The event is passed on in every case, so the controls still carry out their normal focus
    // handling.
    return TMaintFrame::eventFilter(watched, event);
}
