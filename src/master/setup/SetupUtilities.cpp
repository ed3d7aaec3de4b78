/*
 * Runs bulk clean-ups on the booking and vehicle tables, compares vehicle types with group types,
 * and makes two changes to a single vehicle. The booking clean-up gathers record numbers first and
 * visits them afterwards, because its own changes alter which records pass the filter. Deletions
 * by key instead narrow the table with a scope and empty it from the front. Deletions are wrapped
 * in a transaction, while PAYDAYS corrections and group changes are posted one record at a time
 * under a lock.
 */
#include "master/setup/SetupUtilities.h"

#include "db/Database.h"
#include "db/Table.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"

namespace {

// Record numbers of the records that pass a filter, in record order.
QList<qint64> filteredRecords(db::Table& table, const QString& expression)
{
    QList<qint64> recnos;
    SetFilter(table, expression, true);
    for (; !table.eof(); table.next())
        recnos << table.recNo();
    // The filter comes off before the numbers are used, so gotoRecord in the caller works on the
    // unfiltered table.
    SetFilter(table, QString(), false);
    return recnos;
}

// Deletes every record whose key in the index equals the key.
void deleteKeyed(db::Table& table, const QString& index, const QString& key)
{
    SetScope(table, key, index, key);
    // Each deletion shrinks the scope, so the loop goes back to the first remaining record instead
    // of stepping on. A key without records ends it at once.
    while (!table.isEmpty()) {
        table.first();
        table.deleteRecord();
    }
    table.cancelScope();
}

} // namespace

NilDatedResult ClearNilDatedAgreements(db::Table& bookings, db::Table& extras, db::Table& cash,
                                       const std::function<void(qint64)>& deleting)
{
    NilDatedResult result;
    // An earlier scope would hide bookings from both passes, so it is dropped first.
    bookings.cancelScope();
    bookings.setIndexName(QString());

    const QList<qint64> undated = filteredRecords(bookings, QStringLiteral("EMPTY(STARTDATE)"));
    if (!undated.isEmpty()) {
        db::Transaction tx(*bookings.database());
        for (qint64 recno : undated) {
            // The list is only a snapshot, so each record is found and tested again before
            // anything belonging to it is deleted.
            if (!bookings.gotoRecord(recno) || bookings.field("STARTDATE").asDate().isValid())
                continue; // gone or given a date meanwhile
            const qint64 reservation = bookings.field("RESNO").asInteger();
            if (deleting)
                deleting(reservation);
            // The key must have the same fixed-width form as the index: 0 becomes five blanks and
            // a 0.
            const QString key = FormatNumber6(static_cast<std::int64_t>(reservation));
            deleteKeyed(extras, QStringLiteral("RESERVE"), key);
            deleteKeyed(cash, QStringLiteral("RA"), key);
            bookings.deleteRecord();
            ++result.deleted;
        }
        // Reached only when the whole list went through; an exception leaves the block before the
        // commit.
        tx.commit();
    }

    // This pass starts after the commit, so an error here does not bring the deleted bookings
    // back. Records already posted in it also keep their new PAYDAYS.
    for (qint64 recno : filteredRecords(bookings, QStringLiteral("PAYDAYS = 0"))) {
        if (!bookings.gotoRecord(recno))
            continue;
        // The lock comes before the test, so that PAYDAYS cannot change between being checked and
        // being written.
        LockRecord(bookings, QStringLiteral("bookings"), true);
        try {
            if (bookings.field("PAYDAYS").asInteger() != 0) {
                bookings.cancel(); // set meanwhile
                continue;
            }
            const qint64 hireDays = bookings.field("HIREDAYS").asInteger();
            // HIREDAYS 7 gives PAYDAYS 7, and HIREDAYS 0 gives 1. The result is never 0, so a
            // second run does not pick the record up again.
            bookings.field("PAYDAYS").setAsInteger(hireDays != 0 ? hireDays : 1);
            PostRecord(bookings);
            ++result.payDaysSet;
        } catch (...) {
            bookings.cancel();
            throw;
        }
    }
    return result;
}

