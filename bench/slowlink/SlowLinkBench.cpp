// A workstation a few milliseconds away from its database server: a clerk's run at the counter
// of the demonstration site (the sales ledger on), on a throwaway server with its normal
// durability, reached through a relay that hands every chunk on late by the same delay each
// way. For each delay, every step of the run with its round trips, time and the longest time
// the window stood still; then the steps that have limits side by side across the delays,
// with the round trips measured before the work on them began, the limits and the ratio of
// each time to its limit.
// Then a workstation 50 ms away each way (a second process of the bench) beside one on the
// server's own machine, both saving bookings for two minutes: what each saved, whether the
// near one was ever refused or gave a wait up, its saves' times, and whether every row was
// stored once.
//   qnbench_slowlink [delay ms ...] [--pair seconds]   (0 2 5 20 50 and 120 unless given;
//                                                       --pair 0 leaves the pair out)
// With QN_TRACE_ROUND_TRIPS set, every round trip goes to the standard error, each step's
// between a line "--- step begins: ..." and a line "--- step ends: ...".
#include "../../tests/slowlink/CounterRun.h"
#include "../../tests/slowlink/NearAndFar.h"

#include "support/PgTestServer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

using namespace slowlink;

// The steps that have limits, with the round trips they took before the work on them began (as
// first measured through a relay on the demonstration site: a range where runs differed).
struct Headline {
    StepKind kind;
    const char* name; // the step's name, or the start of it (page changes: the longest one)
    const char* tripsBefore;
};
const Headline Headlines[] = {
    {StepKind::Logon, "logon", "164"},
    {StepKind::FirstOpening, "first opening", "101"},
    {StepKind::PageChange, "page change from the renter search", "20-22"},
    {StepKind::PageChange, "page change", "-"},
    {StepKind::ReservationSave, "reservation save", "41-47"},
    {StepKind::BookOutSave, "book-out save", "69-83"},
    {StepKind::BookInSave, "book-in save", "372-381"},
};

// The step of a run that a headline stands for: the first of that name; for "page change"
// alone, the page change that took longest.
const Step* find(const QList<Step>& steps, const Headline& h)
{
    const Step* found = nullptr;
    for (const Step& s : steps) {
        if (s.kind != h.kind || !s.name.startsWith(h.name))
            continue;
        if (QString(h.name) != "page change")
            return &s;
        if (!found || s.ms > found->ms)
            found = &s;
    }
    return found;
}

struct Run {
    int delay;
    QList<Step> steps;
    QString fault;
};

Run runAt(int delay)
{
    Run r{delay, {}, {}};
    QString whyNot;
    std::unique_ptr<DemoSite> site = DemoSite::make(delay, &whyNot);
    if (!site) {
        r.fault = whyNot;
        return r;
    }
    CounterRun run(*site);
    run.countRows(false);
    (void)(run.logOn() && run.openAgreementScreen() && run.cycle());
    r.steps = run.steps();
    r.fault = run.fault();
    return r;
}

void printSideBySide(const QList<Run>& runs)
{
    std::printf("\nThe steps with limits, side by side (trips / ms / longest stall ms at each delay each way)\n");
    std::printf("%-46s %8s", "step", "trips0");
    for (const Run& r : runs)
        std::printf(" | %3d ms: %5s %7s %6s", r.delay, "trips", "ms", "stall");
    std::printf(" | %8s %s\n", "limit ms", "ratio (time/limit at each delay)");
    for (const Headline& h : Headlines) {
        const QString label = QString(h.name) == "page change" ? "page change (longest)" : QString(h.name);
        std::printf("%-46s %8s", qPrintable(label.left(46)), h.tripsBefore);
        const qint64 limit = timeLimitMs(h.kind);
        QStringList ratios;
        for (const Run& r : runs) {
            const Step* s = find(r.steps, h);
            if (!s) {
                std::printf(" | %3d ms: %5s %7s %6s", r.delay, "-", "-", "-");
                ratios << "-";
                continue;
            }
            std::printf(" | %3d ms: %5llu %7lld %6lld", r.delay, (unsigned long long)s->trips, (long long)s->ms,
                        (long long)s->stallMs);
            ratios << QString::number(double(s->ms) / double(limit), 'f', 2);
        }
        std::printf(" | %8lld %s\n", (long long)limit, qPrintable(ratios.join(" ")));
    }
    std::printf("limits: the times at 20 ms each way; no step may stand the window still for %lld ms or more\n",
                (long long)StallLimitMs);
}

