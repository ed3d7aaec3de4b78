/*
 * Builds the page for vehicle groups and their price tariffs, with a grid, a "General" tab and a
 * "Rates" tab on one data link. The link's callbacks switch between read and edit mode, apply the
 * minibus floors before a post, and call GroupCodeChange when the record changes. GroupCodeChange
 * picks the rate bands for the kind of vehicle and passes them through SetRates to the grid arrays
 * and rate fields. A new group is filled by AddNewGroup and stays unsaved until it is accepted or
 * the page is saved on closing.
 */
#include "master/setup/TariffPage.h"

#include "dataui/DataGrid.h"
#include "dataui/DataLink.h"
#include "dataui/DataNavigator.h"
#include "dataui/FieldComboBox.h"
#include "dataui/FieldEdit.h"
#include "dataui/FieldLabel.h"
#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/shell/AskBoxes.h"
#include "master/setup/FormHelpers.h"
#include "master/setup/GroupRules.h"
#include "master/setup/RateColumns.h"
#include "master/setup/SetupData.h"
#include "platform/PageControl.h"

#include <QColor>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace setupform;

TTariffPage::TTariffPage(TSetupData& data, QWidget* parent) : QWidget(parent), data_(data)
{
    // The three lists run in parallel, one entry for each grid column: code, description, then the
    // rates. They start with empty names, so the first GroupCodeChange finds a difference and sets
    // up the grid.
    for (int i = 0; i < RateColumnCount + 2; ++i) {
        gridFields_ << QString();
        gridTitles_ << QString();
        gridShown_ << false;
    }
    dataui::DataLink* link = data_.GroupLink.get();
    link->beforeEdit = [this] { return GroupBeforeEdit(); };
    link->beforePost = [this] { return GroupBeforePost(); };
    link->afterPost = [this] { MRead1(); };
    link->afterCancel = [this] { MRead1(); };
    // Both calls are needed on a change of record: the first fits the bands and overheight fields
    // to its type, the second decides whether it may be deleted.
    link->dataChange = [this] {
        GroupCodeChange();
        CanDelete1();
    };

    GroupGrid = new dataui::DataGrid;
    GroupGrid->setLink(link);
    GroupGrid->setSeekOnKey(true);
    Navigator = new dataui::DataNavigator;
    Navigator->setLink(link);
    Navigator->setVisibleButtons({dataui::DataNavigator::First, dataui::DataNavigator::Prior,
                                  dataui::DataNavigator::Next, dataui::DataNavigator::Last});

    GroupTabs = new platform::PageControl;
    QFormLayout* f = addFormPage(GroupTabs, "General");
    GroupCode = addShown(f, "Vehicle group", link, "GROUP");
    GroupDesc = addEdit(f, "Price tariff description", link, "DESC");
    VehicleType = new dataui::FieldComboBox(link, "VCLTYPE");
    VehicleType->setObjectName("VCLTYPE");
    addRow(f, "Type of vehicle", VehicleType);
    // Qt emits activated only for a choice made by the user, so showing another record does not
    // trigger the standard excesses.
    connect(VehicleType, &QComboBox::activated, this, &TTariffPage::VehicleTypeExit);
    addEdit(f, "Free miles per day", link, "THRESHOLD");
    addEdit(f, "Excess charge per mile", link, "THRESHRATE");
    addEdit(f, "Minimum damage excess", link, "DAMAGE");
    addEdit(f, "Minimum theft excess", link, "THEFT");
    QLabel* caption = nullptr;
    // The caption is collected together with its field, so that GroupCodeChange hides both and no
    // label is left alone.
    OverheightFields << addEdit(f, "Minimum overheight excess", link, "OVERHEIGHT", &caption);
    OverheightFields << caption;
    addEdit(f, "Minimum damage excess with CDW", link, "CDWDAMAGE");
    addEdit(f, "Minimum theft excess with CDW", link, "CDWTHEFT");
    OverheightFields << addEdit(f, "Minimum overheight excess with CDW", link, "CDWOVER", &caption);
    OverheightFields << caption;
    addEdit(f, "Years to first MOT", link, "MOT1");
    addEdit(f, "Years between MOTs", link, "MOT2");

    f = addFormPage(GroupTabs, "Rates");
    for (int n = 1; n <= RateColumnCount; ++n) {
        // DBAND10 is only a starting field; SetRates binds the edit to its real one once the band
        // is known and visible.
        auto* edit = new dataui::FieldEdit(link, "DBAND10");
        edit->setMaximumWidth(RateColumnWidth);
        auto* label = addRow(f, QString(), edit);
        RateEdits << edit;
        RateLabels << label;
    }

    btnInsert1 = new QPushButton("Insert");
    btnDelete1 = new QPushButton("Delete");
    btnAccept1 = new QPushButton("Accept");
    btnReject1 = new QPushButton("Reject");
    connect(btnInsert1, &QPushButton::clicked, this, &TTariffPage::btnInsert1Click);
    connect(btnDelete1, &QPushButton::clicked, this, &TTariffPage::btnDelete1Click);
    connect(btnAccept1, &QPushButton::clicked, this, &TTariffPage::btnAccept1Click);
    connect(btnReject1, &QPushButton::clicked, this, &TTariffPage::btnReject1Click);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Navigator);
    buttons->addStretch();
    for (QPushButton* b : {btnInsert1, btnDelete1, btnAccept1, btnReject1})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupGrid, 1);
    layout->addWidget(GroupTabs);
    layout->addLayout(buttons);
}

