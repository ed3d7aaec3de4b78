/*
 * Collects the two vehicle choices and supplies the steps with which the base dialog previews,
 * prints or exports the master fleet list. The check boxes are read in ReportSetVars, so a change
 * counts from the next run on. The module is created first and the layout on top of it, and
 * ReportClose takes them down in the opposite order.
 */
#include "reports/dialogs/MasterFleet.h"

#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRMFList.h"

#include <QCheckBox>
#include <QVBoxLayout>

TMasterFleet::TMasterFleet(QWidget* parent)
    : TReportDialog(QStringLiteral("Master fleet list"), parent)
{
    setObjectName(QStringLiteral("TMasterFleet"));
    cbCurrent = new QCheckBox(QStringLiteral("Include current vehicles"), Options);
    cbCurrent->setObjectName(QStringLiteral("cbCurrent"));
    cbCurrent->setChecked(true);
    cbSold = new QCheckBox(QStringLiteral("Include sold vehicles"), Options);
    cbSold->setObjectName(QStringLiteral("cbSold"));
    auto* options = static_cast<QVBoxLayout*>(Options->layout());
    options->addWidget(cbCurrent);
    options->addWidget(cbSold);
    options->addStretch();

    dm_ = new TDMTarq(this);
    layout_ = std::make_unique<TQRMFList>(*dm_);
    dm_->QRMFList = layout_.get();
    BindProgress(QStringLiteral("Processing unit"), dm_->Vehicle, QStringLiteral("UNIT"));
    CreateDone(dm_->Rpt05Create(false));
}

// CloseReport must be called here: in the base destructor the ReportClose override would already
// be gone. After a normal close it does nothing.
TMasterFleet::~TMasterFleet() { CloseReport(); }

bool TMasterFleet::ReportSetVars() { return dm_->Rpt05SetVars(cbCurrent->isChecked(), cbSold->isChecked()); }

void TMasterFleet::ReportInitialise() { dm_->Rpt05Initialise(); }

report::Report& TMasterFleet::Layout() { return layout_->report(); }

QString TMasterFleet::ExportFileName() const { return QStringLiteral("MasterFleet.xlsx"); }

void TMasterFleet::ReportClose()
{
    if (!dm_)
        return;
    dm_->SetActive(false);
    // The module's pointer is cleared before the layout it points to is freed.
    dm_->QRMFList = nullptr;
    layout_.reset();
    delete dm_;
    dm_ = nullptr;
}
