#include "master/fleet/FleetWrites.h"

#include "db/Clock.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/Statistics.h"
#include "main/genfunc/TableAccess.h"
#include "master/fleet/FleetRules.h"

#include <optional>

namespace master {

namespace {

// A cursor of its own on the vehicles, on the index UNIT.
void openVehicles(db::Table& v, FleetTables& t)
{
    v.setDatabase(t.vehicle.database());
    v.setTableName(QStringLiteral("VEHICLE"));
    v.open();
    v.setIndexName(QStringLiteral("UNIT"));
}

// The vehicle with the unit, locked for a change.
void lockVehicle(db::Table& v, FleetTables& t, qint64 unit)
{
    openVehicles(v, t);
    if (!v.seek(FormatNumber6(unit), db::SeekMode::Exact))
        throw db::DbError(QStringLiteral("Vehicle unit %1 is not on file").arg(unit), db::ErrNotFound);
    LockRecord(v, QStringLiteral("vehicle"), false);
}

// A registration may be written as a new vehicle record only while none of its records is
// still on the fleet: a permanent vehicle whose last record has not left it, or a temporary
// one whose last record has no off-fleet date. Looked for inside the writing transaction,
// where no other workstation's addition can come in between (one writing transaction at a
// time), so that two workstations adding one registration at once give one live record.
void checkRegistrationFree(FleetTables& t, const QString& regNo)
{
    db::Table r;
    r.setDatabase(t.vehicle.database());
    r.setTableName(QStringLiteral("VEHICLE"));
    r.open();
    r.setIndexName(QStringLiteral("REGNO"));
    const QString key = regNo.leftJustified(8, QLatin1Char(' '), true);
    r.setScope(key, key);
    r.first();
    if (r.eof())
        return;
    const bool temporary = r.field(QStringLiteral("TEMPORARY")).asBoolean();
    r.last();
    if (!temporary && !IsOffFleet(int(r.field(QStringLiteral("STATUS")).asInteger())))
        throw db::DbError(QStringLiteral("This vehicle is currently on your fleet"), db::ErrGeneral);
    if (temporary && !r.field(QStringLiteral("D_TOFF")).asDate().isValid())
        throw db::DbError(QStringLiteral("This registration number is currently reinstated"), db::ErrGeneral);
}

// The make and model of a new vehicle must still be on file when the vehicle is written.
void checkMakeModelOnFile(FleetTables& t, qint64 number)
{
    db::Table m;
    m.setDatabase(t.vehicle.database());
    m.setTableName(QStringLiteral("VTYPE"));
    m.open();
    m.setIndexName(QStringLiteral("TYPE"));
    if (number <= 0 || !m.seek(FormatNumber6(number), db::SeekMode::Exact))
        throw db::DbError(QStringLiteral("The make and model was not found"), db::ErrGeneral);
}

void setMoney(db::Table& v, const char* field, Currency amount) { v.field(QString::fromLatin1(field)).setAsCurrency(amount); }

// The kinds of vehicle and the way each leaves the fleet.
enum class Kind { Owned, Leased, Temporary };

const char* wayOff(Kind kind, int status)
{
    switch (kind) {
    case Kind::Owned: return status == 5 ? "written off" : "disposed of";
    case Kind::Leased: return "returned";
    case Kind::Temporary: return "removed";
    }
    return "";
}

// The vehicle as read under its lock must still be available (status 0) and of the kind
// that leaves the fleet this way: it may have been booked out or changed on another
// workstation since the screen showed it.
void checkStillAvailable(db::Table& v, Kind kind, int status)
{
    const bool temporary = v.field(QStringLiteral("TEMPORARY")).asBoolean();
    const bool leased = v.field(QStringLiteral("LEASE")).asBoolean();
    const Kind actual = temporary ? Kind::Temporary : leased ? Kind::Leased : Kind::Owned;
    if (v.field(QStringLiteral("STATUS")).asInteger() != 0 || actual != kind)
        throw db::DbError(QStringLiteral("This vehicle is no longer available and cannot be %1; it must first be "
                                         "made available again")
                              .arg(QLatin1String(wayOff(kind, status))),
                          db::ErrGeneral);
}

// Takes the vehicle off the fleet with status `status`: off-fleet date and time, MTHOFF, the
// disposal date unless it is a temporary removal; then `more` fills the rest and gives the
// profit or loss for the statement of income, if any. The vehicle, its statistics and the
// statement of income go in one transaction. The vehicle must still be available and of
// `kind` once it is locked.
template <class More>
void takeOffFleet(FleetTables& t, qint64 unit, Kind kind, int status, bool disposalDate, const QString& counter,
                  More more)
{
    db::Table v;
    lockVehicle(v, t, unit);
    try {
        checkStillAvailable(v, kind, status);
        const LastUse stamp = StampLastUse(t.system, true);
        db::Transaction tx(*v.database());
        v.field(QStringLiteral("STATUS")).setAsInteger(status);
        if (disposalDate)
            v.field(QStringLiteral("D_DISPOSE")).setAsDate(stamp.date);
        v.field(QStringLiteral("D_TOFF")).setAsDate(stamp.date);
        v.field(QStringLiteral("T_TOFF")).setAsString(stamp.time);
        v.field(QStringLiteral("MTHOFF")).setAsInteger(t.yearMonth);
        const std::optional<Currency> profit = more(v);
        PostRecord(v);
        UpdateStats(t.stats, counter, true, Currency::fromInt(1));
        if (profit)
            UpdateIncomeStatement(t.sdata, QStringLiteral("0"), true, *profit, QStringLiteral("3"));
        tx.commit();
    } catch (...) {
        if (v.state() == db::TableState::Edit)
            v.cancel();
        throw;
    }
}

} // namespace

qint64 WriteNewMakeModel(db::Table& seqno, db::Table& anyVType, const NewMakeModel& m)
{
    const qint64 number = NextSequenceNumber(seqno, MakeModelCounter).wholeUnits();
    db::Table t;
    t.setDatabase(anyVType.database());
    t.setTableName(QStringLiteral("VTYPE"));
    t.open();
    t.append();
    t.field(QStringLiteral("VTYPE")).setAsInteger(number);
    t.field(QStringLiteral("MAKE")).setAsString(m.make);
    t.field(QStringLiteral("MODEL")).setAsString(m.model.left(20));
    t.field(QStringLiteral("MODELTYPE")).setAsString(m.model);
    t.field(QStringLiteral("DIESEL")).setAsBoolean(m.diesel);
    t.field(QStringLiteral("MFIRSTSERV")).setAsInteger(m.firstService);
    t.field(QStringLiteral("MSERV")).setAsInteger(m.serviceMiles);
    t.field(QStringLiteral("WSERV")).setAsInteger(m.serviceWeeks);
    t.field(QStringLiteral("INSTYPE")).setAsString(QString::asprintf("%03d", m.insuranceType));
    t.field(QStringLiteral("DERIVATIVE")).setAsString(m.derivative);
    t.field(QStringLiteral("SEATS")).setAsInteger(m.insuranceType == 2 ? m.seats : 0);
    t.field(QStringLiteral("WEIGHT")).setAsFloat(m.insuranceType == 1 ? m.weight : 0.0);
    t.post();
    return number;
}

qint64 WriteNewVehicle(FleetTables& t, const NewVehicle& n)
{
    const qint64 unit = NextSequenceNumber(t.seqno, UnitCounter).wholeUnits();
    const LastUse stamp = StampLastUse(t.system, true);
    db::Table v;
    openVehicles(v, t);
    db::Transaction tx(*v.database());
    checkRegistrationFree(t, n.regNo);
    checkMakeModelOnFile(t, n.vtype);
    v.append();
    auto text = [&v](const char* f, const QString& s) { v.field(QString::fromLatin1(f)).setAsString(s); };
    auto number = [&v](const char* f, qint64 n) { v.field(QString::fromLatin1(f)).setAsInteger(n); };
    auto flag = [&v](const char* f, bool b) { v.field(QString::fromLatin1(f)).setAsBoolean(b); };
    auto date = [&v](const char* f, const QDate& d) { v.field(QString::fromLatin1(f)).setAsDate(d); };
    number("UNIT", unit);
    text("REG_NO", n.regNo);
    text("GROUP", n.group.left(2));
    flag("TACHOGRAPH", n.kilometres);
    flag("TEMPORARY", n.temporary);
    text("VIN", n.vin);
    number("VTYPE", n.vtype);
    number("LMILEAGE", 0);
    flag("LEASE", n.lease);
    date("D_REG", n.firstRegistered);
    date("D_MOT", n.mot);
    date("D_RFL", n.rfl);
    setMoney(v, "BUYPRICE", n.buyPrice);
    setMoney(v, "SELLPRICE", n.sellPrice);
    for (const char* f : {"SOLDPRICE", "LEASEMONTH", "RENTREV", "MAINTCOST"})
        setMoney(v, f, Currency());
    number("DUEMILES", n.dueMiles);
    number("MILEAGE", n.mileage);
    number("SELLMILES", n.sellMiles);
    text("OWNER", n.owner);
    text("BUYFROM", n.buyFrom);
    text("SOLDTO", QString());
    number("RA_NO", 0);
    number("STATUS", 0);
    flag("DEPRTYPE", false);
    setMoney(v, "DEPRRATE", Currency());
    text("DAMAGE1", QStringLiteral("See check-in slip"));
    text("DAMAGE2", QString());
    flag("SPARE", n.spare);
    flag("IMMOBILISE", n.immobiliser);
    flag("PASSIVE", n.immobiliser);
    text("ITYPE", n.immobiliserType);
    text("BREAKDOWN", n.breakdown.left(3));
    text("RADIOCODE", n.radioCode);
    text("KEYCODE", n.keyCode);
    number("INSVAL", n.insuranceValue);
    number("MTHON", t.yearMonth);
    number("MTHOFF", 0);
    text("CATEGORY", QStringLiteral("03"));
    text("T_TON", stamp.time); // the time on the fleet, whatever the kind
    if (n.temporary) {
        date("D_TON", stamp.date);
    } else {
        date("D_PURCHASE", stamp.date);
        date("D_NSERVICE", n.nextService);
        if (n.lease)
            date("D_DUEBACK", n.sellOn);
        else
            date("D_SELLON", n.sellOn);
    }
    number("SIZE", n.engineSize);
    text("COLOUR", n.colour);
    text("VEMKOGRP", n.vemkoGroup);
    text("MOTNO", QString());
    v.post();
    UpdateStats(t.stats, QStringLiteral("FLEETADD"), true, Currency::fromInt(1));
    // A new vehicle makes the motor-insurance-database return due.
    t.system.first();
    if (const auto due = DueMidDate(t.system.field(QStringLiteral("DMID")).asDate(), db::today())) {
        LockRecord(t.system, QStringLiteral("company"), true);
        try {
            t.system.field(QStringLiteral("DMID")).setAsDate(*due);
            PostRecord(t.system);
        } catch (...) {
            t.system.cancel();
            throw;
        }
    }
    tx.commit();
    return unit;
}

void DisposeVehicle(FleetTables& t, qint64 unit, bool writtenOff, Currency amount, const QString& buyer)
{
    takeOffFleet(t, unit, Kind::Owned, writtenOff ? 5 : 4, true,
                 writtenOff ? QStringLiteral("FLEETWO") : QStringLiteral("FLEETSOLD"), [&](db::Table& v) {
                     setMoney(v, "SOLDPRICE", amount);
                     v.field(QStringLiteral("SOLDTO")).setAsString(writtenOff ? QString() : buyer);
                     if (v.field(QStringLiteral("TEMPORARY")).asBoolean() || v.field(QStringLiteral("LEASE")).asBoolean())
                         return std::optional<Currency>(Currency());
                     return std::optional<Currency>(amount - v.field(QStringLiteral("BUYPRICE")).asCurrency());
                 });
}

void ReturnLeasedVehicle(FleetTables& t, qint64 unit)
{
    takeOffFleet(t, unit, Kind::Leased, 4, true, QStringLiteral("FLEETSOLD"),
                 [](db::Table&) { return std::optional<Currency>(); });
}

void RemoveTemporaryVehicle(FleetTables& t, qint64 unit)
{
    takeOffFleet(t, unit, Kind::Temporary, 4, false, QStringLiteral("FLEETSOLD"),
                 [](db::Table&) { return std::optional<Currency>(); });
}

qint64 ReinstateTemporaryVehicle(FleetTables& t, qint64 oldUnit)
{
    db::Table old;
    openVehicles(old, t);
    if (!old.seek(FormatNumber6(oldUnit), db::SeekMode::Exact))
        throw db::DbError(QStringLiteral("Vehicle unit %1 is not on file").arg(oldUnit), db::ErrNotFound);
    const LastUse stamp = StampLastUse(t.system, true);
    const qint64 unit = NextSequenceNumber(t.seqno, UnitCounter).wholeUnits();
    db::Table v;
    openVehicles(v, t);
    db::Transaction tx(*v.database());
    // Reinstated meanwhile on another workstation: the registration has a live record again.
    checkRegistrationFree(t, old.field(QStringLiteral("REG_NO")).asString().trimmed());
    v.append();
    for (const char* f : {"REG_NO", "GROUP", "TACHOGRAPH", "VIN", "VTYPE", "D_REG", "D_MOT", "D_RFL", "BUYPRICE",
                          "SELLPRICE", "LEASEMONTH", "DUEMILES", "MILEAGE", "SELLMILES", "OWNER", "BUYFROM", "SPARE",
                          "RADIOCODE", "KEYCODE", "INSVAL", "COLOUR", "SIZE"})
        v.field(QString::fromLatin1(f)).setValue(old.field(QString::fromLatin1(f)).value());
    v.field(QStringLiteral("UNIT")).setAsInteger(unit);
    v.field(QStringLiteral("BREAKDOWN")).setAsString(LeftStr(old.field(QStringLiteral("BREAKDOWN")).asString(), 3));
    const QString category = old.field(QStringLiteral("CATEGORY")).asString().trimmed();
    v.field(QStringLiteral("CATEGORY")).setAsString(category.isEmpty() ? QStringLiteral("03") : category);
    const QString group = old.field(QStringLiteral("VEMKOGRP")).asString().trimmed();
    v.field(QStringLiteral("VEMKOGRP")).setAsString(group.isEmpty() ? QStringLiteral("1") : group);
    v.field(QStringLiteral("TEMPORARY")).setAsBoolean(true);
    v.field(QStringLiteral("LEASE")).setAsBoolean(false);
    for (const char* f : {"LMILEAGE", "RA_NO", "STATUS"})
        v.field(QString::fromLatin1(f)).setAsInteger(0);
    for (const char* f : {"SOLDPRICE", "RENTREV", "MAINTCOST", "DEPRRATE"})
        setMoney(v, f, Currency());
    for (const char* f : {"DEPRTYPE", "IMMOBILISE", "PASSIVE"})
        v.field(QString::fromLatin1(f)).setAsBoolean(false);
    for (const char* f : {"SOLDTO", "ITYPE", "DAMAGE2"})
        v.field(QString::fromLatin1(f)).setAsString(QString());
    v.field(QStringLiteral("DAMAGE1")).setAsString(QStringLiteral("See check-in slip"));
    v.field(QStringLiteral("D_TON")).setAsDate(stamp.date);
    v.field(QStringLiteral("T_TON")).setAsString(stamp.time);
    v.field(QStringLiteral("MTHON")).setAsInteger(t.yearMonth);
    v.field(QStringLiteral("MTHOFF")).setAsInteger(0);
    v.post();
    UpdateStats(t.stats, QStringLiteral("FLEETADD"), true, Currency::fromInt(1));
    tx.commit();
    return unit;
}

} // namespace master
