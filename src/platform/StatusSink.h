#pragma once
// Where short status messages go: the main window's status bar once it exists, a
// replaceable function before that (and in tests).
#include <QString>
#include <functional>

namespace platform {

using StatusFunction = std::function<void(const QString&)>;

void setStatusSink(StatusFunction f);
void showStatus(const QString& text);
QString lastStatus();

} // namespace platform
