#include "master/setup/RateColumns.h"

namespace {

RateColumn shown(const QString& caption, const QString& label, const QString& field)
{
    return RateColumn{caption, label, field, true};
}

} // namespace

QList<RateColumn> RateColumns(bool oldPriceList, const std::array<int, 9>& bandLimits)
{
    QList<RateColumn> columns(RateColumnCount);
    if (oldPriceList) {
        columns[0] = shown("Daily", "Daily hire rate", "DAILY");
        columns[1] = shown("Add days", "Additional daily hire rate", "ADDITIONAL");
        columns[2] = shown("Weekly", "Weekly hire rate", "WEEKLY");
        columns[3] = shown("Monthly", "Monthly hire rate", "MONTHLY");
        columns[4] = shown("Overnight", "Overnight hire rate", "OVERNIGHT");
        columns[5] = shown("Weekend", "Weekend hire rate per day", "WEEKEND");
        columns[6] = shown("3 hour", "Three hour hire rate", "THREEHOUR");
        columns[7] = shown("Add hour", "Additional hourly rate", "ADDHOUR");
        return columns;
    }
    // Bands up to the first one without a limit run from the day after the previous limit
    // to their own limit; that band is open ("from+ days"), or band 9 when all nine have limits:
    // pricing then takes band 9 for every hire above the eighth limit, so its ninth limit is
    // not shown.
    int from = 1;
    int open = 9;
    for (int n = 1; n <= 9; ++n) {
        const int limit = bandLimits[n - 1];
        if (limit <= 0 || n == 9) {
            open = n;
            break;
        }
        columns[n - 1] = shown(QString("Band %1").arg(n),
                               QString("%1-%2 days hire rate per day").arg(from).arg(limit),
                               QString("DBAND%1").arg(n));
        from = limit + 1;
    }
    columns[open - 1] = shown(QString("Band %1").arg(open), QString("%1+ days hire rate per day").arg(from),
                              QString("DBAND%1").arg(open));
    columns[open] = shown("Weekend", "Weekend hire rate per day", "WEEKEND");
    return columns;
}
