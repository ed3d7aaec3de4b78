// The fleet screen: construction, opening, browsing, the display rules of a record and its
// calculated fields. Editing, the addition dialog and what takes a vehicle off the fleet are
// in FleetEditing.cpp, FleetAddition.cpp and FleetDisposal.cpp; the page layouts in
// FleetPages.cpp.
#include "master/fleet/FleetMaint.h"

#include "dataui/DataGrid.h"
#include "dataui/FieldCheckBox.h"
#include "dataui/FieldEdit.h"
#include "dataui/FieldLabel.h"
#include "db/Clock.h"
#include "db/DbError.h"
#include "db/PgConnection.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FleetCosts.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/MainWindow.h"
#include "master/frame/FieldLookupCombo.h"
#include "master/makes/VTypeRules.h"
#include "master/service/ServiceEntry.h"
#include "platform/PageControl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace master;

namespace {

// Title colour of the column the list is sorted by; setTitleColours gives the other titles an
// empty QColor.
const QColor kOlive(128, 128, 0);

} // namespace

// Builds the screen from the data upwards: the tables, the links over them with their calculated
// fields and hooks, then the tool bar, list, pages and panels, and FormCreate last. TablesOpened
// fills boxes that stand on those pages and panels, so they have to exist before the tables are
// handed over. VTYPE and GROUPS are each held twice: the calculated fields of the vehicles seek in
// vtypeLook_ and groupsLook_, and so do not move the record the make-and-model panel stands on or
// a loop over the tariffs.
TFleetMaint::TFleetMaint(QWidget* parent)
    : TMaintFrame(QStringLiteral("VEHICLE"),
                  {QStringLiteral("vehicle"), QString(),
                   QStringLiteral("Vehicle information has been changed. Save these changes"), QStringLiteral("vehicle")},
                  parent),
      seqno_(OwnTable(QStringLiteral("SEQNO"))), offRoad_(OwnTable(QStringLiteral("OFFROAD"))),
      category_(OwnTable(QStringLiteral("VCLCAT"))), break_(OwnTable(QStringLiteral("BREAK"))),
      groups_(OwnTable(QStringLiteral("GROUPS"))), service_(OwnTable(QStringLiteral("SERVICE"))),
      stats_(OwnTable(QStringLiteral("STATS"))), sdata_(OwnTable(QStringLiteral("S_DATA"))),
      r10_(OwnTable(QStringLiteral("R10"))), vtype_(OwnTable(QStringLiteral("VTYPE"))),
      system_(OwnTable(QStringLiteral("SYSTEM"))), vtypeLook_(OwnTable(QStringLiteral("VTYPE"))),
      groupsLook_(OwnTable(QStringLiteral("GROUPS")))
{
    setObjectName(QStringLiteral("TFleetMaint"));
    setWindowTitle(QStringLiteral("Fleet management"));
    accident_ = &OwnTable(QStringLiteral("ACCIDENT"));
    vtypeLink_ = std::make_unique<dataui::DataLink>(vtype_);
    serviceLink_ = std::make_unique<dataui::DataLink>(service_);
    offRoadLink_ = std::make_unique<dataui::DataLink>(offRoad_);
    if (accident_)
        accidentLink_ = std::make_unique<dataui::DataLink>(*accident_);

    // These names are the ones VehicleCalcFields fills; the two lists have to be kept in step.
    dataui::DataLink& link = MainLink();
    for (const char* name : {"VehicleGroup", "VehicleStatus", "LeasedVehicle", "CurrentMileage", "DeprToDate",
                             "CurrentValue", "LeaseCosts", "TempCosts", "MAKE", "MODEL", "ModelType", "Derivative",
                             "MFIRSTSERV", "MSERV", "WSERV", "InsuranceOption", "InsuranceType", "OptionText",
                             "EngineType", "DaysLeft", "MilesLeft", "CategoryDesc", "DateTimeOnFleet",
                             "DateTimeOffFleet"})
        link.addCalculatedField(QString::fromLatin1(name));
    link.calcFields = [this] { VehicleCalcFields(); };
    link.afterEdit = [this] { VehicleAfterEdit(); };
    // The work done after an edit is done once more just before the record is written, so that the
    // values stored reflect the last change. The hook returns true and so does not refuse the
    // post; refusing is left to CheckBeforeUpdate, which OkToAccept calls.
    link.beforePost = [this] {
        VehicleAfterEdit();
        return true;
    };
    // Highest values accepted, with zero as the common lower limit. MILEAGE, DUEMILES and
    // SELLMILES may have seven digits, while LMILEAGE and the money fields stop at six. DEPRRATE
    // has a limit with decimals, which is why the maximum is a double.
    const std::pair<const char*, double> ranges[] = {{"LMILEAGE", 999999},  {"BUYPRICE", 999999}, {"SELLPRICE", 999999},
                                                     {"SOLDPRICE", 999999}, {"LEASEMONTH", 999999}, {"RENTREV", 999999},
                                                     {"MAINTCOST", 999999}, {"DUEMILES", 9999999}, {"MILEAGE", 9999999},
                                                     {"SELLMILES", 9999999}, {"DEPRRATE", 9999.99}, {"INSVAL", 999999},
                                                     {"SIZE", 9999}};
    for (const auto& [field, max] : ranges)
        link.setRange(QString::fromLatin1(field), 0, max);

    serviceLink_->addCalculatedField(QStringLiteral("TransactionType"));
    serviceLink_->calcFields = [this] { HistoryCalcFields(); };
    // These names also exist on the vehicle link. Here VTypeCalcFields fills them from the make
    // and model open in the panel, not from the one that belongs to the listed vehicle.
    for (const char* name : {"EngineType", "InsuranceOption", "OptionText", "InsuranceType"})
        vtypeLink_->addCalculatedField(QString::fromLatin1(name));
    vtypeLink_->calcFields = [this] { VTypeCalcFields(); };
    // A make and model is changed under its record lock.
    vtypeLink_->beforeEdit = [this] {
        LockRecord(vtype_, QStringLiteral("make and model"), false);
        return true;
    };

    // Tool bar: the grid-or-detail toggle, claims and the removal of a temporary vehicle;
    // vehicles are never deleted.
    btnDelete->hide();
    btnRemoveTemp = AddToolButton(QStringLiteral("Remove"), QStringLiteral("Remove an active temporary vehicle"));
    btnClaim = AddToolButton(QStringLiteral("Claim"), QStringLiteral("Enter a new insurance claim for this vehicle"));
    btnToggle = AddToolButton(QStringLiteral("Details"), QStringLiteral("View or edit details of this vehicle"));
    connect(btnToggle, &QToolButton::clicked, this, [this] { btnToggleClick(); });
    connect(btnClaim, &QToolButton::clicked, this, [this] { btnClaimClick(); });
    connect(btnRemoveTemp, &QToolButton::clicked, this, [this] { btnRemoveTempClick(); });

    // "Show" over the list.
    ShowPanel = new QWidget(this);
    auto* showLayout = new QHBoxLayout(ShowPanel);
    showLayout->setContentsMargins(4, 0, 4, 0);
    showLayout->addWidget(new QLabel(QStringLiteral("Show"), ShowPanel));
    rgShow = new QButtonGroup(ShowPanel);
    const QStringList choices = ShowChoices();
    // The button's id is its position in ShowChoices(), and the same number is handed to
    // ShowFilter. GoToUnit relies on 0 being the choice that shows all vehicles.
    for (int i = 0; i < choices.size(); ++i) {
        auto* b = new QRadioButton(choices[i], ShowPanel);
        rgShow->addButton(b, i);
        showLayout->addWidget(b);
    }
    showLayout->addStretch();
    // Has to agree with the ShowFilter(1) that TablesOpened sets. Checking a button from code does
    // not emit idClicked, so rgShowClick does not run here, before the tables are open.
    rgShow->button(1)->setChecked(true);
    connect(rgShow, &QButtonGroup::idClicked, this, [this](int id) { rgShowClick(id); });
    // The frame's own layout must be a QVBoxLayout for this to work. Position 1 puts the Show row
    // directly under the frame's first item, and the stretch gives spare height to Detail.
    auto* frameLayout = qobject_cast<QVBoxLayout*>(layout());
    frameLayout->insertWidget(1, ShowPanel);
    frameLayout->setStretchFactor(Detail, 1);

    // The list.
    const std::pair<const char*, const char*> columns[] = {
        {"REG_NO", "Reg. no."}, {"VehicleGroup", "Vehicle group"}, {"VehicleStatus", "Status"}, {"UNIT", "Unit no"},
        {"MAKE", "Make"},       {"MODEL", "Vehicle model"},        {"LeasedVehicle", "Type"}};
    // The order counts: DBGVclTitleClick turns positions 0 to 3 into the indexes REGNO, TARQGRP,
    // STATUS and UNIT. A column inserted among the first four would sort by the wrong index unless
    // that list changes too.
    for (const auto& [field, title] : columns)
        Grid->addColumn(QString::fromLatin1(field), QString::fromLatin1(title));
    Grid->setSeekOnKey(true);
    // The list and the vehicle's pages (or the addition panel) take turns in the same room.
    QSizePolicy gridPolicy = Grid->sizePolicy();
    gridPolicy.setRetainSizeWhenHidden(false);
    Grid->setSizePolicy(gridPolicy);
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGVclTitleClick(c); });
    connect(Grid, &dataui::DataGrid::recordActivated, this, [this] { DBGVclDblClick(); });

    // Pages and AddPanel carry the stretch and fill the room in turn. VTypePanel has none, so it
    // takes the height it needs below the pages.
    auto* detailLayout = new QVBoxLayout(Detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    buildPages();
    detailLayout->addWidget(Pages, 1);
    buildVTypePanel(Detail);
    detailLayout->addWidget(VTypePanel);
    buildAddPanel(Detail);
    detailLayout->addWidget(AddPanel, 1);
    VTypePanel->hide();
    AddPanel->hide();

    // Each entry gives a table, the index it is opened with and a wording for it. The index has to
    // suit the later use: OFFROAD, SERVICE and ACCIDENT are scoped by unit number, VCLCAT and the
    // VTYPE look-up are sought by code and by type number, and VEHICLE starts by REGNO, the order
    // read mode returns to.
    QList<TableToOpen> tables = {{&seqno_, QString(), QStringLiteral("Sequence numbers")},
                                 {&offRoad_, QStringLiteral("UNIT"), QStringLiteral("Off road details")},
                                 {&category_, QStringLiteral("CODE"), QStringLiteral("Vehicle category")},
                                 {&break_, QStringLiteral("BREAK"), QStringLiteral("Breakdown")},
                                 {&groups_, QStringLiteral("GROUP"), QStringLiteral("Price tariffs")},
                                 {&groupsLook_, QStringLiteral("GROUP"), QStringLiteral("Price tariffs")},
                                 {&service_, QStringLiteral("UNIT"), QStringLiteral("Service history")},
                                 {&stats_, QStringLiteral("PERIOD"), QStringLiteral("Statistics")},
                                 {&sdata_, QStringLiteral("SDATA"), QStringLiteral("Statement of income data")},
                                 {&r10_, QString(), QStringLiteral("Insurance category")},
                                 {&vtype_, QStringLiteral("TYPE"), QStringLiteral("Vehicle types")},
                                 {&vtypeLook_, QStringLiteral("TYPE"), QStringLiteral("Vehicle types")},
                                 {&system_, QString(), QStringLiteral("location information")}};
    tables << TableToOpen{accident_, QStringLiteral("UNIT"), QStringLiteral("Insurance claim log")};
    tables << TableToOpen{&MainTable(), QStringLiteral("REGNO"), QStringLiteral("Vehicles")};
    FormCreate(tables);
}

