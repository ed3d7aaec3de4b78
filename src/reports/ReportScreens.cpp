#include "reports/ReportScreens.h"

#include "main/shell/ScreenRegistry.h"
#include "reports/dialogs/AgedDebt.h"
#include "reports/dialogs/CashOut.h"
#include "reports/dialogs/EndOfMonth.h"
#include "reports/dialogs/FleetSales.h"
#include "reports/dialogs/MasterFleet.h"
#include "reports/dialogs/RevSummary.h"
#include "reports/dialogs/SIInput.h"
#include "reports/dialogs/SIPrint.h"
#include "reports/monthend/MonthEnd.h"
#include "reports/monthend/PrintSavedReport.h"
#include "reports/dialogs/Usability.h"
#include "reports/dialogs/VclPrem.h"
#include "reports/dialogs/VclValue.h"

void RegisterReportScreens()
{
    RegisterScreen(QStringLiteral("TEndOfMonth"), [](TMain&) -> QWidget* { return new TEndOfMonth(); });
    RegisterScreen(QStringLiteral("TAgedDebt"), [](TMain&) -> QWidget* { return new TAgedDebt(); });
    RegisterScreen(QStringLiteral("TSIPrint"), [](TMain&) -> QWidget* { return new TSIPrint(); });
    RegisterScreen(QStringLiteral("TSIInput"), [](TMain&) -> QWidget* { return new TSIInput(); });
    RegisterScreen(QStringLiteral("TRevSummary"), [](TMain&) -> QWidget* { return new TRevSummary(); });
    RegisterScreen(QStringLiteral("TCashOut"), [](TMain&) -> QWidget* { return new TCashOut(); });
    RegisterScreen(QStringLiteral("TMonthEnd"), [](TMain&) -> QWidget* { return new TMonthEnd(); });
    RegisterScreen(QStringLiteral("TPrintSavedReport"), [](TMain&) -> QWidget* { return new TPrintSavedReport(); });
    RegisterScreen(QStringLiteral("TUsability"), [](TMain&) -> QWidget* { return new TUsability(); });
    RegisterScreen(QStringLiteral("TMasterFleet"), [](TMain&) -> QWidget* { return new TMasterFleet(); });
    RegisterScreen(QStringLiteral("TFleetSales"), [](TMain&) -> QWidget* { return new TFleetSales(); });
    RegisterScreen(QStringLiteral("TVclPrem"), [](TMain&) -> QWidget* { return new TVclPrem(); });
    RegisterScreen(QStringLiteral("TVclValue"), [](TMain&) -> QWidget* { return new TVclValue(); });
}
