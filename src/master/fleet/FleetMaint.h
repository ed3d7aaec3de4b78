#pragma once
// TFleetMaint: the fleet (VEHICLE), one record per vehicle that is or was on the fleet.
//
// Read mode lists the vehicles (grid, ordered by a click on one of the first four titles,
// searched by typing) or shows the current one's detail pages; "Show" picks all, current or
// disposed vehicles. Which pages and controls a record shows follows its kind (owned, leased,
// temporary) and status (FleetRules). Typing into a field starts an edit under the record
// lock; a booked-out vehicle cannot be edited, and a make and model lacking data must be
// completed first (the make-and-model panel). Accept checks the whole record before
// "Confirm record changes". Vehicles are never deleted: they leave the fleet by disposal,
// write-off, lease return or removal of a temporary vehicle, and a registration that left can
// be brought back as a new record with a new unit number. Insert runs the addition dialog:
// the registration, then kind, tariff, make and model and the rest, with proposals and
// ordered checks; the new vehicle is written (FleetWrites) and stands in edit mode on the page
// where it is completed.
#include "master/frame/MaintFrame.h"
#include "master/fleet/ClaimWindow.h"
#include "master/fleet/FleetRules.h"
#include "master/fleet/FleetWrites.h"

#include <QHash>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
namespace platform {
class PageControl;
}

namespace dataui {
class FieldCheckBox;
class FieldEdit;
class FieldLabel;
class FieldMemo;
}

namespace master {
class FieldLookupCombo;
}

class TFleetMaint : public master::TMaintFrame {
    Q_OBJECT
public:
    explicit TFleetMaint(QWidget* parent = nullptr);
    ~TFleetMaint() override;

    // Browsing.
    void btnToggleClick();
    void ShowDetail();
    void ShowGrid();
    bool DetailShown() const { return showDetail_; }
    void DBGVclDblClick();
    void DBGVclTitleClick(int column);
    void rgShowClick(int choice);
    int ShowChoice() const;
    void ClearVehicleFilter();
    void UnitCheckChange();
    void SetCaptions();
    void SetVemkoGroup();
    void SetAccidentScope();
    void VehicleCalcFields();
    void HistoryCalcFields();
    void VTypeCalcFields();
    // The current vehicle's figures.
    Currency CalcDepreciation();
    Currency CalcLeaseCost();

    // Editing.
    bool VehicleBeforeEdit();
    void VehicleAfterEdit();
    bool CheckBeforeUpdate();
    // False (after its message) when the make and model does not fit the group.
    bool ValidateDefaultVemkoGroup(const QString& groupCode, bool hint, qint64 makeModel);
    // Asks for an empty make or model text and shows the make-and-model panel while the
    // make and model lacks data; true when it is complete.
    bool CheckMakeAndModelMandatories(bool rememberState);
    void InsuranceTypeChange();
    void btnAcceptVTypeClick();
    bool MakeModelPanelShown() const;

    // Status.
    void ChangeStatusClick();
    void NewStatusClick(int index);
    void NewStatusExit();
    void SetVehicleStatus(int index);

    // Addition.
    void btnInsertClick() override;
    void IRegNoKeyPress(); // Enter in the registration field
    void CheckReinstateTemp();
    void ShowInsertVehicle();
    void IVehicleTypeChange();
    void IVehicleTypeExit();
    void IGroupExit();
    void IFirstRegExit();
    void INextServMilesEnter();
    void IInsureExit();
    void ITachoExit();
    void cImmobiliserExit();
    void btnSelectMakeClick();
    void DBGVPanelExit(); // a make and model chosen in the list
    void btnInsertMakeModelClick();
    void BlankMakeAndModel();
    void btnAddMakeClick();
    void btnRejectMakeClick();
    void IInsuranceTypeChange();
    bool OkToAddVehicle();
    void btnAddVclClick();
    void btnRejectVclClick(); // Escape or Reject: the rejection question
    bool Adding() const { return adding_ != AddStage::None; }
    bool AddDialogShown() const { return adding_ == AddStage::Dialog; }
    qint64 ChosenMakeModel() const { return chosenVType_; }

