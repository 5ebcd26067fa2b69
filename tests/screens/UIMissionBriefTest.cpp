// The briefing over the galaxy map on the game's layouts: steps whose
// conditions fail pass within the frame, each step's end pause runs on play
// time while the game is paused (the shorter one for a rank 1 or 2 player),
// the end or the back key hand over to the mission log, a briefing without a
// brief closes at once, and one asked while the map closes starts once it
// is gone; the game's own invasion and battle briefs tell of the target's
// defences only when it has them.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "core/TimeSystem.h"
#include "core/XML.h"
#include "world/UniverseSystem.h"
#include "strategy/FactionSystem.h"
#include "strategy/ColonySystem.h"
#include "strategy/Colony.h"
#include "objects/Planet.h"
#include "fleets/FleetSystem.h"
#include "missions/Mission.h"
#include "missions/MissionBriefDirectory.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "objects/Person.h"
#include "screens/UIGalaxyView.h"
#include "screens/UIMissionBrief.h"
#include "support/ObjectWorld.h"
#include "support/PersonHudWorld.h"
#include "support/TestSystems.h"
#include "ui/UISystem.h"

namespace
{
// A space battle's brief: a step for players about to rise a rank, then two
// steps with pauses of their own; an invasion's brief with a step for a
// colony that defends itself with air support or mechs and one for a target
// that a battleship guards; and a brief all of whose steps are for players
// the reward promotes.
const char* const kBattleBrief = R"(<mission_brief_list><mission_brief><id>battle</id>
  <mission_type>SpaceBattle</mission_type>
  <mission_brief_step><end_pause>9</end_pause><only_if_advances_rank>true</only_if_advances_rank></mission_brief_step>
  <mission_brief_step><end_pause>2</end_pause><end_pause_low_rank>0.5</end_pause_low_rank></mission_brief_step>
  <mission_brief_step><end_pause>1</end_pause></mission_brief_step>
</mission_brief><mission_brief><id>defences</id><mission_type>Invasion</mission_type>
  <mission_brief_step><only_if_advanced_colony_defense>true</only_if_advanced_colony_defense></mission_brief_step>
  <mission_brief_step><only_if_battleship_defender>true</only_if_battleship_defender></mission_brief_step>
  <mission_brief_step><end_pause>1</end_pause></mission_brief_step>
</mission_brief><mission_brief><id>rank only</id><mission_type>UnstableWormhole</mission_type>
  <mission_brief_step><end_pause>9</end_pause><only_if_advances_rank>true</only_if_advances_rank></mission_brief_step>
  <mission_brief_step><end_pause>9</end_pause><only_if_advances_rank>true</only_if_advances_rank></mission_brief_step>
</mission_brief></mission_brief_list>)";

class Briefing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MissionBriefDirectory::Get()->LoadXML(ParseElement(kBattleBrief));
        TestSystems::FinishStartUp();
        m_player = m_world.AddPlayer(Faction_Ostravine);
        m_player->GetRankData()->SetRank(3);
    }
    void TearDown() override
    {
        if (Screen()->IsActive())
            Screen()->SetActive(false, false);
        MissionSystem::Get()->DeleteAllMissions();
    }
    static UIMissionBrief* Screen() { return UISystem::Get()->GetScreen<UIMissionBrief>(); }
    Mission* Battle(int type = MissionType_SpaceBattle)
    {
        auto made = std::make_unique<Mission>(type, Faction_Ostravine);
        made->SetTargetShip(0, "Corsair");
        made->SetRankPoints(1);
        Mission* mission = MissionSystem::Get()->RegisterMission(std::move(made));
        mission->SetViewedByPlayer(true);
        return mission;
    }
    // Frames of play time only: the briefing pauses the game.
    void Frames(float seconds, float dt = 0.05f)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
            m_world.UI().Step(dt);
    }

    PersonHudWorld m_world{Scene::KindStation};
    Person* m_player = nullptr;
};
}

// The rank step does not apply (one point does not reach rank 4): the
// briefing plays step 1 at once; its 2 s pass on play time with the game
// paused, then step 2 runs 1 s; the briefing ends and the mission counts as
// unseen, for the mission log to open on it.
TEST_F(Briefing, StepsThatDoNotApplyPassAtOnceAndThePausesRunWhileTheGameIsPaused)
{
    Mission* mission = Battle();
    Screen()->ShowMission(mission->GetMissionId());
    ASSERT_TRUE(Screen()->IsActive());
    EXPECT_EQ(Screen()->GetStepIndex(), 1);
    EXPECT_TRUE(TimeSystem::Get()->IsPaused() || UISystem::Get()->IsPaused()) << "the briefing pauses the game";
    EXPECT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_GalaxyView));
    const float gameTime = TimeSystem::Get()->GetGameTime();
    Frames(1.9f);
    EXPECT_EQ(Screen()->GetStepIndex(), 1);
    Frames(0.2f);
    EXPECT_EQ(Screen()->GetStepIndex(), 2);
    EXPECT_EQ(TimeSystem::Get()->GetGameTime(), gameTime) << "game time stood still";
    Frames(1.2f);
    EXPECT_FALSE(Screen()->IsActive());
    EXPECT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_GalaxyView));
    EXPECT_FALSE(mission->IsViewedByPlayer());
}

