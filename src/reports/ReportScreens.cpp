#include "reports/ReportScreens.h"

#include "main/shell/ScreenRegistry.h"

void RegisterReportScreens() {}
