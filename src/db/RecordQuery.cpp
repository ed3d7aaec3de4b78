/*
 * Gathers conditions on one table and turns them into a single SELECT. The condition methods
 * append SQL text with ? marks to where_ and the matching values to params_; orderBy fills order_.
 * The two lists must grow in step, because bindAll numbers the values purely by position.
 * recordNumbers and select build the text, bind and step through the rows. Running a search leaves
 * the lists as they are, so conditions added afterwards narrow the same search further.
 */
#include "db/RecordQuery.h"

#include "db/DbError.h"
#include "db/RecordBuffer.h"
#include "db/Statement.h"

namespace db {

namespace {

// The day number of a stored yyyymmdd column (the same count as QDate::toJulianDay), in
// the SQL of a database file or of a server. A value that is not a date gives null.
QString dayNumberOf(const QString& col, bool server)
{
    // The CASE keeps to_date away from text that is not eight digits. Subtracting two dates gives
    // whole days, so 20000102 becomes 1 + 2451545 = 2451546.
    if (server)
        return QString("(CASE WHEN %1 ~ '^[0-9]{8}$' THEN to_date(%1, 'YYYYMMDD') - DATE '2000-01-01' + %2 END)")
            .arg(col)
            .arg(QDate(2000, 1, 1).toJulianDay());
    // julianday counts from noon, so midnight of 20000101 gives 2451544.5; adding 0.5 makes it the
    // whole number 2451545.
    return QString("(julianday(substr(%1,1,4)||'-'||substr(%1,5,2)||'-'||substr(%1,7,2)) + 0.5)").arg(col);
}

} // namespace

// def_ is read through db_, because the parameter has already been moved from; db_ must therefore
// stay declared before def_.
RecordQuery::RecordQuery(std::shared_ptr<Database> database, const QString& table)
    : db_(std::move(database)), def_(db_->tableDef(table))
{
}

RecordQuery::~RecordQuery() = default;

// Checks the name against the table definition and returns the definition's own spelling, quoted.
// Callers reach this before they append anything, so an unknown field leaves the conditions
// unchanged.
QString RecordQuery::column(const QString& field, int* index) const
{
    const int i = def_.fieldIndex(field);
    if (i < 0)
        throw DbError(QString("Field %1 not found in table %2").arg(field, def_.name), ErrGeneral);
    if (index)
        *index = i;
    return quoteIdent(def_.fields[i].name);
}

QVariant RecordQuery::bindable(int fieldIndex, const QVariant& value) const
{
    const FieldDef& f = def_.fields[fieldIndex];
    return toBindable(f, toStored(f, value));
}

void RecordQuery::equals(const QString& field, const QVariant& value)
{
    int i = 0;
    const QString col = column(field, &i);
    where_ << col + " = ?";
    params_ << bindable(i, value);
}

void RecordQuery::oneOf(const QString& field, const QList<QVariant>& values)
{
    int i = 0;
    const QString col = column(field, &i);
    // An empty list can match nothing, and IN () is not valid on a server. Since conditions are
    // joined with AND, this one empties the whole result.
    if (values.isEmpty()) {
        where_ << "1 = 0";
        return;
    }
    QStringList marks;
    for (const QVariant& v : values) {
        marks << "?";
        params_ << bindable(i, v);
    }
    // Three values give IN (?, ?, ?), with three entries in params_ in the same order.
    where_ << col + " IN (" + marks.join(", ") + ")";
}

void RecordQuery::between(const QString& field, const QVariant& low, const QVariant& high)
{
    int i = 0;
    const QString col = column(field, &i);
    // With both bounds open no condition is added, so records with a null field stay in; a single
    // bound already drops them, as a comparison with null is not true.
    if (low.isValid() && !low.isNull()) {
        where_ << col + " >= ?";
        params_ << bindable(i, low);
    }
    if (high.isValid() && !high.isNull()) {
        where_ << col + " <= ?";
        params_ << bindable(i, high);
    }
}

// A null counts as 0, so a record satisfies exactly one of isTrue and isFalse.
void RecordQuery::isTrue(const QString& field) { where_ << "COALESCE(" + column(field) + ", 0) <> 0"; }

void RecordQuery::isFalse(const QString& field) { where_ << "COALESCE(" + column(field) + ", 0) = 0"; }

void RecordQuery::beginsWith(const QString& field, const QString& prefix)
{
    const QString col = column(field);
    // A text ends at a NUL, as a server keeps it (and a database file then too).
    const qsizetype nul = prefix.indexOf(QChar(0));
    // A prefix that is empty, or starts with a NUL, adds no condition.
    const QString text = nul < 0 ? prefix : prefix.left(nul);
    if (text.isEmpty())
        return;
    // substr and = compare characters as they are: no pattern characters, no escapes. Both
    // databases count characters, not the UTF-16 units of a QString.
    where_ << "substr(" + col + ", 1, ?) = ?";
    // The length is bound first because its mark stands first. A character outside the basic plane
    // has size 2 in a QString but counts 1 here, as in the database.
    params_ << QVariant(qint64(text.toUcs4().size())) << QVariant(text);
}

void RecordQuery::dayOffsetBetween(const QString& dateField, const QString& daysField, int offset,
                                   const QDate& low, const QDate& high)
{
    // The sum is a day number: 20000101 with 30 days and offset -1 gives 2451545 + 30 - 1 =
    // 2451574, which is 30 January 2000.
    const QString day = QString("(%1 + COALESCE(%2, 0) + %3)")
                            .arg(dayNumberOf(column(dateField), db_->isServer()), column(daysField))
                            .arg(offset);
    where_ << column(dateField) + " IS NOT NULL";
    if (low.isValid()) {
        where_ << day + " >= ?";
        params_ << QVariant(qint64(low.toJulianDay()));
    }
    if (high.isValid()) {
        where_ << day + " <= ?";
        params_ << QVariant(qint64(high.toJulianDay()));
    }
}

void RecordQuery::keyBetween(const QString& indexTag, const QVariant& low, const QVariant& high)
{
    const IndexDef* ix = def_.index(indexTag);
    if (!ix)
        throw DbError(QString("Index %1 not found in table %2").arg(indexTag, def_.name), ErrNotFound);
    // The bounds below are bound as given, without bindable, so the caller must pass them in the
    // form the key column holds.
    const QString col = quoteIdent("_k_" + ix->tag.toUpper());
    if (low.isValid() && !low.isNull()) {
        where_ << col + " >= ?";
        params_ << low;
    }
    if (high.isValid() && !high.isNull()) {
        where_ << col + " <= ?";
        params_ << high;
    }
}

void RecordQuery::orderBy(const QString& field, bool descending)
{
    // Calls add up: the first field sorts first and later ones decide among equals.
    order_ << column(field) + (descending ? " DESC" : " ASC");
}

QString RecordQuery::statementText(const QString& columns) const
{
    QString sql = QString("SELECT %1 FROM %2").arg(columns, quoteIdent(def_.name));
    if (!where_.isEmpty())
        sql += " WHERE " + where_.join(" AND ");
    // Works on a copy, so that _recno is not added to order_ again at each run.
    QStringList order = order_;
    order << "_recno";
    sql += " ORDER BY " + order.join(", ");
    return sql;
}

void RecordQuery::bindAll(Statement& st) const
{
    // Statement parameters count from 1, the list from 0.
    for (int i = 0; i < params_.size(); ++i)
        st.bind(i + 1, params_[i]);
}

std::vector<qint64> RecordQuery::recordNumbers()
{
    const auto stp = db_->newStatement(statementText("_recno"));
    Statement& st = *stp;
    bindAll(st);
    std::vector<qint64> out;
    while (st.step())
        out.push_back(st.columnInt(0));
    return out;
}

QList<QVariantList> RecordQuery::select(const QStringList& fields, std::vector<qint64>* recordNumbers)
{
    QStringList cols;
    QList<int> idx;
    for (const QString& f : fields) {
        int i = 0;
        cols << column(f, &i);
        idx << i;
    }
    // Placed last so that result column c still belongs to fields[c]; the record number is then
    // read at index idx.size(). It also keeps the SELECT valid when no fields are asked for.
    cols << QStringLiteral("_recno");
    const auto stp = db_->newStatement(statementText(cols.join(", ")));
    Statement& st = *stp;
    bindAll(st);
    QList<QVariantList> out;
    while (st.step()) {
        QVariantList row;
        for (int c = 0; c < idx.size(); ++c)
            row << fromColumn(def_.fields[idx[c]], st, c);
        out << row;
        if (recordNumbers)
            recordNumbers->push_back(st.columnInt(int(idx.size())));
    }
    return out;
}

} // namespace db
