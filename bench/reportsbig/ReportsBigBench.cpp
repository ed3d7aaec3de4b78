// The reports menu and the reservations calendar through the real main window on a site of a
// real business's size (the tests' big site: 1,000 vehicles, 20,000 renters and the bookings
// given, 20,000 unless told): after the clerk's logon, every window of the Reports menu
// opened through its command and its report previewed with the choices the window opens with,
// then the calendar opened and its "Move forward one day" clicked three times. On the folder's
// database file, then on a throwaway database server reached through a relay that hands every
// chunk on a set time later each way (0 and 20 ms unless given). For each step: the round
// trips, the time and the longest time the window stood still (the longest gap between two
// ticks of a timer on the main thread), each beside its target.
//   qnbench_reportsbig [--bookings N] [delay ms ...]
#include "../WindowSteps.h"
#include "../../tests/slowlink/CounterRun.h"

#include "db/Clock.h"
#include "db/Database.h"
#include "main/shell/MenuCommands.h"
#include "support/BigSite.h"
#include "support/PgTestServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

using namespace slowlink;
using namespace benchsteps;

// The targets of a step's time: a report's preview 10 s; a window's opening, the calendar's
// among them, and a step in it 2 s.
double targetMs(StepKind kind)
{
    switch (kind) {
    case StepKind::Preview: return 10000;
    case StepKind::WindowOpening:
    case StepKind::WindowStep: return 2000;
    default: return 0;
    }
}

// The windows of the Reports menu, in the menu's order, and the reservations calendar.
QList<const TMenuEntry*> benchWindows()
{
    QList<const TMenuEntry*> windows;
    const std::function<void(const QList<TMenuEntry>&, bool)> collect = [&](const QList<TMenuEntry>& entries,
                                                                             bool under) {
        for (const TMenuEntry& e : entries) {
            const bool inside = under || e.name == "Reports";
            if (inside && !e.screenClass.isEmpty())
                windows << &e;
            collect(e.children, inside);
        }
    };
    collect(MainMenuEntries(), false);
    windows << FindMenuEntry("Marquenta5Click");
    return windows;
}

// The clerk's logon and the windows on the site of `dataFolder`; the longest still time.
double run(const QString& dataFolder, const QString& programFolder, bool onServer)
{
    CounterRun clerk(dataFolder, programFolder);
    clerk.countRows(false);
    // A logon later in the day: the day's backup is not what is measured here.
    dayBackedUp(dataFolder);
    (void)(clerk.logOn() && clerk.openWindows(benchWindows(), 3));
    double still = 0;
    for (const Step& s : clerk.steps()) {
        Measured m;
        m.trips = s.trips;
        m.ms = double(s.ms);
        m.stillMs = double(s.stallMs);
        QString what = s.name;
        if (!s.done)
            what += s.kind == StepKind::Preview ? " (nothing shown)" : " (did not open)";
        print(qPrintable(what), m, targetMs(s.kind), onServer);
        still = std::max(still, m.stillMs);
    }
    if (!clerk.fault().isEmpty())
        std::printf("  the run stopped: %s\n", qPrintable(clerk.fault()));
    return still;
}

} // namespace

int main(int argc, char** argv)
{
    // A home of its own: the settings the program keeps in the user's folders are not the user's.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QDir(home.path()).filePath(".config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(QDir(home.path()).filePath(".local/share")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(QDir(home.path()).filePath(".cache")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(QDir(home.path()).filePath(".local/state")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quintarell");
    // The server with its normal durability, as a business's server has it.
    testsupport::PgTestServer::useNormalSettings();
    QStringList arguments = app.arguments();
    testsupport::BigSiteSize size;
    if (const qsizetype at = arguments.indexOf("--bookings"); at > 0 && at + 1 < arguments.size()) {
        size.bookings = arguments[at + 1].toInt();
        arguments.remove(at, 2);
    }
    QList<int> delays = arguments.size() > 1 ? delaysFrom(arguments) : QList<int>{0, 20};
    const QString site = QString("%1 vehicles, %2 renters, %3 bookings")
                             .arg(QLocale(QLocale::English).toString(size.vehicles),
                                  QLocale(QLocale::English).toString(size.renters),
                                  QLocale(QLocale::English).toString(size.bookings));

    QTemporaryDir dir;
    QElapsedTimer made;
    // On the folder's database file: the site made as the tests make it, its bookings around
    // the day the run takes place on.
    const QString fileFolder = QDir(dir.path()).filePath("TarqData");
    QDir().mkpath(fileFolder);
    made.start();
    db::setFixedNow(QDateTime(siteDay(), QTime(9, 0)));
    testsupport::makeBigSite(fileFolder, size);
    std::printf("== Database file: %s (made in %.1f s)\n", qPrintable(site), made.nsecsElapsed() / 1e9);
    const double fileStill = run(fileFolder, QDir(dir.path()).filePath("Program"), false);
    db::Database::forget(db::Database::folderDatabasePath(fileFolder));

    QList<QPair<int, double>> serverStill;
    for (int delay : delays) {
        made.restart();
        QString whyNot;
        std::unique_ptr<ServerSite> server = ServerSite::makeBig(size, delay, &whyNot);
        if (!server) {
            std::printf("No database server: %s\n", qPrintable(whyNot));
            break;
        }
        std::printf("\n== Database server through a relay of %d ms each way: %s (made in %.1f s)\n", delay,
                    qPrintable(site), made.nsecsElapsed() / 1e9);
        serverStill << qMakePair(delay, run(server->dataFolder(), server->programFolder(), true));
    }

    std::printf("\nLongest time the window stood still (target %.0f ms)\n", kStillTarget);
    std::printf("  %-34s %9.1f ms %s\n", "database file", fileStill, fileStill <= kStillTarget ? "ok" : "SLOW");
    for (const auto& [delay, still] : serverStill) {
        char what[80];
        std::snprintf(what, sizeof what, "database server, %d ms each way", delay);
        std::printf("  %-34s %9.1f ms %s\n", what, still, still <= kStillTarget ? "ok" : "SLOW");
    }
    db::setFixedNow(QDateTime());
    return 0;
}