// The panels and pages are deleted by hand because Qt would delete them in the base class
// destructor, after the link members of this class are gone. The flag goes up first: deleting a
// field that has the focus can send a focus event, and eventFilter must not run exit checks on a
// half-destroyed screen.
TFleetMaint::~TFleetMaint()
{
    destroying_ = true;
    // Controls over the screen's own links go before the links.
    for (dataui::DataLink* l : {vtypeLink_.get(), serviceLink_.get(), offRoadLink_.get(), accidentLink_.get()})
        if (l) {
            // The hooks capture this, so they are dropped before the teardown can set off a
            // recalculation. Links that had no hook are not affected.
            l->calcFields = {};
            l->beforeEdit = {};
        }
    delete AddPanel;
    delete VTypePanel;
    delete Pages;
    // The pointers are cleared because applyView and UnitCheckChange return on a null Pages, and
    // eventFilter tests AddPanel before using it.
    AddPanel = nullptr;
    VTypePanel = nullptr;
    Pages = nullptr;
}

// Loads the look-up lists and boxes from the freshly opened tables, then sets the first Show
// filter. The lists are emptied before they are filled, so a second run does not double their
// entries.
void TFleetMaint::TablesOpened()
{
    // The insurance types: all of them by number for the messages, those with a short name
    // for the list.
    insuranceTypeNames_.clear();
    insuranceNames_.clear();
    // This pass has to come before the filter below, since the messages and the look-up by code
    // need the types without a short name as well. The codes are trimmed because the calculated
    // fields look them up with a trimmed INSTYPE.
    for (r10_.first(); !r10_.eof(); r10_.next()) {
        insuranceTypeNames_ << r10_.field(QStringLiteral("DESCR")).asString().trimmed();
        insuranceNames_.insert(r10_.field(QStringLiteral("TYPE")).asString().trimmed(),
                               r10_.field(QStringLiteral("DESCR")).asString().trimmed());
    }
    // The loop that follows has no first() of its own and counts on SetFilter leaving r10_ on the
    // first matching record.
    SetFilter(r10_, QStringLiteral("!Empty(Shortname)"), true);
    QList<QPair<QString, QString>> types;
    for (; !r10_.eof(); r10_.next())
        types << qMakePair(r10_.field(QStringLiteral("TYPE")).asString(), r10_.field(QStringLiteral("DESCR")).asString());
    VTInsuranceType->setEntries(types);
    NInsuranceType->clear();
    for (const auto& t : types)
        NInsuranceType->addItem(t.second.trimmed(), t.first);

    groupTypeNames_.clear();
    // R12 belongs to the shared state, so it is read through a table object opened here, which
    // leaves the position and index of the shared one alone. No index is set, so the names come in
    // table order. If R12 is not open, the list stays empty.
    if (db::Table* r12 = MainState().R12(); r12 && r12->isOpen()) {
        db::Table byOrder;
        byOrder.setDatabase(r12->database());
        byOrder.setTableName(r12->tableName());
        byOrder.open();
        for (byOrder.first(); !byOrder.eof(); byOrder.next())
            groupTypeNames_ << byOrder.field(QStringLiteral("DESCR")).asString().trimmed();
    }

    // The insurance-group boxes.
    for (QComboBox* box : {VemkoGroup, IVemkoGroup}) {
        // The text shown is the description and the item data is the code; SetVemkoGroup finds the
        // entry by that code.
        box->clear();
        for (int i = 0; i < 4; ++i)
            box->addItem(InsuranceGroupDescription(i), InsuranceGroupCode(i));
    }

    // Tariffs and breakdown cover.
    QList<QPair<QString, QString>> groupEntries;
    groupLines_.clear();
    for (groups_.first(); !groups_.eof(); groups_.next()) {
        const QString code = groups_.field(QStringLiteral("GROUP")).asString();
        const QString desc = groups_.field(QStringLiteral("DESC")).asString();
        // One line serves two places: the Group field of the pages, where it stands for the code,
        // and groupLines_, the tariff list of the addition dialog.
        const QString line = code + QLatin1Char(' ') + desc + QLatin1Char(' ')
            + VehicleTypeDescription(groups_.field(QStringLiteral("VCLTYPE")).asString(), true);
        groupEntries << qMakePair(code, line);
        groupLines_ << line;
    }
    Group->setEntries(groupEntries);
    QList<QPair<QString, QString>> breakEntries;
    breakdownLines_.clear();
    for (break_.first(); !break_.eof(); break_.next()) {
        const QString code = break_.field(QStringLiteral("BREAK")).asString();
        // The text shows the first three characters of the code, but the entry keeps the code in
        // full as its value.
        const QString line = LeftStr(code, 3) + QLatin1Char(' ') + break_.field(QStringLiteral("DESC")).asString();
        breakEntries << qMakePair(code, line);
        breakdownLines_ << line;
    }
    Breakdown->setEntries(breakEntries);
    ICategory->clear();
    for (category_.first(); !category_.eof(); category_.next())
        ICategory->addItem(category_.field(QStringLiteral("CATEGORY")).asString().trimmed(),
                           category_.field(QStringLiteral("CODE")).asString());

    // Taken once as the tables open; writers() hands this same month to the routines that write.
    yearMonth_ = CurrentYearMonth();
    dataui::DataLink& link = MainLink();
    link.setFilter(ShowFilter(1));
}

