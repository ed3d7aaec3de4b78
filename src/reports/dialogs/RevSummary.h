#pragma once
// TRevSummary: the dialog of the location statistics (report 017): the calendar year and
// month to report on (the previous month to start with).
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class QComboBox;
class QLineEdit;
class TDMTarq;
class TQRRevSummary;

class TRevSummary : public TReportDialog {
    Q_OBJECT
public:
    explicit TRevSummary(QWidget* parent = nullptr);
    ~TRevSummary() override;

    QLineEdit* YearEdit = nullptr;  // "Select year"
    QComboBox* MonthList = nullptr; // "Month"
    TDMTarq* Module() const { return dm_; }

protected:
    bool ReportSetVars() override;
    void ReportInitialise() override;
    report::Report& Layout() override;
    QString ExportFileName() const override;
    void ReportClose() override;

private:
    TDMTarq* dm_ = nullptr;
    std::unique_ptr<TQRRevSummary> layout_;
};
