#include "db/Currency.h"

QString Currency::toString(int decimals) const
{
    // Round the four-decimal value half away from zero to the decimals asked for.
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    std::int64_t div = 1;
    for (int i = decimals; i < 4; ++i) div *= 10;
    std::int64_t a = raw < 0 ? -raw : raw;
    std::int64_t q = (a + div / 2) / div;
    std::int64_t unit = 1;
    for (int i = 0; i < decimals; ++i) unit *= 10;
    QString s = QString::number(q / unit);
    if (decimals > 0)
        s += '.' + QString::number(q % unit).rightJustified(decimals, '0');
    if (raw < 0 && q != 0)
        s.prepend('-');
    return s;
}
