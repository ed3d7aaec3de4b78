/*
 * Packs files into archives, checks archives, and restores a backup in stages. A restore hands one
 * TStagedRestore along: StageRestore fills it from the archive, CommitRestore journals the file
 * moves and replaces the tables in one transaction, and FinishRestore then settles the journal, in
 * that order. CopyTablesFrom does the replacing and can also be called for another source file;
 * for a local database it works the index keys out again with TRecordKeys. Staging and
 * CheckArchive share the same checks of the entry list. Progress and the reasons for giving up go
 * out through TArchiveLog.
 */
#include "toolbox/ToolboxArchive.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/ForeignDatabase.h"
#include "db/IndexKey.h"
#include "db/RecordBuffer.h"
#include "db/Statement.h"
#include "db/Table.h"
#include "main/backup/DailyBackup.h"
#include "main/backup/RestoreJournal.h"
#include "platform/FileNames.h"
#include "platform/FtpClient.h"
#include "platform/ZipArchive.h"
#include "schema/Schema.h"
#include "toolbox/RestoreLedgerCheck.h"
#include "toolbox/ToolboxRules.h"
#include "toolbox/ToolboxServerCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace toolbox {

namespace {

QString cannotOpen(const QString& file, int error)
{
    return "File " + file + " cannot be opened - error " + QString::number(error);
}

// Which of the restored kinds an entry belongs to.
enum class EntryKind { None, Database, DataFile, QuoteCopy, Report };

// The tests run in order and the first match wins, so DBF1.XML is a data file and not a quotation
// copy. `dataFiles` has to hold upper-case names, because the upper-cased base name is looked up
// in it. What matches no test is None, which a restore passes over without a message.
EntryKind kindOf(const QString& baseName, const QSet<QString>& dataFiles)
{
    const QString upper = baseName.toUpper();
    if (upper == QString(DatabaseEntryName).toUpper())
        return EntryKind::Database;
    if (upper.startsWith("DBF1.") || upper.startsWith("DBF2.") || dataFiles.contains(upper))
        return EntryKind::DataFile;
    if (!platform::FtpClient::isPlainName(baseName))
        return EntryKind::None;
    if (upper.endsWith(".XML"))
        return EntryKind::QuoteCopy;
    if (upper.endsWith(".QRP") || upper.endsWith(".PDF"))
        return EntryKind::Report;
    return EntryKind::None;
}

// Detaches the source database however the copy ends.
struct Detach {
    db::Database& target;
    // Set only once ATTACH has succeeded, so that a failed attach is not followed by a DETACH of a
    // name that does not exist.
    bool attached = false;
    ~Detach()
    {
        if (attached) {
            // An exception that leaves a destructor ends the program, so a failed detach is
            // swallowed here.
            try {
                target.exec("DETACH DATABASE qn_source");
            } catch (const db::DbError&) {
            }
        }
    }
};

QString fieldsText(const db::TableDef& def)
{
    return def.definitionText();
}

} // namespace

QStringList QuoteCopyFiles(db::Table& booking, const QString& dataFolder)
{
    QStringList files;
    const QString folder = platform::entryIgnoringCase(dataFolder, "VemkoQuotes");
    // Holds upper-cased paths: two bookings that carry the same quotation number, even in
    // different letter case, put the file on the list once.
    QSet<QString> seen;
    for (booking.first(); !booking.eof(); booking.next()) {
        const QString id = booking.field("VEMKOQUOTE").asString().trimmed();
        // The number comes from a record and becomes part of a path, so it is tested with its
        // extension on, as the name that will be looked up.
        if (id.isEmpty() || !platform::FtpClient::isPlainName(id + ".XML"))
            continue;
        const QString path = platform::entryIgnoringCase(folder, id + ".XML");
        if (QFileInfo(path).isFile() && !seen.contains(path.toUpper())) {
            seen.insert(path.toUpper());
            files << path;
        }
    }
    return files;
}

QStringList MonthEndReportFiles(const QString& dataFolder, int accYear, int accPeriod)
{
    QStringList files;
    // The order of the result is that of the patterns, with the matches of each pattern kept
    // together.
    const QString folder = platform::entryIgnoringCase(dataFolder, "MonthEnd");
    for (const QString& pattern : MonthEndReportPatterns(accYear, accPeriod))
        files << FilesMatching(folder, pattern);
    return files;
}

