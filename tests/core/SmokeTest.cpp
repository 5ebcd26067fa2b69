/*
 * Pins the version string, so a new release number must be entered here too.
 */
#include <gtest/gtest.h>

#include "core/MathUtil.h"

TEST(Version, IsTheReleaseNumber)
{
    EXPECT_EQ(GetVersionString(), "1.0.5");
}
