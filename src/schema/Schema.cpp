/*
 * Gathers the declared table layouts into one list and brings a folder's tables into line with it.
 * createFolderTables picks the names for a folder kind, and createTables looks each one up again
 * by name and kind, then either creates and seeds the table or upgrades the one found. The list is
 * built on first use and shared by all later calls, so the references that both lookups return
 * stay valid while the program runs.
 */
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
        addClaimTables(t);
        addFleetTables(t);
        addReportTables(t);
        addBookingTables(t);
        addAccountsTables(t);
        addReportIndexes(t); // after every table is declared
        addWindowIndexes(t);
        addCashOutIndexes(t);
        addVehicleChoiceIndexes(t);
        return t;
    }();
    return tables;
}

void openSeedTable(db::Table& t, db::Database& database, const QString& name)
{
    // shared_from_this needs a Database already owned by a shared pointer; one on the stack will
    // not do.
    t.setDatabase(database.shared_from_this());
    t.setTableName(name);
    t.open();
}

const TableSchema& table(const QString& name)
{
    // The first match in list order wins, so the order of the add calls in allTables decides which
    // layout a name held by both folders gives.
    for (const TableSchema& s : allTables())
        if (s.def.name.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    throw db::DbError(QString("No layout is declared for table %1").arg(name), db::ErrNotFound);
}

const TableSchema& table(const QString& name, FolderKind kind)
{
    for (const TableSchema& s : allTables())
        if (s.folders.contains(kind) && s.def.name.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    throw db::DbError(QString("No layout is declared for table %1 of the %2 folder")
                          .arg(name, kind == FolderKind::Data ? QStringLiteral("data") : QStringLiteral("accounts")),
                      db::ErrNotFound);
}

namespace {
// Brings an existing table up to its declared layout: new fields, then new indexes.
void upgradeTable(db::Database& database, const db::TableDef& declared)
{
    db::TableDef have = database.tableDef(declared.name);
    for (const db::FieldDef& f : declared.fields) {
        // A Char field stored 10 wide and declared 15 is widened; one stored 20 wide with no fewer
        // decimals is left alone, as is a field whose stored type differs.
        const int i = have.fieldIndex(f.name);
        if (i < 0)
            database.addField(declared.name, f);
        else if (have.fields[i].type == f.type && (f.type == db::FieldType::Char || f.type == db::FieldType::Numeric) &&
                 (have.fields[i].width < f.width || have.fields[i].decimals < f.decimals))
            database.widenField(declared.name, f);
    }
    // Read again because the first copy predates the field changes; indexes come last since their
    // keys may use fields just added.
    have = database.tableDef(declared.name);
    for (const db::IndexDef& ix : declared.indexes)
        if (!have.index(ix.tag))
            database.addIndex(declared.name, ix);
}
} // namespace

void createTables(const QString& folder, FolderKind kind, const QStringList& names)
{
    auto database = db::Database::openFolder(folder, true);
    db::Transaction tx(*database);
    for (const QString& name : names) {
        const TableSchema& s = table(name, kind);
        if (database->hasTable(s.def.name)) {
            upgradeTable(*database, s.def);
            // Skips the seed, so existing tables do not receive starting rows a second time.
            continue;
        }
        database->createTable(s.def);
        // Calling an empty std::function would throw, and tables that start empty have none.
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