int ClearBlankUnitNumbers(db::Table& vehicles)
{
    const QString key = FormatNumber6(static_cast<std::int64_t>(0));
    int deleted = 0;
    {
        db::Transaction tx(*vehicles.database());
        SetScope(vehicles, key, QString(), key);
        while (!vehicles.isEmpty()) {
            vehicles.first();
            vehicles.deleteRecord();
            ++deleted;
        }
        tx.commit();
    }
    // With the scope gone, first() puts the table on a remaining vehicle instead of in the emptied
    // range.
    vehicles.cancelScope();
    vehicles.first();
    return deleted;
}

VehicleMatch MatchVehicles(db::Table& vehicles, bool includeRemoved, db::Table& models, db::Table& groups,
                           const QMap<int, QString>& insuranceTypeNames, const QMap<int, QString>& groupTypeNames)
{
    VehicleMatch match;
    vehicles.cancelScope();
    vehicles.setFiltered(false);
    // The chosen index stays selected after the return.
    vehicles.setIndexName(includeRemoved ? QStringLiteral("UNIT") : QStringLiteral("LIVEUNIT"));
    for (vehicles.first(); !vehicles.eof(); vehicles.next()) {
        const qint64 model = vehicles.field("VTYPE").asInteger();
        const int insuranceType = models.seek(FormatNumber6(static_cast<std::int64_t>(model)), db::SeekMode::Exact)
                                      ? Str2Int(models.field("INSTYPE").asString().trimmed())
                                      : 0;
        const int groupType = groups.seek(LeftStr(vehicles.field("GROUP").asString(), 2), db::SeekMode::Exact)
                                  ? Str2Int(groups.field("VCLTYPE").asString().trimmed())
                                  : 0;
        if (GroupTypeFitsInsuranceType(groupType, insuranceType))
            continue;
        const QString unit = FormatNumber6(static_cast<std::int64_t>(vehicles.field("UNIT").asInteger()));
        // Both lists grow together, so the same position in each refers to the same vehicle.
        match.units << unit;
        // A type number missing from a name map gives an empty name, and the line is still
        // written.
        match.lines << unit + ' ' + vehicles.field("REG_NO").asString() + QStringLiteral(" Insurance type : ") +
                           insuranceTypeNames.value(insuranceType) + QStringLiteral(" Vehicle group type : ") +
                           groupTypeNames.value(groupType);
    }
    vehicles.first();
    return match;
}

void ChangeVehicleGroup(db::Table& vehicles, db::Table& models, const QString& targetEntry)
{
    LockRecord(vehicles, QStringLiteral("vehicle information"), true);
    try {
        // An entry such as "AB - Small cars" gives the group "AB".
        vehicles.field("GROUP").setAsString(targetEntry.left(2));
        const int index = InsuranceGroupIndex(models, QString::number(vehicles.field("SIZE").asInteger()),
                                              vehicles.field("VTYPE").asInteger());
        vehicles.field("VEMKOGRP").setAsString(InsuranceGroupCode(index));
        PostRecord(vehicles);
    } catch (...) {
        vehicles.cancel();
        throw;
    }
}

void SetUnitStatus(db::Table& vehicle, int status)
{
    // Only field values change here; posting is left to the caller. Status 0 goes through both
    // blocks below, status 1 through neither, and another value clears only RA_NO.
    vehicle.field("STATUS").setAsInteger(status);
    if (status != 1)
        vehicle.field("RA_NO").setAsInteger(0);
    if (status == 0) {
        vehicle.field("SOLDPRICE").setAsFloat(0);
        vehicle.field("D_DISPOSE").setAsDate(QDate());
        vehicle.field("SOLDTO").setAsString(QString());
        vehicle.field("T_TOFF").setAsString(QString());
    }
}
