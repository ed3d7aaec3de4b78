#pragma once
// TInsDec: the dialog of the insurance declaration (report 003) as an interim report. Preview
// and print recalculate the period's premiums first; the spreadsheet export works the
// declaration out as it stands. Each run writes the period's insurance figures, the premium's
// statement-of-income line and the Insdec (and SilentRisk) exchange tables.
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class TDMTarq;
class TQRInsDec;

class TInsDec : public TReportDialog {
    Q_OBJECT
public:
    explicit TInsDec(QWidget* parent = nullptr);
    ~TInsDec() override;

    TDMTarq* Module() const { return dm_; }
    TQRInsDec* Declaration() const { return layout_.get(); }

protected:
    bool ReportSetVars() override;
    void ReportInitialise() override;
    report::Report& Layout() override;
    QString ExportFileName() const override { return QStringLiteral("InsuranceDeclaration.xlsx"); }
    void ReportClose() override;

private:
    TDMTarq* dm_ = nullptr;
    std::unique_ptr<TQRInsDec> layout_;
};
