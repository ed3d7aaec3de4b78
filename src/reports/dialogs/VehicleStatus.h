#pragma once
// TVehicleStatus: the dialog of the vehicle status report (report 015): the status to list
// and, for vehicles no longer on the fleet, which kind of them.
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class QButtonGroup;
class QGroupBox;
class TDMTarq;
class TQRVehicleStatus;

class TVehicleStatus : public TReportDialog {
    Q_OBJECT
public:
    explicit TVehicleStatus(QWidget* parent = nullptr);
    ~TVehicleStatus() override;

    QGroupBox* VclStatBox = nullptr;  // "Vehicle status"
    QButtonGroup* VclStat = nullptr;  // ids 0 to 6: the statuses
    QGroupBox* SoldTypeBox = nullptr; // "Types of vehicle no longer on fleet"
    QButtonGroup* SoldType = nullptr; // ids 0 to 3
    TDMTarq* Module() const { return dm_; }

    void VclStatClick();
    void SoldTypeClick();

protected:
    bool ReportSetVars() override;
    void ReportInitialise() override;
    report::Report& Layout() override;
    QString ExportFileName() const override;
    void ReportClose() override;

private:
    TDMTarq* dm_ = nullptr;
    std::unique_ptr<TQRVehicleStatus> layout_;
};