TEST_F(Briefing, ARankOneOrTwoPlayerGetsTheShorterPause)
{
    for (const auto& [rank, stepAfterAWhile] : {std::make_pair(2, 2), std::make_pair(1, 2), std::make_pair(3, 1)})
    {
        m_player->GetRankData()->SetRank(rank);
        Mission* mission = Battle();
        Screen()->ShowMission(mission->GetMissionId());
        Frames(0.7f);
        EXPECT_EQ(Screen()->GetStepIndex(), stepAfterAWhile) << "rank " << rank;
        Screen()->SetActive(false, false);
        // The game's scene tick tears the closed map down; this world has none.
        m_world.GetScreen<UIGalaxyView>()->GetGalaxyView3D().DestroyScene();
    }
}

// A reward that reaches the next rank plays the rank step too.
TEST_F(Briefing, TheRankStepPlaysForAPlayerTheRewardPromotes)
{
    Mission* mission = Battle();
    mission->SetRankPoints(100000);
    Screen()->ShowMission(mission->GetMissionId());
    EXPECT_EQ(Screen()->GetStepIndex(), 0);
}

// No step applies: none plays, and the briefing closes on its next frame
// for the mission log.
TEST_F(Briefing, ABriefingWhoseEveryStepIsSkippedClosesOnItsNextFrame)
{
    Mission* mission = Battle();
    mission->SetBriefOverride("rank only");
    Screen()->ShowMission(mission->GetMissionId());
    ASSERT_TRUE(Screen()->IsActive());
    EXPECT_EQ(Screen()->GetStepIndex(), 2) << "past the last step at once";
    Frames(0.05f);
    EXPECT_FALSE(Screen()->IsActive());
    EXPECT_FALSE(mission->IsViewedByPlayer());
}

TEST_F(Briefing, TheBackKeyEndsTheBriefingForTheMissionLog)
{
    Mission* mission = Battle();
    Screen()->ShowMission(mission->GetMissionId());
    Screen()->HandleBack();
    EXPECT_FALSE(Screen()->IsActive());
    EXPECT_FALSE(mission->IsViewedByPlayer());
    EXPECT_FALSE(UISystem::Get()->IsPaused());
}

// A mission without a brief (no brief of its type) does not leave the map
// paused and cursorless: the briefing closes in its first frame.
TEST_F(Briefing, ABriefingWithoutABriefClosesAtOnce)
{
    Mission* mission = Battle(MissionType_Bounty);
    Screen()->ShowMission(mission->GetMissionId());
    Frames(0.05f);
    EXPECT_FALSE(Screen()->IsActive());
    EXPECT_FALSE(UISystem::Get()->IsPaused());
}

// Asked while the galaxy map's scene is being torn down, the briefing waits
// and then starts from its first step.
TEST_F(Briefing, ABriefingAskedWhileTheMapClosesStartsOnceItIsGone)
{
    Mission* mission = Battle();
    GalaxyView3D& map = m_world.GetScreen<UIGalaxyView>()->GetGalaxyView3D();
    map.RequestDestroy();
    Screen()->ShowMission(mission->GetMissionId());
    Frames(0.1f);
    EXPECT_FALSE(Screen()->IsActive());
    map.DestroyScene();
    Frames(0.05f);
    ASSERT_TRUE(Screen()->IsActive());
    EXPECT_EQ(Screen()->GetStepIndex(), 1) << "from the first step that applies";
    EXPECT_EQ(Screen()->GetMissionId(), mission->GetMissionId());
}