QStringList TableFiles(const QString& dataFolder, const QString& table)
{
    QStringList files;
    // Each file is looked for on its own, so a table that has only some of the three gives a
    // shorter list, and one that has none gives an empty one.
    for (const char* extension : {".ADI", ".ADT", ".ADM"})
        if (platform::existsIgnoringCase(dataFolder, table + extension))
            files << platform::entryIgnoringCase(dataFolder, table + extension);
    return files;
}

bool WriteFileArchive(const QStringList& files, const QString& archivePath, const QString& password,
                      const TArchiveLog& log)
{
    platform::ZipWriter zip(archivePath);
    zip.setPassword(password);
    zip.setCompressionLevel(9);
    qint64 total = 0;
    for (const QString& f : files)
        total += QFileInfo(f).size();
    // The writer reports a fraction of the whole, which becomes bytes here: 0.25 of 8000 bytes is
    // shown as 2000. The total is therefore summed before the writing starts.
    zip.setProgress([&](double done) { log.step(qint64(done * double(total)), total); });
    if (!zip.begin()) {
        log.write(cannotOpen(archivePath, zip.errorNumber()));
        return false;
    }
    log.step(0, total);
    for (const QString& f : files) {
        log.write("Processing " + QFileInfo(f).fileName());
        if (!zip.addFile(f)) {
            log.write(cannotOpen(f, zip.errorNumber()));
            // One unreadable file gives up the whole archive, so that a backup lacking a file is
            // never taken for a complete one.
            zip.discard();
            return false;
        }
    }
    if (!zip.commit()) {
        log.write(cannotOpen(archivePath, zip.errorNumber()));
        return false;
    }
    log.step(total, total);
    return true;
}

// The name is split at both kinds of slash, and only a part that is exactly ".." is refused:
// "data\..\x" fails while "data/..x" passes. "C:x" fails as well, since a drive letter without a
// slash still leads out of the folder. An empty name is refused.
bool IsSafeEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\'))
        return false;
    static const QRegularExpression drive("^[A-Za-z]:");
    if (drive.match(name).hasMatch())
        return false;
    static const QRegularExpression separators("[/\\\\]");
    for (const QString& part : name.split(separators))
        if (part == "..")
            return false;
    return true;
}

namespace {

// The checks of an open archive that need not read its entries: safe and distinct names, no
// entry above its limit, exactly one database copy at most and not an empty one.
bool checkEntries(const platform::ZipReader& zip, const QString& path, QString* problem)
{
    // `problem` may be null, in which case the caller learns only that the archive was refused.
    auto fail = [&](const QString& text) {
        if (problem)
            *problem = text;
        return false;
    };
    const QStringList entries = zip.entries();
    if (entries.isEmpty())
        return fail("The archive " + path + " is empty");
    QStringList databases;
    QHash<QString, QString> names; // entries by upper-case base name
    for (const QString& entry : entries) {
        if (!IsSafeEntryName(entry))
            return fail("The archive " + path + " holds the entry " + entry +
                        " which names a place outside its folder. Nothing was taken from it");
        // Entries are taken by base name, so two that differ only in their folder or letter
        // case would land on one file.
        const QString base = platform::ZipReader::baseName(entry);
        // Database copies are kept out of `names`, so that a second one gets the message about two
        // copies of the data and not the one about two entries of one name.
        const bool database = base.compare(DatabaseEntryName, Qt::CaseInsensitive) == 0;
        if (database) {
            databases << entry; // more than one is refused below
        } else {
            const auto seen = names.constFind(base.toUpper());
            if (seen != names.constEnd())
                return fail("The archive " + path + " holds two entries of the name " + base + " (" + *seen +
                            " and " + entry + "). Nothing was taken from it");
            names.insert(base.toUpper(), entry);
        }
        const qint64 limit = database ? MaxDatabaseEntryBytes : MaxFileEntryBytes;
        const qint64 size = zip.entrySize(entry);
        // A size equal to the limit still passes: 1073741824 bytes for a file, one byte more is
        // refused. A negative size is refused with the same message. These are the sizes the
        // archive declares; the limit is applied again when an entry is read.
        if (size < 0 || size > limit)
            return fail("The archive " + path + " holds the entry " + entry +
                        " which is larger than allowed. Nothing was taken from it");
        // Only the database copy has to hold something; an empty report or data file is accepted.
        if (database && size == 0)
            return fail("The archive " + path + " holds an empty copy of the data (" + entry +
                        "). Nothing was taken from it");
    }
    if (databases.size() > 1)
        return fail("The archive " + path + " holds more than one copy of the data (" + databases.join(", ") +
                    "). Nothing was taken from it");
    return true;
}

// Leaves the archive open in `zip` for the caller, which goes on to checkEntries only when this
// succeeds. Entries the reader itself finds to be duplicates get a text of their own, because its
// general error text would not tell the user that nothing was taken.
bool openArchive(platform::ZipReader& zip, const QString& path, const QString& password, QString* problem)
{
    if (zip.open(path, password))
        return true;
    if (problem)
        *problem = zip.duplicateEntries()
                       ? "The archive " + path + " holds two entries of the same name. Nothing was taken from it"
                       : "The archive " + path + " cannot be read: " + zip.errorText();
    return false;
}

} // namespace

