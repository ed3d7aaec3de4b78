// Setup program entry.
#include "setup/SetupProgram.h"

int main(int argc, char** argv) { return RunSetup(argc, argv); }
