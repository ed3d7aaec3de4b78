/*
 * Hands each status text to one replaceable function and remembers the latest, even while no
 * function is set to show it.
 */
#include "platform/StatusSink.h"

namespace platform {
namespace {
StatusFunction& sink()
{
    static StatusFunction f;
    return f;
}
QString& last()
{
    static QString s;
    return s;
}
} // namespace

void setStatusSink(StatusFunction f) { sink() = std::move(f); }

void showStatus(const QString& text)
{
    last() = text;
    if (sink())
        sink()(text);
}

QString lastStatus() { return last(); }

} // namespace platform