void TFleetMaint::ModeChanged()
{
    // A sort order chosen by a title click does not outlast an edit: on return to read mode the
    // list goes back to REGNO and the first title is coloured again. The index is set only when it
    // differs, and only on an open table, as the mode can change before the tables are there.
    if (Mode() == MaintMode::Read) {
        // Read mode lists by registration.
        if (MainTable().isOpen() && MainTable().indexName().compare(QLatin1String("REGNO"), Qt::CaseInsensitive) != 0)
            MainLink().setIndexName(QStringLiteral("REGNO"));
        setTitleColours(0);
        NewStatus->hide();
        NewStatusCaption->hide();
    }
    // The view is settled first, then the pages and buttons, because UnitCheckChange enables
    // Remove by the mode as well as by the record.
    applyView();
    UnitCheckChange();
}

// The argument is ignored and false is passed on, so the frame is told that deletion is not
// possible whatever the record. The call is also used to bring the view up to date.
void TFleetMaint::CanDelete(bool)
{
    TMaintFrame::CanDelete(false);
    applyView();
}

// Runs when the current record changes. CanDelete serves here for its refresh of the view;
// UnitCheckChange then fits the pages, buttons and child tables to the new vehicle.
void TFleetMaint::MainDataChange()
{
    CanDelete(Ready());
    UnitCheckChange();
}

