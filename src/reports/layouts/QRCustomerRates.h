#pragma once
// TQRSpecialPrice, the layout of the customer rates list: one line per customer rate in group order
// with its group's description, up to ten rate columns (set up when the window opens) and
// the hourly, weekend and excess-mileage terms.
#include "report/Report.h"

class TDMReport;

class TQRSpecialPrice {
public:
    static constexpr int RateColumns = 10;
    explicit TQRSpecialPrice(TDMReport& module);
    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }
    // Rate column n (1 to 10): its heading and field, shown.
    void SetRates(int n, const QString& heading, const QString& field);

private:
    TDMReport& module_;
    report::Report report_;
};
