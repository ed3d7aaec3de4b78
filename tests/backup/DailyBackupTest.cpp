// The daily backup on real files: the encrypted archive and what it holds (read back with
// the zip reader, the unzip command and the table engine), the log entry, the 13-day purge,
// the second start of the day, and files that cannot be read.
#include "BackupFixture.h"

#include "db/Table.h"
#include "main/backup/DailyBackup.h"
#include "platform/ZipArchive.h"
#include "support/QtPrinters.h"

#include <QProcess>
#include <unistd.h>

using namespace backuptest;

namespace {

// Each test puts files in a temporary data folder, calls TryDailyBackup and compares what is left
// behind: the Backup folder, the rows of the BACKUP table, the message boxes and the calls made on
// the panel. The fixture creates three tables first, so the folder has its database before any
// test body runs. The fixed clock decides the archive's name, whether the day is already done and
// which archives are old, so tests move the date instead of waiting. The two tests at the end work
// without the fixture, and the one that runs a backup sets up and resets the shared state itself.
const QString kCompleteText =
    "The daily backup is complete\n"
    "This backup is ONLY on the hard drive of the PC which houses the Quintarell data\n"
    "You the user must take responsibility for saving it to a safer place by using the Toolbox or other method";
const QString kArchive = "Backup/Daily20240315.Zip";

struct DailyBackup : DataFolderFixture {
    // The base SetUp has to come first, because createTables works on dataFolder, which is empty
    // until the base has set it.
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        createTables({"SYSTEM", "BACKUP", "SEQNO"});
    }

