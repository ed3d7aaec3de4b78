/*
 * Runs a report over a range of request dates. The constructor opens the data through Gen12Create
 * and proposes a range taken from the table; ReportSetVars validates the edits and passes them to
 * the module, and Gen12Initialise sets the report up.
 */
#include "reports/dialogs/GCHist.h"

#include "db/Clock.h"
#include "platform/MessageResponder.h"
#include "reports/dialogs/DateRangeEdits.h"
#include "reports/dialogs/DialogParts.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRGCHist.h"

#include <QVBoxLayout>

TGCHist::TGCHist(QWidget* parent)
    : TReportDialog(QStringLiteral("European travel document history"), parent)
{
    setObjectName(QStringLiteral("TGCHist"));
    Dates = new TDateRangeEdits(Options, QStringLiteral("Report from"), QStringLiteral("Report to"));
    static_cast<QVBoxLayout*>(Options->layout())->addStretch();
    dm_ = new TDMTarq(this);
    layout_ = std::make_unique<TQRGCHist>(*dm_);
    dm_->QRGCHist = layout_.get();
    dm_->SetActive(false);
    bool ok = dm_->Gen12Create(false);
    if (ok) {
        // From the first one on file to today.
        ok = reportdialogs::guarded([this] {
            // A scope still set on the table is dropped, so that first() lands on the first record
            // of the whole table.
            dm_->GCard.cancelScope();
            dm_->GCard.first();
            if (dm_->GCard.eof()) {
                platform::showOk(QStringLiteral("There are no European travel documents on file"));
                return false;
            }
            Dates->SetDates(dm_->GCard.field("REQUESTED").asDate(), db::today());
            return true;
        });
    }
    CreateDone(ok);
}

TGCHist::~TGCHist() { CloseReport(); }

bool TGCHist::ReportSetVars()
{
    if (!Dates->Validate())
        return false;
    // The end date is the first argument, the start date the second.
    return dm_->Gen12SetVars(Dates->End(), Dates->Start());
}

void TGCHist::ReportInitialise() { dm_->Gen12Initialise(); }

report::Report& TGCHist::Layout() { return layout_->report(); }

QString TGCHist::ExportFileName() const { return QStringLiteral("EUTravelHistory.xlsx"); }

void TGCHist::ReportClose()
{
    // A repeated call finds dm_ null and leaves at once.
    if (!dm_)
        return;
    dm_->SetActive(false);
    dm_->QRGCHist = nullptr;
    layout_.reset();
    delete dm_;
    dm_ = nullptr;
}
