/*
 * Runs a report over a range of dates: the constructor builds the data module, attaches the layout
 * to it and fills in the dates, and the overrides pass the steps of a run on to the module or the
 * layout.
 */
#include "reports/dialogs/ClaimHist.h"

#include "db/Clock.h"
#include "platform/MessageResponder.h"
#include "reports/dialogs/DateRangeEdits.h"
#include "reports/dialogs/DialogParts.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRClaimHist.h"

#include <QVBoxLayout>

TClaimHist::TClaimHist(QWidget* parent)
    : TReportDialog(QStringLiteral("Insurance claims history"), parent)
{
    setObjectName(QStringLiteral("TClaimHist"));
    Dates = new TDateRangeEdits(Options, QStringLiteral("Report from"), QStringLiteral("Report to"));
    static_cast<QVBoxLayout*>(Options->layout())->addStretch();
    dm_ = new TDMTarq(this);
    layout_ = std::make_unique<TQRClaimHist>(*dm_);
    dm_->QRClaimHist = layout_.get();
    dm_->SetActive(false);
    bool ok = dm_->Gen11Create(false);
    if (ok) {
        // From the first one on file to today.
        ok = reportdialogs::guarded([this] {
            // With the scope cancelled, first() looks at the whole table, not at a range left set
            // on it.
            dm_->Accident.cancelScope();
            dm_->Accident.first();
            // Being at the end straight after first() means the table is empty; ok then becomes
            // false and CreateDone receives that.
            if (dm_->Accident.eof()) {
                platform::showOk(QStringLiteral("There are no insurance claims on file"));
                return false;
            }
            Dates->SetDates(dm_->Accident.field("ACC1").asDate(), db::today());
            return true;
        });
    }
    CreateDone(ok);
}

TClaimHist::~TClaimHist() { CloseReport(); }

bool TClaimHist::ReportSetVars()
{
    if (!Dates->Validate())
        return false;
    // The end date goes first; both arguments are dates, so swapping them would still compile.
    return dm_->Gen11SetVars(Dates->End(), Dates->Start());
}

void TClaimHist::ReportInitialise() { dm_->Gen11Initialise(); }

report::Report& TClaimHist::Layout() { return layout_->report(); }

QString TClaimHist::ExportFileName() const { return QStringLiteral("InsuranceClaim.xlsx"); }

void TClaimHist::ReportClose()
{
    // A null dm_ marks the report as already closed, so a repeated call does nothing.
    if (!dm_)
        return;
    dm_->SetActive(false);
    dm_->QRClaimHist = nullptr;
    layout_.reset();
    delete dm_;
    dm_ = nullptr;
}
