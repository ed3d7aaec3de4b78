/*
 * Runs a report over a range of two dates. The constructor creates the data module, then the
 * layout that refers to it, and shows the dates that Rpt04Create hands back. ReportSetVars checks
 * both dates and passes them to the module, and ReportClose takes the layout down before the
 * module.
 */
#include "reports/dialogs/Usability.h"

#include "main/genfunc/DateFunctions.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRUsability.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TUsability::TUsability(QWidget* parent)
    : TReportDialog(QStringLiteral("Usability report"), parent)
{
    setObjectName(QStringLiteral("TUsability"));
    auto* grid = new QGridLayout;
    auto dateEdit = [this](const char* name) {
        auto* e = new QLineEdit(Options);
        e->setObjectName(QString::fromLatin1(name));
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        return e;
    };
    StartDate = dateEdit("StartDate");
    EndDate = dateEdit("EndDate");
    grid->addWidget(new QLabel(QStringLiteral("Revenue start date"), Options), 0, 0);
    grid->addWidget(StartDate, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Revenue finish date"), Options), 1, 0);
    grid->addWidget(EndDate, 1, 1);
    grid->setColumnStretch(2, 1);
    auto* options = static_cast<QVBoxLayout*>(Options->layout());
    options->addLayout(grid);
    options->addStretch();
    connect(StartDate, &QLineEdit::editingFinished, this, [this] { StartDateExit(); });
    connect(EndDate, &QLineEdit::editingFinished, this, [this] { EndDateExit(); });

    dm_ = new TDMTarq(this);
    layout_ = std::make_unique<TQRUsability>(*dm_);
    dm_->QRUsability = layout_.get();
    QDate start, end;
    const bool ok = dm_->Rpt04Create(start, end, false);
    StartDate->setText(FormatDateDMY(start));
    EndDate->setText(FormatDateDMY(end));
    CreateDone(ok);
}

// Called in this destructor because the overrides and layout_ are gone once the base destructor
// runs.
TUsability::~TUsability() { CloseReport(); }

bool TUsability::StartDateExit() { return ValidateDateEdit(StartDate, false, QStringLiteral("report start date")); }

bool TUsability::EndDateExit() { return ValidateDateEdit(EndDate, false, QStringLiteral("report end date")); }

bool TUsability::ReportSetVars()
{
    // Checked again here because a line edit with an input mask may not emit editingFinished while
    // its date is incomplete. A refused start date ends the test before the end date is looked at.
    if (!StartDateExit() || !EndDateExit())
        return false;
    return dm_->Rpt04SetVars(SafeStrToDate(StartDate->text()), SafeStrToDate(EndDate->text()));
}

void TUsability::ReportInitialise() { dm_->Rpt04Initialise(); }

report::Report& TUsability::Layout() { return layout_->report(); }

QString TUsability::ExportFileName() const { return QStringLiteral("Utilisation.xlsx"); }

void TUsability::ReportClose()
{
    // A null dm_ marks the report as already closed, so a second call does nothing.
    if (!dm_)
        return;
    dm_->SetActive(false);
    dm_->QRUsability = nullptr;
    layout_.reset();
    delete dm_;
    dm_ = nullptr;
}
