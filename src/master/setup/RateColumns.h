#pragma once
// The rate columns of the vehicle-group grid and the rate fields of the group's "Rates"
// page: eleven places, each with a grid caption, a field label, the GROUPS field it shows
// and whether it is shown. Under the old price list they are the fixed hire rates; under
// the price list they are the day bands of the group's kind of vehicle, then the weekend rate.
#include <QList>
#include <QString>
#include <array>

struct RateColumn {
    QString caption; // grid column title
    QString label;   // caption of the field on the "Rates" page
    QString field;   // GROUPS field; empty when hidden
    bool visible = false;
};

constexpr int RateColumnCount = 11;
constexpr int RateColumnWidth = 70;

// Places 1 to 11 (list index 0 to 10). `bandLimits` are the upper day limits of bands 1 to 9
// (0: no such band); the first band without a limit is the open band, and any limits after
// it are not used.
QList<RateColumn> RateColumns(bool oldPriceList, const std::array<int, 9>& bandLimits);
