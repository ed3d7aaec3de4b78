#pragma once
// TMonthEnd ("Month End Processing"): closes the site's accounting period. Opening takes the
// data for itself alone, backs the data up, refuses while closed agreements are not invoiced
// and shows the cash out that closes the month; "Run the month end" fetches the scheme's
// rates, produces and saves every month-end report, closes the period, builds the month-end
// archive and sends it to the scheme. When last month's data were not sent, the window only
// offers "Resend".
#include "reports/monthend/MonthEndRun.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class TFileTransfer;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
namespace dataui {
class DataLink;
}
namespace db {
class Table;
}
namespace report {
class ReportPrinter;
}

class TMonthEnd : public QWidget {
    Q_OBJECT
public:
    // The printer set-up before the run: false when cancelled. Replaceable (tests print to a file).
    using PrinterSetup = std::function<bool(report::ReportPrinter& printer, QWidget* parent)>;
    static void SetPrinterSetup(PrinterSetup setup);

    explicit TMonthEnd(QWidget* parent = nullptr);
    ~TMonthEnd() override;

    // The FTP client and the site number the run uses (by default the main window's).
    void SetTransfer(TFileTransfer* transfer, const QString& siteNumber);

    // False when opening failed (the window is closing).
    bool Opened() const { return opened_; }
    TMonthEndRun& Run() { return *run_; }

    QFrame* EOMPanel = nullptr;
    QLabel* MonthEndPeriod = nullptr;
    std::array<QCheckBox*, 6> Optionals{};
    std::array<QCheckBox*, 3> ReportOptions{};
    QWidget* InsurancePanel = nullptr;
    QLabel* SIPrint = nullptr;
    QLabel* LocStat = nullptr;
    QLabel* VclPremReport = nullptr;
    QFrame* UpdatePanel = nullptr;
    QLineEdit* BankCash = nullptr;
    QLineEdit* BankCC = nullptr;
    QLineEdit* Prepared = nullptr;
    QLineEdit* Checked = nullptr;
    QFrame* DiscrepancyPanel = nullptr;
    QPlainTextEdit* F_Reason = nullptr;
    QPlainTextEdit* LocationDetails = nullptr;
    QFrame* ReEMailPanel = nullptr;
    QLabel* ResendMessage = nullptr;
    QPushButton* btnResendEMail = nullptr;
    QFrame* PanelProgress = nullptr;
    QFrame* ZipPanel = nullptr;
    QProgressBar* ZipProgress = nullptr;
    QPlainTextEdit* BUMemo = nullptr;
    QLabel* ProcessReport = nullptr;
    QFrame* UnitPanel = nullptr;   // "Processing unit" and the vehicle's unit
    QLabel* ProcessUnit = nullptr;
    QFrame* MainPanel = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnPrint = nullptr;

    void btnGoClick();
    void btnResendEMailClick();
    void btnCloseClick();
    void BankCashExit();
    void BankCCExit();
    void PreparedExit();

    // The cash-out label of the panel by its name ("HeldBF", ..., "Discrepancy").
    QLabel* CashLabel(const QString& name) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildScreen();
    bool FormCreate();
    void FormClose();
    bool PreMonthEndBackup();
    // When the last period's archive is missing (the program ended between closing the period
    // and writing the archive), makes it from the saved reports and exchange tables that run
    // left, as the run would have, so that a resend has it to send.
    void MakeMissingArchive();
    void ShowCashOut();
    void CashoutTotals();
    // The run itself, between taking the data and the final message; false when it stopped.
    bool RunTheMonthEnd(QString& message);
    int DownloadRates();
    // Copies the downloaded rates and underwriter into SYSTEM for the calendar month and
    // reloads the shared state from it.
    void ApplyDownloadedRates(int year, int month);
    bool SendMonthEndData();
    void ClearSubmissionFlags();
    bool HoldControlFile();
    void ReleaseControlFile();

    TFileTransfer* Transfer() const;

    std::unique_ptr<TMonthEndRun> run_;
    std::unique_ptr<dataui::DataLink> unitLink_; // the unit panel's view of the vehicles
    TFileTransfer* transfer_ = nullptr;
    std::unique_ptr<db::Table> mail_;
    TDMTarq::CashOutFigures figures_;
    bool opened_ = false;
    bool closed_ = false;
    bool holdsControl_ = false;
    bool zipping_ = false;
    bool reportsStarted_ = false; // the run has left the options for its progress panel
    bool resendMode_ = false;
};
