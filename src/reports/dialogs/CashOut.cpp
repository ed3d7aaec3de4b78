/*
 * Prints, previews and exports the cash out reports, and closes the open cash out with the clerk's
 * banking entries. A reprint loads a range through StartRange and GetReprint and joins the ticked
 * layouts into one report. An update run loads the open cash out into figures_, shows it on the
 * update panel and stores it from btnGoClick once the reports are out; figuresShown_ tells that
 * this is under way. The constructor takes the control file, the module and the layouts, and
 * FormClose gives them back once, guarded by closed_.
 */
#include "reports/dialogs/CashOut.h"

#include "dataui/EnterMovesOn.h"
#include "db/DbError.h"
#include "db/PgConnection.h"
#include "main/SharedState.h"
#include "main/dialogs/ExportDialog.h"
#include "main/genfunc/ControlFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/shell/MainWindow.h"
#include "main/shell/ScreenRegistry.h"
#include "platform/MessageResponder.h"
#include "report/PreviewDialog.h"
#include "report/ReportPrinter.h"
#include "report/SpreadsheetExport.h"
#include "reports/layouts/QRCashOut1.h"
#include "reports/layouts/QRCashout2.h"
#include "reports/layouts/QRCashout3.h"
#include "reports/layouts/QRDepositList.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include "reports/dialogs/DialogParts.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using reportdialogs::guarded;
using reportdialogs::toolButton;

namespace {

// The figures' labels on the update panel: row caption and the value names under the
// columns "Deposits Held", "Deposits Banked", "Sales Ledger", "Totals".
struct FigureRow {
    const char* caption;
    // A null cell stays blank. The other names serve as the label's object name and as its key in
    // figureLabels_, so ShowFigures has to spell them the same way.
    const char* cells[4];
};
const FigureRow kFigureRows[] = {
    {"Balance brought forward", {"HELDBF", "DEPBF", "SALESBF", nullptr}},
    {"Sales per cashout", {nullptr, nullptr, "SALESCO", nullptr}},
    {"Deposits received", {"HELDREC", nullptr, nullptr, nullptr}},
    {"Receipts - credit cards", {nullptr, "DEPCC", "SALESCC", "TotalCards"}},
    {"Receipts - cash", {nullptr, "DEPCASH", "SALESCASH", "TotalCash"}},
    {"Receipts - cheques", {nullptr, "DEPCHQ", "SALESCHQ", "TotalCheques"}},
    {"Totals", {nullptr, "DepositsTotal", "SalesTotal", "TotalTotal"}},
    {"Deposits refunded to customer", {"HELDRCUS", "DEPRCUS", nullptr, nullptr}},
    {"Deposits refunded against invoice", {"HELDRINV", "DEPRINV", nullptr, nullptr}},
    {"Balance carried forward", {"HELDCF", "DEPCF", "SALESCF", nullptr}},
};

// QLineEdit cuts longer text, so the names passed on for the summary and the stored cash out have
// at most ten characters.
QLineEdit* nameEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(10);
    return e;
}

} // namespace

