// QnRun program entry.
#include "booking/BookingWindows.h"
#include "main/shell/ProgramBlock.h"
#include "master/MasterScreens.h"
#include "reports/ReportScreens.h"

int main(int argc, char** argv)
{
    RegisterMasterScreens();
    RegisterReportScreens();
    RegisterBookingWindows();
    return RunQnRun(argc, argv);
}
