// The "Memory" tab's figures: the machine's free share under each "Free ..." caption.
#include "main/startofday/SystemInformation.h"

#include <gtest/gtest.h>

TEST(MemoryLines, FiguresAreTheFreeShare)
{
    const QByteArray meminfo = "MemTotal:        1000000 kB\n"
                               "MemFree:          100000 kB\n"
                               "MemAvailable:     700000 kB\n"
                               "SwapTotal:        400000 kB\n"
                               "SwapFree:         100000 kB\n"
                               "CommitLimit:      900000 kB\n"
                               "Committed_AS:    1200000 kB\n";
    const QList<TMemoryLine> lines = MemoryLinesFrom(meminfo);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].caption, "Free physical memory");
    EXPECT_EQ(lines[0].percentFree(), 70); // 70 % free, not the 30 % in use
    EXPECT_EQ(lines[0].text(), "700000/ 1000000 kBytes");
    EXPECT_EQ(lines[1].caption, "Free virtual memory");
    EXPECT_EQ(lines[1].percentFree(), 0); // more committed than the limit: none free
    EXPECT_EQ(lines[1].text(), "0/ 900000 kBytes");
    EXPECT_EQ(lines[2].caption, "Free page memory");
    EXPECT_EQ(lines[2].percentFree(), 25);
    // Without swap nothing is free.
    EXPECT_EQ(MemoryLinesFrom("MemTotal: 100 kB\nMemFree: 50 kB\n")[2].percentFree(), 0);
    EXPECT_EQ(MemoryLinesFrom("MemTotal: 100 kB\nMemFree: 50 kB\n")[0].percentFree(), 50);
}
