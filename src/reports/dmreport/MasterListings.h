#pragma once
// The master-data listings of the general-report data module: the full fleet list's run
// (order, live/disposed/all vehicles, temporary vehicles, one vehicle or group) and the lines
// of a vehicle's disposal and temporary use.
#include <QString>

class TDMReport;

namespace masterlistings {

enum FleetOrder { ByRegistration, ByUnit, ByGroup };
enum FleetSelection { LiveVehicles, DisposedVehicles, AllVehicles };

QString FleetOrderText(int order);         // "Registration number", "Unit number", "Group/registration number"
QString FleetOrderIndex(int order);        // "REGNO", "UNIT", "TARQGRP"
QString FleetSelectionText(int selection); // "Vehicles currently live", "Disposed vehicles", "All vehicles"

// "Report in " + order + " sequence, including " + selection + ", " + "in"/"ex" + "cluding
// temporary vehicles".
QString FleetOptionsLine(int order, int selection, bool temporaries);

// Scopes VEHICLE on the order's index to `singleKey` (a group code, or a unit number as six
// characters; none when empty) and filters it; false ("There is no data to print") when no
// vehicle is left.
bool FleetRunFilter(TDMReport& module, int order, int selection, bool temporaries, const QString& singleKey);
void FleetClearRunFilter(TDMReport& module);

// The child lines of the current vehicle: its disposal (status 4 or 5) and its temporary use
// (on fleet; off fleet when it has gone). Empty when they do not apply.
QString DisposalLine(TDMReport& module);
QString TemporaryOnLine(TDMReport& module);
QString TemporaryOffLine(TDMReport& module);

} // namespace masterlistings
