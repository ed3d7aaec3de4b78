// What the fleet writes, on real tables: a new vehicle (unit counter, period, statistics,
// the motor-insurance-database date), disposals and write-offs with their profit or loss,
// lease returns, removals and reinstatements of temporary vehicles, and that a failing
// statistics write leaves the vehicle as it was.
#include "FleetFixture.h"

#include "db/DbError.h"
#include "master/fleet/FleetWrites.h"

using fleettest::FleetFixture;
using namespace master;

namespace {

// Keeps open the five tables that the write functions work on. A test can put one of them in a
// certain state, such as closing stats, and the functions meet that state through tables().
// Results are read back from the stored records.
struct FleetWrites : FleetFixture {
    db::Table vehicles, seqno, stats, sdata, system;
    void SetUp() override
    {
        FleetFixture::SetUp();
        open(vehicles, "VEHICLE");
        open(seqno, "SEQNO");
        open(stats, "STATS", "PERIOD");
        open(sdata, "S_DATA", "SDATA");
        open(system, "SYSTEM");
    }
    // Passes the tables on by reference: the last test closes stats, opens it again and goes on
    // with the same FleetTables. 202407 is the period that ends up in MTHON and MTHOFF.
    FleetTables tables() { return FleetTables{vehicles, seqno, stats, sdata, system, 202407}; }
    void setMidDate(const QDate& d)
    {
        system.first();
        system.edit();
        system.field("DMID").setAsDate(d);
        system.post();
    }
    // Opens SYSTEM afresh, so the answer comes from the stored record and not from the table
    // object that the writes have just used.
    QDate midDate()
    {
        db::Table s;
        open(s, "SYSTEM");
        return s.field("DMID").asDate();
    }
    // A complete owned vehicle: neither lease nor temporary is set, and the tests turn it into one
    // of the other kinds by setting that flag.
    NewVehicle owned()
    {
        NewVehicle n;
        n.regNo = "NE24WVH";
        n.group = "A ";
        n.vin = "WF0XXX";
        n.vtype = 103;
        n.firstRegistered = QDate(2024, 3, 15);
        n.mot = QDate(2027, 3, 14);
        n.rfl = QDate(2025, 2, 28);
        n.nextService = QDate(2025, 1, 10);
        n.sellOn = QDate(2025, 1, 10);
        n.buyPrice = Currency::fromInt(8500);
        n.sellPrice = Currency::fromInt(8500);
        n.dueMiles = 12000;
        n.mileage = 500;
        n.breakdown = "AA ";
        n.insuranceValue = 8500;
        n.engineSize = 1600;
        n.colour = "Blue";
        n.vemkoGroup = "1";
        n.immobiliser = true;
        n.immobiliserType = "Thatcham";
        return n;
    }
};

} // namespace

TEST_F(FleetWrites, ANewOwnedVehicle)
{
    // Counter 4 holds the last unit number given out: 41 makes the new vehicle 42, and the counter
    // moves up with it.
    setCounter(4, 41);
    FleetTables t = tables();
    EXPECT_EQ(WriteNewVehicle(t, owned()), 42);
    EXPECT_EQ(counter(4), 42);
    EXPECT_EQ(vehicle(42, "REG_NO"), "NE24WVH");
    EXPECT_EQ(vehicle(42, "STATUS"), "0");
    EXPECT_EQ(vehicle(42, "MTHON"), "202407");
    EXPECT_EQ(vehicle(42, "MTHOFF"), "0");
    EXPECT_EQ(vehicle(42, "CATEGORY"), "03");
    EXPECT_EQ(vehicle(42, "DAMAGE1"), "See check-in slip");
    EXPECT_EQ(vehicle(42, "D_PURCHASE"), "10/07/2024");
    EXPECT_EQ(vehicle(42, "D_SELLON"), "10/01/2025");
    EXPECT_EQ(vehicle(42, "D_DUEBACK"), "");
    EXPECT_EQ(vehicle(42, "D_TON"), "");
    EXPECT_EQ(vehicle(42, "T_TON"), "09:30"); // the time on the fleet goes with D_PURCHASE
    // The one immobiliser flag of NewVehicle is written to two columns; comparing them with each
    // other and then one of them with True covers both.
    EXPECT_EQ(vehicle(42, "PASSIVE"), vehicle(42, "IMMOBILISE"));
    EXPECT_EQ(vehicle(42, "IMMOBILISE"), "True");
    EXPECT_EQ(vehicle(42, "VEMKOGRP"), "1");
    EXPECT_EQ(vehicleMoney(42, "LEASEMONTH"), Currency());
    EXPECT_EQ(stat("FLEETADD"), Currency::fromInt(1));
}

