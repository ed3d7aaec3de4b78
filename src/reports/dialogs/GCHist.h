#pragma once
// TGCHist: the dialog of the European travel document history: the range of request dates.
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class TDMTarq;
class TQRGCHist;
class TDateRangeEdits;

class TGCHist : public TReportDialog {
    Q_OBJECT
public:
    explicit TGCHist(QWidget* parent = nullptr);
    ~TGCHist() override;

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
    std::unique_ptr<TQRGCHist> layout_;
};
