/*
 * Collects the options for a service history listing and turns them into a filter for the listing
 * engine. The chosen order drives the window: ReportOrderClick tells the engine and shows the
 * vehicle choice or the service types, and PrintForClick shows the vehicle grid for a single
 * vehicle. On a run, SetRunFilter checks the dates, copies the controls into the engine's options
 * and hides the pick lists; ClearRunFilter lifts the filter and brings them back. Layout and
 * engine both refer to the module, so it is created first and deleted last.
 */
#include "reports/dialogs/ServiceList.h"

#include "dataui/DataGrid.h"
#include "dataui/DataLink.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "platform/MessageResponder.h"
#include "reports/dialogs/DialogParts.h"
#include "reports/dialogs/RadioGroup.h"
#include "reports/dmreport/DMReport.h"
#include "reports/dmreport/ServiceListings.h"
#include "reports/layouts/QRServiceList.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// The mask fixes only the shape, two digits, two digits and four digits with slashes. Something
// like 99/99/2024 still fits it, which is why DateSelectionExit checks the dates again.
QLineEdit* dateEdit(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setInputMask(QStringLiteral("99/99/9999"));
    return e;
}

} // namespace

TServiceList::TServiceList(QWidget* parent)
    : TReportDialog(QStringLiteral("Service history records"), parent)
{
    setObjectName(QStringLiteral("TServiceList"));
    btnExcel->hide();
    dm_ = new TDMReport(this);
    engine_ = std::make_unique<TServiceListEngine>(*dm_);
    layout_ = std::make_unique<TQRServiceList>(*dm_, *engine_);

    auto* row = new QHBoxLayout;
    ReportOrder = new TRadioGroup(QStringLiteral("ReportOrder"), QStringLiteral("Select report order"),
                                  {"Unit number", "Service type", "Date"}, Options);
    PrintFor = new TRadioGroup(QStringLiteral("PrintFor"), QStringLiteral("Print for"), {"All vehicles", "Single vehicle"}, Options);
    ReportSelection = new TRadioGroup(QStringLiteral("ReportSelection"), QStringLiteral("Report selection"),
                                      {"Vehicles currently live", "Disposed vehicles", "All vehicles"}, Options);
    DateSelection = new QGroupBox(QStringLiteral("Date range"), Options);
    DateSelection->setObjectName(QStringLiteral("DateSelection"));
    auto* dates = new QFormLayout(DateSelection);
    StartDate = dateEdit("StartDate", DateSelection);
    EndDate = dateEdit("EndDate", DateSelection);
    dates->addRow(QStringLiteral("Start date"), StartDate);
    dates->addRow(QStringLiteral("End date"), EndDate);
    IncludeTemporary = new QCheckBox(QStringLiteral("Include temporary vehicles"), Options);
    IncludeTemporary->setObjectName(QStringLiteral("IncludeTemporary"));
    auto* column = new QVBoxLayout;
    column->addWidget(DateSelection);
    column->addWidget(IncludeTemporary);
    row->addWidget(ReportOrder);
    row->addWidget(PrintFor);
    row->addWidget(ReportSelection);
    row->addLayout(column);
    row->addStretch(1);
    auto* options = static_cast<QVBoxLayout*>(Options->layout());
    options->addLayout(row);

    ServiceTypes = new QListWidget(Options);
    ServiceTypes->setObjectName(QStringLiteral("ServiceTypes"));
    // Rows are added in number order from 0 to 9, so the row number is the service type.
    // SetRunFilter relies on this when it passes currentRow on; sorting the list or adding a
    // heading row would break it.
    for (int t = 0; t <= 9; ++t)
        ServiceTypes->addItem(TServiceListEngine::ServiceTypeText(t));
    ServiceTypes->setCurrentRow(0);
    ServiceTypes->hide();
    options->addWidget(ServiceTypes, 1);

    vehicleLink_ = new dataui::DataLink(dm_->Vehicle, this);
    vehicleLink_->addCalculatedField(QStringLiteral("Make"));
    vehicleLink_->addCalculatedField(QStringLiteral("Model"));
    // Make and Model are not fields of the vehicle table: they are looked up in VType by the
    // vehicle's type number, formatted by FormatNumber6 to serve as the key. When VType is closed
    // or has no exact match, neither value is set here.
    vehicleLink_->calcFields = [this] {
        if (dm_->VType.isOpen()
            && dm_->VType.seek(FormatNumber6(dm_->Vehicle.field("VTYPE").asInteger()), db::SeekMode::Exact)) {
            vehicleLink_->setCalculated(QStringLiteral("Make"), dm_->VType.field("MAKE").asString());
            vehicleLink_->setCalculated(QStringLiteral("Model"), dm_->VType.field("MODEL").asString());
        }
    };
    DBGVehicle = new dataui::DataGrid(Options);
    DBGVehicle->setObjectName(QStringLiteral("DBGVehicle"));
    DBGVehicle->setLink(vehicleLink_);
    DBGVehicle->addColumn(QStringLiteral("UNIT"), QStringLiteral("Unit no"));
    DBGVehicle->addColumn(QStringLiteral("REG_NO"), QStringLiteral("Reg. no"));
    DBGVehicle->addColumn(QStringLiteral("Make"), QStringLiteral("Make"));
    DBGVehicle->addColumn(QStringLiteral("Model"), QStringLiteral("Model"));
    DBGVehicle->hide();
    options->addWidget(DBGVehicle, 1);

    connect(ReportOrder, &TRadioGroup::clicked, this, [this] { ReportOrderClick(); });
    connect(PrintFor, &TRadioGroup::clicked, this, [this] { PrintForClick(); });
    BindProgress(QStringLiteral("Processing unit number"), dm_->Service, QStringLiteral("UNIT"));
    // Runs last, because create fills the date boxes, sets the layout's labels and works the radio
    // groups, all of which must exist by then.
    CreateDone(reportdialogs::guarded([this] { return create(); }));
}

