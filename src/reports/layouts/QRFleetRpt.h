#pragma once
// TQRFleetRpt: the service-history expenses report (landscape): the vehicles of each group
// with their service costs in five columns, miles and days left (the line on yellow when the
// vehicle is near its limits), group totals and grand totals.
#include "db/Currency.h"
#include "report/Report.h"

#include <QColor>

class TDMTarq;

class TQRFleetRpt {
public:
    explicit TQRFleetRpt(TDMTarq& module);
    TQRFleetRpt(const TQRFleetRpt&) = delete;
    TQRFleetRpt& operator=(const TQRFleetRpt&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }
    // The current vehicle line's colour, and what its entries without a cost column come to.
    void SetLine(const QColor& colour, Currency otherTypes);
    QColor LineColour() const { return colour_; }

private:
    TDMTarq& module_;
    report::Report report_;
    QColor colour_;
    Currency other_;
};
