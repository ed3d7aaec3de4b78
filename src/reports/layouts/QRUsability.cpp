/*
 * Prints a list of days for which no table is read: the module supplies them one at a time.
 * Rpt04Initialise runs before the first line, Rpt04GetData then steps on until it returns false,
 * and Rpt04GrandTotals runs as the summary is about to print. The totals are cleared after the
 * report, not before the summary, which still depends on them.
 */
#include "reports/layouts/QRUsability.h"

#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/FleetColumns.h"

TQRUsability::TQRUsability(TDMTarq& module)
    : module_(module)
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Usability report"));
    const layoutparts::Fonts fonts = layoutparts::SetUpFonts(r, 9);
    layoutparts::AddPageHeader(r, fonts);
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("Detail"), 5);
    fleetcolumns::AddColumns(r, fonts, detail,
                             {{"Date", "Day", 30, false},
                              {"Vehicles on fleet", "OnFleet", 35, true},
                              {"Vehicles on Rent", "OnRent", 35, true},
                              {"Usability %", "Usage", 35, true}},
                             6, 5);
    report::Band* summary = r.addBand(report::BandKind::Summary, QStringLiteral("QRBand2"), 30);
    summary->setFrame(report::PageItem::Top);
    summary->addLabel(QStringLiteral("TotalsCaption"), QRectF(0, 1, 40, 5), QStringLiteral("Report totals"))
        ->setFont(fonts.bold);
    // The three figures stand 5 mm apart, at 7, 12 and 17, each with its caption at the left
    // margin.
    fleetcolumns::AddFigure(summary, fonts, QStringLiteral("AvgFleet"), QStringLiteral("Average vehicles on fleet"), 0, 7,
                            60, 25);
    fleetcolumns::AddFigure(summary, fonts, QStringLiteral("AvgRent"), QStringLiteral("Average vehicles on rent"), 0, 12,
                            60, 25);
    fleetcolumns::AddFigure(summary, fonts, QStringLiteral("TotalUsage"), QStringLiteral("Overall usability"), 0, 17,
                            60, 25);
    summary->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 24, 40, 5), QStringLiteral("End of report"));

    r.setBeforePrint([this] { module_.Rpt04Initialise(); });
    // Both the step to the next day and the end test: a true result gives one more detail line,
    // false leads to the summary.
    r.setNeedData([this] { return module_.Rpt04GetData(); });
    summary->setBeforePrint([this](bool&) { module_.Rpt04GrandTotals(); });
    r.setAfterPrint([this] { module_.ClearTotals(true, true); });
}