TServiceList::~TServiceList() { CloseReport(); }

// Opens the tables and starts the window off with the first and last dates the engine reports, so
// the initial range is the engine's own. If the tables do not open it returns false before the
// module is activated or any control is filled.
bool TServiceList::create()
{
    QDate first, last;
    if (!engine_->OpenTables(&first, &last))
        return false;
    dm_->SetActive(true, 0);
    StartDate->setText(FormatDateDMY(first));
    EndDate->setText(FormatDateDMY(last));
    layout_->label(QStringLiteral("CompanyName"))->setCaption(MainState().GetLocation(TMainState::LocReportSiteName));
    layout_->label(QStringLiteral("UserName"))->setCaption(QStringLiteral("User : ") + MainState().GetUser());
    ReportOrder->setItemIndex(0);
    // Called directly so that the engine's order and the visible controls match the first choice
    // from the start, without a click by the user.
    ReportOrderClick();
    return true;
}

// Brings engine and window into line with the chosen order. The vehicle choice belongs to unit
// order and the service types to type order; date order shows neither.
void TServiceList::ReportOrderClick()
{
    const int order = ReportOrder->itemIndex();
    engine_->SetOrder(order);
    PrintFor->setVisible(order == TServiceListEngine::UnitOrder);
    ServiceTypes->setVisible(order == TServiceListEngine::TypeOrder);
    // Each change of order returns to all vehicles, so a single-vehicle choice is not carried over
    // from before. PrintForClick then hides the grid to match.
    PrintFor->setItemIndex(0);
    PrintForClick();
}

void TServiceList::PrintForClick()
{
    DBGVehicle->setVisible(ReportOrder->itemIndex() == TServiceListEngine::UnitOrder && PrintFor->itemIndex() == 1);
}

// Both dates are validated before they are compared, and the first failure ends the check. Equal
// dates pass, so 01/05/2024 to 01/05/2024 is a valid one-day range.
bool TServiceList::DateSelectionExit()
{
    if (!ValidateDateEdit(StartDate, false, QStringLiteral("report start date"))
        || !ValidateDateEdit(EndDate, false, QStringLiteral("report end date")))
        return false;
    if (SafeStrToDate(EndDate->text()) < SafeStrToDate(StartDate->text())) {
        platform::showOk(QStringLiteral("The end date cannot be before the start date"));
        StartDate->setFocus();
        return false;
    }
    return true;
}

bool TServiceList::SetRunFilter()
{
    if (!DateSelectionExit())
        return false;
    TServiceListEngine::Options o;
    o.order = ReportOrder->itemIndex();
    // The vehicle choice counts only in unit order, the one order in which it is visible.
    o.singleVehicle = o.order == TServiceListEngine::UnitOrder && PrintFor->itemIndex() == 1;
    if (o.singleVehicle && !dm_->Vehicle.eof())
        o.unit = dm_->Vehicle.field("UNIT").asInteger();
    // The single-vehicle option holds only with a unit number above zero. With no vehicle at the
    // cursor no unit is read, and the option is dropped unless the default is positive.
    o.singleVehicle = o.singleVehicle && o.unit > 0;
    // currentRow is -1 when nothing is selected; max turns that into service type 0.
    o.serviceType = std::max(0, ServiceTypes->currentRow());
    o.start = SafeStrToDate(StartDate->text());
    o.end = SafeStrToDate(EndDate->text());
    o.selection = ReportSelection->itemIndex();
    o.temporaries = IncludeTemporary->isChecked();
    if (!engine_->SetRunFilter(o))
        return false;
    // Reached only when the engine accepted the filter. After a refusal the pick lists stay
    // visible, so the user can change the choice.
    layout_->SetUnitOrder(o.order == TServiceListEngine::UnitOrder);
    DBGVehicle->hide();
    ServiceTypes->hide();
    return true;
}

// Undoes SetRunFilter after a report, through ReportDone. The checks let it be called when the
// service table is closed or ReportClose has already removed the engine and module. Visibility is
// worked out again from the radio groups, so the list that was hidden for the run is the one that
// returns.
void TServiceList::ClearRunFilter()
{
    if (engine_ && dm_ && dm_->Service.isOpen())
        engine_->ClearRunFilter();
    if (dm_) {
        ServiceTypes->setVisible(ReportOrder->itemIndex() == TServiceListEngine::TypeOrder);
        PrintForClick();
    }
}

report::Report& TServiceList::Layout() { return layout_->report(); }

void TServiceList::ReportClose()
{
    if (!dm_)
        return;
    // The layout goes first because it refers to both engine and module. The link is a child of
    // the dialog but reads the module's Vehicle table, so it is deleted here and not left to Qt's
    // later clean-up of children.
    dm_->SetActive(false, 0);
    layout_.reset();
    delete vehicleLink_;
    vehicleLink_ = nullptr;
    engine_.reset();
    delete dm_;
    dm_ = nullptr;
}
