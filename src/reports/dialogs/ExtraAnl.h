#pragma once
// TExtraAnl: the dialog of the extras charges analysis (report 014): all extras or a single
// one picked from the definitions, the range of calendar months and whether each charge is
// listed.
#include "reports/dialogs/ReportDialog.h"

#include "db/Table.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class TDMTarq;
class TQRExtraAnl;
namespace dataui {
class DataGrid;
}

class TExtraAnl : public TReportDialog {
    Q_OBJECT
public:
    explicit TExtraAnl(QWidget* parent = nullptr);
    ~TExtraAnl() override;

    QRadioButton* AllExtras = nullptr;   // "All extras"
    QRadioButton* SingleExtra = nullptr; // "Single extra"
    QGroupBox* RunOptions = nullptr;     // "Run options"
    QComboBox* StartMonth = nullptr;
    QLineEdit* StartYear = nullptr;
    QComboBox* EndMonth = nullptr;
    QLineEdit* EndYear = nullptr;
    QCheckBox* IncludeDetail = nullptr;
    dataui::DataGrid* DBGExtDef = nullptr; // the pick grid of "Single extra"
    db::Table PickDefs;                    // the definitions the grid shows
    TDMTarq* Module() const { return dm_; }
    // Leaving the run options for another control of the dialog: the month check (the focus
    // goes back to the start year when it refuses the months).
    bool RunOptionsExit();

protected:
    bool ReportSetVars() override;
    void ReportInitialise() override;
    report::Report& Layout() override;
    QString ExportFileName() const override;
    void ReportClose() override;

private:
    void GroupSeqClick();
    TDMTarq* dm_ = nullptr;
    std::unique_ptr<TQRExtraAnl> layout_;
    std::unique_ptr<dataui::DataLink> pickLink_;
};
