#pragma once
// TQRAgedDebt: the aged debtors list: one line per agreement that owes money, grouped by
// renter with each renter's "Aged Analysis", and the "Total Aged Analysis" of the list.
#include "report/Report.h"

class TDMTarq;

class TQRAgedDebt {
public:
    explicit TQRAgedDebt(TDMTarq& module);
    TQRAgedDebt(const TQRAgedDebt&) = delete;
    TQRAgedDebt& operator=(const TQRAgedDebt&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }

private:
    TDMTarq& module_;
    report::Report report_;
};
