#pragma once
// TClaimHist: the dialog of the insurance claims history: the range of incident dates.
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class TDMTarq;
class TQRClaimHist;
class TDateRangeEdits;

class TClaimHist : public TReportDialog {
    Q_OBJECT
public:
    explicit TClaimHist(QWidget* parent = nullptr);
    ~TClaimHist() override;

    TDateRangeEdits* Dates = nullptr; // "Report from", "Report to"
    TDMTarq* Module() const { return dm_; }

protected:
    bool ReportSetVars() override;
    void ReportInitialise() override;
    report::Report& Layout() override;
    QString ExportFileName() const override;
    void ReportClose() override;

private:
    TDMTarq* dm_ = nullptr;
    std::unique_ptr<TQRClaimHist> layout_;
};
