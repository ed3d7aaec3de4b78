/*
 * Takes a calendar year and month from the user and passes them to the data module that runs the
 * report. The constructor builds the inputs, the module and the layout, then gives the result of
 * Rpt17Create to CreateDone. ReportSetVars checks the year before the module receives it, and a
 * null dm_ marks the dialog as closed.
 */
#include "reports/dialogs/RevSummary.h"

#include "db/Clock.h"
#include "main/genfunc/FormatFunctions.h"
#include "platform/MessageResponder.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRRevSummary.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TRevSummary::TRevSummary(QWidget* parent)
    : TReportDialog(QStringLiteral("Location statistics report"), parent)
{
    setObjectName(QStringLiteral("TRevSummary"));
    YearEdit = new QLineEdit(Options);
    YearEdit->setObjectName(QStringLiteral("YearEdit"));
    YearEdit->setMaxLength(4);
    MonthList = AddMonthList(QStringLiteral("MonthList"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Select year"), Options), 0, 0);
    grid->addWidget(YearEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Month"), Options), 1, 0);
    grid->addWidget(MonthList, 1, 1);
    grid->setColumnStretch(2, 1);
    auto* options = static_cast<QVBoxLayout*>(Options->layout());
    options->addLayout(grid);
    options->addStretch();
    setTabOrder(YearEdit, MonthList);

    // The previous month; in January, December of the year before.
    const QDate today = db::today();
    // On 15 March 2024 this gives February 2024: the year box shows 2024 and the list stands at
    // index 1, because its rows count from 0 and QDate's months from 1.
    const QDate previous = today.addMonths(-1);
    YearEdit->setText(QString::number(previous.year()));
    MonthList->setCurrentIndex(previous.month() - 1);

    dm_ = new TDMTarq(this);
    layout_ = std::make_unique<TQRRevSummary>();
    dm_->QRRevSummary = layout_.get();
    CreateDone(dm_->Rpt17Create(false));
}

TRevSummary::~TRevSummary() { CloseReport(); }

bool TRevSummary::ReportSetVars()
{
    bool ok = false;
    const int year = YearEdit->text().trimmed().toInt(&ok);
    // Empty or non-numeric text leaves ok false. Of the numbers, 2000 is the lowest accepted, so a
    // two-digit year such as 24 is refused too.
    if (!ok || year <= 1999) {
        platform::showOk(QStringLiteral("This is an invalid year"));
        YearEdit->setFocus();
        return false;
    }
    dm_->Rpt17SetVars(year, MonthList->currentIndex() + 1);
    return true;
}

void TRevSummary::ReportInitialise() { dm_->Rpt17Initialise(); }

report::Report& TRevSummary::Layout() { return layout_->report(); }

QString TRevSummary::ExportFileName() const { return QStringLiteral("LocationStats.xlsx"); }

void TRevSummary::ReportClose()
{
    if (!dm_)
        return;
    // The module is deactivated while the layout still exists, and its pointer is cleared before
    // the layout is freed, so it never holds a dangling one.
    dm_->SetActive(false);
    dm_->QRRevSummary = nullptr;
    layout_.reset();
    delete dm_;
    dm_ = nullptr;
}
