#include "db/Table.h"

#include "db/DbError.h"
#include "db/FilterSql.h"
#include "db/LockFile.h"
#include "db/PgConnection.h"
#include "db/Statement.h"
#include "db/TablesOpening.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace db {
namespace {

// Whether two keys of an index are the same key (text keys compared without trailing blanks,
// as a seek compares them).
bool sameKey(const QVariant& a, const QVariant& b)
{
    const auto text = [](const QVariant& v) {
        return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
    };
    const auto isText = [](const QVariant& v) {
        return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
    };
    if (isText(a) || isText(b)) {
        QString x = text(a), y = text(b);
        while (x.endsWith(' '))
            x.chop(1);
        while (y.endsWith(' '))
            y.chop(1);
        return x == y;
    }
    return a == b || (!a.isNull() && !b.isNull() && a.toDouble() == b.toDouble());
}

} // namespace

namespace {

const QString MaxChar = QString::fromUcs4(U"\U0010FFFF");

// Records read ahead in one statement when moving on record by record: the window grows with
// every window read in the same direction, up to this many.
constexpr int MaxWindow = 1024;
// On a server each window costs a trip there: a long walk (a filtered one through a whole
// table) takes larger ones.
constexpr int ServerMaxWindow = 4096;
// A walk on a server starts with this many records, and its windows grow faster: there each
// statement costs a trip to the server.
constexpr int ServerFirstWindow = 8;
// A field not read in a walk's whole window of at least this many records is no longer read
// ahead.
constexpr size_t ForgetAfter = 64;
constexpr size_t ServerVersionEvery = 32;
// On a server, a whole record read for a walk brings up to this many of the window's next
// records with it in the same statement.
constexpr size_t ServerReadAhead = 64;
// A table sought on again whose records are no more than this many is read whole, in the
// order of the index sought on, for the seeks that follow.
constexpr int ServerWholeTable = 64;
// A walk that goes on past its first record within a scope most likely goes through the
// scope: its windows grow fast (on a server the next is the largest).
int windowGrowth(const Database& db, bool scoped)
{
    if (!db.isServer())
        return scoped ? 64 : 4;
    return scoped ? MaxWindow / ServerFirstWindow : 16;
}

int maxWindow(const Database& db) { return db.isServer() ? ServerMaxWindow : MaxWindow; }

QString rtrimmed(QString s)
{
    int n = s.size();
    while (n > 0 && s[n - 1] == ' ')
        --n;
    s.truncate(n);
    return s;
}

QByteArrayView rtrimmedBytes(QByteArrayView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return s.first(n);
}

// Whether a seek for the text key `want` found the stored key `got`, the first equal or higher.
bool textKeyFound(QByteArrayView got, QByteArrayView want, SeekMode mode)
{
    return mode == SeekMode::Partial ? got.startsWith(want) : rtrimmedBytes(got) == rtrimmedBytes(want);
}

// A scan's text with its "LIMIT ?" given as a number.
QString withLimit(const QString& sql, int limit)
{
    return sql.left(sql.size() - 1) + QString::number(limit);
}

// A key column holding a blob: never written by the engine, only found in a damaged file.
struct BlobKey {
    QByteArray bytes;
};

// A key exactly as stored, from a scan's unconverted column, so that a scan continues from
// exactly where it stopped whatever the stored bytes are: text keeps its stored bytes (text
// that is not valid UTF-8 would change when read as a string and, bound again as the place to
// go on from, would find the same record again and again), and a blob stays a blob.
QVariant keyValue(const RawRow::Cell& c, const char* bytes)
{
    switch (c.type) {
    case SQLITE_INTEGER: return QVariant(c.i);
    case SQLITE_FLOAT: return QVariant(c.d);
    case SQLITE_TEXT: return QVariant(QByteArray(bytes + c.off, c.len));
    case SQLITE_BLOB: return QVariant::fromValue(BlobKey{QByteArray(bytes + c.off, c.len)});
    default: return {};
    }
}

// The same for the key in a statement's column.
QVariant storedKey(const Statement& st, int c)
{
    RawRow::Cell cell;
    std::string bytes;
    RawRow::readCell(st, c, cell, bytes);
    return keyValue(cell, bytes.data());
}

// Binds a key as storedKey read it (or as a caller or the key expression gave it).
void bindKey(Statement& st, int i, const QVariant& key)
{
    if (key.typeId() == QMetaType::QByteArray)
        st.bindUtf8(i, key.toByteArray());
    else if (key.typeId() == QMetaType::QString && !key.isNull())
        st.bindText(i, *static_cast<const QString*>(key.constData()));
    else if (key.metaType() == QMetaType::fromType<BlobKey>())
        st.bind(i, QVariant(key.value<BlobKey>().bytes));
    else
        st.bind(i, key);
}

// Compares two keys as the database orders them: empty, then numbers, then text (by its
// UTF-8 bytes), then blobs.
int compareKeys(const QVariant& a, const QVariant& b)
{
    auto rank = [](const QVariant& v) {
        if (v.isNull())
            return 0;
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Double: return 1;
        case QMetaType::QString:
        case QMetaType::QByteArray: return 2;
        default: return 3;
        }
    };
    auto bytes = [](const QVariant& v) {
        if (v.typeId() == QMetaType::QString)
            return v.toString().toUtf8();
        if (v.typeId() == QMetaType::QByteArray)
            return v.toByteArray();
        return v.value<BlobKey>().bytes;
    };
    const int ra = rank(a), rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (ra == 0)
        return 0;
    if (ra == 1) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const int c = bytes(a).compare(bytes(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Expression context over the columns of a statement row: field i is read from column colOf[i].
class StatementContext : public RecordContext {
public:
    StatementContext(const QList<FieldDef>& fields, const Statement& st, const std::vector<int>& colOf)
        : fields_(fields), st_(st), colOf_(colOf) {}
    Value fieldValue(int index) const override
    {
        return toExprValue(fields_[index], fromColumn(fields_[index], st_, colOf_[index]));
    }

private:
    const QList<FieldDef>& fields_;
    const Statement& st_;
    const std::vector<int>& colOf_;
};

} // namespace

// ---- opening ----------------------------------------------------------------------------

Table::Table() = default;

Table::~Table()
{
    try {
        close();
    } catch (...) {
    }
}

void Table::setFolder(const QString& folder)
{
    folder_ = folder;
    file_.clear();
    db_.reset();
}

void Table::setDatabase(std::shared_ptr<Database> db)
{
    db_ = std::move(db);
    file_.clear();
}

void Table::setTableName(const QString& name)
{
    given_ = name;
    name_ = baseTableName(name);
}

void Table::setFile(const QString& path)
{
    file_ = path;
    folder_ = QFileInfo(path).absolutePath();
    given_ = QFileInfo(path).fileName();
    name_ = baseTableName(path);
    db_.reset();
}

void Table::setExclusive(bool exclusive) { exclusive_ = exclusive; }

void Table::open()
{
    if (isOpen())
        return;
    if (!db_) {
        if (!file_.isEmpty())
            db_ = Database::openFile(file_);
        else
            db_ = Database::openFolder(folder_);
    }
    if (!file_.isEmpty() && !db_->hasTable(name_)) {
        // A standalone file holds one table whatever the file is called.
        const QStringList names = db_->tableNames();
        if (names.size() == 1)
            name_ = names.first();
    }
    loadDefinition();
    // A shared open's lock goes with its first read (see below).
    const bool ok = exclusive_ ? db_->locks().openExclusive(tableId_) : db_->locks().openSharedAhead(tableId_);
    if (!ok)
        throw DbError(QString("Table %1 is in use elsewhere").arg(def_.name), ErrExclusive);
    openedExclusive_ = exclusive_;
    active_ = -1;
    whole_.clear();
    wholeIndex_ = -1;
    tooBigForWhole_ = false;
    lastSeek_ = LastSeek{};
    buildSql();
    state_ = TableState::Browse;
    setBlank();
    loaded_ = false;
    scopeOn_ = false;
    if (!pendingIndex_.isEmpty()) {
        try {
            setIndexName(pendingIndex_);
        } catch (...) {
            close();
            throw;
        }
    }
    if (!filterText_.isEmpty()) {
        try {
            useFilterExpression(filterBound_ ? Expression::parse(filterText_, def_.fields, filterParams_)
                                             : Expression::parse(filterText_, def_.fields));
        } catch (...) {
            close();
            throw;
        }
    }
    invalidateWindow();
    first();
    if (!exclusive_ && !db_->locks().confirmOpen(tableId_)) {
        // Open exclusively elsewhere: what the first read found is not this cursor's.
        forgetOpen();
        throw DbError(QString("Table %1 is in use elsewhere").arg(def_.name), ErrExclusive);
    }
    notify(TableEvent::Opened);
}

void Table::loadDefinition()
{
    def_ = db_->tableDef(name_); // throws naming the table when absent
    fieldNumbers_.clear();
    literalFields_.clear();
    tableId_ = db_->tableId(name_);
    indexes_.clear();
    for (const IndexDef& ix : def_.indexes)
        indexes_.emplace_back(def_.fields, ix);
}

Table::OpeningRead Table::openingRead(const std::shared_ptr<Database>& db, const QString& name, const QString& index)
{
    if (!db->isServer())
        return {};
    // A cursor that is never opened works the statements out as an open would.
    Table t;
    t.db_ = db;
    t.name_ = baseTableName(name);
    t.loadDefinition();
    t.buildSql();
    t.active_ = t.indexNumber(index);
    OpeningRead read;
    read.answered = t.firstWindowSql(Dir::Forward);
    for (int f = 0; f < t.fieldCount(); ++f)
        t.wantedList_.push_back(f);
    t.wantedChanged();
    read.sent = t.firstWindowWholeIfSmallSql();
    return read;
}

// The first window's statement with every field, which gives a small table's records whole (up
// to ServerWholeTable) and a larger table's first window, with the count of records in the
// index (up to one more than ServerWholeTable) as the last column: a look-up list's open then
// reads all it lists, and its seeks are answered from there, in the one request.
QString Table::firstWindowWholeIfSmallSql()
{
    const QString sql = firstWindowSql(Dir::Forward);
    if (sql.isEmpty())
        return sql;
    const QString table = quoteIdent(def_.name);
    QString whole = scanSql(Dir::Forward, From::Start, false, true).sql;
    const QString from = " FROM " + table + " WHERE ";
    const qsizetype at = whole.indexOf(from);
    if (at < 0 || !whole.endsWith(QLatin1String(" LIMIT ?")))
        return sql;
    whole.insert(at, ", (SELECT _n FROM _small)");
    whole.chop(1);
    whole += QString("(SELECT CASE WHEN _n <= %1 THEN %1 ELSE %2 END FROM _small)").arg(ServerWholeTable).arg(ServerFirstWindow);
    return smallCountSql() + whole;
}

// The start of a statement that counts the records of the active index (of the table in
// record-number order), up to one more than ServerWholeTable, as _n of _small.
QString Table::smallCountSql() const
{
    QString rows = "SELECT 1 FROM " + quoteIdent(def_.name);
    if (active_ >= 0)
        rows += " WHERE " + keyColumnSql() + " IS NOT NULL";
    return QString("WITH _small AS (SELECT count(*) AS _n FROM (%1 LIMIT %2) _rows) ").arg(rows).arg(ServerWholeTable + 1);
}

void Table::close()
{
    if (!isOpen())
        return;
    if (state_ == TableState::Edit || state_ == TableState::Insert)
        cancel();
    releaseLock();
    if (openedExclusive_)
        db_->locks().closeExclusive(tableId_);
    else
        db_->locks().closeShared(tableId_);
    forgetOpen();
    notify(TableEvent::Closed);
}

void Table::forgetOpen()
{
    state_ = TableState::Inactive;
    hasPos_ = false;
    pending_ = {};
    eof_ = bof_ = true;
    invalidateWindow();
    useFilterExpression(nullptr);
    if (!file_.isEmpty() || !folder_.isEmpty())
        db_.reset(); // reopened from the folder or file next time
}

bool Table::downgradeToShared()
{
    checkOpen();
    if (!openedExclusive_)
        return true;
    if (!db_->locks().downgradeToShared(tableId_))
        return false;
    openedExclusive_ = false;
    exclusive_ = false;
    return true;
}

bool Table::upgradeToExclusive()
{
    checkOpen();
    if (openedExclusive_)
        return true;
    if (!db_->locks().upgradeToExclusive(tableId_))
        return false;
    openedExclusive_ = true;
    exclusive_ = true;
    return true;
}

void Table::checkOpen() const
{
    if (!isOpen())
        throw DbError(QString("Table %1 is not open").arg(name_), ErrGeneral);
    // A record added and not answered yet: its number before the position is used. A new
    // record being made does not use it (see insert and post).
    if (pending_.recno && state_ != TableState::Insert)
        const_cast<Table*>(this)->settleInsert();
}

qint64 Table::recNo() const
{
    if (pending_.recno)
        const_cast<Table*>(this)->settleInsert();
    return hasPos_ ? posRecno_ : 0;
}

void Table::settleInsert()
{
    const std::shared_ptr<qint64> answer = pending_.recno;
    if (!answer)
        return;
    // Sent now when nothing else has taken it yet; an error of what was sent is thrown here,
    // as the request that took it would have thrown it.
    if (*answer == 0 && db_ && db_->server())
        db_->server()->flushDeferred();
    const qint64 provisional = std::exchange(pending_, {}).provisional;
    const qint64 recno = *answer;
    const auto settled = [&](Pos& p) {
        if (p.recno != provisional)
            return false;
        p.recno = recno;
        if (p.key.typeId() == QMetaType::LongLong && p.key.toLongLong() == provisional)
            p.key = QVariant(recno);
        return true;
    };
    if (recno > 0) {
        if (hasPos_ && posRecno_ == provisional) {
            Pos p{positionKey(), posRecno_};
            settled(p);
            posRecno_ = p.recno;
            posKey_ = p.key;
            posKeyMade_ = true;
        }
        if (known_.recno == provisional)
            known_.recno = recno;
        if (beforeInsert_)
            settled(*beforeInsert_);
        return;
    }
    // Not added (its transaction undone, or its answer lost): the cursor is on no record.
    if (hasPos_ && posRecno_ == provisional && state_ == TableState::Browse)
        setEmptyPosition();
    if (known_.recno == provisional)
        known_.tx = 0;
    if (beforeInsert_ && beforeInsert_->recno == provisional)
        beforeInsert_.reset();
}

// ---- index, scope, filter ---------------------------------------------------------------

void Table::setIndexName(const QString& tag)
{
    if (!isOpen()) {
        pendingIndex_ = tag;
        return;
    }
    const int found = indexNumber(tag);
    pendingIndex_ = tag;
    if (found == active_)
        return;
    active_ = found;
    scopeOn_ = false;
    tooBigForWhole_ = false;
    invalidateWindow();
    // Stay on the same record, now positioned by its key in the new order.
    if (hasPos_ && state_ == TableState::Browse) {
        const qint64 r = recNo();
        const bool wasEof = eof_, wasBof = bof_;
        if (!gotoRecord(r))
            first();
        eof_ = wasEof && wasBof ? eof_ : false;
        bof_ = wasEof && wasBof ? bof_ : false;
    }
}

int Table::indexNumber(const QString& tag) const
{
    int found = -1;
    if (!tag.isEmpty()) {
        for (size_t i = 0; i < indexes_.size(); ++i)
            if (indexes_[i].def().tag.compare(tag, Qt::CaseInsensitive) == 0)
                found = static_cast<int>(i);
        if (found < 0)
            throw DbError(QString("Index %1 does not exist on table %2").arg(tag, def_.name), ErrNotFound);
    }
    return found;
}

QString Table::indexName() const
{
    if (!isOpen())
        return pendingIndex_;
    return active_ >= 0 ? indexes_[active_].def().tag : QString();
}

void Table::setScope(const QVariant& low, const QVariant& high)
{
    checkOpen();
    if (active_ < 0)
        throw DbError(QString("A scope on table %1 needs an active index").arg(def_.name), ErrGeneral);
    const IndexKey& ix = indexes_[active_];
    scopeLo_ = ix.normalise(low);
    scopeHi_ = ix.normalise(high);
    if (scopeHi_.typeId() == QMetaType::QString)
        scopeHi_ = QVariant(scopeHi_.toString() + MaxChar);
    scopeOn_ = true;
    invalidateWindow();
}

void Table::cancelScope()
{
    scopeOn_ = false;
    invalidateWindow();
}

void Table::useFilterExpression(std::shared_ptr<const Expression> e)
{
    filterSql_ = e && db_ ? std::make_shared<const FilterCondition>(e, def_.fields, db_->isServer()) : nullptr;
    filterExpr_ = std::move(e);
    sqlScan_.clear();
}

bool Table::sqlFilter() const { return filtered_ && filterSql_ && filterSql_->any(); }

bool Table::clientFilter() const { return filtered_ && filterExpr_ && !(filterSql_ && filterSql_->exact()); }

void Table::setFilter(const QString& expression)
{
    const QString text = expression.trimmed();
    if (isOpen() && !text.isEmpty())
        useFilterExpression(Expression::parse(text, def_.fields)); // throws before anything changes
    else if (text.isEmpty())
        useFilterExpression(nullptr);
    filterText_ = text;
    filterParams_.clear();
    filterBound_ = false;
    sqlScan_.clear();
    invalidateWindow();
}

void Table::setFilter(const QString& expression, const QStringList& params)
{
    const QString text = expression.trimmed();
    if (isOpen() && !text.isEmpty())
        useFilterExpression(Expression::parse(text, def_.fields, params)); // throws before anything changes
    else if (text.isEmpty())
        useFilterExpression(nullptr);
    filterText_ = text;
    filterParams_ = params;
    filterBound_ = !text.isEmpty();
    sqlScan_.clear();
    invalidateWindow();
}

void Table::setFiltered(bool on)
{
    filtered_ = on;
    invalidateWindow();
}

// ---- scanning ---------------------------------------------------------------------------

QString Table::keyColumnSql() const
{
    return active_ >= 0 ? quoteIdent("_k_" + indexes_[active_].def().tag.toUpper()) : QString("_recno");
}

Statement& Table::statement(CachedStatement& c, const QString& sql)
{
    if (c.st && c.version == db_->statementsVersion()) {
        c.st->reset();
        return *c.st;
    }
    c.st = &db_->statement(sql);
    c.version = db_->statementsVersion();
    return *c.st;
}

void Table::buildSql()
{
    const QString table = quoteIdent(def_.name);
    sqlColumns_.clear();
    QString cols, marks, sets;
    for (const FieldDef& f : def_.fields) {
        const QString c = quoteIdent(f.name);
        sqlColumns_ += ", " + c;
        cols += (cols.isEmpty() ? "" : ", ") + c;
        marks += marks.isEmpty() ? "?" : ", ?";
        sets += (sets.isEmpty() ? "" : ", ") + c + " = ?";
    }
    for (const IndexKey& ix : indexes_) {
        const QString k = quoteIdent("_k_" + ix.def().tag.toUpper());
        cols += ", " + k;
        marks += ", ?";
        sets += ", " + k + " = ?";
    }
    sqlLoad_ = QString("SELECT _recno%1 FROM %2 WHERE _recno = ?").arg(sqlColumns_, table);
    sqlLoadMany_ = QString("SELECT _recno%1 FROM %2 WHERE _recno = ANY(CAST(? AS bigint[]))").arg(sqlColumns_, table);
    sqlInsert_ = QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols, marks);
    if (db_->isServer())
        sqlInsert_ += " RETURNING _recno"; // the new record number comes back with the insert
    sqlUpdate_ = QString("UPDATE %1 SET %2 WHERE _recno = ?").arg(table, sets);
    sqlDelete_ = QString("DELETE FROM %1 WHERE _recno = ?").arg(table);
    stLoad_ = stInsert_ = stUpdate_ = stDelete_ = stLoadMany_ = CachedStatement();
    wanted_.assign(def_.fields.size(), 0);
    wantedList_.clear();
    wantedChanged();
}

// `start` says how the scan goes on from a place (see From). In record-number order a place is
// its number alone.
Table::ScanSql& Table::scanSql(Dir dir, From start, bool inclusive, bool withValues, bool paged, bool allFields)
{
    const bool indexed = active_ >= 0;
    const bool useFilter = clientFilter();
    const bool inSql = sqlFilter();
    if (!indexed && start != From::Start)
        start = From::Place;
    const bool from = start != From::Start;
    const int key = (active_ + 1) << 10 | (dir == Dir::Forward ? 1 : 0) | static_cast<int>(start) << 1 |
                    (inclusive ? 8 : 0) | (withValues ? 16 : 0) | (useFilter ? 32 : 0) | (scopeOn_ ? 64 : 0) |
                    (paged ? 128 : 0) | (inSql ? 256 : 0) | (allFields ? 512 : 0);
    auto it = sqlScan_.find(key);
    if (it != sqlScan_.end())
        return it.value();

    const bool forward = sqlForward(dir);
    const QString k = keyColumnSql();
    QString sql = "SELECT _recno";
    sql += indexed ? ", " + k : QString(", _recno");
    // A filtered scan reads the fields the filter needs first, then (with values) the fields
    // the program reads, which it keeps for the records that pass.
    if (useFilter)
        for (int f : filterExpr_->fieldsUsed())
            sql += ", " + quoteIdent(def_.fields[f].name);
    if (allFields)
        sql += sqlColumns_;
    else if (withValues)
        sql += sqlWanted_;
    sql += " FROM " + quoteIdent(def_.name) + " WHERE 1=1";
    // Records outside the index's condition have no key; any comparison with the key leaves
    // them out as well.
    if (indexed && !scopeOn_ && !from)
        sql += " AND " + k + " IS NOT NULL";
    // A scan that goes on from a place within the scope has that place as its bound on that
    // side, so that the database seeks to it instead of reading from the scope's start.
    if (scopeOn_ && (!from || !forward))
        sql += " AND " + k + " >= ?";
    if (scopeOn_ && (!from || forward))
        sql += " AND " + k + " <= ?";
    if (inSql)
        sql += " AND " + filterSql_->sql();
    const char* op = forward ? (inclusive ? ">=" : ">") : (inclusive ? "<=" : "<");
    switch (start) {
    case From::Start: break;
    case From::Key: sql += QString(" AND %1 %2 ?").arg(k, op); break;
    case From::SameKey: sql += QString(" AND %1 = ? AND _recno %2 ?").arg(k, op); break;
    case From::Place:
        if (indexed)
            sql += QString(" AND (%1, _recno) %2 (?, ?)").arg(k, op);
        else
            sql += QString(" AND _recno %1 ?").arg(op);
        break;
    }
    if (indexed)
        sql += forward ? QString(" ORDER BY %1, _recno").arg(k) : QString(" ORDER BY %1 DESC, _recno DESC").arg(k);
    else
        sql += forward ? " ORDER BY _recno" : " ORDER BY _recno DESC";
    if (!useFilter || paged)
        sql += " LIMIT ?";
    return sqlScan_.insert(key, ScanSql{sql, {}}).value();
}

bool Table::sqlForward(Dir dir) const
{
    const bool desc = active_ >= 0 && indexes_[active_].def().descending;
    return (dir == Dir::Forward) != desc;
}

const Table::Pos* Table::withinScope(Dir dir, const Pos* from) const
{
    if (!from || !scopeOn_ || from->key.isNull())
        return from;
    // A place before the scope's start (in the scan's direction): the scan starts at the scope.
    const bool before = sqlForward(dir) ? compareKeys(from->key, scopeLo_) < 0 : compareKeys(from->key, scopeHi_) > 0;
    return before ? nullptr : from;
}

void Table::bindScope(Statement& st, int& p, Dir dir, bool from) const
{
    if (!scopeOn_)
        return;
    const bool forward = sqlForward(dir);
    if (!from || !forward)
        st.bind(p++, scopeLo_);
    if (!from || forward)
        st.bind(p++, scopeHi_);
}

// A filtered scan on a server: the records come in pages of growing size, so a scan that
// stops early does not fetch the rest of the table, and one that goes on costs few trips.
// With values, the fields the program reads come with each page, for the records that pass.
// `out` is empty, made ready for the values or not.
void Table::scanFilteredInPages(RowBlock& out, Dir dir, const Pos* from, int want, bool inclusive, bool withValues)
{
    const bool indexed = active_ >= 0;
    std::vector<int> colOf(def_.fields.size(), -1);
    int col = 2;
    for (int f : filterExpr_->fieldsUsed())
        colOf[f] = col++;
    const int valuesColumn = col;
    Pos cursor;
    from = withinScope(dir, from);
    bool haveFrom = from != nullptr;
    if (from)
        cursor = *from;
    int page = std::clamp(want * 8, 64, 16384);
    bool allFields = readsAllFieldsAhead(out, withValues, page);
    const int fields = def_.fields.size();
    for (;;) {
        const QString sql = withLimit(
            scanSql(dir, haveFrom ? From::Place : From::Start, inclusive, withValues, true, allFields).sql, page);
        Statement& st = db_->statement(sql);
        int p = 1;
        bindScope(st, p, dir, haveFrom);
        if (sqlFilter())
            filterSql_->bind(st, p);
        if (haveFrom) {
            if (indexed)
                bindKey(st, p++, cursor.key);
            st.bindInt(p++, cursor.recno);
        }
        int rows = 0;
        try {
            StatementContext ctx(def_.fields, st, colOf);
            while (st.step()) {
                ++rows;
                const qint64 r = st.columnInt(0);
                cursor = Pos{indexed ? storedKey(st, 1) : QVariant(r), r};
                if (static_cast<int>(out.size()) < want && filterExpr_->evaluateLogical(ctx)) {
                    out.add(st, valuesColumn, !indexed);
                    if (allFields)
                        keepAhead(st, valuesColumn, fields);
                }
            }
        } catch (...) {
            st.reset();
            throw;
        }
        st.reset();
        if (allFields) {
            markReadAhead();
            allFields = false;
        }
        if (static_cast<int>(out.size()) >= want || rows < page)
            return;
        haveFrom = true;
        inclusive = false;
        page = std::min(page * 4, 16384);
    }
}

void Table::scan(RowBlock& out, Dir dir, const Pos* from, int want, bool inclusive, bool withValues)
{
    if (&out == &window_)
        keepPositionKey();
    if (withValues) {
        if (!wantedSlots_)
            wantedSlots_ = RawRow::slotsOf(wantedList_, def_.fields.size());
        out.restart(wantedList_, wantedSlots_);
    } else {
        out.restart();
    }
    if (clientFilter() && db_->isServer()) {
        scanFilteredInPages(out, dir, from, want, inclusive, withValues);
        return;
    }
    from = withinScope(dir, from);
    if (!from || active_ < 0) {
        scanPart(out, dir, from, from ? From::Place : From::Start, want, inclusive, withValues);
        return;
    }
    // From the first record of a key on (a seek): the key alone bounds the scan.
    if (inclusive && from->recno == (sqlForward(dir) ? 0 : std::numeric_limits<qint64>::max())) {
        scanPart(out, dir, from, From::Key, want, true, withValues);
        return;
    }
    // A file's database checks a bound of a key and a record number on every record it reads,
    // but seeks on a key alone and on a record number within one key: the rest of the place's
    // own key is read first, then the keys after it. A server seeks on the pair itself.
    if (db_->isServer()) {
        scanPart(out, dir, from, From::Place, want, inclusive, withValues);
        return;
    }
    scanPart(out, dir, from, From::SameKey, want, inclusive, withValues);
    const int got = static_cast<int>(out.size());
    if (got < want)
        scanPart(out, dir, from, From::Key, want - got, false, withValues);
}

// One statement of a scan: adds up to `want` records to `out`.
void Table::scanPart(RowBlock& out, Dir dir, const Pos* from, From start, int want, bool inclusive, bool withValues)
{
    const bool useFilter = clientFilter();
    std::vector<int> colOf;
    int valuesColumn = 2; // where the fields the program reads begin
    if (useFilter) {
        colOf.assign(def_.fields.size(), -1);
        for (int f : filterExpr_->fieldsUsed())
            colOf[f] = valuesColumn++;
    }
    // A server is given the number of records in the text: it plans a statement with a known
    // limit well once and keeps that plan.
    const bool server = db_->isServer();
    const bool allFields = server && readsAllFieldsAhead(out, withValues, want);
    ScanSql& sql = scanSql(dir, start, inclusive, withValues, false, allFields);
    Statement& st = server ? db_->statement(withLimit(sql.sql, want)) : statement(sql.cached, sql.sql);
    int p = 1;
    bindScope(st, p, dir, start != From::Start);
    if (sqlFilter())
        filterSql_->bind(st, p);
    if (start != From::Start && active_ >= 0)
        bindKey(st, p++, from->key);
    if (start == From::Place || start == From::SameKey)
        st.bindInt(p++, from->recno);
    if (!useFilter && !server)
        st.bindInt(p++, want);

    const size_t target = out.size() + static_cast<size_t>(want);
    try {
        const int fields = def_.fields.size();
        if (useFilter) {
            StatementContext ctx(def_.fields, st, colOf);
            while (out.size() < target && st.step())
                if (filterExpr_->evaluateLogical(ctx)) {
                    out.add(st, valuesColumn, active_ < 0);
                    if (allFields)
                        keepAhead(st, valuesColumn, fields);
                }
        } else {
            while (st.step()) {
                out.add(st, valuesColumn, active_ < 0);
                if (allFields)
                    keepAhead(st, valuesColumn, fields);
            }
        }
    } catch (...) {
        st.reset();
        if (allFields)
            ahead_.clear();
        throw;
    }
    st.reset();
    if (allFields)
        markReadAhead();
}

// On a server, a walk's first window (a filtered walk's first page), before the walk has shown
// which fields it reads, brings every field of its records, which the walk would otherwise ask
// for next. When it does, what was read ahead before is dropped.
bool Table::readsAllFieldsAhead(const RowBlock& out, bool withValues, int rows)
{
    const bool all = withValues && &out == &window_ && wantedList_.empty() && rows <= ServerWholeTable;
    if (all)
        ahead_.clear();
    return all;
}

// The records read ahead are good while nothing is written here or announced from elsewhere.
void Table::markReadAhead()
{
    aheadGen_ = db_->writeGeneration();
    aheadVer_ = db_->dataVersion();
}

// Keeps the statement's current record, every field from column `first` on, as read ahead.
void Table::keepAhead(const Statement& st, int first, int fields)
{
    auto row = std::make_unique<RawRow>();
    row->read(st, first, fields);
    ahead_[st.columnInt(0)] = std::move(row);
}

bool Table::windowValid()
{
    // On a server, a window that reached the last record in its direction stays good when it
    // is used up: the end is known without asking, as long as no notification says otherwise.
    // A database file's version is not read afresh without a statement, so there the end is
    // asked for again.
    const size_t left = window_.size() - std::min(windowAt_, window_.size());
    if ((left == 0 && (!windowToEnd_ || !db_->isServer())) || windowGen_ != db_->writeGeneration())
        return false;
    // A database file's version moves only when a statement starts; a server's comes as
    // notifications read from the connection, a system call each time, so a walk reads them
    // every so many records.
    if (db_->isServer() && left % ServerVersionEvery != 0)
        return true;
    return windowVer_ == db_->dataVersion();
}

// The walk went through the whole window, one long enough to tell which fields its loop reads.
bool Table::windowReadThrough() const
{
    return window_.hasFields() && window_.size() >= ForgetAfter && windowAt_ >= window_.size();
}

void Table::invalidateWindow()
{
    keepPositionKey();
    window_.restart();
    windowAt_ = 0;
    windowToEnd_ = false;
    windowFromEnd_ = false;
    emptyFromEnd_ = false;
    windowSize_ = 1;
    ahead_.clear();
}

void Table::moveTo(const Pos& p)
{
    hasPos_ = true;
    posKey_ = p.key;
    posKeyMade_ = true;
    posRecno_ = p.recno;
    eof_ = bof_ = false;
    loaded_ = false;
}

void Table::moveTo(RowBlock& rows, size_t r)
{
    hasPos_ = true;
    posRecno_ = rows.recno(r);
    posKeyCell_ = rows.key(r);
    // A key's bytes stay in the walk's window until it is read again (keepPositionKey);
    // from any other block they are copied.
    posKeyInWindow_ = &rows == &window_;
    if (!posKeyInWindow_)
        copyPositionKeyBytes(rows.keyBytes());
    posKeyMade_ = false;
    eof_ = bof_ = false;
    loaded_ = false;
    if (rows.hasFields()) {
        rows.swapRow(r, raw_);
        forgetConverted();
    }
}

const QVariant& Table::positionKey() const
{
    if (!posKeyMade_) {
        posKey_ = keyValue(posKeyCell_, posKeyInWindow_ ? window_.keyBytes() : posKeyBytes_.data());
        posKeyMade_ = true;
    }
    return posKey_;
}

// Before the window is emptied or read again: a position's key still in it is copied out.
void Table::keepPositionKey()
{
    if (!posKeyInWindow_)
        return;
    posKeyInWindow_ = false;
    if (!posKeyMade_)
        copyPositionKeyBytes(window_.keyBytes());
}

// The position's key bytes (text or blob), from the block they were read into, into its own.
void Table::copyPositionKeyBytes(const char* blockBytes)
{
    if (posKeyCell_.type != SQLITE_TEXT && posKeyCell_.type != SQLITE_BLOB)
        return;
    posKeyBytes_.assign(blockBytes + posKeyCell_.off, posKeyCell_.len);
    posKeyCell_.off = 0;
}

void Table::setEmptyPosition()
{
    hasPos_ = false;
    posKey_ = QVariant();
    posKeyMade_ = true;
    posRecno_ = 0;
    eof_ = bof_ = true;
    loaded_ = false;
    invalidateWindow();
}

void Table::setEndPosition()
{
    setEmptyPosition();
    bof_ = false;
}

void Table::checkBrowse()
{
    checkOpen();
    if (state_ == TableState::Edit || state_ == TableState::Insert)
        post();
}

void Table::first() { startWalk(Dir::Forward); }

void Table::last() { startWalk(Dir::Backward); }

// To the first record in the walk's direction.
void Table::startWalk(Dir dir)
{
    checkBrowse();
    // On a server, a walk started again on its first record, with nothing read, written or
    // announced since the window was read from that end (first() on a table just opened),
    // stays where it is instead of reading the same records again. Not under a filter: one
    // may depend on the clock, which has moved since.
    if (db_->isServer() && windowFromEnd_ && !(filtered_ && filterExpr_) && windowDir_ == dir && windowAt_ == 1 &&
        hasPos_ && !window_.empty() && posRecno_ == window_.recno(0) && windowGen_ == db_->writeGeneration() &&
        windowVer_ == db_->dataVersion()) {
        eof_ = bof_ = false;
        notify(TableEvent::Scrolled);
        return;
    }
    // The same for a table the open found empty: it is still empty.
    if (db_->isServer() && emptyFromEnd_ && !(filtered_ && filterExpr_) && windowDir_ == dir &&
        windowGen_ == db_->writeGeneration() && windowVer_ == db_->dataVersion()) {
        notify(TableEvent::Scrolled);
        return;
    }
    // A loop that went through the whole window before has ended: what it read tells which
    // fields the next one reads too.
    countReadsAfresh(windowReadThrough());
    invalidateWindow();
    // A walk begins here: on a server the next few records come with the first one.
    const int n = db_->isServer() ? ServerFirstWindow : 1;
    bool whole = false;
    if (!firstWindowReadAhead(dir, whole))
        scan(window_, dir, nullptr, n, false, true);
    if (window_.empty()) {
        setEmptyPosition();
        emptyFromEnd_ = true;
        windowDir_ = dir;
        windowGen_ = db_->writeGeneration();
        windowVer_ = db_->dataVersion();
    } else {
        moveTo(window_, 0);
        windowAt_ = 1;
        windowToEnd_ = whole || static_cast<int>(window_.size()) < n;
        windowFromEnd_ = true;
        windowDir_ = dir;
        windowSize_ = n;
        windowGen_ = db_->writeGeneration();
        windowVer_ = db_->dataVersion();
    }
    notify(TableEvent::Scrolled);
}

// The statement of a walk's first window on a server when it binds no values (no scope, no
// filter), as scan sends it.
QString Table::firstWindowSql(Dir dir)
{
    if (!db_->isServer() || scopeOn_ || clientFilter() || sqlFilter())
        return QString();
    return withLimit(scanSql(dir, From::Start, false, true).sql, ServerFirstWindow);
}

// The first window of a walk from an answer read ahead (see TablesOpening), which holds every
// field of its records as well: those are kept as the walk's whole records read ahead, so its
// first reads of fields need no trip either. False when there is no such answer.
bool Table::firstWindowReadAhead(Dir dir, bool& whole)
{
    const QString sql = firstWindowSql(dir);
    std::unique_ptr<Statement> answer = sql.isEmpty() ? nullptr : TablesOpening::takeReadAhead(*db_, sql);
    if (!answer)
        return false;
    keepPositionKey();
    if (!wantedSlots_)
        wantedSlots_ = RawRow::slotsOf(wantedList_, def_.fields.size());
    window_.restart(wantedList_, wantedSlots_);
    ahead_.clear();
    // The answer's columns: record number, key, then every field (the walk reads none yet:
    // its statement's text names no fields), and the count of records when it was asked for.
    const int fields = def_.fields.size();
    const bool counted = answer->columnCount() == fields + 3;
    qint64 count = -1;
    std::vector<WholeRecord> read;
    while (answer->step()) {
        window_.add(*answer, 2, active_ < 0);
        auto row = std::make_unique<RawRow>();
        row->read(*answer, 2, fields);
        if (counted) {
            count = answer->columnInt(fields + 2);
            if (count <= ServerWholeTable && active_ >= 0)
                read.push_back(WholeRecord{storedKey(*answer, 1), answer->columnInt(0), *row});
        }
        ahead_[answer->columnInt(0)] = std::move(row);
    }
    markReadAhead();
    // A small table came whole: a walk through it reads nothing more, and its seeks on this
    // index are answered from it as from one read whole (see seekInWhole).
    whole = counted && static_cast<qint64>(window_.size()) == count;
    if (count > ServerWholeTable)
        tooBigForWhole_ = true;
    else if (whole && active_ >= 0 && !indexes_[active_].def().descending) {
        whole_ = std::move(read);
        wholeIndex_ = active_;
        wholeShape_ = seekShape();
        wholeTx_ = wholeTransaction();
        wholeGen_ = wholeGeneration();
        wholeVer_ = aheadVer_;
    }
    return true;
}

void Table::next()
{
    checkBrowse();
    if (!hasPos_) {
        eof_ = true;
        return;
    }
    step(Dir::Forward);
}

void Table::prior()
{
    checkBrowse();
    if (!hasPos_) {
        // From the end of the table (after a seek past the last key) back to the last record.
        if (eof_ && !bof_)
            last();
        else
            bof_ = true;
        return;
    }
    step(Dir::Backward);
}

// One record on from the current one, from the window read ahead in that direction; at the
// end, the position stays and the end flag of that direction is set.
void Table::step(Dir dir)
{
    if (!(windowDir_ == dir && windowValid())) {
        const bool sequential = windowDir_ == dir && windowGen_ == db_->writeGeneration();
        countReadsAfresh(sequential && windowReadThrough());
        windowSize_ = sequential ? std::min(windowSize_ * windowGrowth(*db_, scopeOn_), maxWindow(*db_)) : 1;
        windowDir_ = dir;
        const Pos from{positionKey(), posRecno_};
        ahead_.clear();
        windowFromEnd_ = false;
        scan(window_, dir, &from, windowSize_, false, windowSize_ > 1);
        windowAt_ = 0;
        windowToEnd_ = static_cast<int>(window_.size()) < windowSize_;
        windowGen_ = db_->writeGeneration();
        windowVer_ = db_->dataVersion();
    }
    if (windowAt_ >= window_.size()) {
        eof_ = dir == Dir::Forward;
        bof_ = dir == Dir::Backward;
    } else {
        moveTo(window_, windowAt_++);
    }
    notify(TableEvent::Scrolled);
}

bool Table::isEmpty()
{
    checkOpen();
    if (state_ == TableState::Insert)
        return false;
    RowBlock rows;
    scan(rows, Dir::Forward, nullptr, 1);
    return rows.empty();
}

std::unique_ptr<RawRow> Table::readAt(qint64 recno, Pos& p)
{
    p = Pos{QVariant(recno), recno};
    std::unique_ptr<RawRow> row;
    if (active_ >= 0 && recno > 0) {
        // The record and its key in the active index, in one statement.
        const int fields = def_.fields.size();
        Statement& st = db_->statement(
            QString("SELECT _recno%1, %2 FROM %3 WHERE _recno = ?").arg(sqlColumns_, keyColumnSql(), quoteIdent(def_.name)));
        st.bindInt(1, recno);
        try {
            if (st.step()) {
                row = std::make_unique<RawRow>();
                row->read(st, 1, fields);
                p.key = storedKey(st, fields + 1);
            }
        } catch (...) {
            st.reset();
            throw;
        }
        st.reset();
    } else if (recno > 0) {
        row = loadRecord(recno);
    }
    return row;
}

bool Table::gotoRecord(qint64 recno)
{
    checkBrowse();
    Pos p;
    std::unique_ptr<RawRow> row = readAt(recno, p);
    if (!row)
        return false;
    invalidateWindow();
    moveTo(p);
    setRow(std::move(row));
    notify(TableEvent::Scrolled);
    return true;
}

Table::Bookmark Table::bookmark()
{
    Bookmark mark;
    mark.recno = recNo();
    if (!db_ || !db_->isServer() || !hasPos_ || state_ != TableState::Browse || !raw_ || !loaded_)
        return mark;
    mark.key = positionKey();
    // A walk's record holds the fields it read; the whole record, when it was read ahead,
    // goes with the mark, since going back leaves the read-ahead behind.
    if (!raw_->complete())
        if (auto whole = takeAhead(posRecno_))
            raw_ = std::move(whole);
    mark.row = std::make_shared<const RawRow>(*raw_);
    mark.tx = wholeTransaction();
    mark.writes = db_->tableWriteGeneration(tableId_);
    mark.version = db_->dataVersion();
    return mark;
}

bool Table::returnTo(const Bookmark& mark)
{
    if (!mark.row || !isOpen() || state_ != TableState::Browse || !readUsable(mark.tx) ||
        mark.writes != db_->tableWriteGeneration(tableId_) || mark.version != db_->dataVersion())
        return gotoRecord(mark.recno);
    invalidateWindow();
    moveTo(Pos{mark.key, mark.recno});
    setRow(std::make_unique<RawRow>(*mark.row));
    notify(TableEvent::Scrolled);
    return true;
}

qint64 Table::recordCount()
{
    checkOpen();
    if (clientFilter()) {
        qint64 n = 0;
        RowBlock chunk;
        scan(chunk, Dir::Forward, nullptr, 4096);
        while (!chunk.empty()) {
            n += static_cast<qint64>(chunk.size());
            if (chunk.size() < 4096)
                break;
            const size_t r = chunk.size() - 1;
            const Pos last{keyValue(chunk.key(r), chunk.keyBytes()), chunk.recno(r)};
            scan(chunk, Dir::Forward, &last, 4096);
        }
        return n;
    }
    QString sql = "SELECT COUNT(*) FROM " + quoteIdent(def_.name) + " WHERE 1=1";
    const QString k = keyColumnSql();
    if (active_ >= 0)
        sql += " AND " + k + " IS NOT NULL";
    if (scopeOn_)
        sql += " AND " + k + " >= ? AND " + k + " <= ?";
    if (sqlFilter())
        sql += " AND " + filterSql_->sql();
    Statement& st = db_->statement(sql);
    int p = 1;
    if (scopeOn_) {
        st.bind(p++, scopeLo_);
        st.bind(p++, scopeHi_);
    }
    if (sqlFilter())
        filterSql_->bind(st, p);
    st.step();
    const qint64 n = st.columnInt(0);
    st.reset();
    return n;
}

bool Table::seek(const QVariant& key, SeekMode mode)
{
    checkBrowse();
    if (active_ < 0)
        throw DbError(QString("A seek on table %1 needs an active index").arg(def_.name), ErrGeneral);
    invalidateWindow();
    const IndexKey& ix = indexes_[active_];
    const QVariant k = ix.normalise(key);
    if (known_.soughtIndex == active_ && known_.soughtMode == mode && known_.soughtRecno == posRecno_ &&
        known_.soughtTx == known_.tx && hasPos_ && rowKnown() && sameKey(known_.soughtKey, k)) {
        // Sought again on the same key in the same transaction: the same record.
        notify(TableEvent::Scrolled);
        return true;
    }
    if (bool found = false; seekAgain(k, mode, found))
        return found;
    if (bool found = false; seekInWhole(k, mode, found))
        return found;
    // From the first record of that key in index order: record number 0 ascending, the
    // highest possible number on a descending index.
    const bool desc = ix.def().descending;
    const Pos from{k, desc ? std::numeric_limits<qint64>::max() : 0};
    scan(window_, Dir::Forward, &from, 1, true, true);
    windowAt_ = window_.size(); // read for the seek alone: a walk on from here reads again
    if (window_.empty()) {
        // Nothing at or above the key: the end of the table, where every field is empty.
        setEndPosition();
        noteSeek(k, mode, false);
        notify(TableEvent::Scrolled);
        return false;
    }
    const RawRow::Cell& cell = window_.key(0);
    bool found;
    if (k.typeId() == QMetaType::QString && cell.type == SQLITE_TEXT) {
        // The stored key as read, compared in UTF-8 without decoding it.
        found = textKeyFound(QByteArrayView(window_.keyBytes() + cell.off, cell.len), k.toString().toUtf8(), mode);
    } else {
        const QVariant got = keyValue(cell, window_.keyBytes());
        if (k.typeId() == QMetaType::QString) {
            const QString text = got.typeId() == QMetaType::QByteArray ? QString::fromUtf8(got.toByteArray()) : got.toString();
            const QString want = k.toString();
            found = mode == SeekMode::Partial ? text.startsWith(want) : rtrimmed(text) == rtrimmed(want);
        } else {
            found = got == k || (got.toDouble() == k.toDouble() && k.typeId() == QMetaType::Double);
        }
    }
    if (!found && mode != SeekMode::Soft) {
        setEndPosition();
        noteSeek(k, mode, false);
        notify(TableEvent::Scrolled);
        return false;
    }
    moveTo(window_, 0);
    noteSeek(k, mode, found);
    noteSought(k, mode, found);
    notify(TableEvent::Scrolled);
    return found;
}

// On a server inside a transaction: the seek that found the current record (see known_).
void Table::noteSought(const QVariant& key, SeekMode mode, bool found)
{
    if (found && db_->isServer() && db_->inTransaction()) {
        known_.soughtIndex = active_;
        known_.soughtKey = key;
        known_.soughtMode = mode;
        known_.soughtRecno = posRecno_;
        known_.soughtTx = db_->transactionSerial();
    } else {
        known_.soughtIndex = -1;
    }
}

// What a seek's answer depends on besides its key: the filter and the scope.
QString Table::seekShape() const
{
    QString shape;
    if (filtered_) {
        shape = filterText_ + QChar(0) + filterParams_.join(QChar(0));
        if (filterSql_)
            for (const QVariant& v : filterSql_->values())
                shape += QChar(0) + QString::number(v.typeId()) + QChar(2) + v.toString();
    }
    if (scopeOn_)
        shape += QChar(1) + scopeLo_.toString() + QChar(1) + scopeHi_.toString();
    return shape;
}

// On a server: remembers what the seek just made found (see lastSeek_).
void Table::noteSeek(const QVariant& key, SeekMode mode, bool found)
{
    lastSeek_.index = -1;
    if (!db_->isServer())
        return;
    lastSeek_.key = key;
    lastSeek_.mode = mode;
    lastSeek_.found = found;
    lastSeek_.atEnd = !hasPos_;
    lastSeek_.recno = hasPos_ ? posRecno_ : 0;
    lastSeek_.posKey = hasPos_ ? positionKey() : QVariant();
    // Without the fields read (none asked for yet), the record is read when they are.
    lastSeek_.row = hasPos_ && raw_ ? std::make_unique<RawRow>(*raw_) : nullptr;
    lastSeek_.tx = wholeTransaction();
    lastSeek_.writes = db_->tableWriteGeneration(tableId_);
    lastSeek_.version = db_->dataVersion();
    lastSeek_.shape = seekShape();
    lastSeek_.index = active_;
}

// The same seek as the last one, while nothing it found can have changed: the same place and
// record, without asking the server.
bool Table::seekAgain(const QVariant& key, SeekMode mode, bool& found)
{
    if (lastSeek_.index != active_ || lastSeek_.mode != mode || !sameKey(lastSeek_.key, key) ||
        !readUsable(lastSeek_.tx) || lastSeek_.writes != db_->tableWriteGeneration(tableId_) ||
        lastSeek_.version != db_->dataVersion() || lastSeek_.shape != seekShape())
        return false;
    found = lastSeek_.found;
    if (lastSeek_.atEnd) {
        setEndPosition();
    } else {
        moveTo(Pos{lastSeek_.posKey, lastSeek_.recno});
        if (lastSeek_.row)
            setRow(std::make_unique<RawRow>(*lastSeek_.row));
    }
    noteSought(key, mode, found);
    notify(TableEvent::Scrolled);
    return true;
}

// A seek on a small table read whole (see whole_): the record the server would give, without
// asking (text keys compare byte by byte there too). Text keys on an ascending index only, with
// no scope and no filter. The first such seek reads the table whole when it is small, and else
// the record sought with all its fields, in one request. False when the server is to be asked
// as for any seek; else `found` as seek tells it.
bool Table::seekInWhole(const QVariant& key, SeekMode mode, bool& found)
{
    // A filter the server decides alone is read with the records; one the engine evaluates is not.
    if (!db_->isServer() || scopeOn_ || (filtered_ && (!sqlFilter() || clientFilter())) ||
        key.typeId() != QMetaType::QString || indexes_[active_].def().descending)
        return false;
    std::vector<WholeRecord> sought;
    const std::vector<WholeRecord>* records = &whole_;
    if (wholeIndex_ != active_ || !readUsable(wholeTx_) || wholeGen_ != wholeGeneration() ||
        wholeVer_ != db_->dataVersion() || wholeShape_ != seekShape()) {
        whole_.clear();
        wholeIndex_ = -1;
        if (tooBigForWhole_)
            return false;
        if (!readWhole(key, sought))
            records = &sought;
    }
    // The first record whose key is equal or higher; in the index's order, of equal keys the
    // one with the lowest record number.
    const QByteArray want = key.toString().toUtf8();
    const WholeRecord* at = nullptr;
    for (const WholeRecord& r : *records) {
        if (r.key.typeId() != QMetaType::QByteArray)
            return false;
        if (QByteArrayView(*static_cast<const QByteArray*>(r.key.constData())).compare(want) >= 0) {
            at = &r;
            break;
        }
    }
    found = at && textKeyFound(*static_cast<const QByteArray*>(at->key.constData()), want, mode);
    if (!found && mode != SeekMode::Soft)
        at = nullptr;
    if (!at) {
        setEndPosition();
    } else {
        moveTo(Pos{at->key, at->recno});
        setRow(std::make_unique<RawRow>(at->row));
    }
    if (records == &sought)
        noteSeek(key, mode, found); // a table too big to be read whole: the seek alone
    noteSought(key, mode, found);
    notify(TableEvent::Scrolled);
    return true;
}

// What the small table's records read whole belong to: outside a transaction none (0), inside
// one that transaction. Read outside one they are not used inside (the transaction reads its
// own), nor the other way round.
quint64 Table::wholeTransaction() const { return db_->inTransaction() ? db_->transactionSerial() : 0; }

// Whether what was read in transaction `tx` (0: outside any) can be used now: in the same
// transaction, or outside any. A transaction that ended committed leaves its reads as good as
// reads made after it; one undone counts as a write to every table, which the write
// generations compared with the reads tell.
bool Table::readUsable(quint64 tx) const { return tx == wholeTransaction() || !db_->inTransaction(); }

// The writes since which they are out of date: this process's writes to the table itself
// (writes elsewhere do not change it; a transaction undone counts as a write to every table).
quint64 Table::wholeGeneration() const { return db_->tableWriteGeneration(tableId_); }

// Whether whole_ holds the table (as its index and filter give it) as it is now.
bool Table::wholeStillGood()
{
    return db_->isServer() && active_ >= 0 && wholeIndex_ == active_ && readUsable(wholeTx_) &&
           wholeGen_ == wholeGeneration() && wholeVer_ == db_->dataVersion() && wholeShape_ == seekShape();
}

// After this cursor changed record `recno` (its key in the active index now `key`), written
// just now: its record in whole_ becomes what was written. Unless it left its place in the
// order, or a filter may now pass or hold it back: then whole_ is read again when next sought.
void Table::keepWholeAfterChange(qint64 recno, const QVariant& key)
{
    const auto it = std::find_if(whole_.begin(), whole_.end(), [recno](const WholeRecord& r) { return r.recno == recno; });
    const bool samePlace = it != whole_.end() && key.typeId() == QMetaType::QString &&
                           it->key.typeId() == QMetaType::QByteArray && it->key.toByteArray() == key.toString().toUtf8();
    if (filtered_ || !samePlace) {
        wholeIndex_ = -1;
        return;
    }
    it->row = RawRow::ofStored(def_.fields, buf_);
    wholeGen_ = wholeGeneration();
}

// Reads every record of the table in the active index's order into whole_ when it has no more
// than ServerWholeTable; else (the table marked too big, false) `sought` gets the first record
// at or after `key` with all its fields, as a seek's own statement would find it. One request
// either way: each half of the statement runs only when the count allows it.
bool Table::readWhole(const QVariant& key, std::vector<WholeRecord>& sought)
{
    const QString k = keyColumnSql();
    const QString table = quoteIdent(def_.name);
    const QString columns = QString("_recno, %1%2, (SELECT _n FROM _small)").arg(k, sqlColumns_);
    // The records the filter lets through (the table counts as small by all its records).
    const bool filter = sqlFilter();
    const QString passes = filter ? " AND " + filterSql_->sql() : QString();
    Statement& st = db_->statement(
        smallCountSql() +
        QString("(SELECT %3 FROM %1 WHERE %2 IS NOT NULL%6 AND (SELECT _n FROM _small) < %4 ORDER BY %2, _recno LIMIT %5) "
                "UNION ALL "
                "(SELECT %3 FROM %1 WHERE %2 >= ?%6 AND (SELECT _n FROM _small) >= %4 ORDER BY %2, _recno LIMIT 1)")
            .arg(table, k, columns)
            .arg(ServerWholeTable + 1)
            .arg(ServerWholeTable)
            .arg(passes));
    int p = 1;
    if (filter)
        filterSql_->bind(st, p);
    bindKey(st, p++, key);
    if (filter)
        filterSql_->bind(st, p);
    const QString shape = seekShape();
    const quint64 tx = wholeTransaction();
    const quint64 gen = wholeGeneration();
    const qint64 ver = db_->dataVersion();
    std::vector<WholeRecord> read;
    const int fields = def_.fields.size();
    qint64 count = 0;
    try {
        while (st.step()) {
            WholeRecord r;
            r.recno = st.columnInt(0);
            r.key = storedKey(st, 1);
            r.row.read(st, 2, fields);
            count = st.columnInt(fields + 2);
            read.push_back(std::move(r));
        }
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
    if (count > ServerWholeTable) {
        tooBigForWhole_ = true;
        sought = std::move(read);
        return false;
    }
    whole_ = std::move(read);
    wholeIndex_ = active_;
    wholeShape_ = shape;
    wholeTx_ = tx;
    wholeGen_ = gen;
    wholeVer_ = ver;
    return true;
}

QVariant Table::currentKey() const
{
    if (pending_.recno)
        const_cast<Table*>(this)->settleInsert();
    if (!hasPos_)
        return {};
    // Text as a string and a damaged blob key as its bytes, whatever the position keeps.
    const QVariant& key = positionKey();
    if (key.typeId() == QMetaType::QByteArray)
        return QVariant(QString::fromUtf8(key.toByteArray()));
    if (key.metaType() == QMetaType::fromType<BlobKey>())
        return QVariant(key.value<BlobKey>().bytes);
    return key;
}

// ---- records ----------------------------------------------------------------------------

std::unique_ptr<RawRow> Table::loadRecord(qint64 recno)
{
    Statement& st = statement(stLoad_, sqlLoad_);
    st.bindInt(1, recno);
    if (!st.step()) {
        st.reset();
        return nullptr;
    }
    auto row = std::make_unique<RawRow>();
    row->read(st, 1, def_.fields.size());
    st.reset();
    return row;
}

std::unique_ptr<RawRow> Table::takeAhead(qint64 recno)
{
    auto it = ahead_.find(recno);
    if (it == ahead_.end())
        return nullptr;
    if (aheadGen_ == db_->writeGeneration() && aheadVer_ == db_->dataVersion()) {
        std::unique_ptr<RawRow> row = std::move(it->second);
        ahead_.erase(it);
        return row;
    }
    ahead_.clear(); // written here or changed elsewhere since: read afresh
    return nullptr;
}

std::unique_ptr<RawRow> Table::loadWalked(qint64 recno)
{
    if (!db_->isServer())
        return loadRecord(recno);
    if (auto row = takeAhead(recno))
        return row;
    // The walk is on this record of its window: the records after it in the window, which it
    // reads next, come in the same statement (each would cost a trip to the server).
    const size_t at = windowAt_ > 0 ? windowAt_ - 1 : 0;
    if (windowAt_ == 0 || at >= window_.size() || window_.recno(at) != recno || window_.size() - at < 2)
        return loadRecord(recno);
    const size_t end = std::min(window_.size(), at + ServerReadAhead);
    QByteArray numbers = "{";
    for (size_t r = at; r < end; ++r) {
        if (r > at)
            numbers += ',';
        numbers += QByteArray::number(window_.recno(r));
    }
    numbers += '}';
    Statement& st = statement(stLoadMany_, sqlLoadMany_);
    st.bindUtf8(1, numbers);
    std::unique_ptr<RawRow> current;
    ahead_.clear();
    try {
        while (st.step()) {
            auto row = std::make_unique<RawRow>();
            row->read(st, 1, def_.fields.size());
            const qint64 r = st.columnInt(0);
            if (r == recno)
                current = std::move(row);
            else
                ahead_[r] = std::move(row);
        }
    } catch (...) {
        st.reset();
        ahead_.clear();
        throw;
    }
    st.reset();
    markReadAhead();
    return current;
}

void Table::setRow(std::unique_ptr<RawRow> row)
{
    raw_ = std::move(row);
    forgetConverted();
}

// The fields converted from the record before are dropped, for the new record to fill on use.
void Table::forgetConverted()
{
    const size_t n = def_.fields.size();
    if (converted_.empty() && !convertedAll_ && ready_.size() == n && buf_.size() == n) {
        // Nothing was converted: a walk that reads numbers in place passes here each record.
        loaded_ = true;
        return;
    }
    dropConverted();
}

void Table::dropConverted()
{
    const size_t n = def_.fields.size();
    if (buf_.size() != n || ready_.size() != n) {
        buf_.assign(n, QVariant());
        ready_.assign(n, 0);
    } else if (convertedAll_) {
        for (size_t i = 0; i < n; ++i)
            if (ready_[i]) {
                buf_[i] = QVariant();
                ready_[i] = 0;
            }
    } else {
        // Only the fields read from the previous record hold a value to drop.
        for (int i : converted_) {
            buf_[i] = QVariant();
            ready_[i] = 0;
        }
    }
    converted_.clear();
    convertedAll_ = false;
    loaded_ = true;
}

void Table::setBlank()
{
    // No record: every field reads empty. The values of the record before stay in buf_ until
    // a field is read or set (each is then replaced), so a new record costs no pass over
    // all the fields.
    raw_.reset();
    const size_t n = def_.fields.size();
    if (buf_.size() != n)
        buf_.assign(n, QVariant());
    ready_.assign(n, 0);
    converted_.clear();
    convertedAll_ = false;
    loaded_ = true;
}

void Table::want(int field)
{
    if (wanted_[field] == WantedAndRead)
        return;
    const bool added = !wanted_[field];
    wanted_[field] = WantedAndRead;
    if (added) {
        wantedList_.push_back(field);
        wantedChanged();
    }
}

// A program's walk reads some fields of each record; which ones can change from one loop to
// the next over the same open table. As a walk reads a new window, the reads start to count
// afresh; after a whole window of records in which a field was never read (`dropUnread`), the
// walk stops reading it. The next read of it loads the record once and wants it again.
void Table::countReadsAfresh(bool dropUnread)
{
    bool dropped = false;
    for (int f : wantedList_) {
        const bool drop = dropUnread && wanted_[f] != WantedAndRead;
        dropped = dropped || drop;
        wanted_[f] = drop ? 0 : Wanted;
    }
    if (!dropped)
        return;
    std::erase_if(wantedList_, [this](int f) { return !wanted_[f]; });
    wantedChanged();
}

// The list of fields read ahead changed: the columns walks select, where each field is among
// them and the statements made for the old list go with it.
void Table::wantedChanged()
{
    sqlWanted_.clear();
    for (int f : wantedList_)
        sqlWanted_ += ", " + quoteIdent(def_.fields[f].name);
    wantedSlots_.reset();
    sqlScan_.clear();
}

void Table::ensureComplete()
{
    if (!raw_ || raw_->complete() || !hasPos_)
        return;
    if (auto row = loadWalked(posRecno_))
        raw_ = std::move(row);
}

void Table::materialize()
{
    ensureComplete();
    const int n = def_.fields.size();
    for (int i = 0; i < n; ++i)
        if (!ready_[i]) {
            if (raw_ && raw_->has(i))
                buf_[i] = raw_->value(def_.fields[i], i);
            else if (!surelyEmpty(buf_[i])) // a new record's fields never set hold nothing to drop
                buf_[i] = QVariant();
            ready_[i] = 1;
        }
    convertedAll_ = true;
}

void Table::ensureLoaded()
{
    if (loaded_ || state_ == TableState::Insert)
        return;
    auto row = hasPos_ ? loadWalked(posRecno_) : nullptr;
    if (row) {
        // The record a seek found before any of its fields were read: the seek again has it.
        if (lastSeek_.index >= 0 && !lastSeek_.atEnd && !lastSeek_.row && lastSeek_.recno == posRecno_)
            lastSeek_.row = std::make_unique<RawRow>(*row);
        setRow(std::move(row));
    } else {
        setBlank();
    }
}

void Table::refresh()
{
    checkOpen();
    if (state_ == TableState::Insert)
        return;
    invalidateWindow();
    if (!hasPos_) {
        first();
        return;
    }
    if (state_ == TableState::Browse && rowKnown())
        return;
    auto row = loadRecord(posRecno_);
    if (!row)
        throw DbError(QString("The record %1 of table %2 has been deleted").arg(posRecno_).arg(def_.name), ErrRecordDeleted);
    if (state_ == TableState::Browse)
        setRow(std::move(row));
}

const QVariant& Table::valueAt(int i)
{
    ensureLoaded();
    if (!ready_[i]) {
        if (raw_)
            want(i);
        if (raw_ && !raw_->has(i))
            ensureComplete();
        buf_[i] = raw_ && raw_->has(i) ? raw_->value(def_.fields[i], i) : QVariant();
        ready_[i] = 1;
        converted_.push_back(i);
    }
    return buf_[i];
}

bool Table::numberAt(int i, StoredNumber& n)
{
    const FieldDef& f = def_.fields[i];
    if (!isNumberType(f.type))
        return false;
    // Browsing, a field not read yet comes straight from the record as read.
    if (state_ == TableState::Browse && loaded_ && !ready_[i] && raw_ && raw_->number(f, i, n)) {
        if (wanted_[i] != WantedAndRead)
            want(i);
        return true;
    }
    numberFromValue(i, n);
    return true;
}

void Table::numberFromValue(int i, StoredNumber& n)
{
    const FieldDef& f = def_.fields[i];
    const QVariant& v = valueAt(i);
    n = StoredNumber();
    n.null = v.isNull();
    n.whole = StoredNumber::wholeFor(f.type);
    if (n.null)
        return;
    if (n.whole)
        n.i = v.toLongLong();
    else
        n.d = v.toDouble();
}

void Table::edit()
{
    checkOpen();
    if (state_ == TableState::Edit || state_ == TableState::Insert)
        return;
    if (!hasPos_ || (eof_ && bof_))
        throw DbError(QString("Table %1 has no current record to edit").arg(def_.name), ErrGeneral);
    // Written here earlier in the transaction and locked since: read no more.
    if (rowKnown()) {
        if (!db_->locks().lockRecord(tableId_, posRecno_, this))
            throw DbError(QString("The record %1 of table %2 is locked by another user").arg(posRecno_).arg(def_.name),
                          ErrRecordLocked);
        lockedRecno_ = posRecno_;
        materialize();
        modified_ = false;
        state_ = TableState::Edit;
        notify(TableEvent::StateChanged);
        return;
    }
    // The record is read as it is once locked: on a server in the same round trip as the lock.
    // A read that fails (a lost connection) leaves no lock behind that nothing would give back.
    std::unique_ptr<RawRow> row;
    if (!db_->locks().lockRecordReading(tableId_, posRecno_, this, [&] { row = loadRecord(posRecno_); }))
        throw DbError(QString("The record %1 of table %2 is locked by another user").arg(posRecno_).arg(def_.name),
                      ErrRecordLocked);
    if (!row) {
        db_->locks().unlockRecord(tableId_, posRecno_, this);
        throw DbError(QString("The record %1 of table %2 has been deleted").arg(posRecno_).arg(def_.name), ErrRecordDeleted);
    }
    setRow(std::move(row));
    beginEdit();
}

void Table::beginEdit()
{
    lockedRecno_ = posRecno_;
    materialize();
    modified_ = false;
    state_ = TableState::Edit;
    noteRowKnown(false);
    notify(TableEvent::StateChanged);
}

bool Table::editRecord(qint64 recno)
{
    checkBrowse();
    if (!db_->isServer() || recno <= 0) {
        if (!gotoRecord(recno))
            return false;
        edit();
        return true;
    }
    Pos p;
    std::unique_ptr<RawRow> row;
    const bool locked = db_->locks().lockRecordReading(tableId_, recno, this, [&] { row = readAt(recno, p); });
    // Refused by another cursor here, the record is not read with the lock.
    if (!locked && !row)
        row = readAt(recno, p);
    if (!row) {
        if (locked)
            db_->locks().unlockRecord(tableId_, recno, this);
        return false;
    }
    invalidateWindow();
    moveTo(p);
    setRow(std::move(row));
    notify(TableEvent::Scrolled);
    if (!locked)
        throw DbError(QString("The record %1 of table %2 is locked by another user").arg(recno).arg(def_.name),
                      ErrRecordLocked);
    beginEdit();
    return true;
}

bool Table::rowKnown() const
{
    if (!db_ || !db_->isServer() || !db_->inTransaction() || !hasPos_ || !loaded_ || known_.recno != posRecno_ ||
        known_.tx != db_->transactionSerial() || known_.writes != db_->tableWriteGeneration(tableId_))
        return false;
    return known_.inserted || db_->locks().holdsRecord(tableId_, posRecno_);
}

void Table::noteRowKnown(bool inserted)
{
    if (!db_->isServer() || !db_->inTransaction()) {
        known_.tx = 0;
        return;
    }
    const bool same = known_.tx == db_->transactionSerial() && known_.recno == posRecno_;
    known_.tx = db_->transactionSerial();
    known_.writes = db_->tableWriteGeneration(tableId_);
    known_.inserted = inserted || (same && known_.inserted);
    known_.recno = posRecno_;
}

bool Table::lockedElsewhereHere() const
{
    if (!isOpen() || !hasPos_ || lockedRecno_ == recNo())
        return false;
    return db_->locks().isRecordLockedHere(tableId_, posRecno_);
}

void Table::insert()
{
    // A record added just before needs no number to come back to on a cancel yet.
    if (!isOpen())
        checkOpen();
    if (state_ == TableState::Edit || state_ == TableState::Insert)
        post();
    beforeInsert_.reset();
    if (hasPos_)
        beforeInsert_ = Pos{positionKey(), posRecno_};
    setBlank();
    // Fields set on the new record are not listed one by one: whatever comes next looks at
    // every field once.
    convertedAll_ = true;
    modified_ = false;
    state_ = TableState::Insert;
    notify(TableEvent::StateChanged);
}

QVariant Table::keyOfRecord(const RecordValues& values) const
{
    if (active_ < 0)
        return {};
    return indexes_[active_].keyFor(BufferContext(def_.fields, values));
}

void Table::post()
{
    checkOpen();
    if (state_ != TableState::Edit && state_ != TableState::Insert)
        return;
    materialize();
    const bool editing = state_ == TableState::Edit;
    Statement& st = editing ? statement(stUpdate_, sqlUpdate_) : statement(stInsert_, sqlInsert_);
    // The statement comes with every parameter NULL: an empty field binds nothing.
    const int fields = def_.fields.size();
    for (int i = 0; i < fields; ++i)
        if (!surelyEmpty(buf_[i]))
            bindStored(st, i + 1, def_.fields[i], buf_[i]);
    QVariant activeKey;
    int p = fields + 1;
    for (size_t k = 0; k < indexes_.size(); ++k, ++p) {
        const IndexKey& ix = indexes_[k];
        const bool active = static_cast<int>(k) == active_;
        switch (ix.writeKey(def_.fields, buf_)) {
        case IndexKey::Write::Written:
            st.bindUtf8Text(p, ix.keyText());
            if (active)
                activeKey = QVariant(QString::fromUtf8(ix.keyText().data(), static_cast<qsizetype>(ix.keyText().size())));
            break;
        case IndexKey::Write::Excluded: break; // no key: NULL
        case IndexKey::Write::NotWritten: {
            QVariant key = ix.keyFor(BufferContext(def_.fields, buf_));
            st.bind(p, key);
            if (active)
                activeKey = std::move(key);
            break;
        }
        }
    }
    qint64 recno = posRecno_;
    // A small table read whole stays so after this cursor's own change of one of its records.
    const bool wholeGood = editing && wholeStillGood();
    if (editing) {
        st.bindInt(p, lockedRecno_);
        st.exec();
        recno = lockedRecno_;
    } else if (db_->isServer() && db_->inTransaction()) {
        // Sent with the next request; the cursor stands on it under a number of its own until
        // the answer tells its number. A record added before and not answered yet is not
        // come back to any more: nothing holds its number.
        auto answer = std::make_shared<qint64>(0);
        st.execAhead([answer](pg_result* res) {
            *answer = res && PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == 1
                          ? std::atoll(PQgetvalue(res, 0, 0))
                          : -1;
        });
        static qint64 provisionals = 0;
        recno = -++provisionals;
        pending_ = {std::move(answer), recno};
    } else if (db_->isServer()) {
        recno = st.step() ? st.columnInt(0) : 0;
        st.reset();
    } else {
        st.exec();
        recno = sqlite3_last_insert_rowid(db_->handle());
    }
    db_->noteWrite(tableId_);
    if (wholeGood)
        keepWholeAfterChange(recno, activeKey);
    releaseLock();
    state_ = TableState::Browse;
    modified_ = false;
    beforeInsert_.reset();
    invalidateWindow();
    // A record outside the active index's condition (no key) stays current by number only.
    Pos pos{active_ >= 0 ? std::move(activeKey) : QVariant(recno), recno};
    if (known_.soughtIndex >= 0 && known_.soughtRecno == recno && !sameKey(pos.key, known_.soughtKey))
        known_.soughtIndex = -1; // its key changed: a seek asks again
    moveTo(pos);
    loaded_ = true;
    noteRowKnown(!editing);
    notify(TableEvent::Posted);
}

void Table::releaseLock()
{
    if (lockedRecno_ > 0 && db_) {
        db_->locks().unlockRecord(tableId_, lockedRecno_, this);
        lockedRecno_ = 0;
    }
}

void Table::cancel()
{
    checkOpen();
    if (state_ == TableState::Browse)
        return;
    const bool wasInsert = state_ == TableState::Insert;
    releaseLock();
    state_ = TableState::Browse;
    modified_ = false;
    loaded_ = false;
    invalidateWindow();
    if (wasInsert) {
        if (beforeInsert_)
            moveTo(*beforeInsert_);
        else
            setEmptyPosition();
        beforeInsert_.reset();
    }
    notify(TableEvent::StateChanged);
}

void Table::deleteRecord()
{
    checkOpen();
    if (state_ == TableState::Insert) {
        cancel();
        return;
    }
    if (!hasPos_ || (eof_ && bof_))
        throw DbError(QString("Table %1 has no current record to delete").arg(def_.name), ErrGeneral);
    const qint64 recno = posRecno_;
    const bool hadLock = lockedRecno_ == recno;
    if (!hadLock && !db_->locks().lockRecord(tableId_, recno, this))
        throw DbError(QString("The record %1 of table %2 is locked by another user").arg(recno).arg(def_.name),
                      ErrRecordLocked);
    try {
        Statement& st = statement(stDelete_, sqlDelete_);
        st.bindInt(1, recno);
        st.exec();
    } catch (...) {
        if (!hadLock)
            db_->locks().unlockRecord(tableId_, recno, this);
        throw;
    }
    db_->noteWrite(tableId_);
    db_->locks().unlockRecord(tableId_, recno, this);
    lockedRecno_ = 0;
    state_ = TableState::Browse;
    modified_ = false;
    invalidateWindow();
    // The next record becomes current; at the end, the one before.
    const Pos from{positionKey(), posRecno_};
    RowBlock rows;
    scan(rows, Dir::Forward, &from, 1);
    if (rows.empty())
        scan(rows, Dir::Backward, &from, 1);
    if (rows.empty())
        setEmptyPosition();
    else
        moveTo(rows, 0);
    notify(TableEvent::Deleted);
}

QString baseTableName(const QString& name)
{
    QString n = QFileInfo(name).fileName();
    if (n.endsWith(".ADT", Qt::CaseInsensitive) || n.endsWith(".DBF", Qt::CaseInsensitive))
        n.chop(4);
    return n;
}

} // namespace db
