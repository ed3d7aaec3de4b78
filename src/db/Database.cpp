#include "db/Database.h"
#include "db/Connections.h"

#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/IndexKey.h"
#include "db/LockFile.h"
#include "db/PgConnection.h"
#include "db/PgLocks.h"
#include "db/RecordBuffer.h"
#include "db/Statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QUuid>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace db {
namespace {

QHash<QString, std::weak_ptr<Database>>& openDatabases()
{
    static QHash<QString, std::weak_ptr<Database>> m;
    return m;
}

QString canonical(const QString& path)
{
    QFileInfo fi(path);
    const QString dir = fi.absoluteDir().canonicalPath();
    return (dir.isEmpty() ? fi.absolutePath() : dir) + '/' + fi.fileName();
}

QString keyColumn(const QString& tag) { return quoteIdent("_k_" + tag.toUpper()); }

// Folders whose tables are kept on a server, by their absolute path.
QHash<QString, ServerAddress>& routes()
{
    static QHash<QString, ServerAddress> m;
    return m;
}

QString folderKey(const QString& folder)
{
    const QFileInfo fi(folder);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : c;
}

QString serverKey(const ServerAddress& a)
{
    return QString("server:%1:%2/%3/%4@%5").arg(a.host).arg(a.port).arg(a.database, a.schema.toLower(), a.user);
}

// Server databases stay connected while their folder is routed, so that closing the last
// table of a folder does not cost a new connection when the next one opens.
QHash<QString, std::shared_ptr<Database>>& keptServers()
{
    static QHash<QString, std::shared_ptr<Database>> m;
    return m;
}

} // namespace

void Database::routeFolder(const QString& folder, const ServerAddress& address)
{
    if (!isPlainName(address.schema))
        throw DbError(QString("Invalid schema name \"%1\"").arg(address.schema), ErrGeneral);
    routes().insert(folderKey(folder), address);
}

void Database::unrouteFolder(const QString& folder)
{
    const ServerAddress address = routes().take(folderKey(folder));
    if (address.schema.isEmpty())
        return;
    for (const ServerAddress& other : routes())
        if (serverKey(other) == serverKey(address))
            return; // another folder still uses that schema
    keptServers().remove(serverKey(address));
}

bool Database::folderRoute(const QString& folder, ServerAddress* address)
{
    if (routes().isEmpty())
        return false;
    auto it = routes().constFind(folderKey(folder));
    if (it == routes().constEnd())
        return false;
    if (address)
        *address = it.value();
    return true;
}

bool Database::folderHasDatabase(const QString& folder)
{
    if (!folderRoute(folder))
        return QFileInfo::exists(folderDatabasePath(folder));
    try {
        openFolder(folder);
        return true;
    } catch (...) {
        return false;
    }
}

std::shared_ptr<Database> Database::openServer(const ServerAddress& address, bool create)
{
    const QString key = serverKey(address);
    // A connection that broke is made again by its own database object when it is next used,
    // together with the locks it held; a second connection beside it would hold none.
    if (auto db = openDatabases().value(key).lock())
        return db;
    std::shared_ptr<Database> db(new Database(address, create));
    openDatabases().insert(key, db);
    for (const ServerAddress& routed : routes())
        if (serverKey(routed) == key)
            keptServers().insert(key, db);
    return db;
}

QString Database::folderDatabasePath(const QString& folder)
{
    return QDir(folder).filePath(FolderFileName);
}

std::shared_ptr<Database> Database::openFolder(const QString& folder, bool create)
{
    ServerAddress server;
    if (folderRoute(folder, &server))
        return openServer(server, create);
    if (!QFileInfo(folder).isDir()) {
        if (!create || !QDir().mkpath(folder))
            throw DbError(QString("The folder %1 cannot be found").arg(folder), ErrNotFound);
    }
    const QString path = canonical(folderDatabasePath(folder));
    if (auto db = openDatabases().value(path).lock())
        return db;
    if (!create && !QFileInfo::exists(path))
        throw DbError(QString("The folder %1 holds no tables").arg(folder), ErrNotFound);
    std::shared_ptr<Database> db(new Database(path, false, create));
    openDatabases().insert(path, db);
    return db;
}

std::shared_ptr<Database> Database::openFile(const QString& file, bool create)
{
    const QString path = canonical(file);
    if (auto db = openDatabases().value(path).lock())
        return db;
    if (!create && !QFileInfo::exists(path))
        throw DbError(QString("The file %1 cannot be found").arg(file), ErrNotFound);
    std::shared_ptr<Database> db(new Database(path, true, create));
    openDatabases().insert(path, db);
    return db;
}

void Database::forget(const QString& path)
{
    openDatabases().remove(canonical(path));
}

