// Timing of the agreement screen on a large data folder: 200,000 bookings (a few hundred of
// them agreements open for more than 28 days) and 1,000 vehicles, on the folder's database
// file and, with --server, on a throwaway database server (as the tests start one).
//
// The screen is measured as a clerk meets it:
//  - opened: from the menu command (the screen made) to its window shown (offscreen), laid
//    out, painted and ready for input, that is the event loop idle after the show;
//  - a page change: from the switch of a tab to the page painted and the event loop idle,
//    over every page of every tab (the driver, extension and optional pages shown for it);
//    the checks that leaving a page runs are timed apart, with the "Next screen" walk;
//  - the parts: the start-up alone, the 28-day list, the mandatory marks, next and back.
//
//   bench_booking [bookings] [--server] [--folder DIR] [--only open|pages]
// --folder keeps the data in DIR and reuses it on the next run (for a profiler, which then
// need not make the data); --only runs one measure (once), for a profiler's count of it, on
// the server alone with --server.
#include "../Median.h"
#include "booking/BookMaint.h"
#include "booking/BookingPages.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "platform/MessageResponder.h"
#include "platform/PageControl.h"
#include "schema/Schema.h"
#include "support/PgTestServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// Answers every box silently (the bench types valid data; any box would be a fault).
struct Silent : platform::MessageResponder {
    int boxes = 0;
    platform::Answer ask(const platform::BoxRequest&) override
    {
        ++boxes;
        return platform::Answer::Yes;
    }
};

// One measured figure with its target.
struct Figure {
    QString what;
    double ms = 0;
    double target = 0;
};
using Figures = QList<Figure>;

void print(Figures& figures, const QString& what, double ms, double target)
{
    std::printf("%-60s %9.1f ms   (target %5.0f ms) %s\n", qPrintable(what), ms, target, ms <= target ? "ok" : "SLOW");
    std::fflush(stdout);
    figures << Figure{what, ms, target};
}

void note(const QString& what, double ms)
{
    std::printf("  %-58s %9.1f ms\n", qPrintable(what), ms);
    std::fflush(stdout);
}

// Counts the events the application delivers, to tell when its event loop has gone idle, and
// the paints among them.
struct EventCounter : QObject {
    int events = 0, paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        ++events;
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
EventCounter* counter = nullptr;
int idleEvents = 0; // the events of one pass of an idle loop (the pass's own timer)

int loopPass()
{
    counter->events = 0;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    return counter->events;
}

// Runs the event loop until a pass delivers nothing but its own timer: what the show or the
// page change queued (layout, expose, paint) has been done and the window waits for input.
void untilIdle()
{
    while (loopPass() > idleEvents) {
    }
}

// The program's main window is up before a clerk opens the screen: the fonts, the style and
// the platform's window are ready. A window with the same kinds of boxes stands for it.
void warmUp()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* tabs = new QTabWidget(&window);
    auto* page = new QWidget;
    auto* boxes = new QVBoxLayout(page);
    boxes->addWidget(new QLabel("Label"));
    boxes->addWidget(new QLineEdit("Text"));
    auto* list = new QComboBox;
    list->addItem("Item");
    boxes->addWidget(list);
    boxes->addWidget(new QCheckBox("Tick"));
    boxes->addWidget(new QPlainTextEdit);
    boxes->addWidget(new QTableView);
    boxes->addWidget(new QPushButton("Button"));
    tabs->addTab(page, "Page");
    layout->addWidget(tabs);
    window.resize(640, 480);
    window.show();
    untilIdle();
}

