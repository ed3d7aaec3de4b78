#pragma once
// TAgedDebt: the dialog of the aged debtors list (report 010). No options; a run with no
// agreement owing money says "There are no current debts" and prints nothing.
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class TDMTarq;
class TQRAgedDebt;

class TAgedDebt : public TReportDialog {
    Q_OBJECT
public:
    explicit TAgedDebt(QWidget* parent = nullptr);
    ~TAgedDebt() override;

    TDMTarq* Module() const { return dm_; }

protected:
    bool ReportSetVars() override;
    void ReportInitialise() override;
    report::Report& Layout() override;
    QString ExportFileName() const override;
    void ReportClose() override;

private:
    TDMTarq* dm_ = nullptr;
    std::unique_ptr<TQRAgedDebt> layout_;
};
