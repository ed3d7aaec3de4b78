#pragma once
// TQRClaimHist: the insurance claims history (portrait): one line per claim and the number
// of accident and theft claims.
#include "report/Report.h"
#include "report/TableSource.h"

class TDMTarq;

class TQRClaimHist {
public:
    explicit TQRClaimHist(TDMTarq& module);
    TQRClaimHist(const TQRClaimHist&) = delete;
    TQRClaimHist& operator=(const TQRClaimHist&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }

private:
    TDMTarq& module_;
    report::TableSource source_;
    report::Report report_;
};
