#pragma once
// TIRAnalysis: the dialog of the insurable analysis (report 012) for the current accounting
// period, as an interim report. Preview and print recalculate the period's insurable revenue
// first; there are no options and no spreadsheet export.
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class TDMTarq;
class TQRIRAnalysis;

class TIRAnalysis : public TReportDialog {
    Q_OBJECT
public:
    explicit TIRAnalysis(QWidget* parent = nullptr);
    ~TIRAnalysis() override;

    TDMTarq* Module() const { return dm_; }
    TQRIRAnalysis* Analysis() const { return layout_.get(); }

protected:
    bool ReportSetVars() override { return true; }
    void ReportInitialise() override;
    report::Report& Layout() override;
    QString ExportFileName() const override { return QStringLiteral("InsurableAnalysis.xlsx"); }
    void ReportClose() override;

private:
    TDMTarq* dm_ = nullptr;
    std::unique_ptr<TQRIRAnalysis> layout_;
};
