#pragma once
// Amounts as the tests give them.
#include "db/Currency.h"

#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

// An amount written as the tests and the screens write it ("358.00", "-12.5"); an empty box
// is nothing (0.00). A text that is no amount fails the test.
inline Currency money(const QString& text)
{
    const QString t = text.trimmed();
    Currency c;
    if (!t.isEmpty())
        EXPECT_TRUE(Currency::parse(t, &c)) << t.toStdString();
    return c;
}

inline Currency money(double value) { return Currency::fromDouble(value); }

} // namespace testsupport
