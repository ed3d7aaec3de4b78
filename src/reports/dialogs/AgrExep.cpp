/*
 * Turns a choice of exception type and a range of months into a filter on the data module, from
 * which the layout prints. The constructor builds the controls, then the module, then the layout
 * on top of it, and fills in the starting range that the module hands back. A run passes through
 * ReportSetVars, which checks the months and sets the filter, so ReportInitialise has nothing left
 * to do. ReportClose takes module and layout down again, and a null dm_ marks that as done.
 */
#include "reports/dialogs/AgrExep.h"

#include "platform/MessageResponder.h"
#include "reports/dialogs/DialogParts.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRAgrExep.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TAgrExep::TAgrExep(QWidget* parent)
    : TReportDialog(QStringLiteral("Agreement exceptions report"), parent)
{
    setObjectName(QStringLiteral("TAgrExep"));
    reportdialogs::hideToolButton(ButtonBar, btnExcel);
    GroupSeq = new QComboBox(Options);
    GroupSeq->setObjectName(QStringLiteral("GroupSeq"));
    GroupSeq->addItems({QStringLiteral("All exceptions"), QStringLiteral("Declined insurance"),
                        QStringLiteral("Agreements under minimum insurable value"), QStringLiteral("Discounted agreements"),
                        QStringLiteral("Credit notes issued"), QStringLiteral("Vehicle exchanges")});
    StartMonth = AddMonthList(QStringLiteral("StartMonth"));
    StartYear = AddYearEdit(QStringLiteral("StartYear"));
    EndMonth = AddMonthList(QStringLiteral("EndMonth"));
    EndYear = AddYearEdit(QStringLiteral("EndYear"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Select report"), Options), 0, 0);
    grid->addWidget(GroupSeq, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Report from"), Options), 1, 0);
    grid->addWidget(StartMonth, 1, 1);
    grid->addWidget(StartYear, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Report to"), Options), 2, 0);
    grid->addWidget(EndMonth, 2, 1);
    grid->addWidget(EndYear, 2, 2);
    grid->setColumnStretch(3, 1);
    auto* options = static_cast<QVBoxLayout*>(Options->layout());
    options->addLayout(grid);
    options->addStretch();

    dm_ = new TDMTarq(this);
    layout_ = std::make_unique<TQRAgrExep>(*dm_);
    dm_->QRAgrExep = layout_.get();
    BindProgress(QStringLiteral("Processing"), dm_->QuoteLog, QStringLiteral("LOGDATE"));
    QString startYear, endYear;
    int startMonth = 0, endMonth = 0;
    // The call fills the four variables, and they reach the controls only if it succeeds;
    // CreateDone is told the result either way.
    const bool ok = dm_->Rpt20Create(startYear, endYear, startMonth, endMonth, false);
    if (ok) {
        StartYear->setText(startYear);
        EndYear->setText(endYear);
        StartMonth->setCurrentIndex(startMonth);
        EndMonth->setCurrentIndex(endMonth);
    }
    CreateDone(ok);
}

TAgrExep::~TAgrExep() { CloseReport(); }

bool TAgrExep::ReportSetVars()
{
    // The filter of an earlier run goes first, so a run refused by the month check leaves none
    // behind.
    dm_->Rpt20ClearRunFilter();
    if (!dm_->Rpt20CheckMonths(StartYear->text(), EndYear->text(), StartMonth->currentIndex(), EndMonth->currentIndex())) {
        StartYear->setFocus();
        return false;
    }
    // The list position of GroupSeq is passed on as the exception type, from 0 for all exceptions
    // to 5 for vehicle exchanges, so its items must not be reordered on their own.
    if (!dm_->Rpt20SetRunFilter(StartYear->text(), EndYear->text(), GroupSeq->currentIndex(), StartMonth->currentIndex(),
                                EndMonth->currentIndex())) {
        platform::showOk(QStringLiteral("There is no data to print"));
        dm_->Rpt20ClearRunFilter();
        return false;
    }
    return true;
}

void TAgrExep::ReportInitialise() {}

report::Report& TAgrExep::Layout() { return layout_->report(); }

QString TAgrExep::ExportFileName() const { return QStringLiteral("AgreementExceptions.xlsx"); }

void TAgrExep::ReportClose()
{
    if (!dm_)
        return;
    dm_->SetActive(false);
    // The module must not keep a pointer to a destroyed layout, and the layout, which refers to
    // the module, has to go before it.
    dm_->QRAgrExep = nullptr;
    layout_.reset();
    delete dm_;
    dm_ = nullptr;
}