    struct LogEntry {
        bool type;
        QDate date;
        QString time, user, target;
        bool complete;
    };
    // Opens the table anew on each call, so a test sees the rows on file at that moment and can
    // call this before and after a second backup.
    QList<LogEntry> backupLog()
    {
        QList<LogEntry> entries;
        db::Table t;
        t.setFolder(dataFolder);
        t.setTableName("BACKUP");
        t.open();
        for (t.first(); !t.eof(); t.next())
            entries << LogEntry{t.field("BUTYPE").asBoolean(), t.field("BUDATE").asDate(), t.field("BUTIME").asString(),
                                t.field("BUUSER").asString(), t.field("RUTO").asString(), t.field("COMPLETE").asBoolean()};
        return entries;
    }
    // Hidden entries are listed too, so a temporary file left under a dot name would fail the
    // comparison. Sorting by name keeps the expected lists stable.
    QStringList backupFolderEntries() const
    {
        return QDir(path("Backup")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

// Gives the program's exit code, or -1 when it did not start, crashed or ran for more than 30
// seconds. Since -1 is also unequal to 0, a check that a command fails proves something only next
// to one where the same command succeeds.
int run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

TEST_F(DailyBackup, FirstStartOfTheDayWritesTheEncryptedArchiveLogsItAndTellsTheUser)
{
    // Set before the backup runs, because the zip reader and the unzip command below open the
    // archive with this same password.
    platform::setSetting("Tables/DataPassword", "Site-Data-Pw");
    writeFile(path("DBF1.TXT"), "first data file");
    writeFile(path("DBF2.DAT"), QByteArray(70000, 'q'));
    writeFile(path("VEHICLE.ADT"), "vehicle table file");
    // The extensions .ADT, .adt and .ADI all appear in the expected entries, so table files are
    // picked whatever the case of their names.
    writeFile(path("r12.adt"), "rate table file");
    writeFile(path("R12.ADI"), "rate index file");
    // Must be missing from the archive although DBF1.TXT is in it: a .TXT file is taken for the
    // start of its name, not for its extension.
    writeFile(path("NOTES.TXT"), "not a data file");
    {
        // A change still in the database's write-ahead log when the backup starts.
        db::Table system;
        system.setFolder(dataFolder);
        system.setTableName("SYSTEM");
        system.open();
        system.first();
        system.edit();
        system.field("NAME").setAsString("Harbour Road Rentals");
        system.post();
    }

    EXPECT_EQ(TryDailyBackup(&panel), TDailyBackupResult::Done);
    EXPECT_EQ(responder->texts(), QStringList({kCompleteText}));

    // The panel: status and bar while it ran, hidden at the end.
    EXPECT_EQ(panel.statuses, QStringList({"Daily backup... please wait"}));
    // Stops the test here if nothing was reported, as last() may not be called on an empty list.
    ASSERT_FALSE(panel.progress.isEmpty());
    EXPECT_EQ(panel.progress.last(), 100);
    EXPECT_TRUE(panel.calls.contains("show"));
    EXPECT_EQ(panel.calls.last(), "hide");

    // The archive is the only thing left in the Backup folder.
    EXPECT_EQ(backupFolderEntries(), QStringList({"Daily20240315.Zip"}));
    platform::ZipReader zip;
    ASSERT_TRUE(zip.open(path(kArchive), "Site-Data-Pw"));
    // The comparison includes the order: the DBF files, the database, then the table files sorted
    // without regard to case. A case-sensitive sort would put VEHICLE.ADT before r12.adt.
    EXPECT_EQ(zip.entries(),
              QStringList({"DBF1.TXT", "DBF2.DAT", "tables.sqlite", "R12.ADI", "r12.adt", "VEHICLE.ADT"}));
    QByteArray content;
    ASSERT_TRUE(zip.read("DBF2.DAT", content, 1 << 20)) << zip.errorText().toStdString();
    EXPECT_EQ(content, QByteArray(70000, 'q'));

    // The database copy is a working data folder with the latest change in it.
    const QString restored = QDir(root.path()).filePath("Restored");
    QDir().mkpath(restored);
    ASSERT_FALSE(zip.extractTo("tables.sqlite", restored, qint64(1) << 30).isEmpty()) << zip.errorText().toStdString();
    {
        db::Table system;
        // The extracted copy is opened like any data folder, which works because the archive keeps
        // the database's own file name, tables.sqlite.
        system.setFolder(restored);
        system.setTableName("SYSTEM");
        system.open();
        system.first();
        EXPECT_EQ(system.field("NAME").asString(), "Harbour Road Rentals");
    }
    // TearDown forgets only the database of dataFolder, so the restored one is dropped here, after
    // the block has ended the table that used it.
    db::Database::forget(db::Database::folderDatabasePath(restored));

    // The unzip command reads it with the data-table password and with nothing else.
    const QString out = QDir(root.path()).filePath("unzipped");
    // The successful run on the next line shows that unzip is installed, so this failure comes
    // from the password.
    EXPECT_NE(run("unzip", {"-o", "-P", "wrong", path(kArchive), "DBF1.TXT", "-d", out}), 0);
    ASSERT_EQ(run("unzip", {"-o", "-P", "Site-Data-Pw", path(kArchive), "-d", out}), 0);
    EXPECT_EQ(readFile(QDir(out).filePath("DBF1.TXT")), "first data file");
    EXPECT_EQ(readFile(QDir(out).filePath("r12.adt")), "rate table file");

    const auto log = backupLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].type);
    EXPECT_EQ(log[0].date, QDate(2024, 3, 15));
    // The clock stands at 09:30:12; the log keeps hours and minutes only.
    EXPECT_EQ(log[0].time, "09:30");
    EXPECT_EQ(log[0].user, "");
    EXPECT_EQ(log[0].target, "Daily backup");
    EXPECT_TRUE(log[0].complete);
}

TEST_F(DailyBackup, SecondStartOfTheDayDoesNothing)
{
    ASSERT_EQ(TryDailyBackup(&panel), TDailyBackupResult::Done);
    const QDateTime written = QFileInfo(path(kArchive)).lastModified();
    // Both records are emptied so that the checks below see only what the second start does.
    responder->seen.clear();
    panel.calls.clear();

    // Later on the same date, so the archive of 09:30 still counts as today's.
    db::setFixedNow(QDateTime(QDate(2024, 3, 15), QTime(17, 5)));
    EXPECT_EQ(TryDailyBackup(&panel), TDailyBackupResult::AlreadyDone);
    EXPECT_TRUE(responder->texts().isEmpty());
    EXPECT_EQ(backupLog().size(), 1);
    EXPECT_EQ(QFileInfo(path(kArchive)).lastModified(), written);
    // The calls were cleared above, so this hide belongs to the second start: the panel is put
    // away even when there is nothing to do.
    EXPECT_EQ(panel.calls.last(), "hide");

    // The next day is a new day.
    db::setFixedNow(QDateTime(QDate(2024, 3, 16), QTime(8, 0)));
    // Only 22 and a half hours after the first backup, yet it runs: the date counts, not the time
    // passed.
    EXPECT_EQ(TryDailyBackup(&panel), TDailyBackupResult::Done);
    EXPECT_TRUE(QFileInfo::exists(path("Backup/Daily20240316.Zip")));
    EXPECT_EQ(backupLog().size(), 2);
}

TEST_F(DailyBackup, ArchivesMoreThan13DaysOldArePurgedAfterTheBackup)
{
    // All these files are written now, so their file times are equally new. Only the date in the
    // name, measured against 15/03/2024, can separate those kept from those deleted.
    const struct {
        const char* name;
        bool kept;
    } cases[] = {
        {"Daily20240302.Zip", true},   // 13 days old
        {"Daily20240301.Zip", false},  // 14 days old
        {"daily20230101.ZIP", false},  // any case
        {"Daily20240314.Zip", true},   // yesterday
        {"DailyNotes.txt", true},      // no date where the date belongs
        {"Daily2024x301.Zip", true},   // not a date
        {"Daily.Zip", true},           // too short
        {"Monthly20200101.Zip", true}, // not a daily archive
        {"20200101.Zip", true},
    };
    for (const auto& c : cases)
        writeFile(path(QString("Backup/") + c.name), "old");

    ASSERT_EQ(TryDailyBackup(&panel), TDailyBackupResult::Done);
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(path(QString("Backup/") + c.name)), c.kept) << c.name;
    EXPECT_TRUE(QFileInfo::exists(path(kArchive)));

