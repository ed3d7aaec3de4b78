/*
 * Prints, previews or exports the nominal totals and can clear them after a print. The print
 * button is rewired to this class's btnPrintClick, which runs the base print with printing_ set,
 * so that ReportSetVars can tell a print that may clear from a preview or an export. Afterwards
 * the run ends in Rpt12Clear if the user confirms, or else in Rpt12Release.
 */
#include "reports/dialogs/NominalAnalysis.h"

#include "main/shell/MainWindow.h"
#include "platform/MessageResponder.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRNominal.h"

#include <QCheckBox>
#include <QToolButton>
#include <QVBoxLayout>

TNominalAnalysis::TNominalAnalysis(QWidget* parent)
    : TReportDialog(QStringLiteral("Nominal analysis"), parent)
{
    setObjectName(QStringLiteral("TNominalAnalysis"));
    cbClear = new QCheckBox(QStringLiteral("Clear after printing"), Options);
    cbClear->setObjectName(QStringLiteral("cbClear"));
    auto* options = static_cast<QVBoxLayout*>(Options->layout());
    options->addWidget(cbClear);
    options->addStretch();
    // The print button runs this dialog's print, which may clear the totals afterwards.
    disconnect(btnPrint, &QToolButton::clicked, nullptr, nullptr);
    // btnPrintClick is not virtual and the base constructor connected its own version, so with the
    // old connection left in place one click would print twice.
    connect(btnPrint, &QToolButton::clicked, this, [this] { btnPrintClick(); });

    dm_ = new TDMTarq(this);
    layout_ = std::make_unique<TQRNominal>(*dm_);
    dm_->QRNominal = layout_.get();
    BindProgress(QStringLiteral("Processing"), dm_->Nominal, QStringLiteral("CODE"));
    CreateDone(dm_->Rpt12Create(false));
}

TNominalAnalysis::~TNominalAnalysis() { CloseReport(); }

void TNominalAnalysis::btnPrintClick()
{
    printing_ = true;
    TReportDialog::btnPrintClick();
    printing_ = false;
    // dm_ is tested again because it is null once ReportClose has run. A cancelled set-up or a
    // failed print leaves LastPrintDone false, so nothing is cleared.
    if (!dm_ || !LastPrintDone() || !cbClear->isChecked()) {
        if (dm_)
            dm_->Rpt12Release();
        return;
    }
    if (!TMain::AskYesNo(QStringLiteral("Has the printout printed successfully"), false)) {
        dm_->Rpt12Release();
        return;
    }
    if (dm_->Rpt12Clear())
        platform::showOk(QStringLiteral("The nominal totals have now been cleared"));
}

// With the box ticked, a print passes true, while a preview or export passes false because
// printing_ is off.
bool TNominalAnalysis::ReportSetVars() { return dm_->Rpt12SetVars(printing_ && cbClear->isChecked()); }

void TNominalAnalysis::ReportInitialise() { dm_->Rpt12Initialise(); }

report::Report& TNominalAnalysis::Layout() { return layout_->report(); }

QString TNominalAnalysis::ExportFileName() const { return QStringLiteral("NominalAnalysis.xlsx"); }

void TNominalAnalysis::ReportClose()
{
    if (!dm_)
        return;
    // Release comes first, while the module is still active.
    dm_->Rpt12Release();
    dm_->SetActive(false);
    dm_->QRNominal = nullptr;
    layout_.reset();
    delete dm_;
    dm_ = nullptr;
}
