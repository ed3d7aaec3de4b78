#pragma once
// The "Price tariff" page of the set-up screen: the vehicle groups (GROUPS) with their
// general details and excesses ("General") and their hire rates ("Rates"). The rate
// columns of the grid and the rate fields follow the price list in use: the fixed rates of
// the old price list, or the day bands of the group's kind of vehicle.
#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
namespace platform {
class PageControl;
}
class TSetupData;

namespace dataui {
class DataGrid;
class DataNavigator;
class FieldComboBox;
class FieldEdit;
class FieldLabel;
} // namespace dataui

class TTariffPage : public QWidget {
    Q_OBJECT
public:
    TTariffPage(TSetupData& data, QWidget* parent = nullptr);

    void FormCreate();

    void btnInsert1Click();
    void btnDelete1Click();
    void btnAccept1Click();
    void btnReject1Click();
    void AddNewGroup(const QString& code);
    bool GroupBeforeEdit();
    void MRead1();
    void GroupCodeChange();
    void SetRates(int n, const QString& caption, const QString& label, int width, const QString& field, bool visible);
    void VehicleTypeExit();
    bool GroupBeforePost();
    bool CanDelete1();

    // The closing question's answers: Yes saves (false when the group is not complete), No discards.
    bool SaveOnClose();
    void DiscardOnClose();

    dataui::DataGrid* GroupGrid = nullptr;
    dataui::DataNavigator* Navigator = nullptr;
    QPushButton* btnInsert1 = nullptr;
    QPushButton* btnDelete1 = nullptr;
    QPushButton* btnAccept1 = nullptr;
    QPushButton* btnReject1 = nullptr;
    platform::PageControl* GroupTabs = nullptr;
    dataui::FieldLabel* GroupCode = nullptr;
    dataui::FieldEdit* GroupDesc = nullptr;
    dataui::FieldComboBox* VehicleType = nullptr;
    QList<QWidget*> OverheightFields; // captions and edits of OVERHEIGHT and CDWOVER
    QList<QLabel*> RateLabels;        // fields 1 to 11 of the "Rates" page
    QList<dataui::FieldEdit*> RateEdits;

signals:
    void editStateChanged();

private:
    bool checkGroup();
    void setReadMode(bool read);

    TSetupData& data_;
    QStringList gridFields_;
    QStringList gridTitles_;
    QList<bool> gridShown_;
};
