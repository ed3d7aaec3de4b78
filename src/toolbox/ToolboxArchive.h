#pragma once
// The toolbox's archives: what a backup or a transfer archive holds besides the data, the
// archives of chosen files, the check of an archive that came from elsewhere, and the
// restore of a backup archive over the data folder.
//
// A restore takes only what a backup holds: the database copy, DBF1.*, DBF2.*, the files of
// the used tables, quotation copies (*.XML) and saved month-end reports (*.QRP, *.PDF), each
// by its base name into its own folder. Archives with entries that name a path outside their
// folder, or entries above the size limits, are refused before anything is taken from them.
// The tables are copied from the archive's database into the data folder's database in one
// transaction, so a restore that fails changes nothing.
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Database;
class Table;
} // namespace db

namespace toolbox {

// The largest database copy and the largest other entry taken from an archive.
inline constexpr qint64 MaxDatabaseEntryBytes = qint64(16) << 30;
inline constexpr qint64 MaxFileEntryBytes = qint64(1) << 30;

// What an archive operation tells the user while it runs.
struct TArchiveLog {
    std::function<void(const QString&)> line;                // a line of the log
    std::function<void(qint64 done, qint64 total)> progress; // bytes
    void write(const QString& text) const
    {
        if (line)
            line(text);
    }
    void step(qint64 done, qint64 total) const
    {
        if (progress)
            progress(done, total);
    }
};

// The quotation copies of the bookings whose VEMKOQUOTE is set that lie in the data folder's
// VemkoQuotes folder (found without regard to case). Names that are not plain file names are
// left out. The booking table is open; its position is not kept.
QStringList QuoteCopyFiles(db::Table& booking, const QString& dataFolder);
// The saved month-end reports of the 13 periods before the current one, newest first.
QStringList MonthEndReportFiles(const QString& dataFolder, int accYear, int accPeriod);
// The files name + ".ADI", ".ADT", ".ADM" of a table that lie in the data folder.
QStringList TableFiles(const QString& dataFolder, const QString& table);

// Writes an archive of files under their base names ("Processing " + name each). A file that
// cannot be read is shown as "File " + path + " cannot be opened - error " + number and the
// archive is not kept. The archive takes its name only when complete. An empty password
// writes it unencrypted.
bool WriteFileArchive(const QStringList& files, const QString& archivePath, const QString& password,
                      const TArchiveLog& log);

// Whether an entry name stays inside the folder it is extracted into (no "..", no absolute
// path, no drive).
bool IsSafeEntryName(const QString& name);

// Opens an archive and checks it: it can be read with the password, every entry name is safe
// and no entry is above its limit. `problem` gets the message for the user.
bool CheckArchive(const QString& path, const QString& password, QString* problem);

// Restores a backup archive over the data folder, all tables but `keptTables`. False with the
// reason in the log when anything of the data failed; the data are then as they were.
bool RestoreArchive(const QString& archivePath, const QString& dataFolder, const QString& password,
                    const QStringList& keptTables, const TArchiveLog& log);

// Replaces the records of `tables` in `target` by those of the same tables in the database
// file `sourceFile`, in one transaction. A table missing on either side is skipped with a log
// line; a table whose layout differs fails the copy. False with `error` set on failure.
bool CopyTablesFrom(db::Database& target, const QString& sourceFile, const QStringList& tables,
                    const TArchiveLog& log, QString* error);

} // namespace toolbox
