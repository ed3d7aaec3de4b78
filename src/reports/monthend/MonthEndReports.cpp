/*
 * Builds the ordered list of month-end reports, each entry holding a number, a title, a page
 * orientation, flags and callables. One callable tells whether the report is wanted, the next
 * prepares the data module and hands back the layout's report, and an optional last one does
 * follow-up work such as clearing a filter. Nothing is prepared while the list is built: the
 * callables read the run's options, dates and figures when they are called. They share that state
 * through the run and its module, so the order of the entries matters, above all for the three
 * holding-cost reports.
 */
#include "reports/monthend/MonthEndReports.h"

#include "main/genfunc/FormatFunctions.h"
#include "reports/layouts/QRAgedDebt.h"
#include "reports/layouts/QRCashOut1.h"
#include "reports/layouts/QRCashout2.h"
#include "reports/layouts/QRCashout3.h"
#include "reports/layouts/QREndOfMonth.h"
#include "reports/layouts/QRRevSummary.h"
#include "reports/layouts/QRSIPrint.h"
#include "reports/layouts/QRFleetSales.h"
#include "reports/layouts/QRMFList.h"
#include "reports/layouts/QRUsability.h"
#include "reports/layouts/QRVclPrem.h"
#include "reports/layouts/QRVclValue.h"
#include "reports/layouts/QRAgrExep.h"
#include "reports/layouts/QRExtraAnl.h"
#include "reports/layouts/QRIRAnalysis.h"
#include "reports/layouts/QRInsDec.h"
#include "reports/layouts/QRMonthlySummary.h"
#include "reports/layouts/QRPriceList.h"
#include "reports/layouts/QRVehicleStatus.h"
#include "reports/monthend/MonthEndRun.h"

