// QnRun program entry.
#include "main/shell/ProgramBlock.h"

int main(int argc, char** argv) { return RunQnRun(argc, argv); }
