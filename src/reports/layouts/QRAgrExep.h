#pragma once
// TQRAgrExep: the agreement exceptions report (landscape): the exceptions of each kind under
// the kind's heading with the kind's totals. The column captions follow the kind that begins
// the page.
#include "db/Currency.h"
#include "report/Report.h"

#include <array>

class TDMTarq;

class TQRAgrExep {
public:
    explicit TQRAgrExep(TDMTarq& module);
    TQRAgrExep(const TQRAgrExep&) = delete;
    TQRAgrExep& operator=(const TQRAgrExep&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }

private:
    void SetCaptions(int kind);
    void DetailBandBeforePrint();
    void GroupFooterBeforePrint();

    TDMTarq& module_;
    report::Report report_;
    // The current group's hire charges plus CDW, and its sums of hire charges, CDW and
    // insurable value.
    Currency running_;
    std::array<Currency, 3> sums_{};
    int kind_ = 0; // the kind of the last line printed
};
