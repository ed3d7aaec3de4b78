#pragma once
// For tests of a workstation that waits on its database server: a shorter time limit for the
// requests of the connections made meanwhile, and the window's timer while it waits.
#include "db/PgConnection.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

namespace testsupport {

// Connections made while it lives have a time limit of `ms`.
struct StatementLimit {
    const int before = db::PgConnection::statementLimitMs();
    explicit StatementLimit(int ms) { db::PgConnection::setStatementLimit(ms); }
    ~StatementLimit() { db::PgConnection::setStatementLimit(before); }
    StatementLimit(const StatementLimit&) = delete;
    StatementLimit& operator=(const StatementLimit&) = delete;
};

// The window's timer while a workstation waits for the server: the longest gap between its
// ticks (every 50 ms when the window goes on).
struct TickGaps {
    QTimer timer;
    QElapsedTimer since;
    qint64 longest = 0;
    TickGaps()
    {
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [this] { longest = std::max(longest, since.restart()); });
        since.start();
        timer.start();
    }
    qint64 end()
    {
        timer.stop();
        return std::max(longest, since.elapsed());
    }
};

} // namespace testsupport
