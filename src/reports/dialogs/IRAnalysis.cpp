/*
 * Runs the insurable analysis for the current period. The period is fixed once, in the
 * constructor, after Rpt19Create succeeds, so ReportSetVars has nothing left to do. ReportClose
 * closes the tables and then frees the layout before the module it was built on.
 */
#include "reports/dialogs/IRAnalysis.h"

#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "reports/dialogs/DialogParts.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRIRAnalysis.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

TIRAnalysis::TIRAnalysis(QWidget* parent) : TReportDialog(QStringLiteral("Insurable analysis"), parent)
{
    setObjectName(QStringLiteral("TIRAnalysis"));
    // Preview, Print and Close only.
    for (QAction* a : ButtonBar->actions())
        if (ButtonBar->widgetForAction(a) == btnExcel)
            a->setVisible(false);
    static_cast<QVBoxLayout*>(Options->layout())->addStretch();
    dm_ = new TDMTarq(this);
    layout_ = std::make_unique<TQRIRAnalysis>(*dm_);
    dm_->QRIRAnalysis = layout_.get();
    const bool ok = reportdialogs::guarded([this] { return dm_->Rpt19Create(false); });
    if (ok) {
        const CurrentPeriod period = CurrentPeriodMonthYear();
        // monthIndex counts from zero and the call takes a month from one: index 0 goes in as 1,
        // index 11 as 12.
        dm_->Rpt19SetVars(Str2Int(period.yearText), period.monthIndex + 1);
    }
    CreateDone(ok);
}

TIRAnalysis::~TIRAnalysis() { CloseReport(); }

void TIRAnalysis::ReportInitialise()
{
    // Recalculated first, so that Rpt19Initialise starts from the renewed figures.
    dm_->RecalculatePremium();
    dm_->Rpt19Initialise();
}

report::Report& TIRAnalysis::Layout() { return layout_->report(); }

void TIRAnalysis::ReportClose()
{
    if (!dm_)
        return;
    dm_->SetActive(false);
    dm_->CloseTables();
    dm_->QRIRAnalysis = nullptr;
    layout_.reset();
    delete dm_;
    dm_ = nullptr;
}
