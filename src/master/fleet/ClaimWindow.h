#pragma once
// The way from the fleet screen to the accident and claim log: the claim log registers how
// it shows a claim, and the fleet screen asks for a new claim of a vehicle or for one of its
// claims. Until a claim log is registered, claims cannot be entered from the fleet.
#include <QtGlobal>
#include <functional>

namespace master {

struct ClaimRequest {
    bool isNew = true;
    bool driverPanel = false;
    int claimType = 0; // 0 accident, 1 theft
    qint64 unit = 0;
    qint64 agreement = 0;
    qint64 claim = 0;
};

// Prepares and shows the claim window modally; false when it cannot be shown now.
using ClaimWindowOpener = std::function<bool(const ClaimRequest&)>;
void SetClaimWindowOpener(ClaimWindowOpener opener);
bool HasClaimWindow();
bool ShowClaimWindow(const ClaimRequest& request);

} // namespace master