TCashOut::TCashOut(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TCashOut"));
    QString caption = MainState().GetLocation(TMainState::LocScreenCaption);
    if (caption.isEmpty())
        caption = QStringLiteral("Cash Outs");
    setWindowTitle(caption);

    ButtonBar = new QToolBar(this);
    btnPreview = toolButton(ButtonBar, "btnPreview", QStringLiteral("Preview"), QStringLiteral("Print the report on screen"));
    btnPrint = toolButton(ButtonBar, "btnPrint", QStringLiteral("Print"), QStringLiteral("Print the report"));
    btnExcel = toolButton(ButtonBar, "btnExcel", QStringLiteral("Excel"), QStringLiteral("Export the report to Excel"));
    btnClose = toolButton(ButtonBar, "btnClose", QStringLiteral("Close"), QStringLiteral("Return to main menu"));
    connect(btnPreview, &QToolButton::clicked, this, &TCashOut::btnPreviewClick);
    connect(btnPrint, &QToolButton::clicked, this, &TCashOut::btnPrintClick);
    connect(btnExcel, &QToolButton::clicked, this, &TCashOut::btnExcelClick);
    connect(btnClose, &QToolButton::clicked, this, &TCashOut::btnCloseClick);

    cbUpdate = new QCheckBox(QStringLiteral("Update cashout"), this);
    cbUpdate->setObjectName(QStringLiteral("cbUpdate"));
    connect(cbUpdate, &QCheckBox::clicked, this, &TCashOut::cbUpdateClick);

    CurrentNumber = new QLabel(this);
    CurrentNumber->setObjectName(QStringLiteral("CurrentNumber"));
    UpdatingNumber = new QLabel(this);
    UpdatingNumber->setObjectName(QStringLiteral("UpdatingNumber"));

    ReprintPanel = new QFrame(this);
    ReprintPanel->setObjectName(QStringLiteral("ReprintPanel"));
    FromCashOut = new QLineEdit(ReprintPanel);
    FromCashOut->setObjectName(QStringLiteral("FromCashOut"));
    ToCashOut = new QLineEdit(ReprintPanel);
    ToCashOut->setObjectName(QStringLiteral("ToCashOut"));
    cbDeposits = new QCheckBox(QStringLiteral("Advanced deposits held"), ReprintPanel);
    cbDeposits->setObjectName(QStringLiteral("cbDeposits"));
    connect(cbDeposits, &QCheckBox::clicked, this, &TCashOut::cbDepositsClick);
    ReportOptions = new QGroupBox(QStringLiteral("Select reports to run"), ReprintPanel);
    ReportOptions->setObjectName(QStringLiteral("ReportOptions"));
    cbRevenue = new QCheckBox(QStringLiteral("Revenue analysis"), ReportOptions);
    cbReceipts = new QCheckBox(QStringLiteral("Cash receipts"), ReportOptions);
    cbBanking = new QCheckBox(QStringLiteral("Banking summary"), ReportOptions);
    auto* options = new QVBoxLayout(ReportOptions);
    options->addWidget(cbRevenue);
    options->addWidget(cbReceipts);
    options->addWidget(cbBanking);
    auto* reprint = new QGridLayout(ReprintPanel);
    reprint->addWidget(new QLabel(QStringLiteral("Reprint from cashout"), ReprintPanel), 0, 0);
    reprint->addWidget(FromCashOut, 0, 1);
    reprint->addWidget(new QLabel(QStringLiteral("Reprint to cashout"), ReprintPanel), 1, 0);
    reprint->addWidget(ToCashOut, 1, 1);
    reprint->addWidget(cbDeposits, 2, 0, 1, 2);
    reprint->addWidget(ReportOptions, 3, 0, 1, 2);

    // The update panel: the figures, what was banked, the names and the reason.
    UpdatePanel = new QFrame(this);
    UpdatePanel->setObjectName(QStringLiteral("UpdatePanel"));
    UpdatePanel->setFrameShape(QFrame::Panel);
    auto* grid = new QGridLayout(UpdatePanel);
    const char* const columns[] = {"Deposits Held", "Deposits Banked", "Sales Ledger", "Totals"};
    for (int c = 0; c < 4; ++c)
        grid->addWidget(new QLabel(QString::fromLatin1(columns[c]), UpdatePanel), 0, c + 1, Qt::AlignRight);
    // Row 0 holds the column headings. The ten figure rows take 1 to 10, and the same counter then
    // carries on at 11 for the lines added below, so a row added to the table moves the rest down
    // by itself.
    int row = 1;
    for (const FigureRow& r : kFigureRows) {
        grid->addWidget(new QLabel(QString::fromLatin1(r.caption), UpdatePanel), row, 0);
        for (int c = 0; c < 4; ++c) {
            if (!r.cells[c])
                continue;
            auto* l = new QLabel(UpdatePanel);
            l->setObjectName(QString::fromLatin1(r.cells[c]));
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            figureLabels_.insert(QString::fromLatin1(r.cells[c]), l);
            grid->addWidget(l, row, c + 1);
        }
        ++row;
    }
    // Captures row by reference, so each call moves on to the next free grid row.
    auto addLine = [&](const QString& text, QWidget* w) {
        grid->addWidget(new QLabel(text, UpdatePanel), row, 0, 1, 3);
        grid->addWidget(w, row, 4);
        ++row;
    };
    BankCash = new QLineEdit(QStringLiteral("0.00"), UpdatePanel);
    BankCash->setObjectName(QStringLiteral("BankCash"));
    BankCC = new QLineEdit(QStringLiteral("0.00"), UpdatePanel);
    BankCC->setObjectName(QStringLiteral("BankCC"));
    TotalBanked = new QLabel(UpdatePanel);
    TotalBanked->setObjectName(QStringLiteral("TotalBanked"));
    TotalReceipts = new QLabel(UpdatePanel);
    TotalReceipts->setObjectName(QStringLiteral("TotalReceipts"));
    Discrepancy = new QLabel(UpdatePanel);
    Discrepancy->setObjectName(QStringLiteral("Discrepancy"));
    addLine(QStringLiteral("Banked - Cash and cheques"), BankCash);
    addLine(QStringLiteral("Banked - Credit cards"), BankCC);
    addLine(QStringLiteral("Total banked"), TotalBanked);
    addLine(QStringLiteral("Total receipts less deposits refunded"), TotalReceipts);
    addLine(QStringLiteral("Discrepancy"), Discrepancy);
    Prepared = nameEdit(UpdatePanel, "Prepared");
    Checked = nameEdit(UpdatePanel, "Checked");
    addLine(QStringLiteral("Prepared by"), Prepared);
    addLine(QStringLiteral("Checked by"), Checked);
    ReasonPanel = new QFrame(UpdatePanel);
    ReasonPanel->setObjectName(QStringLiteral("ReasonPanel"));
    Reason = new QPlainTextEdit(ReasonPanel);
    Reason->setObjectName(QStringLiteral("Reason"));
    auto* reason = new QVBoxLayout(ReasonPanel);
    reason->addWidget(new QLabel(QStringLiteral("Reason for discrepancy"), ReasonPanel));
    reason->addWidget(Reason);
    grid->addWidget(ReasonPanel, row++, 0, 1, 5);
    btnGo = new QPushButton(QStringLiteral("Print Cashout"), UpdatePanel);
    btnGo->setObjectName(QStringLiteral("btnGo"));
    btnReject = new QPushButton(QStringLiteral("Reject"), UpdatePanel);
    btnReject->setObjectName(QStringLiteral("btnReject"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnGo);
    buttons->addWidget(btnReject);
    grid->addLayout(buttons, row, 0, 1, 5);
    ReasonPanel->hide();
    UpdatePanel->hide();
    connect(btnGo, &QPushButton::clicked, this, &TCashOut::btnGoClick);
    connect(btnReject, &QPushButton::clicked, this, &TCashOut::btnRejectClick);
    // editingFinished comes with Enter or on leaving the field, not at each key, so a half typed
    // amount is not checked.
    connect(BankCash, &QLineEdit::editingFinished, this, &TCashOut::BankCashExit);
    connect(BankCC, &QLineEdit::editingFinished, this, &TCashOut::BankCCExit);
    connect(Prepared, &QLineEdit::editingFinished, this, &TCashOut::PreparedExit);
    connect(Checked, &QLineEdit::editingFinished, this, &TCashOut::PreparedExit);
    // QPlainTextEdit has no editingFinished signal, so leaving the reason is caught through this
    // helper.
    reportdialogs::onLeaving(Reason, [this] { PreparedExit(); });

    ProcessingPanel = new QFrame(this);
    ProcessingPanel->setObjectName(QStringLiteral("ProcessingPanel"));
    ProcessingPanel->setFrameShape(QFrame::Panel);
    auto* processing = new QHBoxLayout(ProcessingPanel);
    processing->addWidget(new QLabel(QStringLiteral("Processing "), ProcessingPanel));
    processing->addWidget(new QLabel(QStringLiteral("Cash out... "), ProcessingPanel));
    processing->addWidget(new QLabel(QStringLiteral("please wait"), ProcessingPanel));
    ProcessingPanel->hide();

    auto* numbers = new QGridLayout;
    numbers->addWidget(new QLabel(QStringLiteral("Current cashout number"), this), 0, 0);
    numbers->addWidget(CurrentNumber, 0, 1);
    numbers->addWidget(new QLabel(QStringLiteral("Updating Cashout number"), this), 1, 0);
    numbers->addWidget(UpdatingNumber, 1, 1);
    numbers->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ButtonBar);
    layout->addWidget(cbUpdate);
    layout->addLayout(numbers);
    layout->addWidget(ReprintPanel);
    layout->addWidget(UpdatePanel);
    layout->addWidget(ProcessingPanel);
    layout->addStretch();
    new dataui::EnterMovesOn(this);

    // Opening: the menu off, the layouts and the module, the control file alone, the tables.
    TMain* main = TMain::Instance();
    // The window also works without a main window; the menu and control file steps are then left
    // out.
    if (main)
        main->SetMenuItems(false, caption);
    // The module comes before the layouts because three of them are built on it. The module in
    // turn gets plain pointers to all four, which FormClose has to clear before the layouts go.
    dm_ = new TDMTarq(this);
    layout1_ = std::make_unique<TQRCashOut1>(*dm_);
    layout2_ = std::make_unique<TQRCashout2>(*dm_);
    layout3_ = std::make_unique<TQRCashout3>();
    deposits_ = std::make_unique<TQRDepositList>(*dm_);
    dm_->QRCashOut1 = layout1_.get();
    dm_->QRCashout2 = layout2_.get();
    dm_->QRCashout3 = layout3_.get();
    dm_->QRDepositList = deposits_.get();
    // True also when there is no main window to ask. The module's tables are opened only after
    // this has succeeded, and FormClose gives the control file back only if it was obtained here.
    holdsControl_ = !main || main->OpenControlFile(true, false);
    opened_ = holdsControl_ && guarded([this] { return dm_->Rpt09Create(false); });
    if (opened_) {
        // The current number fills both ends of the range, so a reprint with nothing changed
        // covers just that cash out.
        current_ = Str2Int(MainState().GetCashOut());
        const QString number = FormatNumber6(current_);
        CurrentNumber->setText(number);
        UpdatingNumber->setText(number);
        FromCashOut->setText(number);
        ToCashOut->setText(number);
        cbRevenue->setChecked(true);
        cbReceipts->setChecked(true);
        cbBanking->setChecked(true);
    } else {
        // The constructor is still running, so the close is handed to whenNotWaiting rather than
        // called directly. Until it happens opened_ stays false, and the preview, print and export
        // buttons do nothing.
        db::PgConnection::whenNotWaiting(this, [this] { CloseChildScreen(this); });
    }
}

