/*
 * Prepares the fleet listing and words its lines. An order number picks both the text shown and
 * the index walked, and a selection number picks both the text and the disposal condition, so
 * heading and contents agree. FleetRunFilter leaves the Vehicle table scoped and filtered for the
 * report, and FleetClearRunFilter takes both off again afterwards. The line functions read the
 * current vehicle and do not move the table.
 */
#include "reports/dmreport/MasterListings.h"

#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "platform/MessageResponder.h"
#include "reports/dmreport/DMReport.h"

namespace masterlistings {

namespace {
// Numbers outside 0 to 2, such as -1 when nothing is picked in a list, count as the first choice,
// which keeps the array look-ups in range.
int clamp3(int n) { return n >= 0 && n <= 2 ? n : 0; }
QString dmy(db::Table& t, const char* field) { return FormatDateDMY(t.field(field).asDate()); }
} // namespace

QString FleetOrderText(int order)
{
    static const char* const texts[] = {"Registration number", "Unit number", "Group/registration number"};
    return QString::fromLatin1(texts[clamp3(order)]);
}

QString FleetOrderIndex(int order)
{
    // The entries stand in the same order as the texts in FleetOrderText and have to be kept in
    // step with them.
    static const char* const indexes[] = {"REGNO", "UNIT", "TARQGRP"};
    return QString::fromLatin1(indexes[clamp3(order)]);
}

QString FleetSelectionText(int selection)
{
    static const char* const texts[] = {"Vehicles currently live", "Disposed vehicles", "All vehicles"};
    return QString::fromLatin1(texts[clamp3(selection)]);
}

QString FleetOptionsLine(int order, int selection, bool temporaries)
{
    // Order 1 with selection 0 and no temporaries gives "Report in Unit number sequence, including
    // Vehicles currently live, excluding temporary vehicles".
    return QStringLiteral("Report in ") + FleetOrderText(order) + QStringLiteral(" sequence, including ")
           + FleetSelectionText(selection) + QStringLiteral(", ") + (temporaries ? QStringLiteral("in") : QStringLiteral("ex"))
           + QStringLiteral("cluding temporary vehicles");
}

bool FleetRunFilter(TDMReport& module, int order, int selection, bool temporaries, const QString& singleKey)
{
    db::Table& vehicle = module.Vehicle;
    // The scope of an earlier run is taken off before the index changes, since its keys were meant
    // for the old index.
    vehicle.cancelScope();
    vehicle.setIndexName(FleetOrderIndex(order));
    if (!singleKey.isEmpty()) {
        // A group code is padded to its width, so that group "A" is not group "AB".
        const QString key = order == ByGroup ? LeftStr(singleKey, vehicle.field("GROUP").def().width) : singleKey;
        // The key is looked up on the index just set, so it has to be a registration number, unit
        // or group to suit the order.
        SetScope(vehicle, key, QString(), key);
    }
    QStringList parts;
    if (!temporaries)
        parts << QStringLiteral("!TEMPORARY");
    if (clamp3(selection) == LiveVehicles)
        parts << QStringLiteral("(EMPTY(D_DISPOSE))");
    else if (clamp3(selection) == DisposedVehicles)
        parts << QStringLiteral("(!EMPTY(D_DISPOSE))");
    // Live vehicles without temporaries give "!TEMPORARY and (EMPTY(D_DISPOSE))"; all vehicles
    // with temporaries give an empty filter.
    SetFilter(vehicle, parts.join(QStringLiteral(" and ")), true);
    if (vehicle.eof()) {
        platform::showOk(QStringLiteral("There is no data to print"));
        // The filter and any scope are still on the table at this point; FleetClearRunFilter
        // removes them.
        return false;
    }
    return true;
}

void FleetClearRunFilter(TDMReport& module)
{
    module.Vehicle.cancelScope();
    SetFilter(module.Vehicle, QString(), false);
}

QString DisposalLine(TDMReport& module)
{
    db::Table& v = module.Vehicle;
    const int status = static_cast<int>(v.field("STATUS").asInteger());
    const QString price = FormatCurr(QStringLiteral("%6.2f"), v.field("SOLDPRICE").asCurrency()).trimmed();
    // Leased vehicles share status 4 with sold ones, so this test has to come before the plain
    // status 4 test, or a returned lease would print as a sale.
    if (status == 4 && v.field("LEASE").asBoolean())
        return QStringLiteral("Lease returned on ") + dmy(v, "D_DISPOSE");
    if (status == 4)
        return QStringLiteral("Vehicle sold to ") + v.field("SOLDTO").asString().trimmed() + QStringLiteral(" for £") + price
               + QStringLiteral(" on ") + dmy(v, "D_DISPOSE");
    if (status == 5)
        return QStringLiteral("Vehicle written off for £") + price + QStringLiteral(" on ") + dmy(v, "D_DISPOSE");
    // Any other status has no disposal to describe and gives an empty line.
    return QString();
}

QString TemporaryOnLine(TDMReport& module)
{
    db::Table& v = module.Vehicle;
    return QStringLiteral("Temporary vehicle on fleet on ") + dmy(v, "D_TON") + QStringLiteral(" at ")
           + v.field("T_TON").asString().trimmed();
}

QString TemporaryOffLine(TDMReport& module)
{
    db::Table& v = module.Vehicle;
    // Without a valid off-fleet date the vehicle has no end to report, and the line stays empty.
    if (!v.field("D_TOFF").asDate().isValid())
        return QString();
    return QStringLiteral("Off fleet on ") + dmy(v, "D_TOFF") + QStringLiteral(" at ") + v.field("T_TOFF").asString().trimmed();
}

} // namespace masterlistings
