// The settings reload into the shared state, and the remote-server and MID rules.
#include "main/genfunc/RemoteServerCheck.h"
#include "ShellFixture.h"

#include "db/Clock.h"
#include "main/shell/MainCore.h"
#include "main/shell/ProgramAccess.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QSettings>

using namespace shelltest;

namespace {

// Each test here begins with a core that has already been started on the data folder. The tests
// then change tables behind its back and call ReadSysData, because an edit is checked in
// MainState() only after a reload.
struct SysData : ShellFixture {
    std::unique_ptr<TMainCore> core;

    void SetUp() override
    {
        ShellFixture::SetUp();
        makeDataFolder();
        core = std::make_unique<TMainCore>();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use core
        // without a null check. TearDown still runs.
        ASSERT_TRUE(core->StartUp(dataFolder, programFolder));
    }
    void TearDown() override
    {
        // The core goes while the folders and boxes of the base fixture still stand. The null time
        // then replaces the day a test may have fixed, so that it does not carry over into the
        // next test.
        core.reset();
        db::setFixedNow(QDateTime());
        ShellFixture::TearDown();
    }
    // The ASSERT leaves only this helper. If record 5 is absent the failure is recorded, but the
    // calling test goes on with the old counter.
    void setCashOutCounter(int value)
    {
        db::Table seq;
        openTable(seq, "SEQNO");
        ASSERT_TRUE(seq.gotoRecord(5));
        seq.edit();
        seq.field("SEQNO").setAsInteger(value);
        seq.post();
    }
};

} // namespace

TEST_F(SysData, SlotsFromTheSiteRecord)
{
    // The fields count from 1 and the state's indexes from 0: VAT1 is read back as VATRates(0),
    // DCAR9 as Cars(8) and DVAN1 as Vans(0).
    editSystem([](db::Table& t) {
        t.field("NAME").setAsString("Northgate Hire");
        t.field("ADD5").setAsString("NG1 1AA");
        t.field("VAT1").setAsFloat(17.5);
        t.field("VAT5").setAsFloat(13.5);
        t.field("RENTVAT").setAsInteger(2);
        t.field("WARN_AGE").setAsInteger(4);
        t.field("ACC_YEAR").setAsInteger(2008);
        t.field("MEXP2").setAsInteger(9);
        t.field("XSNOM").setAsString("4020");
        t.field("DCAR9").setAsInteger(31);
        t.field("DVAN1").setAsInteger(2);
        t.field("DEFLEET").setAsInteger(30);
        t.field("LOW_WEEK").setAsInteger(7);
        t.field("HIRETYPE").setAsBoolean(true);
        t.field("PERCAR").setAsBoolean(true);
        t.field("PERCARREV").setAsBoolean(false);
        // The x and z at the ends must not survive: slot 23 is expected to hold the same digits
        // between braces.
        t.field("RSITEID").setAsString("x1234ABCD-0000-0000-0000-00000000000Fz");
        t.field("RCONNECT").setAsString("quotes.example");
        t.field("BOOKTEXT").setAsString("Thank you");
        t.field("INTRTEXT").setAsString("Interim copy");
        t.field("D_NOM").setAsDate(QDate(2024, 2, 29));
        // A rate of 0 is expected back as 1, while the 2.25 below is kept as it is.
        t.field("INSRATE").setAsFloat(0);
        t.field("COIRATE").setAsFloat(2.25);
    });
    // The counter lives in a table of its own, so it is written apart from the site record, but
    // still before the reload that reads both.
    setCashOutCounter(123);
    ASSERT_TRUE(core->ReadSysData(true));
    const TMainState& s = MainState();
    EXPECT_EQ(s.GetLocation(1), "Northgate Hire");
    EXPECT_EQ(s.GetLocation(6), "NG1 1AA");
    EXPECT_EQ(s.GetLocation(14), "30");
    // Numbers in text slots are padded on the left: 123 fills six places with three blanks, and
    // the 7 of slot 17 fills two.
    EXPECT_EQ(s.GetLocation(16), "   123");
    EXPECT_EQ(s.GetCashOut(), "   123");
    EXPECT_EQ(s.GetLocation(17), " 7");
    EXPECT_EQ(s.GetLocation(18), "Northgate Hire");
    EXPECT_EQ(s.GetLocation(21), "Quintarell");
    EXPECT_EQ(s.GetLocation(23), "{1234ABCD-0000-0000-0000-00000000000F}");
    EXPECT_EQ(s.GetLocation(24), "quotes.example");
    EXPECT_EQ(s.GetLocation(27), "Ferrowick");
    // The raw value counts ten-thousandths, so 17.5 is 175000. Indexes 5 and 9 repeat 0 and 4: the
    // second five rates mirror the first five.
    EXPECT_EQ(s.VATRates(0), Currency::fromRaw(175000));
    EXPECT_EQ(s.VATRates(4), Currency::fromRaw(135000));
    EXPECT_EQ(s.VATRates(5), Currency::fromRaw(175000));
    EXPECT_EQ(s.VATRates(9), Currency::fromRaw(135000));
    EXPECT_EQ(s.VATCodes(0), 2);
    EXPECT_EQ(s.VATCodes(11), 4);
    EXPECT_EQ(s.VATCodes(12), 35);
    EXPECT_EQ(s.PeriodNumbers(0), 2008);
    EXPECT_EQ(s.PeriodNumbers(13), 9);
    EXPECT_EQ(s.NominalCodes(8), "4020");
    EXPECT_EQ(s.Cars(8), 31);
    EXPECT_EQ(s.Vans(0), 2);
    EXPECT_TRUE(s.GetFlags(TMainState::FlagOldPriceList));
    EXPECT_TRUE(s.GetFlags(TMainState::FlagPerCar));
    EXPECT_FALSE(s.GetFlags(TMainState::FlagPerCarRevenue));
    EXPECT_EQ(s.GetDocumentText(TMainState::BookText), "Thank you");
    EXPECT_EQ(s.GetDocumentText(TMainState::InterimRText), "Interim copy");
    EXPECT_EQ(s.GetDates(TMainState::DateNominal), QDate(2024, 2, 29));
    // The edit above sets no last cash date, and the state must then give an invalid date rather
    // than a made-up one.
    EXPECT_FALSE(s.GetDates(TMainState::DateLastCash).isValid());
    EXPECT_EQ(s.GetCurrency(0), Currency::fromInt(1));
    EXPECT_EQ(s.GetCurrency(1), Currency::fromRaw(22500));
}

