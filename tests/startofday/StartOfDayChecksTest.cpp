// The checks that run when the first logon closes: version, year end, overdue agreements,
// idle temporary vehicles and the remote-server update, on a data folder of their own.
#include "StartOfDayFixture.h"

#include "main/genfunc/TableAccess.h"
#include "main/startofday/AutoDefleet.h"
#include "main/startofday/OverdueAgreements.h"
#include "main/startofday/StartOfDayChecks.h"
#include "main/startofday/VersionCheck.h"

using namespace sodtest;

namespace {

// Runs RunStartOfDayChecks without a window and records what it asks its caller to do. The hooks
// for the overdue preview, the remote check and the local server only count or note their calls. A
// test writes the SYSTEM record, bookings and vehicles first, calls run(), and then looks at the
// result, the boxes and the changed records. A result of true lets the program go on and false
// ends it.
struct Checks : StartOfDayFixture {
    int overduePreviews = 0;
    QStringList remoteChecks;
    int localServerRuns = 0;

    // The default version equals the one most tests store with setVersion(), so the version check
    // stays silent unless a test wants otherwise.
    bool run(const QString& version = "1.00.00")
    {
        TStartOfDayHooks hooks;
        hooks.showOverdue = [this] { ++overduePreviews; };
        // Joins the three texts with bars, so one string comparison checks the status line, the
        // host and the site together.
        hooks.remoteCheck = [this](db::Table&, const QString& status, const QString& host, const QString& site) {
            remoteChecks << status + "|" + host + "|" + site;
            return 0;
        };
        // The hook receives the SYSTEM table from the checks and expects it to be still open at
        // that point.
        hooks.checkLocalServer = [this](db::Table& system) {
            ++localServerRuns;
            EXPECT_TRUE(system.isOpen());
        };
        return RunStartOfDayChecks(version, "Quintarell", hooks);
    }
    void setVersion(const QString& v)
    {
        editSystem([&](db::Table& s) { s.field("VERSION").setAsString(v); });
    }
};

} // namespace

TEST(VersionCheck, FirstFourAndLastTwoCharacters)
{
    struct Case {
        const char* running;
        const char* stored;
        TVersionCheck result;
    };
    // Running 1.00.02 on 1.00.00 data agrees in "1.00" and differs in the last two characters, so
    // the data is only restamped. Running 1.01.00 already differs in the first four characters, a
    // mismatch, and so does an empty stored version.
    const Case cases[] = {
        {"1.00.00", "1.00.00", TVersionCheck::Same},
        {"1.00.02", "1.00.00", TVersionCheck::Restamp},
        {"1.01.00", "1.00.00", TVersionCheck::Mismatch},
        {"1.00.00", "", TVersionCheck::Mismatch},
        {"2.00.00", "1.00.00", TVersionCheck::Mismatch},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersions(c.running, c.stored), c.result) << c.running << " / " << c.stored;
    EXPECT_EQ(VersionMismatchMessage("1.01.00", "Quintarell", "1.00.00"),
              "You are running version 1.01.00 of Quintarell with 1.00.00 data");
}

TEST_F(Checks, SameVersionPassesQuietly)
{
    setVersion("1.00.00");
    EXPECT_TRUE(run());
    EXPECT_TRUE(boxes().seen.isEmpty()) << boxes().texts().join("|").toStdString();
    EXPECT_EQ(localServerRuns, 1);
    EXPECT_TRUE(remoteChecks.isEmpty()); // DLOCAL is empty
}

TEST_F(Checks, AnotherReleaseEndsTheProgram)
{
    setVersion("1.01.00");
    // Period 13 and the overdue booking would each bring a message of their own, so their absence
    // proves that the checks stop at the version.
    editSystem([](db::Table& s) { s.field("ACC_PERIOD").setAsInteger(13); });
    addBooking({.resno = 1, .ra = 1, .unit = 0, .status = 2, .start = Today.addDays(-3), .hireDays = 1});
    EXPECT_FALSE(run("1.00.00"));
    // Nothing after the version message: no year end, no overdue count.
    EXPECT_EQ(boxes().texts(), QStringList{"You are running version 1.00.00 of Quintarell with 1.01.00 data"});
    EXPECT_EQ(overduePreviews, 0);
    // A mismatch must leave the stored version alone; only another build of the same release
    // overwrites it.
    EXPECT_EQ(systemValue("VERSION").toString(), "1.01.00");
}

