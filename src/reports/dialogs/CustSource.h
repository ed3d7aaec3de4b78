#pragma once
// TCustSource: the dialog of the customer source analysis: the year and month the twelve
// months count back from (this month to start with).
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class QComboBox;
class QLineEdit;
class TDMTarq;
class TQRCustSource;

class TCustSource : public TReportDialog {
    Q_OBJECT
public:
    explicit TCustSource(QWidget* parent = nullptr);
    ~TCustSource() override;

    QLineEdit* RunYear = nullptr;       // "Year"
    QComboBox* MonthSelector = nullptr; // "Month"
    TDMTarq* Module() const { return dm_; }

protected:
    bool ReportSetVars() override;
    void ReportInitialise() override;
    report::Report& Layout() override;
    QString ExportFileName() const override;
    void ReportClose() override;

private:
    TDMTarq* dm_ = nullptr;
    std::unique_ptr<TQRCustSource> layout_;
};
