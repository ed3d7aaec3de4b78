#pragma once
// Small text and value helpers of the quotation client.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace quote {

// a when flag is true, else b.
inline QString IIf(bool flag, const QString& a, const QString& b)
{
    return flag ? a : b;
}

// A null QVariant for an empty text, else the text.
QVariant VarFromText(const QString& text);

// Index of the first entry of list equal to text ignoring case (locale-aware); -1 when none.
int IndexOfText(const QString& text, const QStringList& list);

// The characters of text that belong to charSet, in order.
QString FilterChars(const QString& text, const QString& charSet);

// text without trailing ch characters.
QString TrimRightChar(const QString& text, QChar ch);

// def when there is no field value (a null or invalid QVariant: the field is not bound or
// holds Null); else the value as text.
QString FieldTextOr(const QVariant& fieldValue, const QString& def);

} // namespace quote