void fill(const QString& folder, int bookings)
{
    auto database = db::Database::openFolder(folder);
    database->beginTransaction();
    db::Table vehicles;
    vehicles.setFolder(folder);
    vehicles.setTableName("VEHICLE");
    vehicles.open();
    for (int unit = 1; unit <= 1000; ++unit) {
        vehicles.append();
        vehicles.field("UNIT").setAsInteger(unit);
        vehicles.field("REG_NO").setAsString(QStringLiteral("BN%1 ABC").arg(unit, 4, 10, QLatin1Char('0')));
        vehicles.field("STATUS").setAsInteger(unit % 3 == 0 ? 1 : 0);
        vehicles.post();
    }
    db::Table booking;
    booking.setFolder(folder);
    booking.setTableName("BOOKING");
    booking.open();
    const QDate today = db::today();
    for (int i = 1; i <= bookings; ++i) {
        booking.append();
        booking.field("RESNO").setAsInteger(i);
        booking.field("RA_NO").setAsInteger(i % 2 ? i : 0);
        // Most bookings are invoiced; one in 400 is still out, one in 500 closed waiting.
        const int status = i % 400 == 0 ? 1 : 2;
        booking.field("STATUS").setAsInteger(status);
        booking.field("LINVOICED").setAsBoolean(!(i % 400 == 0 || i % 500 == 0));
        booking.field("STARTDATE").setAsDate(today.addDays(-(i % 90)));
        booking.field("INVDAYS").setAsInteger(i % 20);
        booking.field("UNIT").setAsInteger(1 + i % 1000);
        booking.field("HIREDAYS").setAsInteger(7);
        booking.post();
    }
    database->commit();
    // A live server has long had its tables vacuumed and their statistics gathered by its
    // own vacuum runs; freshly filled tables get that now, or the server plans its queries on
    // empty ones and the first reads of the new rows write to them.
    if (database->isServer()) {
        database->exec(QStringLiteral("VACUUM ANALYZE"));
        database->exec(QStringLiteral("CHECKPOINT"));
    }
    // A live site's data reached the disk long ago. The test server does not wait for its
    // writes to reach the disk, so those of the filling are written out now: otherwise the
    // system writes them out while the screen first opens, and the screen's own file writes
    // (its working tables) wait for that.
    ::sync();
}

// The screen made, shown at a clerk's screen size and waited for until it is ready for input;
// `paints` counts the widgets painted on the way.
TBookMaint* openShown(int* paints = nullptr)
{
    counter->paints = 0;
    auto* screen = new TBookMaint();
    screen->resize(1280, 1024);
    screen->show();
    untilIdle();
    if (paints)
        *paints = counter->paints;
    return screen;
}

// A new agreement on the screen with every page of every tab there to be shown; the checks on
// leaving a page are passed over (they are timed with the "Next screen" walk).
void showEveryPage(TBookMaint* screen)
{
    screen->findChild<QPushButton*>("btnClose28Days")->click();
    screen->StartOperation(TBookingOperation::boNewAgreement, 1, false);
    for (int m = 0; m < booking::MainPageCount; ++m)
        screen->SetMainShown(static_cast<booking::MainPage>(m), true);
    for (int p = 0; p < booking::PageCount; ++p)
        screen->SetPageShown(static_cast<booking::BookPage>(p), true);
    screen->State().Rejecting = true;
    untilIdle();
}

struct PageFigures {
    std::vector<double> first, later;
    double slowest = 0;
    QString slowestPage;
};

// One change to tab `index` of `tabs`, timed to the page painted and the loop idle.
void changePage(platform::PageControl* tabs, int index, bool first, PageFigures& f)
{
    QElapsedTimer t;
    t.start();
    tabs->setCurrentIndex(index);
    untilIdle();
    const double ms = t.nsecsElapsed() / 1e6;
    (first ? f.first : f.later).push_back(ms);
    if (ms > f.slowest) {
        f.slowest = ms;
        f.slowestPage = tabs->tabText(index).remove('&') + (first ? " (first visit)" : "");
    }
}

// Every page of every tab, `rounds` times: each main tab, then each page of its inner tabs.
PageFigures changeEveryPage(TBookMaint* screen, int rounds)
{
    PageFigures f;
    auto* main = screen->findChild<platform::PageControl*>("MaintTab");
    QList<QWidget*> seen;
    for (int round = 0; round < rounds; ++round)
        for (int m = 0; m < main->count(); ++m) {
            if (!main->isTabVisible(m) || main->currentIndex() == m)
                continue;
            changePage(main, m, !seen.contains(main->widget(m)), f);
            seen << main->widget(m);
            platform::PageControl* inner = screen->InnerTabs(static_cast<booking::MainPage>(m));
            for (int i = 0; inner && i < inner->count(); ++i) {
                if (!inner->isTabVisible(i) || inner->currentIndex() == i)
                    continue;
                changePage(inner, i, !seen.contains(inner->widget(i)), f);
                seen << inner->widget(i);
            }
        }
    return f;
}

