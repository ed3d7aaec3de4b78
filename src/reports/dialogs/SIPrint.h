#pragma once
// TSIPrint: the dialog of the statement of income (report 008): the month of the accounting
// year to report to, offered as the twelve accounting periods by month name and year.
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class QComboBox;
class TDMTarq;
class TQRSIPrint;

class TSIPrint : public TReportDialog {
    Q_OBJECT
public:
    explicit TSIPrint(QWidget* parent = nullptr);
    ~TSIPrint() override;

    QComboBox* PeriodList = nullptr; // "Select statement of income month"
    TDMTarq* Module() const { return dm_; }

protected:
    bool ReportSetVars() override;
    void ReportInitialise() override;
    report::Report& Layout() override;
    QString ExportFileName() const override;
    void ReportClose() override;

private:
    TDMTarq* dm_ = nullptr;
    std::unique_ptr<TQRSIPrint> layout_;
};
