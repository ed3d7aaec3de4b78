#pragma once
// TQRNominal: the nominal analysis: one line per nominal code with its value, and the total.
#include "report/Report.h"
#include "report/TableSource.h"

class TDMTarq;

class TQRNominal {
public:
    explicit TQRNominal(TDMTarq& module);
    TQRNominal(const TQRNominal&) = delete;
    TQRNominal& operator=(const TQRNominal&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }

private:
    TDMTarq& module_;
    report::TableSource source_;
    report::Report report_;
};
