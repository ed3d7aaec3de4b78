#pragma once
// TQRFleetList: the full fleet list (landscape, over the general-report data module's
// Vehicle table): a block of each vehicle's details, a line of its disposal or of its time
// as a temporary vehicle, and its notes.
#include "report/Report.h"

class TDMReport;

class TQRFleetList {
public:
    explicit TQRFleetList(TDMReport& module);
    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }

private:
    TDMReport& module_;
    report::Report report_;
};
