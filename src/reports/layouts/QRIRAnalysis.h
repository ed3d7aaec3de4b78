#pragma once
// TQRIRAnalysis: the insurable analysis (012). One line per agreement of the period (or one
// per interim invoice of the period under it), the revenue and premium in the "Insurable" or
// the "COI insurable" pair of columns, the marker columns, the class totals and the counts
// of the markers by courtesy and not courtesy.
#include "report/Report.h"

#include <array>

class TDMTarq;

class TQRIRAnalysis {
public:
    // Horizontal places of the column pairs in layout units (Mm converts them).
    static constexpr double InsurableColumn = 220;
    static constexpr double CoiColumn = 350;
    static constexpr double PremiumOffset = 60;
    // The columns reach 679 units: they fit the width of a portrait A4 page.
    static double Mm(double units) { return units * 0.275; }

    explicit TQRIRAnalysis(TDMTarq& module);
    TQRIRAnalysis(const TQRIRAnalysis&) = delete;
    TQRIRAnalysis& operator=(const TQRIRAnalysis&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }
    // Markers counted: row 0 not courtesy, 1 courtesy; column 0 credit note, 1 below
    // minimum, 2 grace period.
    int Counter(int row, int marker) const { return counters_[std::size_t(row)][std::size_t(marker)]; }

private:
    void CountMarkers();
    void ShowCounters();

    TDMTarq& module_;
    report::Report report_;
    std::array<std::array<int, 3>, 2> counters_{};
};
