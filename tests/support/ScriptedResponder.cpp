/*
 * Records each message box asked for, then answers from the script while it lasts; a scope object
 * installs the responder and puts the previous one back.
 */
#include "support/ScriptedResponder.h"

namespace testsupport {

platform::Answer ScriptedResponder::ask(const platform::BoxRequest& r)
{
    seen << r;
    if (!script.empty()) {
        auto a = script.front();
        script.pop_front();
        return a;
    }
    // An Ok box also uses up a scripted answer, so scripts must count those.
    if (r.kind == platform::BoxKind::Ok)
        return platform::Answer::Ok;
    return fallback;
}

QStringList ScriptedResponder::texts() const
{
    QStringList l;
    for (const auto& b : seen)
        l << b.text;
    return l;
}

ResponderScope::ResponderScope()
    : r_(std::make_shared<ScriptedResponder>())
{
    old_ = platform::setResponder(r_);
}

ResponderScope::~ResponderScope() { platform::setResponder(old_); }

} // namespace testsupport
