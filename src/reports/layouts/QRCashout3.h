#pragma once
// TQRCashout3: the banking summary of a cash out (or of a reprinted range): the three
// balances (deposits held, deposits banked, sales ledger) brought forward, moved and carried
// forward, the receipts by kind of payment, what was banked, the discrepancy, who prepared and
// checked it and the reason for a discrepancy. One pass; the engine fills every label.
#include "report/Report.h"

class TQRCashout3 {
public:
    TQRCashout3();
    TQRCashout3(const TQRCashout3&) = delete;
    TQRCashout3& operator=(const TQRCashout3&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }
    report::Memo* memo(const QString& name) const { return report_.find<report::Memo>(name); }

private:
    report::Report report_;
    bool pending_ = false;
};