// Decides which part of the screen has the room. The addition panel goes before everything else;
// in read mode it is the list or the pages, by showDetail_; in the other modes it is the pages.
void TFleetMaint::applyView()
{
    // Pages is null until buildPages has run and again during destruction.
    if (!Pages)
        return;
    QWidget* toolBar = btnClose->parentWidget();
    if (Adding()) {
        toolBar->hide();
        ShowPanel->hide();
        Grid->hide();
        Pages->hide();
        AddPanel->show();
        return;
    }
    AddPanel->hide();
    // While the make-and-model panel is up, the tool bar is not brought back.
    if (!vtypePanelShown_)
        toolBar->show();
    const bool any = MainLink().hasRecord();
    // The button stays usable without a record if the detail view was chosen, so that the user can
    // still switch back to the list.
    btnToggle->setEnabled(any || showDetail_);
    if (Mode() == MaintMode::Read) {
        // The wish for details is kept when there is nothing to show. With showDetail_ true and a
        // Show choice that matches no vehicle, detail is false and the list appears; as soon as
        // there is a record again, the pages return without a click.
        const bool detail = showDetail_ && any;
        Grid->setVisible(!detail);
        ShowPanel->setVisible(!detail);
        Pages->setVisible(detail);
    } else {
        Grid->hide();
        ShowPanel->hide();
        Pages->show();
    }
    Pages->setEnabled(any && !vtypePanelShown_);
    // Uses the same test as btnToggleClick, so the hint names what the next click does.
    btnToggle->setToolTip(Pages->isVisible() ? QStringLiteral("View the list of vehicles")
                                             : QStringLiteral("View or edit details of this vehicle"));
}

