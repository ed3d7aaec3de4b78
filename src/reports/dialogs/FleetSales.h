/*
 * Declares a report dialog that keeps its data module by raw pointer and the layout built on it by
 * unique_ptr. A null dm_ means there is nothing left to close.
 */
#pragma once
// TFleetSales: the dialog of the fleet sales report (006); no options.
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class TDMTarq;
class TQRFleetSales;

class TFleetSales : public TReportDialog {
    Q_OBJECT
public:
    explicit TFleetSales(QWidget* parent = nullptr);
    ~TFleetSales() override;

    TDMTarq* Module() const { return dm_; }

protected:
    bool ReportSetVars() override;
    void ReportInitialise() override;
    report::Report& Layout() override;
    QString ExportFileName() const override;
    void ReportClose() override;

private:
    TDMTarq* dm_ = nullptr;
    std::unique_ptr<TQRFleetSales> layout_;
};