TEST_F(Checks, AnotherBuildOfTheReleaseIsStamped)
{
    setVersion("1.00.07");
    EXPECT_TRUE(run("1.00.09"));
    EXPECT_TRUE(boxes().seen.isEmpty());
    EXPECT_EQ(systemValue("VERSION").toString(), "1.00.09");
}

TEST_F(Checks, YearEndDueIsToldButTheProgramGoesOn)
{
    setVersion("1.00.00");
    editSystem([](db::Table& s) { s.field("ACC_PERIOD").setAsInteger(13); });
    EXPECT_TRUE(run());
    EXPECT_EQ(boxes().texts(), QStringList{"You must run the year end"});
}

TEST_F(Checks, OverdueAgreementsAreCountedAndListed)
{
    setVersion("1.00.00");
    // Overdue: hire ended yesterday; closed awaiting its invoice (dates no matter).
    addBooking({.resno = 1, .ra = 11, .status = 1, .start = Today.addDays(-5), .hireDays = 4});
    // Counted although its hire runs until 22 May: status 2 is enough.
    addBooking({.resno = 2, .ra = 12, .status = 2, .start = Today, .hireDays = 7});
    // Not overdue: ends today; invoiced; a reservation (not in BOOKOUT).
    addBooking({.resno = 3, .ra = 13, .status = 1, .start = Today.addDays(-5), .hireDays = 5});
    // The filter expression alone would accept its status 2, so being invoiced has to keep it out
    // by other means.
    addBooking({.resno = 4, .ra = 14, .status = 2, .start = Today.addDays(-30), .hireDays = 1, .invoiced = Today,
                .linvoiced = true});
    // Its dates, 15 April plus 1 day, lie well in the past, so this shows that a reservation is
    // left out whatever its dates.
    addBooking({.resno = 5, .ra = 0, .status = 0, .start = Today.addDays(-30), .hireDays = 1});
    EXPECT_TRUE(run());
    EXPECT_EQ(boxes().texts(), QStringList{"You have 2 agreements overdue for return or not invoiced"});
    EXPECT_EQ(overduePreviews, 1);
}

TEST(Overdue, FilterExpression)
{
    // The comparison is strict: a hire ending on 15 May is not yet overdue on that day. The
    // parentheses keep the status test independent of the dates.
    EXPECT_EQ(OverdueFilter(QDate(2024, 5, 15)), "(CTOD(\"15/05/2024\") > (STARTDATE + HIREDAYS)) or (Status = 2)");
    EXPECT_EQ(OverdueMessage(1), "You have 1 agreements overdue for return or not invoiced");
}

TEST_F(Checks, NoOverdueAgreementsNoMessage)
{
    setVersion("1.00.00");
    addBooking({.resno = 1, .ra = 11, .status = 1, .start = Today, .hireDays = 3});
    EXPECT_TRUE(run());
    EXPECT_TRUE(boxes().seen.isEmpty());
    EXPECT_EQ(overduePreviews, 0);
}

