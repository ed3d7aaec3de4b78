#pragma once
// TQRCashOut1: the revenue analysis of a cash-out range. One line per invoice and interim
// invoice from the scratch table CASHSUM (rebuilt by the engine at the start of every
// preparation), with the totals of every column, the total rental revenue and the total
// extras.
#include "report/Report.h"

class TDMTarq;

class TQRCashOut1 {
public:
    explicit TQRCashOut1(TDMTarq& module);
    TQRCashOut1(const TQRCashOut1&) = delete;
    TQRCashOut1& operator=(const TQRCashOut1&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }

private:
    TDMTarq& module_;
    report::Report report_;
};
