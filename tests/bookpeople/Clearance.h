#pragma once
// A clearance code for the insurance check, and typing one with its excess into the window.
#include "booking/inscheck/InsCheck.h"
#include "main/genfunc/LicenceFunctions.h"
#include "support/UserInput.h"

#include <QLineEdit>

namespace peopletest {

// A valid clearance code: its first five characters and their check character.
inline QString code(const QString& firstFive) { return firstFive + ClearanceCheckCharacter(firstFive); }

// Types the code and the excess and presses Enter in the excess box.
inline void typeClearance(TInsCheck& w, const QString& c, const QString& excess)
{
    w.findChild<QLineEdit*>("ClearanceCode")->setText(c);
    auto* e = w.findChild<QLineEdit*>("ClearanceExcess");
    e->setText(excess);
    e->setFocus();
    testsupport::enter(e);
}

} // namespace peopletest
