/*
 * Lays out the landscape fleet sales list and leaves its figures to the data module. The
 * constructor builds the bands once and ties them to the module's vehicle source; while the report
 * is prepared, the detail band calls back into the module for the current vehicle.
 */
#include "reports/layouts/QRFleetSales.h"

#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/FleetColumns.h"

TQRFleetSales::TQRFleetSales(TDMTarq& module)
    : module_(module)
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Fleet sales"));
    r.setOrientation(QPageLayout::Landscape);
    const layoutparts::Fonts fonts = layoutparts::SetUpFonts(r, 8);
    layoutparts::AddPageHeader(r, fonts);
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("DetailBand"), 4.5);
    // The widths add up to 250, so a wider or an added column must still fit the landscape page.
    fleetcolumns::AddColumns(r, fonts, detail,
                             {{"Unit no", "UNIT", 13, true},
                              {"Make/model", "MakeAndModel", 55, false},
                              {"Capital cost", "CapitalCost", 22, true},
                              {"Prefleet", "Prefleet", 22, true},
                              {"Total Capital Cost", "TotalCost", 22, true},
                              {"Asking price", "AskingPrice", 22, true},
                              {"Sold price", "SoldPrice", 22, true},
                              {"Profit/loss", "Profit", 22, true},
                              {"Date sold", "DateSold", 20, false},
                              {"Source of customer", "SOLDTO", 30, false}},
                             9, 4.5);
    report::Band* summary = r.addBand(report::BandKind::Summary, QStringLiteral("Summary"), 7);
    summary->setFrame(report::PageItem::Top);
    summary->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 1, 40, 4.5), QStringLiteral("End of report"));

    r.setSource(&module_.DSVehicle);
    // The return value decides whether the vehicle prints, so the selection rule lives in
    // Rpt06GetData and not in this layout.
    detail->setBeforePrint([this](bool& print) { print = module_.Rpt06GetData(); });
}
