/*
 * Goes through the module's vehicle table and lets Rpt22GetDetails decide, record by record,
 * whether a line prints. Part of the columns are named after table fields, the others after values
 * that are worked out. The grand totals are requested from the module when the summary band is
 * due, after the vehicles have been handled.
 */
#include "reports/layouts/QRVclPrem.h"

#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/FleetColumns.h"

TQRVclPrem::TQRVclPrem(TDMTarq& module)
    : module_(module)
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Vehicle premium report"));
    const layoutparts::Fonts fonts = layoutparts::SetUpFonts(r, 8);
    layoutparts::AddPageHeader(r, fonts);
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("DetailBand"), 4.5);
    fleetcolumns::AddColumns(r, fonts, detail,
                             {{"Unit", "UNIT", 12, true},
                              {"Reg number", "REG_NO", 18, false},
                              {"Make and model", "MakeAndModel", 50, false},
                              {"Type", "DESCR", 20, false},
                              {"On fleet", "OnFleet", 20, false},
                              {"Off fleet", "OffFleet", 20, false},
                              {"Days", "Days", 12, true},
                              {"Premium", "Premium", 20, true}},
                             6, 4.5);
    report::Band* totals = r.addBand(report::BandKind::Summary, QStringLiteral("TotalBand"), 12);
    totals->setFrame(report::PageItem::Top);
    totals->addLabel(QStringLiteral("GrandTotals"), QRectF(0, 1, 40, 4.5), QStringLiteral("Grand totals"))
        ->setFont(fonts.bold);
    // Placed by hand under the Days column: the widths before it, 12 + 18 + 50 + 20 + 20 + 20,
    // make 140, and Premium follows at 152. A changed column width means changing these two as
    // well.
    totals->addLabel(QStringLiteral("TotalDays"), QRectF(140, 1, 11, 4.5))->setAlignment(layoutparts::Aligned(true));
    totals->addLabel(QStringLiteral("TotalPremium"), QRectF(152, 1, 19, 4.5))->setAlignment(layoutparts::Aligned(true));
    totals->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 7, 40, 4.5), QStringLiteral("End of report"));

    r.setSource(&module_.DSVehicle);
    // A false result drops the line of this vehicle, and the run goes on with the next.
    detail->setBeforePrint([this](bool& print) { print = module_.Rpt22GetDetails(); });
    totals->setBeforePrint([this](bool&) { module_.Rpt22Totals(); });
}
