/*
 * Stateless helpers that turn text into a field value and a field value back into text, look a
 * text up in a list, and filter or trim characters.
 */
#include "quote/QuoteText.h"

namespace quote {

QVariant VarFromText(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

int IndexOfText(const QString& text, const QStringList& list)
{
    const QString folded = text.toCaseFolded();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString entry = list.at(i).toCaseFolded();
        // The exact match of the folded texts goes first; the collation compare then accepts texts
        // that differ in code points but rank equal in the current locale.
        if (entry == folded || QString::localeAwareCompare(entry, folded) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

QString FilterChars(const QString& text, const QString& charSet)
{
    QString out;
    for (QChar c : text) {
        if (charSet.contains(c))
            out += c;
    }
    return out;
}

QString TrimRightChar(const QString& text, QChar ch)
{
    qsizetype n = text.size();
    // With ch '0', "12.500" becomes "12.5"; a text made up of ch alone becomes empty.
    while (n > 0 && text.at(n - 1) == ch)
        --n;
    return text.left(n);
}

QString FieldTextOr(const QVariant& fieldValue, const QString& def)
{
    if (!fieldValue.isValid() || fieldValue.isNull())
        return def;
    return fieldValue.toString();
}

} // namespace quote
