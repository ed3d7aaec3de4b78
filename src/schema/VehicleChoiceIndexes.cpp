// The indexes of the agreement screen's vehicle lists (the vehicle choice and the vehicle
// exchange) on VEHICLE, added to its layout where it lacks them: the vehicles on the fleet
// (not sold or written off, statuses 4 and 5) by group and registration (AVAIL), by
// registration (RAVAIL) and by unit number (UAVAIL). The lists refuse a vehicle that is not
// available (STATUS 0) when it is chosen.
#include "schema/Tables.h"

namespace schema {

void addVehicleChoiceIndexes(QList<TableSchema>& tables)
{
    static const char OnFleet[] = "STATUS<>4 .AND. STATUS<>5";
    const QList<db::IndexDef> indexes = {
        {"AVAIL", "GROUP+REG_NO", OnFleet, false, false},
        {"RAVAIL", "REG_NO", OnFleet, false, false},
        {"UAVAIL", "STR(UNIT,6)", OnFleet, false, false},
    };
    for (TableSchema& s : tables)
        if (s.def.name.compare(QLatin1String("VEHICLE"), Qt::CaseInsensitive) == 0)
            for (const db::IndexDef& ix : indexes)
                if (!s.def.index(ix.tag))
                    s.def.indexes << ix;
}

} // namespace schema
