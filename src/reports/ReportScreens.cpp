/*
 * Ties the names of the report screens to functions that build them, and hands the overdue list's
 * preview to the code that offers it. Registering builds no screen: each entry is a small function
 * that makes a new widget when it is called, so a second call makes a second widget. No pointer to
 * a widget is kept here, and the TMain passed in is not used by these functions.
 */
#include "reports/ReportScreens.h"

#include "main/shell/ScreenRegistry.h"
#include "main/startofday/OverdueReport.h"
#include "reports/dialogs/AgedDebt.h"
#include "reports/dialogs/CashOut.h"
#include "reports/dialogs/EndOfMonth.h"
#include "reports/dialogs/FleetSales.h"
#include "reports/dialogs/MasterFleet.h"
// General reports, booking lists and the agreement analysis.
#include "reports/dialogs/BookAnl.h"
#include "reports/dialogs/DueServ.h"
#include "reports/dialogs/FleetList.h"
#include "reports/dialogs/MailLabel.h"
#include "reports/dialogs/MissBook.h"
#include "reports/dialogs/ServiceList.h"
#include "reports/dialogs/SimpleListings.h"
#include "reports/dialogs/IRAnalysis.h"
#include "reports/dialogs/InsDec.h"
#include "reports/dialogs/MonthSum.h"
#include "reports/dialogs/RevSummary.h"
#include "reports/dialogs/SIInput.h"
#include "reports/dialogs/SIPrint.h"
#include "reports/monthend/MonthEnd.h"
#include "reports/monthend/PrintSavedReport.h"
#include "reports/dialogs/Usability.h"
#include "reports/dialogs/VclPrem.h"
#include "reports/dialogs/VclValue.h"
#include "reports/dialogs/AgrExep.h"
#include "reports/dialogs/AuditTrail.h"
#include "reports/dialogs/ClaimHist.h"
#include "reports/dialogs/CustSource.h"
#include "reports/dialogs/ExtraAnl.h"
#include "reports/dialogs/FleetRpt.h"
#include "reports/dialogs/GCHist.h"
#include "reports/dialogs/NominalAnalysis.h"
#include "reports/dialogs/PriceListing.h"
#include "reports/dialogs/VehicleStatus.h"

