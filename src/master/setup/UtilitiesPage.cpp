/*
 * Builds the four utility sub-pages and runs their actions on tables held by TSetupData. Status
 * changes are edits on USVehicles through USVehicleLink, whose callbacks compute the display
 * columns, lock the grid while an edit is open and refresh the detail panel. The blank unit
 * clean-up and the matching work on ClearVehicles instead, so after a change there the link is
 * refreshed to bring the grid up to date. Matching fills VehicleErrors and ErrorUnits together,
 * and a row number in the list is the index of its unit. The constructor makes the controls;
 * FormCreate() must follow to fill the target groups and show the first record.
 */
#include "master/setup/UtilitiesPage.h"

#include "dataui/DataGrid.h"
#include "dataui/DataLink.h"
#include "dataui/DataNavigator.h"
#include "dataui/FieldEdit.h"
#include "dataui/FieldLabel.h"
#include "db/DbError.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"
#include "master/setup/FormHelpers.h"
#include "master/setup/SetupData.h"
#include "master/setup/SetupUtilities.h"
#include "platform/PageControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace setupform;

// The page keeps a reference to data, so the set-up data must outlive it. The link callbacks
// capture this page in the same way.
TUtilitiesPage::TUtilitiesPage(TSetupData& data, QWidget* parent) : QWidget(parent), data_(data)
{
    dataui::DataLink* us = data_.USVehicleLink.get();
    // Both names are registered before buildUnitStatus() binds a grid column and a label to them.
    // USVehicleCalcFields() gives them their values.
    us->addCalculatedField("MakeModel");
    us->addCalculatedField("StatusText");
    us->calcFields = [this] { USVehicleCalcFields(); };
    us->beforeEdit = [this] { return USVehicleBeforeEdit(); };
    us->afterEdit = [this] { USVehicleAfterEdit(); };
    us->afterPost = [this] { USVehicleAfterPost(); };
    us->afterCancel = [this] { USVehicleAfterCancel(); };
    us->dataChange = [this] { VehicleRecordNumberChange(); };

    UtilityTabs = new platform::PageControl;
    UtilityTabs->addTab(buildUnitStatus(), "Change unit status");
    UtilityTabs->addTab(buildClearNil(), "Clear nil dated agreements");
    UtilityTabs->addTab(buildClearUnits(), "Clear blank unit numbers");
    UtilityTabs->addTab(buildMatching(), "Vehicle matching");
    // Connected after the four tabs are in, so no signal from adding them can reach the handler.
    connect(UtilityTabs, &platform::PageControl::currentChanged, this, &TUtilitiesPage::onSubPageChanged);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(UtilityTabs);
}

