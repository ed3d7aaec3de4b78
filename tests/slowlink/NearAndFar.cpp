/*
 * Sets two clerks saving bookings on one site at the same time and gathers the evidence to check
 * the tables against. The near clerk runs in this process; the far one runs in a child process
 * that receives its settings through environment variables and answers in lines on its standard
 * output. The near side holds back its saves until the child's ready line arrives, and the tables
 * are read again only when both have finished. Both sides count their saves in the same way, and
 * the expected row totals are worked out from those counts.
 */
#include "NearAndFar.h"

#include "db/Table.h"
#include "support/FolderTables.h"
#include "support/PeerEnvironment.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <cstdio>

namespace slowlink {

std::array<int, 3> savesAmong(const QList<Step>& steps)
{
    std::array<int, 3> n{0, 0, 0};
    for (const Step& s : steps) {
        // The three counters keep the order reservation, book-out, book-in, which the far
        // process's "saved" line and expectedRows() both rely on.
        if (!s.done)
            continue;
        n[0] += s.kind == StepKind::ReservationSave;
        n[1] += s.kind == StepKind::BookOutSave;
        n[2] += s.kind == StepKind::BookInSave;
    }
    return n;
}

RowCounts rowsAddedBy(StepKind save)
{
    // Call this with the three save kinds only: any kind but the reservation and the book-in gets
    // the book-out's figures.
    const bool reservation = save == StepKind::ReservationSave, bookIn = save == StepKind::BookInSave;
    return {{"data/BOOKING", reservation ? 1 : 0},   {"data/CASH", bookIn ? 3 : 1},
            {"data/EXTRA", 0},                       {"accounts/SALTRANS", bookIn ? 2 : 0},
            {"accounts/SALDAYBK", bookIn ? 2 : 0},   {"accounts/SALCASH", bookIn ? 1 : 0},
            {"accounts/NOMTRANS", bookIn ? 5 : 0},   {"accounts/CASHBOOK", bookIn ? 1 : 0}};
}

RowCounts expectedRows(const PairRun& run)
{
    const StepKind saves[] = {StepKind::ReservationSave, StepKind::BookOutSave, StepKind::BookInSave};
    RowCounts expected;
    for (auto it = run.start.begin(); it != run.start.end(); ++it) {
        // With 10 CASH rows at the start and three saves of each kind between the two clerks, this
        // gives 10 + 3 + 3 + 9 = 25. A table missing from rowsAddedBy() keeps its starting count.
        int n = it.value();
        for (int i = 0; i < 3; ++i)
            n += (run.nearSaves[i] + run.farSaves[i]) * rowsAddedBy(saves[i]).value(it.key());
        // Book-ins in the same cash out share one entry, so the sum is dropped here for the number
        // of distinct cash outs, which must already be in the run.
        expected.insert(it.key(), it.key() == "accounts/CASHBOOK" ? run.cashOuts : n);
    }
    return expected;
}

Clerk farClerk()
{
    Clerk clerk;
    clerk.user = "bob";
    clerk.group = "Medium car";
    clerk.surname = "PATEL";
    return clerk;
}

void runFarWorkstation()
{
    QString whyNot;
    std::unique_ptr<ServerSite> site = ServerSite::join(qEnvironmentVariableIntValue("SLOWLINK_DELAY"), &whyNot);
    if (!site) {
        std::printf("fault %s\n", qPrintable(whyNot));
        std::fflush(stdout);
        return;
    }
    const int seconds = qEnvironmentVariableIntValue("SLOWLINK_SECONDS");
    CounterRun far(*site, farClerk());
    far.countRows(false);
    if (far.logOn() && far.openAgreementScreen()) {
        std::printf("ready\n");
        // Output to a pipe is buffered, so without the flush the near process would go on waiting
        // for this line while the far one was already saving.
        std::fflush(stdout);
        QElapsedTimer running;
        running.start();
        // The time is looked at between cycles only, so a cycle once begun runs to its end, past
        // the seconds given if need be.
        while (running.elapsed() < seconds * 1000 && far.cycle()) {
        }
    }
    // A save the far workstation was refused wrote nothing: the counts are of saves made.
    const std::array<int, 3> saves = savesAmong(far.steps());
    std::printf("saved %d %d %d\n", saves[0], saves[1], saves[2]);
    for (const QString& t : far.allTold())
        std::printf("told %s\n", qPrintable(QString(t).replace('\n', ' ')));
    std::printf("fault %s\n", qPrintable(far.fault()));
    std::fflush(stdout);
}

PairRun runNearAndFar(ServerSite& site, const QString& program, const QStringList& arguments, int farDelayMs,
                      int seconds)
{
    PairRun r;
    r.start = site.rows();
    auto near = std::make_unique<CounterRun>(site);
    near->countRows(false);
    if (!near->logOn() || !near->openAgreementScreen()) {
        r.nearFault = near->fault();
        return r;
    }

    QProcess far;
    QProcessEnvironment env = testsupport::peerEnvironment();
    // Only the first equals sign divides name from value: "A=b=c" sets A to "b=c".
    for (const QString& v : site.peerEnvironment())
        env.insert(v.section('=', 0, 0), v.section('=', 1));
    env.insert("SLOWLINK_DELAY", QString::number(farDelayMs));
    env.insert("SLOWLINK_SECONDS", QString::number(seconds));
    far.setProcessEnvironment(env);
    far.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    far.start(program, arguments);
    // Both save once the far one is logged on.
    while (!r.farSaid.contains("ready\n") && far.waitForReadyRead(180000))
        r.farSaid += far.readAllStandardOutput();
    // Without the ready line the near clerk saves nothing, but the far one's output is still
    // collected below, with any fault it reported.
    if (r.farSaid.contains("ready\n")) {
        // The near one saves for as long as the far one does, and for the seconds given at least.
        QElapsedTimer running;
        running.start();
        while ((running.elapsed() < seconds * 1000 || far.state() != QProcess::NotRunning) && near->cycle()) {
        }
    }
    r.nearFault = near->fault();
    r.nearSteps = near->steps();
    r.nearTold = near->allTold();
    r.nearSaves = savesAmong(r.nearSteps);
    // The near one ends (and lets go of what it held) before the far one is waited for.
    near.reset();
    // Ended already, or within five minutes (a process already ended is not waited for).
    r.farEnded = far.state() == QProcess::NotRunning || far.waitForFinished(300000);
    if (!r.farEnded) {
        far.kill();
        far.waitForFinished();
    }
    r.farSaid += far.readAllStandardOutput();
    for (const QByteArray& line : r.farSaid.split('\n'))
        if (line.startsWith("saved ")) {
            // "saved 4 4 3" yields 4, 4 and 3; a missing number reads as 0, and without such a
            // line the far counts stay 0.
            const QList<QByteArray> n = line.mid(6).split(' ');
            for (int i = 0; i < 3; ++i)
                r.farSaves[i] = n.value(i).toInt();
        }

    r.end = site.rows();
    QSet<qint64> cashOuts;
    db::Table cashBook;
    testsupport::openFolderTable(cashBook, site.accountsFolder(), "CASHBOOK");
    // Rows and distinct cash outs are counted apart so that a doubled entry shows: cash outs 7, 7
    // and 8 give three rows but two cash outs.
    for (cashBook.first(); !cashBook.eof(); cashBook.next(), ++r.cashBookRows)
        cashOuts << cashBook.field("CASHOUT").asInteger();
    r.cashOuts = int(cashOuts.size());
    QSet<qint64> reservations, agreements;
    db::Table booking;
    testsupport::openFolderTable(booking, site.dataFolder(), "BOOKING");
    for (booking.first(); !booking.eof(); booking.next(), ++r.bookings) {
        reservations << booking.field("RESNO").asInteger();
        if (booking.field("RA_NO").asInteger() > 0) {
            agreements << booking.field("RA_NO").asInteger();
            ++r.agreements;
        }
    }
    r.reservationNumbers = int(reservations.size());
    r.agreementNumbers = int(agreements.size());
    return r;
}

} // namespace slowlink
