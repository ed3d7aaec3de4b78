/*
 * Declares the price tariff's dialog, which holds a data module and a layout and fills in the
 * steps the base dialog calls.
 */
#pragma once
// TPriceListing: the dialog of the price tariff (report 018): no options.
#include "reports/dialogs/ReportDialog.h"

#include <memory>

class TDMTarq;
class TQRPriceList;

class TPriceListing : public TReportDialog {
    Q_OBJECT
public:
    explicit TPriceListing(QWidget* parent = nullptr);
    ~TPriceListing() override;

    TDMTarq* Module() const { return dm_; }

protected:
    bool ReportSetVars() override;
    void ReportInitialise() override;
    report::Report& Layout() override;
    QString ExportFileName() const override;
    void ReportClose() override;

private:
    // Null after ReportClose, which deletes it ahead of the dialog.
    TDMTarq* dm_ = nullptr;
    std::unique_ptr<TQRPriceList> layout_;
};
