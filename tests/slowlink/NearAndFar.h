#pragma once
// Two workstations saving bookings on the demonstration site at once: a near one (this
// process, straight to the server) and a far one (a second process, through a relay of its
// own that hands every chunk on late), each taking reservations, booking them out and in,
// over and over. What each saved and was told, and the rows of the tables before and after.
#include "CounterRun.h"

#include <QProcessEnvironment>
#include <array>

namespace slowlink {

// The saves made among the steps: reservations, book-outs and book-ins.
std::array<int, 3> savesAmong(const QList<Step>& steps);

// The rows a save made on the demonstration site adds to each table counted (ServerSite::rows):
// a reservation with its fee banked its booking and the fee's cash row; a book-out the
// deposit's cash row; a book-in with its invoice three cash rows and, in the sales ledger, two
// transactions, two day-book lines, one cash allocation and five nominal postings, and the
// first time in a cash out the cash book's entry for it.
RowCounts rowsAddedBy(StepKind save);

// The far workstation's clerk: another renter and another group than the near one's.
Clerk farClerk();

// The far workstation's part, run in the second process on the site named by its environment
// (ServerSite::peerEnvironment, SLOWLINK_DELAY, SLOWLINK_SECONDS): logs on, says "ready", saves
// for the seconds given, then says "saved <reservations> <book-outs> <book-ins>", a line
// "told <text>" for each box it was shown and "fault <why it stopped early>".
void runFarWorkstation();

struct PairRun {
    std::array<int, 3> nearSaves{0, 0, 0}, farSaves{0, 0, 0};
    QList<Step> nearSteps;
    QStringList nearTold;
    QString nearFault;
    QByteArray farSaid; // everything the far process wrote
    bool farEnded = false;
    RowCounts start, end;
    int cashBookRows = 0, cashOuts = 0; // the cash book's entries, and the cash outs among them
    int bookings = 0, reservationNumbers = 0, agreements = 0, agreementNumbers = 0;
};

// The rows the tables should hold after the pair's saves: those before and those each save
// made adds, with one cash-book entry per cash out.
RowCounts expectedRows(const PairRun& run);

// Runs the pair on `site` (reached directly) for `seconds` at least and for as long as the far
// one saves; the far one is `program` started with `arguments` (and the environment it needs),
// `farDelayMs` each way from the server.
PairRun runNearAndFar(ServerSite& site, const QString& program, const QStringList& arguments, int farDelayMs,
                      int seconds);

} // namespace slowlink
