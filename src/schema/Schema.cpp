#include "schema/Schema.h"

#include "db/DbError.h"
#include "schema/Tables.h"

namespace schema {

const QList<TableSchema>& allTables()
{
    static const QList<TableSchema> tables = [] {
        QList<TableSchema> t;
        addCounterTables(t);
        addSystemTables(t);
        addStatsTables(t);
        addBackupTables(t);
        addSetupTables(t);
        addMasterTables(t);
        addRenterTables(t);
        addFleetTables(t);
        addReportTables(t);
        addReportIndexes(t); // after every table is declared
        return t;
    }();
    return tables;
}

void openSeedTable(db::Table& t, db::Database& database, const QString& name)
{
    t.setDatabase(database.shared_from_this());
    t.setTableName(name);
    t.open();
}

const TableSchema& table(const QString& name)
{
    for (const TableSchema& s : allTables())
        if (s.def.name.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    throw db::DbError(QString("No layout is declared for table %1").arg(name), db::ErrNotFound);
}

void createTables(const QString& folder, FolderKind kind, const QStringList& names)
{
    auto database = db::Database::openFolder(folder, true);
    db::Transaction tx(*database);
    for (const QString& name : names) {
        const TableSchema& s = table(name);
        if (database->hasTable(s.def.name))
            continue;
        database->createTable(s.def);
        if (s.seed)
            s.seed(*database, kind);
    }
    tx.commit();
}

void createFolderTables(const QString& folder, FolderKind kind)
{
    QStringList names;
    for (const TableSchema& s : allTables())
        if (s.folders.contains(kind))
            names << s.def.name;
    createTables(folder, kind, names);
}

} // namespace schema
