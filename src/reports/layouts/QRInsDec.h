#pragma once
// TQRInsDec: report 003, the insurance declaration. One page of the declaration: the site and
// the scheme, the fleet, the revenue assessment (items 3 and 4) and the premium assessment
// (items 6 to 10), or the per-vehicle premium block where premiums are charged per vehicle,
// the driver clearances issued, and the site's settings. When the declaration worked out
// (Rpt03Initialise) made a SilentRisk table, a second page repeats it with the silent-risk
// premium in place of items 6 to 8.
#include "report/Report.h"

class TDMTarq;

class TQRInsDec {
public:
    explicit TQRInsDec(TDMTarq& module);
    TQRInsDec(const TQRInsDec&) = delete;
    TQRInsDec& operator=(const TQRInsDec&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }
    report::Memo* memo(const QString& name) const { return report_.find<report::Memo>(name); }

private:
    void Fill();
    void FillSilentPage();

    TDMTarq& module_;
    report::Report report_;
    int delivered_ = 0;
    bool silent_ = false;
    bool perVehicle_ = false;
    bool clearances_ = false;
};
