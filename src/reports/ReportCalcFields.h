#pragma once
// The calculated fields that both report data modules (TDMTarq and TDMReport) work out in the
// same way from the current record of a shared table: the extra definitions' and service
// records' texts, a booking's end of hire and own-insurance mark, and a vehicle's breakdown
// cover, make and model, engine and status. Each module adds the fields only it prints.
#include "db/Table.h"

#include <QDate>
#include <QString>

namespace reportcalc {

// EXTDEF: "Charge"/"Credit", the yes/no texts, the VAT rate of its code ("%2.2f") and the
// rental-revenue and insurable flags side by side.
struct ExtraDefFields {
    QString VATRate, Charge, AutoPrompt, AddRent, AddInsure, IsMulti, RevType;
};
ExtraDefFields ExtraDefOf(db::Table& extraDef);

// SERVICE: "Credit"/"Invoice" and the transaction type's name (none outside 0 to 9).
struct ServiceFields {
    QString TransactionType, InvCred;
};
ServiceFields ServiceOf(db::Table& service);

// BOOKING: the day the hire ends (STARTDATE + HIREDAYS; none without a start) and "COI" for
// a rental type on the customer's own insurance.
QDate RentalToOf(db::Table& booking);
QString IsCOIOf(db::Table& booking);

// VEHICLE: the text of its STATUS ("Booked out on RA" followed by the agreement number).
QString VehicleStatusOf(db::Table& vehicle);
// The description of the vehicle's BREAKDOWN code in `breakdown`, or "Not on file".
QString BreakdownCoverOf(db::Table& breakdown, db::Table& vehicle);
// Positions `vtype` on the vehicle's make and model (a soft seek: a make and model that is
// not on file leaves the record the seek reached, empty past the last one) and gives
// MAKE + " " + MODEL and "Diesel"/"Petrol".
struct VehicleTypeFields {
    QString MakeAndModel, EngineType;
};
VehicleTypeFields SeekVehicleType(db::Table& vtype, db::Table& vehicle);

} // namespace reportcalc
