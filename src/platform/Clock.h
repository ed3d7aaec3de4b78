#pragma once
// The one clock of the programs. Tests may set it to a fixed moment.
#include <QDateTime>

namespace platform {

QDateTime now();
QDate today();
// Sets a fixed time (an invalid value returns to the system clock).
void setFixedNow(const QDateTime& t);

} // namespace platform
