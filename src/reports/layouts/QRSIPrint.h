#pragma once
// TQRSIPrint: the statement of income: the lines of S_DATA by category (a header with the
// category's name, the lines, the category's sub-total; after the direct expenses the gross
// margin), then the net income. Columns: this year's month and year to date, last year's.
#include "report/Report.h"
#include "report/TableSource.h"

class TDMTarq;

class TQRSIPrint {
public:
    explicit TQRSIPrint(TDMTarq& module);
    TQRSIPrint(const TQRSIPrint&) = delete;
    TQRSIPrint& operator=(const TQRSIPrint&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }

private:
    TDMTarq& module_;
    report::TableSource source_;
    report::Report report_;
    bool margin_ = false;
};
