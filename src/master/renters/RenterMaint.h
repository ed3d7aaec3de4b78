#pragma once
// TRenterMaint: the renter database (RENTER) and the company customers (COMPANY) on one
// screen. The box "Renter maintenance" switches between renter mode (the start) and company
// mode; questions and hints name a "renter" or a "company" accordingly.
//
// Renter mode: a heading with the renter's number, name, address and telephone; a browse
// panel (grid and "Search surname"); and the pages of the renter: addresses, general
// details, the driving licence, convictions, accidents, medical conditions, notes, the
// insurance claims and the clearance codes given. Renter fields are read-only until Edit
// (or Insert) puts the record into editing under its record lock. The licence number must
// fit the holder's name and date of birth before a renter is accepted. The lists of
// convictions and accidents and the medical boxes are worked on the screen and written to
// the record when it is posted; lines the screen does not list are carried over unchanged.
// Once the renter has rented or driven (and the site is not a scheme site), Edit leaves the
// qualification details read-only.
//
// Company mode: the company's fields (always editable: typing starts editing), a browse
// panel (grid and "Company name" search) and the company's claims. With the accounts link
// on, an account typed in must name a customer of the accounts folder.
//
// Insert draws the number from counter 1 (renters and companies share it) and writes the
// new record at once; No at "Confirm record changes", Reject and No at the close question
// remove it again. Delete is offered only for a record no booking names; a renter who pays
// for bookings but drives none can be transferred to a company.
#include "main/genfunc/DriverQualifications.h"
#include "master/frame/MaintFrame.h"

#include <QHash>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
namespace platform {
class PageControl;
}

namespace dataui {
class FieldCheckBox;
class FieldComboBox;
class FieldEdit;
class FieldMemo;
class SearchEdit;
}

namespace master {
class FieldLookupCombo;
}

class TRenterMaint : public master::TMaintFrame {
    Q_OBJECT
public:
    explicit TRenterMaint(QWidget* parent = nullptr);
    ~TRenterMaint() override;

    // Pages of the renter, in tab order.
    enum Page {
        LicenceAddressPage,
        WorkAddressPage,
        ContactAddressPage,
        GeneralPage,
        LicenceDetailsPage,
        ConvictionsPage,
        AccidentsPage,
        MedicalPage,
        NotesPage,
        ClaimLogPage,
        ClearancePage,
        PageCount
    };

    // ---- the two modes and the frame's steps ----
    bool RenterMode() const { return renterMode_; }
    // "renter" or "company".
    QString RecordKind() const { return renterMode_ ? QStringLiteral("renter") : QStringLiteral("company"); }
    dataui::DataLink& CompanyLink() const { return *companyLink_; }
    db::Table& CompanyTable() const { return company_; }
    // The link of the current mode's table.
    dataui::DataLink& CurrentLink() const;
    bool AccountsLink() const { return accountsLink_; }
    // A record inserted and not yet accepted.
    bool InsertPending() const { return inserted_; }

    void cbSwitchClick();
    void btnInsertClick() override;
    void btnEditClick();
    void btnDeleteClick() override;
    void btnAcceptClick() override;
    void CanDelete(bool ready) override;
    void RenterNoChange();
    void CompanyNoChange();
    // Renter fields read-only (false) or editable (true).
    void SetForEdit(bool editable);
    // The accounts customer's name beside the company's account. userChange: the account
    // was entered or changed by the user, so an account not on file is refused ("This
    // account is not on file") and emptied; otherwise only the name is shown.
    void RenterAcNoExit(bool userChange);
    void btnTransferClick();
    void DeleteIfNotRequired();
    void DBGAccidentDblClick();
    // Makes a page current (no licence check on leaving the licence page).
    void ShowPage(Page page);
    bool PageVisible(Page page) const;
    // The save question of closing, for the current mode.
    QString CloseQuestion() const;

