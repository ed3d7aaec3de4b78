#pragma once
// The vehicle of a quotation: a binding of a vehicle table and of the fields that hold each
// vehicle value. The values are read from the table's current record when the vehicle is
// written.
#include "quote/CustomData.h"

#include <QString>
#include <array>

namespace db {
class Table;
}

namespace quote {

class TVehicleDataSet : public TCustomData {
public:
    using TCustomData::TCustomData;

    // The vehicle values, in the order of the binding setters.
    enum Value {
        Category, Colour, EngineSize, EngineType, Fuel, InsuranceGroup, InsuranceValue, Make,
        Mileage, Model, ModelType, MYoR, Registration, VehicleType, ValueCount
    };

    db::Table* DataSet() const { return dataSet_; }
    // The name of the field bound to a value; empty when none is bound.
    const QString& FieldName(Value which) const { return fields_[which]; }

    void SetDataSet(db::Table* table);
    // Each binds a field of the table by name (empty unbinds).
    void SetCategoryField(const QString& field) { bind(Category, field); }
    void SetColourField(const QString& field) { bind(Colour, field); }
    void SetEngineSizeField(const QString& field) { bind(EngineSize, field); }
    void SetEngineTypeField(const QString& field) { bind(EngineType, field); }
    void SetFuelField(const QString& field) { bind(Fuel, field); }
    void SetInsuranceGroupField(const QString& field) { bind(InsuranceGroup, field); }
    void SetInsuranceValueField(const QString& field) { bind(InsuranceValue, field); }
    void SetMakeField(const QString& field) { bind(Make, field); }
    void SetMileageField(const QString& field) { bind(Mileage, field); }
    void SetModelField(const QString& field) { bind(Model, field); }
    void SetModelTypeField(const QString& field) { bind(ModelType, field); }
    void SetMYoRField(const QString& field) { bind(MYoR, field); }
    void SetRegistrationField(const QString& field) { bind(Registration, field); }
    void SetVehicleTypeField(const QString& field) { bind(VehicleType, field); }

    // The bound field's text on the current record; empty when the value has no field or
    // no table, the table is not open, or the field holds nothing.
    QString ValueText(Value which) const;

    // Copies nothing: a binding belongs to its own screen.
    void Assign(const TCustomData* source) override;
    // Unbinds the table and every field.
    void Clear() override;
    // Appends "Vehicle" (Type, Registration, Category, "Make", "Engine", then Colour,
    // Mileage, MYoR, InsuranceValue, InsuranceGroup) to parent.
    void WriteXML(XmlElement* parent) override;

private:
    void bind(Value which, const QString& field);

    db::Table* dataSet_ = nullptr;
    std::array<QString, ValueCount> fields_;
};

} // namespace quote
