#pragma once
// The two money figures of a fleet vehicle worked out from its record: the depreciation to
// date of an owned vehicle, and the lease or hire cost to date of a leased or temporary one.
// The fleet screen shows them and the fleet reports print them.
#include "db/Currency.h"

#include <QDate>

namespace db {
class Table;
}

// What the depreciation is worked out from (VEHICLE fields).
struct DepreciationInput {
    bool byPercentage = false; // DEPRTYPE: a percentage a year, else an amount a month
    Currency rate;             // DEPRRATE
    QDate purchased;           // D_PURCHASE
    QDate disposed;            // D_DISPOSE
    Currency buyPrice;         // BUYPRICE
};

// Depreciation from the purchase date to the disposal date (or `today`): whole calendar
// months between the two (days play no part; a negative count is 0). A percentage a year
// counts above 100 as 100 and below 0.01 as 1; once the months pass 1200 / rate the vehicle
// is fully written down, else buy price × rate × months / 1200. An amount a month is rate ×
// months, never more than the buy price. No purchase date: 0. Held at four decimals.
Currency CalcDepreciation(const DepreciationInput& v, const QDate& today);
// The same for the vehicle table's current record, as of the clock's today.
Currency CalcDepreciation(db::Table& vehicle);

// What the lease or hire cost is worked out from (VEHICLE fields).
struct LeaseCostInput {
    bool temporary = false; // TEMPORARY: a cost per day, else a lease cost per week
    QDate onFleet;          // D_TON (temporary vehicles)
    QDate purchased;        // D_PURCHASE (leased vehicles: the day on the fleet)
    QDate offFleet;         // D_TOFF (temporary vehicles)
    QDate dueBack;          // D_DUEBACK (leased vehicles)
    QDate disposed;         // D_DISPOSE
    Currency rate;          // LEASEMONTH
};

// Cost from the day on the fleet to the day off it (temporary: D_TOFF; leased: D_DUEBACK;
// D_DISPOSE wins when set; an empty end or one after `today` is `today`), both days counted
// (a negative count is 0), at the cost per day (temporary) or the weekly cost / 7 held at
// four decimals (leased). No start date: 0. Held at four decimals.
Currency CalcLeaseCost(const LeaseCostInput& v, const QDate& today);
Currency CalcLeaseCost(db::Table& vehicle);