void TTariffPage::FormCreate()
{
    // The choices must already be in data_ when this runs, as the box is filled from them here.
    VehicleType->setItems(data_.GroupTypeChoices);
    GroupTabs->setCurrentIndex(0);
    GroupCodeChange();
    MRead1();
}

// ---- read and edit modes --------------------------------------------------------------------

void TTariffPage::setReadMode(bool read)
{
    GroupGrid->setVisible(read);
    btnInsert1->setEnabled(read);
    btnAccept1->setEnabled(!read);
    btnReject1->setEnabled(!read);
    Navigator->setEnabled(read);
    // Entering edit mode turns Delete off, but read mode does not turn it on; MRead1 leaves that
    // to CanDelete1.
    if (!read)
        btnDelete1->setEnabled(false);
}

bool TTariffPage::GroupBeforeEdit()
{
    // AddNewGroup calls this function directly as well, so it must not rely on being reached
    // through the link.
    data_.SetUnchanged(TSetupData::VehicleGroups, false);
    setReadMode(false);
    emit editStateChanged();
    return true;
}

void TTariffPage::MRead1()
{
    data_.SetUnchanged(TSetupData::VehicleGroups, true);
    // The type can be chosen only while a new group is being entered, so the box is locked again
    // after each post or cancel.
    VehicleType->setEnabled(false);
    setReadMode(true);
    CanDelete1();
    Navigator->updateButtons();
    // The focus is moved only when the page is showing, so a call during set-up does not ask for
    // it.
    if (isVisible())
        Navigator->setFocus();
    emit editStateChanged();
}

// ---- rates ----------------------------------------------------------------------------------

void TTariffPage::SetRates(int n, const QString& caption, const QString& label, int width, const QString& field,
                           bool visible)
{
    // n counts from 1, and a number outside the range would index past the lists below.
    if (n < 1 || n > RateColumnCount)
        return;
    // Grid column n + 1 (after code and description) and field n of the "Rates" page.
    gridTitles_[n + 1] = caption;
    // A hidden column still needs a field name, so it gets DBAND10 whatever band was passed in.
    // Two hidden bands therefore look the same when the grid lists are compared.
    gridFields_[n + 1] = visible ? field : QStringLiteral("DBAND10");
    gridShown_[n + 1] = visible;
    RateLabels[n - 1]->setText(label);
    RateLabels[n - 1]->setVisible(visible);
    dataui::FieldEdit* edit = RateEdits[n - 1];
    edit->setMaximumWidth(width);
    // Binding is skipped for an unchanged field, as this runs at each change of record. A hidden
    // edit keeps its earlier field until it is shown again.
    if (visible && edit->fieldName() != field)
        edit->bind(data_.GroupLink.get(), field);
    edit->setVisible(visible);
}