QWidget* TUtilitiesPage::buildUnitStatus()
{
    dataui::DataLink* us = data_.USVehicleLink.get();
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    USGrid = new dataui::DataGrid;
    USGrid->setLink(us);
    USGrid->setSeekOnKey(true);
    USGrid->addColumn("UNIT", "Unit");
    USGrid->addColumn("REG_NO", "Registration");
    USGrid->addColumn("MakeModel", "Make and model");
    USNavigator = new dataui::DataNavigator;
    USNavigator->setLink(us);
    // The set has moves, Post and Cancel but no insert, delete or edit button.
    // VehicleStatusChange() starts the edit itself when another status is chosen.
    USNavigator->setVisibleButtons({dataui::DataNavigator::First, dataui::DataNavigator::Prior,
                                    dataui::DataNavigator::Next, dataui::DataNavigator::Last,
                                    dataui::DataNavigator::Post, dataui::DataNavigator::Cancel});
    left->addWidget(USGrid, 1);
    left->addWidget(USNavigator);
    layout->addLayout(left, 1);

    auto* details = new QWidget;
    auto* f = new QFormLayout(details);
    USRegistration = addShown(f, "Registration number", us, "REG_NO");
    USUnit = addShown(f, "Unit number", us, "UNIT");
    LeasedMarker = new QLabel("Leased vehicle");
    TemporaryMarker = new QLabel("Temporary vehicle");
    f->addRow(QString(), LeasedMarker);
    f->addRow(QString(), TemporaryMarker);
    USStatusText = addShown(f, "Status", us, "StatusText");
    StatusChoicePanel = new QWidget;
    auto* choice = new QHBoxLayout(StatusChoicePanel);
    choice->setContentsMargins(0, 0, 0, 0);
    choice->addWidget(new QLabel("Change status to"));
    VehicleStatus = new QComboBox;
    // The order matters: the item index is used directly as the STATUS value, 0 for available and
    // 1 for booked out.
    VehicleStatus->addItems({"Available", "Booked out"});
    choice->addWidget(VehicleStatus);
    choice->addStretch();
    f->addRow(StatusChoicePanel);
    // Qt emits activated for a choice by the user, not for setCurrentIndex(), so showing a record
    // does not count as a choice.
    connect(VehicleStatus, &QComboBox::activated, this, &TUtilitiesPage::VehicleStatusChange);
    BookedOutPanel = new QWidget;
    auto* booked = new QFormLayout(BookedOutPanel);
    booked->setContentsMargins(0, 0, 0, 0);
    BookedOutRA = addEdit(booked, "Booked out on RA", us, "RA_NO");
    f->addRow(BookedOutPanel);
    layout->addWidget(details, 1);
    return page;
}

QWidget* TUtilitiesPage::buildClearNil()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* text = new QLabel("Deletes every booking that has no start date, with its extras and cash, and gives "
                            "every booking without days charged its days on rent.");
    text->setWordWrap(true);
    layout->addWidget(text);
    btnClearNil = new QPushButton("Clear nil dated agreements");
    connect(btnClearNil, &QPushButton::clicked, this, &TUtilitiesPage::btnClearNilClick);
    layout->addWidget(btnClearNil, 0, Qt::AlignLeft);
    ClearProgress = new QLabel;
    layout->addWidget(ClearProgress);
    layout->addStretch();
    return page;
}

QWidget* TUtilitiesPage::buildClearUnits()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* text = new QLabel("Deletes every vehicle record without a unit number.");
    text->setWordWrap(true);
    layout->addWidget(text);
    btnClrUnit = new QPushButton("Clear blank unit numbers");
    connect(btnClrUnit, &QPushButton::clicked, this, &TUtilitiesPage::btnClrUnitClick);
    layout->addWidget(btnClrUnit, 0, Qt::AlignLeft);
    layout->addStretch();
    return page;
}

QWidget* TUtilitiesPage::buildMatching()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    // The box is read when matching runs. Ticking it does not change a list already shown.
    IncludeRemoved = new QCheckBox("Include removed vehicles");
    btnStartTariffCheck = new QPushButton("Start vehicle matching");
    connect(btnStartTariffCheck, &QPushButton::clicked, this, &TUtilitiesPage::btnStartTariffCheckClick);
    top->addWidget(IncludeRemoved);
    top->addWidget(btnStartTariffCheck);
    top->addStretch();
    layout->addLayout(top);
    VehicleErrors = new QListWidget;
    // itemClicked comes from the mouse, not from setCurrentRow(), which is why a matching run
    // calls VehicleErrorsClick() itself.
    connect(VehicleErrors, &QListWidget::itemClicked, this, &TUtilitiesPage::VehicleErrorsClick);
    layout->addWidget(VehicleErrors, 1);

    MatchPanel = new QWidget;
    auto* panel = new QHBoxLayout(MatchPanel);
    auto* f = new QFormLayout;
    MatchGroup = new QLabel;
    MatchMake = new QLabel;
    MatchModel = new QLabel;
    MatchRegistration = new QLabel;
    MatchStatus = new QLabel;
    addRow(f, "Vehicle group", MatchGroup);
    addRow(f, "Make", MatchMake);
    addRow(f, "Model", MatchModel);
    addRow(f, "Registration number", MatchRegistration);
    addRow(f, "Status", MatchStatus);
    panel->addLayout(f);
    auto* target = new QVBoxLayout;
    target->addWidget(new QLabel("Change vehicle group to"));
    TargetGroup = new QListWidget;
    target->addWidget(TargetGroup);
    btnAcceptGroupChange = new QPushButton("Accept");
    connect(btnAcceptGroupChange, &QPushButton::clicked, this, &TUtilitiesPage::btnAcceptGroupChangeClick);
    target->addWidget(btnAcceptGroupChange, 0, Qt::AlignRight);
    panel->addLayout(target);
    // Stays hidden until a matching run finds at least one error.
    MatchPanel->hide();
    layout->addWidget(MatchPanel);
    return page;
}

