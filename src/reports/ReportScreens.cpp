#include "reports/ReportScreens.h"

#include "main/shell/ScreenRegistry.h"
#include "reports/dialogs/AgedDebt.h"
#include "reports/dialogs/CashOut.h"
#include "reports/dialogs/EndOfMonth.h"
#include "reports/dialogs/RevSummary.h"
#include "reports/dialogs/SIInput.h"
#include "reports/dialogs/SIPrint.h"
#include "reports/monthend/MonthEnd.h"
#include "reports/monthend/PrintSavedReport.h"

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
}
