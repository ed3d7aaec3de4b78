/*
 * Works out what a fleet vehicle has cost to date, as depreciation or as lease or hire cost. Each
 * figure has a pair of overloads: the table one copies the current record's fields into an input
 * struct and adds the clock's date, the other calculates from its arguments alone. The calculation
 * can therefore be run for another date without a table. A missing start date ends either
 * calculation early with zero.
 */
#include "main/genfunc/FleetCosts.h"

#include "db/Clock.h"
#include "db/Table.h"

#include <algorithm>

namespace {

Currency money(db::Table& t, const char* field) { return Currency::fromDouble(t.field(field).asFloat()); }

} // namespace

Currency CalcDepreciation(const DepreciationInput& v, const QDate& today)
{
    if (!v.purchased.isValid())
        return Currency();
    const QDate end = v.disposed.isValid() ? v.disposed : today;
    // Days are ignored, so 31 January to 1 February counts as one month.
    const std::int64_t months =
        std::max<std::int64_t>(0, (end.year() - v.purchased.year()) * 12 + (end.month() - v.purchased.month()));
    if (v.byPercentage) {
        Currency rate = v.rate;
        if (rate > Currency::fromInt(100))
            rate = Currency::fromInt(100);
        else if (rate < Currency::fromRaw(100)) // below 0.01 %
            rate = Currency::fromInt(1);
        // months > 1200 / rate, compared without the division.
        if (rate * months > Currency::fromInt(1200))
            return v.buyPrice;
        // Reached with rate × months at 1200 or less, so the result stays within the buy price: 25
        // % over 24 months is 600 / 1200, half of it.
        return Currency::mulDiv(v.buyPrice, rate * months, Currency::fromInt(1200));
    }
    return std::min(v.rate * months, v.buyPrice);
}

Currency CalcDepreciation(db::Table& vehicle)
{
    DepreciationInput v;
    v.byPercentage = vehicle.field("DEPRTYPE").asBoolean();
    v.rate = money(vehicle, "DEPRRATE");
    v.purchased = vehicle.field("D_PURCHASE").asDate();
    v.disposed = vehicle.field("D_DISPOSE").asDate();
    v.buyPrice = money(vehicle, "BUYPRICE");
    return CalcDepreciation(v, db::today());
}

Currency CalcLeaseCost(const LeaseCostInput& v, const QDate& today)
{
    const QDate start = v.temporary ? v.onFleet : v.purchased;
    if (!start.isValid())
        return Currency();
    QDate end = v.temporary ? v.offFleet : v.dueBack;
    if (v.disposed.isValid())
        end = v.disposed;
    if (!end.isValid() || end > today)
        end = today;
    const std::int64_t days = std::max<std::int64_t>(0, start.daysTo(end) + 1);
    // The daily rate is cut to four decimals before it is multiplied: 100 a week is 14.2857 a day,
    // so seven days cost 99.9999.
    const Currency daily = v.temporary ? v.rate : v.rate / Currency::fromInt(7);
    return daily * days;
}

Currency CalcLeaseCost(db::Table& vehicle)
{
    LeaseCostInput v;
    v.temporary = vehicle.field("TEMPORARY").asBoolean();
    v.onFleet = vehicle.field("D_TON").asDate();
    v.purchased = vehicle.field("D_PURCHASE").asDate();
    v.offFleet = vehicle.field("D_TOFF").asDate();
    v.dueBack = vehicle.field("D_DUEBACK").asDate();
    v.disposed = vehicle.field("D_DISPOSE").asDate();
    v.rate = money(vehicle, "LEASEMONTH");
    return CalcLeaseCost(v, db::today());
}
