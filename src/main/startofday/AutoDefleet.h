#pragma once
// Temporary vehicles that stand available and unused for longer than the site allows
// (location 14, DEFLEET days) are taken off the fleet at the start of the day.
#include <QDate>
#include <QStringList>
#include <optional>

namespace db {
class Table;
}

// What the bookings of a vehicle say about its use.
struct TVehicleUse {
    bool hired = false;   // it has a booking
    bool inUse = false;   // one of its bookings is not invoiced yet (reserved, on hire, awaiting its invoice)
    QDate lastInvoiced{}; // invoice date of its last booking (highest cash-out, invoice date, reservation)
    QDate onFleet{};      // D_TON, the day it came on the fleet
};

// Days the vehicle has stood idle: since its last booking was invoiced, or since it came on
// the fleet when it was never hired. Nothing while it is in use, and nothing when the date to
// count from is unknown (such a vehicle is never taken off).
std::optional<qint64> IdleDays(const TVehicleUse& use, const QDate& today);

// Whether a vehicle idle that long is taken off: idle days above the limit.
bool DefleetDue(const TVehicleUse& use, const QDate& today, int idleLimit);

// The use of one vehicle from the bookings: the booking table on index EOMRPT (UNIT,
// CASHOUT, INVDATE, RESNO) is scoped to the unit and its last record taken.
TVehicleUse VehicleUse(db::Table& booking, qint64 unit, const QDate& onFleet);

// Takes every available temporary vehicle idle for more than idleLimit days off the fleet:
// under the vehicle's record lock (and only when it is still available and temporary then)
// the site record's last use is stamped, STATUS := 4, D_TOFF := today, T_TOFF := the time,
// MTHOFF := the year and month of the current accounting period, and FLEETSOLD of the
// current period grows by 1. The status bar tells what is being done. The tables are open:
// BOOKING, VEHICLE, SYSTEM and STATS (index PERIOD). Returns the units taken off.
QList<qint64> AutoDefleet(db::Table& booking, db::Table& vehicle, db::Table& system, db::Table& stats,
                          int idleLimit, const QDate& today);
