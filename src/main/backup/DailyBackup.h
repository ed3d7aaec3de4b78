#pragma once
// The daily backup of the data folder: once a day, the first copy of the counter program
// that is alone on the data folder zips the data into an encrypted archive in the data
// folder's Backup folder, logs it in BACKUP, deletes daily archives older than 13 days and
// tells the user that the archive is only on this computer.
//
// The archive holds, in this order, the files DBF1.* and DBF2.*, a consistent copy of the
// folder's database (the tables, as "tables.sqlite") and any table files of the used tables
// (name + ".ADI", ".ADT", ".ADM") that lie in the folder, all under their base names,
// deflated at level 9 and encrypted with the data-table password. It is written under a
// temporary name and takes its own name only when it is complete, so the day's archive
// exists only when the day's backup succeeded.
#include "main/transfer/TransferPanel.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

// The tables of the data folder that the backups hold.
const QStringList& UsedTables();

// "Daily" + yyyymmdd + ".Zip".
QString DailyArchiveName(const QDate& day);
// The data folder's Backup folder (found whatever the case of its name).
QString BackupFolder(const QString& dataFolder);
// The name of the database copy inside a backup archive.
inline constexpr char DatabaseEntryName[] = "tables.sqlite";

// The files of a data folder that a backup holds beside the database copy, in archive order:
// DBF1.*, DBF2.* (before the database) and the used tables' files (after it).
struct TBackupFiles {
    QStringList before;
    QStringList after;
};
TBackupFiles BackupFileList(const QString& dataFolder);

// Writes a backup archive of a data folder to `archivePath`, `progress` getting per cents of
// the bytes done. The files are deflated off the calling thread, so the windows stay painted.
// `extraFiles` are added after the data, under their base names. Each file that cannot be
// read is reported with "File " + path + " cannot be opened - error " + the error number; the
// archive is then incomplete and is not kept. True when the complete archive is in place.
// `fileLog`, when given, gets "Processing " + the entry's name for each file added.
bool WriteDataArchive(const QString& dataFolder, const QString& archivePath, const QString& password,
                      const std::function<void(int percent)>& progress = {}, const QStringList& extraFiles = {},
                      const std::function<void(const QString&)>& fileLog = {});

// Appends a BACKUP entry (opened with the caption "Backup log"; when it cannot be opened its
// message is shown and nothing is written): a backup of today, now, by `user`, to `target`.
bool AddBackup(const QString& user, const QString& target, bool complete);

// Deletes the files "Daily*.*" of the data folder's Backup folder whose date (the yyyymmdd
// that starts 12 characters before the end of the name) lies more than 13 days before
// `today`. Names without a date there are left alone. Returns how many were deleted.
int DeleteDailyFiles(const QString& dataFolder, const QDate& today);

enum class TDailyBackupResult {
    AlreadyDone, // today's archive was there already: nothing done, nothing shown
    Done,        // archive written, logged, old archives purged, the user told
    Failed,      // a file could not be read or the archive not written (the reason was shown)
};

// The daily backup of the data folder of location 19 by the user of the shared state. The
// panel shows "Daily backup... please wait" and the progress while it runs and is hidden
// afterwards.
TDailyBackupResult TryDailyBackup(TTransferPanel* panel = nullptr);