    // Off the fleet and back.
    void btnPurWOClick();
    bool OkToDispose();
    void IsWriteoffClick();
    void btnReturnVehicleClick();
    void btnRemoveTempClick();
    void ReinstateTemp();

    // Claims.
    void btnClaimClick();
    void DBGAccidentDblClick();

    // Tool bar and read-mode controls.
    QToolButton* btnToggle = nullptr;
    QToolButton* btnClaim = nullptr;
    QToolButton* btnRemoveTemp = nullptr;
    QWidget* ShowPanel = nullptr;
    QButtonGroup* rgShow = nullptr;

    // Detail pages.
    platform::PageControl* Pages = nullptr;
    QWidget *PageGeneral = nullptr, *PageFinancial = nullptr, *PageLeasing = nullptr, *PageTempFinancial = nullptr,
            *PageDepreciation = nullptr, *PageDispose = nullptr, *PageReturn = nullptr, *PageOffRoad = nullptr,
            *PageClaims = nullptr, *PageService = nullptr, *PageDamage = nullptr, *PageNotes = nullptr;
    QWidget *GeneralPanel = nullptr, *DatePanel = nullptr, *TempCostPanel = nullptr, *TempBox = nullptr,
            *LeasePanel = nullptr, *FinancialPanel = nullptr, *TempFinancialPanel = nullptr, *DamagePanel = nullptr;
    dataui::FieldEdit* RegNo = nullptr;
    master::FieldLookupCombo* Group = nullptr;
    dataui::FieldLabel* StatusText = nullptr;
    QPushButton* btnChangeStatus = nullptr;
    QComboBox* NewStatus = nullptr;
    QLabel* NewStatusCaption = nullptr;
    dataui::FieldEdit* Vin = nullptr;
    QLabel* VinCaption = nullptr;
    dataui::FieldCheckBox* Tacho = nullptr;
    dataui::FieldEdit* Mileage = nullptr;
    QLabel* MileageCaption = nullptr;
    dataui::FieldEdit* EngineSize = nullptr;
    dataui::FieldCheckBox* Immobiliser = nullptr;
    dataui::FieldEdit* ImmobiliserType = nullptr;
    QLabel* ImmobiliserTypeCaption = nullptr;
    master::FieldLookupCombo* Breakdown = nullptr;
    QComboBox* VemkoGroup = nullptr; // shows the vehicle's insurance group; not open to the user
    QLabel* PurchaseDateCaption = nullptr;
    dataui::FieldEdit* SellOnDate = nullptr;
    QLabel* SellOnCaption = nullptr;
    QLabel* DueMilesCaption = nullptr;
    dataui::FieldEdit* DueMiles = nullptr;
    QList<QWidget*> OffFleetFields; // sold for, sold to, MID disposal date (with captions)
    dataui::FieldEdit* InsuranceValue = nullptr; // financial page
    dataui::FieldEdit* LeaseInsuranceValue = nullptr;
    dataui::FieldEdit* TempInsuranceValue = nullptr;
    dataui::FieldEdit* BuyPrice = nullptr;
    QLabel* SellMilesCaption = nullptr;
    dataui::FieldEdit* LeaseCost = nullptr;
    dataui::FieldEdit* LeaseMileage = nullptr;
    QLabel* LeaseMileageCaption = nullptr;
    QLabel* MilesLeftCaption = nullptr;
    dataui::FieldEdit* TempCost = nullptr;
    dataui::FieldCheckBox* DeprType = nullptr;
    dataui::FieldEdit* DeprRate = nullptr;
    QLabel* DeprRateCaption = nullptr;
    QCheckBox* IsWriteoff = nullptr;
    QLabel* AmountCaption = nullptr;
    QLineEdit* DisposeAmount = nullptr;
    QLabel* BuyerCaption = nullptr;
    QLineEdit* Buyer = nullptr;
    QPushButton* btnPurWO = nullptr;
    QPushButton* btnReturnVehicle = nullptr;
    dataui::DataGrid* OffRoadGrid = nullptr;
    dataui::DataGrid* AccidentGrid = nullptr;
    dataui::DataGrid* ServiceGrid = nullptr;

