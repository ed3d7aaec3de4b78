#pragma once
// TFleetList: the full fleet list window: the order (registration, unit, group and
// registration), live, disposed or all vehicles, temporary vehicles in or out, and for the
// unit and group orders all or a single vehicle or group picked from a grid.
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class QCheckBox;
class TDMReport;
class TQRFleetList;
class TRadioGroup;

namespace dataui {
class DataGrid;
class DataLink;
}

class TFleetList : public TReportDialog {
    Q_OBJECT
public:
    explicit TFleetList(QWidget* parent = nullptr);
    ~TFleetList() override;

    TRadioGroup* ReportOrder = nullptr;
    TRadioGroup* ReportSelection = nullptr;
    QCheckBox* IncludeTemporary = nullptr;
    TRadioGroup* PrintFor = nullptr;
    dataui::DataGrid* DBGVehicle = nullptr;
    dataui::DataGrid* DBGGroup = nullptr;

    TDMReport* Module() const { return dm_; }

    void ReportOrderClick();
    void PrintForClick();
    bool SetRunFilter();
    void ClearRunFilter();

protected:
    bool ReportSetVars() override { return SetRunFilter(); }
    void ReportInitialise() override {}
    report::Report& Layout() override;
    QString ExportFileName() const override { return QStringLiteral("FleetList.xlsx"); }
    void ReportClose() override;
    void ReportDone() override { ClearRunFilter(); }

private:
    TDMReport* dm_ = nullptr;
    std::unique_ptr<TQRFleetList> layout_;
    // Pick lists of their own, so that choosing does not move the listed vehicles.
    std::unique_ptr<db::Table> pickVehicles_, pickGroups_;
    dataui::DataLink* vehicleLink_ = nullptr;
    dataui::DataLink* groupLink_ = nullptr;
};
