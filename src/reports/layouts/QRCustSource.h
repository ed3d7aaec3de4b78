#pragma once
// TQRCustSource: the customer source analysis (landscape): per source code the bookings of
// each of twelve months with each month's share, the code's total and the month totals.
#include "report/Report.h"

class TDMTarq;

class TQRCustSource {
public:
    explicit TQRCustSource(TDMTarq& module);
    TQRCustSource(const TQRCustSource&) = delete;
    TQRCustSource& operator=(const TQRCustSource&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }

private:
    TDMTarq& module_;
    report::Report report_;
};