// A window destroyed without a close event still has to release the control file and bring the
// menu back; after a normal close closed_ is already set.
TCashOut::~TCashOut()
{
    if (!closed_)
        FormClose();
}

// Gives null for a name that is not a cell of kFigureRows.
QLabel* TCashOut::Figure(const QString& name) const { return figureLabels_.value(name); }

// Made on first use and then kept, so printing and the preview work with the same printer object.
report::ReportPrinter& TCashOut::Printer()
{
    if (!printer_)
        printer_ = std::make_unique<report::ReportPrinter>();
    return *printer_;
}

// Prefers the main window's export dialog. The fallback is made once and belongs to this window as
// its Qt parent.
TExportDialog* TCashOut::ExportDialog()
{
    if (TMain* m = TMain::Instance(); m && m->ExportDialog())
        return m->ExportDialog();
    if (!ownExport_)
        ownExport_ = new TExportDialog(this);
    return ownExport_;
}

// An update run covers the open cash out with all three reports, so the range is hidden, the
// preview is disabled and the ticks are set. Switching back leaves the ticks on.
void TCashOut::cbUpdateClick()
{
    const bool on = cbUpdate->isChecked();
    ReprintPanel->setVisible(!on);
    btnPreview->setEnabled(!on);
    if (on) {
        cbRevenue->setChecked(true);
        cbReceipts->setChecked(true);
        cbBanking->setChecked(true);
    }
}

