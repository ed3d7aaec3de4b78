/*
 * Converts a variant to attribute text by its stored type, with the variant's own string
 * conversion as the fallback.
 */
#include "quote/XmlValues.h"

namespace quote {

QString VariantAmountText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.metaType() == QMetaType::fromType<Currency>())
        return AmountText(value.value<Currency>());
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits drop binary rounding noise: 0.1 + 0.2 gives "0.3".
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

} // namespace quote
