#pragma once
// TNominalAnalysis: the dialog of the nominal analysis. A print with "Clear after printing"
// ticked, once the user confirms that it printed, clears the totals it printed and moves the
// date of the last clearing on.
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class QCheckBox;
class TDMTarq;
class TQRNominal;

class TNominalAnalysis : public TReportDialog {
    Q_OBJECT
public:
    explicit TNominalAnalysis(QWidget* parent = nullptr);
    ~TNominalAnalysis() override;

    QCheckBox* cbClear = nullptr; // "Clear after printing"
    TDMTarq* Module() const { return dm_; }

    // Print, then the clearing when asked for and confirmed.
    void btnPrintClick();

protected:
    bool ReportSetVars() override;
    void ReportInitialise() override;
    report::Report& Layout() override;
    QString ExportFileName() const override;
    void ReportClose() override;

private:
    TDMTarq* dm_ = nullptr;
    std::unique_ptr<TQRNominal> layout_;
    bool printing_ = false;
};
