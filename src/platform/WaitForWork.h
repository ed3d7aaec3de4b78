#pragma once
// Long work (a network exchange, a connection attempt) done without freezing the windows:
// the work runs on a thread of its own while the calling thread keeps handling events, so
// the windows are painted, the status bar shows its text and timers run. Meanwhile the
// user's input (keys, mouse buttons, the wheel, closing a window) is swallowed, so no
// second operation can start until the work is done.
#include <functional>

namespace platform {

// Runs `work` as above and returns once it has finished; an exception it throws is thrown
// again here. Without an application object, or when called off the application's thread
// or while another wait is running, the work runs directly.
void WaitForWork(const std::function<void()>& work);

// True while WaitForWork is waiting.
bool WaitingForWork();

} // namespace platform
