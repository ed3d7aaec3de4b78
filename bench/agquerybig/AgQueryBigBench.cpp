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
    const QList<int> delays = delaysFrom(app.arguments());
    platform::setStatusSink(nullptr);
    auto responder = std::make_shared<ScriptedResponder>();
    platform::setResponder(responder);
    MainState().SetAppName("Quintarell");
    MainState().SetUser("CLERK");

    QTemporaryDir dir;
    onFileAndServer(dir.path(), delays, "1,000 vehicles, 20,000 renters, 20,000 bookings",
                    [](const QString& folder) { makeBigSite(folder); }, run);
    return 0;
}
