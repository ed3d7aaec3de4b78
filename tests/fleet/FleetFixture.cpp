/*
 * Prepares the tables that the fleet tests start from and reads stored results back without going
 * through a screen. Set-up fixes the clock and the accounting period before it creates the tables
 * and fills in a breakdown entry and three models, which the default vehicle refers to by AA and
 * 103. The reading helpers open their table anew on each call, so they see posted records and not
 * a screen's pending edit. The statistics and income helpers have July 2024 written into them and
 * must change together with the period in set-up.
 */
#include "FleetFixture.h"

#include "db/Clock.h"
#include "main/SharedState.h"

namespace fleettest {

void FleetFixture::SetUp()
{
    MasterFixture::SetUp();
    db::setFixedNow(QDateTime(today(), QTime(9, 30)));
    MainState().SetPeriodNumbers(TMainState::PeriodAccYear, 2024);
    MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, 7);
    MainState().SetPeriodNumbers(TMainState::PeriodYearEnd, 12);
    makeTables({"SEQNO", "OFFROAD", "VCLCAT", "BREAK", "GROUPS", "SERVICE", "STATS", "S_DATA", "R10", "VTYPE",
                "SYSTEM", "VEHICLE", "R12", "ACCIDENT"});
    add("BREAK", {{"BREAK", "AA"}, {"DESC", "Motor club"}});
    addModel(103, "Ford", "Focus 1.6 Zetec", "Zetec", "003");
    addModel(105, "Vauxhall", "Movano", "LWB", "001", 12000, 9000, 26, 3.5);
    addModel(107, "Honda", "Vision", "110", "005");
}

void FleetFixture::TearDown()
{
    MasterFixture::TearDown();
    // An invalid time is handed over so that 09:30 on the fixture's day does not carry over into
    // later tests in the same process.
    db::setFixedNow(QDateTime());
}

void FleetFixture::addModel(int number, const QString& make, const QString& model, const QString& derivative,
                            const QString& insType, int firstService, int serviceMiles, int weeks, double weight,
                            int seats)
{
    // MODEL gets at most the first 20 characters, while MODELTYPE keeps the full text.
    add("VTYPE", {{"VTYPE", number},          {"MAKE", make},           {"MODEL", model.left(20)},
                  {"MODELTYPE", model},       {"DERIVATIVE", derivative}, {"DIESEL", false},
                  {"INSTYPE", insType},       {"SEATS", seats},         {"WEIGHT", weight},
                  {"MFIRSTSERV", firstService}, {"MSERV", serviceMiles}, {"WSERV", weeks}});
}

void FleetFixture::addVehicle(int unit, const QString& reg, const QList<QPair<QString, QVariant>>& fields)
{
    QList<QPair<QString, QVariant>> values = {
        {"UNIT", unit},           {"REG_NO", reg},          {"GROUP", "A"},        {"VTYPE", 103},
        {"STATUS", 0},            {"LEASE", false},         {"TEMPORARY", false},  {"VIN", "VF1234"},
        {"VEMKOGRP", "1"},        {"SIZE", 1600},           {"INSVAL", 9000},      {"BUYPRICE", 10000.0},
        {"DUEMILES", 12000},      {"MILEAGE", 5000},        {"DEPRTYPE", true},    {"DEPRRATE", 20.0},
        {"D_PURCHASE", QDate(2023, 1, 15)}, {"BREAKDOWN", "AA"}, {"CATEGORY", "03"}, {"MTHON", 202301},
        {"MTHOFF", 0},            {"RA_NO", 0},             {"MAINTCOST", 0.0}};
    // A given field replaces the default of the same name, whatever its case, and a new name is
    // appended. {"LEASE", true} therefore turns the default false into true without listing the
    // field twice.
    for (const auto& f : fields) {
        bool replaced = false;
        for (auto& v : values)
            if (v.first.compare(f.first, Qt::CaseInsensitive) == 0) {
                v.second = f.second;
                replaced = true;
            }
        if (!replaced)
            values << f;
    }
    add("VEHICLE", values);
}

QString FleetFixture::vehicle(int unit, const QString& field)
{
    return stored("VEHICLE", "UNIT", QString("%1").arg(unit, 6), field);
}

Currency FleetFixture::vehicleMoney(int unit, const QString& field)
{
    db::Table t;
    open(t, "VEHICLE", "UNIT");
    // A missing vehicle gives -999999, so it cannot be mistaken for a stored zero.
    if (!t.seek(QString("%1").arg(unit, 6), db::SeekMode::Exact))
        return Currency::fromInt(-999999);
    return t.field(field).asCurrency();
}

Currency FleetFixture::stat(const QString& field)
{
    db::Table t;
    open(t, "STATS", "PERIOD");
    // A period without a statistics row reads as zero, the same as a row holding zero.
    if (!t.seek(QString("2024 7"), db::SeekMode::Exact))
        return Currency();
    return t.field(field).asCurrency();
}

bool FleetFixture::incomeLineExists(const QString& category, const QString& code)
{
    db::Table t;
    open(t, "S_DATA", "SDATA");
    return t.seek(category + code, db::SeekMode::Exact);
}

Currency FleetFixture::income(const QString& category, const QString& code)
{
    db::Table t;
    open(t, "S_DATA", "SDATA");
    if (!t.seek(category + code, db::SeekMode::Exact))
        return Currency();
    // M7 is the column for period 7. Category "0" and code "3" form the key "03".
    return t.field("M7").asCurrency();
}

int FleetFixture::counter(int n)
{
    db::Table t;
    open(t, "SEQNO");
    // n is a record's position in the table, not a key value.
    if (!t.gotoRecord(n))
        return 0;
    return int(t.field("SEQNO").asInteger());
}

void FleetFixture::setCounter(int n, int value)
{
    db::Table t;
    open(t, "SEQNO");
    // Rows of zero are added until record n exists: on an empty table, n = 3 appends three rows
    // and then sets the third.
    while (t.recordCount() < n) {
        t.append();
        t.field("SEQNO").setAsInteger(0);
        t.post();
    }
    t.gotoRecord(n);
    t.edit();
    t.field("SEQNO").setAsInteger(value);
    t.post();
}

} // namespace fleettest
