/*
 * Runs a report for a chosen year and month: the constructor lays out the two inputs, sets them to
 * today and ties a data module to its layout, and the overrides pass the inputs and the steps of a
 * run on to that pair.
 */
#include "reports/dialogs/CustSource.h"

#include "db/Clock.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRCustSource.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TCustSource::TCustSource(QWidget* parent)
    : TReportDialog(QStringLiteral("Customer source analysis"), parent)
{
    setObjectName(QStringLiteral("TCustSource"));
    // The year is checked as a year edit (a whole number the report can count back from).
    RunYear = AddYearEdit(QStringLiteral("RunYear"));
    MonthSelector = AddMonthList(QStringLiteral("MonthSelector"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Year"), Options), 0, 0);
    grid->addWidget(RunYear, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Month"), Options), 1, 0);
    grid->addWidget(MonthSelector, 1, 1);
    grid->setColumnStretch(2, 1);
    auto* options = static_cast<QVBoxLayout*>(Options->layout());
    options->addLayout(grid);
    options->addStretch();
    const QDate today = db::today();
    RunYear->setText(QString::number(today.year()));
    // List rows count from 0 and months from 1, so March (3) selects row 2; ReportSetVars adds the
    // 1 back.
    MonthSelector->setCurrentIndex(today.month() - 1);

    dm_ = new TDMTarq(this);
    layout_ = std::make_unique<TQRCustSource>(*dm_);
    dm_->QRCustSource = layout_.get();
    BindProgress(QStringLiteral("Processing source"), dm_->Source, QStringLiteral("SOURCE"));
    CreateDone(dm_->Rpt13Create(false));
}

// Closing starts here because, once the base destructor runs, a virtual call no longer reaches
// this class's ReportClose.
TCustSource::~TCustSource() { CloseReport(); }

bool TCustSource::ReportSetVars()
{
    return dm_->Rpt13SetVars(RunYear->text().trimmed().toInt(), MonthSelector->currentIndex() + 1);
}

void TCustSource::ReportInitialise() { dm_->Rpt13Initialise(); }

report::Report& TCustSource::Layout() { return layout_->report(); }

QString TCustSource::ExportFileName() const { return QStringLiteral("Source.xlsx"); }

void TCustSource::ReportClose()
{
    if (!dm_)
        return;
    dm_->SetActive(false);
    dm_->QRCustSource = nullptr;
    // The layout was built on a reference to the module, so it goes first, after the module's
    // pointer to it is cleared.
    layout_.reset();
    // Deleting the module also removes it from this dialog's children, so Qt does not delete it a
    // second time.
    delete dm_;
    dm_ = nullptr;
}
