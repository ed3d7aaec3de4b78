#pragma once
// TEndOfMonth: the dialog of the holding cost and WIP report (report 001). The range of
// calendar months to report on, the order (unit number or vehicle group) and whether only
// the current fleet is listed; the report itself is the report data module's engine 01 and
// its layout TQREndOfMonth.
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TDMTarq;
class TQREndOfMonth;

class TEndOfMonth : public TReportDialog {
    Q_OBJECT
public:
    explicit TEndOfMonth(QWidget* parent = nullptr);
    ~TEndOfMonth() override;

    QComboBox* StartMonth = nullptr;
    QLineEdit* StartYear = nullptr;
    QComboBox* EndMonth = nullptr;
    QLineEdit* EndYear = nullptr;
    QCheckBox* cbOrder = nullptr;   // "Print in unit number sequence"
    QCheckBox* cbCurrent = nullptr; // "Current fleet only"

    // The module and the layout while the dialog is open (null once it has closed).
    TDMTarq* Module() const { return dm_; }
    TQREndOfMonth* Layout01() const { return layout_.get(); }

protected:
    bool ReportSetVars() override;
    void ReportInitialise() override;
    report::Report& Layout() override;
    QString ExportFileName() const override;
    void ReportClose() override;

private:
    TDMTarq* dm_ = nullptr;
    std::unique_ptr<TQREndOfMonth> layout_;
};
