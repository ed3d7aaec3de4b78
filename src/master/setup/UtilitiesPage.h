#pragma once
// The "Utilities" page of the set-up screen: "Change unit status" (an available or booked
// out vehicle put back to the other status by hand), "Clear nil dated agreements", "Clear
// blank unit numbers" and "Vehicle matching" (each vehicle's group against its make and
// model's insurance type, with a group change for a vehicle that does not match).
#include <QStringList>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
namespace platform {
class PageControl;
}
class TSetupData;

namespace dataui {
class DataGrid;
class DataNavigator;
class FieldEdit;
class FieldLabel;
} // namespace dataui

class TUtilitiesPage : public QWidget {
    Q_OBJECT
public:
    TUtilitiesPage(TSetupData& data, QWidget* parent = nullptr);

    void FormCreate();
    // Whether the sub-page may change now (the screen's rule for page changes).
    std::function<bool()> PageChangeAllowed;
    // The target groups after the groups changed.
    void RefreshLists();
    // Whether the vehicle-matching detail panel is shown.
    bool MatchPanelShown() const;

    // Change unit status.
    void VehicleRecordNumberChange();
    void VehicleStatusChange(int index);
    void USVehicleCalcFields();
    bool USVehicleBeforeEdit();
    void USVehicleAfterEdit();
    void USVehicleAfterPost();
    void USVehicleAfterCancel();
    // The clean-ups.
    void btnClearNilClick();
    void btnClrUnitClick();
    // Vehicle matching.
    void btnStartTariffCheckClick();
    void VehicleErrorsClick();
    void btnAcceptGroupChangeClick();

    platform::PageControl* UtilityTabs = nullptr;
    // Change unit status.
    dataui::DataGrid* USGrid = nullptr;
    dataui::DataNavigator* USNavigator = nullptr;
    dataui::FieldLabel* USRegistration = nullptr;
    dataui::FieldLabel* USUnit = nullptr;
    QLabel* LeasedMarker = nullptr;
    QLabel* TemporaryMarker = nullptr;
    dataui::FieldLabel* USStatusText = nullptr;
    QWidget* StatusChoicePanel = nullptr;
    QComboBox* VehicleStatus = nullptr;
    QWidget* BookedOutPanel = nullptr;
    dataui::FieldEdit* BookedOutRA = nullptr;
    // Clean-ups.
    QPushButton* btnClearNil = nullptr;
    QPushButton* btnClrUnit = nullptr;
    QLabel* ClearProgress = nullptr;
    // Vehicle matching.
    QCheckBox* IncludeRemoved = nullptr;
    QPushButton* btnStartTariffCheck = nullptr;
    QListWidget* VehicleErrors = nullptr;
    QStringList ErrorUnits; // the hidden unit list, one per error line
    QWidget* MatchPanel = nullptr;
    QLabel* MatchGroup = nullptr;
    QLabel* MatchMake = nullptr;
    QLabel* MatchModel = nullptr;
    QLabel* MatchRegistration = nullptr;
    QLabel* MatchStatus = nullptr;
    QListWidget* TargetGroup = nullptr;
    QPushButton* btnAcceptGroupChange = nullptr;

private:
    QWidget* buildUnitStatus();
    QWidget* buildClearNil();
    QWidget* buildClearUnits();
    QWidget* buildMatching();
    void onSubPageChanged(int index);
    void showTargetGroups();

    TSetupData& data_;
    int currentSubPage_ = 0;
    bool revertingPage_ = false;
    bool settingStatus_ = false;
};
