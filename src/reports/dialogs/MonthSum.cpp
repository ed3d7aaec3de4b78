/*
 * Connects the monthly summary to the base dialog, without option controls: the steps go straight
 * to the module's Rpt02 methods. The site number and the scheme setting are handed over before
 * Rpt02Create runs.
 */
#include "reports/dialogs/MonthSum.h"

#include "main/SharedState.h"
#include "main/shell/MainWindow.h"
#include "reports/dialogs/DialogParts.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRMonthlySummary.h"

#include <QVBoxLayout>

TMonthSum::TMonthSum(QWidget* parent) : TReportDialog(QStringLiteral("Monthly summary"), parent)
{
    setObjectName(QStringLiteral("TMonthSum"));
    static_cast<QVBoxLayout*>(Options->layout())->addStretch();
    dm_ = new TDMTarq(this);
    // Without a main window the module keeps the site number it was created with.
    if (TMain* main = TMain::Instance())
        dm_->SiteNumber = main->SiteNumber();
    layout_ = std::make_unique<TQRMonthlySummary>(*dm_);
    // The value is inverted: a set FlagScheme passes false.
    layout_->SetSchemeLocation(!MainState().GetFlags(TMainState::FlagScheme));
    CreateDone(reportdialogs::guarded([this] { return dm_->Rpt02Create(false); }));
}

TMonthSum::~TMonthSum() { CloseReport(); }

bool TMonthSum::ReportSetVars() { return dm_->Rpt02SetVars(); }

void TMonthSum::ReportInitialise() { dm_->Rpt02Initialise(); }

report::Report& TMonthSum::Layout() { return layout_->report(); }

void TMonthSum::ReportClose()
{
    if (!dm_)
        return;
    dm_->SetActive(false);
    // The layout was built on the module, so it goes first.
    layout_.reset();
    delete dm_;
    dm_ = nullptr;
}
