/*
 * Offers the price tariff for preview and print on the base dialog, with no options and the Excel
 * button hidden. The run's only preparation is choosing the index of the group table, which the
 * progress panel also follows.
 */
#include "reports/dialogs/PriceListing.h"

#include "reports/dialogs/DialogParts.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRPriceList.h"

#include <QVBoxLayout>

TPriceListing::TPriceListing(QWidget* parent)
    : TReportDialog(QStringLiteral("Price tariff"), parent)
{
    setObjectName(QStringLiteral("TPriceListing"));
    reportdialogs::hideToolButton(ButtonBar, btnExcel);
    static_cast<QVBoxLayout*>(Options->layout())->addStretch();
    dm_ = new TDMTarq(this);
    layout_ = std::make_unique<TQRPriceList>(*dm_);
    dm_->QRPriceList = layout_.get();
    BindProgress(QStringLiteral("Processing group"), dm_->Group, QStringLiteral("GROUP"));
    CreateDone(dm_->Rpt21Create(false));
}

TPriceListing::~TPriceListing() { CloseReport(); }

// There is nothing to check, so a run goes straight on to ReportInitialise.
bool TPriceListing::ReportSetVars() { return true; }

void TPriceListing::ReportInitialise() { dm_->Group.setIndexName(QStringLiteral("VCLTYPE")); }

report::Report& TPriceListing::Layout() { return layout_->report(); }

// The base class declares this step pure virtual, so it is needed even with the button hidden.
QString TPriceListing::ExportFileName() const { return QStringLiteral("PriceTariff.xlsx"); }

void TPriceListing::ReportClose()
{
    if (!dm_)
        return;
    dm_->SetActive(false);
    dm_->QRPriceList = nullptr;
    layout_.reset();
    delete dm_;
    dm_ = nullptr;
}
