/*
 * Gives a start-of-day test a site of its own in a temporary folder and puts the process-wide
 * state into a known position. SetUp sets the settings file, main state, clock, message responder
 * and status sink, then creates the tables; TearDown puts those globals back. The helpers each
 * open a table of their own on dataFolder, write or read, and let it go, so what they return comes
 * from the stored records and not from a table the test holds open.
 */
#pragma once
// A data folder for the start-of-day tests: the site record, counters, statistics, fleet and
// vehicle groups from the system's layouts, and bookings, renters and companies as the
// installed data holds them (the booking indexes BOOKOUT and EOMRPT included). The clock
// stands at 15/05/2024 09:30; the accounting period is May 2024 (period 2 of the accounting
// year 2025, whose year ends in March).
#include "db/Clock.h"
#include "db/Database.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "platform/Settings.h"
#include "platform/StatusSink.h"
#include "schema/Schema.h"
#include "support/QtPrinters.h"
#include "support/ScriptedResponder.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace sodtest {

// The period numbers set in SetUp and the key in fleetSold belong to this date. Moving it to
// another month means changing them with it.
inline const QDate Today(2024, 5, 15);

// The booking table as the installed data holds it: the fields the start-of-day work reads,
// BOOKOUT over the agreements not yet invoiced and EOMRPT by unit, cash-out, invoice date
// and reservation.
inline db::TableDef bookingDef()
{
    db::TableDef d;
    d.name = "BOOKING";
    d.fields = {db::intField("RESNO"),      db::intField("RA_NO"),     db::intField("UNIT"),
                db::shortField("STATUS"),    db::logicalField("LINVOICED"), db::dateField("STARTDATE"),
                db::shortField("HIREDAYS"),  db::dateField("INVDATE"),  db::intField("CASHOUT"),
                db::doubleField("TIMEIN"),   db::charField("GROUP", 2), db::intField("RENTER"),
                db::shortField("RESTYPE"),   db::dateField("BOOKDATE"), db::charField("ENTERED", 10),
                db::doubleField("DEPOSIT")};
    // STR pads the number to six places so that it sorts rightly as text: agreement 42 becomes
    // four blanks and 42, ahead of 100. The condition leaves out rows of status 0 and rows with
    // LINVOICED set. The EOMRPT key is 26 characters long, 6 + 6 + 8 + 6, with the invoice date as
    // yyyymmdd in the middle.
    d.indexes = {{"BOOKOUT", "STR(RA_NO,6)", "(STATUS = 1 .OR. STATUS = 2) .AND. .NOT. LINVOICED", false, false},
                 {"EOMRPT", "STR(UNIT,6)+STR(CASHOUT,6)+DTOS(INVDATE)+STR(RESNO,6)", QString(), false, false}};
    return d;
}

inline db::TableDef renterDef()
{
    db::TableDef d;
    d.name = "RENTER";
    d.fields = {db::intField("RENTER"), db::charField("TITLE", 5), db::charField("FORENAME", 20),
                db::charField("SURNAME", 20), db::charField("HOMETEL", 15), db::charField("WORKTEL", 15),
                db::charField("CONTTEL", 15)};
    d.indexes = {{"RENTER", "STR(RENTER,6)", QString(), false, false}};
    return d;
}

inline db::TableDef companyDef()
{
    db::TableDef d;
    d.name = "COMPANY";
    d.fields = {db::intField("COMPANY"), db::charField("CONAME", 40), db::charField("PHONE", 15)};
    d.indexes = {{"ID", "STR(COMPANY,6)", QString(), false, false}};
    return d;
}

// The defaults describe a plain reservation: status 0, no agreement, no unit, not invoiced. Such a
// row stays outside BOOKOUT until a test gives it status 1 or 2. BOOKDATE, TIMEIN, ENTERED and
// DEPOSIT have no member here, and addBooking leaves them unset.
struct Booking {
    qint64 resno = 0;
    qint64 ra = 0;
    qint64 unit = 0;
    int status = 0;
    QDate start{};
    int hireDays = 0;
    QDate invoiced{};
    qint64 cashout = 0;
    // Stored apart from the date in invoiced: BOOKOUT goes by this flag and EOMRPT by the date, so
    // a test that wants an invoiced booking in both sets the two.
    bool linvoiced = false;
    qint64 renter = 0;
    int restype = 1;
    QString group{};
};

struct Vehicle {
    qint64 unit = 0;
    int status = 0;
    bool temporary = true;
    QDate onFleet{};
};

struct StartOfDayFixture : ::testing::Test {
    QTemporaryDir root;
    QString dataFolder;
    QString programFolder;
    std::unique_ptr<testsupport::ResponderScope> responder;
    QStringList statuses;

