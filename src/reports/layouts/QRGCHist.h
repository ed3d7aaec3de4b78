#pragma once
// TQRGCHist: the European travel document history (landscape): one line per request and
// their number.
#include "report/Report.h"
#include "report/TableSource.h"

class TDMTarq;

class TQRGCHist {
public:
    explicit TQRGCHist(TDMTarq& module);
    TQRGCHist(const TQRGCHist&) = delete;
    TQRGCHist& operator=(const TQRGCHist&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }

private:
    TDMTarq& module_;
    report::TableSource source_;
    report::Report report_;
};