// Outside read mode the pages stay whatever is clicked: ShowGrid merely clears showDetail_, and
// the list appears once read mode returns.
void TFleetMaint::btnToggleClick()
{
    if (Pages->isVisible())
        ShowGrid();
    else
        ShowDetail();
}

// Without a record the choice is not even stored, so double-clicking an empty list does nothing.
void TFleetMaint::ShowDetail()
{
    if (!MainLink().hasRecord())
        return;
    showDetail_ = true;
    applyView();
}

void TFleetMaint::ShowGrid()
{
    showDetail_ = false;
    applyView();
}

void TFleetMaint::DBGVclDblClick() { ShowDetail(); }

void TFleetMaint::setTitleColours(int column)
{
    sortColumn_ = column;
    dataui::GridModel* model = Grid->gridModel();
    for (int i = 0; i < model->columnCount(); ++i)
        model->setTitleColor(i, i == column ? kOlive : QColor());
}

// Sorts by one of the first four columns; column 2, for instance, selects STATUS. Clicks on the
// later titles, which have no index here, and clicks outside read mode are ignored.
void TFleetMaint::DBGVclTitleClick(int column)
{
    static const char* const orders[] = {"REGNO", "TARQGRP", "STATUS", "UNIT"};
    if (column < 0 || column > 3 || Mode() != MaintMode::Read)
        return;
    MainLink().setIndexName(QString::fromLatin1(orders[column]));
    setTitleColours(column);
}

int TFleetMaint::ShowChoice() const { return rgShow->checkedId(); }

// Also fit to be called from code, which is why the button is checked here: setChecked does not
// emit idClicked, so the call does not come round again. After the filter changes, the list goes
// to the first vehicle of the new selection, then the view and the pages follow.
void TFleetMaint::rgShowClick(int choice)
{
    if (choice < 0 || choice > 2)
        return;
    rgShow->button(choice)->setChecked(true);
    MainLink().setFilter(ShowFilter(choice));
    MainLink().first();
    applyView();
    UnitCheckChange();
}

// Takes off the filter but leaves the Show buttons as they are, so ShowChoice still gives the
// earlier choice.
void TFleetMaint::ClearVehicleFilter() { MainLink().setFilter(QString()); }

// Looks the unit up with a table object of its own, so the list's index and filter are not
// disturbed, and hands over the record number. If the unit does not exist, the list stays where it
// is.
void TFleetMaint::GoToUnit(qint64 unit)
{
    db::Table finder;
    finder.setDatabase(MainTable().database());
    finder.setTableName(QStringLiteral("VEHICLE"));
    finder.open();
    finder.setIndexName(QStringLiteral("UNIT"));
    // UNIT keys are sought in the form FormatNumber6 gives, the same form the child links are
    // scoped with.
    if (!finder.seek(FormatNumber6(unit), db::SeekMode::Exact))
        return;
    const qint64 recno = finder.recNo();
    if (!MainLink().gotoRecord(recno)) {
        // Hidden by the Show choice: all vehicles are shown.
        rgShow->button(0)->setChecked(true);
        MainLink().setFilter(QString());
        MainLink().gotoRecord(recno);
    }
}

// Words the distance captions in kilometres or miles by the vehicle's TACHOGRAPH field; with no
// record the wording is that for miles.
void TFleetMaint::SetCaptions()
{
    const bool km = MainLink().hasRecord() && MainTable().field(QStringLiteral("TACHOGRAPH")).asBoolean();
    const DistanceCaptions c = CaptionsFor(km);
    MileageCaption->setText(c.current);
    MilesLeftCaption->setText(c.leaseRemaining);
    SellMilesCaption->setText(c.sellAt);
    LeaseMileageCaption->setText(c.returnReading);
    DueMilesCaption->setText(c.nextServiceAt);
    if (dataui::GridModel* m = OffRoadGrid->gridModel()) {
        // A copy is changed and then set back on the model. Columns 2 and 6 hold the off-road
        // readings, so the size test guards index 6, and moving columns in that grid means
        // changing these numbers.
        QList<dataui::GridColumn> cols = m->columns();
        if (cols.size() > 6) {
            cols[2].title = c.offRoadOff;
            cols[6].title = c.offRoadOn;
            m->setColumns(cols);
        }
    }
}

void TFleetMaint::SetVemkoGroup()
{
    const QString code = MainLink().hasRecord() ? MainTable().field(QStringLiteral("VEMKOGRP")).asString().trimmed()
                                                : QString();
    // findData gives -1 for a code that is not in the box, and the first entry is then shown.
    const int i = VemkoGroup->findData(code);
    VemkoGroup->setCurrentIndex(i < 0 ? 0 : i);
}

// Limits the claims to one vehicle by using the same key as lower and upper end. With no record,
// -1 takes the place of the unit number.
void TFleetMaint::SetAccidentScope()
{
    if (!accidentLink_)
        return;
    const qint64 unit = MainLink().hasRecord() ? MainTable().field(QStringLiteral("UNIT")).asInteger() : -1;
    accidentLink_->setScope(FormatNumber6(unit), FormatNumber6(unit));
}

