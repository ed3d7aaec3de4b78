/*
 * Gives the report dialogs their shared window and runs their reports. A derived constructor adds
 * its options and ends with CreateDone; each button then goes through StartRun, which checks the
 * years and calls ReportSetVars, followed by ReportInitialise and the preparing of the layout. The
 * click methods wrap the run methods so that ReportDone follows however the run ended. The flags
 * opened_, closed_ and released_ keep runs off a failed dialog and let the clean-up happen once.
 */
#include "reports/dialogs/ReportDialog.h"

#include "dataui/DataLink.h"
#include "dataui/EnterMovesOn.h"
#include "dataui/FieldLabel.h"
#include "db/DbError.h"
#include "db/PgConnection.h"
#include "main/SharedState.h"
#include "main/dialogs/ExportDialog.h"
#include "main/genfunc/ControlFunctions.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/shell/MainWindow.h"
#include "main/shell/ScreenRegistry.h"
#include "platform/MessageResponder.h"
#include "report/PreviewDialog.h"
#include "report/Report.h"
#include "report/ReportPrinter.h"
#include "report/SpreadsheetExport.h"
#include "report/WorkTurns.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include "reports/dialogs/DialogParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using reportdialogs::guarded;
using reportdialogs::toolButton;

TReportDialog::TReportDialog(const QString& title, QWidget* parent)
    : QWidget(parent)
{
    // The menu command's caption; without one, the report's own title.
    caption_ = MainState().GetLocation(TMainState::LocScreenCaption);
    if (caption_.isEmpty())
        caption_ = title;
    setWindowTitle(caption_);

    ButtonBar = new QToolBar(this);
    ButtonBar->setObjectName(QStringLiteral("ButtonBar"));
    btnPreview = toolButton(ButtonBar, "btnPreview", QStringLiteral("Preview"), QStringLiteral("Print the report on screen"));
    btnPrint = toolButton(ButtonBar, "btnPrint", QStringLiteral("Print"), QStringLiteral("Print the report"));
    btnExcel = toolButton(ButtonBar, "btnExcel", QStringLiteral("Excel"), QStringLiteral("Export the report to Excel"));
    btnClose = toolButton(ButtonBar, "btnClose", QStringLiteral("Close"), QStringLiteral("Return to main menu"));
    connect(btnPreview, &QToolButton::clicked, this, &TReportDialog::btnPreviewClick);
    connect(btnPrint, &QToolButton::clicked, this, &TReportDialog::btnPrintClick);
    connect(btnExcel, &QToolButton::clicked, this, &TReportDialog::btnExcelClick);
    connect(btnClose, &QToolButton::clicked, this, &TReportDialog::btnCloseClick);

    Options = new QWidget(this);
    Options->setObjectName(QStringLiteral("Options"));
    auto* options = new QVBoxLayout(Options);
    options->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    PanelProgress = new QFrame(this);
    PanelProgress->setObjectName(QStringLiteral("PanelProgress"));
    PanelProgress->setFrameShape(QFrame::Panel);
    PanelProgress->setFrameShadow(QFrame::Raised);
    ProgressCaption = new QLabel(PanelProgress);
    ProgressText = new dataui::FieldLabel(PanelProgress);
    ProgressText->setObjectName(QStringLiteral("ProgressText"));
    auto* progress = new QHBoxLayout(PanelProgress);
    progress->addWidget(ProgressCaption);
    progress->addWidget(ProgressText, 1);
    PanelProgress->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ButtonBar);
    layout->addWidget(Options, 1);
    layout->addWidget(PanelProgress);

    new dataui::EnterMovesOn(this);
    if (TMain* m = TMain::Instance())
        m->SetMenuItems(false, caption_);
}

// Defined here, where the types held by the unique_ptr members are complete. It cannot call
// CloseReport, since ReportClose is pure virtual by this point; derived destructors do that.
TReportDialog::~TReportDialog() = default;

report::ReportPrinter& TReportDialog::Printer()
{
    // Made on first use and then kept, so the preview and later prints share one printer object.
    if (!printer_)
        printer_ = std::make_unique<report::ReportPrinter>();
    return *printer_;
}

