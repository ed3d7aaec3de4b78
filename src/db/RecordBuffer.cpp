/*
 * Converts field values between what callers hand in, the stored form, SQLite columns, expression
 * values and index keys. The toStored and store functions bring a value into stored form,
 * toBindable and bindStored carry it to a statement, and fromColumn brings it back. RawRow puts
 * that last conversion off: it keeps cells as SQLite gave them, and value converts one field when
 * it is asked for. RowBlock collects such rows for a walk and hands them over by swapping, so
 * their storage goes round. A change to how a type is stored has to be made alike in toBindable,
 * bindStored, fromColumn and RawRow::value, or the same record reads differently by each way.
 */
#include "db/RecordBuffer.h"

#include "db/DbError.h"
#include "db/Statement.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace db {
namespace {

// Only spaces are cut, not tabs or line ends, and leading spaces stay. Text of nothing but spaces
// comes out empty.
QString rtrim(const QString& s)
{
    int n = s.size();
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return s.left(n);
}

// yyyymmdd text of a stored date, read and written without the general date formatter,
// which is slow enough to matter when a screen runs through thousands of records.
QDate dateFromYmd(const char* p, int n)
{
    // Anything but exactly eight digits gives a null date instead of an error, and so does a day
    // that does not exist, such as 20230230. Callers test isValid.
    if (n != 8)
        return {};
    int v[8];
    for (int i = 0; i < 8; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return {};
        v[i] = p[i] - '0';
    }
    // For "20240315" the digits give year 2000 + 0 + 20 + 4, month 0 + 3 and day 10 + 5.
    return QDate(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]);
}

double roundTo(double v, int decimals)
{
    // The usual numbers of decimals take their power from the table, and only others pay for
    // std::pow. Halves go away from zero: 2.346 with 2 decimals becomes 234.6, then 235, then
    // 2.35.
    static constexpr double Powers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
    const double scale = decimals >= 0 && decimals <= 12 ? Powers[decimals] : std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

// The forms are tried in a fixed order and the first valid one wins, so "03/04/2024" is 3 April.
// Blank text and unreadable text both return an invalid date; toStored looks at the text again to
// tell them apart.
QDate parseDate(const QString& s)
{
    const QString t = s.trimmed();
    if (t.isEmpty())
        return {};
    QDate d = QDate::fromString(t, "yyyyMMdd");
    if (!d.isValid())
        d = QDate::fromString(t, "dd/MM/yyyy");
    if (!d.isValid())
        d = QDate::fromString(t, Qt::ISODate);
    return d;
}

// Blank text counts as 0, while text that is not a number throws, naming the field. The throw
// comes before anything is stored, which lets the store functions leave their slot untouched.
double toNumber(const FieldDef& f, const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return 0;
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            throw DbError(QString("\"%1\" is not a valid number for field %2").arg(t, f.name), ErrGeneral);
        return d;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw DbError(QString("Invalid value for field %1").arg(f.name), ErrGeneral);
    return d;
}

} // namespace

// Money is INTEGER because it is kept as whole ten-thousandths. The default covers the text types
// and also Date and TimeStamp, whose year-first digits sort as text in order of time.
const char* sqlType(FieldType t)
{
    switch (t) {
    case FieldType::Numeric:
    case FieldType::Double: return "REAL";
    case FieldType::Integer:
    case FieldType::ShortInt:
    case FieldType::Logical:
    case FieldType::Money: return "INTEGER";
    case FieldType::Blob: return "BLOB";
    default: return "TEXT";
    }
}

// Money drops its fraction towards zero (stored 19999, which is 1.9999, gives 1), while Numeric
// and Double round (1.9999 gives 2). Text that is not a whole number, such as "12.5", gives 0 and
// no error.
qint64 storedAsInteger(const FieldDef& f, const QVariant& v)
{
    if (v.isNull())
        return 0;
    switch (f.type) {
    case FieldType::Money: return v.toLongLong() / 10000;
    case FieldType::Numeric:
    case FieldType::Double: return roundedWhole(v.toDouble());
    case FieldType::Logical: return v.toBool() ? 1 : 0;
    case FieldType::Char:
    case FieldType::Memo:
    case FieldType::Time: return v.toString().trimmed().toLongLong();
    default: return v.toLongLong();
    }
}

