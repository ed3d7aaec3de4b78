#pragma once
// TQRExtraAnl: the extras charges analysis (landscape): each extra definition in revenue-kind
// order with its charges, its sub-total, the sub-totals of each revenue kind and the report
// totals.
#include "report/MemorySource.h"
#include "report/Report.h"

class TDMTarq;

class TQRExtraAnl {
public:
    explicit TQRExtraAnl(TDMTarq& module);
    TQRExtraAnl(const TQRExtraAnl&) = delete;
    TQRExtraAnl& operator=(const TQRExtraAnl&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }

private:
    TDMTarq& module_;
    report::MemorySource once_; // one row: the extra's sub-total after its charges
    report::Report report_;
};
