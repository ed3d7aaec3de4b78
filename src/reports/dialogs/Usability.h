#pragma once
// TUsability: the dialog of the usability report (004): the start and finish dates of the
// range (dd/mm/yyyy), the first of the month and today to start with.
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class QLineEdit;
class TDMTarq;
class TQRUsability;

class TUsability : public TReportDialog {
    Q_OBJECT
public:
    explicit TUsability(QWidget* parent = nullptr);
    ~TUsability() override;

    QLineEdit* StartDate = nullptr; // "Revenue start date"
    QLineEdit* EndDate = nullptr;   // "Revenue finish date"
    TDMTarq* Module() const { return dm_; }

    bool StartDateExit();
    bool EndDateExit();

protected:
    bool ReportSetVars() override;
    void ReportInitialise() override;
    report::Report& Layout() override;
    QString ExportFileName() const override;
    void ReportClose() override;

private:
    TDMTarq* dm_ = nullptr;
    std::unique_ptr<TQRUsability> layout_;
};