// Has to run before a screen is asked for by name, since this is where the names below are
// entered. The calls pass nothing to one another; their order is only a grouping. A new report
// dialog needs its header included above, because turning its pointer into a QWidget* takes the
// full class, and one more line here.
void RegisterReportScreens()
{
    // The text is the key and the class is what gets built. The compiler checks the class but not
    // the text, so a misspelt key still builds and only shows when the screen is looked up. The
    // written return type gives every entry the same signature, although each creates a different
    // class.
    RegisterScreen(QStringLiteral("TEndOfMonth"), [](TMain&) -> QWidget* { return new TEndOfMonth(); });
    RegisterScreen(QStringLiteral("TMonthSum"), [](TMain&) -> QWidget* { return new TMonthSum(); });
    RegisterScreen(QStringLiteral("TInsDec"), [](TMain&) -> QWidget* { return new TInsDec(); });
    RegisterScreen(QStringLiteral("TAgedDebt"), [](TMain&) -> QWidget* { return new TAgedDebt(); });
    // TSIPrint and TSIInput are separate screens with names that are easy to swap; as both become
    // a QWidget*, the compiler would not notice a key paired with the other's class.
    RegisterScreen(QStringLiteral("TSIPrint"), [](TMain&) -> QWidget* { return new TSIPrint(); });
    RegisterScreen(QStringLiteral("TSIInput"), [](TMain&) -> QWidget* { return new TSIInput(); });
    RegisterScreen(QStringLiteral("TRevSummary"), [](TMain&) -> QWidget* { return new TRevSummary(); });
    RegisterScreen(QStringLiteral("TIRAnalysis"), [](TMain&) -> QWidget* { return new TIRAnalysis(); });
    RegisterScreen(QStringLiteral("TCashOut"), [](TMain&) -> QWidget* { return new TCashOut(); });
    RegisterScreen(QStringLiteral("TMonthEnd"), [](TMain&) -> QWidget* { return new TMonthEnd(); });
    RegisterScreen(QStringLiteral("TPrintSavedReport"), [](TMain&) -> QWidget* { return new TPrintSavedReport(); });
    RegisterScreen(QStringLiteral("TUsability"), [](TMain&) -> QWidget* { return new TUsability(); });
    RegisterScreen(QStringLiteral("TMasterFleet"), [](TMain&) -> QWidget* { return new TMasterFleet(); });
    RegisterScreen(QStringLiteral("TFleetSales"), [](TMain&) -> QWidget* { return new TFleetSales(); });
    RegisterScreen(QStringLiteral("TVclPrem"), [](TMain&) -> QWidget* { return new TVclPrem(); });
    RegisterScreen(QStringLiteral("TVclValue"), [](TMain&) -> QWidget* { return new TVclValue(); });
    RegisterScreen(QStringLiteral("TExtraAnl"), [](TMain&) -> QWidget* { return new TExtraAnl(); });
    RegisterScreen(QStringLiteral("TPriceListing"), [](TMain&) -> QWidget* { return new TPriceListing(); });
    RegisterScreen(QStringLiteral("TClaimHist"), [](TMain&) -> QWidget* { return new TClaimHist(); });
    RegisterScreen(QStringLiteral("TGCHist"), [](TMain&) -> QWidget* { return new TGCHist(); });
    RegisterScreen(QStringLiteral("TVehicleStatus"), [](TMain&) -> QWidget* { return new TVehicleStatus(); });
    RegisterScreen(QStringLiteral("TAgrExep"), [](TMain&) -> QWidget* { return new TAgrExep(); });
    RegisterScreen(QStringLiteral("TAuditTrail"), [](TMain&) -> QWidget* { return new TAuditTrail(); });
    RegisterScreen(QStringLiteral("TNominalAnalysis"), [](TMain&) -> QWidget* { return new TNominalAnalysis(); });
    RegisterScreen(QStringLiteral("TCustSource"), [](TMain&) -> QWidget* { return new TCustSource(); });
    RegisterScreen(QStringLiteral("TFleetRpt"), [](TMain&) -> QWidget* { return new TFleetRpt(); });
    // General reports, booking lists and the agreement analysis; the logon box's overdue list.
    RegisterScreen(QStringLiteral("TMissBook"), [](TMain&) -> QWidget* { return new TMissBook(); });
    RegisterScreen(QStringLiteral("TBookAnl"), [](TMain&) -> QWidget* { return new TBookAnl(); });
    RegisterScreen(QStringLiteral("TServiceList"), [](TMain&) -> QWidget* { return new TServiceList(); });
    RegisterScreen(QStringLiteral("TDueServ"), [](TMain&) -> QWidget* { return new TDueServ(); });
    RegisterScreen(QStringLiteral("TFleetList"), [](TMain&) -> QWidget* { return new TFleetList(); });
    // TExtraList, TSourceList and TSpecialPriceListing have no header of their own name among the
    // includes, so look for them by class name. They are also not the TExtraAnl, TCustSource and
    // TPriceListing registered further up.
    RegisterScreen(QStringLiteral("TExtraList"), [](TMain&) -> QWidget* { return new TExtraList(); });
    RegisterScreen(QStringLiteral("TSourceList"), [](TMain&) -> QWidget* { return new TSourceList(); });
    RegisterScreen(QStringLiteral("TSpecialPriceListing"), [](TMain&) -> QWidget* { return new TSpecialPriceListing(); });
    RegisterScreen(QStringLiteral("TMailLabel"), [](TMain&) -> QWidget* { return new TMailLabel(); });
    // This passes the function's address and does not call it, so no list is previewed at this
    // point. It is a plain function and not a screen, which is why it has no name in the registry.
    SetOverdueListPreview(&PreviewOverdueList);
}
