/*
 * Turns field types into their one-letter codes and back through two switches that mirror each
 * other, so a new type needs a case in both, with a letter not yet taken.
 */
#include "db/FieldDef.h"

namespace db {

QChar typeLetter(FieldType t)
{
    switch (t) {
    case FieldType::Char: return 'C';
    case FieldType::Numeric: return 'N';
    case FieldType::Integer: return 'I';
    case FieldType::ShortInt: return 'S';
    case FieldType::Logical: return 'L';
    case FieldType::Date: return 'D';
    case FieldType::Time: return 'T';
    case FieldType::Memo: return 'M';
    case FieldType::Money: return 'Y';
    case FieldType::Blob: return 'B';
    case FieldType::Double: return 'F';
    case FieldType::TimeStamp: return 'Z';
    }
    // Reached only by a value outside the enumerators, which then passes for a text field.
    return 'C';
}

bool typeFromLetter(QChar c, FieldType& t)
{
    switch (c.toUpper().unicode()) {
    case 'C': t = FieldType::Char; return true;
    case 'N': t = FieldType::Numeric; return true;
    case 'I': t = FieldType::Integer; return true;
    case 'S': t = FieldType::ShortInt; return true;
    case 'L': t = FieldType::Logical; return true;
    case 'D': t = FieldType::Date; return true;
    case 'T': t = FieldType::Time; return true;
    case 'M': t = FieldType::Memo; return true;
    case 'Y': t = FieldType::Money; return true;
    case 'B': t = FieldType::Blob; return true;
    case 'F': t = FieldType::Double; return true;
    case 'Z': t = FieldType::TimeStamp; return true;
    }
    // t is left as it was, so a caller must check the result before using it.
    return false;
}

} // namespace db
