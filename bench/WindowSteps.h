#pragma once
// A clerk's step in a window, measured as the benchmarks of a real site's size give it: the
// round trips it asked the server, its time, and the longest time the window stood still (the
// longest gap between two ticks of a timer on the main thread), each printed beside its target.
#include "db/Database.h"
#include "db/PgConnection.h"
#include "support/CutProxy.h"
#include "support/PgTestServer.h"
#include "support/UserInput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QPair>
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

// The delays (ms each way) given on the command line; 20 when none is.
inline QList<int> delaysFrom(const QStringList& arguments)
{
    QList<int> delays;
    for (const QString& a : arguments.mid(1))
        delays << a.toInt();
    if (delays.isEmpty())
        delays << 20;
    return delays;
}

// Runs the window's steps (`run`, which gives its longest still time) on a site `make` makes in
// a folder of `dir`: on the folder's database file, then for each delay on a throwaway database
// server reached through a relay that hands every chunk on that much later each way. Prints
// each backend's heading (with `site` and the time the site took to make) and, at the end, the
// longest time the window stood still on each.
inline void onFileAndServer(const QString& dir, const QList<int>& delays, const char* site,
                            const std::function<void(const QString&)>& make,
                            const std::function<double(const QString&, bool)>& run)
{
    const QString fileFolder = QDir(dir).filePath(QStringLiteral("TarqData"));
    QDir().mkpath(fileFolder);
    QElapsedTimer made;
    made.start();
    make(fileFolder);
    std::printf("== Database file: %s (made in %.1f s)\n", site, made.nsecsElapsed() / 1e9);
    const double fileStill = run(fileFolder, false);
    db::Database::forget(db::Database::folderDatabasePath(fileFolder));

    QList<QPair<int, double>> serverStill;
    testsupport::ServerFolder server;
    for (int delay : delays) {
        const QString folder = QDir(dir).filePath(QStringLiteral("ServerData%1").arg(delay));
        QDir().mkpath(folder);
        QString whyNot;
        testsupport::PgTestServer* pg = testsupport::PgTestServer::instance(&whyNot);
        if (!pg || !server.route(folder, &whyNot)) {
            std::printf("No database server: %s\n", qPrintable(whyNot));
            break;
        }
        made.restart();
        make(folder);
        db::ServerAddress address;
        db::Database::folderRoute(folder, &address);
        db::Database::forget(db::Database::folderDatabasePath(folder));
        testsupport::CutProxy relay(pg->socketFolder() + QStringLiteral("/.s.PGSQL.5432"));
        relay.setDelay(delay);
        db::Database::unrouteFolder(folder);
        db::Database::routeFolder(folder, relay.through(address));
        std::printf("\n== Database server through a relay of %d ms each way (site made in %.1f s)\n", delay,
                    made.nsecsElapsed() / 1e9);
        serverStill << qMakePair(delay, run(folder, true));
        db::Database::forget(db::Database::folderDatabasePath(folder));
        db::Database::unrouteFolder(folder);
        db::Database::routeFolder(folder, address);
    }

    std::printf("\nLongest time the window stood still (target %.0f ms)\n", kStillTarget);
    std::printf("  %-34s %9.1f ms %s\n", "database file", fileStill, fileStill <= kStillTarget ? "ok" : "SLOW");
    for (const auto& [delay, still] : serverStill) {
        char what[80];
        std::snprintf(what, sizeof what, "database server, %d ms each way", delay);
        std::printf("  %-34s %9.1f ms %s\n", what, still, still <= kStillTarget ? "ok" : "SLOW");
    }
}

} // namespace benchsteps