// The scope is set directly because UnitCheckChange skips it while the vehicle is the same.
// UnitCheckChange then looks at the claims again, which is what can bring up the Claims page after
// a first claim.
void TFleetMaint::refreshClaims()
{
    SetAccidentScope();
    UnitCheckChange();
}

// Fits everything that depends on the current vehicle: the scope of the child tables, then the
// pages, panels and buttons. It does nothing before the screen is ready or during an addition,
// when the pages are hidden.
void TFleetMaint::UnitCheckChange()
{
    if (!Ready() || !Pages || Adding())
        return;
    dataui::DataLink& link = MainLink();
    const bool any = link.hasRecord();
    db::Table& v = MainTable();
    const qint64 unit = any ? v.field(QStringLiteral("UNIT")).asInteger() : -1;
    const QString key = FormatNumber6(unit);
    // The vehicle's history, off-road periods and claims, scoped to it once per vehicle: the
    // checks of the same vehicle again (a status chosen, the view changed) leave them as they
    // are rather than reading them anew.
    if (key != scopedUnit_) {
        serviceLink_->setScope(key, key);
        offRoadLink_->setScope(key, key);
        SetAccidentScope();
        scopedUnit_ = key;
    }

    // Has to come after the scoping above, because hasOffRoad and hasClaims ask whether the scoped
    // tables are empty. With no record the input keeps its defaults.
    FleetDisplayInput in;
    if (any) {
        in.status = int(v.field(QStringLiteral("STATUS")).asInteger());
        in.lease = v.field(QStringLiteral("LEASE")).asBoolean();
        in.temporary = v.field(QStringLiteral("TEMPORARY")).asBoolean();
        in.percentage = v.field(QStringLiteral("DEPRTYPE")).asBoolean();
        in.hasOffRoad = !offRoad_.isEmpty();
        in.hasClaims = accident_ && !accident_->isEmpty();
    }
    // DisplayRules makes the decisions and the lines below only apply them, so a change in what a
    // kind or status shows belongs there. Remove additionally needs read mode; Claim does not.
    const FleetDisplay d = DisplayRules(in);
    btnRemoveTemp->setEnabled(any && d.removeTemp && Mode() == MaintMode::Read);
    btnClaim->setEnabled(any && d.claimEnabled);
    const std::pair<QWidget*, bool> pages[] = {
        {PageGeneral, true},          {PageFinancial, d.financial},   {PageLeasing, d.leasing},
        {PageTempFinancial, d.tempFinancial}, {PageDepreciation, d.depreciation}, {PageDispose, d.dispose},
        {PageReturn, d.returnVehicle}, {PageOffRoad, d.offRoad},     {PageClaims, d.claims},
        {PageService, d.service},     {PageDamage, d.damage},         {PageNotes, d.notes}};
    // Tabs are hidden rather than removed, so the pages keep their positions and indexOf still
    // finds them.
    for (const auto& [page, on] : pages)
        Pages->setTabVisible(Pages->indexOf(page), on);
    LeasePanel->setVisible(d.leasePanel);
    TempBox->setVisible(d.tempBox);
    DatePanel->setVisible(d.datePanel);
    TempCostPanel->setVisible(d.tempCostPanel);
    PurchaseDateCaption->setText(d.purchaseCaption);
    SellOnDate->setVisible(d.sellOnVisible);
    SellOnCaption->setVisible(d.sellOnVisible);
    Vin->setVisible(d.vinVisible);
    VinCaption->setVisible(d.vinVisible);
    Vin->setReadOnly(d.vinReadOnly);
    for (QWidget* w : OffFleetFields)
        w->setVisible(d.offFleetFields);
    for (QWidget* w : {GeneralPanel, FinancialPanel, TempFinancialPanel, DamagePanel})
        w->setEnabled(!d.panelsReadOnly);
    Mileage->setEnabled(d.mileageEditable);
    btnChangeStatus->setVisible(any && d.changeStatus);
    // Only closes the status list when a change is no longer allowed; a list already open for a
    // vehicle that allows it stays open.
    if (!d.changeStatus) {
        NewStatus->hide();
        NewStatusCaption->hide();
    }
    DeprRateCaption->setText(d.deprCaption);
    const bool immobiliser = any && v.field(QStringLiteral("IMMOBILISE")).asBoolean();
    ImmobiliserType->setVisible(immobiliser);
    ImmobiliserTypeCaption->setVisible(immobiliser);
    SetVemkoGroup();
    SetCaptions();
}

// ---- calculated fields --------------------------------------------------------------------

