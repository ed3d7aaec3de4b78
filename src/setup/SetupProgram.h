#pragma once
// The setup program block: the application, the window on the installation medium's folder
// (the folder the program itself lies in) and the message loop.
int RunSetup(int argc, char** argv);