// The deposits list is printed in place of the three reports, so their ticks are hidden while it
// is chosen.
void TCashOut::cbDepositsClick() { ReportOptions->setVisible(!cbDeposits->isChecked()); }

// An update run is forced to the current cash out, whatever the edits held. For a reprint the
// first number must lie between 1 and the current one, and the last between the first and the
// current one: with 120 current and 100 as the first, the last may be 100 to 120. The limits are
// passed with the maximum before the minimum.
bool TCashOut::PreValidateRange()
{
    if (cbUpdate->isChecked()) {
        FromCashOut->setText(FormatNumber6(current_));
        ToCashOut->setText(FormatNumber6(current_));
        return true;
    }
    const Currency current = Currency::fromInt(current_);
    if (!ValidateCurrencyEdit(FromCashOut, QStringLiteral("%6.0f"), current, Currency::fromInt(1)))
        return false;
    // The lower limit is read from FromCashOut only after that edit has passed its own check.
    return ValidateCurrencyEdit(ToCashOut, QStringLiteral("%6.0f"), current,
                                Currency::fromInt(Str2Int(FromCashOut->text())));
}

bool TCashOut::StartRange(bool updating)
{
    return guarded([&] {
        dm_->Rpt09SetVars(FromCashOut->text(), ToCashOut->text(), updating);
        dm_->Rpt09Initialise();
        return true;
    });
}

