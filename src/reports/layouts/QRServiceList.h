#pragma once
// TQRServiceList: the service history records (landscape, over the general-report data
// module's Service table). In unit order each vehicle gets a header with its bought and sold
// lines, its records and "Vehicle totals"; in service-type or date order one line per record
// with the vehicle's details. The report totals of parts and labour end it.
#include "report/Report.h"

class TDMReport;
class TServiceListEngine;

class TQRServiceList {
public:
    TQRServiceList(TDMReport& module, TServiceListEngine& engine);
    TQRServiceList(const TQRServiceList&) = delete;
    TQRServiceList& operator=(const TQRServiceList&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }

    // Unit order (group bands and the unit detail) or the other orders (the service lines);
    // the report totals go under the parts and labour columns of the layout in use.
    void SetUnitOrder(bool unitOrder);

private:
    TDMReport& module_;
    TServiceListEngine& engine_;
    report::Report report_;
    bool unitOrder_ = true;
};
