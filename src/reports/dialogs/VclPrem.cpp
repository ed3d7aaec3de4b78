/*
 * Offers a report with nothing to choose: the constructor itself passes the period to the module,
 * which leaves ReportSetVars nothing to do, and ReportClose drops the layout before the module it
 * refers to.
 */
#include "reports/dialogs/VclPrem.h"

#include "main/genfunc/DateFunctions.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRVclPrem.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TVclPrem::TVclPrem(QWidget* parent)
    : TReportDialog(QStringLiteral("Vehicle premium report"), parent)
{
    setObjectName(QStringLiteral("TVclPrem"));
    // No spreadsheet of this report.
    for (QAction* a : ButtonBar->actions())
        if (ButtonBar->widgetForAction(a) == btnExcel)
            a->setVisible(false);
    static_cast<QVBoxLayout*>(Options->layout())->addStretch();
    dm_ = new TDMTarq(this);
    layout_ = std::make_unique<TQRVclPrem>(*dm_);
    dm_->QRVclPrem = layout_.get();
    const bool ok = dm_->Rpt22Create(false);
    if (ok) {
        const CurrentPeriod p = CurrentPeriodMonthYear();
        // monthIndex counts from 0 and the module is given the month plus one, so index 0 is
        // passed as 1.
        dm_->Rpt22SetVars(p.yearText.toInt(), p.monthIndex + 1, true);
    }
    CreateDone(ok);
}

TVclPrem::~TVclPrem() { CloseReport(); }

void TVclPrem::ReportInitialise() { dm_->Rpt22Initialise(); }

report::Report& TVclPrem::Layout() { return layout_->report(); }

void TVclPrem::ReportClose()
{
    if (!dm_)
        return;
    dm_->SetActive(false);
    // Cleared before the layout is destroyed, so that the module is not left with a dangling
    // pointer.
    dm_->QRVclPrem = nullptr;
    layout_.reset();
    delete dm_;
    dm_ = nullptr;
}
