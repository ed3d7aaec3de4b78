// Every window of the main menu on a site of a real business's size kept on the test server,
// at two sizes (10,000 and 20,000 bookings, 1,000 vehicles and 20,000 renters at both): each
// opened through its menu command in the real main window after the clerk's logon, every
// report previewed with the choices its window opens with, one ordinary step made in each of
// the others (the next record where there is a navigator, the calendar's next day), the month
// end opened only (never run); the windows that have nothing to show on this site tell so,
// exactly (NothingHere). Each report's preview keeps within 150 round trips, and each
// window's opening and its step within 60; none grows by more than a tenth from the smaller
// site to the larger. On the server only (a folder's database file makes no round trips).
//
// The windows are swept in groups, one case each, so that the program's shards take a group
// each side by side; each case makes its two sites and sweeps its group on both. The times
// at a delay are the bench's (qnbench_reportsbig).
#include "slowlink/CounterRun.h"

#include "main/shell/MenuCommands.h"
#include "support/PgTestServer.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

using namespace slowlink;

namespace {

// As many as the program's shards (CMakeLists.txt), so that each shard takes one.
constexpr int Groups = 4;

// The most round trips of a report's preview, and of a window's opening or its step.
constexpr quint64 PreviewTrips = 150;
constexpr quint64 WindowTrips = 60;

// The commands of the menu that make a window, but those that cannot open here without
// input of their own:
const QSet<QString> NotSwept = {
    // The agreement screen: its first opening is measured by the clerk's run at the counter
    // (test_slowlink) and its windows and lists by the booking tests.
    "Marquenta2Click",
    // "Submit MID" submits the fleet's return to the scheme's FTP service as it opens; the
    // month-end tests run it against a service of their own.
    "Marquenta6Click",
};

// What a window tells on this site in place of opening, or a report in place of its preview:
// the fill of the big site has fleet, renters, companies, bookings and receipts, and none of
// what these list. Each still opens through its command and makes its round trips; the
// message is checked exactly, so that a fill that gives them something to show moves them out
// of this list.
struct NothingToShow {
    const char* command;
    bool opens;       // the window opens (and its preview shows nothing), or it does not open
    const char* told; // the box shown, newlines as spaces
};
const NothingToShow NothingHere[] = {
    // No claims, travel documents or extras charges on file.
    {"GenRpt11Click", false, "There are no insurance claims on file"},
    {"GenRpt12Click", false, "There are no European travel documents on file"},
    {"AgRpt5Click", false, "There are no extras charges to analyse"},
    // The reservations all start after today, none in the two days after it.
    {"AgRpt1Click", false, "There are no Unclaimed bookings to list"},
    {"AgRpt2Click", true, "There are no Advanced bookings to list"},
    // The agreements of the cash out the analysis and the exceptions take by default: none.
    {"AgRpt4Click", true, "There is no data to print"},
    {"AgRpt6Click", true, "There is no data to print"},
    // No service history.
    {"GenRpt4Click", true, "There is no data to print"},
    // No audit records, so no dates to report between.
    {"PRpt11Click", true, "Please enter the report start date"},
    // "Stored month end reports" shows a report a month end saved: no month end has run here.
    {"PrintQRPClick", true, "This report cannot be found"},
    // Its "Preview" lists the labels' renters in the window's own grid, not in a report's
    // preview, and tells nothing.
    {"GenRpt10Click", true, ""},
    // The month end opens only on a month whose closed agreements are all invoiced.
    {"SysProc1Click", false,
     "There are agreements closed not invoiced. These must be invoiced before the month end can run"},
};

const NothingToShow* nothingHere(const QString& command)
{
    for (const NothingToShow& n : NothingHere)
        if (command == QLatin1String(n.command))
            return &n;
    return nullptr;
}

QString toldOf(const Step& s) { return s.told.join(" | ").replace('\n', ' '); }

// The windows of the Reports menu that are not reports: their step is the next record.
const QSet<QString> NotReports = {
    // "View known costs" keeps the costs of each vehicle, a record at a time.
    "PRpt07Click",
};

// The commands under the Reports menu (the report windows, and those above).
void reportCommands(const QList<TMenuEntry>& entries, bool under, QSet<QString>& out)
{
    for (const TMenuEntry& e : entries) {
        const bool inside = under || e.name == "Reports";
        if (inside && !e.screenClass.isEmpty())
            out << e.name;
        reportCommands(e.children, inside, out);
    }
}

// The windows of group `g`: the g-th of Groups runs of the menu's windows, in the menu's
// order, so that each window follows the one the clerk finds before it in the menu (what a
// window leaves behind meets the next one, as at the counter).
QList<const TMenuEntry*> group(int g)
{
    QList<const TMenuEntry*> swept;
    for (const TMenuEntry* c : MenuWindowCommands())
        if (!NotSwept.contains(c->name))
            swept << c;
    const qsizetype from = swept.size() * g / Groups, to = swept.size() * (g + 1) / Groups;
    return swept.mid(from, to - from);
}

struct Sweep {
    QList<Step> steps;
    QString fault;
    double madeSeconds = 0;
};

// The site of `bookings` made on the server, the clerk logged on and the windows swept.
Sweep sweep(int bookings, const QList<const TMenuEntry*>& commands)
{
    Sweep s;
    QElapsedTimer made;
    made.start();
    QString whyNot;
    std::unique_ptr<ServerSite> site = ServerSite::makeBig({1000, 20000, bookings}, -1, &whyNot);
    s.madeSeconds = made.nsecsElapsed() / 1e9;
    if (!site) {
        s.fault = "no site: " + whyNot;
        return s;
    }
    CounterRun run(*site);
    run.countRows(false);
    // A logon later in the day: the day's backup (a copy of the whole site) is not what is
    // measured here.
    dayBackedUp(site->dataFolder());
    (void)(run.logOn() && run.openWindows(commands));
    s.steps = run.steps();
    s.fault = run.fault();
    return s;
}

const Step* named(const QList<Step>& steps, const QString& name)
{
    for (const Step& s : steps)
        if (s.name == name)
            return &s;
    return nullptr;
}

class MenuSweep : public ::testing::TestWithParam<int> {};

TEST_P(MenuSweep, EveryWindowAndReportKeepsItsRoundTripsAtBothSizes)
{
    if (!testsupport::serverBackend())
        GTEST_SKIP() << "a folder's database file makes no round trips";
    // The groups together are every window of the menu but those listed above, each once; the
    // report windows are the 37 of the Reports menu.
    QSet<QString> reports;
    reportCommands(MainMenuEntries(), false, reports);
    ASSERT_EQ(reports.size(), 37);
    QStringList together, menu;
    for (int g = 0; g < Groups; ++g)
        for (const TMenuEntry* c : group(g))
            together << c->name;
    for (const TMenuEntry* c : MenuWindowCommands())
        if (!NotSwept.contains(c->name))
            menu << c->name;
    std::sort(together.begin(), together.end());
    std::sort(menu.begin(), menu.end());
    ASSERT_EQ(together, menu);
    ASSERT_EQ(menu.size() + NotSwept.size(), MenuWindowCommands().size());

    const QList<const TMenuEntry*> commands = group(GetParam());
    ASSERT_FALSE(commands.isEmpty());
    const Sweep small = sweep(10000, commands);
    const Sweep big = sweep(20000, commands);
    std::printf("sites made in %.1f s (10,000 bookings) and %.1f s (20,000 bookings)\n", small.madeSeconds,
                big.madeSeconds);
    std::printf("%-58s %8s %8s %8s\n", "step (round trips; ms at 20,000)", "10,000", "20,000", "ms");
    for (const Step& s : big.steps) {
        const Step* before = named(small.steps, s.name);
        std::printf("%-58s %8s %8llu %8lld %s\n", qPrintable(s.name.left(58)),
                    before ? qPrintable(QString::number(before->trips)) : "-", (unsigned long long)s.trips,
                    (long long)s.ms, qPrintable(toldOf(s).left(120)));
    }
    std::fflush(stdout);
    ASSERT_EQ(small.fault, QString());
    ASSERT_EQ(big.fault, QString());

    for (const Sweep* run : {&small, &big}) {
        // The windows opened are the group's, in the menu's order, and each stood open but
        // those that have nothing to show here.
        QStringList opened, wanted;
        for (const Step& s : run->steps)
            if (s.kind == StepKind::WindowOpening) {
                opened << s.command;
                const NothingToShow* nothing = nothingHere(s.command);
                if (nothing && !nothing->opens) {
                    EXPECT_FALSE(s.done) << s.name.toStdString();
                    EXPECT_EQ(toldOf(s), nothing->told) << s.name.toStdString();
                } else {
                    EXPECT_TRUE(s.done) << s.name.toStdString() << " did not open: " << toldOf(s).toStdString();
                }
            }
        for (const TMenuEntry* c : commands)
            wanted << c->name;
        EXPECT_EQ(opened, wanted);
        // Every report's preview showed, but those with nothing to show here.
        for (const TMenuEntry* c : commands) {
            const NothingToShow* nothing = nothingHere(c->name);
            if (NotReports.contains(c->name)) {
                EXPECT_TRUE(std::any_of(run->steps.begin(), run->steps.end(), [&](const Step& s) {
                    return s.kind == StepKind::WindowStep && s.command == c->name;
                })) << c->name.toStdString() << " made no step";
                continue;
            }
            if (!reports.contains(c->name) || (nothing && !nothing->opens))
                continue;
            const auto preview = std::find_if(run->steps.begin(), run->steps.end(), [&](const Step& s) {
                return s.kind == StepKind::Preview && s.command == c->name;
            });
            ASSERT_NE(preview, run->steps.end()) << c->name.toStdString() << " has no preview";
            if (nothing) {
                EXPECT_FALSE(preview->done) << preview->name.toStdString();
                EXPECT_EQ(toldOf(*preview), nothing->told) << preview->name.toStdString();
            } else {
                EXPECT_TRUE(preview->done) << preview->name.toStdString()
                                           << " did not show: " << toldOf(*preview).toStdString();
            }
        }
        // No step waited for a record held elsewhere, and each keeps within its round trips.
        for (const Step& s : run->steps) {
            EXPECT_EQ(s.lockWaits, QStringList()) << s.name.toStdString();
            const quint64 limit = s.kind == StepKind::Preview ? PreviewTrips
                                  : s.kind == StepKind::WindowOpening || s.kind == StepKind::WindowStep ? WindowTrips
                                                                                                       : 0;
            if (limit > 0) {
                EXPECT_LE(s.trips, limit) << s.name.toStdString() << " at "
                                          << (run == &small ? "10,000" : "20,000") << " bookings";
            }
        }
    }
    // None grows by more than a tenth with twice the bookings. A step's count is the same from
    // run to run while the machine keeps up; on a loaded one the window may have its turn
    // during a wait for the server and what paints then may cost a trip or two more (see
    // test_slowlink), which the two trips over the tenth allow for.
    for (const Step& s : big.steps) {
        if (s.kind != StepKind::Preview && s.kind != StepKind::WindowOpening && s.kind != StepKind::WindowStep)
            continue;
        const Step* before = named(small.steps, s.name);
        ASSERT_NE(before, nullptr) << s.name.toStdString();
        EXPECT_LE(s.trips, before->trips + before->trips / 10 + 2)
            << s.name.toStdString() << ": " << before->trips << " round trips at 10,000 bookings, " << s.trips
            << " at 20,000";
    }
}

INSTANTIATE_TEST_SUITE_P(Group, MenuSweep, ::testing::Range(0, Groups));

} // namespace
