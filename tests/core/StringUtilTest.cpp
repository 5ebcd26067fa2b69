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

TEST(StringUtil, ValidUtf8ReplacesEveryBrokenSequenceOnce)
{
    const std::string bad = "\xEF\xBF\xBD";
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x80"},
        {"end\xF0", "end" + bad},                     // a lead byte cut off at the end
        {"end\xF0\x9F\x9A", "end" + bad},             // three bytes of four: one replacement
        {"\xE2\x82x", bad + "x"},                     // cut in the middle
        {"\x80\xBFz", bad + bad + "z"},               // stray continuation bytes
        {"\xC0\xAF", bad + bad},                      // overlong '/'
        {"\xE0\x80\xAF", bad + bad + bad},            // overlong in three bytes
        {"\xED\xA0\x80", bad + bad + bad},            // a surrogate
        {"\xF4\x90\x80\x80", bad + bad + bad + bad},  // above U+10FFFF
        {"\xFFok", bad + "ok"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidUtf8(c.first), c.second) << c.first;
}
}
