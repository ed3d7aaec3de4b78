#pragma once
// TCashOut: the cash-out window. It holds the control file exclusively while open, so no
// other copy of the program is in.
//
// - Update run ("Update cashout" ticked, Print): the figures of the open cash out are shown;
//   the clerk enters what was banked and the names, and the banking check shows the
//   discrepancy (and asks for a reason) until cash and cheques, cards and the total agree to
//   the penny. "Print Cashout" prints the chosen reports and the banking summary and, once
//   printing went ahead, stores the cash out in one transaction (its record, the next
//   cash-out number, the date of the last cash out); "Reject" and Close store nothing.
// - Reprint ("Update cashout" unticked): preview, print or export the revenue analysis, the
//   cash receipts and the banking summary of a range of stored cash outs.
// - "Advanced deposits held": the list of deposits held and banked on open bookings.
//
// The figures and the store are the report data module's (engine 09); the window shows them.
#include "reports/dmtarq/DMTarq.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QToolButton;
class TExportDialog;
class TQRCashOut1;
class TQRCashout2;
class TQRCashout3;
class TQRDepositList;

namespace report {
class PreparedReport;
class ReportPrinter;
}

class TCashOut : public QWidget {
    Q_OBJECT
public:
    using PrinterSetup = std::function<bool(report::ReportPrinter& printer, QWidget* parent, int pageCount)>;

    explicit TCashOut(QWidget* parent = nullptr);
    ~TCashOut() override;

    QToolBar* ButtonBar = nullptr;
    QToolButton* btnPreview = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnExcel = nullptr;
    QToolButton* btnClose = nullptr;
    QCheckBox* cbUpdate = nullptr;
    QFrame* ReprintPanel = nullptr;
    QLineEdit* FromCashOut = nullptr;
    QLineEdit* ToCashOut = nullptr;
    QCheckBox* cbDeposits = nullptr;
    QGroupBox* ReportOptions = nullptr;
    QCheckBox* cbRevenue = nullptr;  // "Revenue analysis"
    QCheckBox* cbReceipts = nullptr; // "Cash receipts"
    QCheckBox* cbBanking = nullptr;  // "Banking summary"
    QLabel* CurrentNumber = nullptr;
    QLabel* UpdatingNumber = nullptr;
    QFrame* UpdatePanel = nullptr;
    QLineEdit* BankCash = nullptr;
    QLineEdit* BankCC = nullptr;
    QLabel* TotalBanked = nullptr;
    QLabel* TotalReceipts = nullptr;
    QLabel* Discrepancy = nullptr;
    QLineEdit* Prepared = nullptr;
    QLineEdit* Checked = nullptr;
    QFrame* ReasonPanel = nullptr;
    QPlainTextEdit* Reason = nullptr;
    QPushButton* btnGo = nullptr;
    QPushButton* btnReject = nullptr;
    QFrame* ProcessingPanel = nullptr;

    // The labels of the figures, by the names of their values ("HELDBF", ..., "TotalTotal").
    QLabel* Figure(const QString& name) const;

    bool Opened() const { return opened_; }
    TDMTarq* Module() const { return dm_; }
    // The figures on the update panel (as shown).
    const TDMTarq::CashOutFigures& Figures() const { return figures_; }

    void btnPreviewClick();
    void btnPrintClick();
    void btnExcelClick();
    void btnCloseClick();
    void cbUpdateClick();
    void cbDepositsClick();
    bool PreValidateRange();
    void btnGoClick();
    void btnRejectClick();
    void BankCashExit();
    void BankCCExit();
    void PreparedExit();

    void SetPrinterSetup(PrinterSetup setup) { printerSetup_ = std::move(setup); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormClose();
    // The reports of a reprint (or an update run's export), as ticked.
    report::PreparedReport Composite(bool withBanking);
    bool PrintReport(const report::PreparedReport& prepared);
    void PreviewReport(report::PreparedReport prepared);
    void ShowFigures();
    void RunCheck();
    bool StartRange(bool updating);
    bool GetReprint();
    TExportDialog* ExportDialog();
    report::ReportPrinter& Printer();

    TDMTarq* dm_ = nullptr;
    std::unique_ptr<TQRCashOut1> layout1_;
    std::unique_ptr<TQRCashout2> layout2_;
    std::unique_ptr<TQRCashout3> layout3_;
    std::unique_ptr<TQRDepositList> deposits_;
    std::unique_ptr<report::ReportPrinter> printer_;
    PrinterSetup printerSetup_;
    TExportDialog* ownExport_ = nullptr;
    QHash<QString, QLabel*> figureLabels_;
    TDMTarq::CashOutFigures figures_;
    bool figuresShown_ = false;
    bool reprintFound_ = false;
    qint64 current_ = 0;
    bool opened_ = false;
    bool closed_ = false;
    bool holdsControl_ = false;
};