void TUtilitiesPage::FormCreate()
{
    // The target groups as the screen's opening has just read them.
    showTargetGroups();
    VehicleRecordNumberChange();
    UtilityTabs->setCurrentIndex(0);
    // Set directly because setCurrentIndex(0) may bring no change signal when the first sub-page
    // is already current.
    currentSubPage_ = 0;
}

// Reads the groups again before filling the list, while FormCreate() relies on what has already
// been read.
void TUtilitiesPage::RefreshLists()
{
    data_.ReadTargetGroups();
    showTargetGroups();
}

void TUtilitiesPage::showTargetGroups()
{
    // Clearing also drops the selected target, and btnAcceptGroupChangeClick() does nothing
    // without one.
    TargetGroup->clear();
    TargetGroup->addItems(data_.TargetGroups);
}

// isHidden() reports the panel's own hide() or show(). isVisible() would also be false while
// another sub-page covers it.
bool TUtilitiesPage::MatchPanelShown() const { return !MatchPanel->isHidden(); }

// The tab has already changed when this is called, so a refusal has to be undone. If page 2 is
// clicked from page 0 and refused, the index is set back to 0, the signal this causes is stopped
// by revertingPage_, and currentSubPage_ is still 0.
void TUtilitiesPage::onSubPageChanged(int index)
{
    if (revertingPage_)
        return;
    // With no rule assigned, the change is allowed.
    if (PageChangeAllowed && !PageChangeAllowed()) {
        revertingPage_ = true;
        UtilityTabs->setCurrentIndex(currentSubPage_);
        revertingPage_ = false;
        return;
    }
    currentSubPage_ = index;
}

// ---- change unit status ---------------------------------------------------------------------

void TUtilitiesPage::USVehicleCalcFields()
{
    // The models are looked up by VTYPE written as a FormatNumber6() key. A vehicle whose model is
    // not found gets an empty MakeModel, and the seek moves the position in Models.
    db::Table& v = data_.USVehicles;
    QString makeModel;
    if (data_.Models.seek(FormatNumber6(static_cast<std::int64_t>(v.field("VTYPE").asInteger())),
                          db::SeekMode::Exact))
        makeModel = JoinWithSpace(data_.Models.field("MAKE").asString(), data_.Models.field("MODEL").asString());
    data_.USVehicleLink->setCalculated("MakeModel", makeModel);
    // Computed from four fields of the current record, so it goes stale when one of them changes
    // until the link calculates again.
    data_.USVehicleLink->setCalculated(
        "StatusText", VehicleStatusText(static_cast<int>(v.field("STATUS").asInteger()), v.field("LEASE").asBoolean(),
                                        v.field("RA_NO").asInteger(), v.field("TEMPORARY").asBoolean()));
}

