#pragma once
// The counter program's block: the application with the title "Quintarell", the main window,
// the dialogs that live for the run, in their order, and the message loop.
//
// Screen libraries register their screens (ScreenRegistry.h) before calling it.
#include <QStringList>

// Whether the command line (program, data folder, ...) asks for the debugging switch: "DEBUG"
// as its second argument.
bool DebugArgument(const QStringList& arguments);

int RunQnRun(int argc, char** argv);
