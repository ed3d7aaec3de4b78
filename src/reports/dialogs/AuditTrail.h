#pragma once
// TAuditTrail: the dialog of the agreement audit trail: the report option (full listing,
// exceptions only, pricing exceptions, remote server errors) and its date range.
#include "reports/dialogs/ReportDialog.h"

#include "reports/dmtarq/DMTarq.h"

#include <memory>

class QComboBox;
class TDateRangeEdits;
class TQRAuditTrail;

class TAuditTrail : public TReportDialog {
    Q_OBJECT
public:
    explicit TAuditTrail(QWidget* parent = nullptr);
    ~TAuditTrail() override;

    TDateRangeEdits* Dates = nullptr; // "Start date", "Finish date"
    QComboBox* cbOption = nullptr;    // "Report option"
    TDMTarq* Module() const { return dm_; }

    // The dates of the chosen option.
    void cbOptionChange();

protected:
    bool ReportSetVars() override;
    void ReportInitialise() override;
    report::Report& Layout() override;
    QString ExportFileName() const override;
    void ReportClose() override;

private:
    TDMTarq* dm_ = nullptr;
    std::unique_ptr<TQRAuditTrail> layout_;
    TDMTarq::Rpt11Dates dates_;
};