bool CheckArchive(const QString& path, const QString& password, QString* problem)
{
    platform::ZipReader zip;
    if (!openArchive(zip, path, password, problem) || !checkEntries(zip, path, problem))
        return false;
    // Every entry is read to its end: the password opens it and its checksum holds, within
    // the limits of a restore, so that an archive that passes can really be restored.
    platform::ExtractLimits limits;
    // Only the expansion fields are set here; a restore takes its limits from RestoreLimits, which
    // adds the free disk space. The reader is given a pointer, so `limits` has to stay alive while
    // the entries are read.
    limits.maxRatio = MaxExpansionRatio;
    limits.ratioAllowance = ExpansionAllowanceBytes;
    zip.setLimits(&limits);
    for (const QString& entry : zip.entries()) {
        const bool database =
            platform::ZipReader::baseName(entry).compare(DatabaseEntryName, Qt::CaseInsensitive) == 0;
        if (!zip.test(entry, database ? MaxDatabaseEntryBytes : MaxFileEntryBytes)) {
            if (problem)
                *problem = "The archive " + path + " cannot be read: " + zip.errorText() +
                           ". Nothing was taken from it";
            return false;
        }
    }
    return true;
}

TRecordKeys::TRecordKeys(const db::TableDef& def) : fields_(def.fields)
{
    // Keys are kept in the order of def.indexes. rebuildKeys numbers its parameters in that same
    // order, and a change to one without the other would store keys in the wrong columns.
    for (const db::IndexDef& ix : def.indexes)
        keys_ << db::IndexKey(def.fields, ix);
}

// The row must give the fields in the order of the table definition, without gaps, from
// `firstColumn` on. The values are first gathered into a whole record because a key expression may
// use several fields. Key k then goes to parameter firstParam + k, so the caller keeps count()
// parameters free from `firstParam` on.
void TRecordKeys::bind(db::Statement& target, int firstParam, const db::Statement& row, int firstColumn) const
{
    db::RecordValues values(fields_.size());
    for (int i = 0; i < fields_.size(); ++i)
        values[i] = db::fromColumn(fields_[i], row, firstColumn + i);
    const db::BufferContext record(fields_, values);
    for (int k = 0; k < keys_.size(); ++k)
        target.bind(firstParam + k, keys_[k].keyFor(record));
}

