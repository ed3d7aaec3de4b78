#include "master/tariffs/RateRows.h"

namespace master {

RateRows FixedRateRows()
{
    RateRows rows;
    const std::pair<const char*, const char*> fixed[] = {
        {"Daily hire rate", "DAILY"},         {"Additional daily hire rate", "ADDITIONAL"},
        {"Weekly hire rate", "WEEKLY"},       {"Monthly hire rate", "MONTHLY"},
        {"Overnight hire rate", "OVERNIGHT"}, {"Weekend hire rate", "WEEKEND"},
        {"Three hour hire rate", "THREEHOUR"}, {"Additional hourly rate", "ADDHOUR"}};
    int i = 0;
    for (const auto& [caption, field] : fixed)
        rows[i++] = RateRow{true, QString::fromLatin1(caption), QString::fromLatin1(field)};
    return rows;
}

RateRows DayBandRows(const std::array<int, 9>& limits)
{
    RateRows rows; // all hidden until given a band
    int from = 1;
    int stop = 9;
    // Bands after the first one without a limit are not used (as on the set-up screen).
    // With all nine limits set, band 9 is the open band from the day after the eighth limit:
    // pricing takes it for every hire above that limit, so the ninth limit names no day.
    for (int n = 1; n <= 9; ++n) {
        const int limit = limits[n - 1];
        if (limit <= 0 || n == 9) {
            stop = n;
            break;
        }
        rows[n - 1] = RateRow{true, QStringLiteral("%1-%2 days hire rate per day").arg(from).arg(limit),
                              QStringLiteral("DBAND%1").arg(n)};
        from = limit + 1;
    }
    rows[stop - 1] = RateRow{true, QStringLiteral("%1+ days hire rate per day").arg(from), QStringLiteral("DBAND%1").arg(stop)};
    rows[stop] = RateRow{true, QStringLiteral("Weekend hire rate"), QStringLiteral("WEEKEND")};
    for (int r = stop + 2; r <= 11; ++r)
        rows[r - 1] = RateRow{};
    return rows;
}

} // namespace master