// The return value says whether the lookup ran; reprintFound_ says whether it found stored
// figures. Finding none does not stop the reprint, but the callers then leave the banking summary
// out.
bool TCashOut::GetReprint()
{
    return guarded([this] {
        TDMTarq::CashOutFigures f;
        QString prepared, checked, reason;
        reprintFound_ = dm_->Rpt09GetReprint(f, prepared, checked, reason);
        if (reprintFound_)
            dm_->Rpt09SetSummary(prepared, checked, f, reason);
        return true;
    });
}

// Prepares the ticked layouts in a fixed order and joins their pages into one report. The module
// must already hold the range and, for banking, the summary. With withBanking false the banking
// tick is ignored.
report::PreparedReport TCashOut::Composite(bool withBanking)
{
    report::PreparedReport all;
    if (cbRevenue->isChecked())
        all.append(layout1_->report().prepare());
    if (cbReceipts->isChecked())
        all.append(layout2_->report().prepare());
    if (withBanking && cbBanking->isChecked())
        all.append(layout3_->report().prepare());
    all.title = QStringLiteral("Cashout");
    return all;
}

// Returns true only when the print call succeeded, which btnGoClick relies on before it stores a
// cash out. A refusal by the main window or in the printer setup returns false without a message
// from here; a print error is shown.
bool TCashOut::PrintReport(const report::PreparedReport& prepared)
{
    if (TMain* m = TMain::Instance(); m && !m->ProceedWithReport())
        return false;
    // A function set in printerSetup_ replaces the printer's own setup step. Either way the page
    // count is passed along, and false stops the printing.
    const PrinterSetup setup = printerSetup_ ? printerSetup_ : [](report::ReportPrinter& p, QWidget* parent, int pages) {
        return p.setup(parent, pages);
    };
    if (!setup(Printer(), this, prepared.pageCount()))
        return false;
    QString error;
    if (!Printer().print(prepared, &error)) {
        platform::showOk(error);
        return false;
    }
    return true;
}

void TCashOut::PreviewReport(report::PreparedReport prepared)
{
    // Null when the window is not held in an MDI frame; the minimising and maximising are then
    // skipped.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub)
        sub->showMinimized();
    // exec() runs its own event loop, so this window is disabled to keep its buttons from starting
    // another run meanwhile.
    setEnabled(false);
    {
        // The inner block destroys the preview before this window is enabled and shown again.
        report::PreviewDialog preview(std::move(prepared), TMain::Instance() ? static_cast<QWidget*>(TMain::Instance()) : this,
                                      &Printer());
        preview.setObjectName(QStringLiteral("ReportPreview"));
        SetupPreview(preview);
        preview.exec();
    }
    setEnabled(true);
    if (sub)
        sub->showMaximized();
}

