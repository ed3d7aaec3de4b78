#pragma once
// The agreement screen whose folders are reached through the test relay (support/CutProxy.h),
// for the tests that break the network under a save made on the screen: the folders routed
// through the relay, a COMMIT of the save held on the way, the clerk's accept run as the
// application runs it, what the screen offers next finished as a clerk finishes it, and the
// rows of the tables read back.
#include "OnTheScreen.h"

#include "db/ServerAddress.h"
#include "support/CutProxy.h"

#include <functional>
#include <memory>
#include <ostream>

namespace docstest {

// A COMMIT held on the way by the relay, which reaches its old session late: when the
// workstation connects again, or only after the clerk was told how the save went.
enum class Held { No, DeliveredAtReconnect, DeliveredAfterwards };

struct CutCase {
    int write = 0;        // the write at which the network breaks (0: none)
    bool restart = false; // the server stops there, and starts again once the clerk was told
    Held held = Held::No;
    int commit = 0; // the commit held: the first (0) or a later one
};

void PrintTo(const CutCase& c, std::ostream* os);

// The held cases of a save that commits `commits` times: each commit held, delivered at the
// reconnect and afterwards.
std::vector<CutCase> heldCases(int commits);

struct CutOnTheScreen : OnTheScreen {
    std::unique_ptr<testsupport::CutProxy> proxy;
    db::ServerAddress dataAddress, accountsAddress;

    // What the last accept left to the crash reporter, and to the window's word on an outage
    // with what the window found when it looked at the connections then (as the program's main
    // window does first).
    QStringList reported, outage, outageFound;

    void TearDown() override;
    // The data and accounts folders reached through the relay from now on.
    void throughTheRelay();
    // The accept as the clerk clicks it and the program's application object runs it: what
    // leaves it goes to the crash reporter, or (a server out of reach) to the window's own word
    // on the outage.
    void accept();
    // accept(), with the case's COMMIT held on the way: nothing reaches the crash reporter or the window's
    // word on an outage; a COMMIT delivered afterwards finds its session ended and is not
    // carried out. `then` runs once the accept is over (the server started again, say).
    // Returns what the clerk was told.
    QStringList acceptHolding(const CutCase& c, const std::function<void()>& then = {});
    // What the screen offers after the accept, finished: not saved, the clerk was told exactly
    // so, and the accept offered again saves it; saved, nothing said otherwise and the
    // operation is over. `op` is the operation accepted; returns whether the first accept saved.
    bool finishAsOffered(TBookingOperation op, const QStringList& told);
    // Each row of a table of a folder, with the fields given, sorted.
    QStringList rowsOf(const QString& in, const char* table, const QStringList& fields);
    // The rows of the tables given, each as "TABLE: fields".
    struct Rows {
        QString in;
        const char* table;
        QStringList fields;
    };
    QStringList rowsOf(const QList<Rows>& tables);
};

} // namespace docstest
