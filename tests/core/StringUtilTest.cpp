#include <gtest/gtest.h>
#include <utility>

#include "core/StringUtil.h"

namespace
{
TEST(StringUtil, SafeRelativePaths)
{
    const std::pair<const char*, bool> cases[] = {
        {"physics/a.cooked", true}, {"a.cooked", true},         {"physics/..x.cooked", true}, {"", false},
        {"../a.cooked", false},     {"physics/../../a", false}, {"/etc/passwd", false},       {"physics\\..\\a", false},
        {"C:/a.cooked", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, IsSafeRelativePath(c.first)) << c.first;
}
}
