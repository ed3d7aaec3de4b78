#pragma once
// TBookAnl: the agreement analysis dialog. The report sequence (RA number, vehicle group,
// vehicle, source code, renter, company), all or a single one picked from a grid, a range of
// calendar months up to the current accounting period's month, with or without detail and a
// breakdown of the totals by rental type. No booking at all: "There are no bookings to
// analyse" and the window closes.
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class TBookAnlEngine;
class TDMReport;
class TQRBookAnl;
class TRadioGroup;

namespace dataui {
class DataGrid;
class DataLink;
}

class TBookAnl : public TReportDialog {
    Q_OBJECT
public:
    explicit TBookAnl(QWidget* parent = nullptr);
    ~TBookAnl() override;

    TRadioGroup* SortSeq = nullptr;
    TRadioGroup* GroupSeq = nullptr;
    QGroupBox* OptionsBox = nullptr;
    QComboBox* StartMonth = nullptr;
    QLineEdit* StartYear = nullptr;
    QComboBox* EndMonth = nullptr;
    QLineEdit* EndYear = nullptr;
    QCheckBox* IncludeDetail = nullptr;
    QCheckBox* cbResType = nullptr;
    dataui::DataGrid* DBGGroup = nullptr;
    dataui::DataGrid* DBGVehicle = nullptr;
    dataui::DataGrid* DBGSource = nullptr;
    dataui::DataGrid* DBGRenter = nullptr;
    dataui::DataGrid* DBGCompany = nullptr;

    TDMReport* Module() const { return dm_; }
    TBookAnlEngine* Engine() const { return engine_.get(); }
    TQRBookAnl* AnalysisLayout() const { return layout_.get(); }
    int LatestMonth() const { return latestMonth_; }

    void SortSeqClick();
    void GroupSeqClick();
    bool CheckMonths();
    bool SetRunFilter();
    void ClearRunFilter();

protected:
    bool ReportSetVars() override { return SetRunFilter(); }
    void ReportInitialise() override {}
    report::Report& Layout() override;
    QString ExportFileName() const override { return QStringLiteral("AgreementAnalysis.xlsx"); }
    void ReportClose() override;
    void ReportDone() override { ClearRunFilter(); }

private:
    bool create();
    dataui::DataGrid* pickGrid(const char* name, db::Table& table, const QList<QPair<QString, QString>>& columns);
    dataui::DataGrid* visibleGrid() const;

    TDMReport* dm_ = nullptr;
    std::unique_ptr<TBookAnlEngine> engine_;
    std::unique_ptr<TQRBookAnl> layout_;
    QList<dataui::DataLink*> links_;
    int latestMonth_ = 0;
};
