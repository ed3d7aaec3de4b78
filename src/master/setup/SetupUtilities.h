#pragma once
// The data utilities of the set-up screen: clearing bookings without a start date,
// clearing vehicles without a unit number, matching each vehicle's group against its make
// and model's insurance type, and the two statuses a vehicle may be put back to by hand.
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Table;
}

struct NilDatedResult {
    int deleted = 0;    // bookings deleted
    int payDaysSet = 0; // bookings whose PAYDAYS was 0 and was set
};

// Deletes every booking without a start date together with its extras (EXTRA by RESERVE)
// and cash rows (CASH by RA), all in one transaction: when one of them cannot be deleted
// (locked on another workstation) a DbError leaves and nothing is deleted. `deleting` is
// told each reservation number before it goes. Then every booking with PAYDAYS 0 gets its
// HIREDAYS, or 1 when that is 0 too (each under its record lock). The bookings table is
// left in record order without a filter.
NilDatedResult ClearNilDatedAgreements(db::Table& bookings, db::Table& extras, db::Table& cash,
                                       const std::function<void(qint64 reservation)>& deleting = {});

// Deletes, in one transaction, every vehicle whose key in the table's current index is
// unit 0 ("     0"); returns how many. The table is left without a scope.
int ClearBlankUnitNumbers(db::Table& vehicles);

// Vehicle matching: every vehicle (index UNIT with removed vehicles, else LIVEUNIT) whose
// group's type does not fit its make and model's insurance type gives a line
// unit, " ", registration, " Insurance type : ", type name, " Vehicle group type : ", name.
// A model or group that is not on file counts as type 0, which fits nothing.
struct VehicleMatch {
    QStringList lines;
    QStringList units; // the unit of each line as FormatNumber6 writes it
};
VehicleMatch MatchVehicles(db::Table& vehicles, bool includeRemoved, db::Table& models, db::Table& groups,
                           const QMap<int, QString>& insuranceTypeNames, const QMap<int, QString>& groupTypeNames);

// Moves the current vehicle to the group of a target-list entry (code, " - ", description)
// and sets its quotation-service insurance group from its make and model; posted under the
// record lock.
void ChangeVehicleGroup(db::Table& vehicles, db::Table& models, const QString& targetEntry);

// Puts the vehicle record in edit state to status 0 (available: no agreement, sale price 0,
// no disposal date, buyer or time off the fleet) or 1 (booked out).
void SetUnitStatus(db::Table& vehicle, int status);
