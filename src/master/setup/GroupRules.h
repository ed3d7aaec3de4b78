#pragma once
// Rules of the vehicle groups kept on the set-up screen: the excesses a new group takes
// from the site's defaults, the floors of minibus excesses, and whether a group is in use.
#include <QString>

namespace db {
class Table;
}

// The minibus type of GROUPS.VCLTYPE.
inline const char* MinibusType() { return "004"; }

// Fills the group record in edit state with the site record's standard excesses and mileage
// allowance: those of cars, or of vans and minibuses for a commercial type.
void FillGroupDefaults(db::Table& group, db::Table& system, bool commercial);

// For a minibus group raises each excess to its floor: CDWDAMAGE to the site's MDEPOSIT2,
// DAMAGE to MDEPOSIT, CDWTHEFT, CDWOVER and OVERHEIGHT to 1000.00, THEFT to 1500.00.
void ApplyMinibusFloors(db::Table& group, db::Table& system);

// Whether a vehicle (VEHICLE, index TARQGRP), a special rate (TARIFF, index GROUP) or a
// booking (BOOKING, index GROUPRES) is of the group. Each table keeps its index; the
// vehicles and bookings tables are moved, the special rates are scoped to the group.
bool GroupInUse(const QString& groupCode, db::Table& vehicles, db::Table& tariffs, db::Table& bookings);
