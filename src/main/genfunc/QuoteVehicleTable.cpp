/*
 * Holds one vehicle in a temporary one-record table. Creation makes the table, posts an empty
 * record and hands over to WriteQuoteVehicle, which later calls use again to overwrite that same
 * record.
 */
#include "main/genfunc/QuoteVehicleTable.h"

#include "db/Table.h"
#include "main/genfunc/WorkTables.h"

QString CreateQuoteVehicleTable(db::Table& table, const TQuoteVehicle& vehicle)
{
    // The four lists are parallel: entry n of each describes field n, so a field must be added or
    // removed at the same position in all of them.
    const QStringList names = {"Category", "InsuranceGroup", "InsuranceValue", "VehicleEngineSize",
                               "VehicleEngineType", "VehicleMileage", "REG_NO", "MAKE", "MODEL", "ModelType",
                               "FuelType", "COLOUR", "MYoR", "Type"};
    const QStringList types = {"C", "N", "N", "N", "C", "N", "C", "C", "C", "C", "C", "C", "C", "C"};
    const QList<int> lengths = {20, 2, 8, 5, 20, 7, 7, 30, 30, 30, 10, 20, 7, 20};
    const QList<int> decimals = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const QString path =
        CreateTempTable(table, names.size(), names, types, lengths, decimals, QString(), QString(), QString());
    // WriteQuoteVehicle edits the current record and does not add one, so a record has to exist
    // first.
    table.append();
    table.post();
    WriteQuoteVehicle(table, vehicle);
    return path;
}

void WriteQuoteVehicle(db::Table& table, const TQuoteVehicle& vehicle)
{
    // A previous write leaves the record in edit state, so edit is called only when something has
    // ended that state.
    if (table.state() != db::TableState::Edit)
        table.edit();
    table.field("Category").setAsString(vehicle.category);
    table.field("InsuranceGroup").setAsInteger(vehicle.insuranceGroup);
    table.field("InsuranceValue").setAsFloat(vehicle.insuredValue);
    table.field("VehicleEngineSize").setAsInteger(vehicle.engineSize);
    table.field("VehicleEngineType").setAsString(vehicle.engineType);
    table.field("VehicleMileage").setAsInteger(vehicle.mileage);
    // The field is seven characters wide: a registration such as "AB12 CDE" has eight with its
    // blank and fits once that is removed.
    table.field("REG_NO").setAsString(QString(vehicle.registration).remove(' '));
    table.field("MAKE").setAsString(vehicle.make);
    table.field("MODEL").setAsString(vehicle.model);
    table.field("ModelType").setAsString(vehicle.modelType);
    table.field("FuelType").setAsString(vehicle.fuel);
    table.field("COLOUR").setAsString(vehicle.colour);
    table.field("MYoR").setAsString(vehicle.monthYear);
    table.field("Type").setAsString(vehicle.typeDescription);
    table.post();
    table.edit();
}
