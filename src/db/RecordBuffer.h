#pragma once
// Field values of one record in the engine's stored form, and their conversions.
//
// Stored form by type: Char/Time/Memo QString (Char right-trimmed), Numeric/Double double,
// Integer/ShortInt qint64, Logical bool, Date QDate, Money qint64 ten-thousandths,
// Blob QByteArray, TimeStamp QDateTime. A null QVariant is an empty field.
#include "db/Currency.h"
#include "db/Expression.h"
#include "db/FieldDef.h"
#include "db/Statement.h"

#include <QList>
#include <QVarLengthArray>
#include <QVariant>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace db {

using RecordValues = std::vector<QVariant>;

// Normalises any value handed in by a caller to the stored form of the field (text cut to
// width and right-trimmed, numbers rounded to their decimals, ...). Throws DbError when the
// value cannot be converted.
QVariant toStored(const FieldDef& f, const QVariant& v);
// The same for a number, a whole number, a text and a date as the typed setters hand them
// in, written into a record's slot without going through a general value where the field's
// type takes it as it is. A slot that held a value of the same type keeps its storage. When
// the value cannot be converted (DbError) the slot is left as it was.
void storeNumber(QVariant& slot, const FieldDef& f, double v);
void storeInteger(QVariant& slot, const FieldDef& f, qint64 v);
void storeText(QVariant& slot, const FieldDef& f, const QString& v);
void storeDate(QVariant& slot, const FieldDef& f, const QDate& v);
// A whole number already in stored form (Money in ten-thousandths), written the same way.
void storeStoredInteger(QVariant& slot, qint64 v);
// True when a stored value is empty, told without a call; a value it passes may still be a
// null of a pointer type, which bindStored and toExprValue take as empty.
inline bool surelyEmpty(const QVariant& v)
{
    const QVariant::Private& d = v.data_ptr();
    return d.is_null || !d.typeInterface();
}
// Reads column `col` of a statement row into the stored form of the field.
QVariant fromColumn(const FieldDef& f, const Statement& st, int col);
// The value to bind for a stored value.
QVariant toBindable(const FieldDef& f, const QVariant& stored);
// Binds a stored value as toBindable gives it, without making a value on the way.
void bindStored(Statement& st, int i, const FieldDef& f, const QVariant& stored);
// The value an expression sees for a stored value (Char padded to width).
Value toExprValue(const FieldDef& f, const QVariant& stored);
// A number field's stored form read without making a value: Numeric and Double fields as a
// double, Integer, ShortInt and Money fields as a whole number.
struct StoredNumber {
    bool null = true;
    bool whole = false;
    qint64 i = 0;
    double d = 0;
    static bool wholeFor(FieldType t) { return t != FieldType::Numeric && t != FieldType::Double; }
};
// A number rounded to a whole one, as a whole-number field keeps it; a whole number (most
// are) without a call.
inline qint64 roundedWhole(double d)
{
    if (d > -1e15 && d < 1e15) {
        const auto t = static_cast<qint64>(d);
        if (static_cast<double>(t) == d)
            return t;
    }
    return std::llround(d);
}
// A stored value read as a field of its type reads it (Field::asInteger, asFloat, asCurrency):
// an empty one as 0.
qint64 storedAsInteger(const FieldDef& f, const QVariant& stored);
double storedAsFloat(const FieldDef& f, const QVariant& stored);
Currency storedAsCurrency(const FieldDef& f, const QVariant& stored);
// Whether writing `amount` into the field (Field::setAsCurrency) would leave `stored` as it is.
bool storedHolds(const FieldDef& f, const QVariant& stored, Currency amount);
inline bool isNumberType(FieldType t)
{
    switch (t) {
    case FieldType::Numeric:
    case FieldType::Double:
    case FieldType::Integer:
    case FieldType::ShortInt:
    case FieldType::Money: return true;
    default: return false;
    }
}

