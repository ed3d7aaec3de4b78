#pragma once
// One SQLite database file holding tables: the database of a folder (its
// "tables.sqlite") or a standalone table file made for exchange. Tables keep their layout
// and index definitions in the database itself, so the file describes itself.
//
// One connection per file and process: every cursor on the file shares it, so cursors of
// one process see each other's posts at once, and transactions span all tables of the file.
//
// A folder may instead be kept on a PostgreSQL server (routeFolder): its tables are then the
// tables of one schema there, with the same layouts, record numbers, keys and locks, and
// everything above this class works on them unchanged. Standalone table files stay local.
#include "db/ServerAddress.h"
#include "db/Statement.h"
#include "db/TableDef.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>

struct sqlite3;

namespace db {

class IndexKey;
class LockFile;
class PgConnection;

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
    // Whether the folder has a database: its database file, or its schema on the server it
    // is routed to (any error counts as none).
    static bool folderHasDatabase(const QString& folder);
    // The database of one schema on a server. Without `create`, a schema that does not
    // exist gives a DbError (ErrNotFound); with it, the schema is made.
    static std::shared_ptr<Database> openServer(const ServerAddress& address, bool create = false);
    // Keeps the folder's tables on a server from now on (for this process): openFolder of
    // that folder opens the server's schema. The folder itself stays for the other files.
    static void routeFolder(const QString& folder, const ServerAddress& address);
    static void unrouteFolder(const QString& folder);
    // The server a folder is routed to, if any.
    static bool folderRoute(const QString& folder, ServerAddress* address = nullptr);
    // Looks at the connection of every server database this process has open (no round trip
    // while it stands); one that broke connects again and takes its locks back at once, so a
    // workstation that sits idle notices a server restart too. The message of the first that
    // cannot be used, empty when all stand; `mustStop` tells whether its locks are lost for
    // good (the program must end) rather than the server being out of reach for now.
    static QString checkServerConnections(bool* mustStop = nullptr);
    // Said when another workstation took over what this one held while it was cut off.
    static QString takenOverText();
    // The statement that makes, or makes again, the function by which every table of the
    // server schema `schema` announces its changes to the other workstations (on that schema's
    // channel).
    static QString changeNoticeSql(const QString& schema);
    // How long a commit whose connection broke waits for the server to answer again before
    // it tells that its outcome is not known (a restart takes seconds). A test that must see
    // the limit reached sets a shorter one.
    static constexpr qint64 CommitCheckMs = 30000;
    static void setCommitCheckLimit(qint64 milliseconds);
    static qint64 commitCheckLimitMs();
    // Closes this process's connection to a file when nothing uses it any more (for tests
    // and before a file is deleted or replaced).
    static void forget(const QString& path);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return path_; } // a server database: a description of it
    bool isStandalone() const { return standalone_; }
    bool isServer() const { return pg_ != nullptr; }
    sqlite3* handle() const { return db_; }           // null on a server
    PgConnection* server() const { return pg_.get(); } // null for a file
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
    // Before a write sent outside any transaction: on a server it takes the writers' lock in
    // the same request, held until that one write is done, so that it waits for another
    // workstation's save to end as a write to a database file waits for the file's lock of
    // writers (a transaction that stands hears of no change made meanwhile).
    void writeAlone();

    // A prepared statement cached by its text. It stays as long as the version below does:
    // a caller may keep it and use it again without looking it up (after a reset()).
    Statement& statement(const QString& sql);
    quint64 statementsVersion() const { return statementsVersion_; }
    // A new prepared statement owned by the caller.
    std::unique_ptr<Statement> newStatement(const QString& sql);
    void exec(const QString& sql);

    // Changes: the generation counts this connection's writes; the data version changes when
    // another connection commits. Cursors use both to know when a cached window is stale.
    quint64 writeGeneration() const { return writeGen_; }
    void noteWrite() { ++writeGen_, ++broadWrites_; }
    // A write to one table (by any cursor of this process): counted for that table as well.
    void noteWrite(int tableId)
    {
        ++writeGen_, ++tableWrites_[tableId];
        if (txDepth_ > 0)
            txTables_.insert(tableId);
    }
    // Counts the writes of this process that may have changed the table `tableId`.
    quint64 tableWriteGeneration(int tableId) const { return broadWrites_ + tableWrites_.value(tableId); }
    // Counts the outermost transactions begun: what a cursor knew in one is no longer known in
    // the next.
    quint64 transactionSerial() const { return txSerial_; }

    // What a read kept for later (a walk's window, records read ahead, a small table read
    // whole, a seek, a bookmark, answers read ahead by an opening) still holds for: the
    // outermost transaction it was made in (0: outside any), this process's writes that may
    // have changed it, and the changes announced from other workstations, as they were then.
    struct ReadStamp {
        quint64 tx = 0;
        quint64 writes = 0;
        qint64 version = -1;
    };
    // The stamp of a read of table `tableId` made now (below 0: of any table of the database).
    ReadStamp readStamp(int tableId);
    // Whether a read so stamped can be used now: nothing it read was written here since, no
    // change was announced since (not looked at without `version`: a caller that looks every
    // so many uses), and it was made in the transaction that stands, or no transaction stands
    // (what a committed one read is as good as a read after it; one undone counts as a write
    // to every table). Nothing read before a transaction is used inside it: the server tells
    // of another workstation's change only between this one's transactions, so one committed
    // while this transaction waited for the writers' lock, or just before it began, is not
    // heard of until it ends.
    bool stillHolds(const ReadStamp& stamp, int tableId, bool version = true);
    // The transaction a read made now belongs to (0: none).
    quint64 readTransaction() const { return txDepth_ > 0 ? txSerial_ : 0; }
    qint64 dataVersion()
    {
        // Another connection's commit shows only when this one starts reading again, with a
        // statement: until one starts, the version read last still holds.
        if (!pg_ && Statement::starts() == versionStarts_)
            return version_;
        return readDataVersion();
    }

    // Copies the whole database into `file` as a consistent snapshot (SQLite backup API; from
    // a server, a copy of every table into a database file of the same layout).
    void snapshotTo(const QString& file);

