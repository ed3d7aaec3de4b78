#include "reports/ReportScreens.h"

#include "main/shell/ScreenRegistry.h"
#include "main/startofday/OverdueReport.h"
#include "reports/dialogs/AgedDebt.h"
#include "reports/dialogs/CashOut.h"
#include "reports/dialogs/EndOfMonth.h"
// General reports, booking lists and the agreement analysis.
#include "reports/dialogs/BookAnl.h"
#include "reports/dialogs/DueServ.h"
#include "reports/dialogs/FleetList.h"
#include "reports/dialogs/MailLabel.h"
#include "reports/dialogs/MissBook.h"
#include "reports/dialogs/ServiceList.h"
#include "reports/dialogs/SimpleListings.h"
#include "reports/dialogs/RevSummary.h"
#include "reports/dialogs/SIInput.h"
#include "reports/dialogs/SIPrint.h"

void RegisterReportScreens()
{
    RegisterScreen(QStringLiteral("TEndOfMonth"), [](TMain&) -> QWidget* { return new TEndOfMonth(); });
    RegisterScreen(QStringLiteral("TAgedDebt"), [](TMain&) -> QWidget* { return new TAgedDebt(); });
    RegisterScreen(QStringLiteral("TSIPrint"), [](TMain&) -> QWidget* { return new TSIPrint(); });
    RegisterScreen(QStringLiteral("TSIInput"), [](TMain&) -> QWidget* { return new TSIInput(); });
    RegisterScreen(QStringLiteral("TRevSummary"), [](TMain&) -> QWidget* { return new TRevSummary(); });
    RegisterScreen(QStringLiteral("TCashOut"), [](TMain&) -> QWidget* { return new TCashOut(); });
    // General reports, booking lists and the agreement analysis; the logon box's overdue list.
    RegisterScreen(QStringLiteral("TMissBook"), [](TMain&) -> QWidget* { return new TMissBook(); });
    RegisterScreen(QStringLiteral("TBookAnl"), [](TMain&) -> QWidget* { return new TBookAnl(); });
    RegisterScreen(QStringLiteral("TServiceList"), [](TMain&) -> QWidget* { return new TServiceList(); });
    RegisterScreen(QStringLiteral("TDueServ"), [](TMain&) -> QWidget* { return new TDueServ(); });
    RegisterScreen(QStringLiteral("TFleetList"), [](TMain&) -> QWidget* { return new TFleetList(); });
    RegisterScreen(QStringLiteral("TExtraList"), [](TMain&) -> QWidget* { return new TExtraList(); });
    RegisterScreen(QStringLiteral("TSourceList"), [](TMain&) -> QWidget* { return new TSourceList(); });
    RegisterScreen(QStringLiteral("TSpecialPriceListing"), [](TMain&) -> QWidget* { return new TSpecialPriceListing(); });
    RegisterScreen(QStringLiteral("TMailLabel"), [](TMain&) -> QWidget* { return new TMailLabel(); });
    SetOverdueListPreview(&PreviewOverdueList);
}
