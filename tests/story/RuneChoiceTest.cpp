// The rune the player took at the alien home: the sun's or the void's, read
// from his person's story flags, decides the path he is credited with when
// the battle master falls.
#include <gtest/gtest.h>

#include <vector>

#include "missions/AccomplishmentsSystem.h"
#include "missions/MissionData.h"
#include "missions/SteamworksSystem.h"
#include "objects/Person.h"
#include "story/IntroSystem.h"
#include "story/StoryCamSystem.h"
#include "support/PersonHudWorld.h"
#include "support/TestSupport.h"

TEST(RuneChoice, TheSunsRuneIsAskedFirstAndNeitherRuneAsserts)
{
    PersonHudWorld world{Scene::KindNone};
    const struct
    {
        const char* flags;
        std::vector<int> storyFlags;
        bool sun;
        bool asserts;
    } rows[] = {
        {"the sun's rune", {kStoryFlagRuneOfTheSun}, true, false},
        {"the void's rune", {kStoryFlagRuneOfTheVoid}, false, false},
        {"both runes", {kStoryFlagRuneOfTheVoid, kStoryFlagRuneOfTheSun}, true, false},
        {"no rune", {}, false, true},
    };
    for (const auto& row : rows)
    {
        Person* player = world.Add(Faction_Ostravine, Ogre::Vector3::ZERO);
        IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
        for (int flag : row.storyFlags)
            player->GetMissionData()->AddStoryFlag(flag);
        const int asserts = world.Asserts();
        EXPECT_EQ(StoryCamSystem::Get()->HasPlayerChosenSun(), row.sun) << row.flags;
        EXPECT_EQ(world.Asserts() > asserts, row.asserts) << row.flags;
    }

    // Without a player person the answer is the void's, with an assertion.
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
    const int asserts = world.Asserts();
    EXPECT_FALSE(StoryCamSystem::Get()->HasPlayerChosenSun());
    EXPECT_GT(world.Asserts(), asserts);
}

TEST(RuneChoice, TheFallenBattleMasterCreditsThePathOfTheRuneThePlayerHolds)
{
    const struct
    {
        int rune;
        int credited;
        int notCredited;
    } rows[] = {
        {kStoryFlagRuneOfTheSun, Accomplishment_PathOfTheSun, Accomplishment_PathOfTheVoid},
        {kStoryFlagRuneOfTheVoid, Accomplishment_PathOfTheVoid, Accomplishment_PathOfTheSun},
    };
    for (const auto& row : rows)
    {
        PersonHudWorld world{Scene::KindNone};
        // The achievements the game keeps in the user's folder.
        TempDir folder;
        SteamworksSystem* steam = SteamworksSystem::Get();
        steam->OpenStore(folder.Path() + "/stats.txt");
        steam->RequestStats();
        steam->RunCallbacks();
        ASSERT_TRUE(steam->HaveStatsBeenReceived());
        Person* player = world.AddPlayer(Faction_Ostravine);
        player->GetMissionData()->AddStoryFlag(row.rune);
        AccomplishmentsSystem* deeds = AccomplishmentsSystem::Get();
        deeds->AwardPathAccomplishment();
        EXPECT_TRUE(deeds->IsAccomplishmentSet(row.credited)) << "rune flag " << row.rune;
        EXPECT_FALSE(deeds->IsAccomplishmentSet(row.notCredited)) << "rune flag " << row.rune;
    }
}
