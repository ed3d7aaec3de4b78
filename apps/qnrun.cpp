// QnRun program entry.
#include "main/shell/ProgramBlock.h"
#include "master/MasterScreens.h"
#include "reports/ReportScreens.h"

int main(int argc, char** argv)
{
    RegisterMasterScreens();
    RegisterReportScreens();
    return RunQnRun(argc, argv);
}