namespace {

// Computes the index keys of every record of a table from its field values.
void rebuildKeys(db::Database& target, const db::TableDef& def)
{
    const TRecordKeys keys(def);
    // Without an index the UPDATE below would have an empty SET list, which is not valid SQL.
    if (keys.count() == 0)
        return;
    QString columns;
    QString sets;
    for (const db::FieldDef& f : def.fields)
        columns += ", " + db::quoteIdent(f.name);
    int n = 0;
    for (const db::IndexDef& ix : def.indexes) {
        ++n;
        // Parameters 1 to n are the keys and n + 1 is the record number. For the tags NAME and DAY
        // this gives _k_NAME = ?1, _k_DAY = ?2, and the record number becomes ?3.
        sets += QString(n > 1 ? ", %1 = ?%2" : "%1 = ?%2").arg(db::quoteIdent("_k_" + ix.tag.toUpper())).arg(n);
    }
    const QString table = db::quoteIdent(def.name);
    // The two-argument form of arg() fills both places in one pass, so a percent sign in a field
    // name is not taken for a place to fill. "main." names the target's own table while the
    // attached source has one of the same name.
    auto select = target.newStatement(QString("SELECT _recno%1 FROM main.%2").arg(columns, table));
    auto update =
        target.newStatement(QString("UPDATE main.%1 SET %2 WHERE _recno = ?%3").arg(table, sets).arg(n + 1));
    while (select->step()) {
        // Column 0 of the row is the record number, so the field values start at column 1.
        keys.bind(*update, 1, *select, 1);
        update->bindInt(n + 1, select->columnInt(0));
        update->exec();
    }
}

} // namespace

