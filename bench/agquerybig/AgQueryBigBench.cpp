// The agreement query through its window on a site of a real business's size (1,000 vehicles,
// 20,000 renters, 20,000 bookings, the tests' big site): its first opening, a search of every
// booking, a scroll to the last row and a search for one renter's rentals, as the clerk takes
// them (clicks on the button, the tab and the tick box, typing in the renter entry), the
// folder's database already open as the agreement screen has it. On the
// folder's database file, then on a throwaway database server reached through a relay that
// hands every chunk on a set time later each way (20 ms unless given). For each step: the
// round trips, the time, the longest time the window stood still (the longest gap between two
// ticks of a timer on the main thread), each beside its target.
//   qnbench_agquerybig [delay ms ...]
#include "../WindowSteps.h"
#include "booking/query/AgQuery.h"
#include "db/Database.h"
#include "db/PgConnection.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "platform/MessageResponder.h"
#include "platform/PageControl.h"
#include "platform/StatusSink.h"
#include "support/BigSite.h"
#include "support/CutProxy.h"
#include "support/PgTestServer.h"
#include "support/ScriptedResponder.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using namespace testsupport;

using namespace benchsteps;

QPoint indicator(QCheckBox* box)
{
    QStyleOptionButton o;
    o.initFrom(box);
    o.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &o, box).center();
}

// The window's steps on the site of `folder`; the longest still time of them all.
double run(const QString& folder, bool onServer)
{
    MainState().SetLocation(TMainState::LocDataFolder, folder);
    // The folder's database open and connected, as the agreement screen that opens the query
    // has it.
    db::Table system;
    system.setDatabase(db::Database::openFolder(folder));
    system.setTableName(QStringLiteral("SYSTEM"));
    system.open();
    double still = 0;
    auto* w = new TAgQuery();
    w->SetUpWhenShown();
    auto* runButton = w->findChild<QToolButton*>("btnRun");
    auto* grid = w->findChild<QTableView*>("ResultGrid");
    Measured m = measure([&] { w->show(); });
    print("first opening", m, 500, onServer);
    still = std::max(still, m.stillMs);

    m = measure([&] { click(runButton); });
    char what[80];
    std::snprintf(what, sizeof what, "search, every booking (%d)", w->Result().rowCount());
    print(what, m, 2000, onServer);
    still = std::max(still, m.stillMs);

    m = measure([&] { press(grid, Qt::Key_End, QString(), Qt::ControlModifier); });
    print("scroll to the last row", m, 2000, onServer);
    still = std::max(still, m.stillMs);

    // Back to "Select", the renter ticked and chosen by typing.
    QTabBar* tabs = w->findChild<platform::PageControl*>()->tabBar();
    click(tabs, tabs->tabRect(0).center());
    settle();
    auto* box = w->findChild<QCheckBox*>("Renter1Box");
    click(box, indicator(box));
    settle();
    auto* entry = w->findChild<QLineEdit*>("Renter1");
    m = measure([&] { focus(entry); });
    print("renter search panel shown", m, 0, onServer);
    still = std::max(still, m.stillMs);
    m = measure([&] {
        type(entry, "SMITH1");
        enter(entry);
    });
    print("renter typed (SMITH1) and chosen", m, 0, onServer);
    still = std::max(still, m.stillMs);

    m = measure([&] { click(runButton); });
    std::snprintf(what, sizeof what, "search, one renter (%d)", w->Result().rowCount());
    print(what, m, 2000, onServer);
    still = std::max(still, m.stillMs);
    w->CloseAllFiles();
    delete w;
    settle();
    return still;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> delays;
    for (const QString& a : app.arguments().mid(1))
        delays << a.toInt();
    if (delays.isEmpty())
        delays << 20;
    platform::setStatusSink(nullptr);
    auto responder = std::make_shared<ScriptedResponder>();
    platform::setResponder(responder);
    MainState().SetAppName("Quintarell");
    MainState().SetUser("CLERK");

    QTemporaryDir dir;
    const QString fileFolder = QDir(dir.path()).filePath("TarqData");
    QDir().mkpath(fileFolder);
    QElapsedTimer made;
    made.start();
    makeBigSite(fileFolder);
    std::printf("== Database file: 1,000 vehicles, 20,000 renters, 20,000 bookings (made in %.1f s)\n",
                made.nsecsElapsed() / 1e9);
    const double fileStill = run(fileFolder, false);
    db::Database::forget(db::Database::folderDatabasePath(fileFolder));

    QList<QPair<int, double>> serverStill;
    ServerFolder server;
    for (int delay : delays) {
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("ServerData%1").arg(delay));
        QDir().mkpath(folder);
        QString whyNot;
        PgTestServer* pg = PgTestServer::instance(&whyNot);
        if (!pg || !server.route(folder, &whyNot)) {
            std::printf("No database server: %s\n", qPrintable(whyNot));
            break;
        }
        made.restart();
        makeBigSite(folder);
        db::ServerAddress address;
        db::Database::folderRoute(folder, &address);
        db::Database::forget(db::Database::folderDatabasePath(folder));
        CutProxy relay(pg->socketFolder() + "/.s.PGSQL.5432");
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
    return 0;
}