namespace {

// The databases whose open transaction a broken connection took with it: its end (a commit)
// says so as the lost connection it is, never as a fault of the program, even when the step
// that met the break went on.
QSet<const Database*>& lostTransactions()
{
    static QSet<const Database*> lost;
    return lost;
}

// The key openFolder gives a folder's database out by.
QString folderDatabaseKey(const QString& folder)
{
    ServerAddress server;
    if (Database::folderRoute(folder, &server))
        return serverKey(server);
    return canonical(Database::folderDatabasePath(folder));
}

} // namespace

std::shared_ptr<Database> openAnotherConnection(const QString& folder)
{
    const QString key = folderDatabaseKey(folder);
    const std::weak_ptr<Database> current = openDatabases().take(key);
    const std::shared_ptr<Database> kept = keptServers().take(key);
    std::shared_ptr<Database> another;
    try {
        another = Database::openFolder(folder);
    } catch (...) {
        openDatabases().insert(key, current);
        if (kept)
            keptServers().insert(key, kept);
        throw;
    }
    openDatabases().insert(key, current);
    if (kept)
        keptServers().insert(key, kept);
    return another;
}

void makeCurrentConnection(const QString& folder, const std::shared_ptr<Database>& db)
{
    const QString key = folderDatabaseKey(folder);
    openDatabases().insert(key, db);
    if (keptServers().contains(key))
        keptServers().insert(key, db);
}

Database::Database(const ServerAddress& address, bool create)
    : path_(address.describe())
{
    pg_ = std::make_unique<PgConnection>(address);
    prepareServerSchema(create);
    loadCatalog();
    locks_ = std::make_unique<PgLocks>(*pg_);
    pg_->setLossHandler([this] { recoverServer(); });
}

QString Database::checkServerConnections(bool* mustStop)
{
    if (mustStop)
        *mustStop = false;
    // A connection being made again at this moment says how it went when it is done.
    if (PgConnection::connecting())
        return QString();
    QList<std::shared_ptr<Database>> servers;
    for (const std::weak_ptr<Database>& w : openDatabases())
        if (auto db = w.lock(); db && db->pg_)
            servers << db;
    for (const auto& db : servers) {
        // A check that runs by itself does not hold the window up with another attempt to
        // connect while the last one failed only a moment ago.
        if (db->pg_->unreachableRecently())
            return PgConnection::lostMessage() + QStringLiteral(", and the server cannot be reached now (%1)")
                                                     .arg(db->pg_->address().describe());
        try {
            db->pg_->ensureUsable();
        } catch (const DbError& e) {
            if (mustStop)
                *mustStop = db->pg_->isBlocked();
            return e.message();
        }
    }
    return QString();
}

void Database::recoverServer()
{
    pg_->reconnect(); // throws when the server cannot be reached (tried again at the next use)
    if (!static_cast<PgLocks&>(*locks_).retake()) {
        // Another workstation took a record or a table this one was using while it was
        // cut off: what this workstation shows and would save can no longer be trusted.
        const QString message = PgConnection::lostMessage() + ". " + takenOverText();
        pg_->block(message);
        throw DbError(message, ErrConnection);
    }
    if (txDepth_ > 0) {
        // The server undid the transaction when the connection broke. The rest of it runs
        // in a new transaction that is rolled back at its end, never piecemeal on its own.
        txFailed_ = true;
        lostTransactions().insert(this);
        PQclear(pg_->run("BEGIN"));
        throw DbError(transactionLostText(), ErrConnection);
    }
}

QString Database::takenOverText()
{
    return QStringLiteral("Meanwhile another workstation took over records or files this workstation was using, so "
                          "nothing more can be saved here. Close the program and start it again.");
}

QString Database::commitUnknownText() const
{
    return PgConnection::lostMessage() +
           QStringLiteral(" while the change was being saved, and the server (%1) cannot be reached now, so it is not "
                          "known whether the change was saved.")
               .arg(pg_->address().describe());
}

namespace {
qint64& commitCheckLimit()
{
    static qint64 ms = Database::CommitCheckMs;
    return ms;
}
} // namespace

void Database::setCommitCheckLimit(qint64 milliseconds) { commitCheckLimit() = milliseconds; }

qint64 Database::commitCheckLimitMs() { return commitCheckLimit(); }

