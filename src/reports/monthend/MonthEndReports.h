#pragma once
// The reports a month end produces, in the order it produces them: each with its saved-report
// number, the text the progress panel shows, when it is produced, its preparation, its page
// orientation and whether it also goes to the printer.
#include <QPageLayout>
#include <QString>
#include <functional>
#include <vector>

namespace report {
class Report;
}
class TMonthEndRun;

struct TMonthEndReport {
    QString number;                       // "014": the saved report's number
    QString progress;                     // shown while it is produced (empty: unchanged)
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    bool printed = false;                 // also sent to the printer (never when debugging)
    bool savedAsReportFile = false;       // also saved in the report layer's own file format
    std::function<bool()> wanted;         // produced at all (the optional reports' ticks...)
    // Runs the report's preparation steps and gives the layout to prepare (null: none).
    std::function<report::Report*()> prepare;
    // Runs after the PDF was written (clean-up of the report's filters).
    std::function<void()> after;
    bool byUnit = false; // works through the fleet: the unit in hand is shown meanwhile
};

// The month end's reports for a run.
std::vector<TMonthEndReport> MonthEndReports(TMonthEndRun& run);
