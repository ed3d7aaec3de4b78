#pragma once
// TAgrExep: the dialog of the agreement exceptions report (report 013): which exceptions and
// the range of calendar months.
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class QComboBox;
class QLineEdit;
class TDMTarq;
class TQRAgrExep;

class TAgrExep : public TReportDialog {
    Q_OBJECT
public:
    explicit TAgrExep(QWidget* parent = nullptr);
    ~TAgrExep() override;

    QComboBox* GroupSeq = nullptr; // "Select report"
    QComboBox* StartMonth = nullptr;
    QLineEdit* StartYear = nullptr;
    QComboBox* EndMonth = nullptr;
    QLineEdit* EndYear = nullptr;
    TDMTarq* Module() const { return dm_; }

protected:
    bool ReportSetVars() override;
    void ReportInitialise() override;
    report::Report& Layout() override;
    QString ExportFileName() const override;
    void ReportClose() override;

private:
    TDMTarq* dm_ = nullptr;
    std::unique_ptr<TQRAgrExep> layout_;
};
