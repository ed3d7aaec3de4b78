/*
 * Checks that the program's icon renders at exactly each requested size, with a centre pixel that
 * is not fully transparent.
 */
#include "platform/ProgramIcon.h"

#include <gtest/gtest.h>

TEST(ProgramIcon, DrawnAtTheUsualSizes)
{
    const QIcon icon = platform::ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 32, 48, 256}) {
        const QPixmap p = icon.pixmap(size, size);
        EXPECT_EQ(p.size(), QSize(size, size)) << size;
        EXPECT_FALSE(p.toImage().pixelColor(size / 2, size / 2).alpha() == 0) << size;
    }
}
