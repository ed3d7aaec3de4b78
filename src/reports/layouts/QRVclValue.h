#pragma once
// TQRVclValue: the fleet insurance report, the insurance group report and the MID report
// (011) with its additions and disposals. The layout is built for the report chosen by
// SetValues: the fleet insurance report by category with category totals and the additions
// and disposals of the month, the MID columns, or the insurance groups; the fleet counts
// follow when asked for. Every preparation runs the engine's Rpt18Initialise again; the
// MID records are written in the first pass only.
#include "report/Report.h"

#include <QDate>
#include <memory>

class TDMTarq;

class TQRVclValue {
public:
    explicit TQRVclValue(TDMTarq& module);
    TQRVclValue(const TQRVclValue&) = delete;
    TQRVclValue& operator=(const TQRVclValue&) = delete;

    // Keeps the switches, builds the layout for them; the pass count starts again.
    void SetValues(bool mid, bool current, bool additions, bool evenWhenEmpty, bool groups, bool counts,
                   const QDate& dmid);

    report::Report& report() { return *report_; }
    report::Label* label(const QString& name) const { return report_->find<report::Label>(name); }
    int PassCount() const { return passes_; }
    bool Mid() const { return mid_; }
    bool Groups() const { return groups_; }
    bool Counts() const { return counts_; }

private:
    void build();

    TDMTarq& module_;
    std::unique_ptr<report::Report> report_;
    bool mid_ = false, current_ = true, additions_ = false, evenWhenEmpty_ = false, groups_ = false, counts_ = true;
    QDate dmid_;
    int passes_ = 0;
};
