#pragma once
// TVTMaint: makes and models (VTYPE). Fields are locked in read mode and opened by the Edit
// button; an entry that a vehicle uses keeps its make, model, insurance type, derivative,
// fuel and weight or seats (only its service intervals and fields still empty can change)
// and cannot be deleted. A new entry takes its number from counter 7 and is written at once
// with default intervals; an entry whose make is still empty when its change is dropped is
// removed again. Accept checks the mandatory fields first.
#include "master/frame/MaintFrame.h"

#include <QHash>

namespace dataui {
class FieldCheckBox;
class FieldEdit;
class FieldLabel;
}

namespace master {
class FieldLookupCombo;
}

class TVTMaint : public master::TMaintFrame {
    Q_OBJECT
public:
    explicit TVTMaint(QWidget* parent = nullptr);

    void btnInsertClick() override;
    void btnEditClick();
    // The detail panel and Delete for the current entry.
    void CanDelete(bool ready) override;
    // Shows the weight or seats field that the entry's insurance type asks for.
    void InsuranceTypeChange();
    void VTypeCalcFields();
    // MODEL := the first 20 characters of MODELTYPE, before every post.
    bool VTypeBeforePost();
    // The mandatory fields; false (after the message) at the first one missing.
    bool OkToUpdate();
    // Drops the change; a new entry still without a make goes again; read mode.
    void CancelInsert();
    void SetFieldAccess(bool editing, bool isNew);
    // A vehicle points to the current entry.
    bool UsedByVehicle();

    QToolButton* btnEdit = nullptr;
    QWidget* DetailPanel = nullptr;
    dataui::FieldEdit* Make = nullptr;
    dataui::FieldEdit* ModelType = nullptr;
    dataui::FieldCheckBox* Diesel = nullptr;
    dataui::FieldEdit* FirstService = nullptr;
    dataui::FieldEdit* ServiceMiles = nullptr;
    dataui::FieldEdit* ServiceWeeks = nullptr;
    master::FieldLookupCombo* InsuranceType = nullptr;
    dataui::FieldEdit* Derivative = nullptr;
    dataui::FieldLabel* ExtraCaption = nullptr;
    dataui::FieldEdit* Extra = nullptr; // bound to WEIGHT or SEATS
    QString ExtraField() const { return extraField_; }

protected:
    void TablesOpened() override;
    void ModeChanged() override;
    bool OkToAccept() override { return OkToUpdate(); }
    void CancelChange() override;
    void DeleteDeclined() override;
    void MainDataChange() override;

private:
    QWidget* controlOf(const QString& field) const;

    db::Table& vehicle_;
    db::Table& r10_;
    db::Table& seqno_;
    QHash<QString, QString> insuranceNames_; // DESCR by TYPE, every insurance type on file
    QString extraField_;
    bool usedByVehicle_ = false;
};
