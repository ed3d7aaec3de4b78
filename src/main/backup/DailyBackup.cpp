/*
 * Builds the encrypted archive of a data folder and runs the once-a-day backup on top of it.
 * TryDailyBackup takes the folder and user from the shared state, stops if today's archive is
 * there, and otherwise has WriteDataArchive gather the files that BackupFileList names plus a
 * database snapshot. When that succeeds it logs the run and purges old archives, so nothing is
 * purged on a day whose backup failed. The archive name carries the state: the existence check and
 * DeleteDailyFiles both rely on the date in it.
 */
#include "main/backup/DailyBackup.h"

#include "db/Clock.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/settings/SharedSettings.h"
#include "main/shell/AskBoxes.h"
#include "platform/FileNames.h"
#include "platform/ZipArchive.h"
#include "platform/ZipWithoutFreezing.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

QString cannotOpen(const QString& file, int error)
{
    return "File " + file + " cannot be opened - error " + QString::number(error);
}

// The entries of a folder matching a pattern (without regard to case), sorted by name.
QStringList matching(const QDir& dir, const QString& pattern)
{
    QStringList paths;
    const QStringList names =
        dir.entryList({pattern}, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& n : names)
        paths << dir.filePath(n);
    return paths;
}

// Hides the panel however the backup ends.
struct PanelGuard {
    TTransferPanel* panel;
    ~PanelGuard()
    {
        if (panel)
            panel->HidePanel();
    }
};

} // namespace

const QStringList& UsedTables()
{
    // Built on the first call and shared from then on, so the returned reference stays valid. This
    // order is also the archive order of the table files, and the names must be upper case because
    // BackupFileList looks them up that way.
    static const QStringList tables = {
        "ACCIDENT", "AUDIT",    "BACKUP",  "BOOKING", "BREAK",    "CASH",    "CASHOUT",  "CLEARLOG",
        "COMPANY",  "DAMAGE",   "EXCEPT",  "EXTDEF",  "EXTEND",   "EXTRA",   "GCARD",    "GROUPS",
        "INTERIM",  "LABSIZE",  "MAIL",    "NOMINAL", "OFFROAD",  "QUOTELOG", "R12",     "RENTER",
        "VEMKOERR", "SEQNO",    "SERVICE", "SOURCE",  "STATS",    "SYSTEM",  "S_DATA",   "S_DEF",
        "TARIFF",   "USAGE",    "VAT",     "VEHICLE", "VTYPE"};
    return tables;
}

QString DailyArchiveName(const QDate& day)
{
    // DeleteDailyFiles counts back from the end of this name, so the eight digits must stay
    // directly before a four-character ending.
    return "Daily" + FormatDateYMD(day) + ".Zip";
}

QString BackupFolder(const QString& dataFolder)
{
    return platform::entryIgnoringCase(dataFolder, "Backup");
}

