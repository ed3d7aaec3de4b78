#pragma once
// The one clock of the programs (also what the engine's Date() reads). Tests may fix it.
#include <QDateTime>

namespace db {

QDateTime now();
QDate today();
// Sets a fixed time (an invalid value returns to the system clock).
void setFixedNow(const QDateTime& t);

} // namespace db
