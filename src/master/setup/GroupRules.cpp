/*
 * Holds the rules for a vehicle group's excess amounts and for whether a group is still referred
 * to. FillGroupDefaults copies the site's car or van figures into the group, and
 * ApplyMinibusFloors then lifts them for minibuses, so it has to run second or the defaults would
 * overwrite its floors. Both only set fields; editing and posting the group record is up to the
 * caller.
 */
#include "master/setup/GroupRules.h"

#include "db/Table.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"

#include <algorithm>

void FillGroupDefaults(db::Table& group, db::Table& system, bool commercial)
{
    auto site = [&](const char* car, const char* van) {
        return system.field(commercial ? van : car).asFloat();
    };
    const double damage = site("DAMAGE", "VANDAMAGE");
    const double height = site("HEIGHT", "VANHEIGHT");
    const double theft = site("TPW", "VANTPW");
    group.field("DAMAGE").setAsFloat(damage);
    group.field("CDWDAMAGE").setAsFloat(damage);
    group.field("OVERHEIGHT").setAsFloat(height);
    group.field("CDWOVER").setAsFloat(height);
    group.field("THEFT").setAsFloat(theft);
    group.field("CDWTHEFT").setAsFloat(theft);
    // The cast cuts off any fraction, so 2.9 becomes 2.
    group.field("THRESHOLD").setAsInteger(static_cast<qint64>(site("THOLD", "VANTHOLD")));
    group.field("THRESHRATE").setAsFloat(site("TRATE", "VANTRATE"));
}

void ApplyMinibusFloors(db::Table& group, db::Table& system)
{
    if (group.field("VCLTYPE").asString() != QLatin1String(MinibusType()))
        return;
    // Only ever raises a value: with a floor of 1500, 1200 becomes 1500 and 2000 stays.
    auto raise = [&](const char* field, double floor) {
        db::Field f = group.field(field);
        f.setAsFloat(std::max(f.asFloat(), floor));
    };
    raise("CDWDAMAGE", static_cast<double>(system.field("MDEPOSIT2").asInteger()));
    raise("DAMAGE", static_cast<double>(system.field("MDEPOSIT").asInteger()));
    raise("CDWTHEFT", 1000.0);
    raise("CDWOVER", 1000.0);
    raise("OVERHEIGHT", 1000.0);
    raise("THEFT", 1500.0);
}

namespace {

// Whether a key of the table's given index begins with the group code (padded to its width).
bool hasKeyPrefix(db::Table& table, const QString& index, const QString& prefix)
{
    // The table is shared with the caller, so its index is put back whether or not the key was
    // found.
    const QString old = table.indexName();
    table.setIndexName(index);
    const bool found = table.seek(prefix, db::SeekMode::Partial);
    table.setIndexName(old);
    return found;
}

} // namespace

// Stops at the first table that uses the group; bookings are searched only when no vehicle or
// tariff matches.
bool GroupInUse(const QString& groupCode, db::Table& vehicles, db::Table& tariffs, db::Table& bookings)
{
    const QString code = LeftStr(groupCode, 2);
    if (hasKeyPrefix(vehicles, "TARQGRP", code))
        return true;
    SetScope(tariffs, code, "GROUP", code);
    if (!tariffs.isEmpty())
        return true;
    return hasKeyPrefix(bookings, "GROUPRES", code);
}
