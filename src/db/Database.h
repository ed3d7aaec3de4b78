#pragma once
// One SQLite database file holding tables: the database of a folder (its
// "tables.sqlite") or a standalone table file made for exchange. Tables keep their layout
// and index definitions in the database itself, so the file describes itself.
//
// One connection per file and process: every cursor on the file shares it, so cursors of
// one process see each other's posts at once, and transactions span all tables of the file.
#include "db/TableDef.h"

#include <QHash>
#include <QString>
#include <memory>

struct sqlite3;

namespace db {

class LockFile;
class Statement;

class Database : public std::enable_shared_from_this<Database> {
public:
    // Name of the database file inside a folder.
    static constexpr const char* FolderFileName = "tables.sqlite";

    // The database of a folder. Without `create`, a folder that has no database gives a
    // DbError (ErrNotFound). Open databases are shared within the process.
    static std::shared_ptr<Database> openFolder(const QString& folder, bool create = false);
    // A standalone table file (an exchange or work table).
    static std::shared_ptr<Database> openFile(const QString& file, bool create = false);
    static QString folderDatabasePath(const QString& folder);
    // Closes this process's connection to a file when nothing uses it any more (for tests
    // and before a file is deleted or replaced).
    static void forget(const QString& path);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return path_; }
    bool isStandalone() const { return standalone_; }
    sqlite3* handle() const { return db_; }
    LockFile& locks() { return *locks_; }

    // Tables
    bool hasTable(const QString& name) const;
    QStringList tableNames() const;
    TableDef tableDef(const QString& name) const; // throws DbError(ErrNotFound)
    int tableId(const QString& name) const;       // throws DbError(ErrNotFound)
    void createTable(const TableDef& def);        // throws when it exists or is invalid
    void dropTable(const QString& name);
    // Adds a field to an existing table; existing records hold it empty.
    void addField(const QString& table, const FieldDef& field);
    // Gives an existing text or number field a larger width (and decimals); records keep
    // their values. A smaller width or another type is refused.
    void widenField(const QString& table, const FieldDef& field);
    // Adds an index to an existing table and computes its keys for every record.
    void addIndex(const QString& table, const IndexDef& index);
    qint64 recordCount(const QString& table) const; // all records, no scope or filter

    // Transactions over the tables of this database. Nested calls count; the outermost
    // commit writes, and a rollback anywhere undoes the whole transaction.
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return txDepth_ > 0; }

    // A prepared statement cached by its text.
    Statement& statement(const QString& sql);
    void exec(const QString& sql);

    // Changes: the generation counts this connection's writes; the data version changes when
    // another connection commits. Cursors use both to know when a cached window is stale.
    quint64 writeGeneration() const { return writeGen_; }
    void noteWrite() { ++writeGen_; }
    qint64 dataVersion();

    // Copies the whole database into `file` as a consistent snapshot (SQLite backup API).
    void snapshotTo(const QString& file);

private:
    Database(const QString& path, bool standalone, bool create);
    void loadCatalog();
    // Creates the SQLite index of an index's key column and records its definition.
    void recordIndex(const QString& table, int tableId, const IndexDef& ix);

    struct CatalogEntry {
        int id = 0;
        TableDef def;
    };

    QString path_;
    bool standalone_ = false;
    sqlite3* db_ = nullptr;
    std::unique_ptr<LockFile> locks_;
    QHash<QString, CatalogEntry> catalog_; // by upper-case name
    QHash<QString, Statement*> statements_;
    int txDepth_ = 0;
    bool txFailed_ = false;
    quint64 writeGen_ = 0;
};

// Commits on commit(), rolls back when left without it (also by exception).
class Transaction {
public:
    explicit Transaction(Database& db) : db_(db) { db_.beginTransaction(); }
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& db_;
    bool done_ = false;
};

} // namespace db
