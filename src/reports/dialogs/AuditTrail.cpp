/*
 * Runs the audit trail for one of four options, each of which brings its own proposed date range.
 * The module loads those ranges into dates_ once, at creation, and cbOptionChange copies the
 * matching pair into the date edits. ReportSetVars then passes the option and the edited dates to
 * the module, and ReportInitialise builds the data for the layout.
 */
#include "reports/dialogs/AuditTrail.h"

#include "reports/dialogs/DateRangeEdits.h"
#include "reports/layouts/QRAuditTrail.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TAuditTrail::TAuditTrail(QWidget* parent)
    : TReportDialog(QStringLiteral("Agreement audit trail"), parent)
{
    setObjectName(QStringLiteral("TAuditTrail"));
    Dates = new TDateRangeEdits(Options, QStringLiteral("Start date"), QStringLiteral("Finish date"));
    cbOption = new QComboBox(Options);
    cbOption->setObjectName(QStringLiteral("cbOption"));
    cbOption->addItems({QStringLiteral("Full audit trail"), QStringLiteral("Audit trail exceptions only"),
                        QStringLiteral("Pricing exceptions")});
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Report option"), Options));
    row->addWidget(cbOption);
    row->addStretch();
    auto* options = static_cast<QVBoxLayout*>(Options->layout());
    options->addLayout(row);
    options->addStretch();

    dm_ = new TDMTarq(this);
    layout_ = std::make_unique<TQRAuditTrail>(*dm_);
    dm_->QRAuditTrail = layout_.get();
    BindProgress(QStringLiteral("Processing RA"), dm_->Booking, QStringLiteral("RA_NO"));
    const bool ok = dm_->Rpt11Create(dates_, false);
    if (ok) {
        cbOption->addItem(QStringLiteral("Remote server exception report"));
        cbOption->setCurrentIndex(0);
        cbOptionChange();
    }
    // Connected only now, so filling the list cannot ask for dates before dates_ is loaded; that
    // is why the first update above is a direct call.
    connect(cbOption, &QComboBox::currentIndexChanged, this, [this](int) { cbOptionChange(); });
    CreateDone(ok);
}

TAuditTrail::~TAuditTrail() { CloseReport(); }

// Replaces the dates in the edits, including typed ones. Index 2 takes the period's dates, index 3
// those of the first and last error, and 0 and 1 share the general range.
void TAuditTrail::cbOptionChange()
{
    switch (cbOption->currentIndex()) {
    case 2: Dates->SetDates(dates_.periodStart, dates_.periodEnd); break;
    case 3: Dates->SetDates(dates_.firstError, dates_.lastError); break;
    default: Dates->SetDates(dates_.start, dates_.end); break;
    }
}

bool TAuditTrail::ReportSetVars()
{
    if (!Dates->Validate())
        return false;
    return dm_->Rpt11SetVars(cbOption->currentIndex(), Dates->Start(), Dates->End());
}

void TAuditTrail::ReportInitialise() { dm_->Rpt11Initialise(); }

report::Report& TAuditTrail::Layout() { return layout_->report(); }

QString TAuditTrail::ExportFileName() const { return QStringLiteral("AuditTrail.xlsx"); }

void TAuditTrail::ReportClose()
{
    if (!dm_)
        return;
    // The tables are reset while the module is still active; the layout goes next and the module
    // it refers to last.
    dm_->Rpt11ResetTables();
    dm_->SetActive(false);
    dm_->QRAuditTrail = nullptr;
    layout_.reset();
    delete dm_;
    dm_ = nullptr;
}
