#pragma once
// TQRCashout2: the cash receipts of a cash-out range, one line per receipt, grouped by
// payment method with each method's sub-totals, then the grand totals. Each amount is
// printed in one of four columns: received, refunded, held, held deposits refunded. The
// receipts are those the module read for the range (TDMTarq::Rpt09Receipts).
#include "report/Report.h"

class TDMTarq;

class TQRCashout2 {
public:
    explicit TQRCashout2(TDMTarq& module);
    TQRCashout2(const TQRCashout2&) = delete;
    TQRCashout2& operator=(const TQRCashout2&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }

private:
    TDMTarq& module_;
    report::Report report_;
};
