#pragma once
// The toolbox's archives: what a backup or a transfer archive holds besides the data, the
// archives of chosen files, the check of an archive that came from elsewhere, and the
// restore of a backup archive over the data folder.
//
// A restore takes only what a backup holds: the database copy, DBF1.*, DBF2.*, the files of
// the used tables, quotation copies (*.XML) and saved month-end reports (*.QRP, *.PDF), each
// by its base name into its own folder. Archives with entries that name a path outside their
// folder, entries above the size limits or more than one database copy are refused before
// anything is taken from them. Everything is first taken out into a work folder of the data
// folder, counting what is really written against the limits (size, free space, expansion);
// only a complete and readable copy is applied. The tables are copied from the archive's
// database into the data folder's database in one transaction, and the files are moved into
// place under a journal tied to that transaction, so that a restore that fails or is killed
// leaves the old data or the new, tables and files alike.
#include "db/IndexKey.h"
#include "db/TableDef.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QTemporaryDir;

namespace db {
class Database;
class Statement;
class Table;
} // namespace db

namespace platform {
struct ExtractLimits;
}

namespace toolbox {

// The largest database copy and the largest other entry taken from an archive.
inline constexpr qint64 MaxDatabaseEntryBytes = qint64(16) << 30;
inline constexpr qint64 MaxFileEntryBytes = qint64(1) << 30;
// An entry may write this many bytes per byte it takes in the archive, and the whole archive
// this many per byte of its file, beyond a first allowance (a real backup compresses far
// less; a crafted entry expands a thousandfold).
inline constexpr int MaxExpansionRatio = 100;
inline constexpr qint64 ExpansionAllowanceBytes = qint64(16) << 20;
// Space a restore leaves free on the data folder's disk.
inline constexpr qint64 FreeSpaceReserveBytes = qint64(64) << 20;

// The index keys of a table's records, worked out from their field values: a restore never
// trusts the keys an archive brings.
class TRecordKeys {
public:
    explicit TRecordKeys(const db::TableDef& def);
    int count() const { return int(keys_.size()); }
    // Binds the keys of the record whose field values `row` holds from column `firstColumn` on
    // to `target`'s parameters from `firstParam` on.
    void bind(db::Statement& target, int firstParam, const db::Statement& row, int firstColumn) const;

private:
    QList<db::FieldDef> fields_;
    QList<db::IndexKey> keys_;
};

// What an archive operation tells the user while it runs.
struct TArchiveLog {
    std::function<void(const QString&)> line;                // a line of the log
    std::function<void(qint64 done, qint64 total)> progress; // bytes
    std::function<void(const QString&)> failed;              // why the work was given up
    void write(const QString& text) const
    {
        if (line)
            line(text);
    }
    // A line of the log that says why the work is given up.
    void fail(const QString& text) const
    {
        write(text);
        if (failed)
            failed(text);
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

// Opens an archive and checks it: no two entries share a base name (in any letter case),
// every entry name is safe, no entry declares more than its limit, at most one entry is a
// database copy and it is not empty, and every entry reads to its end with the password, its
// checksum holding and the whole archive within the expansion limit. `problem` gets the
// message for the user.
bool CheckArchive(const QString& path, const QString& password, QString* problem);

// A backup archive taken out into a work folder of the data folder and checked, ready to be
// applied. The work folder goes when this goes.
struct TStagedRestore {
    TStagedRestore();
    ~TStagedRestore();
    std::unique_ptr<QTemporaryDir> folder;
    QString database;        // the archive's database, brought to this system's layouts
    QStringList tables;      // the restored tables that the archive holds
    QStringList absent;      // the restored tables that it does not hold
    QStringList dataFiles;   // DBF1.*, DBF2.*, table files
    QStringList quoteCopies; // for the VemkoQuotes folder
    QStringList reports;     // for the MonthEnd folder
};

// The limits of a restore into `dataFolder`: the space free on its disk less the reserve, the
// expansion ratio.
platform::ExtractLimits RestoreLimits(const QString& dataFolder);

// Checks an archive and takes it out into a work folder of the data folder: all tables but
// `keptTables`. False with the reason in the log when the archive is refused or cannot be
// read; nothing is then left behind and the data folder is as it was.
bool StageRestore(const QString& archivePath, const QString& dataFolder, const QString& password,
                  const QStringList& keptTables, const TArchiveLog& log, TStagedRestore& staged);

// Commits a staged restore: writes the journal of the files' moves (main/backup/RestoreJournal)
// and replaces the tables in one transaction that records the journal's mark. From its commit
// on the restore is done: the files are put in place by FinishRestore, or at the next start.
// `inTransaction`, when given, runs inside that transaction (a log row written there is kept
// exactly when the tables are). False with the reason in the log when the tables could not be
// replaced; the data and the files are then as they were.
bool CommitRestore(TStagedRestore& staged, const QString& dataFolder, const TArchiveLog& log,
                   const std::function<void()>& inTransaction = {});
// Puts the files of a committed restore in place and removes its work folder.
bool FinishRestore(TStagedRestore& staged, const QString& dataFolder, const TArchiveLog& log);
// Applies a staged restore over the data folder: CommitRestore, then FinishRestore.
bool ApplyRestore(TStagedRestore& staged, const QString& dataFolder, const TArchiveLog& log,
                  const std::function<void()>& inTransaction = {});

// Restores a backup archive over the data folder: StageRestore, then ApplyRestore.
bool RestoreArchive(const QString& archivePath, const QString& dataFolder, const QString& password,
                    const QStringList& keptTables, const TArchiveLog& log);

// Replaces the records of `tables` in `target` by those of the same tables in the database
// file `sourceFile`, in one transaction; the index keys are computed afresh from the field
// values. The source is checked first (db::CheckForeignDatabase; `sourceName` names it in the
// messages) and the copy is bounded by its size. A table missing on either side is skipped
// with a log line; a table whose layout differs fails the copy. `inTransaction` runs before
// the commit. False with `error` set on failure.
bool CopyTablesFrom(db::Database& target, const QString& sourceFile, const QStringList& tables,
                    const TArchiveLog& log, QString* error, const std::function<void()>& inTransaction = {},
                    const QString& sourceName = "the archive");

} // namespace toolbox
