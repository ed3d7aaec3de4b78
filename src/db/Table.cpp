// A cursor on one table: what it opens and how it is opened and closed, and its index, scope
// and filter.
#include "db/Table.h"

#include "db/DbError.h"
#include "db/FilterSql.h"
#include "db/LockFile.h"
#include "db/Statement.h"
#include "db/TableInternal.h"

#include <QFileInfo>

namespace db {

using namespace tableinternal;

namespace {

const QString MaxChar = QString::fromUcs4(U"\U0010FFFF");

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
    lastCount_ = LastCount{};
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

QString baseTableName(const QString& name)
{
    QString n = QFileInfo(name).fileName();
    if (n.endsWith(".ADT", Qt::CaseInsensitive) || n.endsWith(".DBF", Qt::CaseInsensitive))
        n.chop(4);
    return n;
}

} // namespace db
