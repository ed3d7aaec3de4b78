#pragma once
// The eleven rows of the rate panel of the special-rates screen: each a caption and the
// rate field it shows, or hidden. With the old price list the rows are the fixed period
// rates; with the day-band price list they follow the site's day limits of cars or vans.
#include <QString>
#include <array>

namespace master {

struct RateRow {
    bool visible = false;
    QString caption;
    QString field;
    bool operator==(const RateRow&) const = default;
};
using RateRows = std::array<RateRow, 11>; // rows 1 to 11 at index 0 to 10

// The old price list: daily, additional daily, weekly, monthly, overnight, weekend,
// three-hour and additional hourly rates on rows 1 to 8; rows 9 to 11 hidden.
RateRows FixedRateRows();

// The day-band price list from the nine day limits (limit n at index n - 1): each limit
// above 0 gives its row "from-limit days hire rate per day" on DBANDn, starting from 1 and
// then the limit before plus 1; the first zero limit (row 9 when none is zero, whatever the
// ninth limit) is the stop row, which gets the open band "from+ days hire rate per day" on
// its DBAND, as pricing charges it; the row after it the weekend rate; the rows further on
// are hidden.
RateRows DayBandRows(const std::array<int, 9>& limits);

} // namespace master
