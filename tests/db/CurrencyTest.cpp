/*
 * Checks how amounts stored as whole ten-thousandths become text with a chosen number of decimals,
 * with halves rounded away from zero.
 */
#include "db/Currency.h"
#include <gtest/gtest.h>

#include <limits>

TEST(Currency, TextRoundsHalfAwayFromZero)
{
    EXPECT_EQ(Currency::fromRaw(125000).toString(), "12.50");
    EXPECT_EQ(Currency::fromRaw(-1234567).toString(2), "-123.46");
    // -40 is -0.0040, which rounds to nothing, so the sign goes too; -50 in the table is -0.0050
    // and keeps it as -0.01.
    EXPECT_EQ(Currency::fromRaw(-40).toString(2), "0.00");
    EXPECT_EQ(Currency::fromDouble(0.1).raw, 1000);
    // Every number of decimals, whole values, the sign of what rounds to something, and the
    // largest amounts.
    const struct {
        qint64 raw;
        int decimals;
        const char* text;
    } cases[] = {
        {0, 2, "0.00"},          {5, 0, "0"},           {5000, 0, "1"},           {-5000, 0, "-1"},
        {-4999, 0, "0"},         {-50, 2, "-0.01"},     {123456789, 4, "12345.6789"}, {123456789, 3, "12345.679"},
        {123456789, 1, "12345.7"}, {99995, 2, "10.00"}, {-99995, 2, "-10.00"},   {100000, 7, "10.0000"},
        {100000, -1, "10"},      {std::numeric_limits<qint64>::max(), 4, "922337203685477.5807"},
        {-std::numeric_limits<qint64>::max(), 2, "-922337203685477.58"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Currency::fromRaw(c.raw).toString(c.decimals), QString::fromLatin1(c.text)) << c.raw << " " << c.decimals;
    // The width of 10 counts the sign and the point: seven characters get three leading blanks.
    EXPECT_EQ(Currency::fromRaw(-1234567).format(10, 2), "   -123.46");
}