    // The make-and-model panel.
    QWidget* VTypePanel = nullptr;
    dataui::FieldCheckBox* VTDiesel = nullptr;
    dataui::FieldEdit* VTModel = nullptr;
    dataui::FieldEdit* VTFirstService = nullptr;
    dataui::FieldEdit* VTServiceMiles = nullptr;
    dataui::FieldEdit* VTServiceWeeks = nullptr;
    master::FieldLookupCombo* VTInsuranceType = nullptr;
    dataui::FieldEdit* VTDerivative = nullptr;
    dataui::FieldLabel* VTExtraCaption = nullptr;
    dataui::FieldEdit* VTExtra = nullptr;
    QPushButton* btnAcceptVType = nullptr;

    // The addition dialog.
    QWidget* AddPanel = nullptr;
    QLineEdit* IRegNo = nullptr;
    QLabel* IRegNote = nullptr;
    QLabel* IAddingCaption = nullptr;
    QLabel* IRegCaption = nullptr;
    QLabel* IKindCaption = nullptr;
    QWidget* IDialog = nullptr; // the fields below the registration
    QComboBox* IVehicleType = nullptr;
    QComboBox* IGroup = nullptr;
    QLineEdit* IVin = nullptr;
    QPushButton* btnSelectMake = nullptr;
    QLabel* IMakeDetails = nullptr;
    QCheckBox* ITacho = nullptr;
    QCheckBox* ISpare = nullptr;
    QCheckBox* IImmobiliser = nullptr;
    QLineEdit* IIType = nullptr;
    QLineEdit* ISize = nullptr;
    QLineEdit* IColour = nullptr;
    QComboBox* IBreakdown = nullptr;
    QComboBox* IVemkoGroup = nullptr;
    QLineEdit* IMileage = nullptr;
    QLineEdit* IFirstReg = nullptr;
    QLineEdit* INextServ = nullptr;
    QLineEdit* INextServMiles = nullptr;
    QLineEdit* IMot = nullptr;
    QLineEdit* IRfl = nullptr;
    QLineEdit* ISellOn = nullptr;
    QLineEdit* IInsure = nullptr;
    QLineEdit* IBuyPrice = nullptr;
    QLineEdit* ISellPrice = nullptr;
    QLineEdit* ISellMiles = nullptr;
    QLineEdit* IBuyFrom = nullptr;
    QLineEdit* IOwner = nullptr;
    QLineEdit* IRadio = nullptr;
    QLineEdit* IKey = nullptr;
    QComboBox* ICategory = nullptr;
    QPushButton* btnAddVcl = nullptr;
    QPushButton* btnRejectVcl = nullptr;
    QHash<QWidget*, QLabel*> ICaptions; // the caption of each field of the dialog
    // The make-and-model list and the new-make panel.
    QWidget* VTypeListPanel = nullptr;
    dataui::DataGrid* VTypeGrid = nullptr;
    QPushButton* btnInsertMakeModel = nullptr;
    QWidget* NewMakePanel = nullptr;
    QLineEdit* NMake = nullptr;
    QLineEdit* NModel = nullptr;
    QCheckBox* NDiesel = nullptr;
    QLineEdit* NFirstService = nullptr;
    QLineEdit* NServiceMiles = nullptr;
    QLineEdit* NServiceWeeks = nullptr;
    QComboBox* NInsuranceType = nullptr;
    QLineEdit* NDerivative = nullptr;
    QLabel* NExtraCaption = nullptr;
    QLineEdit* NExtra = nullptr;
    QPushButton* btnAddMake = nullptr;
    QPushButton* btnRejectMake = nullptr;

