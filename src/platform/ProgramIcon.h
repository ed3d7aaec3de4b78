#pragma once
// The programs' window icon: a key tag with the product's initial, drawn at the usual icon
// sizes so that every window and the task bar show it.
#include <QIcon>

namespace platform {

QIcon ProgramIcon();

} // namespace platform
