#pragma once
// TQRExtraList: the extra charges list, one line per extra definition in code order.
#include "report/Report.h"

class TDMReport;

class TQRExtraList {
public:
    explicit TQRExtraList(TDMReport& module);
    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }
    // The premium-tax heading: "Govt levy%" on an Irish site, else "IPT rate%".
    void SetTaxHeading(bool irish);

private:
    report::Report report_;
};
