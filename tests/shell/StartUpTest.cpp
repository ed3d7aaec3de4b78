// Start-up of the counter program on a data folder: the settings file, the folders, the
// presence lock on the control table, the site record and the reference tables.
#include "ShellFixture.h"

#include "db/Clock.h"
#include "main/genfunc/CodeTexts.h"
#include "main/shell/MainCore.h"
#include "platform/MessageResponder.h"
#include "report/PreviewDialog.h"
#include "schema/IncomeLines.h"
#include "support/FolderTables.h"
#include "main/shell/ProgramPaths.h"
#include "platform/Settings.h"
#include "support/PgTestServer.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>
#include <QProcess>
#include <QSettings>
#include <QSet>
#include <unistd.h>

using namespace shelltest;

namespace {

struct StartUp : ShellFixture {
    // Built with ReturnFolder because the expected messages are compared whole and need the path
    // in the form the program prints it.
    QString r1Path() const { return TMainState::ReturnFolder(dataFolder) + "R1.ADT"; }
};

} // namespace

// Needs no fixture, since ResolveDataFolder works from the two values it is given. A settings file
// that is present outranks the command line even when it names no folder: with the argument
// /data/a and an empty first line the result is the default folder, not /data/a.
TEST(StartUpSettings, DataFolderFromCommandLineAndSettingsFile)
{
    struct Case {
        const char* name;
        QString commandLine;
        QnRunIniDetails ini;
        QString expected;
    };
    QnRunIniDetails none;
    // Differs from emptyFile below only in hasFirstLine. The two are separate inputs that must
    // lead to the same default folder.
    QnRunIniDetails emptyLine;
    emptyLine.present = true;
    emptyLine.hasFirstLine = true;
    QnRunIniDetails folderLine = emptyLine;
    folderLine.dataFolder = "/srv/site/TarqData";
    QnRunIniDetails emptyFile;
    emptyFile.present = true;
    const Case cases[] = {
        {"no argument, no settings file", QString(), none, DefaultDataFolder()},
        {"argument only", "/data/a", none, "/data/a"},
        {"settings file replaces the argument", "/data/a", folderLine, "/srv/site/TarqData"},
        {"empty first line falls back to the default", "/data/a", emptyLine, DefaultDataFolder()},
        {"settings file without lines falls back to the default", "/data/a", emptyFile, DefaultDataFolder()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveDataFolder(c.commandLine, c.ini), c.expected) << c.name;
    EXPECT_TRUE(DefaultDataFolder().endsWith("/Quintarell/TarqData"));
    EXPECT_TRUE(DefaultProgramFolder().endsWith("/Quintarell/QnRun"));
}

// The folder passed in counts only once QnRun.ini lies in it. The same path is tried before and
// after the file is written, so the file alone accounts for the change of result; an empty path
// also gives the default.
TEST_F(StartUp, ProgramFolderIsWhereSetupPutTheSettingsFile)
{
    QTemporaryDir installed;
    ASSERT_TRUE(installed.isValid());
    // A program folder without a settings file beside the program: the user's own folder.
    EXPECT_EQ(RunProgramFolder(installed.path()), DefaultProgramFolder());
    EXPECT_EQ(RunProgramFolder(QString()), DefaultProgramFolder());
    QFile ini(QDir(installed.path()).filePath("QnRun.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("/srv/site/TarqData\r\n");
    ini.close();
    EXPECT_EQ(RunProgramFolder(installed.path()), installed.path());
}

TEST_F(StartUp, SettingsFileLines)
{
    struct Case {
        QByteArray content;
        QString folder;
        bool remote;
    };
    const Case cases[] = {
        {"/srv/data\r\nRemote=Yes\r\n", "/srv/data", true},
        {"/srv/data\nremote=yes\n", "/srv/data", false},
        {"/srv/data\nRemote=No\n", "/srv/data", false},
        {"/srv/data", "/srv/data", false},
        {"\nRemote=Yes", "", true},
    };
    for (const Case& c : cases) {
        // Opening the file with WriteOnly truncates it, so nothing of the previous case is left
        // behind for the next one.
        writeIni(c.content);
        const QnRunIniDetails d = GetMarquentaInidetails(programFolder);
        EXPECT_TRUE(d.present);
        EXPECT_TRUE(d.hasFirstLine);
        EXPECT_EQ(d.dataFolder, c.folder) << c.content.constData();
        EXPECT_EQ(d.remote, c.remote) << c.content.constData();
    }
    // An empty file: no line 1, so the default folder, not the command line's.
    writeIni("");
    EXPECT_EQ(ResolveDataFolder("/data/a", GetMarquentaInidetails(programFolder)), DefaultDataFolder());
    QFile::remove(QDir(programFolder).filePath("QnRun.ini"));
    EXPECT_FALSE(GetMarquentaInidetails(programFolder).present);
}

// A data folder made before the statement-of-income lines had definitions gains them when the
// counter program opens it; a definition the site has already worded its own way is kept.
TEST_F(StartUp, AnOlderFolderGainsTheStatementOfIncomeDefinitions)
{
    makeDataFolder();
    {
        // The table lives in its own block so that it is closed before the start-up below works on
        // the same folder.
        db::Table defs;
        openTable(defs, "S_DEF");
        // There is no next() here: the loop relies on deleteRecord moving on to the following
        // record and ends when none is left.
        while (!defs.eof())
            defs.deleteRecord();
        // One definition is put back with wording of its own. Start-up has to add the others
        // around it and leave this text alone.
        defs.append();
        defs.field("CAT").setAsInteger(0);
        defs.field("INCODE").setAsString("1");
        defs.field("DESC").setAsString("Hire income");
        defs.post();
    }
    TMainCore core;
    ASSERT_TRUE(core.StartUp(dataFolder, programFolder)) << boxes().texts().join("|").toStdString();
    QMap<QString, QString> found;
    db::Table defs;
    openTable(defs, "S_DEF");
    for (; !defs.eof(); defs.next())
        found.insert(QString::number(defs.field("CAT").asInteger()) + defs.field("INCODE").asString().trimmed(),
                     defs.field("DESC").asString().trimmed());
    EXPECT_EQ(found.size(), int(schema::incomeLines().size()));
    EXPECT_EQ(found.value("01"), "Hire income");
    EXPECT_EQ(found.value("1A"), "Temporary vehicle cost");
    EXPECT_EQ(found.value("08A"), "Cross hire work in progress carried forward");
    // Opened again, nothing is added twice.
    core.Close();
    // The first core has closed but still exists, so this is a second start within one process on
    // a folder that is already complete.
    TMainCore again;
    ASSERT_TRUE(again.StartUp(dataFolder, programFolder));
    // Records are counted in the table itself here, because a map like the one above would fold a
    // definition added twice into one entry and hide it.
    EXPECT_EQ(testsupport::recordCount(dataFolder, "S_DEF"), int(schema::incomeLines().size()));
}

TEST_F(StartUp, StartsOnTheNewSiteData)
{
    makeDataFolder();
    TMainCore core;
    int backups = 0;
    // Has to be set before StartUp, which calls it. The control table is held exclusively during
    // the call and shared afterwards, as the checks after the start confirm; a hold left exclusive
    // would keep other copies out.
    core.DailyBackup = [&] {
        ++backups;
        EXPECT_TRUE(core.ControlFileExclusive()); // alone while the backup runs
    };
    ASSERT_TRUE(core.StartUp(dataFolder, programFolder)) << boxes().texts().join("|").toStdString();
    // An empty list means that the start asked and reported nothing. Several tests below use the
    // same check to tell a quiet start from one that merely returned true.
    EXPECT_TRUE(boxes().seen.isEmpty());
    EXPECT_EQ(backups, 1);
    EXPECT_TRUE(core.WasAloneAtStartUp());
    EXPECT_TRUE(core.ControlFileOpen());
    EXPECT_FALSE(core.ControlFileExclusive());

    for (const char* sub : {"Export", "Backup", "MonthEnd", "VemkoQuotes"})
        EXPECT_TRUE(QDir(QDir(dataFolder).filePath(sub)).exists()) << sub;
    EXPECT_TRUE(QDir(QDir(programFolder).filePath("SageLink")).exists());
    // Saved reports are proposed in the export folder.
    EXPECT_EQ(report::PreviewDialog::saveFolder(), QDir(dataFolder).filePath("Export"));

    // A reference to the one shared state, so the later checks through s see what ShowStep and
    // Close change in it.
    TMainState& s = MainState();
    EXPECT_EQ(s.GetAppName(), "Marquenta");
    EXPECT_TRUE(s.GetFlags(TMainState::FlagStartUp));
    EXPECT_TRUE(s.GetFlags(9));
    EXPECT_EQ(s.GetLocation(TMainState::LocDataFolder), dataFolder);
    EXPECT_EQ(s.GetLocation(TMainState::LocProgramFolder), programFolder);
    EXPECT_FALSE(s.GetLocation(25).isEmpty());
    EXPECT_EQ(s.GetLocation(TMainState::LocSiteName), "Demonstration rental site");
    EXPECT_EQ(s.GetLocation(TMainState::LocAccountsFolder), QDir(dataFolder).filePath("Accounts"));
    EXPECT_FALSE(s.GetFlags(TMainState::FlagAccountsLink));
    EXPECT_EQ(core.StatusLinkText(), "");
    EXPECT_EQ(core.HelpFile(), QDir(programFolder).filePath("QnRun.hlp"));

    // The site record is stamped with the running version.
    EXPECT_EQ(systemText("VERSION"), TMainCore::VersionText());
    EXPECT_EQ(systemText("TLAST").size(), 5);
    db::Table system;
    openTable(system, "SYSTEM");
    EXPECT_EQ(system.field("DLAST").asDate(), db::today());

    // R12 stays open, filtered to the types with a rate, for the general functions.
    ASSERT_EQ(s.R12(), &core.R12());
    EXPECT_TRUE(core.R12().isOpen());
    EXPECT_EQ(core.R12().recordCount(), 6);
    EXPECT_TRUE(core.PayType().isOpen());

    // Its calculated field names the type as the quotation service does.
    QStringList vemko;
    // The filter stays in force during the walk, so the list has the six entries counted above.
    // Order matters in the comparison, and "Van" is expected twice because two rated types share
    // that description.
    for (core.R12().first(); !core.R12().eof(); core.R12().next())
        vemko << VemkoDescription(core.R12());
    EXPECT_EQ(vemko, (QStringList{"Car", "Van", "MPV", "Minibus", "7.5 tonne", "Van"}));

    // The name changes at this step and not in StartUp: boxes shown before it are titled
    // "Marquenta", later ones carry the program's own name.
    core.ShowStep();
    EXPECT_EQ(s.GetAppName(), "Ferrowick Quintarell");
    core.Close();
    EXPECT_EQ(s.R12(), nullptr);
    EXPECT_FALSE(core.ControlFileOpen());
}

TEST_F(StartUp, SettingsFileChoosesFolderAndRemoteServer)
{
    makeDataFolder();
    writeIni(dataFolder.toUtf8() + "\r\nRemote=Yes\r\n");
    TMainCore core;
    ASSERT_TRUE(core.StartUp("/nowhere/else", programFolder));
    EXPECT_EQ(MainState().GetLocation(TMainState::LocDataFolder), dataFolder);
    EXPECT_TRUE(core.RemoteAccess());
    EXPECT_EQ(core.StatusLinkText(), " Remote");
}

TEST_F(StartUp, AccountsLinkNeedsTheLedgerAndTheSetting)
{
    // A new site's accounts folder holds the ledger; the setting decides.
    makeDataFolder();
    {
        TMainCore core;
        ASSERT_TRUE(core.StartUp(dataFolder, programFolder));
        EXPECT_FALSE(MainState().GetFlags(TMainState::FlagAccountsLink)); // AGREE is off
    }
    editSystem([](db::Table& t) { t.field("AGREE").setAsBoolean(true); });
    TMainCore core;
    ASSERT_TRUE(core.StartUp(dataFolder, programFolder));
    EXPECT_TRUE(MainState().GetFlags(TMainState::FlagAccountsLink));
    EXPECT_EQ(core.StatusLinkText(), " Link");
}

// A site installed before its accounts folder was part of a new site gains the folder at the
// first start alone on it, with the ledger in the site's own period (a September year end
// here), and the accounts link works at once.
TEST_F(StartUp, AnOlderSiteGainsItsAccountsFolder)
{
    makeDataFolder();
    // These values tell the site's own period from a default one: the ledger made at start-up must
    // come out with year 2027 and month 2 for both its SAL and its NOM fields.
    editSystem([](db::Table& t) {
        t.field("YEAREND").setAsInteger(9);
        t.field("ACC_YEAR").setAsInteger(2027);
        t.field("ACC_PERIOD").setAsInteger(2);
        t.field("AGREE").setAsBoolean(true);
    });
    const QString accounts = QDir(dataFolder).filePath("Accounts");
    // Let go before the files are removed, so that a later open finds the ledger made by start-up
    // and not a database still held from the deleted folder.
    db::Database::forget(db::Database::folderDatabasePath(accounts));
    ASSERT_TRUE(QDir(accounts).removeRecursively());

    TMainCore core;
    ASSERT_TRUE(core.StartUp(dataFolder, programFolder)) << boxes().texts().join("|").toStdString();
    EXPECT_TRUE(boxes().seen.isEmpty()) << boxes().texts().join("|").toStdString();
    // An assertion that stops the test, as the table opened next needs a database in this folder.
    ASSERT_TRUE(db::Database::folderHasDatabase(accounts));
    db::Table ledger;
    ledger.setFolder(accounts);
    ledger.setTableName("SYSTEM");
    ledger.open();
    ledger.first();
    EXPECT_EQ(ledger.field("SALYEAR").asInteger(), 2027);
    EXPECT_EQ(ledger.field("SALMONTH").asInteger(), 2);
    EXPECT_EQ(ledger.field("NOMYEAR").asInteger(), 2027);
    EXPECT_EQ(ledger.field("NOMMONTH").asInteger(), 2);
    ledger.close();
    EXPECT_TRUE(MainState().GetFlags(TMainState::FlagAccountsLink));

    // A ledger that is there is never touched again.
    core.Close();
    {
        db::Table t;
        t.setFolder(accounts);
        t.setTableName("SYSTEM");
        t.open();
        t.first();
        t.edit();
        // Month 3 differs from the site's period 2. If the next start made the ledger again or
        // brought it into line with the site record, the value would return to 2.
        t.field("SALMONTH").setAsInteger(3);
        t.post();
    }
    TMainCore again;
    ASSERT_TRUE(again.StartUp(dataFolder, programFolder));
    db::Table t;
    t.setFolder(accounts);
    t.setTableName("SYSTEM");
    t.open();
    t.first();
    EXPECT_EQ(t.field("SALMONTH").asInteger(), 3);
}

TEST(AccountsFolder, FollowsTheDataFolder)
{
    struct Case {
        const char* accloc;
        const char* data;
        const char* expected;
    };
    // A path with a drive letter is fitted to where the data folder is now. C:\ACCOUNTS becomes a
    // neighbour of the data folder, giving F:\ACCOUNTS or /srv/ACCOUNTS, while
    // C:\TarqData\Accounts names the data folder itself and so ends up inside it. A bare name also
    // goes inside, an absolute path such as /var/ledger stays as it is, and an empty setting stays
    // empty.
    const Case cases[] = {
        {"C:\\ACCOUNTS", "F:\\TARQDATA", "F:\\ACCOUNTS"},
        {"", "F:\\TARQDATA", ""},
        {"C:\\ACCOUNTS", "/srv/TarqData", "/srv/ACCOUNTS"},
        {"C:\\TarqData\\Accounts", "/srv/TarqData", "/srv/TarqData/Accounts"},
        {"Accounts", "/srv/TarqData", "/srv/TarqData/Accounts"},
        {"/var/ledger", "/srv/TarqData", "/var/ledger"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccountsFolderFor(c.accloc, c.data), QString(c.expected)) << c.accloc << " " << c.data;
}

TEST_F(StartUp, MissingControlTableEndsTheStart)
{
    // No database at all, then a database without R1.
    TMainCore first;
    // Nothing has been made in the data folder yet. The box is the same as for a database that
    // lacks only R1, so the user sees one message for both cases.
    EXPECT_FALSE(first.StartUp(dataFolder, programFolder));
    EXPECT_EQ(boxes().texts(), QStringList{"The control file " + r1Path() + " cannot be found"});
    EXPECT_EQ(boxes().seen.first().title, "Marquenta");

    // The responder keeps adding to its list, so the first box has to go before the second start
    // is compared with a list of one.
    boxes().seen.clear();
    QDir().mkpath(dataFolder);
    schema::createTables(dataFolder, schema::FolderKind::Data, {"SYSTEM", "SEQNO"});
    TMainCore second;
    EXPECT_FALSE(second.StartUp(dataFolder, programFolder));
    EXPECT_EQ(boxes().texts(), QStringList{"The control file " + r1Path() + " cannot be found"});
}

TEST_F(StartUp, MissingSiteRecordTableEndsTheStart)
{
    QDir().mkpath(dataFolder);
    // R1 is there, so the start gets past the control table and stops at the site record. The
    // exact list of one text also shows that no further box follows the first failure.
    schema::createTables(dataFolder, schema::FolderKind::Data, {"R1", "SEQNO"});
    TMainCore core;
    EXPECT_FALSE(core.StartUp(dataFolder, programFolder));
    EXPECT_EQ(boxes().texts(), QStringList{"The file System (" + TMainState::ReturnFolder(dataFolder)
                                           + "SYSTEM.ADT) cannot be opened\nReason : The file cannot be found"});
    // The general functions' boxes at start-up carry the start-up name too.
    EXPECT_EQ(boxes().seen.first().title, "Marquenta");
}

TEST_F(StartUp, MissingReferenceTableEndsTheStart)
{
    QDir().mkpath(dataFolder);
    // With these tables present the start passes the control table and the site record and stops
    // at R15. The comparison is exact down to the lower-case extension, which differs from the
    // upper-case one in the messages for R1 and SYSTEM.
    schema::createTables(dataFolder, schema::FolderKind::Data, {"R1", "SYSTEM", "SEQNO", "R12", "PAYTYPE", "R10"});
    TMainCore core;
    EXPECT_FALSE(core.StartUp(dataFolder, programFolder));
    EXPECT_EQ(boxes().texts(), QStringList{"The file FTP details (" + TMainState::ReturnFolder(dataFolder)
                                           + "R15.adt) cannot be opened\nReason : The file cannot be found"});
    EXPECT_EQ(boxes().seen.first().title, "Marquenta");
    // After the show step the boxes carry the program's own name.
    core.ShowStep();
    // Shown straight through the platform call, without a failure behind it, to prove that the
    // title follows the current application name.
    platform::showOk("After the show step");
    EXPECT_EQ(boxes().seen.last().title, "Ferrowick Quintarell");
}

TEST_F(StartUp, FolderThatCannotBeMadeIsNamed)
{
    QDir().mkpath(dir.path());
    // A plain file stands where a parent folder would be needed, so making the folder fails
    // whatever the user's rights are, the superuser's included. The message names Export, the
    // subfolder being made, and not the data folder above it.
    QFile blocker(QDir(dir.path()).filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString inside = QDir(dir.path()).filePath("file/TarqData");
    TMainCore core;
    EXPECT_FALSE(core.StartUp(inside, programFolder));
    EXPECT_EQ(boxes().texts(), QStringList{"The folder " + inside + "/Export cannot be created"});
}

TEST_F(StartUp, ReadOnlyDataFolderIsNamed)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    makeDataFolder();
    // Made beforehand so that the start does not have to create them in a read-only folder.
    // Otherwise it could stop at the message about a folder that cannot be created, before the
    // write check this test is after.
    for (const char* sub : {"Export", "Backup", "MonthEnd", "VemkoQuotes"})
        QDir().mkpath(QDir(dataFolder).filePath(sub));
    QFile::setPermissions(dataFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    TMainCore core;
    EXPECT_FALSE(core.StartUp(dataFolder, programFolder));
    // Write permission comes back before the texts are compared, so the temporary folder can be
    // removed whatever the comparison gives. The check above is an EXPECT and does not leave the
    // test early.
    QFile::setPermissions(dataFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(boxes().texts(), QStringList{"The data folder " + dataFolder + " cannot be written to"});
}

TEST_F(StartUp, SecondCopySeesItIsNotAlone)
{
    makeDataFolder();
    TMainCore first, second;
    // One counter serves both copies. A total of one, with the first copy alone and the second
    // not, shows that only the first ran the backup.
    int backups = 0;
    first.DailyBackup = [&] { ++backups; };
    second.DailyBackup = [&] { ++backups; };
    ASSERT_TRUE(first.StartUp(dataFolder, programFolder));
    ASSERT_TRUE(second.StartUp(dataFolder, programFolder));
    EXPECT_TRUE(first.WasAloneAtStartUp());
    EXPECT_FALSE(second.WasAloneAtStartUp());
    EXPECT_EQ(backups, 1);
    EXPECT_TRUE(boxes().seen.isEmpty());

    // Month end on one copy needs the table to itself: refused while the other is in, and
    // the copy keeps its shared hold.
    EXPECT_FALSE(first.OpenControlFile(true, false));
    EXPECT_EQ(boxes().lastText(), "Access to the program is denied because other users are in the system");
    EXPECT_TRUE(first.ControlFileOpen());
    // Once the other copy lets go, the same request succeeds. The hold is then turned back to
    // shared with false, which lets other copies in again.
    second.Close();
    EXPECT_TRUE(first.OpenControlFile(true, false));
    EXPECT_TRUE(first.ControlFileExclusive());
    EXPECT_TRUE(first.OpenControlFile(false, false));
    EXPECT_FALSE(first.ControlFileExclusive());
}

TEST_F(StartUp, AnotherProgramRunningHasItsOwnProcess)
{
    makeDataFolder();
    // Another process holds the control table shared (a copy already in): this one starts,
    // not alone, without the daily backup.
    {
        // startPeer returns after the peer has printed "locked", so the hold exists before this
        // process starts its core. A separate process is used because locks within one process may
        // behave differently from locks between two.
        auto peer = startPeer({"hold", dataFolder, "R1", "1", "3000"}, "locked");
        TMainCore core;
        int backups = 0;
        core.DailyBackup = [&] { ++backups; };
        ASSERT_TRUE(core.StartUp(dataFolder, programFolder)) << boxes().texts().join("|").toStdString();
        EXPECT_FALSE(core.WasAloneAtStartUp());
        EXPECT_EQ(backups, 0);
        // Both holds have to be gone before the next part, where a peer takes the table
        // exclusively: this core closes its own, and waiting for the killed process makes sure
        // that its lock has been released.
        core.Close();
        peer->kill();
        peer->waitForFinished();
    }
    // Another process holds it exclusively (month end, cash out, toolbox, or a copy's backup).
    auto peer = startPeer({"exclusive", dataFolder, "R1", "3000"}, "open");
    TMainCore core;
    EXPECT_FALSE(core.StartUp(dataFolder, programFolder));
    // An exclusive hold by someone else gives this text at start-up. It is not the one
    // SecondCopySeesItIsNotAlone expects when a running copy asks for exclusive use and is
    // refused.
    EXPECT_EQ(boxes().texts(), QStringList{"Access to the program is denied because an update is in progress"});
    peer->kill();
    peer->waitForFinished();
}

// The demonstration folder holds master data a newcomer can work with at once, consistent
// with the rules the screens apply; made once, never over a folder in use.
TEST_F(StartUp, MakeDataToolMakesADemoFolder)
{
    const QString tool = QDir(testsupport::binaryDir()).filePath("tools/makedata/qnmakedata");
    QProcess run;
    // The tool runs as a process of its own, so its exit code and output are tested along with the
    // data. The limit is 120000 ms, two minutes.
    run.start(tool, {"--demo", dataFolder});
    ASSERT_TRUE(run.waitForFinished(120000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    EXPECT_TRUE(run.readAllStandardOutput().contains("Demonstration data added"));

    // Each call opens the table afresh, so the counts after the second run of the tool come from
    // the folder and not from an earlier cursor.
    auto count = [this](const QString& name) {
        db::Table t;
        openTable(t, name);
        return t.recordCount();
    };
    EXPECT_EQ(count("BREAK"), 3);
    EXPECT_EQ(count("VTYPE"), 7);
    EXPECT_EQ(count("VEHICLE"), 16);
    EXPECT_EQ(count("RENTER"), 4);
    EXPECT_EQ(count("COMPANY"), 1);

    db::Table vehicles, groups, vtypes, covers;
    openTable(vehicles, "VEHICLE");
    openTable(groups, "GROUPS");
    groups.setIndexName("GROUP");
    openTable(vtypes, "VTYPE");
    vtypes.setIndexName("TYPE");
    openTable(covers, "BREAK");
    covers.setIndexName("BREAK");
    QSet<QString> groupsUsed;
    for (vehicles.first(); !vehicles.eof(); vehicles.next()) {
        const QString reg = vehicles.field("REG_NO").asString();
        SCOPED_TRACE(reg.toStdString());
        // Free, or out on one of the demonstration agreements.
        EXPECT_EQ(vehicles.field("STATUS").asInteger(), vehicles.field("RA_NO").asInteger() > 0 ? 1 : 0);
        // Seek keys are padded to the width of the index: three characters to the right for the
        // cover, two for the group, and six with leading blanks for the type, so type 7 is sought
        // as five blanks and a 7. An unpadded key would not match exactly.
        EXPECT_TRUE(covers.seek(vehicles.field("BREAKDOWN").asString().trimmed().leftJustified(3, ' '),
                                db::SeekMode::Exact));
        // This seek and the next must succeed, because the check after them reads the records they
        // land on. A missing cover is only reported, since nothing is read from it.
        ASSERT_TRUE(groups.seek(vehicles.field("GROUP").asString().trimmed().leftJustified(2, ' '),
                                db::SeekMode::Exact));
        ASSERT_TRUE(vtypes.seek(QString::number(vehicles.field("VTYPE").asInteger()).rightJustified(6, ' '),
                                db::SeekMode::Exact));
        EXPECT_TRUE(GroupTypeFitsInsuranceType(groups.field("VCLTYPE").asString().toInt(),
                                               vtypes.field("INSTYPE").asString().toInt()));
        EXPECT_GT(vehicles.field("INSVAL").asInteger(), 0);
        EXPECT_GT(vehicles.field("MILEAGE").asInteger(), 0);
        EXPECT_FALSE(vehicles.field("T_TON").asString().trimmed().isEmpty());
        // A leased vehicle needs a monthly lease cost, one that is not leased a depreciation rate.
        // Each must be above zero.
        if (vehicles.field("LEASE").asBoolean())
            EXPECT_GT(vehicles.field("LEASEMONTH").asFloat(), 0);
        else
            EXPECT_GT(vehicles.field("DEPRRATE").asFloat(), 0);
        groupsUsed << vehicles.field("GROUP").asString().trimmed();
    }
    EXPECT_GE(groupsUsed.size(), 5);

    // Bookings in each state, made by the agreement screen's saving: reserved, out (one of them
    // overdue), closed awaiting the invoice, invoiced.
    db::Table bookings;
    openTable(bookings, "BOOKING");
    int reserved = 0, out = 0, overdue = 0, closed = 0, invoiced = 0;
    for (bookings.first(); !bookings.eof(); bookings.next()) {
        const int status = int(bookings.field("STATUS").asInteger());
        // A comparison adds 1 or 0, so one pass fills all the counters. Overdue bookings are a
        // part of those out: one that starts on the 1st for 3 days is due on the 4th and counts
        // from the 5th. The expected total is therefore 2 + 3 + 1 + 2 = 8 bookings, with the
        // overdue one inside the 3.
        reserved += status == 0;
        out += status == 1;
        overdue += status == 1
            && bookings.field("STARTDATE").asDate().addDays(bookings.field("HIREDAYS").asInteger()) < db::today();
        closed += status == 2 && !bookings.field("LINVOICED").asBoolean();
        invoiced += status == 2 && bookings.field("LINVOICED").asBoolean();
    }
    EXPECT_EQ(reserved, 2);
    EXPECT_EQ(out, 3);
    EXPECT_EQ(overdue, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(invoiced, 2);

    // A folder that has vehicles is left as it is.
    run.start(tool, {"--demo", dataFolder});
    ASSERT_TRUE(run.waitForFinished(120000));
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(count("VEHICLE"), 16);
    EXPECT_EQ(count("RENTER"), 4);

    TMainCore core;
    EXPECT_TRUE(core.StartUp(dataFolder, programFolder));
    EXPECT_TRUE(boxes().seen.isEmpty()) << boxes().texts().join("|").toStdString();
    // The demonstration is a site of its own with its site number, taking no quotations.
    EXPECT_EQ(core.Settings().siteNumber, "00001");
    db::Table system;
    openTable(system, "SYSTEM");
    system.first();
    EXPECT_EQ(system.field("RSITEID").asString().trimmed(), "");
}

TEST_F(StartUp, InsuranceShortNamesFromTheRatedTypes)
{
    makeDataFolder();
    db::Table r10, r12;
    openTable(r10, "R10");
    openTable(r12, "R12");
    // R10 types 004 to 007; of R12 only type 007 has a positive low rate.
    r10.last();
    r10.append();
    // The text "OLD" marks a name that start-up has to clear. With four types from 004 and one
    // rated type, the single name MHome goes to 004 and the rest are blanked, this one included.
    r10.field("TYPE").setAsString("007");
    r10.field("SHORTNAME").setAsString("OLD");
    r10.post();
    for (r12.first(); !r12.eof(); r12.next()) {
        r12.edit();
        r12.field("LOWRATE").setAsFloat(r12.field("TYPE").asString() == "007" ? 1.5 : 0.0);
        r12.post();
    }
    // Closed before the start, which writes to R10 itself; the table is opened again below to read
    // the result.
    r10.close();
    r12.close();

    TMainCore core;
    ASSERT_TRUE(core.StartUp(dataFolder, programFolder));
    openTable(r10, "R10");
    QStringList names;
    for (r10.first(); !r10.eof(); r10.next())
        names << r10.field("TYPE").asString() + "=" + r10.field("SHORTNAME").asString();
    EXPECT_EQ(names, (QStringList{"001=CV", "002=Mbus", "003=Car", "004=MHome", "005=", "006=", "007="}));
}

TEST_F(StartUp, AServerThatCannotBeReachedIsNamedWithoutItsPassword)
{
    makeDataFolder();
    writeIni(dataFolder.toUtf8() + "\r\nRemote=Yes\r\n");
    QTemporaryDir noServer; // a socket folder where no server listens
    const QString ini = QDir(dir.path()).filePath("Quintarell.ini");
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue("RemoteServer/Host", noServer.path());
        s.setValue("RemoteServer/Database", "quintarell");
        s.setValue("RemoteServer/User", "counter1");
        s.setValue("RemoteServer/Password", "Secret-Word-42");
    }
    // The settings file and the folder's route to a server apply to the whole process. Both are
    // put back straight after the start and before the ASSERT below, which could leave the test
    // and carry them into the next one.
    platform::setSettingsFile(ini);
    TMainCore core;
    EXPECT_FALSE(core.StartUp(dataFolder, programFolder));
    platform::setSettingsFile(QString());
    db::Database::unrouteFolder(dataFolder);
    ASSERT_EQ(boxes().seen.size(), 1);
    // Only the beginning is compared, as the reason after the colon comes from the database client
    // and varies. The password is then looked for in the whole text, that reason included.
    EXPECT_TRUE(boxes().lastText().startsWith("Cannot connect to the database quintarell on server " + noServer.path() +
                                              " (schema data): "))
        << boxes().lastText().toStdString();
    EXPECT_FALSE(boxes().lastText().contains("Secret-Word-42"));
}

TEST_F(StartUp, MakeDataToolFillsTheDataAndAccountsSchemasOfAServer)
{
    testsupport::ServerFolder server;
    const QString accounts = QDir(dataFolder).filePath("Accounts");
    ASSERT_TRUE(QDir().mkpath(accounts));
    QString whyNot;
    if (!server.route(dataFolder, &whyNot))
        GTEST_SKIP() << whyNot.toStdString();
    // Copied before the second route call, because address() then gives the schema of the accounts
    // folder. The test needs both addresses, first for the settings file and later to look into
    // each schema.
    const db::ServerAddress data = server.address();
    server.route(accounts, nullptr);
    const db::ServerAddress accountsAddress = server.address();
    QTemporaryDir config;
    ASSERT_TRUE(QDir().mkpath(config.filePath("Quintarell")));
    {
        // The block matters: QSettings writes its file at the latest when it is destroyed, and the
        // tool must find the values when it starts.
        QSettings s(config.filePath("Quintarell/Quintarell.ini"), QSettings::IniFormat);
        s.setValue("RemoteServer/Host", data.host);
        s.setValue("RemoteServer/Database", data.database);
        s.setValue("RemoteServer/User", data.user);
        s.setValue("RemoteServer/DataSchema", data.schema);
        s.setValue("RemoteServer/AccountsSchema", accountsAddress.schema);
    }
    const QString tool = QDir(testsupport::binaryDir()).filePath("tools/makedata/qnmakedata");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the tool at the settings written above instead of those of the user who runs the
    // tests.
    env.insert("XDG_CONFIG_HOME", config.path());
    p.setProcessEnvironment(env);
    p.start(tool, {"--server", dataFolder});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    // Neither folder may gain a local database file, which shows that the tables went to the
    // server.
    EXPECT_FALSE(QFile::exists(db::Database::folderDatabasePath(dataFolder)));
    EXPECT_FALSE(QFile::exists(db::Database::folderDatabasePath(accounts)));
    EXPECT_TRUE(db::Database::openServer(data)->hasTable("SYSTEM"));
    EXPECT_TRUE(db::Database::openServer(accountsAddress)->hasTable("SEQNO"));
    EXPECT_EQ(systemText("ACCLOC"), "Accounts"); // read from the server through the routed folder

    // Without a server in the settings the tool says so and makes nothing.
    QFile::remove(config.filePath("Quintarell/Quintarell.ini"));
    // The same QProcess keeps its environment, so the removed settings file is the only reason for
    // the failure.
    p.start(tool, {"--server", QDir(dir.path()).filePath("Other")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardError().contains("names no database server"));
}

TEST_F(StartUp, MakeDataToolMakesAndCompletesAFolder)
{
    const QString tool = QDir(testsupport::binaryDir()).filePath("tools/makedata/qnmakedata");
    ASSERT_EQ(QProcess::execute(tool, {dataFolder}), 0);
    // The second run must complete the folder without writing starting data over the site's. A
    // changed name is what would be lost if it did.
    editSystem([](db::Table& t) { t.field("NAME").setAsString("Kept site"); });
    ASSERT_EQ(QProcess::execute(tool, {dataFolder}), 0);
    EXPECT_EQ(systemText("NAME"), "Kept site");
    EXPECT_TRUE(db::Database::openFolder(QDir(dataFolder).filePath("Accounts"))->hasTable("SEQNO"));

    TMainCore core;
    EXPECT_TRUE(core.StartUp(dataFolder, programFolder));
    EXPECT_TRUE(core.ReadSysData(true));
    EXPECT_TRUE(boxes().seen.isEmpty());
}

// The demo command asks the tool whether the demo folder is past the MID rules: more than 14
// days since its last MID return locks the agreement screen, and the tool says so.
TEST_F(StartUp, MakeDataToolTellsWhenADemoFolderIsPastTheMidRules)
{
    const QString tool = QDir(testsupport::binaryDir()).filePath("tools/makedata/qnmakedata");
    ASSERT_EQ(QProcess::execute(tool, {dataFolder}), 0);
    struct Case {
        int daysAgo;
        int status;
    };
    // The limit lies between 14 and 15 days: 14 gives exit code 0 and no output, 15 gives 3 and a
    // sentence with the number of days. The cases 0 and 40 lie well to either side.
    for (const Case& c : {Case{0, 0}, Case{14, 0}, Case{15, 3}, Case{40, 3}}) {
        editSystem([&](db::Table& t) { t.field("DMID").setAsDate(QDate::currentDate().addDays(-c.daysAgo)); });
        // Lets go of this process's hold on the database after the edit, before the tool opens the
        // same file from its own process.
        db::Database::forget(db::Database::folderDatabasePath(dataFolder));
        QProcess p;
        p.start(tool, {"--check-demo", dataFolder});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), c.status) << c.daysAgo;
        const QString said = QString::fromUtf8(p.readAllStandardOutput());
        if (c.status == 3)
            EXPECT_TRUE(said.contains(QString("last submitted its MID return %1 days ago").arg(c.daysAgo)))
                << said.toStdString();
        else
            EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    }
    // A folder without data is an error, not a locked demo.
    EXPECT_EQ(QProcess::execute(tool, {"--check-demo", QDir(dir.path()).filePath("Nothing")}), 1);
}

TEST_F(StartUp, TheFirstCopyRemovesWhatAnInterruptedRestoreOrBackupLeft)
{
    makeDataFolder();
    const QString backup = QDir(dataFolder).filePath("Backup");
    // Each leftover folder gets a file, so removing it takes more than deleting an empty folder.
    for (const QString& folder : {QDir(dataFolder).filePath(".restore-a1B2c3"), QDir(backup).filePath(".snapshot-x9Y8z7")}) {
        QDir().mkpath(folder);
        QFile f(QDir(folder).filePath("tables.sqlite"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile part(QDir(backup).filePath(".Daily20081015.Zip.part"));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.close();
    // A finished backup lies beside the partial one. It must survive, or the clean-up would be
    // deleting the site's real backups.
    QFile kept(QDir(backup).filePath("Daily20081014.Zip"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    const auto hidden = [&](const QString& folder) {
        // QDir leaves out names that start with a dot unless Hidden is given, and without it the
        // list would be empty before the clean-up as well. The pattern takes names beginning with
        // .restore- or .snapshot- and names ending in .part.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(QRegularExpression("^\\.(restore|snapshot)-|\\.part$"));
    };
    ASSERT_EQ(hidden(dataFolder).size(), 1);

    // A second copy is not alone: it leaves them, as the first copy may be writing them.
    TMainCore first, second;
    ASSERT_TRUE(first.StartUp(dataFolder, programFolder));
    EXPECT_EQ(hidden(dataFolder), QStringList());
    EXPECT_EQ(hidden(backup), QStringList());
    EXPECT_TRUE(kept.exists());
    // Added while the first copy is running, as a restore under way would do. The second start
    // must find it and leave it there.
    QDir().mkpath(QDir(dataFolder).filePath(".restore-d4E5f6"));
    ASSERT_TRUE(second.StartUp(dataFolder, programFolder));
    EXPECT_FALSE(second.WasAloneAtStartUp());
    EXPECT_EQ(hidden(dataFolder), QStringList({".restore-d4E5f6"}));
}