    // The purge on its own, two weeks on: 02/03 and 14/03 go, today's archive (13 days) stays.
    EXPECT_EQ(DeleteDailyFiles(dataFolder, QDate(2024, 3, 28)), 2);
    EXPECT_TRUE(QFileInfo::exists(path(kArchive)));
    EXPECT_FALSE(QFileInfo::exists(path("Backup/Daily20240314.Zip")));
}

TEST_F(DailyBackup, AFileThatCannotBeReadLeavesNoArchiveAndIsTriedAgain)
{
    // 24 days old on 15/03/2024, so a successful backup would purge it. That it survives the
    // failed run shows the purge was skipped, and that it is gone at the end shows the purge then
    // ran.
    writeFile(path("Backup/Daily20240220.Zip"), "an old archive");
    writeFile(path("DBF1.TXT"), "readable");
    // A link to a missing file is listed in the folder but fails to open with error 2, no such
    // file. Taking away read permission would not stop a test run as root.
    ASSERT_EQ(symlink(path("gone.txt").toUtf8().constData(), path("DBF2.LNK").toUtf8().constData()), 0);

    EXPECT_EQ(TryDailyBackup(&panel), TDailyBackupResult::Failed);
    EXPECT_EQ(responder->texts(), QStringList({"File " + path("DBF2.LNK") + " cannot be opened - error 2"}));
    EXPECT_EQ(backupFolderEntries(), QStringList({"Daily20240220.Zip"})) << "no archive, no purge, nothing left over";
    // Without a log row or an archive the day stays open, which is what lets the second attempt
    // below go ahead.
    EXPECT_TRUE(backupLog().isEmpty());
    EXPECT_EQ(panel.calls.last(), "hide");

    // The day has not been backed up: the next start tries again.
    ASSERT_TRUE(QFile::remove(path("DBF2.LNK")));
    responder->seen.clear();
    EXPECT_EQ(TryDailyBackup(&panel), TDailyBackupResult::Done);
    EXPECT_EQ(responder->texts(), QStringList({kCompleteText}));
    EXPECT_EQ(backupFolderEntries(), QStringList({"Daily20240315.Zip"}));
}

TEST_F(DailyBackup, WithoutTheBackupLogThePurgeAndTheMessageStillFollow)
{
    // SetUp has just created this table, so it is dropped again to make opening the log fail.
    db::Database::openFolder(dataFolder)->dropTable("BACKUP");
    writeFile(path("Backup/Daily20240101.Zip"), "old");

    EXPECT_EQ(TryDailyBackup(&panel), TDailyBackupResult::Done);
    // The log's failure is reported before the completion text, and the result is still Done
    // because the archive itself was written.
    EXPECT_EQ(responder->texts(),
              QStringList({"The file Backup log (" + dataFolder + "/BACKUP.ADT) cannot be opened\n"
                           "Reason : The file cannot be found",
                           kCompleteText}));
    // The archive of 01/01 was 74 days old, so its absence shows that the purge ran after the log
    // had failed.
    EXPECT_EQ(backupFolderEntries(), QStringList({"Daily20240315.Zip"}));
}

// Does without the fixture because creating its tables would also create the database. The clock
// is not fixed here, so the archive's name is worked out from db::today().
TEST(DailyBackupFolder, ADataFolderWithoutItsDatabaseIsNotBackedUp)
{
    QTemporaryDir root;
    testsupport::ResponderScope responder;
    platform::setSettingsFile(QDir(root.path()).filePath("Quintarell.ini"));
    // The shared state outlives each test, so it is replaced to drop whatever an earlier test left
    // in it.
    MainState() = TMainState();
    MainState().SetLocation(TMainState::LocDataFolder, root.path());
    writeFile(QDir(root.path()).filePath("DBF1.TXT"), "x");

    EXPECT_EQ(TryDailyBackup(), TDailyBackupResult::Failed);
    EXPECT_EQ(responder->texts(),
              QStringList({"File " + QDir(root.path()).filePath("tables.sqlite") + " cannot be opened - error 7041"}));
    EXPECT_FALSE(QFileInfo::exists(QDir(root.path()).filePath("Backup/" + DailyArchiveName(db::today()))));
    // There is no TearDown here to do this, and later tests would otherwise keep a settings file
    // in a folder that is deleted with root.
    platform::setSettingsFile(QString());
}

TEST(DailyBackupNames, UsedTablesAndArchiveName)
{
    // Pins the size and both ends of the list, so adding or removing a table means changing this
    // count as well.
    EXPECT_EQ(UsedTables().size(), 37);
    EXPECT_EQ(UsedTables().first(), "ACCIDENT");
    EXPECT_EQ(UsedTables().last(), "VTYPE");
    // Month and day are padded to two digits, giving the eight digits from which the purge reads
    // an archive's date.
    EXPECT_EQ(DailyArchiveName(QDate(2009, 1, 7)), "Daily20090107.Zip");
}
