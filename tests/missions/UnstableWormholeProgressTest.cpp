// The unstable wormhole's mission, told and checked by the story's live
// wormhole: without one it asserts; with one the player is sent to the star
// system, his cartographer hails him once he may dream, and the uploaded
// reading solves it. Its energy keys are written only when they hold
// something.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/EnumMap.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionProgress.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Planet.h"
#include "objects/UsageData.h"
#include "objects/UsageDirectory.h"
#include "objects/WormholeFactory.h"
#include "story/IntroSystem.h"
#include "story/StorySystem.h"
#include "strategy/Faction.h"
#include "support/ObjectWorld.h"
#include "support/SceneSupport.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
// The story's settings for the wormhole: the rank points that reveal it, its two ends, and the
// flags that mark its steps. The progress case raises two of these flags, the one that begins the
// dream and the one for the uploaded reading, and its expectations rest on the names given here.
std::string UnstableProgressStory()
{
    return "<StorySystem><unstable_wormhole><reveal_at_rank_points>500</reveal_at_rank_points>"
           "<wormhole_start_stellar>Velmora</wormhole_start_stellar>"
           "<wormhole_start_position>100 0 0</wormhole_start_position>"
           "<wormhole_end_stellar>Ashkar</wormhole_end_stellar>"
           "<wormhole_end_position>0 0 900</wormhole_end_position>"
           "<dream_sequence>Dreamland</dream_sequence>"
           "<unlock_dream_sequence_flag>Tutorial_TalkedToTrainer</unlock_dream_sequence_flag>"
           "<dream_sequence_begin_flag>Tutorial_ChallengeRaceDone</dream_sequence_begin_flag>"
           "<upload_energy_reading_flag>RevealPyroclast</upload_energy_reading_flag>"
           "<unlock_wormhole_flag>AlienInvasionBegan</unlock_wormhole_flag>"
           "<acquire_rune_flag>RuneOfTheSun</acquire_rune_flag>"
           "<solve_mission_flag>OutstandingCartographerBadFeeling</solve_mission_flag>"
           "</unstable_wormhole></StorySystem>";
}

// Fixture with two star systems, a player and his cartographer in the first, and the story loaded
// but its wormhole not yet open. The cases open it themselves when they need it.
class UnstableWormholeProgressTest : public ::testing::Test
{
protected:
    UnstableWormholeProgressTest()
    {
        world.LoadUniverse("<universe><stellar><name>Velmora</name></stellar><stellar><name>Ashkar</name></stellar>"
                           "<landscape><name>Dreamland</name></landscape></universe>");
        // Looked up after the universe is loaded, since the planets and both persons are placed in
        // this system.
        velmora = UniverseSystem::Get()->GetStellar("Velmora", false);
        Stellar* ashkar = UniverseSystem::Get()->GetStellar("Ashkar", false);
        AddPlanet(velmora, "Velmora Prime", 600);
        AddPlanet(ashkar, "Ashkar Minor", 601);
        WormholeFactory::Get()->LoadXML(
            ParseElement("<wormholes><wormhole><template>unstable wormhole</template><name>Rift</name>"
                         "<stability>Chaotic</stability><wormhole_stellar>Chaotic Wormhole</wormhole_stellar>"
                         "</wormhole></wormholes>"));
        PersonFactory::Get()->LoadXML(
            ParseElement("<people><person><template>pilot</template><name>Ilsa</name></person></people>"));
        TextDirectory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/english_loc.xml", "text"));
        UsageDirectory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/usage.xml", "usage"));
        StorySystem::Get()->LoadXML(ParseElement(UnstableProgressStory()));
        player = PersonFactory::Get()->Instantiate("pilot");
        SceneSystem::Get()->EnterScene(player, velmora, Ogre::Vector3::ZERO);
        // Made from the same template as the player, so the two differ by MID and not by name. The
        // mission's contact and the hail both go by that MID.
        cartographer = PersonFactory::Get()->Instantiate("pilot");
        SceneSystem::Get()->EnterScene(cartographer, velmora, Ogre::Vector3(5, 0, 0));
        IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
        // Exactly the number at which the story reveals the wormhole, so the rank does not hold it
        // back when the story next ticks.
        player->GetRankData()->SetRankPoints(500);
        TimeSystem::Get()->SetGameTime(0.0f);
    }
    // Runs before the world member is destroyed, so the missions, the story and the player's MIDs
    // are cleared while the systems that hold them still exist. Nothing of one case is left for
    // the next.
    ~UnstableWormholeProgressTest() override
    {
        MissionSystem::Get()->DeleteAllMissions();
        StorySystem::Get()->Reset();
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
    }

