#pragma once
// TServiceList: the service history records window: order (unit number, service type,
// date), one vehicle or one service type, a date range, live, disposed or all vehicles and
// whether temporary vehicles are included.
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class TDMReport;
class TQRServiceList;
class TRadioGroup;
class TServiceListEngine;

namespace dataui {
class DataGrid;
class DataLink;
}

class TServiceList : public TReportDialog {
    Q_OBJECT
public:
    explicit TServiceList(QWidget* parent = nullptr);
    ~TServiceList() override;

    TRadioGroup* ReportOrder = nullptr;
    TRadioGroup* PrintFor = nullptr;
    dataui::DataGrid* DBGVehicle = nullptr;
    QListWidget* ServiceTypes = nullptr;
    QGroupBox* DateSelection = nullptr;
    QLineEdit* StartDate = nullptr;
    QLineEdit* EndDate = nullptr;
    TRadioGroup* ReportSelection = nullptr;
    QCheckBox* IncludeTemporary = nullptr;

    TDMReport* Module() const { return dm_; }
    TServiceListEngine* Engine() const { return engine_.get(); }

    void ReportOrderClick();
    void PrintForClick();
    // The date range: each date checked, the end not before the start.
    bool DateSelectionExit();
    bool SetRunFilter();
    void ClearRunFilter();

protected:
    bool ReportSetVars() override { return SetRunFilter(); }
    void ReportInitialise() override {}
    report::Report& Layout() override;
    QString ExportFileName() const override { return QStringLiteral("ServiceHistory.xlsx"); }
    void ReportClose() override;
    void ReportDone() override { ClearRunFilter(); }

private:
    bool create();

    TDMReport* dm_ = nullptr;
    std::unique_ptr<TServiceListEngine> engine_;
    std::unique_ptr<TQRServiceList> layout_;
    dataui::DataLink* vehicleLink_ = nullptr;
};
