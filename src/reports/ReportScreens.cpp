#include "reports/ReportScreens.h"

#include "main/shell/ScreenRegistry.h"
#include "reports/dialogs/EndOfMonth.h"

void RegisterReportScreens()
{
    RegisterScreen(QStringLiteral("TEndOfMonth"), [](TMain&) -> QWidget* { return new TEndOfMonth(); });
}