TEST_F(FleetWrites, LeasedAndTemporaryVehiclesKeepTheirOwnDates)
{
    FleetTables t = tables();
    NewVehicle leased = owned();
    leased.lease = true;
    // No counter is set here, so the unit is taken from the return value.
    const qint64 l = WriteNewVehicle(t, leased);
    // The sellOn date goes to D_DUEBACK for a leased vehicle and leaves D_SELLON empty; for an
    // owned one it is the other way round.
    EXPECT_EQ(vehicle(int(l), "D_DUEBACK"), "10/01/2025");
    EXPECT_EQ(vehicle(int(l), "D_SELLON"), "");
    EXPECT_EQ(vehicle(int(l), "LEASE"), "True");
    EXPECT_EQ(vehicle(int(l), "T_TON"), "09:30");
    NewVehicle temporary = owned();
    temporary.regNo = "TE24MPO";
    temporary.temporary = true;
    const qint64 u = WriteNewVehicle(t, temporary);
    EXPECT_EQ(vehicle(int(u), "D_TON"), "10/07/2024");
    EXPECT_EQ(vehicle(int(u), "T_TON"), "09:30");
    EXPECT_EQ(vehicle(int(u), "D_PURCHASE"), "");
    // owned() gives a next service date, but a temporary vehicle is stored without one.
    EXPECT_EQ(vehicle(int(u), "D_NSERVICE"), "");
    EXPECT_EQ(stat("FLEETADD"), Currency::fromInt(2));
}

TEST_F(FleetWrites, ANewVehicleMakesTheMidReturnDue)
{
    struct Case {
        QDate before;
        QDate after;
    };
    // Today is 10 July 2024. A date within the week before is moved back to 3 July, seven days
    // ago, as with 9 July. Today's own date stays, and so do dates seven or more days old, which
    // the move would bring forward.
    const Case cases[] = {{QDate(2024, 7, 9), QDate(2024, 7, 3)},
                          {QDate(2024, 7, 10), QDate(2024, 7, 10)},
                          {QDate(2024, 7, 3), QDate(2024, 7, 3)},
                          {QDate(2024, 6, 1), QDate(2024, 6, 1)}};
    int n = 0;
    for (const Case& c : cases) {
        setMidDate(c.before);
        FleetTables t = tables();
        NewVehicle v = owned();
        // Gives each vehicle its own registration, MID1 to MID4, as those of the earlier cases are
        // still in the table.
        v.regNo = QString("MID%1").arg(++n);
        WriteNewVehicle(t, v);
        EXPECT_EQ(midDate(), c.after) << c.before.toString().toStdString();
    }
}

