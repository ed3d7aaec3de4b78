#pragma once
// How values are written as attribute texts of the quotation messages.
#include "db/Currency.h"

#include <QString>
#include <QVariant>

namespace quote {

// "1" or "0".
inline QString FlagText(bool flag)
{
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

// An amount in its shortest plain decimal form with a full stop and no thousands
// separators: 20.50 is written "20.5", 20.00 "20".
inline QString AmountText(Currency amount)
{
    return amount.toPlainString();
}

// A variant amount as text: empty for Null, the shortest decimal form for a currency or a
// number, the text itself otherwise.
QString VariantAmountText(const QVariant& value);

} // namespace quote
