#pragma once
// TInventoryMaint: the service history of the fleet's vehicles. The list shows the vehicles;
// the pages show the current one's dates and totals, its notes and its service entries.
// Insert opens the entry panel and locks the vehicle; Accept writes the entry with the
// vehicle's new dates and maintenance total, the statistics and the statement of income
// (ServiceEntry) in one go; Reject drops it. The parts and labour of an estimate can be
// corrected later on the service-history page, which changes only the entry.
#include "master/frame/MaintFrame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
namespace platform {
class PageControl;
}

namespace dataui {
class FieldEdit;
class FieldLabel;
}

class TInventoryMaint : public master::TMaintFrame {
    Q_OBJECT
public:
    explicit TInventoryMaint(QWidget* parent = nullptr);
    ~TInventoryMaint() override;

    void btnInsertClick() override;
    void btnAcceptClick() override;
    void btnRejectClick() override;
    // The entry panel on (the vehicle locked, pages and list hidden) or off.
    void SetPanels(bool on);
    bool EntryShown() const { return entry_; }
    // The entry's type and fields are acceptable; false after the message.
    bool OkToAdd();
    bool MileageExit();
    bool PartsExit();
    bool LabourExit();
    void TranTypeExit();
    bool TranDateExit();
    void TranDetailsEnter();
    void UnitCheckChange();
    void SetMileageCaptions();
    void DBGVclTitleClick(int column);
    void VehicleCalcFields();
    void HistoryCalcFields();
    // Estimates.
    void RecordNumChange();
    bool HistoryBeforeEdit();
    void HistoryAfterPost();
    void ButtonState(bool editing);
    void VehicleOptionsChange(int page);
    void btnAcceptEstimateClick();
    void btnRejectEstimateClick();
    bool EstimatePending() const;

    dataui::DataLink& HistoryLink() const { return *historyLink_; }

    QToolButton* btnAcceptEstimate = nullptr;
    QToolButton* btnRejectEstimate = nullptr;
    platform::PageControl* Pages = nullptr;
    QWidget* PageGeneral = nullptr;
    QWidget* PageNotes = nullptr;
    QWidget* PageHistory = nullptr;
    dataui::DataGrid* HistoryGrid = nullptr;
    dataui::FieldEdit* HistoryParts = nullptr;
    dataui::FieldEdit* HistoryLabour = nullptr;
    dataui::FieldLabel* HistoryDetails = nullptr;
    QLabel* ServiceIntervalCaption = nullptr;
    QLabel* NextServiceAtCaption = nullptr;
    QLabel* CurrentMileageCaption = nullptr;
    QLabel* LeasedMark = nullptr;
    QLabel* TemporaryMark = nullptr;

    // The entry panel.
    QWidget* EntryPanel = nullptr;
    QComboBox* TranType = nullptr;
    QLineEdit* TranDate = nullptr;
    QLabel* MileageCaption = nullptr;
    QLineEdit* Mileage = nullptr;
    QLineEdit* Parts = nullptr;
    QLineEdit* Labour = nullptr;
    QCheckBox* Credit = nullptr;
    QLabel* MotNoCaption = nullptr;
    QLineEdit* MotNo = nullptr;
    QCheckBox* Rfl12 = nullptr;
    QPlainTextEdit* Details = nullptr;

protected:
    void TablesOpened() override;
    void ModeChanged() override;
    void MainDataChange() override;
    void CanDelete(bool ready) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyView();
    void setTitleColours(int column);

    db::Table& stats_;
    db::Table& sdata_;
    db::Table& groups_;
    db::Table& service_;
    db::Table& vtype_;
    std::unique_ptr<dataui::DataLink> historyLink_;
    bool entry_ = false;
    bool estimateEditing_ = false;
    bool destroying_ = false;
};