void printPair(const PairRun& r, int seconds)
{
    std::printf("\nA workstation 50 ms away each way beside one on the server's machine, both saving for %d s at "
                "least\n",
                seconds);
    std::printf("near: %d reservations, %d book-outs, %d book-ins saved%s\n", r.nearSaves[0], r.nearSaves[1],
                r.nearSaves[2], r.nearFault.isEmpty() ? "" : qPrintable(", then stopped: " + r.nearFault));
    std::printf("far:  %d reservations, %d book-outs, %d book-ins saved\n", r.farSaves[0], r.farSaves[1],
                r.farSaves[2]);
    for (const QByteArray& line : r.farSaid.split('\n'))
        if (line.startsWith("fault ") && line.size() > 6)
            std::printf("far stopped: %s\n", line.mid(6).constData());
    for (StepKind kind : {StepKind::ReservationSave, StepKind::BookOutSave, StepKind::BookInSave}) {
        QList<qint64> ms;
        for (const Step& s : r.nearSteps)
            if (s.kind == kind)
                ms << s.ms;
        std::sort(ms.begin(), ms.end());
        if (!ms.isEmpty())
            std::printf("near %-17s median %6lld ms, longest %6lld ms\n", kindName(kind), (long long)ms[ms.size() / 2],
                        (long long)ms.last());
    }
    QStringList refused;
    for (const QString& t : r.nearTold)
        if (t.contains("Another workstation") || t.contains("Do you want to keep waiting") || t.contains("given up")
            || t.contains("not saved"))
            refused << t;
    std::printf("near refused or gave up: %lld time(s)%s\n", (long long)refused.size(),
                refused.isEmpty() ? "" : qPrintable(": " + refused.first()));
    const RowCounts expected = expectedRows(r);
    QStringList rows;
    for (auto it = expected.begin(); it != expected.end(); ++it)
        if (r.end.value(it.key()) != it.value())
            rows << QString("%1 %2 (should be %3)").arg(it.key()).arg(r.end.value(it.key())).arg(it.value());
    std::printf("rows: %s; bookings %d with %d numbers, agreements %d with %d numbers\n",
                rows.isEmpty() ? "every row stored once" : qPrintable(rows.join(", ")), r.bookings,
                r.reservationNumbers, r.agreements, r.agreementNumbers);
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

    QList<int> delays;
    int pairSeconds = 120;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--far") == 0) {
            // The far workstation of the pair, started by the bench itself.
            runFarWorkstation();
            return 0;
        }
        if (qstrcmp(argv[i], "--pair") == 0 && i + 1 < argc)
            pairSeconds = std::atoi(argv[++i]);
        else
            delays << std::atoi(argv[i]);
    }
    if (delays.isEmpty())
        delays = {0, 2, 5, 20, 50};

    QString whyNot;
    try {
        testsupport::PgTestServer::useNormalSettings();
        if (!testsupport::PgTestServer::instance(&whyNot)) {
            std::fprintf(stderr, "%s\n", qPrintable(whyNot));
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }

    QList<Run> runs;
    int failures = 0;
    for (int delay : delays) {
        const Run r = runAt(delay);
        std::printf("\nDelay %d ms each way\n%s", delay, qPrintable(report(r.steps)));
        if (!r.fault.isEmpty()) {
            std::printf("THE RUN STOPPED: %s\n", qPrintable(r.fault));
            ++failures;
        }
        std::fflush(stdout);
        runs << r;
    }
    printSideBySide(runs);
    std::fflush(stdout);
    if (pairSeconds > 0) {
        std::unique_ptr<DemoSite> site = DemoSite::make(-1, &whyNot);
        if (!site) {
            std::printf("THE PAIR COULD NOT RUN: %s\n", qPrintable(whyNot));
            return 1;
        }
        const PairRun pair = runNearAndFar(*site, QCoreApplication::applicationFilePath(), {"--far"}, 50, pairSeconds);
        printPair(pair, pairSeconds);
    }
    return failures ? 1 : 0;
}
