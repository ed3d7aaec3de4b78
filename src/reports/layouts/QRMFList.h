#pragma once
// TQRMFList: the master fleet list (005): one line per listed vehicle with its purchase price
// including pre-fleet costs, and the vehicle count and total purchase price.
#include "report/Report.h"

class TDMTarq;

class TQRMFList {
public:
    explicit TQRMFList(TDMTarq& module);
    TQRMFList(const TQRMFList&) = delete;
    TQRMFList& operator=(const TQRMFList&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }

private:
    TDMTarq& module_;
    report::Report report_;
};