std::vector<TMonthEndReport> MonthEndReports(TMonthEndRun& run)
{
    // The callables hold references to the run and to this module, so the list must not be used
    // after either is gone.
    TDMTarq& dm = run.Module();
    using O = QPageLayout::Orientation;
    auto always = [] { return true; };
    // The option number is captured by value because the parameter ends with this call, while the
    // run is captured by reference, so a box ticked after the list was built still counts.
    auto optional = [&run](int n) { return [&run, n] { return run.Optionals[n]; }; };
    // The holding-cost report over the current month, then the last three and six months.
    auto holding = [&run, &dm](int monthsBack) {
        // The step back is counted from the start the previous entry left, not from the current
        // month. With a month end of May 2024, 001 covers May, 019 goes back 2 to March (three
        // months) and 020 goes back 3 more to December 2023 (six months). Calling one twice, or
        // out of order, would give the wrong span.
        return [&run, &dm, monthsBack]() -> report::Report* {
            if (monthsBack > 0) {
                int year = Str2Int(run.StartYear);
                int month = run.StartMonth;
                MonthsBack(year, month, monthsBack);
                // The moved start is written back to the run, where the next holding entry picks
                // it up. It stays moved after 020, and the end of the span is not changed.
                run.StartYear = QString::number(year);
                run.StartMonth = month;
                // Hands the new span to the module before Rpt01Initialise prepares the data. With
                // monthsBack 0 this is skipped, so 001 relies on the variables having been set
                // before.
                dm.Rpt01SetVars(run.StartYear, run.EndYear, run.StartMonth, run.EndMonth, run.UnitSequence,
                                run.LatestMonth, true);
            }
            dm.Rpt01Initialise();
            // The run keeps ownership of the layout; the caller gets a plain pointer and must not
            // delete it.
            return &run.QREndOfMonth->report();
        };
    };
    std::vector<TMonthEndReport> list;
    list.push_back({"014", "Booking extras analysis", O::Landscape, false, false, always,
                    // Saved even when the month had no extras: the archive always holds it.
                    [&run, &dm]() -> report::Report* {
                        // Uses start and end fields kept for this report, so the holding-cost
                        // entries moving StartYear and StartMonth do not affect it. The filter set
                        // here is removed by the entry's last callable.
                        dm.Rpt14SetRunFilter(run.Rpt14StartYear, run.Rpt14EndYear, run.Rpt14StartMonth,
                                             run.Rpt14EndMonth, QString(), false, false);
                        return &run.QRExtraAnl->report();
                    },
                    [&dm] { dm.Rpt14ClearRunFilter(); }});
    list.push_back({"015", "Booked out report", O::Landscape, false, false, always,
                    [&run, &dm]() -> report::Report* {
                        dm.Rpt15SetParams(1, QStringLiteral("Booked out"));
                        return &run.QRVehicleStatus->report();
                    },
                    {}});
    list.push_back({"001", "Holding cost and WIP report", O::Landscape, false, false, always, holding(0), {}, true});
    // Steps of 2 and then 3, not 3 and 6, because the span includes the current month and the
    // steps add up.
    list.push_back({"019", QString(), O::Landscape, false, false, always, holding(2), {}, true});
    list.push_back({"020", QString(), O::Landscape, false, false, always, holding(3), {}, true});
    list.push_back({"004", "Usability", O::Portrait, false, false, optional(TMonthEndRun::Usability),
                    [&run, &dm]() -> report::Report* {
                        dm.Rpt04Initialise();
                        return &run.QRUsability->report();
                    },
                    {}});
    list.push_back({"005", "Master Fleet Listing", O::Landscape, false, false, optional(TMonthEndRun::MasterFleet),
                    [&run, &dm]() -> report::Report* {
                        dm.Rpt05Initialise();
                        return &run.QRMFList->report();
                    },
                    {}});
    list.push_back({"006", "Fleet Sales", O::Landscape, false, false, optional(TMonthEndRun::FleetSales),
                    [&run, &dm]() -> report::Report* {
                        dm.Rpt06Initialise();
                        return &run.QRFleetSales->report();
                    },
                    {}});
    list.push_back({"009", "Cashout revenue analysis", O::Landscape, true, false, always,
                    [&run, &dm]() -> report::Report* {
                        dm.Rpt09Initialise();
                        return &run.QRCashOut1->report();
                    },
                    // The banking summary of the closing cash out (stored when the period closes).
                    [&run, &dm] { dm.Rpt09SetSummary(run.Prepared, run.Checked, run.Figures, run.Reason); }});
    // This entry and 017 make no preparing call to the module, unlike 009 before them; they only
    // hand over their layouts.
    list.push_back({"016", "Cashout cash receipts", O::Landscape, true, false, optional(TMonthEndRun::CashReceipts),
                    [&run]() -> report::Report* { return &run.QRCashout2->report(); }, {}});
    list.push_back({"017", "Cashout banking summary", O::Landscape, true, false, optional(TMonthEndRun::BankingSummary),
                    [&run]() -> report::Report* { return &run.QRCashout3->report(); }, {}});
    list.push_back({"002", "Monthly Summary", O::Portrait, true, true, always,
                    [&run, &dm]() -> report::Report* {
                        dm.Rpt02Initialise();
                        // Set before each use from the run's current value, as the layout object
                        // is kept between calls.
                        run.QRMonthlySummary->SetSchemeLocation(!run.IndependentSite);
                        return &run.QRMonthlySummary->report();
                    },
                    {}});
    list.push_back({"010", "Aged debtors", O::Portrait, false, false,
                    [&run, &dm] { return run.Optionals[TMonthEndRun::AgedDebtors] && dm.Rpt10Initialise(); },
                    [&run]() -> report::Report* { return &run.QRAgedDebt->report(); }, {}});
    // The insurance declaration (with its silent-risk page when this run made that table);
    // one preparation serves the printer, the PDF and the report file.
    list.push_back({"003", "Insurance Declaration", O::Portrait, true, true, always,
                    [&run, &dm]() -> report::Report* {
                        dm.Rpt03Initialise();
                        return &run.QRInsDec->report();
                    },
                    {}});
    list.push_back({"008", "Statement of Income Print", O::Portrait, false, false,
                    [&run] { return run.SIPrintShown(); },
                    [&run, &dm]() -> report::Report* {
                        dm.Rpt08Initialise();
                        return &run.QRSIPrint->report();
                    },
                    {}});
    list.push_back({"007", "Location statistics report", O::Landscape, false, false,
                    [&run] { return run.LocStatShown(); },
                    [&run, &dm]() -> report::Report* {
                        // The module's routine numbers do not always match the report numbers: 007
                        // uses Rpt17, 011 uses Rpt18, 012 uses Rpt19 and 013 uses Rpt20.
                        dm.Rpt17Initialise();
                        return &run.QRRevSummary->report();
                    },
                    {}});
    list.push_back({"011", "MID report", O::Landscape, false, false, always,
                    [&run, &dm]() -> report::Report* {
                        // The first five values given to the layout are the same as those given to
                        // Rpt18Initialise on the next line; change them together, or the layout
                        // and the data will be set up for different selections.
                        run.QRVclValue->SetValues(true, true, false, true, false, true, QDate());
                        dm.Rpt18Initialise(true, true, false, true, false);
                        return &run.QRVclValue->report();
                    },
                    [&dm] { dm.Vehicle.setFiltered(false); }});
    list.push_back({"012", "Insurance revenue analysis", O::Portrait, false, false, always,
                    [&run, &dm]() -> report::Report* {
                        dm.Rpt19Initialise();
                        return &run.QRIRAnalysis->report();
                    },
                    {}});
    list.push_back({"013", "Agreement exceptions", O::Landscape, false, false, always,
                    // Saved even when the month had no exceptions.
                    [&run, &dm]() -> report::Report* {
                        // Like 014, this has its own start and end fields in the run, and its
                        // filter is cleared by the last callable.
                        dm.Rpt20SetRunFilter(run.Rpt20StartYear, run.Rpt20EndYear, 0, run.Rpt20StartMonth,
                                             run.Rpt20EndMonth);
                        return &run.QRAgrExep->report();
                    },
                    [&dm] { dm.Rpt20ClearRunFilter(); }});
    list.push_back({"018", "Price tariff", O::Landscape, false, false, always,
                    [&run]() -> report::Report* { return &run.QRPriceList->report(); }, {}});
    // The vehicle premium report, on every site.
    list.push_back({"022", "Vehicle premium report", O::Portrait, false, false, always,
                    [&run, &dm]() -> report::Report* {
                        dm.Rpt22Initialise();
                        return &run.QRVclPrem->report();
                    },
                    {}});
    return list;
}
