#pragma once
// TQRDueServ: the vehicles due for servicing (landscape, over the general-report data
// module's Vehicle table): one line per vehicle due by the report date, shaded yellow when
// the vehicle is out on hire; the columns of options not ticked are hidden.
#include "report/Report.h"

class TDMReport;
class TDueServEngine;

class TQRDueServ {
public:
    TQRDueServ(TDMReport& module, TDueServEngine& engine);
    TQRDueServ(const TQRDueServ&) = delete;
    TQRDueServ& operator=(const TQRDueServ&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }

    // Shows the columns and headings of the ticked options only.
    void ShowColumns(bool service, bool mot, bool rfl, bool sell);

private:
    TDMReport& module_;
    TDueServEngine& engine_;
    report::Report report_;
};
