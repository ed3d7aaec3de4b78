/*
 * Makes new GUID texts in braces and tests whether a given text has exactly that form.
 */
#include "quote/QuoteGuid.h"

#include <QUuid>

namespace quote {

QString NewGUIDText()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

bool IsBracedGUID(const QString& text)
{
    if (text.size() != 38 || text.front() != u'{' || text.back() != u'}')
        return false;
    // Positions 1 to 36 lie between the braces; groups of 8, 4, 4 and 4 digits put the dashes at
    // 9, 14, 19 and 24.
    for (int i = 1; i < 37; ++i) {
        const QChar c = text.at(i);
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            if (c != u'-')
                return false;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

} // namespace quote
