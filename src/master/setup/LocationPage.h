#pragma once
// The "Location" page of the set-up screen: the site record (SYSTEM) in its sub-pages
// "Name and address", "Defaults", "VAT/Nominal", "Insurance", "Text boxes", "Price list
// bands", "System", "Passwords", and the read-only logs "Monthly summaries", "Backups" and
// "Mail".
//
// The record is edited in bound fields: the first change takes the record lock (waiting
// with "Waiting for data on location information" while another workstation holds it) and
// the lock lasts until Accept or Reject. Program passwords are held as salted hashes in a
// hidden list and written to REMARKS by Accept; the entry shows asterisks only.
#include "master/setup/PasswordList.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace platform {
class PageControl;
}
class TSetupData;

namespace dataui {
class DataGrid;
class FieldCheckBox;
class FieldEdit;
class FieldLabel;
} // namespace dataui

class TLocationPage : public QWidget {
    Q_OBJECT
public:
    TLocationPage(TSetupData& data, QWidget* parent = nullptr);

    // What opening the screen does for this page (after the tables are open): site kind
    // captions, panels, VAT-rate displays, passwords, data folder, shown sub-pages.
    void FormCreate();

    // Site record states.
    bool SystemBeforeEdit();
    void SystemAfterEdit();
    void SystemAfterPost();
    void MRead0();
    void btnAccept0Click();
    void btnReject0Click();
    void SystemCalcFields();

    // VAT-code fields: the rate of the code beside each.
    void SetVATRate(const QString& codeField, QLabel* display);
    void UpdateVATRates();
    void RentalVATCodeExit() { UpdateVATRates(); }
    void ExcessVATCodeExit() { UpdateVATRates(); }
    void Ender35VATCodeExit() { UpdateVATRates(); }
    void Over34VATCodeExit() { UpdateVATRates(); }
    void VanVATCodeExit() { UpdateVATRates(); }
    void ExcessMileageCodeExit() { UpdateVATRates(); }
    void SysFeeVATCodeExit() { UpdateVATRates(); }
    void PAIVATCodeExit() { UpdateVATRates(); }
    void GITVATCodeExit() { UpdateVATRates(); }
    void PA8VATCodeExit() { UpdateVATRates(); }
    void PEVATCodeExit() { UpdateVATRates(); }
    void IrishExcess2Enter();
    void IrishExcess2Exit() { UpdateVATRates(); }
    void IrishExit();
    void OldPriceListExit();

    // Passwords.
    void PasswordComboChange(int index);
    void UserPasswordExit();
    void ReadPasswords();
    void WritePasswords();
    void btnClearPasswordsClick();
    const TPasswordList& Passwords() const { return passwords_; }

    // Accept's save: the site record and the copy of its rate settings into the period
    // statistics, together; false (the clerk told why) when nothing was stored.
    bool SaveSiteRecord();

    // The closing question's answers for the site record.
    bool SaveOnClose();
    void DiscardOnClose();

    platform::PageControl* LocationTabs = nullptr;
    QPushButton* btnAccept0 = nullptr;
    QPushButton* btnReject0 = nullptr;

    // Name and address.
    QLabel* NameCaption = nullptr;
    // Defaults.
    dataui::FieldCheckBox* Irish = nullptr;
    // VAT/Nominal.
    QGroupBox* UKVATBox = nullptr;
    QGroupBox* IrishVATBox = nullptr;
    dataui::FieldEdit* RentalVATCode = nullptr;
    QLabel* RentalVATRate = nullptr;
    dataui::FieldEdit* ExcessVATCode = nullptr;
    QLabel* ExcessVATRate = nullptr;
    dataui::FieldEdit* Ender35VATCode = nullptr;
    QLabel* Ender35VATRate = nullptr;
    dataui::FieldEdit* Over34VATCode = nullptr;
    QLabel* Over34VATRate = nullptr;
    dataui::FieldEdit* VanVATCode = nullptr;
    QLabel* VanVATRate = nullptr;
    dataui::FieldEdit* ExcessMileageCode = nullptr;
    QLabel* ExcessMileageRate = nullptr;
    dataui::FieldEdit* IrishExcess2 = nullptr;
    QLabel* IrishExcess2Rate = nullptr;
    dataui::FieldEdit* SysFeeVATCode = nullptr;
    QLabel* SysFeeVATRate = nullptr;
    // Insurance.
    QLabel* FirstTaxCaption = nullptr;
    QList<QLabel*> InsuranceTaxCaptions; // the six insurance-tax captions
    QLabel* PremiumBasis = nullptr;
    QLabel* COICaption = nullptr;
    QLabel* COIValue = nullptr;
    QLabel* SilentRiskCaption = nullptr;
    dataui::FieldLabel* SilentRisk = nullptr;
    QGroupBox* ExtraAgeBox = nullptr;
    QGroupBox* SystemFeesBox = nullptr;
    // Price list bands.
    dataui::FieldCheckBox* OldPriceList = nullptr;
    QWidget* OldPriceListPanel = nullptr;
    QWidget* PriceBandPanel = nullptr;
    // System.
    QLabel* HoneymoonCaption = nullptr;
    dataui::FieldLabel* Honeymoon = nullptr;
    QLabel* DataFilesLocation = nullptr;
    QLabel* SendMonthEnd = nullptr;
    QLabel* RemoteEnabled = nullptr;
    QLabel* SubmitMID = nullptr;
    // Passwords.
    QComboBox* PasswordCombo = nullptr;
    QLineEdit* UserPassword = nullptr;
    QLabel* PasswordNote = nullptr;
    QPushButton* btnClearPasswords = nullptr;
    // Monthly summaries, backups and transfers.
    dataui::DataGrid* StatsGrid = nullptr;
    platform::PageControl* SummaryTabs = nullptr;
    QWidget* SilentRiskPanel = nullptr;
    QWidget* BelowMinimumPanel = nullptr;
    dataui::DataGrid* BackupGrid = nullptr;
    dataui::DataGrid* MailGrid = nullptr;

signals:
    // The site record entered or left edit state.
    void editStateChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct RateDisplay {
        QString field;
        QLabel* label;
    };

    void buildNameAndAddress();
    void buildDefaults();
    void buildVATNominal();
    void buildInsurance();
    void buildTextBoxes();
    void buildPriceBands();
    void buildSystem();
    void buildPasswords();
    void buildSummaries();
    void buildLogs();
    QLabel* addVATCode(QFormLayout* form, const QString& caption, const QString& field, dataui::FieldEdit** edit);
    QLabel* addShownVATCode(QFormLayout* form, const QString& caption, const QString& field);
    void setEditButtons(bool editing);
    bool lockForPasswords();
    void showPasswordNote();
    void reloadPasswordList();

    TSetupData& data_;
    TPasswordList passwords_;
    QList<RateDisplay> rateDisplays_;
    int summaryRevenuePage_ = -1;
    int summaryInsurancePage_ = -1;
};