// A record as read from a statement, kept unconverted: fields are turned into their stored
// form only when read, so moving through many records costs little.
class RawRow {
public:
    // One column as SQLite gave it: a number in place, text and blob bytes in the row's bytes.
    struct Cell {
        qint64 i = 0;
        double d = 0;
        quint32 off = 0;
        quint32 len = 0;
        unsigned char type = 0; // SQLite's column type; 0 when not read
    };
    // Reads column `column` into `cell`, its bytes appended to `bytes`.
    // A walk reads a few cells of every record: inline, so that it costs no call of its own.
    [[gnu::always_inline]] static void readCell(const Statement& st, int column, Cell& cell, std::string& bytes)
    {
        const Statement::Cell c = st.column(column);
        cell.type = static_cast<unsigned char>(c.type);
        switch (c.type) {
        case SQLITE_INTEGER: cell.i = c.i; break;
        case SQLITE_FLOAT: cell.d = c.d; break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            cell.off = static_cast<quint32>(bytes.size());
            cell.len = static_cast<quint32>(c.bytes.size());
            bytes.append(c.bytes.data(), c.bytes.size());
            break;
        default: break;
        }
    }

    // Reads every field: field i from column firstColumn + i.
    void read(const Statement& st, int firstColumn, int count);
    // A whole record as this process stores it: its fields in stored form (as a post binds
    // them), read back as the server would give them.
    static RawRow ofStored(const QList<FieldDef>& fields, const RecordValues& values);
    // Where each field is among the columns read: slots[i] is the entry of field i, -1 when
    // the field is not read. Made once for the many rows a scan reads.
    using Slots = std::shared_ptr<const std::vector<int>>;
    static Slots slotsOf(const std::vector<int>& fields, int fieldCount);
    // Reads some fields only: fields[k] from column firstColumn + k, placed by `slots`.
    void readSome(const Statement& st, int firstColumn, int count, const Slots& placed);
    bool has(int i) const { return !slot_ || (*slot_)[i] >= 0; }
    bool complete() const { return !slot_; }
    QVariant value(const FieldDef& f, int i) const; // the field must be present (has(i))
    // The same for a number field without making a value; false when the field was not read
    // or its column holds text.
    bool number(const FieldDef& f, int i, StoredNumber& n) const
    {
        const int k = slot_ ? (*slot_)[i] : i;
        if (k < 0)
            return false;
        const Cell& c = cols_[k];
        n = StoredNumber();
        if (c.type == SQLITE_NULL || c.type == 0)
            return true;
        if (c.type != SQLITE_INTEGER && c.type != SQLITE_FLOAT)
            return false;
        n.null = false;
        n.whole = StoredNumber::wholeFor(f.type);
        if (n.whole)
            n.i = c.type == SQLITE_INTEGER ? c.i : roundedWhole(c.d);
        else
            n.d = c.type == SQLITE_INTEGER ? static_cast<double>(c.i) : c.d;
        return true;
    }

private:
    // A walk reads the few fields a program uses: their columns fit in the row itself.
    QVarLengthArray<Cell, 4> cols_;
    Slots slot_; // field -> entry of cols_; none when all were read
    std::string bytes_;
};

// The rows one statement read while walking a table: for each its record number, its key as
// stored (column 1) and, when asked for, some fields (placed by slots) unconverted. A walk
// reads its records ahead a window at a time into one block; the block's storage and rows are
// used again for the next window, so that moving on costs no allocation per record.
class RowBlock {
public:
    // Empties the block for rows without fields, or with the fields `fields` (placed by `slots`).
    void restart();
    void restart(const std::vector<int>& fields, RawRow::Slots placed);
    // Adds the statement's current row: record number in column 0, key in column 1 (or, in
    // record-number order, the record number), the fields (when the block takes them) from
    // column firstField on.
    void add(const Statement& st, int firstField, bool keyIsNumber = false);
    size_t size() const { return recnos_.size(); }
    bool empty() const { return recnos_.empty(); }
    bool hasFields() const { return fields_; }
    qint64 recno(size_t r) const { return recnos_[r]; }
    const RawRow::Cell& key(size_t r) const { return keys_[r]; }
    const char* keyBytes() const { return keyBytes_.data(); }
    // Exchanges row r's fields with `row` (made when null): the row is handed over without a
    // copy, and `row`'s storage is used for a later window.
    void swapRow(size_t r, std::unique_ptr<RawRow>& row);

private:
    std::vector<qint64> recnos_;
    std::vector<RawRow::Cell> keys_; // their bytes in keyBytes_
    std::string keyBytes_;
    std::vector<std::unique_ptr<RawRow>> rows_; // the first size() are this window's
    int perRow_ = 0;
    bool fields_ = false;
    RawRow::Slots slots_;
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
