#pragma once
// The counter program's block: the application with the title "Quintarell", the main window,
// the dialogs that live for the run, in their order, and the message loop.
//
// Screen libraries register their screens (ScreenRegistry.h) before calling it.
int RunQnRun(int argc, char** argv);
