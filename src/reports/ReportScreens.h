#pragma once
// Registration of the report windows, report dialogs and the month end with the main
// window's screen registry.
void RegisterReportScreens();
