#pragma once
// Long report work (preparing a report of many records, printing or exporting many pages)
// gives the window its turn every so often while a WorkTurns scope is open, so that a long
// run of reports does not hold the window still. The scope's owner says what a turn is (for a
// window: let it paint and run its timers); the report loops call workTurn() at each record and
// page, and a turn is given once `everyMs` has passed since the last.
#include <QElapsedTimer>
#include <functional>

namespace report {

class WorkTurns {
public:
    explicit WorkTurns(std::function<void()> turn, int everyMs = 100);
    ~WorkTurns();
    WorkTurns(const WorkTurns&) = delete;
    WorkTurns& operator=(const WorkTurns&) = delete;

private:
    friend void workTurn();
    std::function<void()> turn_;
    int everyMs_;
    QElapsedTimer since_;
    bool inTurn_ = false;
    WorkTurns* previous_; // the scope open before this one (scopes nest: the innermost gives turns)
};

// Gives the open scope's turn when it is due; nothing without a scope (or inside a turn).
void workTurn();

} // namespace report
