/*
 * Runs the insurance declaration through a TDMTarq module. The constructor gives the module its
 * site number before Rpt03Create runs, ReportSetVars returns the module's own verdict, and
 * ReportInitialise sets the report up.
 */
#include "reports/dialogs/InsDec.h"

#include "main/shell/MainWindow.h"
#include "reports/dialogs/DialogParts.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRInsDec.h"

#include <QVBoxLayout>

TInsDec::TInsDec(QWidget* parent) : TReportDialog(QStringLiteral("Insurance declaration"), parent)
{
    setObjectName(QStringLiteral("TInsDec"));
    static_cast<QVBoxLayout*>(Options->layout())->addStretch();
    dm_ = new TDMTarq(this);
    // Without a main window the module keeps the site number it was created with.
    if (TMain* main = TMain::Instance())
        dm_->SiteNumber = main->SiteNumber();
    layout_ = std::make_unique<TQRInsDec>(*dm_);
    CreateDone(reportdialogs::guarded([this] { return dm_->Rpt03Create(false); }));
}

TInsDec::~TInsDec() { CloseReport(); }

bool TInsDec::ReportSetVars() { return dm_->Rpt03SetVars(); }

void TInsDec::ReportInitialise()
{
    if (!Exporting())
        dm_->RecalculatePremium();
    dm_->Rpt03Initialise();
}

report::Report& TInsDec::Layout() { return layout_->report(); }

void TInsDec::ReportClose()
{
    if (!dm_)
        return;
    dm_->SetActive(false);
    dm_->CloseTables();
    // The layout was built on the module, so it goes first.
    layout_.reset();
    delete dm_;
    dm_ = nullptr;
}
