#include "db/Currency.h"
#include <gtest/gtest.h>

TEST(Currency, TextRoundsHalfAwayFromZero)
{
    EXPECT_EQ(Currency::fromRaw(125000).toString(), "12.50");
    EXPECT_EQ(Currency::fromRaw(-1234567).toString(2), "-123.46");
    EXPECT_EQ(Currency::fromRaw(-40).toString(2), "0.00");
    EXPECT_EQ(Currency::fromDouble(0.1).raw, 1000);
}