TEST_F(FleetWrites, DisposalAndWriteOff)
{
    addVehicle(1, "AB12CDE", {{"BUYPRICE", 10000.0}});
    addVehicle(2, "CD34EFG", {{"BUYPRICE", 6000.0}});
    addVehicle(3, "LE24ASE", {{"LEASE", true}, {"BUYPRICE", 9000.0}});
    FleetTables t = tables();
    // The third argument tells a sale (false) from a write-off (true): status 4 and FLEETSOLD for
    // the one, status 5 and FLEETWO for the other.
    DisposeVehicle(t, 1, false, Currency::fromInt(7500), "Trade Cars");
    EXPECT_EQ(vehicle(1, "STATUS"), "4");
    EXPECT_EQ(vehicle(1, "D_DISPOSE"), "10/07/2024");
    EXPECT_EQ(vehicle(1, "D_TOFF"), "10/07/2024");
    EXPECT_EQ(vehicle(1, "T_TOFF"), "09:30");
    EXPECT_EQ(vehicle(1, "SOLDTO"), "Trade Cars");
    EXPECT_EQ(vehicle(1, "MTHOFF"), "202407");
    EXPECT_EQ(vehicleMoney(1, "SOLDPRICE"), Currency::fromInt(7500));
    EXPECT_EQ(stat("FLEETSOLD"), Currency::fromInt(1));
    // 7500 received less the purchase price of 10000 is a loss of 2500, kept as a negative amount.
    EXPECT_EQ(income("0", "3"), Currency::fromInt(-2500));
    // Written off for nothing: no buyer, minus the purchase price.
    DisposeVehicle(t, 2, true, Currency(), "ignored");
    EXPECT_EQ(vehicle(2, "STATUS"), "5");
    EXPECT_EQ(vehicle(2, "SOLDTO"), "");
    EXPECT_EQ(stat("FLEETWO"), Currency::fromInt(1));
    // The line adds up over the period: -2500 and then -6000 for the vehicle written off for
    // nothing make -8500.
    EXPECT_EQ(income("0", "3"), Currency::fromInt(-8500));
    // A leased vehicle goes back to its lessor by a return, not a sale.
    EXPECT_THROW(DisposeVehicle(t, 3, false, Currency::fromInt(100), "Lessor"), db::DbError);
    EXPECT_EQ(vehicle(3, "STATUS"), "0");
    EXPECT_EQ(income("0", "3"), Currency::fromInt(-8500));
    EXPECT_EQ(stat("FLEETSOLD"), Currency::fromInt(1));
}

