#pragma once
// How field values appear in edits and grids, and how typed text becomes a field value.
// Dates are written and read as dd/mm/yyyy and numbers with '.' whatever the locale.
#include "db/FieldDef.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace db {
class Field;
}

namespace dataui {

// dd/mm/yyyy; empty for the empty (invalid) date.
QString dateText(const QDate& d);
// Reads dd/mm/yyyy (one or two digits for day and month, four for the year). Blank text is
// the empty date with *ok true; anything else that is not a real date gives *ok false.
QDate parseDate(const QString& text, bool* ok);

// The text of a stored value (see db/RecordBuffer.h for the stored forms). `decimals` >= 0
// fixes the decimals of a number; otherwise Numeric fields show their own decimals, Money
// two, Double the shortest exact form. An empty value is an empty text.
QString valueText(const db::FieldDef& def, const QVariant& stored, int decimals = -1);

// Converts typed text to a value for the field: text fields take it as it is; numbers,
// dates and logicals are parsed (blank text is an empty value). False, with *error set to
// the message to show, when the text is no value of the field's type.
bool parseValue(const db::FieldDef& def, const QString& text, QVariant* value, QString* error);

// Stores typed text into a field of a record in edit state (Money without a binary detour).
bool setFieldText(db::Field field, const QString& text, QString* error);

// Most characters an edit of the field takes: the width of text and number fields, 10 for
// dates, 0 (no limit) for the others.
int editMaxLength(const db::FieldDef& def);

// True for the number types (shown right-aligned).
bool isNumeric(db::FieldType t);

// Choice codes of list boxes: the list position plus 1 as three digits ("001" for the first
// entry); no choice (-1) is the empty text.
QString choiceCode(int index);
// The list position of a code, -1 when the code is empty, not a number or beyond `count`.
int choiceIndex(const QString& code, int count);

} // namespace dataui