void TTariffPage::GroupCodeChange()
{
    // The link can report a change while the table is closed, and then there is no type to read.
    if (!data_.Groups.isOpen())
        return;
    // Without a record the page falls back to the car limits and hides the overheight fields.
    const bool commercial = data_.GroupLink->hasRecord() && IsCommercialType(data_.Groups.field("VCLTYPE").asString());
    for (QWidget* w : OverheightFields)
        w->setVisible(commercial);

    // The nine band limits come from the shared state, one set for vans and one for cars.
    std::array<int, 9> limits{};
    for (int i = 0; i < 9; ++i)
        limits[i] = commercial ? MainState().Vans(i) : MainState().Cars(i);
    // The old lists are kept because the new ones are built from scratch; comparing the two shows
    // whether the grid needs any work.
    const QStringList oldFields = gridFields_;
    const QStringList oldTitles = gridTitles_;
    const QList<bool> oldShown = gridShown_;
    gridFields_ = QStringList{"GROUP", "DESC"};
    gridTitles_ = QStringList{"Code", "Description"};
    gridShown_ = {true, true};
    // The entries must exist before SetRates runs, as it assigns by position and does not append.
    for (int i = 0; i < RateColumnCount; ++i) {
        gridFields_ << QString();
        gridTitles_ << QString();
        gridShown_ << false;
    }
    // The result is read by position, so it must hold at least RateColumnCount entries, including
    // those that are not visible.
    const QList<RateColumn> columns = RateColumns(data_.OldPriceList(), limits);
    for (int n = 1; n <= RateColumnCount; ++n) {
        const RateColumn& c = columns[n - 1];
        // Band 1 goes to grid column 2 and to the first rate edit, because the code and
        // description take grid columns 0 and 1.
        SetRates(n, c.caption, c.label, RateColumnWidth, c.field, c.visible);
    }

    // The grid's columns change only when the kind of vehicle brings other bands.
    dataui::GridModel* model = GroupGrid->gridModel();
    if (gridFields_ != oldFields || gridTitles_ != oldTitles) {
        QList<dataui::GridColumn> gridColumns;
        for (int i = 0; i < gridFields_.size(); ++i)
            gridColumns << dataui::GridColumn{gridFields_[i], gridTitles_[i], i >= 2 ? 2 : -1};
        model->setColumns(gridColumns);
    }
    // Visibility is also set again when only the fields differ, since the columns have then just
    // been replaced.
    if (gridShown_ != oldShown || gridFields_ != oldFields) {
        for (int i = 0; i < gridShown_.size(); ++i) {
            GroupGrid->setColumnHidden(i, !gridShown_[i]);
            if (i >= 2)
                GroupGrid->setColumnWidth(i, RateColumnWidth);
        }
    }
}

void TTariffPage::VehicleTypeExit()
{
    dataui::DataLink& link = *data_.GroupLink;
    // A new group starts from the site's standard excesses for its kind of vehicle.
    if (VehicleType->isEnabled() && link.isEditing())
        FillGroupDefaults(data_.Groups, data_.System, IsCommercialType(data_.Groups.field("VCLTYPE").asString()));
    // Needed for a changed type, because vans and cars differ in bands and in the overheight
    // fields.
    GroupCodeChange();
}

bool TTariffPage::GroupBeforePost()
{
    // Runs just before the record is written, so the floors reach a post from the Accept button
    // and one made on closing alike.
    ApplyMinibusFloors(data_.Groups, data_.System);
    return true;
}

bool TTariffPage::CanDelete1()
{
    bool allowed = false;
    dataui::DataLink& link = *data_.GroupLink;
    if (data_.Ready() && link.hasRecord() && !link.isEditing()) {
        try {
            allowed = !GroupInUse(data_.Groups.field("GROUP").asString(), data_.Vehicles, data_.Tariffs,
                                  data_.Bookings);
        } catch (const db::DbError&) {
            // A failed search counts as in use, so the group cannot be deleted while the answer is
            // unknown.
            allowed = false;
        }
    }
    btnDelete1->setEnabled(allowed);
    return allowed;
}

// ---- commands -------------------------------------------------------------------------------

void TTariffPage::btnInsert1Click()
{
    if (data_.GroupLink->isEditing())
        return;
    if (!AskYesNo("Do you wish to add a new vehicle group", true))
        return;
    const QString typed = AskBox("Please enter the new vehicle group code", QString(), 2, 10, QColor(Qt::black), true,
                                 false);
    // A blank code ends the command before anything is inserted.
    if (typed.trimmed().isEmpty())
        return;
    const QString code = LeftStr(typed, 2);
    // The search goes through GroupLookup and not through Groups, which holds the record on
    // display.
    if (data_.GroupLookup.seek(code, db::SeekMode::Exact)) {
        AskOk("This vehicle group is already on file");
        return;
    }
    AddNewGroup(code);
    GroupTabs->setCurrentIndex(0);
    // The type comes first because choosing it fills in the standard excesses.
    VehicleType->setFocus();
}

