#pragma once
// TMasterFleet: the dialog of the master fleet list (005): which vehicles to list.
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class QCheckBox;
class TDMTarq;
class TQRMFList;

class TMasterFleet : public TReportDialog {
    Q_OBJECT
public:
    explicit TMasterFleet(QWidget* parent = nullptr);
    ~TMasterFleet() override;

    QCheckBox* cbCurrent = nullptr; // "Include current vehicles"
    QCheckBox* cbSold = nullptr;    // "Include sold vehicles"
    TDMTarq* Module() const { return dm_; }

protected:
    bool ReportSetVars() override;
    void ReportInitialise() override;
    report::Report& Layout() override;
    QString ExportFileName() const override;
    void ReportClose() override;

private:
    TDMTarq* dm_ = nullptr;
    std::unique_ptr<TQRMFList> layout_;
};