void Database::settleLostCommit(const QString& token)
{
    // The server is asked again for a while (a restart takes seconds): until it answers, the
    // outcome is not known, and the caller must not be told "saved" or "not saved". The
    // attempts run off the window's thread, as every connection does.
    try {
        pg_->reconnect(commitCheckLimitMs());
    } catch (const DbError&) {
        throw DbError(commitUnknownText(), ErrCommitUnknown);
    }
    // The commit may still be on its way to the old session (held up on the network): the
    // mark tells only once that session is gone, as the reconnect saw to.
    const bool known = pg_->previousSessionGone();
    bool written = false;
    bool read = false;
    if (known) {
        const QByteArray t = token.toLatin1();
        const char* values[1] = {t.constData()};
        const char* sql = "SELECT count(*) FROM _qn_commits WHERE token = $1";
        PGresult* res = pg_->request("commit check", sql, [&](pg_conn* c) {
            return PQsendQueryParams(c, sql, 1, nullptr, values, nullptr, nullptr, 0);
        });
        read = PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == 1;
        written = read && QByteArray(PQgetvalue(res, 0, 0)) != "0";
        PQclear(res);
    }
    // The locks held before come back now (or the connection is blocked: the next use says so).
    try {
        if (!static_cast<PgLocks&>(*locks_).retake()) {
            pg_->block(PgConnection::lostMessage() + ". " + takenOverText());
        }
    } catch (const DbError&) {
    }
    if (!read && !known)
        throw DbError(PgConnection::lostMessage() +
                          QStringLiteral(" while the change was being saved, and the server (%1) did not let the "
                                         "workstation's earlier session go, so it is not known whether the change was "
                                         "saved.")
                              .arg(pg_->address().describe()),
                      ErrCommitUnknown);
    if (!read)
        throw DbError(commitUnknownText(), ErrCommitUnknown);
    if (!written)
        throw DbError(transactionLostText(), ErrConnection);
}

QString Database::changeNoticeSql(const QString& schema)
{
    return QString("CREATE OR REPLACE FUNCTION %1._qn_changed() RETURNS trigger LANGUAGE plpgsql AS "
                   "$f$BEGIN PERFORM pg_notify('%2', ''); RETURN NULL; END$f$")
        .arg(quoteIdent(schema.toLower()), PgConnection::channelOf(schema));
}

void Database::prepareServerSchema(bool create)
{
    const QString schema = pg_->address().schema.toLower();
    const QString exists = pg_->queryValue(QString("SELECT to_regclass('%1._qn_tables') IS NOT NULL AND "
                                                   "to_regclass('%1._qn_commits') IS NOT NULL")
                                               .arg(quoteIdent(schema)));
    if (exists == "t")
        return;
    // One workstation at a time sets up a schema; the others wait and then find it done.
    pg_->exec("BEGIN");
    try {
        pg_->exec(QString("SELECT pg_advisory_xact_lock(%1, 0)").arg(pg_->lockSpace(0)));
        const bool haveSchema = pg_->queryValue(QString("SELECT count(*) FROM pg_namespace WHERE nspname = '%1'").arg(schema)) != "0";
        if (!haveSchema && !create)
            throw DbError(QString("The %1 holds no tables").arg(path_), ErrNotFound);
        pg_->exec("CREATE SCHEMA IF NOT EXISTS " + quoteIdent(schema));
        pg_->exec("CREATE TABLE IF NOT EXISTS _qn_tables(id serial PRIMARY KEY, name text NOT NULL, fields text NOT NULL)");
        pg_->exec("CREATE UNIQUE INDEX IF NOT EXISTS _qn_tables_name ON _qn_tables(upper(name))");
        pg_->exec("CREATE TABLE IF NOT EXISTS _qn_indexes(ord serial PRIMARY KEY, table_id integer NOT NULL, "
                  "tag text NOT NULL, expr text NOT NULL, cond text NOT NULL DEFAULT '', "
                  "is_unique integer NOT NULL DEFAULT 0, descending integer NOT NULL DEFAULT 0)");
        pg_->exec("CREATE UNIQUE INDEX IF NOT EXISTS _qn_indexes_tag ON _qn_indexes(table_id, upper(tag))");
        // Each committed transaction leaves its mark here, so that a workstation whose
        // connection broke while it committed can find out afterwards whether it was written.
        pg_->exec("CREATE TABLE IF NOT EXISTS _qn_commits(token text PRIMARY KEY, made timestamptz NOT NULL DEFAULT now())");
        // Every table tells the other workstations when it changes, so their cursors re-read.
        pg_->exec(changeNoticeSql(schema));
        pg_->exec("COMMIT");
    } catch (...) {
        PQclear(pg_->run("ROLLBACK"));
        throw;
    }
}

QString Database::columnType(FieldType type) const
{
    if (!pg_)
        return sqlType(type);
    switch (type) {
    case FieldType::Numeric:
    case FieldType::Double: return "double precision";
    case FieldType::Integer:
    case FieldType::ShortInt:
    case FieldType::Logical:
    case FieldType::Money: return "bigint";
    case FieldType::Blob: return "bytea";
    default: return "text COLLATE \"C\""; // compared byte by byte, as in a database file
    }
}

QString Database::keyColumnType(const IndexKey& key) const
{
    if (!pg_)
        return QString(); // keys in a database file take the type of each value
    return key.keyType() == ValueType::Number ? QString("double precision") : QString("text COLLATE \"C\"");
}

std::unique_ptr<Statement> Database::newStatement(const QString& sql)
{
    if (pg_)
        return std::make_unique<Statement>(pg_.get(), sql);
    return std::make_unique<Statement>(db_, sql);
}

