#pragma once
// Version texts of the programs. The programs carry no version resource; every program file
// has the build's version (QN_VERSION, e.g. "1.0.0").
#include <QString>

namespace quote {

// The version text named key ("FileVersion" or "ProductVersion") of the program file
// fileName; EOSError when the file does not exist or has no such text.
QString GetVersionString(const QString& fileName, const QString& key);

// GetVersionString(fileName, "FileVersion").
QString FileVersionOf(const QString& fileName);

} // namespace quote
