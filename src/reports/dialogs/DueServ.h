#pragma once
// TDueServ: the vehicles due for servicing window: a report date (today + 15 days at
// first), a safety mileage ("1500") and which dues to list (service, M.O.T., R.F.L., sell).
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class TDMReport;
class TDueServEngine;
class TQRDueServ;

class TDueServ : public TReportDialog {
    Q_OBJECT
public:
    explicit TDueServ(QWidget* parent = nullptr);
    ~TDueServ() override;

    QLineEdit* RunDate = nullptr;
    QLineEdit* SafetyMileage = nullptr;
    QCheckBox* cbService = nullptr;
    QCheckBox* cbMOT = nullptr;
    QCheckBox* cbRFL = nullptr;
    QCheckBox* cbSell = nullptr;

    TDMReport* Module() const { return dm_; }
    TDueServEngine* Engine() const { return engine_.get(); }

    // "Safety mileage": 0 to 9,999,999, rewritten without blanks when valid.
    bool ValidateMileage();
    bool RunDateExit();
    bool SetRunFilter();
    void ClearRunFilter();

protected:
    bool ReportSetVars() override { return SetRunFilter(); }
    void ReportInitialise() override {}
    report::Report& Layout() override;
    QString ExportFileName() const override { return QStringLiteral("VehiclesDue.xlsx"); }
    void ReportClose() override;
    void ReportDone() override { ClearRunFilter(); }

private:
    TDMReport* dm_ = nullptr;
    std::unique_ptr<TDueServEngine> engine_;
    std::unique_ptr<TQRDueServ> layout_;
};
