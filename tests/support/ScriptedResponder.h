#pragma once
// A message-box responder for tests: records every box and answers from a script.
#include "platform/MessageResponder.h"

#include <QList>
#include <deque>
#include <memory>

namespace testsupport {

class ScriptedResponder : public platform::MessageResponder {
public:
    QList<platform::BoxRequest> seen;           // every box shown, in order
    std::deque<platform::Answer> script;        // answers to give, first first
    platform::Answer fallback = platform::Answer::Ok; // when the script has run out (Ok, Yes, ...)

    platform::Answer ask(const platform::BoxRequest& r) override;
    QStringList texts() const;
    QString lastText() const { return seen.isEmpty() ? QString() : seen.last().text; }
};

// Installs a scripted responder for the life of the object.
class ResponderScope {
public:
    ResponderScope();
    ~ResponderScope();
    ScriptedResponder& operator*() { return *r_; }
    ScriptedResponder* operator->() { return r_.get(); }

private:
    std::shared_ptr<ScriptedResponder> r_;
    std::shared_ptr<platform::MessageResponder> old_;
};

} // namespace testsupport
