/*
 * Offers the order, selection and vehicle or group choices of the full fleet list and turns them
 * into a run filter on the module's vehicle table. Two controls drive the display:
 * ReportOrderClick resets the "Print for" choice and switches the table's index, then
 * PrintForClick decides which pick grid is visible. SetRunFilter takes the key from the pick table
 * behind that grid and hides the grids for the run; ClearRunFilter lifts the filter and brings the
 * right grid back. The pick tables and their links are separate from the module and are released
 * in ReportClose.
 */
#include "reports/dialogs/FleetList.h"

#include "dataui/DataGrid.h"
#include "dataui/DataLink.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"
#include "reports/dialogs/DialogParts.h"
#include "reports/dialogs/RadioGroup.h"
#include "reports/dmreport/DMReport.h"
#include "reports/dmreport/MasterListings.h"
#include "reports/layouts/QRFleetList.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace masterlistings;

TFleetList::TFleetList(QWidget* parent)
    : TReportDialog(QStringLiteral("Full fleet list"), parent)
{
    setObjectName(QStringLiteral("TFleetList"));
    btnExcel->hide();
    dm_ = new TDMReport(this);
    layout_ = std::make_unique<TQRFleetList>(*dm_);

    auto* row = new QHBoxLayout;
    // The positions in these lists are the numbers passed on as order and selection, so their
    // sequence must match what the masterlistings functions expect.
    ReportOrder = new TRadioGroup(QStringLiteral("ReportOrder"), QStringLiteral("Select report order"),
                                  {FleetOrderText(0), FleetOrderText(1), FleetOrderText(2)}, Options);
    ReportSelection = new TRadioGroup(QStringLiteral("ReportSelection"), QStringLiteral("Report selection"),
                                      {FleetSelectionText(0), FleetSelectionText(1), FleetSelectionText(2)}, Options);
    PrintFor = new TRadioGroup(QStringLiteral("PrintFor"), QStringLiteral("Print for"), {"All vehicles", "Single vehicle"}, Options);
    IncludeTemporary = new QCheckBox(QStringLiteral("Include temporary vehicles"), Options);
    IncludeTemporary->setObjectName(QStringLiteral("IncludeTemporary"));
    row->addWidget(ReportOrder);
    row->addWidget(ReportSelection);
    row->addWidget(PrintFor);
    row->addWidget(IncludeTemporary);
    row->addStretch(1);
    auto* options = static_cast<QVBoxLayout*>(Options->layout());
    options->addLayout(row);

    // Copied into the guarded step below, which opens both pick tables from this folder.
    const QString folder = MainState().GetLocation(TMainState::LocDataFolder);
    pickVehicles_ = std::make_unique<db::Table>();
    pickGroups_ = std::make_unique<db::Table>();
    pickVehicles_->setTableName(QStringLiteral("VEHICLE"));
    pickGroups_->setTableName(QStringLiteral("GROUPS"));
    vehicleLink_ = new dataui::DataLink(*pickVehicles_, this);
    vehicleLink_->addCalculatedField(QStringLiteral("Make"));
    vehicleLink_->addCalculatedField(QStringLiteral("Model"));
    // Finds the make and model for a grid row by looking up its VTYPE number, formatted by
    // FormatNumber6, in the module's vehicle type table. The exact seek needs that table open on
    // an index keyed this way. When no type matches, neither field is set by this call. The seek
    // also moves the module's type table.
    vehicleLink_->calcFields = [this] {
        if (dm_->VType.isOpen() && dm_->VType.seek(FormatNumber6(pickVehicles_->field("VTYPE").asInteger()), db::SeekMode::Exact)) {
            vehicleLink_->setCalculated(QStringLiteral("Make"), dm_->VType.field("MAKE").asString());
            vehicleLink_->setCalculated(QStringLiteral("Model"), dm_->VType.field("MODEL").asString());
        }
    };
    groupLink_ = new dataui::DataLink(*pickGroups_, this);
    DBGVehicle = new dataui::DataGrid(Options);
    DBGVehicle->setObjectName(QStringLiteral("DBGVehicle"));
    DBGGroup = new dataui::DataGrid(Options);
    DBGGroup->setObjectName(QStringLiteral("DBGGroup"));
    DBGVehicle->hide();
    DBGGroup->hide();
    options->addWidget(DBGVehicle, 1);
    options->addWidget(DBGGroup, 1);

    connect(ReportOrder, &TRadioGroup::clicked, this, [this] { ReportOrderClick(); });
    connect(PrintFor, &TRadioGroup::clicked, this, [this] { PrintForClick(); });
    BindProgress(QStringLiteral("Processing unit number"), dm_->Vehicle, QStringLiteral("REG_NO"));
    // The tests stop at the first table that does not open, and the pick tables, grids and
    // captions are then left alone. A DbError from the later open calls also ends as false, after
    // a message.
    CreateDone(reportdialogs::guarded([this, folder] {
        if (!TDMReport::Open(dm_->Breakdown, QString(), QStringLiteral("Breakdown"))
            || !TDMReport::Open(dm_->Group, QStringLiteral("GROUP"), QStringLiteral("Group"))
            || !TDMReport::Open(dm_->VType, QStringLiteral("TYPE"), QStringLiteral("Vehicle type"))
            || !TDMReport::Open(dm_->Vehicle, QStringLiteral("REGNO"), QStringLiteral("Vehicle")))
            return false;
        pickVehicles_->setFolder(folder);
        pickVehicles_->setIndexName(QStringLiteral("UNIT"));
        pickVehicles_->open();
        pickGroups_->setFolder(folder);
        pickGroups_->setIndexName(QStringLiteral("GROUP"));
        pickGroups_->open();
        // The grids are linked only now, after their tables have been opened.
        DBGVehicle->setLink(vehicleLink_);
        for (auto [field, title] : {std::pair{"UNIT", "Unit no"}, std::pair{"REG_NO", "Reg. no"}, std::pair{"Make", "Make"},
                                    std::pair{"Model", "Model"}})
            DBGVehicle->addColumn(QString::fromLatin1(field), QString::fromLatin1(title));
        DBGGroup->setLink(groupLink_);
        DBGGroup->addColumn(QStringLiteral("GROUP"), QStringLiteral("Code"));
        DBGGroup->addColumn(QStringLiteral("DESC"), QStringLiteral("Description"));
        dm_->SetActive(true, 0);
        dm_->Vehicle.first();
        layout_->label(QStringLiteral("CompanyName"))->setCaption(MainState().GetLocation(TMainState::LocReportSiteName));
        layout_->label(QStringLiteral("UserName"))->setCaption(QStringLiteral("User : ") + MainState().GetUser());
        ReportOrder->setItemIndex(0);
        // Called directly so that the index, the "Print for" texts and the grids agree with the
        // first order, whether or not setting the item emits a click.
        ReportOrderClick();
        return true;
    }));
}

