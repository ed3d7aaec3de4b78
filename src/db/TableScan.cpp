// The table cursor's scans: the statements that read records in the order of the active index
// within the scope and the filter, and the records they read ahead whole.
#include "db/Table.h"

#include "db/FilterSql.h"
#include "db/Statement.h"
#include "db/TableInternal.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace db {

using namespace tableinternal;

namespace {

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
            markReadAhead(scanStamp_);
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
    // What the scan reads holds for what was known before its request: a change announced
    // with its answer may not be in it.
    scanStamp_ = stampNow();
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
        markReadAhead(scanStamp_);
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

// The records read ahead are good while their read holds: `read` is the stamp taken before
// the request that brought them.
void Table::markReadAhead(const Database::ReadStamp& read) { aheadStamp_ = read; }

// Keeps the statement's current record, every field from column `first` on, as read ahead.
void Table::keepAhead(const Statement& st, int first, int fields)
{
    auto row = std::make_unique<RawRow>();
    row->read(st, first, fields);
    ahead_[st.columnInt(0)] = std::move(row);
}

} // namespace db
