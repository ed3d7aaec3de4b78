#pragma once
// A clock held still for a test.
#include "db/Clock.h"

#include <QDateTime>

namespace testsupport {

// Holds the system's clock at one moment while it lives (a day alone: at noon).
struct FixedClock {
    explicit FixedClock(const QDateTime& at) { db::setFixedNow(at); }
    explicit FixedClock(QDate day) : FixedClock(QDateTime(day, QTime(12, 0))) {}
    ~FixedClock() { db::setFixedNow(QDateTime()); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

} // namespace testsupport