TEST(IdleDays, RuleOfTheIdleTemporaryVehicle)
{
    struct Case {
        const char* what;
        TVehicleUse use;
        bool due; // limit 30
    };
    // Idle time runs from the last invoice, or from the on-fleet date if the vehicle was never
    // hired, and must exceed the limit: 30 days is not due, 31 is. A booking in use outweighs even
    // a 90-day-old invoice, and without a date to count from nothing is due.
    const Case cases[] = {
        {"never hired, on the fleet 40 days", {.onFleet = Today.addDays(-40)}, true},
        {"never hired, on the fleet 30 days", {.onFleet = Today.addDays(-30)}, false},
        {"last invoiced 30 days ago", {.hired = true, .lastInvoiced = Today.addDays(-30)}, false},
        {"last invoiced 31 days ago", {.hired = true, .lastInvoiced = Today.addDays(-31)}, true},
        {"last booking not invoiced", {.hired = true, .inUse = true}, false},
        {"an older invoice and a booking in use", {.hired = true, .inUse = true, .lastInvoiced = Today.addDays(-90)}, false},
        {"never hired, no on-fleet date", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefleetDue(c.use, Today, 30), c.due) << c.what;
}

// Gives each unit one reason to leave or stay and runs all checks over them together. Only units 1
// and 3 may go. The bookings used here are invoiced or mere reservations, so no overdue message
// interferes.
TEST_F(Checks, IdleTemporaryVehiclesLeaveTheFleet)
{
    setVersion("1.00.00");
    addVehicle({.unit = 1, .onFleet = Today.addDays(-40)});                  // never hired: off
    addVehicle({.unit = 2, .onFleet = Today.addDays(-400)});                 // invoiced 30 days ago: stays
    addBooking({.resno = 20, .ra = 20, .unit = 2, .status = 2, .start = Today.addDays(-35), .hireDays = 5,
                .invoiced = Today.addDays(-30), .cashout = 7, .linvoiced = true});
    addVehicle({.unit = 3, .onFleet = Today.addDays(-400)});                 // last invoiced 31 days ago: off
    // The older of unit 3's two invoices. The newer one, 31 days old, decides, and it is just past
    // the 30 days that keep unit 2.
    addBooking({.resno = 30, .ra = 30, .unit = 3, .status = 2, .start = Today.addDays(-90), .hireDays = 2,
                .invoiced = Today.addDays(-88), .cashout = 5, .linvoiced = true});
    addBooking({.resno = 31, .ra = 31, .unit = 3, .status = 2, .start = Today.addDays(-33), .hireDays = 2,
                .invoiced = Today.addDays(-31), .cashout = 6, .linvoiced = true});
    addVehicle({.unit = 4, .onFleet = Today.addDays(-400)});                 // reserved, not invoiced: stays
    addBooking({.resno = 40, .unit = 4, .status = 0, .start = Today.addDays(10), .hireDays = 2});
    addVehicle({.unit = 5, .onFleet = Today.addDays(-400)});                 // old invoice + a reservation: stays
    addBooking({.resno = 50, .ra = 50, .unit = 5, .status = 2, .start = Today.addDays(-200), .hireDays = 2,
                .invoiced = Today.addDays(-198), .cashout = 3, .linvoiced = true});
    // This reservation alone keeps unit 5, whose last invoice is 198 days old.
    addBooking({.resno = 51, .unit = 5, .status = 0, .start = Today.addDays(3), .hireDays = 2});
    addVehicle({.unit = 6, .temporary = false, .onFleet = Today.addDays(-400)}); // own vehicle: stays
    addVehicle({.unit = 7, .status = 1, .onFleet = Today.addDays(-400)});    // on hire: stays

    EXPECT_TRUE(run());
    EXPECT_TRUE(boxes().seen.isEmpty()) << boxes().texts().join("|").toStdString();
    for (qint64 unit : {1, 3}) {
        const QVariantMap v = vehicle(unit);
        EXPECT_EQ(v["STATUS"].toInt(), 4) << unit;
        EXPECT_EQ(v["D_TOFF"].toDate(), Today) << unit;
        EXPECT_EQ(v["T_TOFF"].toString(), "09:30") << unit;
        // Year times 100 plus month: 2024 * 100 + 5.
        EXPECT_EQ(v["MTHOFF"].toInt(), 202405) << unit;
    }
    for (qint64 unit : {2, 4, 5, 6})
        EXPECT_EQ(vehicle(unit)["STATUS"].toInt(), 0) << unit;
    EXPECT_EQ(vehicle(7)["STATUS"].toInt(), 1);
    EXPECT_EQ(fleetSold(), 2);
    // The run leaves its date in the SYSTEM record.
    EXPECT_EQ(systemValue("DLAST").toDate(), Today);
    EXPECT_TRUE(statuses.contains("Auto-defleeting vehicles... please wait"));
    EXPECT_TRUE(statuses.contains("Auto-defleeting unit 1... please wait"));
    EXPECT_TRUE(statuses.contains("Auto-defleeting unit 3... please wait"));
    EXPECT_FALSE(statuses.contains("Auto-defleeting unit 4... please wait"));
    // The last status must be empty, or the wait message would stay on display.
    EXPECT_EQ(statuses.last(), "");

    // A second copy logging on afterwards changes nothing more.
    EXPECT_TRUE(run());
    EXPECT_EQ(fleetSold(), 2);
}

TEST_F(Checks, RemoteServerDataIsUpdatedWhileQuotesComeFromTheLocalServer)
{
    setVersion("1.00.00");
    // A date in DLOCAL is what brings the remote check into play; with the field empty, an earlier
    // test expects no call. The host and site passed to the hook come from the other two fields.
    editSystem([](db::Table& s) {
        s.field("DLOCAL").setAsDate(Today.addDays(-2));
        s.field("RCONNECT").setAsString("quotes.example.net");
        s.field("RSITEID").setAsString("{6B29FC40-CA47-1067-B31D-00DD010662DA}");
    });
    EXPECT_TRUE(run());
    EXPECT_EQ(remoteChecks, QStringList{"Please wait... updating remote server data|quotes.example.net|"
                                        "{6B29FC40-CA47-1067-B31D-00DD010662DA}"});
    EXPECT_EQ(localServerRuns, 1);
}

TEST_F(Checks, ATableThatCannotBeOpenedEndsTheProgram)
{
    // One missing table is enough to stop the checks with a single message, which calls it
    // Vehicles and not by its table name.
    db::Database::openFolder(dataFolder)->dropTable("VEHICLE");
    EXPECT_FALSE(run());
    ASSERT_EQ(boxes().seen.size(), 1);
    EXPECT_TRUE(boxes().lastText().startsWith("The file Vehicles ("))
        << boxes().lastText().toStdString();
}

// The bookings are opened on their index BOOKOUT: without it the table cannot be opened,
// which ends the program as any table that cannot be opened does, rather than leaving the
// overdue count, the overdue list and the removal of idle temporary vehicles out unseen.
TEST_F(Checks, BookingTableWithoutItsIndexCannotBeOpened)
{
    setVersion("1.00.00");
    auto database = db::Database::openFolder(dataFolder);
    database->dropTable("BOOKING");
    // Works on a copy of the definition with the same columns, so the missing index is the only
    // difference from a normal BOOKING table.
    db::TableDef plain = bookingDef();
    plain.indexes.clear();
    database->createTable(plain);
    addBooking({.resno = 1, .ra = 11, .status = 2, .start = Today.addDays(-5), .hireDays = 1});
    // The booking is overdue and the vehicle idle for 40 days, so either would leave a trace if
    // the checks went on past the failed table.
    addVehicle({.unit = 1, .onFleet = Today.addDays(-40)});
    EXPECT_FALSE(run());
    ASSERT_EQ(boxes().seen.size(), 1) << boxes().texts().join("|").toStdString();
    // Only the beginning is compared, because the reason that follows is the database's own
    // wording.
    EXPECT_TRUE(boxes().lastText().startsWith("The file Booking (" + TMainState::ReturnFolder(dataFolder)
                                              + "BOOKING.ADT) cannot be opened\nReason : "))
        << boxes().lastText().toStdString();
    EXPECT_EQ(overduePreviews, 0);
    EXPECT_TRUE(remoteChecks.isEmpty());
    EXPECT_EQ(vehicle(1)["STATUS"].toInt(), 0);
}
