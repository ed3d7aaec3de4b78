#pragma once
// TFleetRpt: the dialog of the service-history expenses report: the date range (this month to
// start with) and which vehicles.
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class QButtonGroup;
class TDMTarq;
class TDateRangeEdits;
class TQRFleetRpt;

class TFleetRpt : public TReportDialog {
    Q_OBJECT
public:
    explicit TFleetRpt(QWidget* parent = nullptr);
    ~TFleetRpt() override;

    TDateRangeEdits* Dates = nullptr; // "Report from", "Report to"
    QButtonGroup* ReportOption = nullptr; // "Select report option", ids 0 to 3
    TDMTarq* Module() const { return dm_; }

protected:
    bool ReportSetVars() override;
    void ReportInitialise() override;
    report::Report& Layout() override;
    QString ExportFileName() const override;
    void ReportClose() override;

private:
    TDMTarq* dm_ = nullptr;
    std::unique_ptr<TQRFleetRpt> layout_;
};