bool CopyTablesFrom(db::Database& target, const QString& sourceFile, const QStringList& tables,
                    const TArchiveLog& log, QString* error, const std::function<void()>& inTransaction,
                    const QString& sourceName)
{
    // The source is checked first: real tables only, with every field and only values this
    // system writes. The copy itself is bounded by the size of the source.
    try {
        // Tables the target does not have are left out, as there is no layout to hold them
        // against; the copy loop skips them too.
        QList<db::TableDef> layouts;
        for (const QString& name : tables)
            if (target.hasTable(name))
                layouts << target.tableDef(name);
        db::CheckForeignDatabase(sourceFile, layouts, sourceName);
    } catch (const db::DbError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    // The check above has already run, so a server target gets it as well. What follows relies on
    // ATTACH and is for a local database file.
    if (target.isServer())
        return CopyTablesToServer(target, sourceFile, tables, log, error, inTransaction);
    // Declared outside the try block so that it is destroyed after the transaction in it: SQLite
    // does not detach a database while a transaction is open.
    Detach detach{target};
    db::StepBound bound(target, db::StepBound::forCopyOf(QFileInfo(sourceFile).size()));
    try {
        {
            // The path is bound as a parameter, so a quote in a folder name needs no escaping. The
            // block ends the statement before the transaction starts, and the attach has to come
            // first because SQLite refuses it inside a transaction.
            db::Statement attach(target.handle(), "ATTACH DATABASE ?1 AS qn_source");
            attach.bindText(1, sourceFile);
            attach.exec();
        }
        detach.attached = true;
        db::Transaction tx(target);
        int done = 0;
        for (const QString& name : tables) {
            // Skipped tables are counted too, so progress can jump: with five tables and the
            // second one skipped, the steps shown are 1, 3, 4 and 5 of 5.
            ++done;
            if (!target.hasTable(name)) {
                log.write("Table " + name + " is not used by this system and was skipped");
                continue;
            }
            const db::TableDef def = target.tableDef(name);
            db::Statement catalog(target.handle(),
                                  "SELECT id, fields FROM qn_source._qn_tables WHERE name = ?1 COLLATE NOCASE");
            catalog.bindText(1, name);
            if (!catalog.step()) {
                log.write("Table " + name + " is not in the archive and was kept as it is");
                continue;
            }
            const qint64 id = catalog.columnInt(0);
            // The field definitions are compared as one text, so any difference in it fails the
            // copy. Throwing leaves the loop before the commit, which also gives up the tables
            // already replaced in this run.
            if (catalog.columnText(1) != fieldsText(def))
                throw db::DbError("The table " + name + " of the archive does not have the layout of this system",
                                  db::ErrGeneral);
            // Maps each upper-case tag to its properties joined by bars. An index on NAME without
            // a condition, not unique and descending, reads "NAME||0|1"; the comparison below
            // builds the same text from this system's definition, so both must keep the same order
            // of parts.
            QHash<QString, QString> sourceIndexes;
            {
                db::Statement ix(target.handle(), "SELECT tag, expr, cond, is_unique, descending FROM "
                                                  "qn_source._qn_indexes WHERE table_id = ?1");
                ix.bindInt(1, id);
                while (ix.step())
                    sourceIndexes.insert(ix.columnText(0).toUpper(), ix.columnText(1) + '|' + ix.columnText(2) + '|' +
                                                                          ix.columnText(3) + '|' + ix.columnText(4));
            }
            // The count catches an index that only the source has. One that only this system has
            // gives an empty value in the lookup, which cannot equal a text with bars in it.
            bool sameIndexes = sourceIndexes.size() == def.indexes.size();
            for (const db::IndexDef& ix : def.indexes)
                sameIndexes = sameIndexes &&
                              sourceIndexes.value(ix.tag.toUpper()) ==
                                  ix.expression + '|' + ix.condition + '|' + QString::number(ix.unique ? 1 : 0) + '|' +
                                      QString::number(ix.descending ? 1 : 0);
            if (!sameIndexes)
                throw db::DbError("The table " + name + " of the archive does not have the indexes of this system",
                                  db::ErrGeneral);
            // The field values are taken; the keys are not trusted but computed afresh.
            QStringList columns = {"_recno"};
            for (const db::FieldDef& f : def.fields)
                columns << db::quoteIdent(f.name);
            // One column list serves both sides of the INSERT, so the values are matched by name
            // and not by their position in the source table.
            const QString table = db::quoteIdent(def.name);
            const QString list = columns.join(", ");
            // The old rows go first because the new ones bring their own record numbers, which
            // would clash with those still there.
            target.exec("DELETE FROM main." + table);
            target.exec(QString("INSERT INTO main.%1 (%2) SELECT %2 FROM qn_source.%1").arg(table, list));
            rebuildKeys(target, def);
            log.step(done, tables.size());
        }
        // Runs after the last table and before the commit, so a DbError thrown by the callback
        // undoes the tables as well.
        if (inTransaction)
            inTransaction();
        tx.commit();
    } catch (const db::DbError& e) {
        // A copy stopped by the bound also arrives here as a DbError, so the bound is asked first
        // in order to give the user the real reason.
        if (error)
            *error = bound.tripped() ? "The copy from " + sourceName + " was stopped: it took far longer than its size allows"
                                     : e.message();
        return false;
    }
    target.noteWrite();
    return true;
}

TStagedRestore::TStagedRestore() = default;
// Defined here and not in the header, where QTemporaryDir is only declared: destroying the
// unique_ptr needs the complete type.
TStagedRestore::~TStagedRestore() = default;

platform::ExtractLimits RestoreLimits(const QString& dataFolder)
{
    platform::ExtractLimits limits;
    QStorageInfo disk(dataFolder);
    disk.refresh();
    // With 100 MiB free, 36 MiB may be used; with 50 MiB free the result is 0 and not a negative
    // number, because -1 stands for a disk whose space is not known.
    limits.remaining = disk.isValid() ? std::max<qint64>(0, disk.bytesAvailable() - FreeSpaceReserveBytes) : -1;
    limits.maxRatio = MaxExpansionRatio;
    limits.ratioAllowance = ExpansionAllowanceBytes;
    return limits;
}

bool StageRestore(const QString& archivePath, const QString& dataFolder, const QString& password,
                  const QStringList& keptTables, const TArchiveLog& log, TStagedRestore& staged)
{
    // An empty path ends the restore without a message in the log.
    if (archivePath.isEmpty())
        return false;
    // The entries are checked here; taking them out below reads each one whole.
    QString problem;
    platform::ZipReader zip;
    if (!openArchive(zip, archivePath, password, &problem) || !checkEntries(zip, archivePath, &problem)) {
        log.fail(problem);
        return false;
    }

    // Leaving a kept table out here has two effects: its rows are not copied, and its .ADI, .ADT
    // and .ADM files are no longer recognised by kindOf and stay in the archive.
    QSet<QString> dataFiles;
    for (const QString& t : UsedTables()) {
        if (keptTables.contains(t, Qt::CaseInsensitive))
            continue;
        staged.tables << t;
        for (const char* extension : {".ADI", ".ADT", ".ADM"})
            dataFiles.insert(t.toUpper() + extension);
    }

    QList<QPair<QString, EntryKind>> entries;
    qint64 total = 0;
    bool hasDatabase = false;
    for (const QString& entry : zip.entries()) {
        const EntryKind kind = kindOf(platform::ZipReader::baseName(entry), dataFiles);
        if (kind == EntryKind::None)
            continue;
        // The whole list is gone through before anything is written, so an archive without a
        // database copy is refused while there is still no work folder.
        hasDatabase = hasDatabase || kind == EntryKind::Database;
        entries << qMakePair(entry, kind);
        total += zip.entrySize(entry);
    }
    if (!hasDatabase) {
        log.fail("The archive " + archivePath + " holds no " + QString(ProductName) + " data");
        return false;
    }

    // Everything is taken out into a folder of its own first, each kind into its own folder.
    staged.folder = std::make_unique<QTemporaryDir>(QDir(dataFolder).filePath(".restore-XXXXXX"));
    // QTemporaryDir creates its folder when it is constructed, so a data folder that cannot be
    // written to shows up here. The folder lies inside the data folder, which is also where the
    // files are to end up.
    if (!staged.folder->isValid()) {
        log.fail("The folder " + dataFolder + " cannot be written to");
        return false;
    }
    const QDir stage(staged.folder->path());
    // The database copy needs a folder of its own kind, because "data" is opened further down as
    // if it were a data folder.
    for (const char* sub : {"data", "quotes", "reports"})
        stage.mkpath(sub);
    platform::ExtractLimits limits = RestoreLimits(dataFolder);
    zip.setLimits(&limits);
    qint64 done = 0;
    log.step(0, total);
    for (const auto& [entry, kind] : entries) {
        const QString name = platform::ZipReader::baseName(entry);
        const bool data = kind == EntryKind::Database || kind == EntryKind::DataFile;
        const QString folder = stage.filePath(data ? "data" : kind == EntryKind::QuoteCopy ? "quotes" : "reports");
        log.write("Processing " + name);
        const qint64 limit = kind == EntryKind::Database ? MaxDatabaseEntryBytes : MaxFileEntryBytes;
        // The total is made of declared sizes while `done` adds up the bytes reported during the
        // extraction, so the step is capped to keep progress from passing the end.
        const QString written = zip.extractTo(entry, folder, limit, [&](qint64 bytes) {
            done += bytes;
            log.step(std::min(done, total), total);
        });
        if (written.isEmpty()) {
            // An entry that cannot be read (a wrong password, a broken checksum, a limit
            // passed) shows the archive is not what a backup writes: it is refused whole.
            log.fail("File " + name + " cannot be opened - " + zip.errorText());
            log.write("Nothing was taken from the archive " + archivePath);
            staged.folder.reset();
            return false;
        }
        if (kind == EntryKind::Database)
            staged.database = written;
        else if (kind == EntryKind::DataFile)
            staged.dataFiles << written;
        else if (kind == EntryKind::QuoteCopy)
            staged.quoteCopies << written;
        else
            staged.reports << written;
    }

    // The copy is brought to this system's table layouts; tables it did not hold stay out.
    const QString dataStage = stage.filePath("data");
    // The staged copy has to carry this file name, since dataStage is opened as a folder below and
    // not by the path of the file.
    const QString upgraded = QDir(dataStage).filePath(db::Database::FolderFileName);
    try {
        if (QFileInfo(staged.database).fileName() != db::Database::FolderFileName) {
            QFile::remove(upgraded);
            QFile::rename(staged.database, upgraded);
        }
        staged.database = upgraded;
        // Nothing in it may compute rows or write when it is read (views, triggers).
        db::CheckForeignDatabase(staged.database, {}, "the archive");
        QStringList inArchive;
        {
            // The names are read before createFolderTables runs. Afterwards, tables the archive
            // never held could exist there empty, be taken for its own, and replace the data
            // folder's records with nothing.
            const QStringList names = db::Database::openFolder(dataStage)->tableNames();
            for (const QString& t : staged.tables)
                if (names.contains(t, Qt::CaseInsensitive))
                    inArchive << t;
            schema::createFolderTables(dataStage, schema::FolderKind::Data);
        }
        db::Database::forget(staged.database);
        // Splits the list in two: `tables` keeps what the archive holds and `absent` what it
        // lacks. CommitRestore copies from the first and only reports the second.
        for (const QString& t : staged.tables)
            if (!inArchive.contains(t))
                staged.absent << t;
        staged.tables = inArchive;
        // Its tables are checked against this system's layouts now, before anything of the
        // data folder is touched; the copy checks them again.
        auto target = db::Database::openFolder(dataFolder);
        QList<db::TableDef> layouts;
        for (const QString& t : staged.tables)
            if (target->hasTable(t))
                layouts << target->tableDef(t);
        db::CheckForeignDatabase(staged.database, layouts, "the archive");
        // The sales ledger is not in the backup: it must not hold what came after it.
        if (const int later = LedgerPostingsAfterBackup(dataFolder, staged.database); later > 0) {
            // This is a refusal and not a read error, so it gives its own text and returns here
            // without passing through the catch block.
            log.fail(LedgerPostingsAfterBackupText(later));
            staged.folder.reset();
            return false;
        }
    } catch (const db::DbError& e) {
        // The database is forgotten first and the folder that holds it is removed after that.
        db::Database::forget(upgraded);
        log.fail("The archive " + archivePath + " holds data that cannot be read: " + e.message());
        log.write("Nothing was taken from the archive " + archivePath);
        staged.folder.reset();
        return false;
    }
    log.step(total, total);
    return true;
}

namespace {

// The files of a folder by their upper-case names, listed once: placing many files looks
// each name up here rather than listing the folder again for each.
class FolderNames {
public:
    // Hidden and system entries are listed too, so that a file of that kind is also found and
    // replaced under its present name.
    explicit FolderNames(const QString& folder) : dir_(folder)
    {
        for (const QString& e : dir_.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            names_.insert(e.toUpper(), e);
    }
    // The name a staged file takes in the folder: that of the file it replaces (found without
    // regard to case), or its own.
    QString placeOf(const QString& file)
    {
        const QString name = QFileInfo(file).fileName();
        const QString existing = names_.value(name.toUpper(), name);
        // The name given out is remembered, so a later file that differs only in letter case gets
        // the same place. If the folder holds "Dbf1.Dat", a staged "DBF1.DAT" is placed as
        // "Dbf1.Dat", which avoids a second file beside it on a disk that tells the cases apart.
        names_.insert(existing.toUpper(), existing);
        return existing;
    }

private:
    QDir dir_;
    QHash<QString, QString> names_;
};

} // namespace

bool CommitRestore(TStagedRestore& staged, const QString& dataFolder, const TArchiveLog& log,
                   const std::function<void()>& inTransaction)
{
    // Needs a restore that StageRestore has completed; a refused one has no folder any more and
    // ends here without a message.
    if (!staged.folder || staged.database.isEmpty())
        return false;
    // The tables grow the data folder's database by about the size of the copy.
    const qint64 databaseBytes = QFileInfo(staged.database).size();
    // Measured again because the staged files have taken up space since the first time. The
    // reserve is already subtracted, and a negative value means the space is unknown, which does
    // not stop the restore.
    const platform::ExtractLimits space = RestoreLimits(dataFolder);
    if (space.remaining >= 0 && space.remaining < databaseBytes) {
        log.fail("There is not enough free space on the disk of " + dataFolder + " to restore the data");
        return false;
    }
    // Where each staged file goes, recorded before the tables are touched.
    const QDir data(dataFolder);
    const QDir stage(staged.folder->path());
    // Sources in the plan are relative to the work folder and targets to the data folder:
    // quotes/Q17.XML goes to VemkoQuotes/Q17.XML when no file of that name is there in another
    // letter case.
    TRestorePlan plan = NewRestorePlan(dataFolder, staged.folder->path());
    {
        FolderNames dataNames(dataFolder);
        for (const QString& f : staged.dataFiles)
            plan.moves << TRestoreMove{stage.relativeFilePath(f), dataNames.placeOf(f)};
    }
    for (const auto& [files, sub] : {qMakePair(staged.quoteCopies, QString("VemkoQuotes")),
                                     qMakePair(staged.reports, QString("MonthEnd"))}) {
        const QString folder = platform::entryIgnoringCase(dataFolder, sub);
        // The folder is made even when the archive has no files for it.
        QDir().mkpath(folder);
        FolderNames names(folder);
        const QString place = data.relativeFilePath(folder) + '/';
        for (const QString& f : files)
            plan.moves << TRestoreMove{stage.relativeFilePath(f), place + names.placeOf(f)};
    }
    QString error;
    bool journalWritten = false;
    try {
        auto target = db::Database::openFolder(dataFolder);
        // A name of the list that neither this system nor the archive has a table of is no
        // table of the data at all: nothing is said about it.
        for (const QString& t : UsedTables()) {
            if (!target->hasTable(t) && staged.tables.contains(t))
                log.write("Table " + t + " is not used by this system and was skipped");
            else if (target->hasTable(t) && staged.absent.contains(t))
                log.write("Table " + t + " is not in the archive and was kept as it is");
        }
        // CopyTablesFrom counts tables while the user is shown bytes, so the count is scaled: 2 of
        // 5 tables of a 1000-byte database is shown as 400 of 1000.
        TArchiveLog copyLog{log.line, [&](qint64 tablesDone, qint64 tables) {
                                log.step(tables > 0 ? databaseBytes * tablesDone / tables : 0, databaseBytes);
                            },
                            log.failed};
        // Tables this system lacks were reported just above; leaving them out keeps the copy from
        // reporting them again.
        QStringList present;
        for (const QString& t : staged.tables)
            if (target->hasTable(t))
                present << t;
        // Comes before the journal, so that if it throws there is no journal to take back yet.
        PrepareRestoreMarks(*target);
        // The journal has to be on disk before the tables are committed. If the program ended
        // between a commit and a later journal, the new tables would stand beside the old files
        // with no record of the moves still to be made.
        if (!WriteRestoreJournal(dataFolder, plan, &error)) {
            log.fail(error);
            return false;
        }
        journalWritten = true;
        // The mark goes into the database with the tables: their commit commits the restore.
        const bool copied = CopyTablesFrom(*target, staged.database, present, copyLog, &error, [&] {
            if (inTransaction)
                inTransaction();
            RecordRestoreMark(*target, plan.mark);
        });
        if (!copied) {
            // The transaction did not commit, so the journal goes too and no later start finds
            // moves that belong to a failed restore. The work folder still removes itself when
            // `staged` is destroyed.
            QFile::remove(RestoreJournalPath(dataFolder));
            log.fail(error);
            return false;
        }
    } catch (const db::DbError& e) {
        if (journalWritten)
            QFile::remove(RestoreJournalPath(dataFolder));
        log.fail(e.message());
        return false;
    }
    // The files are the journal's now: they are put in place by FinishRestore, or by the
    // next start when the program ends before that.
    staged.folder->setAutoRemove(false);
    return true;
}

bool FinishRestore(TStagedRestore& staged, const QString& dataFolder, const TArchiveLog& log)
{
    // Read first, because the staged database lies in the work folder and may be gone once the
    // journal is settled.
    const qint64 databaseBytes = staged.database.isEmpty() ? 0 : QFileInfo(staged.database).size();
    const RestoreJournalOutcome outcome = SettleRestoreJournal(dataFolder);
    // CommitRestore turned automatic removal off, so this only lets go of the object. Files that
    // are still pending stay on disk for the next start.
    staged.folder.reset();
    if (outcome == RestoreJournalOutcome::Pending)
        log.write("The restored files could not all be put in place; the next start puts the rest in place");
    log.step(databaseBytes, databaseBytes);
    // Pending counts as success: the tables are committed by then and only file moves remain. Any
    // other outcome gives false.
    return outcome == RestoreJournalOutcome::Finished || outcome == RestoreJournalOutcome::Pending;
}

bool ApplyRestore(TStagedRestore& staged, const QString& dataFolder, const TArchiveLog& log,
                  const std::function<void()>& inTransaction)
{
    // FinishRestore runs only after a successful commit; before that there is no journal of this
    // restore to settle.
    return CommitRestore(staged, dataFolder, log, inTransaction) && FinishRestore(staged, dataFolder, log);
}

bool RestoreArchive(const QString& archivePath, const QString& dataFolder, const QString& password,
                    const QStringList& keptTables, const TArchiveLog& log)
{
    // If staging or the commit fails, the work folder is deleted as this goes out of scope,
    // because automatic removal is switched off only at the end of a successful commit.
    TStagedRestore staged;
    return StageRestore(archivePath, dataFolder, password, keptTables, log, staged) &&
           ApplyRestore(staged, dataFolder, log);
}

} // namespace toolbox