// Unlike toNumber, reading never throws here: text that is no number reads as 0.
double storedAsFloat(const FieldDef& f, const QVariant& v)
{
    if (v.isNull())
        return 0;
    if (f.type == FieldType::Money)
        return static_cast<double>(v.toLongLong()) / 10000.0;
    if (f.type == FieldType::Char || f.type == FieldType::Memo)
        return v.toString().trimmed().toDouble();
    return v.toDouble();
}

Currency storedAsCurrency(const FieldDef& f, const QVariant& v)
{
    if (v.isNull())
        return Currency();
    // The ten-thousandths are passed on as they are, so a Money amount does not go through a
    // double and loses no digits.
    if (f.type == FieldType::Money)
        return Currency::fromRaw(v.toLongLong());
    return Currency::fromDouble(storedAsFloat(f, v));
}

bool storedHolds(const FieldDef& f, const QVariant& stored, Currency amount)
{
    // An empty field does not hold 0: writing 0 would turn the null into a stored zero, which is a
    // change.
    if (stored.isNull())
        return false;
    if (f.type == FieldType::Money)
        return stored.toLongLong() == amount.raw;
    // The amount is first put through the field's own rounding and then compared. With 1 decimal,
    // an amount of 2.34 becomes 2.3, so a stored 2.3 already holds it.
    const QVariant written = toStored(f, QVariant(amount.toDouble()));
    return !written.isNull() && written.toDouble() == stored.toDouble();
}

