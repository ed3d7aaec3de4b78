#pragma once
// Field values of one record in the engine's stored form, and their conversions.
//
// Stored form by type: Char/Time/Memo QString (Char right-trimmed), Numeric/Double double,
// Integer/ShortInt qint64, Logical bool, Date QDate, Money qint64 ten-thousandths,
// Blob QByteArray, TimeStamp QDateTime. A null QVariant is an empty field.
#include "db/Expression.h"
#include "db/FieldDef.h"

#include <QList>
#include <QVarLengthArray>
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

namespace db {

class Statement;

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
// A record as read from a statement, kept unconverted: fields are turned into their stored
// form only when read, so moving through many records costs little.
class RawRow {
public:
    // Reads every field: field i from column firstColumn + i.
    void read(const Statement& st, int firstColumn, int count);
    // Where each field is among the columns read: slots[i] is the entry of field i, -1 when
    // the field is not read. Made once for the many rows a scan reads.
    using Slots = std::shared_ptr<const std::vector<int>>;
    static Slots slotsOf(const std::vector<int>& fields, int fieldCount);
    // Reads some fields only: fields[k] from column firstColumn + k, placed by `slots`.
    void readSome(const Statement& st, int firstColumn, const std::vector<int>& fields, Slots placed);
    bool has(int i) const { return !slot_ || (*slot_)[i] >= 0; }
    bool complete() const { return !slot_; }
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

    // A walk reads the few fields a program uses: their columns fit in the row itself.
    QVarLengthArray<Col, 4> cols_;
    Slots slot_; // field -> entry of cols_; none when all were read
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
