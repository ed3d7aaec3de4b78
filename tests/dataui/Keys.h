#pragma once
// Key presses and focus for widget tests (the shared helpers, under this test program's namespace).
#include "support/UserInput.h"

namespace datatest {

using testsupport::enter;
using testsupport::focus;
using testsupport::press;
using testsupport::type;

} // namespace datatest
