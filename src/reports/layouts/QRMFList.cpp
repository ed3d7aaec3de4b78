/*
 * Builds the landscape fleet listing as bands over the module's vehicle source and leaves the
 * figures to the module. Starting a print clears the totals, each row then passes through
 * Rpt05GetData, and Rpt05GrandTotals runs just before the summary prints. The callbacks capture
 * this, so the layout must stay alive and in place for as long as its report is used.
 */
#include "reports/layouts/QRMFList.h"

#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/FleetColumns.h"

TQRMFList::TQRMFList(TDMTarq& module)
    : module_(module)
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Master fleet list"));
    r.setOrientation(QPageLayout::Landscape);
    const layoutparts::Fonts fonts = layoutparts::SetUpFonts(r, 8);
    layoutparts::AddPageHeader(r, fonts);
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("DetailBand"), 4.5);
    fleetcolumns::AddColumns(r, fonts, detail,
                             {{"", "Marker", 3, false},
                              {"Unit", "UNIT", 12, true},
                              {"Type", "OwnedType", 18, false},
                              {"Date on fleet", "DateOnFleet", 20, false},
                              {"Make/model", "MakeAndModel", 55, false},
                              {"Reg. no", "REG_NO", 18, false},
                              {"Purchase price inc Prefleet", "PurchasePrice", 25, true},
                              {"Source", "BUYFROM", 25, false},
                              {"Sold for", "SoldFor", 20, true},
                              {"Date off fleet", "DateOffFleet", 20, false},
                              {"Sold to", "SOLDTO", 25, false}},
                             9, 4.5);
    report::Band* summary = r.addBand(report::BandKind::Summary, QStringLiteral("QRBand2"), 14);
    summary->setFrame(report::PageItem::Top);
    summary->addLabel(QStringLiteral("CountCaption"), QRectF(0, 1, 30, 4.5), QStringLiteral("Total vehicles = "))
        ->setFont(fonts.bold);
    summary->addLabel(QStringLiteral("VehicleCount"), QRectF(30, 1, 15, 4.5))->setAlignment(layoutparts::Aligned(true));
    // The left edge is the sum of the column widths before the purchase price: 3 + 12 + 18 + 20 +
    // 55 + 18 = 126. Changing one of those widths means moving this label too.
    summary->addLabel(QStringLiteral("TotalPrice"), QRectF(126, 1, 24, 4.5))->setAlignment(layoutparts::Aligned(true));
    summary->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 8, 40, 4.5), QStringLiteral("End of report"));

    r.setSource(&module_.DSVehicle);
    r.setBeforePrint([this] { module_.ClearTotals(true, true); });
    // The result decides whether the row prints, so a vehicle for which Rpt05GetData returns false
    // leaves no line.
    detail->setBeforePrint([this](bool& print) { print = module_.Rpt05GetData(); });
    summary->setBeforePrint([this](bool&) { module_.Rpt05GrandTotals(); });
}
