#pragma once
// The "Extras" page of the set-up screen: the chargeable extras (EXTDEF). Existing
// definitions are edited; a definition that comes from the scheme (LCHANGE) keeps its
// description, insurance premium tax and charging boxes, and its VAT code except at an
// Irish site.
#include <QList>
#include <QWidget>

class QPushButton;
class TSetupData;

namespace dataui {
class DataGrid;
class DataNavigator;
class FieldCheckBox;
class FieldEdit;
class FieldLabel;
} // namespace dataui

class TExtrasPage : public QWidget {
    Q_OBJECT
public:
    TExtrasPage(TSetupData& data, QWidget* parent = nullptr);

    void FormCreate();

    bool ExtraBeforeEdit();
    void MRead2();
    void btnAccept2Click();
    void btnReject2Click();
    void DBECode2Change();
    void ExtraCalcFields();

    bool SaveOnClose();
    void DiscardOnClose();

    dataui::DataGrid* ExtraGrid = nullptr;
    dataui::DataNavigator* Navigator = nullptr;
    QPushButton* btnAccept2 = nullptr;
    QPushButton* btnReject2 = nullptr;
    dataui::FieldLabel* ExtraCode = nullptr;
    dataui::FieldEdit* ExtraDesc = nullptr;
    dataui::FieldEdit* ExtraCost = nullptr;
    dataui::FieldEdit* ExtraVAT = nullptr;
    dataui::FieldLabel* ExtraVATRate = nullptr;
    dataui::FieldEdit* ExtraIPT = nullptr;
    dataui::FieldEdit* ExtraNominal = nullptr;
    dataui::FieldCheckBox* RentRev = nullptr;
    dataui::FieldCheckBox* Insure = nullptr;
    dataui::FieldCheckBox* Allow = nullptr;
    dataui::FieldCheckBox* Multi = nullptr;
    dataui::FieldCheckBox* Prompt = nullptr;

signals:
    void editStateChanged();

private:
    void setReadMode(bool read);

    TSetupData& data_;
};
