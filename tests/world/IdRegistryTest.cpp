/*
 * Runs a registry of int ids and entry pointers through valid calls that must raise no assert,
 * then through faulty calls that must each raise exactly one. Entries are compared by address and
 * declared before the registries, so they outlive the pointers held.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "world/IdRegistry.h"

namespace
{
struct Entry
{
    int value = 0;
};

using Registry = IdRegistry<int, Entry>;
}

TEST(IdRegistry, EntriesAreFoundTakenAndRemovedByTheirIds)
{
    InitialisedLog log;
    Entry a{1}, b{2}, c{3};
    Registry registry;
    EXPECT_TRUE(registry.Register(1, &a));
    EXPECT_TRUE(registry.Register(2, &b));
    EXPECT_TRUE(registry.Register(3, &c));
    EXPECT_EQ(registry.Get(2), &b);
    // An unknown id gives null here without an assert, whereas Get on one asserts.
    EXPECT_EQ(registry.Find(4), nullptr);

    EXPECT_TRUE(registry.Unregister(1, &a));
    EXPECT_EQ(registry.Take(2), &b);
    EXPECT_EQ(registry.All(), (std::map<int, Entry*>{{3, &c}}));

    // Unregister freed id 1, so the map grows from {3} to {1, 3} before RemoveIf drops the entry
    // with value 3.
    EXPECT_TRUE(registry.Register(1, &a));
    registry.RemoveIf([](Entry* entry) { return entry->value == 3; });
    EXPECT_EQ(registry.All(), (std::map<int, Entry*>{{1, &a}}));
    EXPECT_EQ(log.Asserts(), 0);
}

TEST(IdRegistry, AFaultyCallAssertsAndLeavesTheFirstEntryInPlace)
{
    // Both values are 0, so only the addresses tell these two apart.
    Entry first, second;
    struct Case
    {
        std::string what;
        std::function<bool(Registry&)> call;  // answers whether the call reported success
    };
    const std::vector<Case> cases = {
        {"a lookup of an unknown id", [](Registry& r) { return r.Get(7) != nullptr; }},
        {"a second entry under a taken id", [&](Registry& r) { return r.Register(1, &second); }},
        {"a null entry", [](Registry& r) { return r.Register(2, nullptr); }},
        {"removing another entry than the one registered", [&](Registry& r) { return r.Unregister(1, &second); }},
        {"removing under an unknown id", [&](Registry& r) { return r.Unregister(7, &first); }},
        {"taking an unknown id", [](Registry& r) { return r.Take(7) != nullptr; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new log and registry per case start the assert count at zero and carry no entry over.
        InitialisedLog log;
        Registry registry;
        ASSERT_TRUE(registry.Register(1, &first));
        EXPECT_FALSE(c.call(registry));
        EXPECT_EQ(log.Asserts(), 1);
        EXPECT_EQ(registry.All(), (std::map<int, Entry*>{{1, &first}}));
    }
}