    // ---- licence, convictions, accidents, medical conditions ----
    void ReadConvictionData();
    void ReadMedicalData();
    // Reloads the medical boxes and the conviction and accident lists from the record.
    void PrevalidateRenter();
    // Puts the renter into editing (under its record lock) unless it is already; false when
    // it is not being edited afterwards.
    bool PrepareForEdit();
    void Conviction1AddClick();
    void Conviction1EditClick();
    void Conviction1DeleteClick();
    // Leaving the conviction panel: takes the entry when it is complete, drops it otherwise.
    void Conviction1PanelExit();
    void Accident1AddClick();
    void Accident1EditClick();
    void Accident1DeleteClick();
    // Leaving the accident panel: checks the year and month; false when the panel stays open.
    bool Accident1PanelExit();
    void SetLicenceGroupCaptions();
    void SetLicenceTypeHint();
    // The driver-type text beside the licence number; with setBirthDate, while the renter is
    // edited, D_BIRTH takes the date of birth the number holds.
    void LicenceNumberExit(bool setBirthDate);
    // The licence number fits the renter ("The licence details are incorrect - " and the
    // reason otherwise).
    bool CheckLicenceDetails();
    // Empties a licence date that is no real date.
    void SetLicenceDates();
    bool RenterBeforePost();
    void RenterCalcFields();
    // The working lists.
    const TQualificationLines& Convictions() const { return convictions_; }
    const TQualificationLines& Accidents() const { return accidents_; }

    // What opens a claim of the claim grids: the claim type (ACCTYPE), vehicle unit,
    // agreement number and claim number. By default the claim window registered for the
    // master screens (master/fleet/ClaimWindow.h), shown modally.
    std::function<void(int type, qint64 unit, qint64 agreement, qint64 claim)> OpenClaim;

    // ---- controls ----
    QCheckBox* cbSwitch = nullptr;
    QLabel* WarningLine = nullptr;
    QToolButton* btnEdit = nullptr;

    QWidget* RenterPanel = nullptr;   // everything of renter mode
    QWidget* RenterDetail = nullptr;  // heading and pages (hidden for an empty table)
    QWidget* RenterBrowse = nullptr;  // grid and search
    dataui::SearchEdit* Search = nullptr;
    platform::PageControl* RenterOptions = nullptr;
    QPushButton* btnTransfer = nullptr;
    // Bound renter controls by field name (edits, memos, lists, check boxes, labels).
    QWidget* RenterControl(const QString& field) const { return renterControls_.value(field.toUpper()); }

    dataui::FieldComboBox* cbLicenceType = nullptr;
    QLabel* TypeHint = nullptr;
    dataui::FieldEdit* LicenceNumber = nullptr;
    QLabel* DriverType = nullptr;
    dataui::FieldEdit* DateOfBirth = nullptr;
    dataui::FieldEdit* DatePassed = nullptr;
    dataui::FieldEdit* DateExpires = nullptr;
    std::array<QCheckBox*, 3> LicenceGroup{};
    dataui::FieldCheckBox* cbPhysical = nullptr;
    dataui::FieldCheckBox* cbAccident = nullptr;
    dataui::FieldCheckBox* cbRefused = nullptr;
    dataui::FieldCheckBox* cbConvict = nullptr;
    dataui::FieldEdit* Occupation = nullptr;
    master::FieldLookupCombo* EmploymentType = nullptr;

    QListWidget* ConvictionList = nullptr;
    QPushButton* Conviction1Add = nullptr;
    QPushButton* Conviction1Edit = nullptr;
    QPushButton* Conviction1Delete = nullptr;
    QWidget* Conviction1Panel = nullptr;
    QLineEdit* ConvictionMonth = nullptr;
    QLineEdit* ConvictionYear = nullptr;
    QComboBox* cbConviction = nullptr;

    QListWidget* AccidentList = nullptr;
    QPushButton* Accident1Add = nullptr;
    QPushButton* Accident1Edit = nullptr;
    QPushButton* Accident1Delete = nullptr;
    QWidget* Accident1Panel = nullptr;
    QLineEdit* AccidentMonth = nullptr;
    QLineEdit* AccidentYear = nullptr;
    QLineEdit* AccidentDetails = nullptr;