TEST_F(SysData, ReportingBodyAndSchemeAddressAreInstallationSettings)
{
    QSettings ini(QDir(programFolder).filePath("Installation.ini"), QSettings::IniFormat);
    ini.setValue("Firms/InsuranceServiceName", "Vemko Services");
    ini.setValue("Firms/SchemeFirmAddress", "1 Scheme Road");
    ini.setValue("Firms/SchemeFirmPhoneLine", "Tel 01 Fax 02");
    // Writes the values to disk now, before another QSettings object reads the file.
    ini.sync();
    // The core from SetUp was started before the file held these values, so a second one is
    // started. It is constructed before the assignment destroys the first, so both exist for a
    // moment.
    core = std::make_unique<TMainCore>();
    ASSERT_TRUE(core->StartUp(dataFolder, programFolder));
    editSystem([](db::Table& t) { t.field("IRISH").setAsBoolean(true); });
    ASSERT_TRUE(core->ReadSysData(false));
    EXPECT_EQ(MainState().GetLocation(27), "Vemko Services");
    // The address and the phone line come from two settings and are joined by a line break.
    EXPECT_EQ(MainState().GetLocation(28), "1 Scheme Road\nTel 01 Fax 02");
}

TEST_F(SysData, PasswordsFromRemarksLines)
{
    // The line's place is the password's index. The blank second line must keep its place, or
    // "third" would move from index 2 to 1.
    editSystem([](db::Table& t) { t.field("REMARKS").setAsString("first\r\n\r\nthird"); });
    ASSERT_TRUE(core->ReadSysData(false));
    const QStringList passwords = MainState().Passwords();
    ASSERT_EQ(passwords.size(), 48);
    EXPECT_TRUE(PasswordMatches(passwords[0], "first"));
    EXPECT_TRUE(passwords[1].isEmpty());
    EXPECT_TRUE(PasswordMatches(passwords[2], "third"));
    for (int i = 3; i < 48; ++i)
        EXPECT_TRUE(passwords[i].isEmpty()) << i;

    // The plain passwords of the earlier installation are now kept hashed, line for line.
    const QStringList stored = RemarksLines(systemText("REMARKS"));
    // The list in memory is filled up to 48 entries, but the stored text keeps its three lines.
    ASSERT_EQ(stored.size(), 3);
    EXPECT_TRUE(IsHashedPassword(stored[0]));
    EXPECT_TRUE(stored[1].isEmpty());
    EXPECT_TRUE(IsHashedPassword(stored[2]));
    EXPECT_FALSE(systemText("REMARKS").contains("first"));

    // The next reload reads the hashes as they are.
    ASSERT_TRUE(core->ReadSysData(false));
    // Equal strings show that a line already hashed is not hashed a second time, which would lock
    // its user out.
    EXPECT_EQ(MainState().Passwords()[0], stored[0]);
}

