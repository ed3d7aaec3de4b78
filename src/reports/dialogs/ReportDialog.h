#pragma once
// TReportDialog: the frame every report dialog of the "&Reports" menu follows. The window is
// a child of the main window; it switches the main menu off while it is open, runs its
// report's Create step (closing at once when a table cannot be opened) and offers the tool
// buttons Preview, Print, Excel and Close, a progress panel and month lists and year edits
// for date ranges.
//
// - Preview: the report's SetVars and Initialise steps, then the window minimises and
//   disables itself while the modal preview shows, and comes back maximised.
// - Print: SetVars, TMain::ProceedWithReport, Initialise, the progress panel, the printer
//   set-up and the printing (nothing when the set-up is cancelled).
// - Excel: SetVars, Initialise, the export dialog proposing the report's file in the data
//   folder's Export folder; when it is accepted the report is written there as a spreadsheet
//   and "The Excel document has now been created" is shown.
// - While the report's figures are worked out and its pages laid out, printed or exported,
//   the window has its turns (report::WindowTurns): it goes on painting, and what the clerk
//   clicks or types meanwhile waits until the work is over.
// - Enter in an option control moves on; a year edit is checked when it is left (1998 to
//   2050) and keeps the focus when refused; the year edits are checked again before a run.
// - Close: the report's own clean-up, the main menu back, the window frees itself.
//
// A report dialog derives from it, builds its option controls into Options, runs its Create
// step and calls CreateDone(ok), and supplies the steps below.
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;
class TExportDialog;

namespace db {
class Table;
}
namespace dataui {
class DataLink;
class FieldLabel;
}
namespace report {
class Report;
class ReportPrinter;
}

class TReportDialog : public QWidget {
    Q_OBJECT
public:
    // The printer set-up before printing: false when cancelled. Replaceable (tests choose a
    // PDF file instead of showing the printer dialog).
    using PrinterSetup = std::function<bool(report::ReportPrinter& printer, QWidget* parent, int pageCount)>;

    explicit TReportDialog(const QString& title, QWidget* parent = nullptr);
    ~TReportDialog() override;

    QToolBar* ButtonBar = nullptr;
    QToolButton* btnPreview = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnExcel = nullptr;
    QToolButton* btnClose = nullptr;
    QWidget* Options = nullptr;       // the report's option controls
    QFrame* PanelProgress = nullptr;  // shown while printing and exporting
    QLabel* ProgressCaption = nullptr;
    dataui::FieldLabel* ProgressText = nullptr; // the record being processed

    // False when the Create step failed (the window is closing).
    bool Opened() const { return opened_; }
    QString Caption() const { return caption_; }

    void btnPreviewClick();
    void btnPrintClick();
    void btnExcelClick();
    void btnCloseClick();

    void SetPrinterSetup(PrinterSetup setup) { printerSetup_ = std::move(setup); }
    // Whether the last Print run reached the printer (not refused, nor cancelled at the set-up).
    bool LastPrintDone() const { return lastPrintDone_; }
    report::ReportPrinter& Printer();

    // A drop-down of the twelve month names (index 0 January) and a four-digit year edit,
    // with their caption, on a row of the options.
    QComboBox* AddMonthList(const QString& objectName);
    QLineEdit* AddYearEdit(const QString& objectName);
    // Checks a year edit: "%4.0f" between 1998 and 2050; false (focus back) when refused.
    static bool ValidateYear(QLineEdit* edit);

protected:
    // The steps of the dialog's report.
    virtual bool ReportSetVars() = 0;
    virtual void ReportInitialise() = 0;
    virtual report::Report& Layout() = 0;
    // The export file's name, proposed in the data folder's Export folder.
    virtual QString ExportFileName() const = 0;
    // Frees the report's module and layouts (calculated fields off first).
    virtual void ReportClose() = 0;
    // After each preview, print or export run, whatever its outcome (a report that filters
    // its tables for a run clears the filters here).
    virtual void ReportDone() {}
    // Whether closing gives the main menu back (a dialog started by the program itself before
    // the menu is in use leaves it as it is).
    virtual bool RestoresMenu() const { return true; }
    // Whether the run under way is the Excel export (not a preview or print).
    bool Exporting() const { return exporting_; }
    // Lets go of the report's tables and runs ReportClose, once (on closing; a report
    // dialog's destructor calls it too).
    void CloseReport();

    // After the Create step: on failure the window closes at once.
    void CreateDone(bool ok);
    // The progress panel: the caption and the field of the table processed.
    void BindProgress(const QString& caption, db::Table& table, const QString& field);
    void ShowProgress(bool on);

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The year edits hold years between 1998 and 2050.
    bool ValidateYears();
    // SetVars and Initialise; false when the options are refused (or the tables fail).
    bool StartRun();
    void runPreview();
    void runPrint();
    void runExcel();
    TExportDialog* ExportDialog();
    void FormClose();

    QString caption_;
    bool opened_ = false;
    bool closed_ = false;
    bool released_ = false;
    bool validating_ = false;
    bool lastPrintDone_ = false;
    bool exporting_ = false;
    QList<QLineEdit*> years_;
    std::unique_ptr<report::ReportPrinter> printer_;
    PrinterSetup printerSetup_;
    TExportDialog* ownExport_ = nullptr;
    std::unique_ptr<dataui::DataLink> progressLink_;
};