TBackupFiles BackupFileList(const QString& dataFolder)
{
    const QDir dir(dataFolder);
    TBackupFiles files;
    files.before << matching(dir, "DBF1.*") << matching(dir, "DBF2.*");
    // Every entry of the folder by its upper-case name, read once.
    QHash<QString, QString> entries;
    // Two names that differ just in case share one key; the later insert replaces the earlier, so
    // one of them is archived.
    for (const QString& n : dir.entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        entries.insert(n.toUpper(), n);
    for (const QString& table : UsedTables())
        for (const char* extension : {".ADI", ".ADT", ".ADM"}) {
            // A file stored as vehicle.adt has the key VEHICLE.ADT and is found here, while the
            // value keeps the spelling on disk that the path needs.
            const auto found = entries.constFind(table + extension);
            if (found != entries.constEnd())
                files.after << dir.filePath(*found);
        }
    return files;
}

bool WriteDataArchive(const QString& dataFolder, const QString& archivePath, const QString& password,
                      const std::function<void(int)>& progress, const QStringList& extraFiles,
                      const std::function<void(const QString&)>& fileLog)
{
    platform::ZipWriter zip(archivePath);
    zip.setPassword(password);
    zip.setCompressionLevel(9);
    if (!zip.begin()) {
        AskOk(cannotOpen(archivePath, zip.errorNumber()));
        return false;
    }

    // Cleared by whichever step below fails while the remaining steps still run, so one attempt
    // reports each unreadable file instead of stopping at the first.
    bool complete = true;
    QStringList added;
    auto add = [&](const QString& file, const QString& entry = QString()) {
        if (fileLog)
            fileLog("Processing " + (entry.isEmpty() ? QFileInfo(file).fileName() : entry));
        if (!zip.addFile(file, entry)) {
            AskOk(cannotOpen(file, zip.errorNumber()));
            complete = false;
            return;
        }
        added << file;
    };

    const TBackupFiles files = BackupFileList(dataFolder);
    for (const QString& f : files.before)
        add(f);

    // The tables: a consistent copy of the folder's database, made beside the archive.
    const QString database = db::Database::folderDatabasePath(dataFolder);
    // Declared at function level because the snapshot inside is read when the archive is
    // committed; in a narrower scope the folder would be deleted before then.
    QTemporaryDir work(QFileInfo(archivePath).dir().filePath(".snapshot-XXXXXX"));
    if (!work.isValid()) {
        AskOk(cannotOpen(database, 0));
        complete = false;
    } else {
        const QString copy = work.filePath(DatabaseEntryName);
        try {
            db::Database::openFolder(dataFolder)->snapshotTo(copy);
            add(copy, DatabaseEntryName);
        } catch (const db::DbError& e) {
            AskOk(cannotOpen(database, e.code()));
            complete = false;
        }
    }

    for (const QString& f : files.after)
        add(f);
    for (const QString& f : extraFiles)
        add(f);

    // An archive with gaps must not take the day's name, or TryDailyBackup would count the day as
    // done.
    if (!complete) {
        zip.discard();
        return false;
    }
    // The data are deflated off the window's thread; the bar follows the bytes done.
    const bool written = platform::CommitWithoutFreezing(zip, added, [&](const QString&, int percent) {
        if (progress && percent >= 0)
            progress(percent);
    });
    if (!written) {
        AskOk(cannotOpen(archivePath, zip.errorNumber()));
        return false;
    }
    if (progress)
        progress(100);
    return true;
}

bool AddBackup(const QString& user, const QString& target, bool complete)
{
    db::Table backup;
    backup.setTableName("BACKUP");
    if (!OpenTable(backup, QString(), DataFolder, "Backup log"))
        return false;
    try {
        backup.append();
        backup.field("BUTYPE").setAsBoolean(true);
        backup.field("BUDATE").setAsDate(db::today());
        backup.field("BUTIME").setAsString(QnTime(db::now()));
        backup.field("BUUSER").setAsString(user);
        backup.field("RUTO").setAsString(target);
        backup.field("COMPLETE").setAsBoolean(complete);
        backup.post();
    } catch (const db::DbError& e) {
        // A failure after append leaves a row that was not posted; it is cancelled before the
        // message waits for the user.
        backup.cancel();
        AskOk(e.message());
        return false;
    }
    return true;
}

int DeleteDailyFiles(const QString& dataFolder, const QDate& today)
{
    const QDir dir(BackupFolder(dataFolder));
    int deleted = 0;
    for (const QString& name : dir.entryList({"Daily*.*"}, QDir::Files | QDir::System)) {
        // Eight digits and a four-character ending need twelve characters; a shorter name would
        // make the start position below negative.
        if (name.size() < 12)
            continue;
        QDate made;
        try {
            // Daily20240309.Zip has 17 characters, so the slice starts at 5 and yields 20240309.
            made = ParseDateYMD(name.mid(name.size() - 12, 8));
        } catch (const std::invalid_argument&) {
            continue; // not an archive of the daily backup
        }
        // With today at 20 March, an archive of 6 March is 14 days old and goes, while one of 7
        // March is 13 days old and stays. A date after today gives a negative count and stays too.
        if (made.isValid() && made.daysTo(today) > 13 && QFile::remove(dir.filePath(name)))
            ++deleted;
    }
    return deleted;
}

TDailyBackupResult TryDailyBackup(TTransferPanel* panel)
{
    // Declared before the panel is shown, so that each return below hides it again.
    PanelGuard guard{panel};
    if (panel) {
        panel->SetStatus("Daily backup... please wait");
        panel->SetProgressMax(100);
        panel->SetProgress(0);
        panel->ShowPanel();
    }
    const QString dataFolder = MainState().GetLocation(TMainState::LocDataFolder);
    const QDate today = db::today();
    const QString folder = BackupFolder(dataFolder);
    const QString name = DailyArchiveName(today);
    // A failed run leaves no archive of this name, so a later call on the same day tries again.
    if (platform::existsIgnoringCase(folder, name))
        return TDailyBackupResult::AlreadyDone;
    // WriteDataArchive makes its snapshot folder beside the archive, which needs the Backup folder
    // to exist.
    QDir().mkpath(folder);

    const bool complete = WriteDataArchive(dataFolder, QDir(folder).filePath(name), DataTablePassword(), [&](int percent) {
        if (panel)
            panel->SetProgress(percent);
    });
    if (!complete)
        return TDailyBackupResult::Failed;

    // The archive is in place by now, so neither a failed log entry nor a failed purge changes the
    // result.
    AddBackup(MainState().GetUser(), "Daily backup", true);
    DeleteDailyFiles(dataFolder, today);
    AskOk("The daily backup is complete\n"
          "This backup is ONLY on the hard drive of the PC which houses the Quintarell data\n"
          "You the user must take responsibility for saving it to a safer place by using the Toolbox or other method");
    return TDailyBackupResult::Done;
}
