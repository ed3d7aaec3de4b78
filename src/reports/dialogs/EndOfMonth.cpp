/*
 * Lets the user choose a range of months, an order and a fleet restriction, and hands them to the
 * data module, which does the work of the holding cost and WIP report. The constructor lays out
 * the controls, then asks the module's Rpt01Create for the starting months and years and activates
 * the module only if that succeeds. ReportSetVars passes the choices on together with the latest
 * month allowed. The module holds a plain pointer to the layout owned here, which ReportClose
 * clears before destroying the layout.
 */
#include "reports/dialogs/EndOfMonth.h"

#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QREndOfMonth.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TEndOfMonth::TEndOfMonth(QWidget* parent)
    : TReportDialog(QStringLiteral("Holding cost and WIP report"), parent)
{
    setObjectName(QStringLiteral("TEndOfMonth"));
    StartMonth = AddMonthList(QStringLiteral("StartMonth"));
    StartYear = AddYearEdit(QStringLiteral("StartYear"));
    EndMonth = AddMonthList(QStringLiteral("EndMonth"));
    EndYear = AddYearEdit(QStringLiteral("EndYear"));
    cbOrder = new QCheckBox(QStringLiteral("Print in unit number sequence"), Options);
    cbOrder->setObjectName(QStringLiteral("cbOrder"));
    cbCurrent = new QCheckBox(QStringLiteral("Current fleet only"), Options);
    cbCurrent->setObjectName(QStringLiteral("cbCurrent"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Report from"), Options), 0, 0);
    grid->addWidget(StartMonth, 0, 1);
    grid->addWidget(StartYear, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Report to"), Options), 1, 0);
    grid->addWidget(EndMonth, 1, 1);
    grid->addWidget(EndYear, 1, 2);
    grid->setColumnStretch(3, 1);
    // The cast is unchecked: it relies on the base dialog having given Options a vertical box
    // layout.
    auto* options = static_cast<QVBoxLayout*>(Options->layout());
    options->addLayout(grid);
    options->addWidget(cbOrder);
    options->addWidget(cbCurrent);
    options->addStretch();
    // Each call places one control after another, so the pairs must follow one another in order to
    // form a single chain.
    setTabOrder(StartMonth, StartYear);
    setTabOrder(StartYear, EndMonth);
    setTabOrder(EndMonth, EndYear);
    setTabOrder(EndYear, cbOrder);
    setTabOrder(cbOrder, cbCurrent);

    // The module and the layout live as long as the dialog.
    dm_ = new TDMTarq(this);
    layout_ = std::make_unique<TQREndOfMonth>(*dm_);
    dm_->QREndOfMonth = layout_.get();
    BindProgress(QStringLiteral("Processing unit"), dm_->Vehicle, QStringLiteral("UNIT"));
    // The module is inactive while Rpt01Create works out the starting values, and is switched on
    // below only when that succeeds.
    dm_->SetActive(false);
    QString startYear, endYear;
    int startMonth = 0, endMonth = 0;
    // The four variables are filled in by the call and are used only when it returns true;
    // otherwise the controls keep their initial state and CreateDone receives false.
    const bool ok = dm_->Rpt01Create(startYear, endYear, startMonth, endMonth, false);
    if (ok) {
        StartYear->setText(startYear);
        EndYear->setText(endYear);
        StartMonth->setCurrentIndex(startMonth);
        EndMonth->setCurrentIndex(endMonth);
        cbOrder->setChecked(true);
        cbCurrent->setChecked(false);
        dm_->SetActive(true);
    }
    CreateDone(ok);
}

TEndOfMonth::~TEndOfMonth() { CloseReport(); }

bool TEndOfMonth::ReportSetVars()
{
    // Months after the current accounting period's are refused.
    const CurrentPeriod current = CurrentPeriodMonthYear();
    // Year and month become one number so that they compare across years: 2024 with index 4 gives
    // 2024 * 12 + 4 = 24292. With indexes from 0 to 11, December 2023 is 24287 and January 2024 is
    // 24288, one apart.
    const int latest = Str2Int(current.yearText) * 12 + current.monthIndex;
    return dm_->Rpt01SetVars(StartYear->text(), EndYear->text(), StartMonth->currentIndex(), EndMonth->currentIndex(),
                             cbOrder->isChecked(), latest, cbCurrent->isChecked());
}

void TEndOfMonth::ReportInitialise() { dm_->Rpt01Initialise(); }

// Dereferences the layout, so it may be called only until ReportClose has run.
report::Report& TEndOfMonth::Layout() { return layout_->report(); }

// The report's spreadsheet (written in the .xlsx format, so named after it).
QString TEndOfMonth::ExportFileName() const { return QStringLiteral("HoldCost.xlsx"); }

void TEndOfMonth::ReportClose()
{
    // A null module means the report has already been closed, so a second call, for instance
    // through the destructor, stops here.
    if (!dm_)
        return;
    dm_->SetActive(false);
    // The module's pointer is cleared first so that it never refers to a destroyed layout.
    dm_->QREndOfMonth = nullptr;
    layout_.reset();
    delete dm_;
    dm_ = nullptr;
}
