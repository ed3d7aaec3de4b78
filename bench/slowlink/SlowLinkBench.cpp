// A workstation a few milliseconds away from its database server: a clerk's run at the counter
// of the demonstration site (the sales ledger on), on a throwaway server with its normal
// durability, reached through a relay that hands every chunk on late by the same delay each
// way: the day's first logon through the main window, the agreement screen through the menu,
// a booking's life, then every window of the menu opened with one step in it (the next record,
// or a report's preview). For each delay, every step of the run with its round trips, time and
// the longest time the window stood still; then the steps that have limits side by side across
// the delays, with the round trips measured before the work on them began, the limits and the
// ratio of each time to its limit; then every window's opening, step and preview the same way.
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
#include <QMap>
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
    // The day's first logon with its daily backup and the agreements overdue, and the opening
    // through the menu's command, as the clerk takes them (the earlier run without them first
    // measured 164 and 101).
    {StepKind::Logon, "logon", "67"},
    {StepKind::FirstOpening, "first opening", "45"},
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

// The windows' round trips as first measured through the relay, before the work on them (the
// menu's command already giving the open locks of the tables it closes back together).
QMap<QString, QString> WindowTripsBefore()
{
    return {
        {"window 1. Setup and general information", "68"},
        {"window 2. Breakdown cover", "7"},
        {"next record 2. Breakdown cover", "3"},
        {"window 3. Makes and models", "12"},
        {"next record 3. Makes and models", "3"},
        {"window 4. Fleet management", "72"},
        {"window 5. Service history", "21"},
        {"next record 5. Service history", "5"},
        {"window 6. Customer special rates", "7"},
        {"window 7. Renter database", "51"},
        {"next record 7. Renter database", "14"},
        {"window 8. Label formats", "7"},
        {"next record 8. Label formats", "3"},
        {"window 1. Price tariff", "3"},
        {"preview 1. Price tariff", "0"},
        {"window 2. Full fleet list", "11"},
        {"preview 2. Full fleet list", "6"},
        {"window 3. Service history records", "9"},
        {"preview 3. Service history records", "1"},
        {"window 4. Extra charges list", "3"},
        {"preview 4. Extra charges list", "1"},
        {"window 5. Customer source code list", "3"},
        {"preview 5. Customer source code list", "1"},
        {"window 6. Customer special rates list", "4"},
        {"preview 6. Customer special rates list", "0"},
        {"window 7. Vehicles due for servicing", "6"},
        {"preview 7. Vehicles due for servicing", "6"},
        {"window 8. Mailshot labels print tool", "11"},
        {"preview 8. Mailshot labels print tool", "5"},
        {"window 9. Insurance claims history", "9"},
        {"window A. European travel document history", "13"},
        {"window 1. Unclaimed bookings", "13"},
        {"window 2. Advanced bookings", "9"},
        {"preview 2. Advanced bookings", "2"},
        {"window 3. Due in report", "9"},
        {"preview 3. Due in report", "2"},
        {"window 4. Agreements overdue/not invoiced", "10"},
        {"preview 4. Agreements overdue/not invoiced", "5"},
        {"window 5. Current vehicle status", "13"},
        {"preview 5. Current vehicle status", "12"},
        {"window 6. Agreement analysis", "29"},
        {"preview 6. Agreement analysis", "3"},
        {"window 7. Extras charges analysis", "15"},
        {"window 8. Agreement exceptions", "7"},
        {"preview 8. Agreement exceptions", "3"},
        {"window 1. Holding cost and WIP report", "19"},
        {"preview 1. Holding cost and WIP report", "119"},
        {"window 2. Monthly summary", "17"},
        {"preview 2. Monthly summary", "140"},
        {"window 3. Insurance declaration", "19"},
        {"preview 3. Insurance declaration", "157"},
        {"window 4. Usability report", "9"},
        {"preview 4. Usability report", "14"},
        {"window 5. Master fleet list", "9"},
        {"preview 5. Master fleet list", "28"},
        {"window 6. Fleet sales", "9"},
        {"preview 6. Fleet sales", "4"},
        {"window 7. View known costs", "15"},
        {"next record 7. View known costs", "3"},
        {"window 8. Rental margin", "6"},
        {"preview 8. Rental margin", "6"},
        {"window 9. Cash Outs", "20"},
        {"preview 9. Cash Outs", "18"},
        {"window A. Aged debtors list", "7"},
        {"preview A. Aged debtors list", "7"},
        {"window B. Agreement audit trail", "13"},
        {"preview B. Agreement audit trail", "4"},
        {"window C. Nominal analysis", "6"},
        {"preview C. Nominal analysis", "0"},
        {"window D. Customer source analysis", "6"},
        {"preview D. Customer source analysis", "4"},
        {"window E. Service history expenses report", "9"},
        {"preview E. Service history expenses report", "22"},
        {"window F. Location statistics report", "5"},
        {"preview F. Location statistics report", "1"},
        {"window G. Fleet insurance/M.I.D. report", "14"},
        {"preview G. Fleet insurance/M.I.D. report", "37"},
        {"window H. Insurable analysis", "12"},
        {"preview H. Insurable analysis", "43"},
        {"window H. Vehicle premium report", "10"},
        {"preview H. Vehicle premium report", "10"},
        {"window 4. Stored month end reports", "4"},
        {"preview 4. Stored month end reports", "0"},
        {"window 1. Month end", "66"},
        {"window Reservations calendar", "16"},
        {"preview 3. Service history records There is", "no"},
        {"preview 8.", "Mailshot"},
        {"window", "9."},
        {"window A.", "European"},
        {"", "window"},
        {"preview 2. Advanced bookings There are no", "Advanced"},
        {"preview 3. Due in report There are no", "Agreements"},
        {"preview 6. Agreement analysis There is", "no"},
        {"window", "7."},
        {"preview 8. Agreement exceptions There is", "no"},
        {"preview 4. Stored month end reports This", "report"},
        {"", "window"},
        {"next", "record"},
        {"window 1. Setup and general", "information:"},
        {"window 4. Fleet", "management:"},
        {"window 7. Renter", "database:"},
        {"next record 7. Renter", "database:"},
        {"preview 1. Holding cost and WIP", "report:"},
        {"preview 2. Monthly", "summary:"},
        {"preview 3. Insurance", "declaration:"},
        {"window 1. Month", "end:"},
    };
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
    std::unique_ptr<ServerSite> site = ServerSite::make(delay, &whyNot);
    if (!site) {
        r.fault = whyNot;
        return r;
    }
    CounterRun run(*site);
    run.countRows(false);
    (void)(run.logOn() && run.openAgreementScreen() && run.cycle() && run.openEveryWindow());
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

// The round trips of a window's step before the work on them ("-" where it was not measured).
QString windowTripsBefore(const QString& step)
{
    static const QMap<QString, QString> before = WindowTripsBefore();
    return before.value(step, "-");
}

// Every window of the menu, its step and its preview, side by side across the delays.
void printWindows(const QList<Run>& runs)
{
    std::printf("\nEvery window of the menu (trips / ms / longest stall ms at each delay each way)\n");
    std::printf("%-52s %7s", "step", "trips0");
    for (const Run& r : runs)
        std::printf(" | %3d ms: %5s %6s %6s", r.delay, "trips", "ms", "stall");
    std::printf(" | %5s %8s\n", "trips", "limit ms");
    QStringList names;
    for (const Run& r : runs)
        for (const Step& s : r.steps)
            if ((s.kind == StepKind::WindowOpening || s.kind == StepKind::WindowStep || s.kind == StepKind::Preview)
                && !names.contains(s.name))
                names << s.name;
    int over = 0;
    for (const QString& name : names) {
        std::printf("%-52s %7s", qPrintable(name.left(52)), qPrintable(windowTripsBefore(name)));
        StepKind kind = StepKind::Other;
        for (const Run& r : runs) {
            const auto it = std::find_if(r.steps.begin(), r.steps.end(), [&](const Step& s) { return s.name == name; });
            if (it == r.steps.end()) {
                std::printf(" | %3d ms: %5s %6s %6s", r.delay, "-", "-", "-");
                continue;
            }
            kind = it->kind;
            over += it->trips > tripLimit(kind);
            std::printf(" | %3d ms: %5llu %6lld %6lld", r.delay, (unsigned long long)it->trips, (long long)it->ms,
                        (long long)it->stallMs);
        }
        std::printf(" | %5llu %8lld\n", (unsigned long long)tripLimit(kind), (long long)timeLimitMs(kind));
    }
    std::printf("trips: the most round trips that keep the step within its limit at 20 ms each way; %d over it\n", over);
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
    printWindows(runs);
    std::fflush(stdout);
    if (pairSeconds > 0) {
        std::unique_ptr<ServerSite> site = ServerSite::make(-1, &whyNot);
        if (!site) {
            std::printf("THE PAIR COULD NOT RUN: %s\n", qPrintable(whyNot));
            return 1;
        }
        const PairRun pair = runNearAndFar(*site, QCoreApplication::applicationFilePath(), {"--far"}, 50, pairSeconds);
        printPair(pair, pairSeconds);
    }
    return failures ? 1 : 0;
}
