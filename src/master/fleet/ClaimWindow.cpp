/*
 * Keeps the registered claim callback in one function-local static; with none set, a request
 * returns false instead of calling it.
 */
#include "master/fleet/ClaimWindow.h"

namespace master {

namespace {

ClaimWindowOpener& opener()
{
    static ClaimWindowOpener o;
    return o;
}

} // namespace

void SetClaimWindowOpener(ClaimWindowOpener o) { opener() = std::move(o); }

bool HasClaimWindow() { return bool(opener()); }

bool ShowClaimWindow(const ClaimRequest& request) { return opener() && opener()(request); }

} // namespace master
