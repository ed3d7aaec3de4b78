#include "report/WorkTurns.h"

namespace report {

namespace {
WorkTurns* current = nullptr;
} // namespace

WorkTurns::WorkTurns(std::function<void()> turn, int everyMs)
    : turn_(std::move(turn))
    , everyMs_(everyMs)
    , previous_(current)
{
    since_.start();
    current = this;
}

WorkTurns::~WorkTurns() { current = previous_; }

void workTurn()
{
    WorkTurns* t = current;
    if (!t || t->inTurn_ || !t->turn_ || t->since_.elapsed() < t->everyMs_)
        return;
    t->inTurn_ = true;
    t->turn_();
    t->inTurn_ = false;
    t->since_.restart();
}

} // namespace report
