#pragma once
// TVclValue: the dialog of the fleet insurance and MID reports (011) and of the MID
// submission. The run mode (shared location 15) tells how it was started: empty from the
// reports menu (the user chooses a report), "MID" from the main menu's "&Submit MID" and
// "AUTO" at start-up when the return is overdue; in the last two the submission starts by
// itself and the window closes after it.
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TDMTarq;
class TFileTransfer;
class TQRVclValue;

class TVclValue : public TReportDialog {
    Q_OBJECT
public:
    explicit TVclValue(QWidget* parent = nullptr);
    ~TVclValue() override;

    QComboBox* cbOptions = nullptr;
    QLabel* LastMID = nullptr;       // "MID report last submitted on" and the date
    QToolButton* btnMID = nullptr;   // "Submit the MID report to the Internet"
    QPushButton* btnSubmit = nullptr; // "Send MID report to Internet"
    QFrame* ZipPanel = nullptr;       // "Zip progress" while the return is zipped
    QProgressBar* ZipProgress = nullptr;
    QPlainTextEdit* ZipMemo = nullptr;
    QFrame* UpdatePanel = nullptr;    // "Updating vehicle" and the registration being marked
    QLabel* UpdateReg = nullptr;
    TDMTarq* Module() const { return dm_; }
    TQRVclValue* Layout18() const { return layout_.get(); }

    // The transfer and the site number the submission uses (the main window's by default).
    void SetTransfer(TFileTransfer* transfer, const QString& siteNumber);
    // Item 5 selected and sent as the Excel button would; returns whether it was sent.
    bool btnMIDClick();
    bool SubmitMID();
    // Keeps the switches of the selected item in the layout and initialises the run.
    bool SetFlags(bool evenWhenEmpty);

protected:
    bool ReportSetVars() override;
    void ReportInitialise() override {}
    report::Report& Layout() override;
    QString ExportFileName() const override { return QStringLiteral("MID.xlsx"); }
    void ReportClose() override;
    bool RestoresMenu() const override;

private:
    void excelClick();
    bool automatic() const;

    TDMTarq* dm_ = nullptr;
    std::unique_ptr<TQRVclValue> layout_;
    TFileTransfer* transfer_ = nullptr;
    QString siteNumber_;
    bool transferSet_ = false;
    bool previewing_ = false;
    QString mode_;
};
