/*
 * Keeps one table field name per vehicle value and a pointer to the table, and reads nothing until
 * ValueText is called. WriteXML asks it for each value, so the output reflects the record the
 * table stands on at that moment. Table and fields may be bound in either order, because a name is
 * looked up only when its value is read. The table is not owned and has to outlive the binding or
 * be unbound first.
 */
#include "quote/VehicleDataSet.h"

#include "db/Table.h"
#include "quote/XmlDom.h"

namespace quote {

void TVehicleDataSet::SetDataSet(db::Table* table)
{
    SetField(dataSet_, table);
}

void TVehicleDataSet::bind(Value which, const QString& field)
{
    SetField(fields_[which], field);
}

QString TVehicleDataSet::ValueText(Value which) const
{
    const QString& name = fields_[which];
    // A partly bound vehicle still writes every attribute, the missing ones as empty text.
    if (name.isEmpty() || !dataSet_ || !dataSet_->isOpen())
        return {};
    // A name the table does not have raises, naming the field and the table.
    db::Field field = dataSet_->field(name);
    return field.isNull() ? QString() : field.asString();
}

void TVehicleDataSet::Assign(const TCustomData* source)
{
    // Another vehicle is accepted silently and changes nothing; a source of a different class, or
    // null, goes to the inherited Assign.
    if (!dynamic_cast<const TVehicleDataSet*>(source))
        TCustomData::Assign(source);
}

void TVehicleDataSet::Clear()
{
    UpdateBracket bracket(*this);
    SetDataSet(nullptr);
    // ValueCount closes the enum and sizes fields_, so a new value has to be placed before it.
    for (int v = 0; v < ValueCount; ++v)
        bind(Value(v), QString());
}

void TVehicleDataSet::WriteXML(XmlElement* parent)
{
    XmlElement* vehicle = parent->appendElement(QStringLiteral("Vehicle"));
    vehicle->setAttribute(QStringLiteral("Type"), ValueText(VehicleType));
    vehicle->setAttribute(QStringLiteral("Registration"), ValueText(Registration));
    vehicle->setAttribute(QStringLiteral("Category"), ValueText(Category));
    XmlElement* make = vehicle->appendElement(QStringLiteral("Make"));
    make->setAttribute(QStringLiteral("Name"), ValueText(Make));
    make->setAttribute(QStringLiteral("Model"), ValueText(Model));
    make->setAttribute(QStringLiteral("Type"), ValueText(ModelType));
    XmlElement* engine = vehicle->appendElement(QStringLiteral("Engine"));
    engine->setAttribute(QStringLiteral("Size"), ValueText(EngineSize));
    engine->setAttribute(QStringLiteral("Type"), ValueText(EngineType));
    engine->setAttribute(QStringLiteral("Fuel"), ValueText(Fuel));
    vehicle->setAttribute(QStringLiteral("Colour"), ValueText(Colour));
    vehicle->setAttribute(QStringLiteral("Mileage"), ValueText(Mileage));
    vehicle->setAttribute(QStringLiteral("MYoR"), ValueText(MYoR));
    vehicle->setAttribute(QStringLiteral("InsuranceValue"), ValueText(InsuranceValue));
    vehicle->setAttribute(QStringLiteral("InsuranceGroup"), ValueText(InsuranceGroup));
}

} // namespace quote
