#pragma once
// A clerk's step in a window, measured as the benchmarks of a real site's size give it: the
// round trips it asked the server, its time, and the longest time the window stood still (the
// longest gap between two ticks of a timer on the main thread), each printed beside its target.
#include "db/PgConnection.h"
#include "support/UserInput.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace benchsteps {

constexpr double kStillTarget = 1000;

struct Measured {
    quint64 trips = 0;
    double ms = 0;
    double stillMs = 0;
};

// Runs `step` from the event loop and waits for it in a loop of its own (then for the work it
// left queued), while a timer ticks every 5 ms: the longest gap between two ticks, or between
// the start and the first tick, is how long the window stood still.
inline Measured measure(const std::function<void()>& step)
{
    Measured m;
    QElapsedTimer clock;
    QTimer ticker;
    ticker.setInterval(5);
    qint64 last = 0;
    qint64 longest = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    QEventLoop loop;
    const quint64 before = db::PgConnection::roundTrips();
    QTimer::singleShot(0, [&] {
        clock.start();
        last = 0;
        ticker.start();
        step();
        testsupport::settle();
        m.ms = clock.nsecsElapsed() / 1e6;
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        loop.quit();
    });
    loop.exec();
    ticker.stop();
    m.trips = db::PgConnection::roundTrips() - before;
    m.stillMs = longest / 1e6;
    return m;
}

// A step's figures; `target` 0: its time has no target of its own.
inline void print(const char* what, const Measured& m, double target, bool onServer)
{
    char aim[40] = "(no target)       ";
    if (target > 0)
        std::snprintf(aim, sizeof aim, "(target %5.0f ms) %-4s", target, m.ms <= target ? "ok" : "SLOW");
    std::printf("  %-34s %6llu trips %9.1f ms %s   still %8.1f ms (target %4.0f ms) %s\n", what,
                onServer ? (unsigned long long)m.trips : 0ULL, m.ms, aim, m.stillMs, kStillTarget,
                m.stillMs <= kStillTarget ? "ok" : "SLOW");
}

} // namespace benchsteps
