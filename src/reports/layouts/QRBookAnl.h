#pragma once
// TQRBookAnl: the agreement analysis layout (landscape, over the general-report data module's
// Booking table): one line per agreement with detail, a group header and sub-total per group
// of the chosen sequence, a total line per rental type and the report totals.
#include "db/Currency.h"
#include "report/Report.h"

#include <array>

class TDMReport;
class TBookAnlEngine;

class TQRBookAnl {
public:
    TQRBookAnl(TDMReport& module, TBookAnlEngine& engine);
    TQRBookAnl(const TQRBookAnl&) = delete;
    TQRBookAnl& operator=(const TQRBookAnl&) = delete;

    report::Report& report() { return report_; }
    report::Label* label(const QString& name) const { return report_.find<report::Label>(name); }

    // Applies a sequence (0 "RA number" to 5 "Company"): group bands on or off, the group's
    // expression and caption and the code and description shown for a group.
    void SetSequence(int sequence);
    // Shows or hides the "RA number" and "Invoice date" headings.
    void ShowDetailHeadings(bool on);
    // The type-band titles (the rental types' codes).
    void SetTypeTitles();

    // The band events.
    bool BookDetailBeforePrint();
    bool GroupHeaderBeforePrint();
    void SubTotalBeforePrint();
    bool TypeBeforePrint(int row);
    void TotalsBeforePrint();

private:
    using FigureLabels = std::array<report::Label*, 8>;
    static void setFigures(const FigureLabels& labels, const std::array<Currency, 8>& figures, bool withCount);

    TDMReport& module_;
    TBookAnlEngine& engine_;
    report::Report report_;
    report::Band* groupHeader_ = nullptr;
    report::Band* subTotal_ = nullptr;
    // The labels the band events fill, found once.
    report::Label* credit_ = nullptr;
    FigureLabels detailFigures_{}, subFigures_{}, totalFigures_{};
    std::array<FigureLabels, 15> typeFigures_{};
    std::array<report::Label*, 15> typePercent_{};
};
