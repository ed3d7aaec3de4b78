#pragma once
// TTariffMaint: customer special rates (TARIFF), one rate set per special-rate code and
// vehicle group. A new rate is made by choosing a group and typing a code ("Add code"); it
// is written at once with every rate 0 and then filled in as any change. The rate panel
// shows the old price list's period rates, or the day bands of the site's car or van day
// limits for the current record's group.
#include "master/frame/MaintFrame.h"
#include "master/tariffs/RateRows.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dataui {
class FieldCheckBox;
class FieldEdit;
class FieldLabel;
}

class TTariffMaint : public master::TMaintFrame {
    Q_OBJECT
public:
    explicit TTariffMaint(QWidget* parent = nullptr);

    void btnInsertClick() override;
    // Row 1 to 11 of the rate panel: caption, shown or hidden, bound to the field when shown.
    void SetRates(int row, bool visible, const QString& caption, const QString& field);
    // Rebuilds the day-band rows for the current record's group (day-band price list only).
    void DBEdit1Change();
    void SetGroupCombo();
    void btnAddCodeClick();
    void btnRejectCodeClick();
    void TariffCalcFields();
    // The insert controls are showing.
    bool InsertingCode() const;

    dataui::FieldEdit* TariffCode = nullptr;
    dataui::FieldLabel* GroupDescription = nullptr;
    QComboBox* GroupCombo = nullptr;
    QLineEdit* NewCode = nullptr;
    QWidget* ExcessPanel = nullptr;
    dataui::FieldEdit* Threshold = nullptr;
    dataui::FieldEdit* ThresholdRate = nullptr;
    dataui::FieldCheckBox* PerDay = nullptr;
    QPushButton* btnAddCode = nullptr;
    QPushButton* btnRejectCode = nullptr;
    QWidget* RatePanel = nullptr;
    std::array<QLabel*, 11> RateCaptions{};
    std::array<dataui::FieldEdit*, 11> RateEdits{};

protected:
    void TablesOpened() override;
    void MainDataChange() override;
    void DeleteDeclined() override;

private:
    void showInsertControls(bool on);
    void applyRows(const master::RateRows& rows);

    db::Table& vehicle_;
    db::Table& groups_;
    bool fixedRates_ = false;
    int bandsBuiltFor_ = -1; // -1 none yet, 0 cars, 1 vans
};