private:
    qint64 readDataVersion();
    Database(const QString& path, bool standalone, bool create);
    Database(const ServerAddress& address, bool create);
    void prepareServerSchema(bool create);
    // The connection to the server broke: connect again and take back every lock, or block
    // the connection and say why.
    void recoverServer();
    // The connection broke at the commit of the transaction marked `token`: connects again
    // and reads whether it was written. Returns when it was; throws DbError (ErrConnection)
    // when it was not, or (ErrCommitUnknown) when the server cannot be asked.
    void settleLostCommit(const QString& token);
    QString commitUnknownText() const;
    // Why a transaction was undone instead of committed.
    QString rolledBackText() const;
    QString columnType(FieldType type) const;
    QString keyColumnType(const IndexKey& key) const;
    void snapshotServerTo(const QString& file);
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
    std::unique_ptr<PgConnection> pg_;
    std::unique_ptr<LockFile> locks_;
    QHash<QString, CatalogEntry> catalog_; // by upper-case name
    void dropStatements();

    QHash<QString, Statement*> statements_;
    quint64 statementsVersion_ = 0;
    int txDepth_ = 0;
    bool txFailed_ = false;
    quint64 commits_ = 0;
    quint64 writeGen_ = 0;
    quint64 broadWrites_ = 0;
    QHash<int, quint64> tableWrites_;
    QSet<int> txTables_; // the tables written in the transaction
    // A transaction committed: the tables it wrote count as written once more (their writes
    // were counted as they were made); the others' records read before stay good.
    void noteCommitted();
    quint64 txSerial_ = 0;
    // A file's data version as last read, and the count of statement starts then: it can
    // change only when a statement starts.
    qint64 version_ = 0;
    quint64 versionStarts_ = ~quint64(0);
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
