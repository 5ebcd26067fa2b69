// The game's runes picked up by the player, on the game's own item
// spreadsheet: each marks in his story that he holds it, and the nightmares'
// fragments are carried as mission items until four join into a rune.
#include <gtest/gtest.h>

#include <string>

#include "core/EnumMap.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "missions/MissionData.h"
#include "support/PersonHudWorld.h"
#include "support/TestSystems.h"

TEST(SampleRunes, EachRunePickedUpMarksThatThePlayerHoldsIt)
{
    PersonHudWorld world;
    world.LoadGameTemplates();
    const struct
    {
        const char* rune;
        const char* flag;
    } cases[] = {{"Rune of the Sun", "RuneOfTheSun"},
                 {"Rune of the Void", "RuneOfTheVoid"},
                 {"Rune of the Continuum", "RuneOfTheContinuum"},
                 {"Rune of Summoning", "RuneOfSummoning"},
                 {"Rune of Celestial Oblivion", "RuneOfCelestialOblivion"}};
    EquipmentSystem* equipment = EquipmentSystem::Get();
    // Before the game's start-up is over (a save giving him his items), the
    // rune is only held: no story mark, no move to the belt.
    {
        Person* player = world.AddPlayer();
        const int flag = GetEnum(EnumMap::StoryFlag, "RuneOfTheSun");
        Item* rune = equipment->AddItem(1, player, "Rune of the Sun", ItemType_Rune, EquipmentType_None, true);
        ASSERT_TRUE(rune);
        EXPECT_FALSE(player->GetMissionData()->HasStoryFlag(flag));
        EXPECT_EQ(EquipmentSlot_Inventory1, equipment->GetSlotOfItem(player, rune));
    }
    TestSystems::FinishStartUp();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rune);
        Person* player = world.AddPlayer();
        ASSERT_TRUE(player->GetMissionData());
        const int flag = GetEnum(EnumMap::StoryFlag, c.flag);
        ASSERT_GT(flag, 0);
        EXPECT_FALSE(player->GetMissionData()->HasStoryFlag(flag));
        const int asserts = world.Asserts();
        ASSERT_TRUE(equipment->AddItem(1, player, c.rune, ItemType_Rune, EquipmentType_None, true));
        EXPECT_TRUE(player->GetMissionData()->HasStoryFlag(flag));
        EXPECT_TRUE(equipment->FindItem(player, c.rune, false));
        EXPECT_EQ(world.Asserts(), asserts) << world.LogText();
    }

    // A fragment marks nothing: only the rune the four make does.
    Person* player = world.AddPlayer();
    const int asserts = world.Asserts();
    Item* fragment = equipment->CreateItemInSlot(player, "Rune Fragment", ItemType_MissionItem, EquipmentType_None,
                                                 EquipmentSlot_Inventory1, 1, false);
    ASSERT_TRUE(fragment);
    EXPECT_EQ(fragment->GetItemType(), ItemType_MissionItem);
    EXPECT_FALSE(player->GetMissionData()->HasStoryFlag(GetEnum(EnumMap::StoryFlag, "Tutorial_TalkedToTrainer")));
    EXPECT_EQ(world.Asserts(), asserts) << world.LogText();
}
