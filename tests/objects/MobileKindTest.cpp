/*
 * Checks the table of mobile kinds against what refers to it. One pass compares its names with the
 * enum map in both directions, another makes a blank object of each saved kind and asks it for its
 * type, and the last looks up each kind's factory in the system table. The tests loop over the
 * table itself, so a new kind is covered without a change here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <string>

#include "app/SystemTable.h"
#include "core/EnumMap.h"
#include "core/SystemEntry.h"
#include "objects/Mobile.h"
#include "objects/MobileKind.h"
#include "support/ObjectWorld.h"

namespace
{
std::string Lower(std::string text)
{
    // The parameter is unsigned char because tolower is undefined for a negative char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}
}

TEST(MobileKind, EveryKindHasOneNameThatMapsBackToIt)
{
    std::set<std::string> names;
    int kinds = 0;
    for (const MobileKind& kind : MobileKinds())
    {
        ++kinds;
        const std::string name = kind.name;
        ASSERT_FALSE(name.empty()) << "kind " << kind.type;
        // Names are compared in lower case, so two that differ in case alone count as a clash: the
        // lower-case lookup below could not tell them apart.
        EXPECT_TRUE(names.insert(Lower(name)).second) << name << " names two kinds";
        EXPECT_EQ(&GetMobileKind(kind.type), &kind) << name;
        // Saves write the name as the table has it, spreadsheets in lower case.
        EXPECT_EQ(GetEnum(MobileTypeName, name), kind.type) << name;
        EXPECT_EQ(GetEnum(MobileTypeName, Lower(name)), kind.type) << name;
        EXPECT_STREQ(EnumMap::GetEnumName(MobileTypeName, kind.type), kind.name);
    }
    EXPECT_EQ(kinds, MobileType_Last);
    EXPECT_EQ(EnumMap::Count(MobileTypeName), MobileType_Last + 1);
}

TEST(MobileKind, EverySavedKindIsMadeBlankAndReportsItsOwnType)
{
    ObjectWorld world;
    // Taken before the loop, so that making the blank objects must add no report.
    const int asserts = world.Asserts();
    for (const MobileKind& kind : MobileKinds())
    {
        // A kind that is not saved is passed over, so this test does not ask it for a make
        // function.
        if (!kind.saved)
            continue;
        ASSERT_NE(kind.make, nullptr) << kind.name;
        std::unique_ptr<Mobile> made(kind.make());
        ASSERT_NE(made, nullptr) << kind.name;
        EXPECT_EQ(made->GetMobileType(), kind.type) << kind.name;
        EXPECT_EQ(made->IsStationary(), kind.stationary) << kind.name;
        EXPECT_FALSE(made->IsTemplate()) << kind.name;
    }
    EXPECT_EQ(world.Asserts(), asserts);
}

TEST(MobileKind, EachFactoryIsOneSystemOfTheTableLoadedAtStartUp)
{
    for (const MobileKind& kind : MobileKinds())
    {
        if (!kind.factory)
            continue;
        const SystemEntry factory = kind.factory();
        const SystemTable::Entry* listed = SystemTable::Find(factory.name);
        ASSERT_NE(listed, nullptr) << factory.name << " of " << kind.name;
        EXPECT_EQ(std::count_if(SystemTable::Entries().begin(), SystemTable::Entries().end(),
                                [&](const SystemTable::Entry& e) { return e.name == factory.name; }),
                  1)
            << factory.name;
        // Its templates are read in a step of the start-up.
        EXPECT_TRUE(std::any_of(listed->init.begin(), listed->init.end(), [](const SystemTable::InitItem& item) {
            return !item.call.empty();
        })) << factory.name;
        EXPECT_GT(listed->shutdownPosition, 0) << factory.name;
    }
}