Database::Database(const QString& path, bool standalone, bool create)
    : path_(path), standalone_(standalone)
{
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr) != SQLITE_OK) {
        const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString("out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError(QString("%1: %2").arg(path, msg), ErrExclusive);
    }
    sqlite3_busy_timeout(db_, 15000);
    sqlite3_extended_result_codes(db_, 1);
    // A name in double quotes is always a column: a column missing from a table is an error,
    // never read as the text of its name.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    try {
        // A standalone exchange file stays one self-contained file; a folder's database is
        // shared by several programs and workstations and uses a write-ahead log.
        exec(standalone_ ? "PRAGMA journal_mode=DELETE" : "PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        exec("CREATE TABLE IF NOT EXISTS _qn_tables(id INTEGER PRIMARY KEY AUTOINCREMENT, "
             "name TEXT NOT NULL UNIQUE COLLATE NOCASE, fields TEXT NOT NULL)");
        exec("CREATE TABLE IF NOT EXISTS _qn_indexes(table_id INTEGER NOT NULL, tag TEXT NOT NULL COLLATE NOCASE, "
             "expr TEXT NOT NULL, cond TEXT NOT NULL DEFAULT '', is_unique INTEGER NOT NULL DEFAULT 0, "
             "descending INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(table_id, tag))");
        loadCatalog();
        locks_ = std::make_unique<LockFile>(path_ + ".lock");
    } catch (...) {
        qDeleteAll(statements_);
        statements_.clear();
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

Database::~Database()
{
    lostTransactions().remove(this);
    qDeleteAll(statements_);
    locks_.reset();
    if (db_)
        sqlite3_close(db_);
}

void Database::loadCatalog()
{
    catalog_.clear();
    auto tp = newStatement("SELECT id, name, fields FROM _qn_tables");
    Statement& t = *tp;
    while (t.step()) {
        CatalogEntry e;
        e.id = static_cast<int>(t.columnInt(0));
        e.def.name = t.columnText(1);
        e.def.fields = TableDef::parseDefinition(t.columnText(2));
        catalog_.insert(e.def.name.toUpper(), e);
    }
    auto ixp = newStatement(QString("SELECT t.name, i.tag, i.expr, i.cond, i.is_unique, i.descending FROM _qn_indexes i "
                                    "JOIN _qn_tables t ON t.id = i.table_id ORDER BY %1")
                                .arg(pg_ ? "i.ord" : "i.rowid"));
    Statement& ix = *ixp;
    while (ix.step()) {
        auto it = catalog_.find(ix.columnText(0).toUpper());
        if (it == catalog_.end())
            continue;
        IndexDef d;
        d.tag = ix.columnText(1);
        d.expression = ix.columnText(2);
        d.condition = ix.columnText(3);
        d.unique = ix.columnInt(4) != 0;
        d.descending = ix.columnInt(5) != 0;
        it->def.indexes << d;
    }
}

bool Database::hasTable(const QString& name) const { return catalog_.contains(name.toUpper()); }

QStringList Database::tableNames() const
{
    QStringList l;
    for (const auto& e : catalog_)
        l << e.def.name;
    l.sort(Qt::CaseInsensitive);
    return l;
}

TableDef Database::tableDef(const QString& name) const
{
    auto it = catalog_.find(name.toUpper());
    if (it == catalog_.end())
        throw DbError(QString("Table %1 does not exist in %2").arg(name, path_), ErrNotFound);
    return it->def;
}

int Database::tableId(const QString& name) const
{
    auto it = catalog_.find(name.toUpper());
    if (it == catalog_.end())
        throw DbError(QString("Table %1 does not exist in %2").arg(name, path_), ErrNotFound);
    return it->id;
}

void Database::createTable(const TableDef& def)
{
    if (!isPlainName(def.name))
        throw DbError(QString("Invalid table name \"%1\"").arg(def.name), ErrGeneral);
    if (hasTable(def.name))
        throw DbError(QString("Table %1 already exists in %2").arg(def.name, path_), ErrGeneral);
    if (def.fields.isEmpty())
        throw DbError(QString("Table %1 has no fields").arg(def.name), ErrGeneral);
    // Check the field list and every index expression before anything is written.
    const QList<FieldDef> fields = TableDef::parseDefinition(def.definitionText());
    // Record numbers are never reused: AUTOINCREMENT in a file, a sequence on a server.
    const QString recno = pg_ ? "_recno bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"
                              : "_recno INTEGER PRIMARY KEY AUTOINCREMENT";
    QString fieldColumns;
    for (const FieldDef& f : fields) {
        if (f.name.startsWith('_'))
            throw DbError(QString("Invalid field name \"%1\"").arg(f.name), ErrGeneral);
        fieldColumns += ", " + quoteIdent(f.name) + ' ' + columnType(f.type);
    }
    QString keys;
    for (const IndexDef& ix : def.indexes) {
        if (!isPlainName(ix.tag))
            throw DbError(QString("Invalid index name \"%1\"").arg(ix.tag), ErrGeneral);
        IndexKey check(fields, ix); // throws on a bad expression
        keys += ", " + keyColumn(ix.tag);
        if (pg_)
            keys += ' ' + keyColumnType(check);
    }
    // A server reads a row's columns one after another up to the last one a statement needs,
    // and a walk in index order needs its key from every row: on a server the keys come
    // first, so that a walk does not read through all of a row's fields to reach its key. A
    // file finds a key in its index and keeps the column order its tables have always had.
    const QString cols = pg_ ? recno + keys + fieldColumns : recno + fieldColumns + keys;
    Transaction tx(*this);
    exec(QString("CREATE TABLE %1 (%2)").arg(quoteIdent(def.name), cols));
    if (pg_)
        exec(QString("CREATE TRIGGER %1 AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %2 "
                     "FOR EACH STATEMENT EXECUTE FUNCTION _qn_changed()")
                 .arg(quoteIdent("_qn_changed_" + def.name.toUpper()), quoteIdent(def.name)));
    qint64 id = 0;
    {
        auto ins = newStatement(pg_ ? "INSERT INTO _qn_tables(name, fields) VALUES(?, ?) RETURNING id"
                                    : "INSERT INTO _qn_tables(name, fields) VALUES(?, ?)");
        ins->bindText(1, def.name);
        ins->bindText(2, def.definitionText());
        if (pg_ && ins->step())
            id = ins->columnInt(0);
        ins->exec();
    }
    if (!pg_)
        id = sqlite3_last_insert_rowid(db_);
    for (const IndexDef& ix : def.indexes)
        recordIndex(def.name, static_cast<int>(id), ix);
    tx.commit();
    loadCatalog();
    noteWrite();
}

void Database::recordIndex(const QString& table, int tableId, const IndexDef& ix)
{
    exec(QString("CREATE INDEX %1 ON %2(%3, _recno)")
             .arg(quoteIdent(table + "__" + ix.tag.toUpper()), quoteIdent(table), keyColumn(ix.tag)));
    auto ins = newStatement("INSERT INTO _qn_indexes(table_id, tag, expr, cond, is_unique, descending) VALUES(?,?,?,?,?,?)");
    ins->bindInt(1, tableId);
    ins->bindText(2, ix.tag);
    ins->bindText(3, ix.expression);
    ins->bindText(4, ix.condition);
    ins->bindInt(5, ix.unique ? 1 : 0);
    ins->bindInt(6, ix.descending ? 1 : 0);
    ins->exec();
}

void Database::dropTable(const QString& name)
{
    const int id = tableId(name);
    const TableDef def = tableDef(name);
    Transaction tx(*this);
    exec(QString("DROP TABLE %1").arg(quoteIdent(def.name)));
    auto d1 = newStatement("DELETE FROM _qn_indexes WHERE table_id = ?");
    d1->bindInt(1, id);
    d1->exec();
    auto d2 = newStatement("DELETE FROM _qn_tables WHERE id = ?");
    d2->bindInt(1, id);
    d2->exec();
    tx.commit();
    // Statements prepared on the dropped table are no longer valid.
    dropStatements();
    loadCatalog();
    noteWrite();
}

void Database::addField(const QString& table, const FieldDef& field)
{
    TableDef def = tableDef(table);
    if (def.fieldIndex(field.name) >= 0)
        throw DbError(QString("Field %1 already exists in table %2").arg(field.name, table), ErrGeneral);
    if (!isPlainName(field.name) || field.name.startsWith('_'))
        throw DbError(QString("Invalid field name \"%1\"").arg(field.name), ErrGeneral);
    def.fields << field;
    const QString text = def.definitionText();
    TableDef::parseDefinition(text); // checks the new entry before anything is written
    Transaction tx(*this);
    exec(QString("ALTER TABLE %1 ADD COLUMN %2 %3").arg(quoteIdent(def.name), quoteIdent(field.name), columnType(field.type)));
    auto upd = newStatement("UPDATE _qn_tables SET fields = ? WHERE id = ?");
    upd->bindText(1, text);
    upd->bindInt(2, tableId(table));
    upd->exec();
    tx.commit();
    // Prepared statements name the old columns.
    dropStatements();
    loadCatalog();
    noteWrite();
}

void Database::widenField(const QString& table, const FieldDef& field)
{
    TableDef def = tableDef(table);
    const int i = def.fieldIndex(field.name);
    if (i < 0)
        throw DbError(QString("Field %1 does not exist in table %2").arg(field.name, table), ErrNotFound);
    FieldDef& f = def.fields[i];
    if (f.type != field.type || field.width < f.width || field.decimals < f.decimals)
        throw DbError(QString("Field %1 of table %2 cannot be changed that way").arg(field.name, table), ErrGeneral);
    f.width = field.width;
    f.decimals = field.decimals;
    // Values are stored without padding, so only the recorded layout changes.
    auto upd = newStatement("UPDATE _qn_tables SET fields = ? WHERE id = ?");
    upd->bindText(1, def.definitionText());
    upd->bindInt(2, tableId(table));
    upd->exec();
    loadCatalog();
    noteWrite();
}

void Database::addIndex(const QString& table, const IndexDef& index)
{
    const TableDef def = tableDef(table);
    const int id = tableId(table);
    if (!isPlainName(index.tag))
        throw DbError(QString("Invalid index name \"%1\"").arg(index.tag), ErrGeneral);
    if (def.index(index.tag))
        throw DbError(QString("Index %1 already exists on %2").arg(index.tag, table), ErrGeneral);
    IndexKey key(def.fields, index);
    Transaction tx(*this);
    exec(QString("ALTER TABLE %1 ADD COLUMN %2 %3").arg(quoteIdent(def.name), keyColumn(index.tag), keyColumnType(key)).trimmed());
    {
        QString cols;
        for (const FieldDef& f : def.fields)
            cols += ", " + quoteIdent(f.name);
        auto selp = newStatement(QString("SELECT _recno%1 FROM %2").arg(cols, quoteIdent(def.name)));
        auto updp = newStatement(QString("UPDATE %1 SET %2 = ? WHERE _recno = ?").arg(quoteIdent(def.name), keyColumn(index.tag)));
        Statement& sel = *selp;
        Statement& upd = *updp;
        RecordValues values(def.fields.size());
        while (sel.step()) {
            for (int i = 0; i < def.fields.size(); ++i)
                values[i] = fromColumn(def.fields[i], sel, i + 1);
            upd.bind(1, key.keyFor(BufferContext(def.fields, values)));
            upd.bindInt(2, sel.columnInt(0));
            upd.exec();
        }
    }
    recordIndex(def.name, id, index);
    tx.commit();
    loadCatalog();
    noteWrite();
}

qint64 Database::recordCount(const QString& table) const
{
    auto st = const_cast<Database*>(this)->newStatement(QString("SELECT COUNT(*) FROM %1").arg(quoteIdent(tableDef(table).name)));
    st->step();
    return st->columnInt(0);
}

void Database::beginTransaction()
{
    // Begun while a request waits for the server (by a timer that runs meanwhile), it is
    // refused as that timer's other requests are: it neither joins the transaction the request
    // belongs to nor spoils it.
    if (pg_ && pg_->waiting())
        throw DbError(PgConnection::busyText(), ErrConnection);
    // Nor does it join a transaction that stands while a request of the window waits on
    // another connection (the site's other schema, whose save is the same save): it would be
    // told saved and then go with that save's rollback.
    if (pg_ && txDepth_ > 0 && PgConnection::windowWaiting())
        throw DbError(PgConnection::busyText(), ErrConnection);
    if (txDepth_ == 0) {
        if (pg_) {
            // One writing transaction at a time per schema, as in a database file: what a
            // transaction reads stays true until it commits (a record looked for and then
            // added cannot be added by another workstation in between). The BEGIN goes with
            // a try of the lock, in one round trip; only while another holds the lock is it
            // waited for, and the wait told as such.
            pg_->ensureUsable();
            pg_->forgetRefusal();
            pg_->execLater("BEGIN");
            const QString writers = QString("(%1, 1)").arg(pg_->lockSpace(0));
            try {
                if (pg_->queryValue("SELECT pg_try_advisory_xact_lock" + writers) != "t")
                    pg_->exec("SELECT pg_advisory_xact_lock" + writers, db::savesWaitText());
            } catch (...) {
                pg_->dropDeferred();
                PQclear(pg_->run("ROLLBACK"));
                throw;
            }
        } else {
            exec("BEGIN IMMEDIATE");
        }
        txFailed_ = false;
        txTables_.clear();
        lostTransactions().remove(this);
        ++txSerial_;
    }
    ++txDepth_;
}

void Database::writeAlone()
{
    if (!pg_ || txDepth_ > 0)
        return;
    // Sent ahead of the write: the two make one implicit transaction on the server, which
    // lets the lock go when it ends. The session's lock time-out bounds the wait, as a
    // database file's busy time-out does.
    pg_->execLater("SELECT pg_advisory_xact_lock" + QString("(%1, 1)").arg(pg_->lockSpace(0)).toLatin1());
}

void Database::commit()
{
    if (txDepth_ <= 0)
        throw DbError("No transaction is active", ErrGeneral);
    QString token;
    if (txDepth_ == 1 && pg_ && !txFailed_) {
        // The transaction's mark, written with it: found after a break at the commit, it
        // says that the transaction was written. Marks older than a day are cleared now and then.
        token = QUuid::createUuid().toString(QUuid::WithoutBraces);
        try {
            // Sent with the COMMIT, in the same round trip.
            pg_->ensureUsable();
            if (++commits_ % 200 == 1)
                pg_->execLater("DELETE FROM _qn_commits WHERE made < now() - interval '1 day'");
            pg_->execLater("INSERT INTO _qn_commits(token) VALUES('" + token.toLatin1() + "')");
        } catch (const DbError& e) {
            // Nothing of the transaction is written: it ends here, as a failed commit does.
            try {
                rollback();
            } catch (...) {
            }
            if (e.code() == ErrConnection && e.message() == PgConnection::lostMessage())
                throw DbError(transactionLostText(), ErrConnection);
            throw;
        }
    }
    if (--txDepth_ > 0)
        return;
    if (txFailed_) {
        const bool lost = lostTransactions().remove(this);
        if (pg_)
            pg_->dropDeferred();
        exec("ROLLBACK");
        noteWrite();
        locks_->transactionEnded();
        if (lost)
            throw DbError(transactionLostText(), ErrConnection);
        throw DbError(rolledBackText(), ErrGeneral);
    }
    try {
        if (pg_) {
            // A server transaction in which a statement failed ends in a rollback when committed.
            // The records' locks held until the end go back in the same trip.
            bool committed = false;
            try {
                committed = static_cast<PgLocks&>(*locks_).commit();
            } catch (const DbError& e) {
                if (e.code() != ErrConnection || token.isEmpty())
                    throw;
                // The connection broke at the commit: the server may have written the
                // transaction or not. Its mark tells, once the server can be asked again.
                settleLostCommit(token);
                noteWrite();
                locks_->transactionEnded();
                return;
            }
            if (!committed)
                throw DbError(rolledBackText(), ErrGeneral);
        } else {
            exec("COMMIT");
        }
    } catch (...) {
        if (pg_)
            pg_->dropDeferred();
        if (pg_ ? pg_->inTransaction() : !sqlite3_get_autocommit(db_)) {
            if (pg_)
                PQclear(pg_->run("ROLLBACK"));
            else
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        noteWrite();
        locks_->transactionEnded();
        throw;
    }
    noteCommitted();
    locks_->transactionEnded();
}

QString Database::rolledBackText() const
{
    // Undone by the server because a write sent ahead was refused: said in that write's words.
    if (pg_ && !pg_->refusedText().isEmpty())
        return pg_->refusedText();
    return QStringLiteral("The transaction was rolled back");
}

void Database::noteCommitted()
{
    for (int tableId : std::exchange(txTables_, {}))
        noteWrite(tableId);
}

void Database::rollback()
{
    if (txDepth_ <= 0)
        return;
    if (--txDepth_ > 0) {
        txFailed_ = true; // the outermost level undoes everything
        return;
    }
    lostTransactions().remove(this);
    if (pg_)
        pg_->dropDeferred(); // never sent: nothing to undo on the server
    if (pg_ ? pg_->inTransaction() : !sqlite3_get_autocommit(db_)) {
        if (pg_) {
            try {
                // The records' locks held until the end go back in the same trip.
                static_cast<PgLocks&>(*locks_).rollback();
            } catch (...) {
                noteWrite();
                locks_->transactionEnded();
                throw;
            }
        } else {
            exec("ROLLBACK");
        }
    }
    noteWrite();
    locks_->transactionEnded();
}

void Database::dropStatements()
{
    qDeleteAll(statements_);
    statements_.clear();
    ++statementsVersion_;
}

Statement& Database::statement(const QString& sql)
{
    auto it = statements_.find(sql);
    if (it != statements_.end()) {
        it.value()->reset();
        return *it.value();
    }
    auto* st = newStatement(sql).release();
    statements_.insert(sql, st);
    return *st;
}

void Database::exec(const QString& sql)
{
    if (pg_)
        return pg_->exec(sql);
    Statement::noteStart();
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "unknown error");
        sqlite3_free(err);
        const int ext = sqlite3_extended_errcode(db_);
        throw DbError(fileErrorText(ext, msg),
                      (ext & 0xff) == SQLITE_BUSY || (ext & 0xff) == SQLITE_LOCKED ? ErrRecordLocked : ErrGeneral);
    }
}

Database::ReadStamp Database::readStamp(int tableId)
{
    return ReadStamp{readTransaction(), tableId < 0 ? writeGen_ : tableWriteGeneration(tableId), dataVersion()};
}

bool Database::stillHolds(const ReadStamp& stamp, int tableId, bool version)
{
    if (stamp.tx != readTransaction() && txDepth_ > 0)
        return false;
    if (stamp.writes != (tableId < 0 ? writeGen_ : tableWriteGeneration(tableId)))
        return false;
    return !version || stamp.version == dataVersion();
}

qint64 Database::readDataVersion()
{
    if (pg_)
        return pg_->dataVersion();
    // The file-control form reads the counter without running a statement.
    unsigned int v = 0;
    if (sqlite3_file_control(db_, nullptr, SQLITE_FCNTL_DATA_VERSION, &v) == SQLITE_OK) {
        version_ = v;
    } else {
        Statement& st = statement("PRAGMA data_version");
        st.step();
        version_ = st.columnInt(0);
        st.reset();
    }
    versionStarts_ = Statement::starts();
    return version_;
}

void Database::snapshotTo(const QString& file)
{
    if (pg_)
        return snapshotServerTo(file);
    sqlite3* out = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString msg = out ? QString::fromUtf8(sqlite3_errmsg(out)) : QString("out of memory");
        sqlite3_close(out);
        throw DbError(QString("Cannot write %1: %2").arg(file, msg), ErrGeneral);
    }
    sqlite3_db_config(out, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(out, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // The copy reads this connection's file as a statement would.
    Statement::noteStart();
    sqlite3_backup* b = sqlite3_backup_init(out, "main", db_, "main");
    int rc = b ? sqlite3_backup_step(b, -1) : SQLITE_ERROR;
    sqlite3_backup_finish(b);
    if (rc == SQLITE_DONE)
        rc = sqlite3_exec(out, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    const QString msg = QString::fromUtf8(sqlite3_errmsg(out));
    sqlite3_close(out);
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw DbError(QString("Cannot copy %1 to %2: %3").arg(path_, file, msg), ErrGeneral);
}

Transaction::~Transaction()
{
    if (!done_) {
        try {
            db_.rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    done_ = true;
    db_.commit();
}

} // namespace db

namespace db {

void Database::snapshotServerTo(const QString& file)
{
    if (QFileInfo::exists(file) && !QFile::remove(file))
        throw DbError(QString("Cannot write %1").arg(file), ErrGeneral);
    // One read-only transaction sees every table as of the same moment. Every table is asked
    // for in one request; each answer is copied to the file as it comes in, and let go before
    // the next is read.
    const bool own = txDepth_ == 0;
    if (own)
        pg_->execLater("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    try {
        std::shared_ptr<Database> out(new Database(file, true, true));
        // The copy is thrown away whole when it fails, so it needs neither a journal nor a
        // flush to disk at every table's commit: those made the window stand still for most
        // of a second on a busy disk. The usual journal is set again once it is complete.
        out->exec("PRAGMA journal_mode=OFF");
        out->exec("PRAGMA synchronous=OFF");
        std::exception_ptr notCopied;
        for (const QString& name : tableNames()) {
            const TableDef def = tableDef(name);
            out->createTable(def);
            QString cols = "_recno";
            QString marks = "?";
            for (const FieldDef& f : def.fields) {
                cols += ", " + quoteIdent(f.name);
                marks += ", ?";
            }
            for (const IndexDef& ix : def.indexes) {
                cols += ", " + keyColumn(ix.tag);
                marks += ", ?";
            }
            const QString select = QString("SELECT %1 FROM %2 ORDER BY _recno").arg(cols, quoteIdent(def.name));
            const QString insert = QString("INSERT INTO %1 (%2) VALUES (%3)").arg(quoteIdent(def.name), cols, marks);
            PgConnection::Deferred read;
            read.text = select.toUtf8();
            // Made now: while the request reads its answers the connection takes no statement.
            std::shared_ptr<Statement> sel = newStatement(select);
            read.onAnswer = [out, sel, insert, &notCopied](pg_result* res) {
                if (notCopied || !res || PQresultStatus(res) != PGRES_TUPLES_OK)
                    return; // a failed read is the request's answer
                try {
                    sel->takeAnswer(res);
                    // The answer stays the request's to let go.
                    const auto giveBack = qScopeGuard([&sel] { sel->releaseAnswer(); });
                    auto ins = out->newStatement(insert);
                    Transaction tx(*out);
                    for (int row = 1; sel->step(); ++row) {
                        // A large table takes a while to copy: the window keeps painting.
                        if (row % 500 == 0)
                            PgConnection::windowTurn();
                        const int n = sel->columnCount();
                        for (int c = 0; c < n; ++c)
                            ins->bind(c + 1, sel->columnValue(c));
                        ins->exec();
                    }
                    tx.commit();
                } catch (...) {
                    notCopied = std::current_exception();
                }
            };
            pg_->defer(std::move(read));
        }
        pg_->flushDeferred();
        if (notCopied)
            std::rethrow_exception(notCopied);
        out->exec("PRAGMA journal_mode=DELETE");
    } catch (...) {
        pg_->dropDeferred();
        if (own)
            PQclear(pg_->run("ROLLBACK"));
        QFile::remove(file);
        throw;
    }
    if (own)
        exec("COMMIT");
}

} // namespace db
