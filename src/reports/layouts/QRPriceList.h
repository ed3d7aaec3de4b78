#pragma once
// TQRPriceList: the price tariff (landscape): the groups of each vehicle type with their rates,
// on a car row or, for a commercial type, a van row.
#include "report/Report.h"
#include "report/TableSource.h"

class TDMTarq;

class TQRPriceList {
public:
    explicit TQRPriceList(TDMTarq& module);
    TQRPriceList(const TQRPriceList&) = delete;
    TQRPriceList& operator=(const TQRPriceList&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }

private:
    TDMTarq& module_;
    report::TableSource source_;
    report::Report report_;
    bool commercial_ = false;
};
