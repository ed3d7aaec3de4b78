/*
 * Converts card details between their stored, searchable and displayed text. Enciphering and
 * reading both take the key from DataTablePassword, so a number reads back only while that
 * password is the one it was stored under. The one-off lookups build a TCardNumberReader for a
 * single call, while a search can keep one reader and its key for many rows.
 */
#include "booking/lifecycle/CardDetails.h"

#include "booking/BookingRules.h"
#include "main/settings/SharedSettings.h"
#include "main/transfer/WebLogin.h"

QString EncipherCardNumber(const QString& number)
{
    // One salt for every card number: the key is derived once, and a search deciphers the
    // stored numbers quickly; each number still has a nonce of its own.
    const QString n = number.trimmed();
    return n.isEmpty() ? QString() : EncipherWebPassword(n, DataTablePassword(), QByteArrayLiteral("card numbers"));
}

QString CardNumberOf(const QString& stored) { return TCardNumberReader().NumberOf(stored); }

TCardNumberReader::TCardNumberReader() : key_(DataTablePassword()) {}

QString TCardNumberReader::NumberOf(const QString& stored) const
{
    const QString s = stored.trimmed();
    if (!IsEncipheredWebPassword(s))
        return s;
    return DecipherWebPassword(s, key_).value_or(QString());
}

bool TCardNumberReader::BeginsWith(const QString& stored, const QString& prefix) const
{
    const QString p = prefix.trimmed();
    // A booking without a card number matches only an empty prefix.
    if (stored.trimmed().isEmpty())
        return p.isEmpty();
    return NumberOf(stored).startsWith(p);
}

QString CardDateDigits(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("/"))
        return QString();
    return booking::SortValidMMYY(t);
}

QString CreditCardMask(const QString& number)
{
    const QString n = number.trimmed();
    return n.isEmpty() ? QString() : QStringLiteral("************") + n.right(4);
}

QString CreditSpace(const QString& number)
{
    QString s = number.left(20).leftJustified(20, QLatin1Char(' '));
    // Blanks go in from the right so that the earlier positions do not shift. The result has 24
    // characters: "4111111111111111" becomes "4111 1111 1111 1111" followed by five blanks.
    for (int pos : {17, 13, 9, 5})
        s.insert(pos - 1, QLatin1Char(' '));
    return s;
}

bool IsACreditCard(const QString& method, const QStringList& cardPayTypes, int* kind)
{
    const QString m = method.left(4).leftJustified(4, QLatin1Char(' '));
    for (const QString& entry : cardPayTypes) {
        // Set before the comparison, so it changes even when no entry matches; "VISA002" gives 1.
        // An empty list leaves *kind untouched.
        if (kind)
            *kind = entry.right(3).trimmed().toInt() - 1;
        if (entry.left(4).leftJustified(4, QLatin1Char(' ')) == m)
            return true;
    }
    return false;
}

bool CardNumberBeginsWith(const QString& stored, const QString& prefix)
{
    return TCardNumberReader().BeginsWith(stored, prefix);
}
