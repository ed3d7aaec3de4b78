#pragma once
// For tests of a workstation that waits on its database server: a shorter time limit for the
// requests of the connections made meanwhile or for a commit's outcome to be found, and the
// window's timer while it waits.
#include "db/Database.h"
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

// A commit whose connection broke while it lives waits `ms` for the server to answer again.
struct CommitCheckLimit {
    const qint64 before = db::Database::commitCheckLimitMs();
    explicit CommitCheckLimit(qint64 ms) { db::Database::setCommitCheckLimit(ms); }
    ~CommitCheckLimit() { db::Database::setCommitCheckLimit(before); }
    CommitCheckLimit(const CommitCheckLimit&) = delete;
    CommitCheckLimit& operator=(const CommitCheckLimit&) = delete;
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
