// QnRun program entry.
#include "booking/BookingScreens.h"
#include "booking/BookingWindows.h"
#include "main/shell/ProgramBlock.h"
#include "master/MasterScreens.h"
#include "reports/ReportScreens.h"

// Registers the master, booking and report screens and the booking windows, then hands over to
// RunQnRun, whose result is the exit code.
int main(int argc, char** argv)
{
    RegisterMasterScreens();
    RegisterBookingScreens();
    RegisterReportScreens();
    RegisterBookingWindows();
    return RunQnRun(argc, argv);
}