    // Tables of the screen (for tests and the writers).
    db::Table& Vehicles() const { return MainTable(); }
    dataui::DataLink& VTypeLink() const { return *vtypeLink_; }
    int YearMonth() const { return yearMonth_; }

protected:
    void TablesOpened() override;
    void ModeChanged() override;
    bool OkToAccept() override { return CheckBeforeUpdate(); }
    bool MainBeforeEdit() override { return VehicleBeforeEdit(); }
    void MainDataChange() override;
    void CanDelete(bool ready) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class AddStage { None, RegNo, Dialog };
    // Layout of the pages, the make-and-model panel and the addition dialog.
    void buildPages();
    void buildVTypePanel(QWidget* parent);
    void buildAddPanel(QWidget* parent);
    void applyView();
    void setTitleColours(int column);
    master::FleetTables writers();
    // Shows the page and puts the focus on the control; enables the control when needed.
    void focusOn(QWidget* page, QWidget* control);
    QWidget* controlOfField(const QString& field, QWidget** page);
    // The vehicle may be taken off the fleet now (no edit pending); otherwise says so.
    bool NoEditPending();
    // Positions the list on the vehicle with the unit (all vehicles shown when it is hidden).
    void GoToUnit(qint64 unit);
    // Ends the addition: the scope goes, the list returns in read mode with the Show choice.
    void EndAddition(int showChoice);
    void FillFromOldRecord(db::Table& old);
    void ResetAddFields();
    void SetAddCaptions();
    bool ChkAddStr(QLineEdit* edit, const QString& wording);
    bool ChkAddNum(QLineEdit* edit, const QString& format, Currency maximum, Currency minimum);
    bool ChkAddDate(QLineEdit* edit, const QString& wording);
    bool ChkAddList(QComboBox* list, const QString& message);
    void SetAddVemkoGroup();
    void ShowMakeDetails();
    void ShowVTypeList(bool on);
    void ShowNewMakePanel(bool on);
    // The make and model record with the number, current in the panel's link (index TYPE).
    bool SeekMakeModel(qint64 number);
    master::MakeModelData CurrentMakeModel() const;
    void EnableForMakeModelPanel(bool showPanel, bool rememberState);
    void StoreVehicleStatus(int index);
    void refreshClaims();
    void showClaim(const master::ClaimRequest& r);
    int insuranceTypeOf(qint64 makeModel);
    int groupTypeOf(const QString& groupCode);

    db::Table& seqno_;
    db::Table& offRoad_;
    db::Table& category_;
    db::Table& break_;
    db::Table& groups_;
    db::Table& service_;
    db::Table& stats_;
    db::Table& sdata_;
    db::Table& r10_;
    db::Table& vtype_;
    db::Table& system_;
    db::Table* accident_ = nullptr; // the claim log
    db::Table& vtypeLook_;          // look-ups of makes and models for calculated fields
    db::Table& groupsLook_;
    std::unique_ptr<dataui::DataLink> vtypeLink_;
    std::unique_ptr<dataui::DataLink> serviceLink_;
    std::unique_ptr<dataui::DataLink> offRoadLink_;
    std::unique_ptr<dataui::DataLink> accidentLink_;

    QStringList insuranceTypeNames_; // R10 DESCR in table order
    QStringList groupTypeNames_;     // R12 DESCR in table order
    QHash<QString, QString> insuranceNames_; // R10 DESCR by TYPE
    QStringList groupLines_;         // the tariff list of the addition dialog
    QStringList breakdownLines_;
    int yearMonth_ = 0;
    bool showDetail_ = false;
    QString scopedUnit_; // the vehicle the child links are scoped to (see UnitCheckChange)
    int sortColumn_ = 0;
    AddStage adding_ = AddStage::None;
    bool rejecting_ = false;       // the addition is being rejected: exit checks are skipped
    bool reinstating_ = false;     // the dialog was filled from an old record
    qint64 chosenVType_ = 0;
    bool vtypeListWasOpen_ = false;
    bool vtypePanelShown_ = false;
    bool destroying_ = false;
    qint64 lastUnit_ = 0; // the last record of a registration being brought back
};