void TCashOut::btnPreviewClick()
{
    // An update run has no preview of its own, so the tick is tested here as well as disabling the
    // button.
    if (!opened_ || cbUpdate->isChecked() || !PreValidateRange())
        return;
    report::PreparedReport prepared;
    if (cbDeposits->isChecked()) {
        if (!guarded([&] {
                prepared = deposits_->report().prepare();
                return true;
            }))
            return;
    } else {
        if (!StartRange(false) || !GetReprint())
            return;
        if (!guarded([&] {
                prepared = Composite(reprintFound_);
                return true;
            }))
            return;
    }
    PreviewReport(std::move(prepared));
}

// Takes one of three paths: the deposits list, the start of an update run, or a reprint. The
// update path prints nothing yet; it only opens the panel, and printing waits for btnGoClick.
void TCashOut::btnPrintClick()
{
    if (!opened_ || !PreValidateRange())
        return;
    if (cbDeposits->isChecked()) {
        report::PreparedReport prepared;
        if (guarded([&] {
                prepared = deposits_->report().prepare();
                return true;
            }))
            PrintReport(prepared);
        return;
    }
    if (cbUpdate->isChecked()) {
        // The update run: the open cash out's figures, then the clerk's entries.
        if (!StartRange(true))
            return;
        if (!guarded([this] {
                // These figures stay as they are for the rest of the run: RunCheck compares the
                // clerk's entries with them, and btnGoClick prints and stores a copy.
                figures_ = dm_->Rpt09SetCashout().Shown();
                return true;
            }))
            return;
        ShowFigures();
        // Fills in the total banked and the discrepancy from what the edits hold now, which at
        // first is 0.00 in both.
        RunCheck();
        BankCash->setFocus();
        return;
    }
    if (!StartRange(false) || !GetReprint())
        return;
    report::PreparedReport prepared;
    if (guarded([&] {
            prepared = Composite(reprintFound_);
            return true;
        }))
        PrintReport(prepared);
}

// The deposits list asks for a file name, while the three cash out reports go straight to the
// Export folder under fixed names. No cash out is stored here, even with the update box ticked.
void TCashOut::btnExcelClick()
{
    if (!opened_ || !PreValidateRange())
        return;
    const QString folder = QDir(MainState().GetLocation(TMainState::LocDataFolder)).filePath(QStringLiteral("Export"));
    QDir().mkpath(folder);
    QString error;
    bool written = true;
    if (cbDeposits->isChecked()) {
        TExportDialog* dialog = ExportDialog();
        dialog->SetInitialFolder(folder);
        dialog->ExportLocation->setText(QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("Cashout.xlsx"))));
        // Only 1, the value of QDialog::Accepted, goes on; any other result ends the export
        // without a message.
        if (dialog->exec() != 1)
            return;
        const QString path = QDir::fromNativeSeparators(dialog->ExportLocation->text());
        written = guarded([&] { return report::exportXlsx(deposits_->report().prepare(), path, &error); });
    } else {
        const bool updating = cbUpdate->isChecked();
        if (!StartRange(updating) || !GetReprint())
            return;
        // An update run's banking summary holds the open cash out's figures as they stand.
        if (updating)
            written = guarded([&] {
                // With the panel open, the figures already shown are used together with the typed
                // amounts, so the export agrees with the screen. Otherwise they are worked out
                // afresh.
                TDMTarq::CashOutFigures f = figuresShown_ ? figures_ : dm_->Rpt09SetCashout().Shown();
                if (figuresShown_) {
                    f.BANKCASH = SafeStrToCurr(BankCash->text());
                    f.BANKCC = SafeStrToCurr(BankCC->text());
                }
                dm_->Rpt09SetSummary(Prepared->text(), Checked->text(), f, Reason->toPlainText());
                return true;
            });
        // Writes one layout to its own file if it is ticked. A failure sets written to false,
        // which skips the files after it; those already written stay.
        auto write = [&](QCheckBox* ticked, report::Report& layout, const char* name) {
            if (written && ticked->isChecked())
                written = guarded([&] {
                    return report::exportXlsx(layout.prepare(), QDir(folder).filePath(QString::fromLatin1(name)), &error);
                });
        };
        write(cbRevenue, layout1_->report(), "Cashout1.xlsx");
        write(cbReceipts, layout2_->report(), "Cashout2.xlsx");
        // A reprint without stored figures has no banking summary to export; an update run had its
        // summary set above.
        if (updating || reprintFound_)
            write(cbBanking, layout3_->report(), "Cashout3.xlsx");
    }
    // The error text is filled by the export itself. If a step failed without setting it, nothing
    // more is said here.
    if (written)
        platform::showOk(QStringLiteral("The Excel document has now been created"));
    else if (!error.isEmpty())
        platform::showOk(error);
}

