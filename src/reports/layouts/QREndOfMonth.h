#pragma once
// TQREndOfMonth: the printed layout of the holding cost and WIP report. One line per vehicle
// (walked from the report data module's vehicle table), optional group header and group
// totals by vehicle group, and the report totals. The bands call the module's report-001
// steps while the report is prepared: every pass clears the totals and initialises the run
// again, so preview, print and export each start from the first vehicle.
#include "report/Report.h"

#include <QString>

class TDMTarq;

class TQREndOfMonth {
public:
    explicit TQREndOfMonth(TDMTarq& module);
    TQREndOfMonth(const TQREndOfMonth&) = delete;
    TQREndOfMonth& operator=(const TQREndOfMonth&) = delete;

    report::Report& report() { return report_; }
    // An element of any band by name; label() for the labels the engine fills.
    report::Element* element(const QString& name) const;
    report::Label* label(const QString& name) const;

    report::Band* PageHeader = nullptr;
    report::Band* ColumnHeader = nullptr;
    report::Band* GroupHeader = nullptr;
    report::Band* Detail = nullptr;
    report::Band* GroupFooter = nullptr;
    report::Band* Summary = nullptr;

private:
    void build();

    TDMTarq& module_;
    report::Report report_;
};
