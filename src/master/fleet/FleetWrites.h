#pragma once
// What the fleet screen writes, without widgets: a new vehicle, a disposal or write-off, a
// lease return, the removal of a temporary vehicle and its reinstatement. Each writes the
// vehicle and its statistics (and a disposal its statement-of-income line) in one
// transaction, so a failure leaves none of them written. The vehicle records are written
// through cursors of their own, under the record lock ("vehicle"); unit numbers come from
// counter 4 and are not given back when a write fails.
#include "db/Currency.h"
#include "db/Table.h"

#include <QDate>
#include <QString>

namespace master {

// The open tables the writers use; yearMonth is the accounting period (yyyymm) the screen
// keeps for MTHON and MTHOFF.
struct FleetTables {
    db::Table& vehicle; // any open cursor of VEHICLE (its database is used)
    db::Table& seqno;
    db::Table& stats;
    db::Table& sdata;
    db::Table& system;
    int yearMonth = 0;
};

// Counter of SEQNO that numbers the vehicles.
constexpr int UnitCounter = 4;
// Counter of SEQNO that numbers the makes and models.
constexpr int MakeModelCounter = 7;

// A make and model as the addition's new-make panel gives it; insuranceType is the position
// in the insurance-type list plus 1 (1 weight, 2 seats).
struct NewMakeModel {
    QString make;
    QString model;
    bool diesel = false;
    qint64 firstService = 0, serviceMiles = 0, serviceWeeks = 0;
    int insuranceType = 3;
    QString derivative;
    qint64 seats = 0;   // insurance type 2
    double weight = 0;  // insurance type 1
};

// Appends a make and model (VTYPE) with the next number of counter 7 and returns it; the
// database is that of `anyVType`, an open cursor of VTYPE.
qint64 WriteNewMakeModel(db::Table& seqno, db::Table& anyVType, const NewMakeModel& m);

// A vehicle as the addition dialog gives it.
struct NewVehicle {
    QString regNo;
    QString group;
    bool kilometres = false; // TACHOGRAPH
    bool lease = false;
    bool temporary = false;
    QString vin;
    qint64 vtype = 0;
    QDate firstRegistered, mot, rfl, nextService, sellOn; // sellOn: the due-back date of a leased vehicle
    Currency buyPrice, sellPrice;
    qint64 dueMiles = 0, mileage = 0, sellMiles = 0;
    QString owner, buyFrom;
    bool spare = true;
    bool immobiliser = false;
    QString immobiliserType;
    QString breakdown;
    QString radioCode, keyCode;
    qint64 insuranceValue = 0;
    int engineSize = 0;
    QString colour;
    QString vemkoGroup;
};

// Writes a new vehicle with the next unit number, stamps the site's last use, counts it in
// FLEETADD and, when it falls due, moves the date of the last motor-insurance-database
// return so that the next return is due. Returns the unit number.
qint64 WriteNewVehicle(FleetTables& t, const NewVehicle& v);

// Disposal, lease return and removal lock the vehicle and then refuse (DbError) unless it is
// still available (status 0) and of the kind that leaves the fleet that way: owned, leased or
// temporary; it may have been booked out on another workstation meanwhile.
//
// Disposal (sale) or write-off of the owned vehicle with the unit: status 5 (written off) or 4,
// off-fleet date and time, price, buyer (none for a write-off), MTHOFF; FLEETWO or FLEETSOLD
// counted; the profit or loss (price - BUYPRICE; 0 for a leased or temporary vehicle) added
// to the statement-of-income line "0" "3".
void DisposeVehicle(FleetTables& t, qint64 unit, bool writtenOff, Currency amount, const QString& buyer);
// Return of a leased vehicle: status 4 with its disposal and off-fleet dates; FLEETSOLD counted.
void ReturnLeasedVehicle(FleetTables& t, qint64 unit);
// Removal of a temporary vehicle: status 4 with its off-fleet date and time (no disposal
// date); FLEETSOLD counted.
void RemoveTemporaryVehicle(FleetTables& t, qint64 unit);
// A new record for a removed temporary vehicle copied from its old record (which stays as it
// is), with the next unit number, status 0 and today's time on the fleet; FLEETADD counted.
// Returns the new unit number.
qint64 ReinstateTemporaryVehicle(FleetTables& t, qint64 oldUnit);

} // namespace master