void TUtilitiesPage::VehicleRecordNumberChange()
{
    dataui::DataLink& link = *data_.USVehicleLink;
    const bool has = link.hasRecord();
    db::Table& v = data_.USVehicles;
    // The value -1 stands for no record. It matches neither 0 nor 1, so both panels are hidden.
    const int status = has ? static_cast<int>(v.field("STATUS").asInteger()) : -1;
    LeasedMarker->setVisible(has && v.field("LEASE").asBoolean());
    TemporaryMarker->setVisible(has && v.field("TEMPORARY").asBoolean());
    // A vehicle with any status other than 0 or 1 gets no choice here and cannot be changed by
    // hand.
    StatusChoicePanel->setVisible(status == 0 || status == 1);
    BookedOutPanel->setVisible(status == 1);
    if (status == 0 || status == 1) {
        // The flag makes VehicleStatusChange() ignore an index set by the program.
        settingStatus_ = true;
        VehicleStatus->setCurrentIndex(status);
        settingStatus_ = false;
    }
}

// Turns a choice into an edit of the current vehicle. With STATUS 0 and index 1 chosen, the edit
// starts, SetUnitStatus() is given 1, the booked-out panel appears and the focus goes to the RA
// number. Nothing is posted here; the edit stays open for Post or Cancel.
void TUtilitiesPage::VehicleStatusChange(int index)
{
    if (settingStatus_ || index < 0 || index > 1)
        return;
    dataui::DataLink& link = *data_.USVehicleLink;
    if (!link.hasRecord())
        return;
    db::Table& v = data_.USVehicles;
    const int status = static_cast<int>(v.field("STATUS").asInteger());
    if (status != 0 && status != 1)
        return;
    // Choosing the status the vehicle already has must not open an edit.
    if (index == status)
        return;
    // An edit already open is carried on. If a new one is refused, the combo box already shows the
    // user's choice and is put back to the stored status.
    if (!link.isEditing() && !link.startEditing()) {
        VehicleRecordNumberChange();
        return;
    }
    SetUnitStatus(v, index);
    // StatusText depends on the fields just changed, so it is worked out again before the panel is
    // refreshed.
    link.calculate();
    // Must come before the focus call, because the RA field lies in a panel that is hidden for an
    // available vehicle.
    VehicleRecordNumberChange();
    if (index == 1)
        BookedOutRA->setFocus();
}

bool TUtilitiesPage::USVehicleBeforeEdit() { return true; }

void TUtilitiesPage::USVehicleAfterEdit()
{
    // While an edit is open the grid cannot be used to leave the record. Both ways out, post and
    // cancel, have to enable it again.
    USGrid->setEnabled(false);
    data_.NoteCloseState();
}

void TUtilitiesPage::USVehicleAfterPost()
{
    USGrid->setEnabled(true);
    data_.NoteCloseState();
}

void TUtilitiesPage::USVehicleAfterCancel()
{
    USGrid->setEnabled(true);
    // Cancelling brings the old status back, so the combo box and panels must follow it.
    VehicleRecordNumberChange();
    data_.NoteCloseState();
}

// ---- clean-ups ------------------------------------------------------------------------------

void TUtilitiesPage::btnClearNilClick()
{
    if (!AskYesNo("Do you really want proceed with this program", false))
        return;
    db::Table bookings, extras, cash;
    bookings.setTableName("BOOKING");
    extras.setTableName("EXTRA");
    cash.setTableName("CASH");
    // The chain stops at the first table that does not open, so the clean-up runs with all three
    // tables or not at all.
    if (!OpenTable(bookings, QString(), DataFolder, "Bookings") ||
        !OpenTable(extras, "RESERVE", DataFolder, "Extras charged") || !OpenTable(cash, "RA", DataFolder, "Cash"))
        return;
    try {
        ClearNilDatedAgreements(bookings, extras, cash, [this](qint64 reservation) {
            ClearProgress->setText(FormatNumber6(static_cast<std::int64_t>(reservation)));
            // The clean-up keeps the event loop busy, and setText() alone would leave the number
            // unpainted until the end. repaint() draws it at once.
            ClearProgress->repaint();
        });
    } catch (const db::DbError& e) {
        ClearProgress->clear();
        AskOk(e.message());
        return;
    }
    ClearProgress->clear();
    data_.Bookings.first();
    AskOk("Program complete");
}