QVariant toStored(const FieldDef& f, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (f.type) {
    case FieldType::Char: {
        QString s = v.typeId() == QMetaType::QDate ? v.toDate().toString("dd/MM/yyyy") : v.toString();
        // The cut comes before the trim, because cutting can lay bare new trailing spaces: "AB
        // CD" in a width of 4 is cut to "AB  " and stored as "AB". Text left with nothing is
        // stored as null, so a blank Char field is an empty one.
        if (f.width > 0 && s.size() > f.width)
            s.truncate(f.width);
        s = rtrim(s);
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    // Time is cut to width but not trimmed, and an empty text stays a text instead of becoming
    // null.
    case FieldType::Time: {
        QString s = v.toString();
        if (f.width > 0 && s.size() > f.width)
            s.truncate(f.width);
        return QVariant(s);
    }
    case FieldType::Memo: return QVariant(v.toString());
    case FieldType::Numeric: return QVariant(roundTo(toNumber(f, v), f.decimals));
    case FieldType::Double: return QVariant(toNumber(f, v));
    case FieldType::Integer:
    case FieldType::ShortInt: return QVariant(static_cast<qint64>(std::llround(toNumber(f, v))));
    case FieldType::Money: {
        // A whole number is taken as whole units and scaled without a double: 5 becomes 50000. A
        // Money value already in stored form must therefore not be passed in again, as it would be
        // scaled twice; storeStoredInteger is for those.
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            return QVariant(v.toLongLong() * 10000);
        return QVariant(static_cast<qint64>(std::llround(toNumber(f, v) * 10000.0)));
    }
    case FieldType::Logical:
        if (v.typeId() == QMetaType::QString) {
            // Only these words mean true, whatever their case and outer spaces; any other text,
            // "1" included, is false.
            const QString t = v.toString().trimmed().toUpper();
            return QVariant(t == "T" || t == "Y" || t == "TRUE" || t == "YES" || t == ".T.");
        }
        return QVariant(v.toBool());
    case FieldType::Date: {
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().isValid() ? v : QVariant();
        if (v.typeId() == QMetaType::QDateTime)
            return QVariant(v.toDateTime().date());
        const QDate d = parseDate(v.toString());
        if (!d.isValid()) {
            // Blank text empties the field, but text that is there and cannot be read as a date is
            // an error.
            if (v.toString().trimmed().isEmpty())
                return {};
            throw DbError(QString("\"%1\" is not a valid date for field %2").arg(v.toString(), f.name), ErrGeneral);
        }
        return QVariant(d);
    }
    case FieldType::TimeStamp:
        if (v.typeId() == QMetaType::QDateTime)
            return v;
        if (v.typeId() == QMetaType::QDate)
            return QVariant(v.toDate().startOfDay());
        return QVariant(QDateTime::fromString(v.toString(), "yyyyMMddHHmmsszzz"));
    case FieldType::Blob: return QVariant(v.toByteArray());
    }
    return v;
}

namespace {

// Writes a value of the type numbered Id into a slot, over the one there when it has that type.
template <int Id, typename T>
void put(QVariant& slot, T&& v)
{
    using VT = std::decay_t<T>;
    // Writing in place needs all three conditions. A shared value may belong to other variants
    // too, which would change with it; a null one would keep its null flag and still read as
    // empty; and one of another type is not a VT to assign to. In every other case the slot gets a
    // new variant.
    QVariant::Private& d = slot.data_ptr();
    if (!d.is_shared && !d.is_null && d.typeId() == Id)
        *static_cast<VT*>(const_cast<void*>(slot.constData())) = std::forward<T>(v);
    else
        slot = QVariant::fromValue<VT>(std::forward<T>(v));
}

} // namespace

void storeNumber(QVariant& slot, const FieldDef& f, double v)
{
    switch (f.type) {
    case FieldType::Numeric: return put<QMetaType::Double>(slot, roundTo(v, f.decimals));
    case FieldType::Double: return put<QMetaType::Double>(slot, v);
    case FieldType::Integer:
    case FieldType::ShortInt: return put<QMetaType::LongLong>(slot, static_cast<qint64>(std::llround(v)));
    case FieldType::Money: return put<QMetaType::LongLong>(slot, static_cast<qint64>(std::llround(v * 10000.0)));
    // toStored finishes before the assignment starts, so when it throws the slot still has its old
    // value. The same holds for the general way in the other store functions.
    default: slot = toStored(f, QVariant(v));
    }
}

void storeInteger(QVariant& slot, const FieldDef& f, qint64 v)
{
    // Money keeps the whole number exact; the other number types store it as any number.
    switch (f.type) {
    case FieldType::Money: return put<QMetaType::LongLong>(slot, v * 10000);
    case FieldType::Numeric:
    case FieldType::Double:
    case FieldType::Integer:
    case FieldType::ShortInt: return storeNumber(slot, f, static_cast<double>(v));
    default: slot = toStored(f, QVariant(v));
    }
}

void storeText(QVariant& slot, const FieldDef& f, const QString& v)
{
    if (f.type != FieldType::Char) {
        slot = toStored(f, QVariant(v));
        return;
    }
    // Finds the final length by toStored's rule for Char, cut first and trimmed after, before any
    // string is made. With width 5, "AB   CDE" starts at 5 and goes back to 2, giving "AB". Text
    // that needs no cutting is assigned whole and shares its characters with v.
    qsizetype n = f.width > 0 ? std::min<qsizetype>(v.size(), f.width) : v.size();
    while (n > 0 && v[n - 1] == u' ')
        --n;
    if (n == 0)
        slot = QVariant();
    else if (n == v.size())
        put<QMetaType::QString>(slot, v);
    else
        put<QMetaType::QString>(slot, v.left(n));
}

// Nothing is scaled or checked against a field here, so the caller answers for the slot belonging
// to a field stored as a whole number.
void storeStoredInteger(QVariant& slot, qint64 v) { put<QMetaType::LongLong>(slot, v); }

void storeDate(QVariant& slot, const FieldDef& f, const QDate& v)
{
    // An invalid date empties the field whatever its type; a valid one in a Char field becomes
    // dd/MM/yyyy text through toStored.
    if (f.type != FieldType::Date)
        slot = toStored(f, v.isValid() ? QVariant(v) : QVariant());
    else if (!v.isValid())
        slot = QVariant();
    else
        put<QMetaType::QDate>(slot, v);
}

// Expects columns written by toBindable or bindStored. Money is therefore taken without scaling,
// as the column already has ten-thousandths.
QVariant fromColumn(const FieldDef& f, const Statement& st, int col)
{
    if (st.isNull(col))
        return {};
    switch (f.type) {
    case FieldType::Char:
    case FieldType::Time:
    case FieldType::Memo: return QVariant(st.columnText(col));
    case FieldType::Numeric:
    case FieldType::Double: return QVariant(st.columnDouble(col));
    case FieldType::Integer:
    case FieldType::ShortInt:
    case FieldType::Money: return QVariant(st.columnInt(col));
    case FieldType::Logical: return QVariant(st.columnInt(col) != 0);
    case FieldType::Date: {
        const std::string_view raw = st.columnBytes(col);
        const QDate d = dateFromYmd(raw.data(), static_cast<int>(raw.size()));
        // Text that is no date reads as an empty field, so one bad value does not stop the record
        // from being read.
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::TimeStamp: return QVariant(QDateTime::fromString(st.columnText(col), "yyyyMMddHHmmsszzz"));
    case FieldType::Blob: return QVariant(st.columnBlob(col));
    }
    return {};
}

QVariant toBindable(const FieldDef& f, const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return {};
    switch (f.type) {
    case FieldType::Date: return xbase::dtos(stored.toDate());
    case FieldType::TimeStamp: return stored.toDateTime().toString("yyyyMMddHHmmsszzz");
    case FieldType::Logical: return QVariant(static_cast<qint64>(stored.toBool() ? 1 : 0));
    default: return stored;
    }
}

void bindStored(Statement& st, int i, const FieldDef& f, const QVariant& stored)
{
    // The types the engine stores for each field type are bound from the value in place; any
    // other value (and a null of any type) goes the general way.
    const QVariant::Private& d = stored.data_ptr();
    if (d.is_null || !d.typeInterface())
        return st.bindNull(i);
    // The casts below read the variant's memory directly, which is valid only when its type is
    // exactly the one named. That is why each case tests the type and otherwise breaks out to the
    // general way.
    const int type = d.typeId();
    switch (f.type) {
    case FieldType::Char:
    case FieldType::Time:
    case FieldType::Memo:
        if (type == QMetaType::QString)
            return st.bindText(i, *static_cast<const QString*>(stored.constData()));
        break;
    case FieldType::Numeric:
    case FieldType::Double:
        if (type == QMetaType::Double)
            return st.bindDouble(i, *static_cast<const double*>(stored.constData()));
        break;
    case FieldType::Integer:
    case FieldType::ShortInt:
    case FieldType::Money:
        if (type == QMetaType::LongLong)
            return st.bindInt(i, *static_cast<const qint64*>(stored.constData()));
        break;
    case FieldType::Logical:
        if (type == QMetaType::Bool)
            return st.bindInt(i, *static_cast<const bool*>(stored.constData()) ? 1 : 0);
        break;
    case FieldType::Date:
        if (type == QMetaType::QDate) {
            std::string text; // eight characters: no allocation
            xbase::appendDtos(text, *static_cast<const QDate*>(stored.constData()));
            return st.bindUtf8Text(i, text);
        }
        break;
    default: break;
    }
    st.bind(i, toBindable(f, stored));
}

// An empty field still gives a value of its own type: spaces, 0, false or a null date. Expressions
// thus need no special case for empty fields.
Value toExprValue(const FieldDef& f, const QVariant& stored)
{
    const bool empty = !stored.isValid() || stored.isNull();
    switch (f.type) {
    case FieldType::Char: {
        QString s = empty ? QString() : stored.toString();
        // Puts back the spaces that toStored trimmed: "AB" in a width of 5 becomes "AB   ". Joined
        // fields then keep fixed positions in the result.
        if (s.size() < f.width)
            s = s.leftJustified(f.width, ' ');
        return Value::str(s);
    }
    case FieldType::Time:
    case FieldType::Memo: return Value::str(empty ? QString() : stored.toString());
    // Latin-1 maps each byte to one character, so the text is as long as the blob and no byte is
    // lost.
    case FieldType::Blob: return Value::str(empty ? QString() : QString::fromLatin1(stored.toByteArray()));
    case FieldType::Numeric:
    case FieldType::Double:
    case FieldType::Integer:
    case FieldType::ShortInt: return Value::num(empty ? 0.0 : stored.toDouble());
    case FieldType::Money: return Value::num(empty ? 0.0 : static_cast<double>(stored.toLongLong()) / 10000.0);
    case FieldType::Logical: return Value::logical(!empty && stored.toBool());
    case FieldType::Date: return Value::date(empty ? QDate() : stored.toDate());
    case FieldType::TimeStamp: return Value::date(empty ? QDate() : stored.toDateTime().date());
    }
    return {};
}

QVariant keyFromValue(const Value& v)
{
    switch (v.type) {
    case ValueType::String: return QVariant(v.s);
    case ValueType::Number: return QVariant(v.n);
    case ValueType::Date: return QVariant(xbase::dtos(v.d));
    case ValueType::Logical: return QVariant(QString(v.b ? "T" : "F"));
    // A null result gives an empty text as key, not a null variant.
    case ValueType::Null: return QVariant(QString());
    }
    return {};
}

} // namespace db

namespace db {

void RawRow::read(const Statement& st, int firstColumn, int count)
{
    cols_.resize(count);
    // Without slots, cell i is field i. A row used before by readSome would otherwise look fields
    // up through its old placing.
    slot_.reset();
    // Cells refer to their text by offset into bytes_, so it is emptied before the first cell is
    // read. A cell's unused members may keep values of an earlier row; its type tells which of
    // them count.
    bytes_.clear();
    for (int c = 0; c < count; ++c)
        readCell(st, firstColumn + c, cols_[c], bytes_);
}

// Sends each value through toBindable and records the result as a cell. For example "AB", true and
// a Money of 125000 become a text cell at offset 0 with length 2, an integer 1 and an integer
// 125000. The row has no slots, so it counts as complete.
RawRow RawRow::ofStored(const QList<FieldDef>& fields, const RecordValues& values)
{
    RawRow row;
    const int n = fields.size();
    row.cols_.resize(n);
    const auto text = [&row](Cell& c, const QByteArray& bytes, unsigned char type) {
        c.type = type;
        // The offset is the size before the append, which is where these bytes will start.
        c.off = static_cast<quint32>(row.bytes_.size());
        c.len = static_cast<quint32>(bytes.size());
        row.bytes_.append(bytes.constData(), static_cast<size_t>(bytes.size()));
    };
    for (int i = 0; i < n; ++i) {
        Cell& c = row.cols_[i];
        c = Cell{};
        // SQLITE_NULL marks the field as read and empty, where the 0 of a fresh cell means not
        // read. Fields beyond the end of values keep this mark too.
        c.type = SQLITE_NULL;
        // An empty field binds nothing: NULL, as stored.
        if (i >= static_cast<int>(values.size()) || surelyEmpty(values[i]))
            continue;
        const QVariant v = toBindable(fields[i], values[i]);
        if (!v.isValid() || v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::Bool:
            c.type = SQLITE_INTEGER;
            c.i = v.toBool() ? 1 : 0;
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            c.type = SQLITE_INTEGER;
            c.i = v.toLongLong();
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            c.type = SQLITE_FLOAT;
            c.d = v.toDouble();
            break;
        case QMetaType::QByteArray: text(c, v.toByteArray(), SQLITE_BLOB); break;
        case QMetaType::QDate: text(c, v.toDate().toString("yyyyMMdd").toUtf8(), SQLITE_TEXT); break;
        case QMetaType::QDateTime: text(c, v.toDateTime().toString("yyyyMMddHHmmsszzz").toUtf8(), SQLITE_TEXT); break;
        default: text(c, v.toString().toUtf8(), SQLITE_TEXT); break;
        }
    }
    return row;
}

// For fields {4, 1} of a record with 6 fields the result is {-1, 1, -1, -1, 0, -1}: field 4 is
// entry 0 and field 1 is entry 1. Each field number must be below fieldCount, as the index is not
// checked.
RawRow::Slots RawRow::slotsOf(const std::vector<int>& fields, int fieldCount)
{
    auto placed = std::make_shared<std::vector<int>>(fieldCount, -1);
    for (size_t k = 0; k < fields.size(); ++k)
        (*placed)[fields[k]] = static_cast<int>(k);
    return placed;
}

void RawRow::readSome(const Statement& st, int firstColumn, int count, const Slots& placed)
{
    if (cols_.size() != count)
        cols_.resize(count);
    // Rows of one scan share one placing, so comparing the pointers first saves a reference count
    // update for each record when the row is used again.
    if (slot_ != placed)
        slot_ = placed;
    bytes_.clear();
    for (int k = 0; k < count; ++k)
        readCell(st, firstColumn + k, cols_[k], bytes_);
}

// rows_ is left alone on purpose: its rows keep their storage for the next window. size() counts
// recnos_, so rows left over are not taken for current ones.
void RowBlock::restart()
{
    recnos_.clear();
    keys_.clear();
    keyBytes_.clear();
    perRow_ = 0;
    fields_ = false;
    slots_.reset();
}

void RowBlock::restart(const std::vector<int>& fields, RawRow::Slots placed)
{
    // Must come first, since it sets back the three members filled in below.
    restart();
    perRow_ = static_cast<int>(fields.size());
    fields_ = true;
    slots_ = std::move(placed);
}

void RowBlock::add(const Statement& st, int firstField, bool keyIsNumber)
{
    const size_t r = recnos_.size();
    const qint64 recno = recnos_.emplace_back(st.columnInt(0));
    RawRow::Cell& key = keys_.emplace_back();
    // In record-number order the key is the record number itself, so column 1 is not read and no
    // key bytes are kept.
    if (keyIsNumber) {
        key.type = SQLITE_INTEGER;
        key.i = recno;
    } else {
        RawRow::readCell(st, 1, key, keyBytes_);
    }
    if (!fields_)
        return;
    if (rows_.size() <= r)
        rows_.resize(r + 1);
    // The place can be null even in a block used before, because swapRow may have put a caller's
    // null pointer there.
    if (!rows_[r])
        rows_[r] = std::make_unique<RawRow>();
    rows_[r]->readSome(st, firstField, perRow_, slots_);
}

// Needs r below size() in a block with fields. Afterwards the block's row r is whatever the caller
// had, so a row can be fetched only once per window; its record number and key stay readable.
void RowBlock::swapRow(size_t r, std::unique_ptr<RawRow>& row) { rows_[r].swap(row); }

QVariant RawRow::value(const FieldDef& f, int i) const
{
    const Cell& c = cols_[slot_ ? (*slot_)[i] : i];
    if (c.type == SQLITE_NULL || c.type == 0)
        return {};
    const char* text = bytes_.data() + c.off;
    switch (f.type) {
    case FieldType::Char:
    case FieldType::Time:
    case FieldType::Memo:
        if (c.type == SQLITE_TEXT || c.type == SQLITE_BLOB)
            return QVariant(QString::fromUtf8(text, c.len));
        // SQLite may hold a number in a text field's column. Fifteen significant digits keep 0.1
        // as "0.1" and not as its longer binary expansion.
        return QVariant(c.type == SQLITE_INTEGER ? QString::number(c.i) : QString::number(c.d, 'g', 15));
    case FieldType::Numeric:
    case FieldType::Double:
    case FieldType::Integer:
    case FieldType::ShortInt:
    case FieldType::Money: {
        StoredNumber n;
        // NULL has returned above, so number fails here only for a column holding text or a blob,
        // which is then parsed below; what cannot be parsed gives 0.
        if (number(f, i, n))
            return n.whole ? QVariant(n.i) : QVariant(n.d);
        if (!StoredNumber::wholeFor(f.type))
            return QVariant(QByteArray(text, c.len).toDouble());
        return QVariant(QByteArray(text, c.len).toLongLong());
    }
    case FieldType::Logical: return QVariant(c.type == SQLITE_INTEGER ? c.i != 0 : c.d != 0);
    case FieldType::Date: {
        if (c.type != SQLITE_TEXT)
            return {};
        const QDate d = dateFromYmd(text, static_cast<int>(c.len));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::TimeStamp:
        return QVariant(QDateTime::fromString(QString::fromUtf8(text, c.len), "yyyyMMddHHmmsszzz"));
    case FieldType::Blob: return QVariant(QByteArray(text, c.len));
    }
    return {};
}

} // namespace db
