#pragma once
#include <QString>

// The program version as the main window shows it ("1.00.00" for build version 1.0.0).
QString VersionNumber();