// Copies figures_ into the panel's labels and opens the panel. Each name used here must be a cell
// of kFigureRows, because an unknown key gives a null label that is used at once.
void TCashOut::ShowFigures()
{
    const TDMTarq::CashOutFigures& f = figures_;
    const std::pair<const char*, Currency> values[] = {
        {"HELDBF", f.HELDBF},       {"DEPBF", f.DEPBF},         {"SALESBF", f.SALESBF},
        {"SALESCO", f.SALESCO},     {"HELDREC", f.HELDREC},     {"DEPCC", f.DEPCC},
        {"SALESCC", f.SALESCC},     {"SALESCASH", f.SALESCASH}, {"SALESCHQ", f.SALESCHQ},
        {"SalesTotal", f.SalesTotal()}, {"HELDRCUS", f.HELDRCUS}, {"DEPRCUS", f.DEPRCUS},
        {"HELDRINV", f.HELDRINV},   {"DEPRINV", f.DEPRINV},     {"HELDCF", f.HELDCF},
        {"DEPCF", f.DEPCF},         {"SALESCF", f.SALESCF},     {"DEPCASH", f.DEPCASH},
        {"DEPCHQ", f.DEPCHQ},       {"DepositsTotal", f.DepositsTotal()}, {"TotalCards", f.TotalCards()},
        {"TotalCash", f.TotalCash()}, {"TotalCheques", f.TotalCheques()}, {"TotalTotal", f.TotalReceipts()}};
    for (const auto& [name, value] : values)
        figureLabels_.value(QString::fromLatin1(name))->setText(FormatAmount7(value));
    TotalReceipts->setText(FormatAmount7(f.ReceiptsLessRefunds()));
    // From here on the exit handlers and btnGoClick act; before this they return at once.
    figuresShown_ = true;
    UpdatePanel->show();
    UpdatePanel->raise();
}

// Works out the banking check from figures_ and the two amounts as they stand in the edits. It
// changes only the display, so it can run as often as a field is left.
void TCashOut::RunCheck()
{
    const TDMTarq::BankingCheck c =
        TDMTarq::Rpt09CashoutTotals(figures_, SafeStrToCurr(BankCash->text()), SafeStrToCurr(BankCC->text()));
    TotalBanked->setText(FormatAmount7(c.banked));
    Discrepancy->setText(FormatAmount7(c.discrepancy));
    TotalReceipts->setText(FormatAmount7(c.totalReceipts));
    if (c.balanced) {
        // The reason is cleared and not just hidden, because btnGoClick reads the edit whether it
        // is visible or not. A balanced cash out would otherwise carry a reason typed earlier.
        Reason->clear();
        ReasonPanel->hide();
    } else {
        ReasonPanel->show();
    }
}

// Accepts amounts from -999999.99 to 9999999.99. If the amount is refused, the totals keep their
// last values.
void TCashOut::BankCashExit()
{
    if (!figuresShown_)
        return;
    if (ValidateCurrencyEdit(BankCash, QStringLiteral("%7.2f"), Currency::fromDouble(9999999.99),
                             Currency::fromDouble(-999999.99)))
        RunCheck();
}

