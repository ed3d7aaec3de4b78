#pragma once
// TPrintSavedReport ("Print saved reports"): shows or prints again a report a month end
// saved, chosen by report and calendar month. A saved PDF goes to the desktop's PDF viewer;
// a report saved only in the report layer's own file is previewed or printed here.
#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;
class QToolButton;
namespace report {
class ReportPrinter;
}

class TPrintSavedReport : public QWidget {
    Q_OBJECT
public:
    // The printer set-up before printing: false when cancelled. Replaceable (tests).
    using PrinterSetup = std::function<bool(report::ReportPrinter& printer, QWidget* parent)>;
    static void SetPrinterSetup(PrinterSetup setup);

    explicit TPrintSavedReport(QWidget* parent = nullptr);
    ~TPrintSavedReport() override;

    QLineEdit* RunYear = nullptr;
    QComboBox* RunMonth = nullptr;
    QComboBox* ReportOption = nullptr;
    QComboBox* ReportNo = nullptr; // hidden: the saved-report number of each title
    QToolButton* btnPreview = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnClose = nullptr;

    void btnPreviewClick() { OpenSavedReport(true); }
    void btnPrintClick() { OpenSavedReport(false); }
    void btnCloseClick();
    void OpenSavedReport(bool preview);

    // The saved report files of a choice, in the month-end folder: the stem (number, year
    // "%4.0d", period "%2.0d") for the calendar month and year with the year-end month.
    static QString SavedReportStem(const QString& number, int month, int year, int yearEnd);

private:
    void FormClose();
    bool closed_ = false;
};
