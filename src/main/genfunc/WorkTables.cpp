#include "main/genfunc/WorkTables.h"

#include "db/Clock.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "main/SharedState.h"
#include "main/shell/ProgramPaths.h"
#include "platform/MessageResponder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace {

// Name of a work table: the time of day as millionths of a day, at most seven digits.
QString clockName()
{
    const QTime t = db::now().time();
    const double fraction = t.msecsSinceStartOfDay() / 86400000.0;
    return QString::asprintf("%8.0f", fraction * 1000000.0).remove(' ');
}

} // namespace

namespace {
void createTable(db::Table& table, int fieldCount, const QStringList& names, const QStringList& types,
                 const QList<int>& lengths, const QList<int>& decimals, const QString& tagName,
                 const QString& indexExpression, const QString& indexCondition, const QString& folder,
                 const QString& fileName, bool throwaway);
} // namespace

QString CreateTempTable(db::Table& table, int fieldCount, const QStringList& names, const QStringList& types,
                        const QList<int>& lengths, const QList<int>& decimals, const QString& tagName,
                        const QString& indexExpression, const QString& indexCondition)
{
    const QString folder = QDir(MainState().GetLocation(TMainState::LocProgramFolder)).filePath(WorkTablesFolderName);
    if (!QDir().mkpath(folder))
        throw std::runtime_error("Cannot create Temporary folder");
    QString name = clockName();
    // Two tables made within the same millionth of a day: take the clock again until free,
    // never going back to a name already tried (a clock that stands still counts on).
    while (QFileInfo::exists(QDir(folder).filePath(name + ".ADT"))) {
        const QString again = clockName();
        name = again.toLongLong() > name.toLongLong() ? again : QString::number(name.toLongLong() + 1);
    }
    createTable(table, fieldCount, names, types, lengths, decimals, tagName, indexExpression, indexCondition,
                folder + '/', name + ".ADT", true);
    return QDir(folder).filePath(name + ".ADT");
}

namespace {

// A work table in the Temp folder lives only for the run: its writes need not wait for the disk.
void setThrowaway(db::Database& database)
{
    database.exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
    database.exec(QStringLiteral("PRAGMA synchronous=OFF"));
}

void createTable(db::Table& table, int fieldCount, const QStringList& names, const QStringList& types,
                 const QList<int>& lengths, const QList<int>& decimals, const QString& tagName,
                 const QString& indexExpression, const QString& indexCondition, const QString& folder,
                 const QString& fileName, bool throwaway)
{
    table.close();
    const QString path = QDir(folder).filePath(fileName);
    db::TableDef def;
    def.name = QFileInfo(fileName).completeBaseName();
    if (!db::isPlainName(def.name))
        def.name = "WORK";
    def.fields = db::TableDef::parseDefinition(db::TableDef::definitionFromLists(
        names.mid(0, fieldCount), types.mid(0, fieldCount), lengths.mid(0, fieldCount), decimals.mid(0, fieldCount)));
    // A new table replaces any older file of that name.
    db::Database::forget(path);
    QFile::remove(path);
    {
        auto database = db::Database::openFile(path, true);
        if (throwaway)
            setThrowaway(*database);
        database->createTable(def);
        if (!tagName.isEmpty())
            database->addIndex(def.name, db::IndexDef{tagName, indexExpression, indexCondition, false, false});
    }
    table.setFile(path);
    table.setExclusive(true);
    table.setIndexName(tagName);
    table.open();
    if (throwaway)
        setThrowaway(*table.database());
}

} // namespace

void CreateNamedTable(db::Table& table, int fieldCount, const QStringList& names, const QStringList& types,
                      const QList<int>& lengths, const QList<int>& decimals, const QString& tagName,
                      const QString& indexExpression, const QString& indexCondition, const QString& folder,
                      const QString& fileName)
{
    createTable(table, fieldCount, names, types, lengths, decimals, tagName, indexExpression, indexCondition, folder,
                fileName, false);
}

void DeleteTempTable(db::Table& table, const QString& path)
{
    const QString base = path.left(path.size() - 4);
    table.close();
    db::Database::forget(path);
    for (const char* ext : {".ADT", ".ADI", ".ADM"}) {
        const QString file = base + ext;
        if (QFileInfo::exists(file) && !QFile::remove(file))
            platform::showOk("Failed to delete " + file);
    }
    // The engine's own companions of the table file.
    for (const char* extra : {".lock", "-journal", "-wal", "-shm"})
        QFile::remove(path + extra);
}