// Keeps the same limits as the cash amount, so the two edits have to be changed together.
void TCashOut::BankCCExit()
{
    if (!figuresShown_)
        return;
    if (ValidateCurrencyEdit(BankCC, QStringLiteral("%7.2f"), Currency::fromDouble(9999999.99),
                             Currency::fromDouble(-999999.99)))
        RunCheck();
}

// Serves the two names and the reason. None of them is checked; leaving one just brings the totals
// up to date.
void TCashOut::PreparedExit()
{
    if (figuresShown_)
        RunCheck();
}

// Finishes the update run: prints the reports with the clerk's entries, then stores the cash out
// and moves on to the next number. The window closes at the end even if printing failed; nothing
// has been added in that case.
void TCashOut::btnGoClick()
{
    if (!figuresShown_)
        return;
    ProcessingPanel->show();
    ProcessingPanel->raise();
    // Lets the panel paint before the long work starts. User input is held back, so a second click
    // cannot enter this method again.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    TDMTarq::CashOutFigures f = figures_;
    f.BANKCASH = SafeStrToCurr(BankCash->text());
    f.BANKCC = SafeStrToCurr(BankCC->text());
    // The texts are read once, so the printed summary and the stored cash out hold the same
    // entries.
    const QString prepared = Prepared->text();
    const QString checked = Checked->text();
    const QString reason = Reason->toPlainText();
    report::PreparedReport all;
    const bool ready = guarded([&] {
        // The summary has to be set before Composite prepares the layouts, since it carries the
        // clerk's amounts, names and reason.
        dm_->Rpt09SetSummary(prepared, checked, f, reason);
        all = Composite(true);
        return true;
    });
    // The cash out is stored only when its reports went to the printer; while the main
    // window's debugging switch is on they are shown on screen instead.
    bool stored = ready;
    // This branch leaves stored at true, so the cash out is also stored once the preview is
    // closed.
    if (ready && TMain::DebuggingOn())
        PreviewReport(all);
    else if (ready)
        stored = PrintReport(all);
    if (stored) {
        guarded([&] {
            // The call returns the number of the next cash out, which becomes the current one in
            // the shared state. current_ is not changed, as the window is about to close.
            const Currency next = dm_->Rpt09AddCashout(prepared, checked, f, reason);
            MainState().SetLocation(TMainState::LocCashOut, FormatNumber6(next));
            return true;
        });
    }
    ProcessingPanel->hide();
    CloseChildScreen(this);
}

// Only btnGoClick calls Rpt09AddCashout, so leaving this way stores no cash out.
void TCashOut::btnRejectClick() { CloseChildScreen(this); }

void TCashOut::btnCloseClick() { CloseChildScreen(this); }

// Escape closes the window like the close button, provided that the focused control has not used
// the key itself.
void TCashOut::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        CloseChildScreen(this);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Gives back what the constructor took. closed_ is set first, so neither the destructor nor a
// further close event repeats the work.
void TCashOut::FormClose()
{
    closed_ = true;
    if (TMain* m = TMain::Instance(); m && holdsControl_)
        m->OpenControlFile(false, false);
    if (dm_) {
        dm_->SetActive(false);
        dm_->CloseTables();
        // The pointers are cleared before the layouts are destroyed, and the module goes after the
        // layouts that refer to it.
        dm_->QRCashOut1 = nullptr;
        dm_->QRCashout2 = nullptr;
        dm_->QRCashout3 = nullptr;
        dm_->QRDepositList = nullptr;
    }
    layout1_.reset();
    layout2_.reset();
    layout3_.reset();
    deposits_.reset();
    delete dm_;
    dm_ = nullptr;
    if (TMain* m = TMain::Instance())
        m->SetMenuItems(true, QString());
}

void TCashOut::closeEvent(QCloseEvent* event)
{
    // Everything is released at the close itself and not left to the destructor, so the menu and
    // the control file are free even if the widget lives on for a while.
    if (!closed_)
        FormClose();
    event->accept();
}
