#pragma once
// TVclPrem: the dialog of the vehicle premium report (022) for the calendar month of the
// current accounting period; Preview, Print and Close only.
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class TDMTarq;
class TQRVclPrem;

class TVclPrem : public TReportDialog {
    Q_OBJECT
public:
    explicit TVclPrem(QWidget* parent = nullptr);
    ~TVclPrem() override;

    TDMTarq* Module() const { return dm_; }

protected:
    bool ReportSetVars() override { return true; }
    void ReportInitialise() override;
    report::Report& Layout() override;
    QString ExportFileName() const override { return QStringLiteral("VehiclePremium.xlsx"); }
    void ReportClose() override;

private:
    TDMTarq* dm_ = nullptr;
    std::unique_ptr<TQRVclPrem> layout_;
};