// The menu opens when the last run is more than 21 days back, or at once when either flag is set.
// With no last run at all it is open too.
TEST_F(SysData, MonthEndMenuRule)
{
    const QDate today(2024, 5, 20);
    // The rule counts days up to the current day, so the clock is fixed before the reloads to keep
    // 21 and 22 exact.
    db::setFixedNow(QDateTime(today, QTime(10, 0)));
    struct Case {
        int daysAgo;
        bool autoEmail;
        bool forced;
        bool enabled;
    };
    const Case cases[] = {{21, false, false, false}, {22, false, false, true}, {0, true, false, true},
                          {0, false, true, true}};
    for (const Case& c : cases) {
        editSystem([&](db::Table& t) {
            t.field("D_LASTRUN").setAsDate(today.addDays(-c.daysAgo));
            t.field("AUTOEMAIL").setAsBoolean(c.autoEmail);
            t.field("NEG_BOOK").setAsBoolean(c.forced);
        });
        ASSERT_TRUE(core->ReadSysData(false));
        EXPECT_EQ(core->MonthEndMenuEnabled(), c.enabled) << c.daysAgo << c.autoEmail << c.forced;
    }
    EXPECT_TRUE(MonthEndMenuRule(QDate(), false, false, today));
}

TEST_F(SysData, MissingSiteRecordStopsTheReload)
{
    db::Database::openFolder(dataFolder)->dropTable("SYSTEM");
    EXPECT_FALSE(core->ReadSysData(false));
    // The whole list is compared, so a second box after this one would fail the test as well.
    EXPECT_EQ(boxes().texts(), QStringList{"The file System (" + TMainState::ReturnFolder(dataFolder)
                                           + "SYSTEM.ADT) cannot be opened\nReason : The file cannot be found"});
}

TEST_F(SysData, MainCaptionCarriesTheWarnings)
{
    const QDate today(2024, 5, 20);
    db::setFixedNow(QDateTime(today, QTime(10, 0)));
    editSystem([&](db::Table& t) {
        t.field("NAME").setAsString("Northgate Hire");
        // Eight days back gives 2 days overdue, the same sum as the {-1, 8} row of
        // RemoteServerAndMidDeadlines.
        t.field("DMID").setAsDate(today.addDays(-8));
    });
    core->ShowStep();
    ASSERT_TRUE(core->ReadSysData(false));
    EXPECT_EQ(core->MainCaption(), "Ferrowick Quintarell for Northgate Hire MID report 2 days overdue");
    EXPECT_FALSE(MainState().GetMID());
}

TEST(ServerRules, RemoteServerAndMidDeadlines)
{
    const QDate today(2024, 5, 20);
    struct Case {
        int localDaysAgo; // -1: none
        int midDaysAgo;
        const char* warnings;
        bool suspended;
        bool midDue;
        bool midSubmitted;
    };
    // Each row tries one rule alone: the connection rows have a MID date of today, and the MID
    // rows have no connection date. The overdue figure is the age less 6, so 8 gives 2 and 15
    // gives 9. At 5 days the report is due but still counts as submitted, without a warning.
    const Case cases[] = {
        {3, 0, " Remote server connection required in 4 days", false, false, true},
        {6, 0, " Remote server connection required today", false, false, true},
        {7, 0, " Remote server connection required immediately - remote server suspended", true, false, true},
        {10, 0, " Remote server connection required immediately - remote server suspended", true, false, true},
        {-1, 8, " MID report 2 days overdue", false, true, false},
        {-1, 15, " MID report 9 days overdue - remote server suspended", true, true, false},
        {-1, 5, "", false, true, true},
        {-1, 4, "", false, false, true},
    };
    for (const Case& c : cases) {
        // A new state for each row, so that the submitted flag and the rates cannot be left over
        // from the row before.
        TMainState state;
        const QDate local = c.localDaysAgo < 0 ? QDate() : today.addDays(-c.localDaysAgo);
        const TServerRules r = ApplyServerRules(state, today.addDays(-c.midDaysAgo), local, 5.5, 0, today);
        EXPECT_EQ(r.warnings, QString(c.warnings)) << c.localDaysAgo << "/" << c.midDaysAgo;
        EXPECT_EQ(r.suspended, c.suspended) << c.localDaysAgo << "/" << c.midDaysAgo;
        EXPECT_EQ(r.midDue, c.midDue) << c.localDaysAgo << "/" << c.midDaysAgo;
        EXPECT_EQ(state.GetMID(), c.midSubmitted) << c.localDaysAgo << "/" << c.midDaysAgo;
        EXPECT_EQ(state.GetCurrency(0), Currency::fromRaw(55000));
        // The rate of 0 passed in becomes 1, as it does for the site record in
        // SlotsFromTheSiteRecord.
        EXPECT_EQ(state.GetCurrency(1), Currency::fromInt(1));
    }
}

TEST(ServerRules, SiteIdentifierForm)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Braces are added where they are lacking and not doubled where they are present. The letters
    // keep their case, and the x and y around "A1-B2" are dropped.
    const Case cases[] = {
        {"{0A1B2C3D-0000-0000-0000-000000000000}", "{0A1B2C3D-0000-0000-0000-000000000000}"},
        {"0A1B2C3D-0000-0000-0000-000000000000", "{0A1B2C3D-0000-0000-0000-000000000000}"},
        {"a1b2c3d4-0000-0000-0000-00000000000f", "{a1b2c3d4-0000-0000-0000-00000000000f}"},
        {"xA1-B2y", "{A1-B2}"},
        {"", "{}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetGUID(c.in), QString(c.out)) << c.in;
}