TFleetList::~TFleetList() { CloseReport(); }

// Brings everything that depends on the order into line. The new texts go in first, then the
// choice returns to "All", so a "Single" picked under one order is not carried into another.
// PrintForClick comes last because it reads both controls.
void TFleetList::ReportOrderClick()
{
    const int order = ReportOrder->itemIndex();
    // Registration order has no single-vehicle choice, so the control is hidden for it.
    PrintFor->setVisible(order != ByRegistration);
    PrintFor->setItems(order == ByGroup ? QStringList{"All groups", "Single group"}
                                        : QStringList{"All vehicles", "Single vehicle"});
    PrintFor->setItemIndex(0);
    // The vehicle table follows the order at once, not just when the report runs; a closed table
    // is left alone.
    if (dm_->Vehicle.isOpen())
        dm_->Vehicle.setIndexName(FleetOrderIndex(order));
    PrintForClick();
}

void TFleetList::PrintForClick()
{
    const int order = ReportOrder->itemIndex();
    // At most one grid shows: unit order with index 1 gives the vehicle grid, group order with
    // index 1 the group grid, and index 0 or registration order neither.
    const bool single = order != ByRegistration && PrintFor->itemIndex() == 1;
    DBGVehicle->setVisible(single && order == ByUnit);
    DBGGroup->setVisible(single && order == ByGroup);
}

bool TFleetList::SetRunFilter()
{
    const int order = ReportOrder->itemIndex();
    const int selection = ReportSelection->itemIndex();
    const bool temporaries = IncludeTemporary->isChecked();
    // The key stays empty unless a single vehicle or group is asked for and its pick table is open
    // on a record. A group code is passed as stored, a unit number as FormatNumber6 writes it.
    QString key;
    if (order != ByRegistration && PrintFor->itemIndex() == 1) {
        if (order == ByGroup && pickGroups_->isOpen() && !pickGroups_->eof())
            key = pickGroups_->field("GROUP").asString();
        else if (order == ByUnit && pickVehicles_->isOpen() && !pickVehicles_->eof())
            key = FormatNumber6(pickVehicles_->field("UNIT").asInteger());
    }
    // The caption is set before the filter is tried, so it describes the latest attempt even when
    // the filter is refused.
    layout_->label(QStringLiteral("OptionsLine"))->setCaption(FleetOptionsLine(order, selection, temporaries));
    if (!FleetRunFilter(*dm_, order, selection, temporaries, key))
        return false;
    // Hidden only once the filter is accepted; after a refusal the grid stays up for another
    // choice.
    DBGVehicle->hide();
    DBGGroup->hide();
    return true;
}

void TFleetList::ClearRunFilter()
{
    // Lifting the filter needs an open vehicle table, while restoring the grid needs only the
    // module. After ReportClose the module is null and neither happens.
    if (dm_ && dm_->Vehicle.isOpen())
        FleetClearRunFilter(*dm_);
    if (dm_)
        PrintForClick();
}

// Valid only until ReportClose, which destroys the layout.
report::Report& TFleetList::Layout() { return layout_->report(); }

void TFleetList::ReportClose()
{
    if (!dm_)
        return;
    dm_->SetActive(false, 0);
    layout_.reset();
    // The links refer to the pick tables, so they go before them. They are children of the dialog,
    // but waiting for Qt to delete them would leave them alive after their tables.
    delete vehicleLink_;
    delete groupLink_;
    vehicleLink_ = groupLink_ = nullptr;
    pickVehicles_.reset();
    pickGroups_.reset();
    delete dm_;
    // Null marks the report as closed for ClearRunFilter and for a repeated ReportClose.
    dm_ = nullptr;
}
