/*
 * Gathers a date range and a vehicle category for the service history expenses report and passes
 * them to the data module, which prepares the report. The constructor fills in the current month,
 * builds the module and layout and lets Rpt16Create decide whether the dialog can go on. Before a
 * run, ReportSetVars validates the dates and hands over the choices. ReportClose detaches the
 * layout from the module before destroying both.
 */
#include "reports/dialogs/FleetRpt.h"

#include "db/Clock.h"
#include "main/genfunc/DateFunctions.h"
#include "reports/dialogs/DateRangeEdits.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRFleetRpt.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

TFleetRpt::TFleetRpt(QWidget* parent)
    : TReportDialog(QStringLiteral("Service history expenses report"), parent)
{
    setObjectName(QStringLiteral("TFleetRpt"));
    Dates = new TDateRangeEdits(Options, QStringLiteral("Report from"), QStringLiteral("Report to"));
    auto* box = new QGroupBox(QStringLiteral("Select report option"), Options);
    box->setObjectName(QStringLiteral("ReportOption"));
    ReportOption = new QButtonGroup(box);
    auto* column = new QVBoxLayout(box);
    int id = 0;
    for (const char* text : {"All vehicles", "Leased vehicles only", "Owned vehicles only", "Temporary vehicles only"}) {
        auto* b = new QRadioButton(QString::fromLatin1(text), box);
        // Ids follow the list, from 0 for all vehicles to 3 for temporary ones, and go unchanged
        // to Rpt16SetVars, so reordering the texts would change what is reported.
        ReportOption->addButton(b, id++);
        column->addWidget(b);
    }
    // With a button checked from the start, checkedId does not return -1, its value when nothing
    // is checked.
    ReportOption->button(0)->setChecked(true);
    auto* options = static_cast<QVBoxLayout*>(Options->layout());
    options->addWidget(box);
    options->addStretch();
    const QDate today = db::today();
    // On 10 February 2024 this gives 1 to 29 February. LastDayOfMonth takes the month before the
    // year.
    Dates->SetDates(QDate(today.year(), today.month(), 1), LastDayOfMonth(today.month(), today.year()));

    dm_ = new TDMTarq(this);
    layout_ = std::make_unique<TQRFleetRpt>(*dm_);
    dm_->QRFleetRpt = layout_.get();
    BindProgress(QStringLiteral("Processing unit"), dm_->Vehicle, QStringLiteral("UNIT"));
    CreateDone(dm_->Rpt16Create(false));
}

TFleetRpt::~TFleetRpt() { CloseReport(); }

bool TFleetRpt::ReportSetVars()
{
    // The dates are read only after they pass validation; a refusal cancels the run.
    if (!Dates->Validate())
        return false;
    return dm_->Rpt16SetVars(ReportOption->checkedId(), Dates->Start(), Dates->End());
}

void TFleetRpt::ReportInitialise() { dm_->Rpt16Initialise(); }

report::Report& TFleetRpt::Layout() { return layout_->report(); }

QString TFleetRpt::ExportFileName() const { return QStringLiteral("ServiceHistoryExpenses.xlsx"); }

void TFleetRpt::ReportClose()
{
    if (!dm_)
        return;
    dm_->SetActive(false);
    // Cleared before the layout is destroyed, because the module holds only a plain pointer to it.
    dm_->QRFleetRpt = nullptr;
    layout_.reset();
    delete dm_;
    dm_ = nullptr;
}
