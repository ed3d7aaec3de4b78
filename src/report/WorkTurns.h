#pragma once
// Long report work (preparing a report of many records, printing or exporting many pages)
// gives the window its turn every so often while a WorkTurns scope is open, so that a long
// run of reports does not hold the window still. The scope's owner says what a turn is (for a
// window: let it paint and run its timers); the report loops call workTurn() at each record and
// page, and a turn is given once `everyMs` has passed since the last.
#include <QElapsedTimer>
#include <functional>
#include <memory>

namespace report {

class WorkTurns {
public:
    explicit WorkTurns(std::function<void()> turn, int everyMs = 100);
    ~WorkTurns();
    WorkTurns(const WorkTurns&) = delete;
    WorkTurns& operator=(const WorkTurns&) = delete;

    // Whether a scope is open on this thread's work.
    static bool anyOpen();

private:
    friend void workTurn();
    friend void workTurnNow();
// Gives the open scope's turn at once, its time come or not (the window shows what the work
// has reached); nothing without a scope, nor from inside a turn.
void workTurnNow();
    std::function<void()> turn_;
    int everyMs_;
    QElapsedTimer since_;
    WorkTurns* previous_; // the scope open before this one (scopes nest: the innermost gives turns)
};

// Gives the open scope's turn when it is due; nothing without a scope, nor from inside a turn
// (work done in a turn gives none of its own, whatever scope it opens).
void workTurn();
// Gives the open scope's turn at once, its time come or not (the window shows what the work
// has reached); nothing without a scope, nor from inside a turn.
void workTurnNow();

// The window's turns during report work: while it lives, a scope whose turn is the one a wait
// for the database server gives the window (it paints and runs its timers; the work it puts
// off for later, which reads the database, waits until no turn is under way). What the clerk
// clicks or types while it lives reaches no window (but a modal one opened meanwhile): it is
// held, and handed on in its order once this is gone, to the windows it was meant for that no
// modal window blocks by then.
// Opens nothing when a scope is open already: the report engine opens one at each preparation,
// print and export, so that every report's work gives turns, and a caller whose work begins
// before the engine's (a report window working out its figures, the month end's run of
// reports) opens one over the whole of it.
class WindowTurns {
public:
    WindowTurns();
    ~WindowTurns();
    WindowTurns(const WindowTurns&) = delete;
    WindowTurns& operator=(const WindowTurns&) = delete;

private:
    struct Held;
    std::unique_ptr<Held> held_;
    std::unique_ptr<WorkTurns> scope_;
};

} // namespace report
