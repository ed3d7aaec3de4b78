#pragma once
// TQRUsability: the usability report (004): for each day of the range the vehicles on fleet,
// on rent and the usage, and the report totals. Fed day by day by the engine (no table).
#include "report/Report.h"

class TDMTarq;

class TQRUsability {
public:
    explicit TQRUsability(TDMTarq& module);
    TQRUsability(const TQRUsability&) = delete;
    TQRUsability& operator=(const TQRUsability&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }

private:
    TDMTarq& module_;
    report::Report report_;
};