void TTariffPage::AddNewGroup(const QString& code)
{
    dataui::DataLink& link = *data_.GroupLink;
    // If the insert is refused, the fields must not be touched, as they could belong to another
    // record.
    if (!link.insert())
        return;
    db::Table& g = data_.Groups;
    for (int i = 0; i < g.fieldCount(); ++i) {
        db::Field f = g.field(i);
        switch (f.def().type) {
        case db::FieldType::Char: f.setAsString(QString()); break;
        case db::FieldType::Logical: f.setAsBoolean(false); break;
        case db::FieldType::Date: f.setAsDate(QDate()); break;
        // The remaining field types take a plain 0.
        default: f.setAsInteger(0); break;
        }
    }
    // Has to come after the loop, which blanks GROUP along with the other fields.
    g.field("GROUP").setAsString(code);
    // This marks the record as a new group for VehicleTypeExit, and lasts until MRead1 disables
    // the box.
    VehicleType->setEnabled(true);
    GroupBeforeEdit();
    // Comes last, because it reads VCLTYPE, which the loop has just blanked.
    GroupCodeChange();
}

bool TTariffPage::checkGroup()
{
    db::Table& g = data_.Groups;
    // Checks stop at the first missing value, so the user sees one message and lands in the field
    // it concerns.
    if (g.field("VCLTYPE").asString().trimmed().isEmpty()) {
        AskOk("Please select the type of vehicle");
        VehicleType->setFocus();
        return false;
    }
    if (g.field("DESC").asString().trimmed().isEmpty()) {
        AskOk("Please enter the price tariff description");
        GroupTabs->setCurrentIndex(0);
        GroupDesc->setFocus();
        return false;
    }
    return true;
}

void TTariffPage::btnAccept1Click()
{
    dataui::DataLink& link = *data_.GroupLink;
    if (!link.isEditing())
        return;
    // The value being typed counts.
    if (!link.updateRecord() || !checkGroup())
        return;
    switch (AskYesNoCancel("Confirm record changes")) {
    case platform::Answer::Yes:
        // The target list is read again only after a successful post, so that it includes the new
        // or changed group.
        if (link.post())
            data_.ReadTargetGroups();
        break;
    case platform::Answer::No: link.cancel(); break;
    // Any other answer leaves the record in edit, with the amendments still in it.
    default: break;
    }
}

void TTariffPage::btnReject1Click()
{
    dataui::DataLink& link = *data_.GroupLink;
    if (!link.isEditing())
        return;
    if (AskYesNo("Do you really want to reject the amendments", false))
        link.cancel();
}

void TTariffPage::btnDelete1Click()
{
    // The use of the group is checked again at the click, as a vehicle, tariff or booking may have
    // taken it since the button was set.
    if (data_.GroupLink->isEditing() || !CanDelete1())
        return;
    if (AskYesNo("Do you really want to delete this vehicle group", false)) {
        try {
            data_.GroupLink->deleteRecord();
        } catch (const db::DbError& e) {
            AskOk(e.message());
        }
        // Both calls also follow a failed deletion, so the list and the buttons reflect what is
        // really on file.
        data_.ReadTargetGroups();
        MRead1();
    } else {
        // After a refusal the page returns to the description of the group that was kept.
        GroupTabs->setCurrentIndex(0);
        GroupDesc->setFocus();
    }
}

bool TTariffPage::SaveOnClose()
{
    dataui::DataLink& link = *data_.GroupLink;
    // Follows the same order as the Accept button but asks no question. The first step that fails
    // returns false, and the target list is left as it was.
    if (!link.updateRecord() || !checkGroup() || !link.post())
        return false;
    data_.ReadTargetGroups();
    return true;
}

// Cancelling goes through afterCancel, so MRead1 also restores read mode here.
void TTariffPage::DiscardOnClose() { data_.GroupLink->cancel(); }
