/*
 * Passes the build's QN_VERSION text through FormatVersionText for display.
 */
#include "main/genfunc/Version.h"

#include "main/genfunc/FormatFunctions.h"

QString VersionNumber() { return FormatVersionText(QStringLiteral(QN_VERSION)); }
