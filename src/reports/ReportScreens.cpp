#include "reports/ReportScreens.h"

#include "main/shell/ScreenRegistry.h"
#include "reports/dialogs/AgedDebt.h"
#include "reports/dialogs/CashOut.h"
#include "reports/dialogs/EndOfMonth.h"
#include "reports/dialogs/IRAnalysis.h"
#include "reports/dialogs/MonthSum.h"
#include "reports/dialogs/RevSummary.h"
#include "reports/dialogs/SIInput.h"
#include "reports/dialogs/SIPrint.h"

void RegisterReportScreens()
{
    RegisterScreen(QStringLiteral("TEndOfMonth"), [](TMain&) -> QWidget* { return new TEndOfMonth(); });
    RegisterScreen(QStringLiteral("TMonthSum"), [](TMain&) -> QWidget* { return new TMonthSum(); });
    RegisterScreen(QStringLiteral("TAgedDebt"), [](TMain&) -> QWidget* { return new TAgedDebt(); });
    RegisterScreen(QStringLiteral("TSIPrint"), [](TMain&) -> QWidget* { return new TSIPrint(); });
    RegisterScreen(QStringLiteral("TSIInput"), [](TMain&) -> QWidget* { return new TSIInput(); });
    RegisterScreen(QStringLiteral("TRevSummary"), [](TMain&) -> QWidget* { return new TRevSummary(); });
    RegisterScreen(QStringLiteral("TIRAnalysis"), [](TMain&) -> QWidget* { return new TIRAnalysis(); });
    RegisterScreen(QStringLiteral("TCashOut"), [](TMain&) -> QWidget* { return new TCashOut(); });
}