void TFleetMaint::VehicleCalcFields()
{
    // Works out the display values of the record the link stands on. What does not apply is not
    // set: a leased vehicle gets no depreciation figures, and a vehicle whose make and model is
    // not found gets no make fields.
    dataui::DataLink& link = MainLink();
    if (!Ready() || !link.hasRecord())
        return;
    db::Table& v = MainTable();
    auto set = [&link](const char* name, const QVariant& value) { link.setCalculated(QString::fromLatin1(name), value); };
    const bool lease = v.field(QStringLiteral("LEASE")).asBoolean();
    const bool temporary = v.field(QStringLiteral("TEMPORARY")).asBoolean();
    const bool km = v.field(QStringLiteral("TACHOGRAPH")).asBoolean();
    const int status = int(v.field(QStringLiteral("STATUS")).asInteger());
    set("VehicleGroup", GroupDescription(groupsLook_, LeftStr(v.field(QStringLiteral("GROUP")).asString(), 2), true));
    set("VehicleStatus", VehicleStatusText(status, lease, v.field(QStringLiteral("RA_NO")).asInteger(), temporary));
    set("LeasedVehicle", KindText(KindOf(lease, temporary)));
    const qint64 mileage = v.field(QStringLiteral("MILEAGE")).asInteger();
    set("CurrentMileage", FormatCurr(QStringLiteral("%7.0f"), Currency::fromInt(mileage)) + QLatin1Char(' ')
                              + (km ? QStringLiteral("kilometres") : QStringLiteral("miles")));
    // The current value is the purchase price less depreciation so far: 10000.00 less 2500.00
    // gives 7500.00. The leading :: is needed because the member function of the same name, which
    // takes no argument, hides the global one.
    if (!lease) {
        const Currency depr = ::CalcDepreciation(v);
        set("DeprToDate", depr.toString(2));
        set("CurrentValue", (v.field(QStringLiteral("BUYPRICE")).asCurrency() - depr).toString(2));
    }
    // Temporary is tested first, so a record marked both leased and temporary shows its cost under
    // TempCosts.
    if (lease || temporary)
        set(temporary ? "TempCosts" : "LeaseCosts", ::CalcLeaseCost(v).toString(2));
    // Both remainders may go below zero. Due back in 15 days gives 15, due 5 days ago gives -5,
    // and without a due date DaysLeft is not set. A limit of 30000 with a mileage of 31200 gives
    // -1200 miles left.
    const QDate dueBack = v.field(QStringLiteral("D_DUEBACK")).asDate();
    if (dueBack.isValid())
        set("DaysLeft", QString::number(db::today().daysTo(dueBack)));
    set("MilesLeft", QString::number(v.field(QStringLiteral("LMILEAGE")).asInteger() - mileage));
    if (vtypeLook_.seek(FormatNumber6(v.field(QStringLiteral("VTYPE")).asInteger()), db::SeekMode::Exact)) {
        auto from = [this](const char* f) { return vtypeLook_.field(QString::fromLatin1(f)).asString().trimmed(); };
        set("MAKE", from("MAKE"));
        set("MODEL", from("MODEL"));
        set("ModelType", from("MODELTYPE"));
        set("Derivative", from("DERIVATIVE"));
        set("MFIRSTSERV", vtypeLook_.field(QStringLiteral("MFIRSTSERV")).asInteger());
        set("MSERV", vtypeLook_.field(QStringLiteral("MSERV")).asInteger());
        set("WSERV", vtypeLook_.field(QStringLiteral("WSERV")).asInteger());
        const QString insType = from("INSTYPE");
        // The number selects what OptionText shows: for type 1 the weight with one decimal, such
        // as 3.5, for type 2 the number of seats, and for other types nothing. The name is looked
        // up by the code text instead.
        const int type = InsuranceTypeNumber(insType);
        set("InsuranceOption", SizeUnitText(QString::number(type)));
        set("InsuranceType", insuranceNames_.value(insType, QStringLiteral("Not on file")));
        set("OptionText", type == 1   ? QString::asprintf("%2.1f", vtypeLook_.field(QStringLiteral("WEIGHT")).asFloat())
                          : type == 2 ? QString::number(vtypeLook_.field(QStringLiteral("SEATS")).asInteger())
                                      : QString());
        set("EngineType", FuelText(vtypeLook_.field(QStringLiteral("DIESEL")).asBoolean()));
    }
    // The category is sought by the first two characters of the field; if it is not found,
    // CategoryDesc is not set.
    const QString cat = LeftStr(v.field(QStringLiteral("CATEGORY")).asString(), 2);
    if (category_.seek(cat, db::SeekMode::Exact))
        set("CategoryDesc", category_.field(QStringLiteral("CATEGORY")).asString().trimmed());
    // A temporary vehicle comes on and goes off the fleet by D_TON and D_TOFF; the others by
    // their purchase and disposal dates.
    const QDate on = temporary ? v.field(QStringLiteral("D_TON")).asDate() : v.field(QStringLiteral("D_PURCHASE")).asDate();
    // The times come from T_TON and T_TOFF for all kinds of vehicle; it is only the dates that
    // change column.
    const QDate off = temporary ? v.field(QStringLiteral("D_TOFF")).asDate() : v.field(QStringLiteral("D_DISPOSE")).asDate();
    set("DateTimeOnFleet", DateAndTimeText(v.field(QStringLiteral("T_TON")).asString().trimmed(), on));
    set("DateTimeOffFleet", DateAndTimeText(v.field(QStringLiteral("T_TOFF")).asString().trimmed(), off));
}

