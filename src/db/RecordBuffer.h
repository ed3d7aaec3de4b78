#pragma once
// Field values of one record in the engine's stored form, and their conversions.
//
// Stored form by type: Char/Time/Memo QString (Char right-trimmed), Numeric/Double double,
// Integer/ShortInt qint64, Logical bool, Date QDate, Money qint64 ten-thousandths,
// Blob QByteArray, TimeStamp QDateTime. A null QVariant is an empty field.
#include "db/Expression.h"
#include "db/FieldDef.h"

#include <QList>
#include <QVariant>
#include <string>
#include <vector>

namespace db {

class Statement;

using RecordValues = std::vector<QVariant>;

// Normalises any value handed in by a caller to the stored form of the field (text cut to
// width and right-trimmed, numbers rounded to their decimals, ...). Throws DbError when the
// value cannot be converted.
QVariant toStored(const FieldDef& f, const QVariant& v);
// Reads column `col` of a statement row into the stored form of the field.
QVariant fromColumn(const FieldDef& f, const Statement& st, int col);
// The value to bind for a stored value.
QVariant toBindable(const FieldDef& f, const QVariant& stored);
// The value an expression sees for a stored value (Char padded to width).
Value toExprValue(const FieldDef& f, const QVariant& stored);
// A record as read from a statement, kept unconverted: fields are turned into their stored
// form only when read, so moving through many records costs little.
class RawRow {
public:
    // Reads every field: field i from column firstColumn + i.
    void read(const Statement& st, int firstColumn, int count);
    // Reads some fields only: fields[k] from column firstColumn + k, of `fieldCount` in all.
    void readSome(const Statement& st, int firstColumn, const std::vector<int>& fields, int fieldCount);
    bool has(int i) const { return slot_.empty() || slot_[i] >= 0; }
    bool complete() const { return slot_.empty(); }
    QVariant value(const FieldDef& f, int i) const; // the field must be present (has(i))

private:
    struct Col {
        qint64 i = 0;
        double d = 0;
        quint32 off = 0;
        quint32 len = 0;
        unsigned char type = 0; // SQLite's column type
    };
    void readColumn(const Statement& st, int column, Col& col);

    std::vector<Col> cols_;
    std::vector<int> slot_; // field -> entry of cols_, -1 when not read; empty when all were read
    std::string bytes_;
};

// SQLite column type for a field.
const char* sqlType(FieldType t);

// An expression context over a record held in memory.
class BufferContext : public RecordContext {
public:
    BufferContext(const QList<FieldDef>& fields, const RecordValues& values) : fields_(fields), values_(values) {}
    Value fieldValue(int index) const override { return toExprValue(fields_[index], values_[index]); }

private:
    const QList<FieldDef>& fields_;
    const RecordValues& values_;
};

// The key value an index stores for an expression result: text as is, dates as yyyymmdd,
// numbers as numbers, logicals as "T"/"F".
QVariant keyFromValue(const Value& v);

} // namespace db