// The screen decided from what it read when the vehicle became current; under the lock the
// vehicle is looked at again, and one booked out (or otherwise changed) meanwhile on another
// workstation stays as it is.
TEST_F(FleetWrites, OnlyAnAvailableVehicleOfItsKindLeavesTheFleet)
{
    struct Case {
        const char* what;
        QList<QPair<QString, QVariant>> fields;
        std::function<void(FleetTables&)> action;
        QString message;
    };
    // The same text serves whatever the reason, a wrong status as well as a wrong kind of vehicle;
    // the verb in %1 is what changes with the action.
    const QString bookedOut = "This vehicle is no longer available and cannot be %1; it must first be made available "
                              "again";
    // Each of the three ways off the fleet is tried on a vehicle of its own kind with a status
    // other than 0, and on a vehicle of the wrong kind.
    const QList<Case> cases = {
        {"sale of a booked-out vehicle", {{"STATUS", 1}, {"RA_NO", 4711}},
         [](FleetTables& t) { DisposeVehicle(t, 1, false, Currency::fromInt(7500), "Trade Cars"); },
         bookedOut.arg("disposed of")},
        {"write-off of a vehicle in for repairs", {{"STATUS", 3}},
         [](FleetTables& t) { DisposeVehicle(t, 1, true, Currency(), ""); }, bookedOut.arg("written off")},
        {"sale of a vehicle already sold", {{"STATUS", 4}},
         [](FleetTables& t) { DisposeVehicle(t, 1, false, Currency::fromInt(1), "Again"); },
         bookedOut.arg("disposed of")},
        {"sale of a temporary vehicle", {{"TEMPORARY", true}},
         [](FleetTables& t) { DisposeVehicle(t, 1, false, Currency::fromInt(1), "Someone"); },
         bookedOut.arg("disposed of")},
        {"return of a booked-out leased vehicle", {{"LEASE", true}, {"STATUS", 1}, {"RA_NO", 4711}},
         [](FleetTables& t) { ReturnLeasedVehicle(t, 1); }, bookedOut.arg("returned")},
        {"return of an owned vehicle", {}, [](FleetTables& t) { ReturnLeasedVehicle(t, 1); },
         bookedOut.arg("returned")},
        {"removal of a booked-out temporary vehicle", {{"TEMPORARY", true}, {"STATUS", 1}, {"RA_NO", 4711}},
         [](FleetTables& t) { RemoveTemporaryVehicle(t, 1); }, bookedOut.arg("removed")},
        {"removal of a vehicle in for service", {{"TEMPORARY", true}, {"STATUS", 2}},
         [](FleetTables& t) { RemoveTemporaryVehicle(t, 1); }, bookedOut.arg("removed")},
        {"removal of an owned vehicle", {}, [](FleetTables& t) { RemoveTemporaryVehicle(t, 1); },
         bookedOut.arg("removed")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case with unit 1 alone. The statistics are not cleared: a refused action
        // writes none, so a count left by one case would fail the later ones too.
        clear("VEHICLE");
        addVehicle(1, "AB12CDE", c.fields);
        const QString statusBefore = vehicle(1, "STATUS");
        FleetTables t = tables();
        // The message is compared as well as the type, hence try and catch in place of
        // EXPECT_THROW. ADD_FAILURE marks a case in which nothing was thrown, and the checks below
        // still run.
        try {
            c.action(t);
            ADD_FAILURE() << "not refused";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(vehicle(1, "STATUS"), statusBefore);
        EXPECT_EQ(vehicle(1, "D_TOFF"), "");
        EXPECT_EQ(vehicle(1, "MTHOFF"), "0");
        EXPECT_EQ(vehicle(1, "RA_NO"), c.fields.contains({"RA_NO", 4711}) ? "4711" : "0");
        EXPECT_EQ(stat("FLEETSOLD"), Currency());
        EXPECT_EQ(stat("FLEETWO"), Currency());
        EXPECT_FALSE(incomeLineExists("0", "3"));
        // The lock was given back.
        db::Table v;
        open(v, "VEHICLE", "UNIT");
        // The key is the unit padded to six characters. The ASSERT stops the test if the row is
        // gone, as edit() needs a record to work on.
        ASSERT_TRUE(v.seek(QString("%1").arg(1, 6), db::SeekMode::Exact));
        v.edit();
        // Lets go of the row, so that the next case can clear and refill the table.
        v.cancel();
    }
}

TEST_F(FleetWrites, LeaseReturnAndTemporaryRemoval)
{
    addVehicle(1, "LE24ASE", {{"LEASE", true}});
    addVehicle(2, "TE24MPO", {{"TEMPORARY", true}, {"D_PURCHASE", QVariant()}, {"D_TON", QDate(2024, 7, 1)}});
    FleetTables t = tables();
    ReturnLeasedVehicle(t, 1);
    EXPECT_EQ(vehicle(1, "STATUS"), "4");
    EXPECT_EQ(vehicle(1, "D_DISPOSE"), "10/07/2024");
    EXPECT_EQ(vehicle(1, "D_TOFF"), "10/07/2024");
    EXPECT_EQ(vehicle(1, "MTHOFF"), "202407");
    RemoveTemporaryVehicle(t, 2);
    EXPECT_EQ(vehicle(2, "STATUS"), "4");
    // A lease return fills D_DISPOSE, while a temporary removal leaves it empty and is dated by
    // D_TOFF alone.
    EXPECT_EQ(vehicle(2, "D_DISPOSE"), "");
    EXPECT_EQ(vehicle(2, "D_TOFF"), "10/07/2024");
    EXPECT_EQ(vehicle(2, "T_TOFF"), "09:30");
    // Both count in FLEETSOLD although neither was sold. With no price there is no profit or loss,
    // and so no income line.
    EXPECT_EQ(stat("FLEETSOLD"), Currency::fromInt(2));
    EXPECT_FALSE(incomeLineExists("0", "3"));
}

TEST_F(FleetWrites, ReinstatingARemovedTemporaryVehicle)
{
    // Sets the counter to the unit already in use, so the next number is 8: reinstating writes a
    // new record and does not reopen unit 7.
    setCounter(4, 7);
    // The old record holds three sorts of value: some to be carried over (COLOUR, LEASEMONTH),
    // some to be dropped (MAINTCOST, RENTREV, IMMOBILISE, D_TOFF) and empty ones to be filled in
    // (CATEGORY, VEMKOGRP).
    addVehicle(7, "TE24MPO", {{"TEMPORARY", true},       {"STATUS", 4},           {"D_PURCHASE", QVariant()},
                              {"D_TON", QDate(2024, 5, 1)}, {"D_TOFF", QDate(2024, 5, 3)}, {"T_TOFF", "17:00"},
                              {"LEASEMONTH", 25.0},       {"MAINTCOST", 80.0},    {"RENTREV", 300.0},
                              {"CATEGORY", ""},           {"VEMKOGRP", ""},       {"BREAKDOWN", "AA"},
                              {"IMMOBILISE", true},       {"MTHOFF", 202405},     {"COLOUR", "Red"}});
    FleetTables t = tables();
    const qint64 unit = ReinstateTemporaryVehicle(t, 7);
    EXPECT_EQ(unit, 8);
    EXPECT_EQ(vehicle(8, "REG_NO"), "TE24MPO");
    EXPECT_EQ(vehicle(8, "STATUS"), "0");
    EXPECT_EQ(vehicle(8, "TEMPORARY"), "True");
    EXPECT_EQ(vehicle(8, "D_TON"), "10/07/2024");
    EXPECT_EQ(vehicle(8, "T_TON"), "09:30");
    EXPECT_EQ(vehicle(8, "D_TOFF"), "");
    EXPECT_EQ(vehicle(8, "MTHON"), "202407");
    EXPECT_EQ(vehicle(8, "CATEGORY"), "03");
    EXPECT_EQ(vehicle(8, "VEMKOGRP"), "1");
    EXPECT_EQ(vehicle(8, "COLOUR"), "Red");
    EXPECT_EQ(vehicle(8, "IMMOBILISE"), "False");
    EXPECT_EQ(vehicle(8, "DAMAGE1"), "See check-in slip");
    EXPECT_EQ(vehicleMoney(8, "LEASEMONTH"), Currency::fromInt(25));
    EXPECT_EQ(vehicleMoney(8, "MAINTCOST"), Currency());
    EXPECT_EQ(vehicleMoney(8, "RENTREV"), Currency());
    // The old record stays as history.
    EXPECT_EQ(vehicle(7, "STATUS"), "4");
    EXPECT_EQ(vehicle(7, "D_TOFF"), "03/05/2024");
    EXPECT_EQ(stat("FLEETADD"), Currency::fromInt(1));
}

TEST_F(FleetWrites, AFailedStatisticsWriteLeavesTheVehicleAsItWas)
{
    addVehicle(1, "AB12CDE");
    stats.close(); // the statistics cannot be written
    FleetTables t = tables();
    EXPECT_THROW(DisposeVehicle(t, 1, false, Currency::fromInt(7500), "Trade Cars"), db::DbError);
    // The vehicle and the figures have to change together; a status of 4 here would mean a sale
    // with no trace in the statistics.
    EXPECT_EQ(vehicle(1, "STATUS"), "0");
    EXPECT_EQ(vehicle(1, "D_DISPOSE"), "");
    EXPECT_FALSE(incomeLineExists("0", "3"));
    // The record lock was given back: the vehicle can be disposed of once the table is there.
    open(stats, "STATS", "PERIOD");
    DisposeVehicle(t, 1, false, Currency::fromInt(7500), "Trade Cars");
    EXPECT_EQ(vehicle(1, "STATUS"), "4");
}
