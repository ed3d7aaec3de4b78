#pragma once
// Field layout of a table: names, types, widths and decimals.
#include <QString>
#include <QList>

namespace db {

enum class FieldType {
    Char,      // C: text of a fixed width (stored right-trimmed, padded in keys and expressions)
    Numeric,   // N: number of a width with decimals
    Integer,   // I: 32-bit whole number
    ShortInt,  // S: 16-bit whole number
    Logical,   // L: true / false
    Date,      // D: a date, or empty
    Time,      // T: a time of day kept as text (such as "09.30")
    Memo,      // M: text of any length
    Money,     // Y: currency, ten-thousandths
    Blob,      // B: binary data
    Double,    // F: binary floating point
    TimeStamp, // Z: date and time
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::Char;
    int width = 0;
    int decimals = 0;
};

// One-letter code of a type ("C", "N", ...), and back (case-insensitive); false when unknown.
QChar typeLetter(FieldType t);
bool typeFromLetter(QChar c, FieldType& t);

} // namespace db