Figures measure(Silent& silent, const QString& only)
{
    Figures figures;
    QElapsedTimer t;
    if (only == QLatin1String("open")) {
        // The first opening, then a second one as a clerk opening the screen again.
        // The marks let a trace of the server's round trips (QN_TRACE_ROUND_TRIPS) be cut
        // into the two openings.
        for (int run = 0; run < 2; ++run) {
            std::fprintf(stderr, "== opening %d begins\n", run + 1);
            delete openShown();
            untilIdle();
            std::fprintf(stderr, "== opening %d ends\n", run + 1);
        }
        return figures;
    }
    if (only == QLatin1String("pages")) {
        TBookMaint* screen = openShown();
        showEveryPage(screen);
        changeEveryPage(screen, 1);
        delete screen;
        return figures;
    }

    // Opened and shown as a clerk meets it. The first opening also opens the folder's
    // database and reads its tables from disk; the others are a clerk opening it again.
    std::vector<double> shown;
    int paints = 0;
    for (int run = 0; run < 5; ++run) {
        t.restart();
        TBookMaint* screen = openShown(&paints);
        shown.push_back(t.nsecsElapsed() / 1e6);
        if (!screen->Ready())
            std::printf("the screen did not open (%d boxes)\n", silent.boxes);
        delete screen;
        untilIdle();
    }
    print(figures, "first opening, shown and ready for input", shown.front(), 300);
    const std::vector<double> again(shown.begin() + 1, shown.end());
    print(figures, "opening again, shown and ready for input (median of 4)", bench::median(again), 300);
    note(QStringLiteral("best of 5"), *std::min_element(shown.begin(), shown.end()));
    std::printf("  widgets painted as it opened: %d\n", paints);
    {
        // Parts of the opening: the screen made (start-up, no show), the working tables and
        // the 28-day list on its own.
        std::vector<double> made;
        for (int run = 0; run < 3; ++run) {
            t.restart();
            auto* screen = new TBookMaint();
            made.push_back(t.nsecsElapsed() / 1e6);
            delete screen;
        }
        note(QStringLiteral("of which the screen made, not shown (median of 3)"), bench::median(made));
        TWorkingTables working;
        t.restart();
        working.CreateWorkingTables();
        note(QStringLiteral("of which the three working tables"), t.nsecsElapsed() / 1e6);
        working.DeleteWorkingTables();
        auto* screen = new TBookMaint();
        screen->findChild<QPushButton*>("btnClose28Days")->click();
        t.restart();
        screen->Check28Days();
        const double ms = t.nsecsElapsed() / 1e6;
        const int rows = screen->findChild<QTableView*>("DBG28Days")->model()->rowCount();
        note(QStringLiteral("of which the 28-day list (%1 agreements listed)").arg(rows), ms);
        delete screen;
    }

    {
        TBookMaint* screen = openShown();
        showEveryPage(screen);
        const PageFigures f = changeEveryPage(screen, 4);
        std::vector<double> all = f.first;
        all.insert(all.end(), f.later.begin(), f.later.end());
        double sum = 0;
        for (double ms : all)
            sum += ms;
        print(figures, QStringLiteral("page change, painted and idle (average of %1)").arg(all.size()),
              sum / std::max<size_t>(all.size(), 1), 50);
        print(figures, QStringLiteral("page change, first visit to a page (slowest of %1)").arg(f.first.size()),
              f.first.empty() ? 0 : *std::max_element(f.first.begin(), f.first.end()), 50);
        print(figures, QStringLiteral("page change, later visits (slowest of %1)").arg(f.later.size()),
              f.later.empty() ? 0 : *std::max_element(f.later.begin(), f.later.end()), 50);
        std::printf("  slowest page: %s\n", qPrintable(f.slowestPage));
        delete screen;
        untilIdle();
    }

    auto* screen = new TBookMaint();
    screen->findChild<QPushButton*>("btnClose28Days")->click();
    screen->StartOperation(TBookingOperation::boNewReservation, 1, false);
    const int rounds = 200;
    t.restart();
    for (int i = 0; i < rounds; ++i)
        screen->SetMandatory();
    print(figures, "mark the mandatory boxes (average)", t.nsecsElapsed() / 1e6 / rounds, 20);

    for (const auto& [box, text] : {std::pair{"RentalFromTime", "09.00"}, std::pair{"RentalToTime", "09.00"},
                                    std::pair{"CreateDaysText", "3"}, std::pair{"DaysCharged", "3"},
                                    std::pair{"RDHireCharge", "90.00"}, std::pair{"RenterSurname", "Smith"},
                                    std::pair{"RenterTitle", "Mr"}, std::pair{"RenterForename", "John"}})
        screen->findChild<QLineEdit*>(box)->setText(text);
    const int before = silent.boxes;
    t.restart();
    for (int i = 0; i < rounds; ++i) {
        screen->btnNextClick(booking::MainPage::BookDet);
        screen->btnBackClick();
    }
    print(figures, "next page and back with the page checks (average)", t.nsecsElapsed() / 1e6 / rounds, 20);
    if (silent.boxes != before)
        std::printf("note: %d message boxes came up while paging\n", silent.boxes - before);
    delete screen;
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool withServer = args.removeAll(QStringLiteral("--server")) > 0;
    QString kept, only;
    if (const int at = int(args.indexOf(QStringLiteral("--folder"))); at >= 0 && at + 1 < args.size()) {
        kept = args.takeAt(at + 1);
        args.removeAt(at);
    }
    if (const int at = int(args.indexOf(QStringLiteral("--only"))); at >= 0 && at + 1 < args.size()) {
        only = args.takeAt(at + 1);
        args.removeAt(at);
    }
    const int bookings = args.isEmpty() ? 200000 : args.first().toInt();

    counter = new EventCounter;
    app.installEventFilter(counter);
    idleEvents = loopPass();
    for (int i = 0; i < 3; ++i)
        idleEvents = std::min(idleEvents, loopPass());

    warmUp();
    auto silent = std::make_shared<Silent>();
    platform::setResponder(silent);
    QTemporaryDir dir;
    const QString root = kept.isEmpty() ? dir.path() : kept;
    testsupport::ServerFolder server;
    QList<Figures> runs;
    for (const bool onServer : {false, true}) {
        if (onServer && !withServer)
            break;
        // One measure for a profiler: on the server alone when the server is asked for.
        if (!onServer && withServer && !only.isEmpty())
            continue;
        const QString folder = QDir(root).filePath(onServer ? "ServerData" : "TarqData");
        const QString accounts = QDir(folder).filePath("Accounts");
        const bool reuse = !kept.isEmpty() && !onServer && QFileInfo::exists(QDir(folder).filePath("ready"));
        QDir().mkpath(accounts);
        QString whyNot;
        if (onServer && (!server.route(accounts, &whyNot) || !server.route(folder, &whyNot))) {
            std::printf("No database server: %s\n", qPrintable(whyNot));
            break;
        }
        MainState() = TMainState();
        MainState().SetLocation(TMainState::LocProgramFolder, QDir(root).filePath("Program"));
        MainState().SetLocation(TMainState::LocAccountsFolder, accounts);
        MainState().SetAppName("Quintarell");
        MainState().SetLocation(TMainState::LocDataFolder, folder);
        QElapsedTimer t;
        t.start();
        if (!reuse) {
            schema::createFolderTables(folder, schema::FolderKind::Data);
            schema::createFolderTables(accounts, schema::FolderKind::Accounts);
            fill(folder, bookings);
            if (!kept.isEmpty() && !onServer)
                QFile(QDir(folder).filePath("ready")).open(QIODevice::WriteOnly);
        }
        // The program's main window keeps the vehicle types and payment methods of the data
        // folder open while it runs (and with them the folder's database).
        db::Table r12, payMethods;
        for (auto [table, name, index] : {std::tuple{&r12, "R12", "TYPE"}, std::tuple{&payMethods, "PAYTYPE", "PAYMETH"}}) {
            table->setFolder(folder);
            table->setTableName(name);
            table->setIndexName(index);
            table->open();
        }
        MainState().SetR12(&r12);
        std::printf("\n== %s: %d bookings, 1,000 vehicles, %s in %.1f s\n\n",
                    onServer ? "Database server" : "Database file", bookings, reuse ? "reused" : "made",
                    t.elapsed() / 1000.0);
        std::fflush(stdout);
        runs << measure(*silent, only);
        MainState().SetR12(nullptr);
        r12.close();
        payMethods.close();
        db::Database::forget(db::Database::folderDatabasePath(accounts));
        db::Database::forget(db::Database::folderDatabasePath(folder));
    }
    if (runs.size() == 2) {
        std::printf("\nSide by side\n");
        std::printf("%-60s %10s %10s %8s\n", "", "file ms", "server ms", "target");
        for (int i = 0; i < runs[0].size() && i < runs[1].size(); ++i)
            std::printf("%-60s %10.1f %10.1f %8.0f %s\n", qPrintable(runs[0][i].what.left(60)), runs[0][i].ms,
                        runs[1][i].ms, runs[0][i].target,
                        runs[0][i].ms <= runs[0][i].target && runs[1][i].ms <= runs[1][i].target ? "ok" : "SLOW");
    }
    return 0;
}
