#pragma once
// TAccMce: the claim window. It records an accident or theft claim of a fleet vehicle in
// the claim log: for a new claim an entry panel takes the incident date and time (which must
// lie within the rental or the vehicle's time on the fleet) and the driver (one of the
// agreement's drivers, or one not on file); the claim is then filled in on its pages and,
// when accepted, its claim form is printed. Made once for the run; each use is SetNewClaim
// and a modal showing.
#include "booking/claims/ClaimRules.h"
#include "db/Table.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QWidget;
namespace platform {
class PageControl;
}
class TQRAccForm;
struct TClaimFormData;

namespace dataui {
class DataLink;
}
namespace report {
class ReportPrinter;
}

class TAccMce : public QDialog {
    Q_OBJECT
public:
    explicit TAccMce(QWidget* parent = nullptr);
    ~TAccMce() override;

    // Prepares the next showing: a new claim or an existing one, whether the driver choice
    // is shown (claims from an agreement), the claim type (0 accident, 1 theft), the vehicle,
    // the agreement (0 for a fleet claim) and the claim number (0 for a new claim).
    void SetNewClaim(bool isNew, bool showDriverChoice, int claimType, qint64 unit, qint64 agreement, qint64 claim);

    // The printer set-up before the claim form prints: false when cancelled. Replaceable
    // (tests choose a PDF file instead of showing the printer dialog).
    using PrinterSetup = std::function<bool(report::ReportPrinter& printer, QWidget* parent)>;
    void SetPrinterSetup(PrinterSetup setup) { printerSetup_ = std::move(setup); }

    // Operations of the window (the buttons and field exits call them).
    void ActivateForm();
    bool IncidentDateExit();
    bool IncidentTimeExit();
    void cbRenterExit();
    void UpdateAddButton();
    void btnAddClick();
    void btnCancelClick();
    void btnPrintClick();
    void btnRejectClick();
    void Question1Exit();
    void Question2Exit();
    void Question4Exit();
    void DOBExit();
    void cbConsentExit();

    // State of the showing, for the screens that call it and for tests.
    const claims::ClaimPeriod& Period() const { return period_; }
    bool Printed() const { return printed_; }
    qint64 ClaimNumber() const { return claim_; }
    db::Table& Claims() { return accident_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    QWidget* buildEntryPanel();
    void buildPages();
    void buildClaimPages();
    void showVehicleDetails();
    QWidget* fieldPage(const QString& title, const QList<QPair<QString, QString>>& fields);
    QWidget* addField(QWidget* page, const QString& caption, const QString& field);
    void closeTables();
    bool openTables();
    void fillDriverChoice();
    void showEntryPanel(bool on);
    void setPages();
    void showQuestionFields();
    void InsertClaim(const QDate& incident, const QString& timeText, const claims::UnlistedDriver* typed);
    void fillDriverFromRenter();
    TClaimFormData formData();
    void goToPage(const QString& objectName, const QString& focusField);
    void finishShowing();

    // Claim context.
    bool isNew_ = true;
    bool driverChoiceShown_ = false;
    int claimType_ = 0;
    qint64 unit_ = 0;
    qint64 agreement_ = 0;
    qint64 claim_ = 0;
    claims::ClaimPeriod period_;
    qint64 drivers_[3] = {0, 0, 0};
    qint64 chosenDriver_ = 0;
    bool detailsVisited_ = false;
    bool printed_ = false;
    bool accepted_ = false;
    bool firstActivation_ = true;
    bool rejecting_ = false;
    bool escaping_ = false;
    bool dateTouched_ = false, timeTouched_ = false, driverTouched_ = false;
    bool nameTouched_ = false, dobTouched_ = false, passedTouched_ = false, licenceTouched_ = false;

    db::Table vtype_, r4_, r5_, r13_, r14_, accident_, renter_, vehicle_, booking_;
    std::unique_ptr<dataui::DataLink> link_;
    std::unique_ptr<TQRAccForm> form_;
    std::unique_ptr<report::ReportPrinter> printer_;
    PrinterSetup printerSetup_;

    // Widgets.
    QWidget* toolBar_ = nullptr;
    QToolButton* btnPrint_ = nullptr;
    QToolButton* btnReject_ = nullptr;
    QLabel* rejectHint_ = nullptr;
    QWidget* entryPanel_ = nullptr;
    QLineEdit* incidentDate_ = nullptr;
    QLineEdit* incidentTime_ = nullptr;
    QLabel* periodLine_ = nullptr;
    QLabel* driverCaption_ = nullptr;
    QComboBox* cbRenter_ = nullptr;
    QWidget* unlistedPanel_ = nullptr;
    QLineEdit* insertName_ = nullptr;
    QLineEdit* insertDOB_ = nullptr;
    QLineEdit* insertPassed_ = nullptr;
    QLineEdit* insertLicence_ = nullptr;
    QToolButton* btnAdd_ = nullptr;
    QLabel* addHint_ = nullptr;
    QToolButton* btnCancel_ = nullptr;
    platform::PageControl* pages_ = nullptr;
    QLabel* circumHeading_ = nullptr;
    QLabel* makeModel_ = nullptr;
    QLabel* vehicleInfo_ = nullptr;
};