    // The planet reads its name and MID before it is put in the scene, so it enters under its
    // final identity.
    static void AddPlanet(Stellar* stellar, const std::string& name, int mid)
    {
        auto* planet = new Planet();
        planet->LoadXML(ParseElement("<planet><name>" + name + "</name><MID>" + std::to_string(mid) +
                                     "</MID><planet_type>rocky</planet_type></planet>"));
        PutInScene(*stellar, planet);
    }
    // Builds the mission as it stands once accepted: target, contact, assignee, stage, and an
    // entry in the player's own mission data. Registering takes over ownership, so the pointer
    // returned here is only borrowed and holds until the missions are deleted.
    Mission* MakeAssigned() const
    {
        auto made = std::make_unique<Mission>(MissionType_UnstableWormhole, Faction_Ostravine);
        made->SetTitle("The Rift");
        made->SetTargetStellar("Velmora");
        made->SetContact(cartographer->GetMID());
        Mission* mission = MissionSystem::Get()->RegisterMission(std::move(made));
        mission->SetAssignedTo(player->GetMID());
        mission->SetStage(MissionStage_AssignedUnderway);
        player->GetMissionData()->AddMission(mission);
        return mission;
    }
    // A hail is a usage waiting on the player under the cartographer's MID; finding it there is
    // how the cases know that he was called.
    bool Hailed() const
    {
        return player->GetUsageData()->HasUsage(MissionSystem::kUsageHailRequest, cartographer->GetMID());
    }
    // Turns the flag's name into its number, so a name used here must be one the story flag
    // enumeration knows.
    void Flag(const char* name) const { player->GetMissionData()->AddStoryFlag(GetEnum(EnumMap::StoryFlag, name)); }

    ObjectWorld world;
    Stellar* velmora = nullptr;
    Person* player = nullptr;
    Person* cartographer = nullptr;
};
}

// Walks the mission through its steps in story order on one progress object: no wormhole, wormhole
// open, free to dream, reading uploaded. Each step asks for the text and the check again, since
// both follow the story's present state and the player's flags.
TEST_F(UnstableWormholeProgressTest, TheLiveWormholeSendsThePlayerHisCartographerHailsOnceAndTheReadingSolvesIt)
{
    Mission* mission = MakeAssigned();
    MissionProgress* progress = mission->GetProgress();
    ASSERT_TRUE(progress);
    int asserts = world.Asserts();
    EXPECT_EQ("", progress->GetProgressText()) << "no wormhole open yet";
    EXPECT_FALSE(progress->CheckSolved());
    // One report from the text and one from the check, as neither has a wormhole to speak of.
    EXPECT_EQ(asserts + 2, world.Asserts());

    TimeSystem::Get()->SetGameTime(10.0f);
    // The wormhole opens on this tick; the clock alone does not do it. The assertion that follows
    // stops the case if it did not open, because the later steps all depend on it.
    StorySystem::Get()->Tick();
    ASSERT_NE(StorySystem::Get()->GetUnstableWormholeDesc(), nullptr);
    // The expected text is put together from the same entry, with the system where the wormhole
    // starts filled in. The wording can change without breaking the case.
    std::string sent = TextDirectory::Get()->LookupText("UNSTABLE_WORMHOLE_PROGRESS");
    TextDirectory::Get()->InsertVarText(sent, "$STELLAR$", "Velmora");
    EXPECT_EQ(sent, progress->GetProgressText());
    EXPECT_FALSE(progress->CheckSolved());
    EXPECT_FALSE(Hailed()) << "he may not dream yet";

    // This flag changes both answers: the text now sends the player to the cartographer, and the
    // next check leaves a hail.
    Flag("Tutorial_ChallengeRaceDone");
    EXPECT_EQ(TextDirectory::Get()->LookupText("UNSTABLE_WORMHOLE_TALK_TO_CARTOGRAPHER"), progress->GetProgressText());
    // The check does more than answer. While the mission is unsolved and the player may dream, it
    // also sees to it that a hail is waiting.
    EXPECT_FALSE(progress->CheckSolved());
    EXPECT_TRUE(Hailed());
    EXPECT_FALSE(progress->CheckSolved());
    EXPECT_TRUE(Hailed()) << "the waiting hail is not doubled";
    // Stands in for the player answering. The hail is gone but the reading is still missing, so
    // the next check has to call him again.
    player->GetUsageData()->RemoveUsage(MissionSystem::kUsageHailRequest, cartographer->GetMID());
    EXPECT_FALSE(progress->CheckSolved());
    EXPECT_TRUE(Hailed()) << "once answered, the next check hails again";

    // The uploaded reading alone settles it, even though the last hail is still waiting.
    Flag("RevealPyroclast");
    EXPECT_TRUE(progress->CheckSolved()) << "the reading is uploaded";
}

// A fresh progress writes neither key. After loading 0.5 and 12 both must appear in the next save
// with those values, so leaving them out loses nothing.
TEST_F(UnstableWormholeProgressTest, TheEnergyKeysAreWrittenOnlyWhenTheyHoldSomething)
{
    Mission* mission = MakeAssigned();
    MissionProgress* progress = mission->GetProgress();
    ASSERT_TRUE(progress);
    XmlElement saved = progress->SaveXML("unstable_wormhole_progress");
    EXPECT_EQ(0, saved.CountChildren("energy_signature_progress"));
    EXPECT_EQ(0, saved.CountChildren("time_last_signature_progress"));
    progress->LoadXML(ParseElement("<unstable_wormhole_progress><solved>false</solved>"
                                   "<energy_signature_progress>0.5</energy_signature_progress>"
                                   "<time_last_signature_progress>12</time_last_signature_progress>"
                                   "</unstable_wormhole_progress>"));
    saved = progress->SaveXML("unstable_wormhole_progress");
    // Both start at zero, so the values compared below must have come from the saved elements.
    float energy = 0.0f, time = 0.0f;
    EXPECT_TRUE(XML::ReadFloat(saved, "energy_signature_progress", energy, true));
    EXPECT_TRUE(XML::ReadFloat(saved, "time_last_signature_progress", time, true));
    EXPECT_FLOAT_EQ(0.5f, energy);
    EXPECT_FLOAT_EQ(12.0f, time);
}