void TFleetMaint::HistoryCalcFields()
{
    // The wording of a service history line is chosen from the transaction type and the credit
    // mark together.
    if (!serviceLink_->hasRecord())
        return;
    serviceLink_->setCalculated(QStringLiteral("TransactionType"),
                                TransactionTypeText(int(service_.field(QStringLiteral("TRANTYPE")).asInteger()),
                                                    service_.field(QStringLiteral("CREDIT")).asBoolean()));
}

void TFleetMaint::VTypeCalcFields()
{
    // Follows the same weight-or-seats choice as VehicleCalcFields, but on vtype_, the record
    // being completed in the panel. A change to the rule has to be made in both. A type missing
    // from the insurance names reads "Not on file".
    if (!vtypeLink_->hasRecord())
        return;
    const QString insType = vtype_.field(QStringLiteral("INSTYPE")).asString().trimmed();
    const int type = InsuranceTypeNumber(insType);
    vtypeLink_->setCalculated(QStringLiteral("EngineType"), FuelText(vtype_.field(QStringLiteral("DIESEL")).asBoolean()));
    vtypeLink_->setCalculated(QStringLiteral("InsuranceOption"), SizeUnitText(QString::number(type)));
    vtypeLink_->setCalculated(QStringLiteral("OptionText"),
                              type == 1 ? QString::asprintf("%2.1f", vtype_.field(QStringLiteral("WEIGHT")).asFloat())
                              : type == 2 ? QString::number(vtype_.field(QStringLiteral("SEATS")).asInteger())
                                          : QString());
    vtypeLink_->setCalculated(QStringLiteral("InsuranceType"), insuranceNames_.value(insType, QStringLiteral("Not on file")));
}

// Gives a zero amount when there is no current vehicle, so callers need no test of their own.
Currency TFleetMaint::CalcDepreciation()
{
    return MainLink().hasRecord() ? ::CalcDepreciation(MainTable()) : Currency();
}

Currency TFleetMaint::CalcLeaseCost()
{
    return MainLink().hasRecord() ? ::CalcLeaseCost(MainTable()) : Currency();
}

// Bundles the tables and the month for the writing routines. The values are matched to the members
// by position, and since the tables share one type, two swapped entries could pass the compiler
// unnoticed.
FleetTables TFleetMaint::writers()
{
    return FleetTables{MainTable(), seqno_, stats_, sdata_, system_, yearMonth_};
}

// Turns focus and key events of the watched fields into the screen's enter and exit steps. Events
// go on to the frame's filter, except Escape in the addition panel and Enter in the registration
// field, which are used up here.
bool TFleetMaint::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || destroying_)
        return TMaintFrame::eventFilter(watched, event);
    // Number and date fields switch the main window's crash-termination switch off while
    // they have the focus.
    if (w->property("numberOrDate").toBool()) {
        if (TMain* m = TMain::Instance()) {
            if (event->type() == QEvent::FocusIn)
                m->SetMarquentaException(false);
            else if (event->type() == QEvent::FocusOut)
                m->SetMarquentaException(true);
        }
    }
    // A field is left when the focus moves to another control of the screen, not when a
    // list opens its drop-down or another window comes to the front.
    bool left = false;
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        left = reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
    }
    if (AddPanel && AddPanel->isAncestorOf(w)) {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            // Works from any control inside the addition panel, at the registration stage as well
            // as in the dialog.
            if (k->key() == Qt::Key_Escape) {
                btnRejectVclClick();
                return true;
            }
            if (w == IRegNo && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
                IRegNoKeyPress();
                return true;
            }
        } else if (left && !rejecting_ && AddDialogShown()) {
            // Exit steps run only in the dialog stage and not during a rejection, since moving the
            // focus to leave the dialog would otherwise start checks on fields being given up.
            if (w == IVehicleType)
                // Asked once the focus has settled on the control clicked, so that the kind
                // list can take the focus back.
                db::PgConnection::whenNotWaiting(
                    this,
                    [this] {
                        // Not left after all: its own list opened, or the focus came back.
                        QAbstractItemView* list = IVehicleType->view();
                        // Read when the delayed call runs, not when the focus was lost, so it
                        // tells where the focus ended up.
                        QWidget* now = QApplication::focusWidget();
                        if (now == IVehicleType || (list && (list->isVisible() || list->isAncestorOf(now))))
                            return;
                        IVehicleTypeExit();
                    });
            else if (w == IGroup || w == ISize)
                IGroupExit();
            else if (w == IFirstReg)
                IFirstRegExit();
            else if (w == IInsure)
                IInsureExit();
            else if (w == ITacho)
                ITachoExit();
            else if (w == IImmobiliser)
                cImmobiliserExit();
        } else if (event->type() == QEvent::FocusIn && !rejecting_ && w == INextServMiles) {
            INextServMilesEnter();
        }
    }
    // Opening the status list's own drop-down does not count as leaving, so NewStatusExit waits
    // until the focus moves to another control. The frame still receives the event afterwards.
    if (w == NewStatus && left)
        NewStatusExit();
    return TMaintFrame::eventFilter(watched, event);
}