    QWidget* MedicalGroup = nullptr;
    QList<QCheckBox*> MedicalCheck;

    dataui::DataGrid* ClaimGrid = nullptr;
    dataui::DataGrid* ClearanceGrid = nullptr;

    QWidget* CompanyPanel = nullptr;
    QWidget* CompanyDetail = nullptr;
    QWidget* CompanyBrowse = nullptr;
    dataui::DataGrid* CompanyGrid = nullptr;
    dataui::SearchEdit* CompanySearch = nullptr;
    dataui::DataGrid* CompanyClaimGrid = nullptr;
    QWidget* CompanyClaims = nullptr;
    dataui::FieldEdit* CompanyAccount = nullptr;
    QLabel* AccountName = nullptr;
    QWidget* CompanyControl(const QString& field) const { return companyControls_.value(field.toUpper()); }

protected:
    void TablesOpened() override;
    void ModeChanged() override;
    bool OkToAccept() override;
    bool PostChange() override;
    void CancelChange() override;
    bool MainBeforeEdit() override;
    void MainDataChange() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Layout (RenterLayout.cpp).
    void buildScreen();
    QWidget* buildRenterPanel();
    QWidget* buildCompanyPanel();
    void buildLicenceAddressPage(QWidget* page);
    void buildAddressPage(QWidget* page, const QString& area, const QString& nameField, const QString& nameCaption,
                          int nameWidth);
    void buildGeneralPage(QWidget* page);
    void buildLicenceDetailsPage(QWidget* page);
    void buildConvictionsPage(QWidget* page);
    void buildAccidentsPage(QWidget* page);
    dataui::FieldEdit* renterEdit(const QString& field, QWidget* parent, bool upper = false);
    dataui::FieldEdit* companyEdit(const QString& field, QWidget* parent, bool upper = false);

    // Steps.
    void rebuildHints();
    bool companyBeforeEdit();
    void companyDataChange();
    bool postCurrent();
    void onFocusChanged(QWidget* old, QWidget* now);
    void onPageChanged(int index);
    void loadLicenceTypeAndGroups();
    void updateDeclarationPages();
    void applyQualificationFreeze();
    void startConvictionEdit(int mode, const QString& month, const QString& year, int choice);
    void startAccidentEdit(int mode, const QString& month, const QString& year, const QString& details);
    void showConvictions();
    void showAccidents();
    bool flushPanels();
    void openClaimWindow(int type, qint64 unit, qint64 agreement, qint64 claim);
    static bool inside(const QWidget* container, const QWidget* w);

    db::Table& company_;
    db::Table& r1_;
    db::Table& r6_;
    db::Table& r4_;
    db::Table& r7_;
    db::Table& tariff_;
    db::Table& seqno_;
    db::Table& accident_;
    db::Table& clearlog_;
    db::Table& booking_;
    db::Table& customer_;
    std::unique_ptr<dataui::DataLink> companyLink_;
    std::unique_ptr<dataui::DataLink> accidentLink_;
    std::unique_ptr<dataui::DataLink> clearLink_;

    QHash<QString, QWidget*> renterControls_;
    QHash<QString, QWidget*> companyControls_;
    QList<QWidget*> renterEditables_; // what SetForEdit opens and locks

    bool renterMode_ = true;
    bool accountsLink_ = false;
    bool inserted_ = false;
    qint64 insertedNumber_ = 0;
    bool rejecting_ = false;
    bool pageGuard_ = false;
    bool frozen_ = false;
    bool inPanelExit_ = false;
    int currentPage_ = LicenceAddressPage;
    qint64 lastRenterRec_ = -1;
    QString scopedRenter_; // the renter the claims and clearance links are scoped to
    qint64 lastCompanyRec_ = -1;
    QString accountOnEntry_;
    int convictionMode_ = 0; // 1 add, 2 amend
    int convictionRow_ = -1;
    int accidentMode_ = 0;
    int accidentRow_ = -1;
    TQualificationLines convictions_;
    TQualificationLines accidents_;
    QMetaObject::Connection focusConnection_;
};
