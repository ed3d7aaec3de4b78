/*
 * Keeps search results as two parallel lists, values and record numbers, so that one row index
 * names the same record in both. column() turns a field name into a number that picks the value in
 * the row and, where the type matters, the field's definition, which decides how the stored value
 * is converted. Row indexes are not checked here, so callers stay between 0 and size() - 1.
 */
#include "db/FoundRecords.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/RecordBuffer.h"
#include "db/RecordQuery.h"

namespace db {

struct FoundRecords::Shape {
    std::shared_ptr<Database> database;
    QString table;
    QStringList fields;
    std::vector<FieldDef> defs;
};

FoundRecords::FoundRecords(const std::shared_ptr<Database>& database, const QString& table, const QStringList& fields)
    : shape_(std::make_unique<Shape>())
{
    shape_->database = database;
    shape_->table = table;
    shape_->fields = fields;
    const TableDef def = database->tableDef(table);
    // The definitions follow the order of the field list, not of the table, so that one column
    // number serves both: with fields B, A the definition of B stands at 0.
    for (const QString& f : fields)
        shape_->defs.push_back(def.fields[def.fieldIndex(f)]);
}

FoundRecords::~FoundRecords() = default;

void FoundRecords::add(RecordQuery& query) { rows_ << query.select(shape_->fields, &recnos_); }

// The name must match in case too: a field read as NAME is not found as Name, and asking for it
// throws. stored() compares without case and does not throw.
int FoundRecords::column(const char* field) const
{
    const int c = int(shape_->fields.indexOf(QLatin1String(field)));
    if (c < 0)
        throw DbError(QStringLiteral("Field %1 was not read from table %2").arg(QLatin1String(field), shape_->table),
                          ErrGeneral);
    return c;
}

const FieldDef& FoundRecords::def(int column) const { return shape_->defs[std::size_t(column)]; }

qint64 FoundRecords::integer(int row, const char* field) const
{
    const int c = column(field);
    return storedAsInteger(def(c), rows_[row].value(c));
}

double FoundRecords::number(int row, const char* field) const
{
    const int c = column(field);
    return storedAsFloat(def(c), rows_[row].value(c));
}

Currency FoundRecords::money(int row, const char* field) const
{
    const int c = column(field);
    return storedAsCurrency(def(c), rows_[row].value(c));
}

bool FoundRecords::logical(int row, const char* field) const
{
    const QVariant& v = rows_[row][column(field)];
    return !v.isNull() && v.toBool();
}

QDate FoundRecords::date(int row, const char* field) const
{
    const int c = column(field);
    const QVariant& v = rows_[row][c];
    if (v.isNull())
        return QDate();
    if (def(c).type == FieldType::TimeStamp)
        return v.toDateTime().date();
    if (def(c).type == FieldType::Date)
        return v.toDate();
    // Other types are read as day/month/year text: 05/03/2024 is 5 March. Text of another shape
    // gives an invalid date, as a null does.
    return QDate::fromString(v.toString().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

QString FoundRecords::text(int row, const char* field) const { return rows_[row].value(column(field)).toString(); }

QVariant FoundRecords::stored(int row, const QString& field) const
{
    for (int c = 0; c < shape_->fields.size(); ++c)
        if (shape_->fields[c].compare(field, Qt::CaseInsensitive) == 0)
            return rows_[row].value(c);
    return QVariant();
}

bool FoundRecords::holds(int row, const char* field, Currency amount) const
{
    const int c = column(field);
    return storedHolds(def(c), rows_[row][c], amount);
}

} // namespace db