QComboBox* TReportDialog::AddMonthList(const QString& objectName)
{
    auto* list = new QComboBox(Options);
    list->setObjectName(objectName);
    for (int m = 1; m <= 12; ++m)
        list->addItem(MonthName(m));
    return list;
}

QLineEdit* TReportDialog::AddYearEdit(const QString& objectName)
{
    auto* edit = new QLineEdit(Options);
    edit->setObjectName(objectName);
    edit->setMaxLength(4);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    // The filter checks the edit when it is left, and the years_ list has it checked again before
    // a run.
    edit->installEventFilter(this);
    years_ << edit;
    return edit;
}

bool TReportDialog::ValidateYear(QLineEdit* edit)
{
    // The upper limit is passed before the lower one.
    return ValidateCurrencyEdit(edit, QStringLiteral("%4.0f"), Currency::fromInt(2050), Currency::fromInt(1998));
}

bool TReportDialog::ValidateYears()
{
    // Stops at the first refused year, so the user is told of one at a time.
    for (QLineEdit* edit : years_)
        if (!ValidateYear(edit))
            return false;
    return true;
}

bool TReportDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A year edit is checked when the user leaves it for another control of this window (not
    // when a message box or another window takes the focus, nor when the window closes).
    if (event->type() == QEvent::FocusOut && !validating_) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (edit && years_.contains(edit) && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason
            && !closed_ && isAncestorOf(QApplication::focusWidget())) {
            // Checking can itself move the focus, by a message or by returning to the edit; the
            // flag keeps that from starting a second check.
            validating_ = true;
            ValidateYear(edit);
            validating_ = false;
        }
    }
    // The event is passed on, so the edit still handles its loss of focus.
    return QWidget::eventFilter(watched, event);
}

void TReportDialog::CreateDone(bool ok)
{
    // On failure this stays false, so StartRun refuses and no ReportDone is called on a report
    // that was never set up.
    opened_ = ok;
    if (!ok) {
        // The Create step has told the user; the window goes once it has been placed.
        db::PgConnection::whenNotWaiting(this, [this] { CloseChildScreen(this); });
    }
}

void TReportDialog::BindProgress(const QString& caption, db::Table& table, const QString& field)
{
    ProgressCaption->setText(caption);
    // The link is tied to a table of the report's module, which is why CloseReport drops it before
    // ReportClose frees the module.
    progressLink_ = std::make_unique<dataui::DataLink>(table);
    ProgressText->bind(progressLink_.get(), field);
}

void TReportDialog::ShowProgress(bool on)
{
    PanelProgress->setVisible(on);
    if (on)
        report::workTurnNow();
}

// Covers the checks and SetVars only; each caller runs ReportInitialise itself afterwards. False
// means the run must stop.
bool TReportDialog::StartRun()
{
    if (!opened_ || !ValidateYears())
        return false;
    return guarded([this] {
        const report::WindowTurns turns;
        return ReportSetVars();
    });
}

void TReportDialog::btnPreviewClick()
{
    runPreview();
    // The dialog may have been closed during the run; released_ then shows that the module
    // ReportDone would work on is gone.
    if (opened_ && !released_)
        ReportDone();
}

