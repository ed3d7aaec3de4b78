#pragma once
// TQRVclPrem: the vehicle premium report (022): each vehicle counted in the month with its
// fleet dates, days and premium, and the grand totals.
#include "report/Report.h"

class TDMTarq;

class TQRVclPrem {
public:
    explicit TQRVclPrem(TDMTarq& module);
    TQRVclPrem(const TQRVclPrem&) = delete;
    TQRVclPrem& operator=(const TQRVclPrem&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }

private:
    TDMTarq& module_;
    report::Report report_;
};
