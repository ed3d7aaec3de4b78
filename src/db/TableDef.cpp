/*
 * Looks up fields and indexes in a table's layout and converts its field list to and from a
 * compact text. definitionText and definitionFromLists write that text without checking it;
 * parseDefinition reads it back and is where bad names, types, lengths and duplicates are refused.
 * The builder functions at the end make single fields for layouts written in code and bypass those
 * checks.
 */
#include "db/TableDef.h"

#include "db/DbError.h"

#include <QStringList>

namespace db {

namespace {
// The widest field a table declares (an xBase character field), and the most decimals.
constexpr int MaxFieldWidth = 254;
constexpr int MaxFieldDecimals = 20;
} // namespace

// Scans in order and returns the first match, so the result is also the field's position in a
// record's values.
int TableDef::fieldIndex(const QString& fieldName) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The pointer leads into this definition's own list: it must not be used after indexes changes or
// the TableDef is gone.
const IndexDef* TableDef::index(const QString& tag) const
{
    for (const IndexDef& ix : indexes)
        if (ix.tag.compare(tag, Qt::CaseInsensitive) == 0)
            return &ix;
    return nullptr;
}

QString TableDef::definitionText() const
{
    QString s;
    for (const FieldDef& f : fields) {
        s += f.name + ',' + typeLetter(f.type);
        // Only these types carry a length in the text. The width 10 that intField sets, for
        // instance, is not written, while numField("AMOUNT", 10, 2) gives "AMOUNT,N,10,2;".
        if (f.type == FieldType::Char || f.type == FieldType::Time)
            s += ',' + QString::number(f.width);
        else if (f.type == FieldType::Numeric)
            s += ',' + QString::number(f.width) + ',' + QString::number(f.decimals);
        s += ';';
    }
    return s;
}

QList<FieldDef> TableDef::parseDefinition(const QString& text)
{
    QList<FieldDef> out;
    // The text ends in a semicolon, which would otherwise yield an empty last entry; entries of
    // blanks alone are skipped below.
    const QStringList entries = text.split(';', Qt::SkipEmptyParts);
    for (const QString& raw : entries) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty())
            continue;
        const QStringList parts = entry.split(',');
        FieldDef f;
        // value() gives an empty string for a part that is not there, so an entry such as "NAME"
        // fails the type check below instead of reading past the list.
        f.name = parts.value(0).trimmed();
        const QString type = parts.value(1).trimmed();
        // These start true so that a length or decimals left out pass; a part that is present but
        // not a number, even an empty one as in "NAME,C,", turns its flag false.
        bool okLen = true, okDec = true;
        if (f.name.isEmpty() || type.size() != 1 || !typeFromLetter(type[0], f.type))
            throw DbError(QString("Invalid field definition \"%1\"").arg(entry), ErrGeneral);
        if (parts.size() > 2)
            f.width = parts[2].trimmed().toInt(&okLen);
        if (parts.size() > 3)
            f.decimals = parts[3].trimmed().toInt(&okDec);
        if (!okLen || !okDec || f.width < 0 || f.decimals < 0)
            throw DbError(QString("Invalid field definition \"%1\"").arg(entry), ErrGeneral);
        if (f.type == FieldType::Char && f.width <= 0)
            throw DbError(QString("Invalid field definition \"%1\": a character field needs a length").arg(entry), ErrGeneral);
        // Widths beyond what a table of this system ever declares are refused: a catalogue from
        // elsewhere must not make every read of a field pad it to an absurd length.
        if (f.width > MaxFieldWidth || f.decimals > MaxFieldDecimals)
            throw DbError(QString("Invalid field definition \"%1\": the field is too wide").arg(entry), ErrGeneral);
        // A width of zero is refused for a character field but filled in for these two types:
        // "QTY,N,0" becomes 10 wide and "START,T,0" becomes 5.
        if (f.type == FieldType::Numeric && f.width <= 0)
            f.width = 10;
        if (f.type == FieldType::Time && f.width <= 0)
            f.width = 5;
        // Names are compared without regard to case, as fieldIndex does; of "Name" and "NAME" it
        // could only ever find the first.
        for (const FieldDef& g : out)
            if (g.name.compare(f.name, Qt::CaseInsensitive) == 0)
                throw DbError(QString("Field \"%1\" is defined twice").arg(f.name), ErrGeneral);
        out << f;
    }
    return out;
}

// The names decide how many entries are written. A shorter list supplies an empty type or a 0, so
// a "C" field without a length becomes "NAME,C,0;", which parseDefinition refuses.
QString TableDef::definitionFromLists(const QStringList& names, const QStringList& types,
                                      const QList<int>& lengths, const QList<int>& decimals)
{
    QString s;
    for (int i = 0; i < names.size(); ++i) {
        const QString t = types.value(i);
        s += names[i] + ',' + t;
        if (t == "C")
            s += ',' + QString::number(lengths.value(i));
        else if (t == "N")
            s += ',' + QString::number(lengths.value(i)) + ',' + QString::number(decimals.value(i));
        s += ';';
    }
    return s;
}

// The braces hold name, type, width and decimals in that order. Widths passed in are taken as they
// are, without the limits parseDefinition applies.
FieldDef charField(const QString& n, int w) { return {n, FieldType::Char, w, 0}; }
FieldDef numField(const QString& n, int w, int d) { return {n, FieldType::Numeric, w, d}; }
FieldDef intField(const QString& n) { return {n, FieldType::Integer, 10, 0}; }
FieldDef shortField(const QString& n) { return {n, FieldType::ShortInt, 5, 0}; }
FieldDef logicalField(const QString& n) { return {n, FieldType::Logical, 1, 0}; }
FieldDef dateField(const QString& n) { return {n, FieldType::Date, 8, 0}; }
FieldDef timeField(const QString& n, int w) { return {n, FieldType::Time, w, 0}; }
FieldDef memoField(const QString& n) { return {n, FieldType::Memo, 0, 0}; }
FieldDef moneyField(const QString& n) { return {n, FieldType::Money, 19, 4}; }
FieldDef blobField(const QString& n) { return {n, FieldType::Blob, 0, 0}; }
FieldDef doubleField(const QString& n) { return {n, FieldType::Double, 20, 6}; }
FieldDef timeStampField(const QString& n) { return {n, FieldType::TimeStamp, 0, 0}; }

} // namespace db
