#pragma once
// TQRFleetSales: fleet sales (006): one line per sold or written-off owned vehicle with its
// capital cost, sale price and profit or loss.
#include "report/Report.h"

class TDMTarq;

class TQRFleetSales {
public:
    explicit TQRFleetSales(TDMTarq& module);
    TQRFleetSales(const TQRFleetSales&) = delete;
    TQRFleetSales& operator=(const TQRFleetSales&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }

private:
    TDMTarq& module_;
    report::Report report_;
};
