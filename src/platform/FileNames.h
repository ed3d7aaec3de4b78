#pragma once
// File and folder names matched without regard to case, as the programs' files were named
// in different cases in different places.
#include <QString>

namespace platform {

// The path of the entry of `folder` whose name equals `name` in any case; when there is
// none, folder + "/" + name as given.
QString entryIgnoringCase(const QString& folder, const QString& name);
// Whether such an entry exists.
bool existsIgnoringCase(const QString& folder, const QString& name);

} // namespace platform
