#include "reports/dialogs/AgedDebt.h"

#include "platform/MessageResponder.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRAgedDebt.h"

TAgedDebt::TAgedDebt(QWidget* parent)
    : TReportDialog(QStringLiteral("Aged debtors list"), parent)
{
    setObjectName(QStringLiteral("TAgedDebt"));
    dm_ = new TDMTarq(this);
    layout_ = std::make_unique<TQRAgedDebt>(*dm_);
    dm_->QRAgedDebt = layout_.get();
    BindProgress(QStringLiteral("Processing agreement"), dm_->Booking, QStringLiteral("RA_NO"));
    CreateDone(dm_->Rpt10Create(false));
}

TAgedDebt::~TAgedDebt() { CloseReport(); }

bool TAgedDebt::ReportSetVars()
{
    if (!dm_->Rpt10SetVars())
        return false;
    if (!dm_->Rpt10Initialise()) {
        platform::showOk(QStringLiteral("There are no current debts"));
        return false;
    }
    return true;
}

// The list was worked out by the check of the run just before (which says when there are no
// debts): it is not worked out again.
void TAgedDebt::ReportInitialise() {}

report::Report& TAgedDebt::Layout() { return layout_->report(); }

QString TAgedDebt::ExportFileName() const { return QStringLiteral("AgedDebt.xlsx"); }

void TAgedDebt::ReportClose()
{
    if (!dm_)
        return;
    dm_->SetActive(false);
    dm_->QRAgedDebt = nullptr;
    layout_.reset();
    delete dm_;
    dm_ = nullptr;
}
