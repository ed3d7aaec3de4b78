#pragma once
// TQRRevSummary: the location statistics: eighteen rows of key figures in fourteen columns
// (the chosen month, the twelve months from the same month a year earlier, the thirteen
// months together). One pass; the engine fills every label.
#include "report/Report.h"

class TQRRevSummary {
public:
    TQRRevSummary();
    TQRRevSummary(const TQRRevSummary&) = delete;
    TQRRevSummary& operator=(const TQRRevSummary&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }
    // The label of a figure (0 to 17) in a column (1 to 14).
    report::Label* value(int column, int figure) const;
    // The currency sign after the captions of the money rows.
    void SetCurrencySign(const QString& sign);

private:
    report::Report report_;
    bool pending_ = false;
};
