#pragma once
// TQRSourceList: the customer source code list, one line per source code.
#include "report/Report.h"

class TDMReport;

class TQRSourceList {
public:
    explicit TQRSourceList(TDMReport& module);
    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }

private:
    report::Report report_;
};