void TUtilitiesPage::btnClrUnitClick()
{
    if (!AskYesNo("Do you really want proceed with this program", false))
        return;
    try {
        ClearBlankUnitNumbers(data_.ClearVehicles);
    } catch (const db::DbError& e) {
        AskOk(e.message());
        return;
    }
    // The deletions went through ClearVehicles, while the grid shows USVehicles through its own
    // link.
    data_.USVehicleLink->refresh();
    AskOk("Blank unit number cleanup complete");
}

// ---- vehicle matching -----------------------------------------------------------------------

void TUtilitiesPage::btnStartTariffCheckClick()
{
    // List and units are emptied together so that no old row can point at a unit of the new run.
    VehicleErrors->clear();
    ErrorUnits.clear();
    const VehicleMatch match = MatchVehicles(data_.ClearVehicles, IncludeRemoved->isChecked(), data_.Models,
                                             data_.GroupLookup, data_.InsuranceTypeNames, data_.GroupTypeNames);
    VehicleErrors->addItems(match.lines);
    ErrorUnits = match.units;
    if (match.lines.isEmpty()) {
        MatchPanel->hide();
        AskOk("There are no vehicle matching errors");
        return;
    }
    MatchPanel->show();
    // Selecting the row does not emit itemClicked, so the details of the first error are filled by
    // the direct call after it.
    VehicleErrors->setCurrentRow(0);
    VehicleErrorsClick();
}

void TUtilitiesPage::VehicleErrorsClick()
{
    // The row is -1 when nothing is selected, for instance after the list was cleared.
    const int row = VehicleErrors->currentRow();
    if (row < 0 || row >= ErrorUnits.size())
        return;
    db::Table& v = data_.ClearVehicles;
    // If the unit is no longer found, the panel keeps the details it had.
    if (!v.seek(ErrorUnits[row], db::SeekMode::Exact))
        return;
    MatchGroup->setText(v.field("GROUP").asString());
    QString make, model;
    if (data_.Models.seek(FormatNumber6(static_cast<std::int64_t>(v.field("VTYPE").asInteger())),
                          db::SeekMode::Exact)) {
        make = data_.Models.field("MAKE").asString();
        model = data_.Models.field("MODEL").asString();
    }
    MatchMake->setText(make);
    MatchModel->setText(model);
    MatchRegistration->setText(v.field("REG_NO").asString());
    MatchStatus->setText(VehicleStatusText(static_cast<int>(v.field("STATUS").asInteger()),
                                           v.field("LEASE").asBoolean(), v.field("RA_NO").asInteger(),
                                           v.field("TEMPORARY").asBoolean()));
    // Every click puts the target back on the first group, so a target picked for one vehicle is
    // not carried over to the next.
    if (TargetGroup->count() > 0)
        TargetGroup->setCurrentRow(0);
}

void TUtilitiesPage::btnAcceptGroupChangeClick()
{
    const int row = VehicleErrors->currentRow();
    QListWidgetItem* target = TargetGroup->currentItem();
    if (row < 0 || row >= ErrorUnits.size() || !target)
        return;
    db::Table& v = data_.ClearVehicles;
    // The vehicle is sought again because ClearVehicles may have moved since the row was clicked.
    if (!v.seek(ErrorUnits[row], db::SeekMode::Exact))
        return;
    try {
        ChangeVehicleGroup(v, data_.Models, target->text());
    } catch (const db::DbError& e) {
        AskOk(e.message());
        return;
    }
    data_.USVehicleLink->refresh();
    // The whole matching is run again instead of removing one row. A corrected vehicle drops out,
    // the selection returns to the first error, and when none is left the panel is hidden.
    btnStartTariffCheckClick();
}
