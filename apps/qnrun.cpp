// QnRun program entry.
#include "main/shell/ProgramBlock.h"
#include "master/MasterScreens.h"

int main(int argc, char** argv)
{
    RegisterMasterScreens();
    return RunQnRun(argc, argv);
}
