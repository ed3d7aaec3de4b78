#pragma once
// Dial-up networking. The programs run on computers with a permanent network connection,
// so there is never anything to dial: a connection always counts as active.
namespace platform {

// Whether a network connection is up (always).
bool dialUpConnectionActive();
// Dials the default connection when none is active; never dials, and reports success.
bool dialDefaultConnection();

} // namespace platform
