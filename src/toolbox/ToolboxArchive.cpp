#include "toolbox/ToolboxArchive.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "db/Table.h"
#include "main/backup/DailyBackup.h"
#include "platform/FileNames.h"
#include "platform/FtpClient.h"
#include "platform/ZipArchive.h"
#include "schema/Schema.h"
#include "toolbox/ToolboxRules.h"
#include "toolbox/ToolboxServerCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace toolbox {

namespace {

QString cannotOpen(const QString& file, int error)
{
    return "File " + file + " cannot be opened - error " + QString::number(error);
}

// Which of the restored kinds an entry belongs to.
enum class EntryKind { None, Database, DataFile, QuoteCopy, Report };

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
    bool attached = false;
    ~Detach()
    {
        if (attached) {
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
    QSet<QString> seen;
    for (booking.first(); !booking.eof(); booking.next()) {
        const QString id = booking.field("VEMKOQUOTE").asString().trimmed();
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
    const QString folder = platform::entryIgnoringCase(dataFolder, "MonthEnd");
    for (const QString& pattern : MonthEndReportPatterns(accYear, accPeriod))
        files << FilesMatching(folder, pattern);
    return files;
}

QStringList TableFiles(const QString& dataFolder, const QString& table)
{
    QStringList files;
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

bool IsSafeEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\'))
        return false;
    static const QRegularExpression drive("^[A-Za-z]:");
    if (drive.match(name).hasMatch())
        return false;
    for (const QString& part : name.split(QRegularExpression("[/\\\\]")))
        if (part == "..")
            return false;
    return true;
}

bool CheckArchive(const QString& path, const QString& password, QString* problem)
{
    auto fail = [&](const QString& text) {
        if (problem)
            *problem = text;
        return false;
    };
    platform::ZipReader zip;
    if (!zip.open(path, password))
        return fail("The archive " + path + " cannot be read: " + zip.errorText());
    const QStringList entries = zip.entries();
    if (entries.isEmpty())
        return fail("The archive " + path + " is empty");
    for (const QString& entry : entries) {
        if (!IsSafeEntryName(entry))
            return fail("The archive " + path + " holds the entry " + entry +
                        " which names a place outside its folder. Nothing was taken from it");
        const qint64 limit = platform::ZipReader::baseName(entry).compare(DatabaseEntryName, Qt::CaseInsensitive) == 0 ? MaxDatabaseEntryBytes : MaxFileEntryBytes;
        const qint64 size = zip.entrySize(entry);
        if (size < 0 || size > limit)
            return fail("The archive " + path + " holds the entry " + entry +
                        " which is larger than allowed. Nothing was taken from it");
    }
    return true;
}

bool CopyTablesFrom(db::Database& target, const QString& sourceFile, const QStringList& tables,
                    const TArchiveLog& log, QString* error)
{
    if (target.isServer())
        return CopyTablesToServer(target, sourceFile, tables, log, error);
    Detach detach{target};
    try {
        {
            db::Statement attach(target.handle(), "ATTACH DATABASE ?1 AS qn_source");
            attach.bindText(1, sourceFile);
            attach.exec();
        }
        detach.attached = true;
        db::Transaction tx(target);
        int done = 0;
        for (const QString& name : tables) {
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
            if (catalog.columnText(1) != fieldsText(def))
                throw db::DbError("The table " + name + " of the archive does not have the layout of this system",
                                  db::ErrGeneral);
            QHash<QString, QString> sourceIndexes;
            {
                db::Statement ix(target.handle(), "SELECT tag, expr, cond, is_unique, descending FROM "
                                                  "qn_source._qn_indexes WHERE table_id = ?1");
                ix.bindInt(1, id);
                while (ix.step())
                    sourceIndexes.insert(ix.columnText(0).toUpper(), ix.columnText(1) + '|' + ix.columnText(2) + '|' +
                                                                          ix.columnText(3) + '|' + ix.columnText(4));
            }
            bool sameIndexes = sourceIndexes.size() == def.indexes.size();
            for (const db::IndexDef& ix : def.indexes)
                sameIndexes = sameIndexes &&
                              sourceIndexes.value(ix.tag.toUpper()) ==
                                  ix.expression + '|' + ix.condition + '|' + QString::number(ix.unique ? 1 : 0) + '|' +
                                      QString::number(ix.descending ? 1 : 0);
            if (!sameIndexes)
                throw db::DbError("The table " + name + " of the archive does not have the indexes of this system",
                                  db::ErrGeneral);
            QStringList columns = {"_recno"};
            for (const db::FieldDef& f : def.fields)
                columns << db::quoteIdent(f.name);
            for (const db::IndexDef& ix : def.indexes)
                columns << db::quoteIdent("_k_" + ix.tag.toUpper());
            const QString table = db::quoteIdent(def.name);
            const QString list = columns.join(", ");
            target.exec("DELETE FROM main." + table);
            target.exec(QString("INSERT INTO main.%1 (%2) SELECT %2 FROM qn_source.%1").arg(table, list));
            log.step(done, tables.size());
        }
        tx.commit();
    } catch (const db::DbError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    target.noteWrite();
    return true;
}

bool RestoreArchive(const QString& archivePath, const QString& dataFolder, const QString& password,
                    const QStringList& keptTables, const TArchiveLog& log)
{
    if (archivePath.isEmpty())
        return false;
    QString problem;
    if (!CheckArchive(archivePath, password, &problem)) {
        log.write(problem);
        return false;
    }
    platform::ZipReader zip;
    if (!zip.open(archivePath, password)) {
        log.write("The archive " + archivePath + " cannot be read: " + zip.errorText());
        return false;
    }

    QStringList restored;
    QSet<QString> dataFiles;
    for (const QString& t : UsedTables()) {
        if (keptTables.contains(t, Qt::CaseInsensitive))
            continue;
        restored << t;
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
        hasDatabase = hasDatabase || kind == EntryKind::Database;
        entries << qMakePair(entry, kind);
        total += zip.entrySize(entry);
    }
    if (!hasDatabase) {
        log.write("The archive " + archivePath + " holds no " + QString(ProductName) + " data");
        return false;
    }

    // Everything of the data is taken out into a folder of its own first.
    QTemporaryDir stage(QDir(dataFolder).filePath(".restore-XXXXXX"));
    if (!stage.isValid()) {
        log.write("The folder " + dataFolder + " cannot be written to");
        return false;
    }
    qint64 done = 0;
    log.step(0, total);
    QStringList stagedFiles;
    QString stagedDatabase;
    for (const auto& [entry, kind] : entries) {
        if (kind != EntryKind::Database && kind != EntryKind::DataFile)
            continue;
        log.write("Processing " + platform::ZipReader::baseName(entry));
        const qint64 limit = kind == EntryKind::Database ? MaxDatabaseEntryBytes : MaxFileEntryBytes;
        const QString written = zip.extractTo(entry, stage.path(), limit);
        if (written.isEmpty()) {
            log.write("File " + platform::ZipReader::baseName(entry) + " cannot be opened - " + zip.errorText());
            return false;
        }
        if (kind == EntryKind::Database)
            stagedDatabase = written;
        else
            stagedFiles << written;
        done += zip.entrySize(entry);
        log.step(done, total);
    }

    // The copy is brought to this system's table layouts; tables it did not hold stay out.
    QStringList inArchive;
    try {
        const QString upgraded = QDir(stage.path()).filePath(db::Database::FolderFileName);
        if (QFileInfo(stagedDatabase).fileName() != db::Database::FolderFileName) {
            QFile::remove(upgraded);
            QFile::rename(stagedDatabase, upgraded);
        }
        stagedDatabase = upgraded;
        {
            const QStringList names = db::Database::openFolder(stage.path())->tableNames();
            for (const QString& t : restored)
                if (names.contains(t, Qt::CaseInsensitive))
                    inArchive << t;
            schema::createFolderTables(stage.path(), schema::FolderKind::Data);
        }
        db::Database::forget(stagedDatabase);
    } catch (const db::DbError& e) {
        db::Database::forget(stagedDatabase);
        log.write("The archive " + archivePath + " holds data that cannot be read: " + e.message());
        return false;
    }
    QString error;
    try {
        auto target = db::Database::openFolder(dataFolder);
        for (const QString& t : restored) {
            if (!target->hasTable(t))
                log.write("Table " + t + " is not used by this system and was skipped");
            else if (!inArchive.contains(t))
                log.write("Table " + t + " is not in the archive and was kept as it is");
        }
        // The copy of the tables counts as much again as the database entry.
        const qint64 copyStart = done;
        const qint64 databaseBytes = QFileInfo(stagedDatabase).size();
        total += databaseBytes;
        TArchiveLog copyLog{log.line, [&](qint64 tablesDone, qint64 tables) {
                                done = copyStart + (tables > 0 ? databaseBytes * tablesDone / tables : 0);
                                log.step(done, total);
                            }};
        if (!CopyTablesFrom(*target, stagedDatabase, inArchive, copyLog, &error)) {
            log.write(error);
            return false;
        }
    } catch (const db::DbError& e) {
        log.write(e.message());
        return false;
    }
    for (const QString& f : stagedFiles) {
        const QString target = platform::entryIgnoringCase(dataFolder, QFileInfo(f).fileName());
        QFile::remove(target);
        if (!QFile::rename(f, target))
            log.write("File " + QFileInfo(f).fileName() + " cannot be opened - error 0");
    }

    // Quotation copies and saved reports follow; the outcome is that of the data.
    for (const auto& [entry, kind] : entries) {
        if (kind != EntryKind::QuoteCopy && kind != EntryKind::Report)
            continue;
        const QString folder =
            platform::entryIgnoringCase(dataFolder, kind == EntryKind::QuoteCopy ? "VemkoQuotes" : "MonthEnd");
        QDir().mkpath(folder);
        log.write("Processing " + platform::ZipReader::baseName(entry));
        if (zip.extractTo(entry, folder, MaxFileEntryBytes).isEmpty())
            log.write("File " + platform::ZipReader::baseName(entry) + " cannot be opened - " + zip.errorText());
        done += zip.entrySize(entry);
        log.step(done, total);
    }
    log.step(total, total);
    return true;
}

} // namespace toolbox