// The defence steps play only against a colony with a mech factory or air
// support, and a target guarded by a battleship.
TEST_F(Briefing, TheDefenceStepsPlayOnlyAgainstTheDefencesTheyTellOf)
{
    Planet kesh;
    kesh.LoadXML(ParseElement("<planet><name>Kesh</name><MID>1610</MID><planet_type>rocky</planet_type></planet>"));
    UniverseSystem::Get()->AddMobile(&kesh);
    Colony* colony = ColonySystem::Get()->CreateColony(&kesh, Faction_Zid);
    ASSERT_TRUE(colony);
    const Faction* zid = FactionSystem::Get()->GetFaction(Faction_Zid);
    ASSERT_TRUE(zid && !zid->GetBuildingTemplate(Building_MechFactory).empty());
    constexpr MID kGuardedStation = 1611;
    constexpr MID kBattleship = 1612;
    struct Case
    {
        const char* what;
        bool mechFactory;
        bool battleship;
        int firstStep;
    };
    const Case cases[] = {
        {"an undefended colony", false, false, 2},
        {"a colony with a mech factory", true, false, 0},
        {"a station a battleship guards", false, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        colony->GetReserves() = ReserveData();
        if (c.mechFactory)
            colony->GetReserves().AddUnits(MobileType_Building, zid->GetBuildingTemplate(Building_MechFactory), 1);
        FleetSystem::Get()->RemoveBattleship(kBattleship);
        if (c.battleship)
            FleetSystem::Get()->SetHomeBaseBattleship(kBattleship, kGuardedStation);
        Mission* mission = Battle(MissionType_Invasion);
        mission->SetBriefOverride("defences");
        mission->SetTargetPlanetMID(kesh.GetMID());
        mission->SetTargetShipMID(kGuardedStation);
        Screen()->ShowMission(mission->GetMissionId());
        EXPECT_EQ(Screen()->GetStepIndex(), c.firstStep);
        Screen()->SetActive(false, false);
        m_world.GetScreen<UIGalaxyView>()->GetGalaxyView3D().DestroyScene();
    }
    FleetSystem::Get()->RemoveBattleship(kBattleship);
    ColonySystem::Get()->ResetState();
    UniverseSystem::Get()->RemoveMobile(&kesh);
}

// The game's own briefs: an invasion's tells of the colony's air support or
// mech factory, and a space battle's of the battleship guarding the target
// station, each only when it is there.
TEST_F(Briefing, TheGamesInvasionAndBattleBriefsTellOfTheDefencesOnlyWhenThereAreSome)
{
    MissionBriefDirectory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/mission.xml", "mission_brief_list"));
    Planet kesh;
    kesh.LoadXML(ParseElement("<planet><name>Kesh</name><MID>1620</MID><planet_type>rocky</planet_type></planet>"));
    UniverseSystem::Get()->AddMobile(&kesh);
    Colony* colony = ColonySystem::Get()->CreateColony(&kesh, Faction_Zid);
    ASSERT_TRUE(colony);
    const Faction* zid = FactionSystem::Get()->GetFaction(Faction_Zid);
    ASSERT_TRUE(zid);
    constexpr MID kStation = 1621;
    constexpr MID kBattleship = 1622;
    // The step of a brief that tells of the defence, by its voice.
    const auto toldAt = [](int type, const std::string& voice) {
        const MissionBrief* brief = MissionBriefDirectory::Get()->GetBrief(type);
        for (int i = 0; brief && i < brief->GetNumSteps(); ++i)
            if (brief->GetStep(i)->m_voice == voice)
                return i;
        return -1;
    };
    struct Case
    {
        const char* what;
        int type;
        int building;  // of the colony on the target planet; -1 none
        bool battleship;
        const char* voice;
        bool told;
    };
    const Case cases[] = {
        {"an invasion of a colony with air support", MissionType_Invasion, Building_AirSupport, false,
         "voice/brief/invasion_defences.ogg", true},
        {"an invasion of a colony with a mech factory", MissionType_Invasion, Building_MechFactory, false,
         "voice/brief/invasion_defences.ogg", true},
        {"an invasion of a colony with neither", MissionType_Invasion, -1, false, "voice/brief/invasion_defences.ogg",
         false},
        {"a battle against a station a battleship guards", MissionType_SpaceBattle, -1, true,
         "voice/brief/space_battle_battleship.ogg", true},
        {"a battle against an unguarded station", MissionType_SpaceBattle, -1, false,
         "voice/brief/space_battle_battleship.ogg", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int step = toldAt(c.type, c.voice);
        ASSERT_GT(step, 0) << "the brief has the step";
        colony->GetReserves() = ReserveData();
        if (c.building >= 0)
        {
            ASSERT_FALSE(zid->GetBuildingTemplate(c.building).empty());
            colony->GetReserves().AddUnits(MobileType_Building, zid->GetBuildingTemplate(c.building), 1);
        }
        FleetSystem::Get()->RemoveBattleship(kBattleship);
        if (c.battleship)
            FleetSystem::Get()->SetHomeBaseBattleship(kBattleship, kStation);
        Mission* mission = Battle(c.type);
        mission->SetTargetPlanetMID(kesh.GetMID());
        mission->SetTargetShipMID(kStation);
        Screen()->ShowMission(mission->GetMissionId());
        ASSERT_TRUE(Screen()->IsActive());
        // Play the brief through, noting every step it shows.
        std::set<int> shown{Screen()->GetStepIndex()};
        for (int frame = 0; frame < 1200 && Screen()->IsActive(); ++frame)
        {
            Frames(0.05f);
            shown.insert(Screen()->GetStepIndex());
        }
        EXPECT_FALSE(Screen()->IsActive()) << "the brief ran to its end";
        EXPECT_EQ(shown.count(step) == 1, c.told);
        if (Screen()->IsActive())
            Screen()->SetActive(false, false);
        m_world.GetScreen<UIGalaxyView>()->GetGalaxyView3D().DestroyScene();
    }
    FleetSystem::Get()->RemoveBattleship(kBattleship);
    ColonySystem::Get()->ResetState();
    UniverseSystem::Get()->RemoveMobile(&kesh);
}
