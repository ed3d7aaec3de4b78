#pragma once
// TMonthSum: the dialog of the monthly summary (report 002) as an interim report. Each
// preview, print or export works the summary out again and writes the period's statistics,
// its statement-of-income lines and the Mthsum exchange table.
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class TDMTarq;
class TQRMonthlySummary;

class TMonthSum : public TReportDialog {
    Q_OBJECT
public:
    explicit TMonthSum(QWidget* parent = nullptr);
    ~TMonthSum() override;

    TDMTarq* Module() const { return dm_; }

protected:
    bool ReportSetVars() override;
    void ReportInitialise() override;
    report::Report& Layout() override;
    QString ExportFileName() const override { return QStringLiteral("MonthlySummary.xlsx"); }
    void ReportClose() override;

private:
    TDMTarq* dm_ = nullptr;
    std::unique_ptr<TQRMonthlySummary> layout_;
};
