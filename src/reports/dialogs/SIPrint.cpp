/*
 * Offers the twelve accounting periods and passes the chosen one to the data module, which
 * prepares the statement. The constructor creates the module before the layout, which is built on
 * a reference to it, and ReportClose frees them in the opposite order. The remaining overrides
 * pass the base dialog's requests on to one or the other.
 */
#include "reports/dialogs/SIPrint.h"

#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRSIPrint.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TSIPrint::TSIPrint(QWidget* parent)
    : TReportDialog(QStringLiteral("Statement of income"), parent)
{
    setObjectName(QStringLiteral("TSIPrint"));
    PeriodList = new QComboBox(Options);
    PeriodList->setObjectName(QStringLiteral("PeriodList"));
    for (int p = 1; p <= 12; ++p)
        PeriodList->addItem(AccountingPeriod(p));
    const int current = MainState().PeriodNumbers(TMainState::PeriodAccPeriod);
    // List rows count from 0 and periods from 1. Clamping keeps the index within the twelve rows:
    // period 4 selects row 3, 0 selects row 0 and 13 selects row 11.
    PeriodList->setCurrentIndex(std::clamp(current, 1, 12) - 1);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Select statement of income month"), Options));
    row->addWidget(PeriodList);
    row->addStretch();
    auto* options = static_cast<QVBoxLayout*>(Options->layout());
    options->addLayout(row);
    options->addStretch();

    dm_ = new TDMTarq(this);
    layout_ = std::make_unique<TQRSIPrint>(*dm_);
    dm_->QRSIPrint = layout_.get();
    CreateDone(dm_->Rpt08Create(false));
}

TSIPrint::~TSIPrint() { CloseReport(); }

// The module's own answer decides whether the report goes ahead.
bool TSIPrint::ReportSetVars() { return dm_->Rpt08SetVars(PeriodList->currentIndex() + 1, PeriodList->currentText()); }

void TSIPrint::ReportInitialise() { dm_->Rpt08Initialise(); }

report::Report& TSIPrint::Layout() { return layout_->report(); }

QString TSIPrint::ExportFileName() const { return QStringLiteral("StatIncome.xlsx"); }

void TSIPrint::ReportClose()
{
    if (!dm_)
        return;
    dm_->SetActive(false);
    dm_->QRSIPrint = nullptr;
    layout_.reset();
    delete dm_;
    dm_ = nullptr;
}