    // The first star opens the unique_ptr, the second takes the responder out of its scope object.
    // It may be called only between SetUp and TearDown, while responder is set.
    testsupport::ScriptedResponder& boxes() { return **responder; }

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        platform::setSettingsFile(QDir(root.path()).filePath("Quintarell.ini"));
        dataFolder = QDir(root.path()).filePath("TarqData");
        programFolder = QDir(root.path()).filePath("Program");
        QDir().mkpath(dataFolder);
        QDir().mkpath(programFolder);
        QDir().mkpath(QDir(dataFolder).filePath("VemkoQuotes"));
        QDir().mkpath(QDir(dataFolder).filePath("Export"));
        db::setFixedNow(QDateTime(Today, QTime(9, 30, 0)));
        // Starts from a blank state, so nothing an earlier test set remains. It has to come before
        // the locations and period numbers below, which it would wipe.
        MainState() = TMainState();
        MainState().SetLocation(TMainState::LocDataFolder, dataFolder);
        MainState().SetLocation(TMainState::LocProgramFolder, programFolder);
        MainState().SetLocation(TMainState::LocDefleetDays, "30");
        // May 2024 is period 2 of the accounting year 2025 that ends in March.
        MainState().SetPeriodNumbers(TMainState::PeriodAccYear, 2025);
        MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, 2);
        // With the year ending in month 3, April is period 1 and May period 2, which agrees with
        // the period set above.
        MainState().SetPeriodNumbers(TMainState::PeriodYearEnd, 3);
        MainState().SetAppName("Quintarell");
        responder = std::make_unique<testsupport::ResponderScope>();
        // The sink keeps a pointer to this fixture, so TearDown must take it away before the
        // fixture is destroyed.
        platform::setStatusSink([this](const QString& text) { statuses << text; });

        // BOOKING, RENTER and COMPANY are left out of this list because they are created below
        // from the fixture's own shorter definitions.
        schema::createTables(dataFolder, schema::FolderKind::Data, {"SYSTEM", "SEQNO", "STATS", "VEHICLE", "GROUPS"});
        auto database = db::Database::openFolder(dataFolder);
        database->createTable(bookingDef());
        database->createTable(renterDef());
        database->createTable(companyDef());
    }

    // Runs even when the assertion in SetUp fails, so each step must also work on a half-built
    // fixture; resetting an empty responder does nothing.
    void TearDown() override
    {
        platform::setStatusSink(nullptr);
        responder.reset();
        MainState() = TMainState();
        db::setFixedNow(QDateTime());
        platform::setSettingsFile(QString());
    }

    // Leaves the table on its first record, which editSystem and systemValue rely on to reach the
    // site record.
    void open(db::Table& t, const QString& name)
    {
        t.setFolder(dataFolder);
        t.setTableName(name);
        t.open();
        t.first();
    }

    // The change runs between edit and post, so it only needs to set fields.
    void editSystem(const std::function<void(db::Table&)>& change)
    {
        db::Table t;
        open(t, "SYSTEM");
        t.edit();
        change(t);
        t.post();
    }

    QVariant systemValue(const QString& field)
    {
        db::Table t;
        open(t, "SYSTEM");
        return t.field(field).value();
    }

    void addBooking(const Booking& b)
    {
        db::Table t;
        open(t, "BOOKING");
        t.append();
        t.field("RESNO").setAsInteger(b.resno);
        t.field("RA_NO").setAsInteger(b.ra);
        t.field("UNIT").setAsInteger(b.unit);
        t.field("STATUS").setAsInteger(b.status);
        t.field("STARTDATE").setAsDate(b.start);
        t.field("HIREDAYS").setAsInteger(b.hireDays);
        t.field("INVDATE").setAsDate(b.invoiced);
        t.field("CASHOUT").setAsInteger(b.cashout);
        t.field("LINVOICED").setAsBoolean(b.linvoiced);
        t.field("RENTER").setAsInteger(b.renter);
        t.field("RESTYPE").setAsInteger(b.restype);
        t.field("GROUP").setAsString(b.group);
        t.post();
    }

    void addVehicle(const Vehicle& v)
    {
        db::Table t;
        open(t, "VEHICLE");
        t.append();
        t.field("UNIT").setAsInteger(v.unit);
        t.field("REG_NO").setAsString(QString("T%1XYZ").arg(v.unit));
        t.field("STATUS").setAsInteger(v.status);
        t.field("TEMPORARY").setAsBoolean(v.temporary);
        t.field("D_TON").setAsDate(v.onFleet);
        t.post();
    }

    // The vehicle record of a unit (STATUS, D_TOFF, T_TOFF, MTHOFF).
    QVariantMap vehicle(qint64 unit)
    {
        db::Table t;
        open(t, "VEHICLE");
        t.setFilter(QString("UNIT = %1").arg(unit));
        t.setFiltered(true);
        // open stood on the first record of the whole table, so the position is taken again under
        // the filter. A unit that is not there gives an empty map.
        t.first();
        QVariantMap m;
        if (t.eof())
            return m;
        for (const char* f : {"STATUS", "D_TOFF", "T_TOFF", "MTHOFF"})
            m.insert(f, t.field(f).value());
        return m;
    }

    // FLEETSOLD of the current period (0 when the period has no record).
    qint64 fleetSold()
    {
        db::Table t;
        open(t, "STATS");
        t.setIndexName("PERIOD");
        // The key is the year in four places and the period in two, padded with a blank and not a
        // zero: "2025 2".
        return t.seek(QString::asprintf("%4d%2d", 2025, 2), db::SeekMode::Exact) ? t.field("FLEETSOLD").asInteger() : 0;
    }
};

} // namespace sodtest
