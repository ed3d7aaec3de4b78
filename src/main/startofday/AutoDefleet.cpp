/*
 * Finds temporary vehicles that have been idle too long and takes them off the fleet one by one.
 * AutoDefleet first gathers the record numbers. For each of them VehicleUse sums up the bookings
 * and DefleetDue compares the idle days with the limit; a vehicle that is due is locked, checked
 * again and posted. VehicleUse relies on the booking index that AutoDefleet selects before the
 * loop.
 */
#include "main/startofday/AutoDefleet.h"

#include "db/Clock.h"
#include "db/Table.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/Statistics.h"
#include "main/genfunc/TableAccess.h"

std::optional<qint64> IdleDays(const TVehicleUse& use, const QDate& today)
{
    if (use.inUse)
        return std::nullopt;
    const QDate since = use.hired ? use.lastInvoiced : use.onFleet;
    if (!since.isValid())
        return std::nullopt;
    return since.daysTo(today);
}

bool DefleetDue(const TVehicleUse& use, const QDate& today, int idleLimit)
{
    const std::optional<qint64> idle = IdleDays(use, today);
    // The limit itself is still allowed. With a limit of 30 and a last invoice on 1 March, 31
    // March gives 30 days and is not due, while 1 April gives 31 and is.
    return idle && *idle > idleLimit;
}

TVehicleUse VehicleUse(db::Table& booking, qint64 unit, const QDate& onFleet)
{
    TVehicleUse use;
    use.onFleet = onFleet;
    const QString key = FormatNumber6(static_cast<std::int64_t>(unit));
    SetScope(booking, key, QStringLiteral("EOMRPT"), key);
    // One booking without a valid invoice date is enough, even when a later one is invoiced, so
    // the whole scope is read.
    for (booking.first(); !booking.eof(); booking.next())
        if (!booking.field("INVDATE").asDate().isValid())
            use.inUse = true;
    // The loop ended past the last record, so the table is moved back onto it. With no bookings in
    // the scope, hired stays false and the idle days count from onFleet.
    booking.last();
    if (!booking.eof() && booking.field("UNIT").asInteger() != 0) {
        use.hired = true;
        use.lastInvoiced = booking.field("INVDATE").asDate();
        if (!use.lastInvoiced.isValid())
            use.inUse = true;
    }
    booking.cancelScope();
    return use;
}

QList<qint64> AutoDefleet(db::Table& booking, db::Table& vehicle, db::Table& system, db::Table& stats,
                          int idleLimit, const QDate& today)
{
    ShowStatusMessage(QStringLiteral("Auto-defleeting vehicles... please wait"));
    booking.setFiltered(false);
    booking.cancelScope();
    booking.setIndexName(QStringLiteral("EOMRPT"));
    SetFilter(vehicle, QStringLiteral("(Status = 0) and (Temporary)"), true);

    // The candidates first: a vehicle taken off leaves the filter.
    QList<qint64> candidates;
    for (; !vehicle.eof(); vehicle.next())
        candidates << vehicle.recNo();
    // The filter goes before any vehicle is changed; from here on the records are reached by
    // number.
    SetFilter(vehicle, QString(), false);

    QList<qint64> taken;
    for (qint64 recno : candidates) {
        if (!vehicle.gotoRecord(recno))
            continue;
        const qint64 unit = vehicle.field("UNIT").asInteger();
        if (!DefleetDue(VehicleUse(booking, unit, vehicle.field("D_TON").asDate()), today, idleLimit))
            continue;
        const QString unitText = FormatNumber6(static_cast<std::int64_t>(unit)).trimmed();
        ShowStatusMessage(QStringLiteral("Auto-defleeting unit ") + unitText + QStringLiteral("... please wait"));
        LockRecord(vehicle, QStringLiteral("Vehicle"), true);
        // Another workstation may have hired it or taken it off meanwhile.
        if (vehicle.field("STATUS").asInteger() != 0 || !vehicle.field("TEMPORARY").asBoolean()) {
            vehicle.cancel();
            continue;
        }
        try {
            // A failure from here to the post cancels the vehicle's edit and ends the run with the
            // exception. Vehicles posted earlier stay off the fleet.
            StampLastUse(system, true);
            vehicle.field("STATUS").setAsInteger(4);
            vehicle.field("D_TOFF").setAsDate(db::today());
            vehicle.field("T_TOFF").setAsString(FormatTheTime(db::now().time().toString("hh:mm:ss")));
            vehicle.field("MTHOFF").setAsInteger(CurrentYearMonth());
            PostRecord(vehicle);
        } catch (...) {
            vehicle.cancel();
            throw;
        }
        // Counted after the post, so a vehicle whose post failed does not enter the statistics.
        UpdateStats(stats, QStringLiteral("FLEETSOLD"), true, Currency::fromInt(1));
        taken << unit;
    }
    ShowStatusMessage(QString());
    return taken;
}
