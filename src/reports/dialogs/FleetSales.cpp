/*
 * Runs the fleet sales report by handing each step to a TDMTarq module. The constructor builds the
 * module and the layout and passes the outcome of Rpt06Create to CreateDone; the report hooks
 * forward to the other Rpt06 calls.
 */
#include "reports/dialogs/FleetSales.h"

#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRFleetSales.h"

#include <QVBoxLayout>

TFleetSales::TFleetSales(QWidget* parent)
    : TReportDialog(QStringLiteral("Fleet sales"), parent)
{
    setObjectName(QStringLiteral("TFleetSales"));
    static_cast<QVBoxLayout*>(Options->layout())->addStretch();
    dm_ = new TDMTarq(this);
    layout_ = std::make_unique<TQRFleetSales>(*dm_);
    dm_->QRFleetSales = layout_.get();
    CreateDone(dm_->Rpt06Create(false));
}

TFleetSales::~TFleetSales() { CloseReport(); }

bool TFleetSales::ReportSetVars() { return dm_->Rpt06SetVars(); }

void TFleetSales::ReportInitialise() { dm_->Rpt06Initialise(); }

report::Report& TFleetSales::Layout() { return layout_->report(); }

QString TFleetSales::ExportFileName() const { return QStringLiteral("FleetSales.xlsx"); }

void TFleetSales::ReportClose()
{
    if (!dm_)
        return;
    dm_->SetActive(false);
    // The module lets go of the layout before it is freed, and the layout, built on the module,
    // goes before the module.
    dm_->QRFleetSales = nullptr;
    layout_.reset();
    delete dm_;
    dm_ = nullptr;
}
