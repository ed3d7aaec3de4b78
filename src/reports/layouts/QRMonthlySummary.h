#pragma once
// TQRMonthlySummary: report 002, the monthly summary. One set of bands: the scheme firm's
// heading (a location of the firm only), the site's name, address, VAT number, program
// version and remote settings, the period and cash-out range, the
// fleet by kind and vehicle type with its costs, the income statistics, the revenue and work
// in progress, the fees (the invoice of a location of the scheme firm), last month's figures,
// and the memos of credit notes, agreement-sequence exceptions and uninvoiced agreements.
#include "report/Report.h"

class TDMTarq;

class TQRMonthlySummary {
public:
    explicit TQRMonthlySummary(TDMTarq& module);
    TQRMonthlySummary(const TQRMonthlySummary&) = delete;
    TQRMonthlySummary& operator=(const TQRMonthlySummary&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }
    report::Memo* memo(const QString& name) const { return report_.find<report::Memo>(name); }
    // Whether the site is a location of the scheme firm (its heading and the invoice band).
    void SetSchemeLocation(bool on) { schemeLocation_ = on; }

private:
    void Fill();

    TDMTarq& module_;
    report::Report report_;
    bool schemeLocation_ = true;
    bool delivered_ = false;
};