void TReportDialog::runPreview()
{
    if (!StartRun())
        return;
    // The pages are complete before the window is minimised, so a failure while preparing them
    // leaves the window as it was.
    report::PreparedReport prepared;
    if (!guarded([&] {
            const report::WindowTurns turns;
            ReportInitialise();
            prepared = Layout().prepare();
            return true;
        }))
        return;
    // Null when the dialog is not inside a sub-window of the main window; minimising and
    // maximising are then skipped.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub)
        sub->showMinimized();
    setEnabled(false);
    {
        // The preview hangs on the main window where there is one, since this window is minimised.
        // The block destroys the preview before this window is enabled again.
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

void TReportDialog::btnPrintClick()
{
    runPrint();
    if (opened_ && !released_)
        ReportDone();
}

void TReportDialog::runPrint()
{
    // Reset first, so that a refused or cancelled run cannot pass for an earlier successful one;
    // the nominal analysis relies on this before it clears totals.
    lastPrintDone_ = false;
    if (!StartRun())
        return;
    if (TMain* m = TMain::Instance(); m && !m->ProceedWithReport())
        return;
    report::PreparedReport prepared;
    bool ok = false;
    {
        // The turns end with this block, before the printer set-up is shown.
        const report::WindowTurns turns;
        ShowProgress(true);
        ok = guarded([&] {
            ReportInitialise();
            prepared = Layout().prepare();
            return true;
        });
    }
    if (ok) {
        // A set-up given through SetPrinterSetup takes the place of the printer's own.
        const PrinterSetup setup = printerSetup_ ? printerSetup_ : [](report::ReportPrinter& p, QWidget* parent, int pages) {
            return p.setup(parent, pages);
        };
        // A cancelled set-up gives no message and leaves lastPrintDone_ false.
        if (setup(Printer(), this, prepared.pageCount())) {
            QString error;
            if (!Printer().print(prepared, &error))
                platform::showOk(error);
            else
                lastPrintDone_ = true;
        }
    }
    // Reached after a failure, a cancelled set-up or a finished print alike, so the panel does not
    // stay up.
    ShowProgress(false);
}

// Prefers the main window's export dialog; failing that, it makes one of its own, once, as a child
// of this window.
TExportDialog* TReportDialog::ExportDialog()
{
    if (TMain* m = TMain::Instance(); m && m->ExportDialog())
        return m->ExportDialog();
    if (!ownExport_)
        ownExport_ = new TExportDialog(this);
    return ownExport_;
}

void TReportDialog::btnExcelClick()
{
    runExcel();
    if (opened_ && !released_)
        ReportDone();
}

void TReportDialog::runExcel()
{
    if (!StartRun())
        return;
    // Exporting() is true only inside ReportInitialise: ReportSetVars has already run in StartRun,
    // and the pages are prepared after the flag is off again.
    exporting_ = true;
    const bool initialised = guarded([this] {
        const report::WindowTurns turns;
        ReportInitialise();
        return true;
    });
    exporting_ = false;
    if (!initialised)
        return;
    const QString folder = QDir(MainState().GetLocation(TMainState::LocDataFolder)).filePath(QStringLiteral("Export"));
    // mkpath also succeeds when the folder exists.
    QDir().mkpath(folder);
    TExportDialog* dialog = ExportDialog();
    dialog->SetInitialFolder(folder);
    // The path is shown with the platform's separators and turned back to Qt's form when read
    // below.
    dialog->ExportLocation->setText(QDir::toNativeSeparators(QDir(folder).filePath(ExportFileName())));
    // Any result but 1 ends the run with no spreadsheet written.
    if (dialog->exec() != 1)
        return;
    const QString path = QDir::fromNativeSeparators(dialog->ExportLocation->text());
    QString error;
    bool written = false;
    {
        const report::WindowTurns turns;
        ShowProgress(true);
        // The layout is prepared only now, so a cancelled dialog costs no page work.
        written = guarded([&] { return report::exportXlsx(Layout().prepare(), path, &error); });
    }
    ShowProgress(false);
    // If the work fails with no error text set, no message is shown from here.
    if (written)
        platform::showOk(QStringLiteral("The Excel document has now been created"));
    else if (!error.isEmpty())
        platform::showOk(error);
}

void TReportDialog::btnCloseClick() { CloseChildScreen(this); }

void TReportDialog::CloseReport()
{
    if (released_)
        return;
    // Set before ReportClose, so a second call, as from the destructor after a normal close,
    // returns at once.
    released_ = true;
    progressLink_.reset();
    ReportClose();
}

void TReportDialog::FormClose()
{
    // Set first, because taking the window down can move the focus and eventFilter must not check
    // years then.
    closed_ = true;
    CloseReport();
    if (TMain* m = TMain::Instance(); m && RestoresMenu())
        m->SetMenuItems(true, QString());
}

void TReportDialog::closeEvent(QCloseEvent* event)
{
    // A repeated close event is accepted without running the clean-up again.
    if (!closed_)
        FormClose();
    event->accept();
}

bool TReportDialog::event(QEvent* event)
{
    // Shown as a child window of the main window: left through Close, no border icons.
    if (event->type() == QEvent::ParentChange) {
        // The parent changes when the dialog is put into a sub-window; with another kind of parent
        // the cast gives null and no flags are touched.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    }
    return QWidget::event(event);
}
