#pragma once
// Starting outside programs, documents and web pages, and the dial-up connection.
#include <QString>

// Starts a program or document with a parameter text (split into arguments the way a
// command line quotes them; no shell sees it). A program is waited for while the window
// keeps working; a document opens in the desktop's viewer. False when nothing started.
bool ShellProgram(const QString& fileName, const QString& parameters);
// Opens a web address in the default browser; false when it cannot be opened.
bool BrowseURL(const QString& address);
// The logos of the main window: each opens its firm's web site (settings of the
// installation); false when none is set up or it cannot be opened.
bool VemkoLogoClick(); // the insurance service's site
bool TARQLogoClick();  // the scheme firm's site
// Dials the default connection when no connection is active, with "Please wait...
// connecting to Internet" on the status bar meanwhile. The computers this runs on are
// always connected, so nothing is dialled and nothing is shown.
void ConnectToInternet();
