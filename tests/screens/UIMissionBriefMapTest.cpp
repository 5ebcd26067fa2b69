// The briefing's steps on the galaxy map, on the real renderer (under Xvfb):
// an invasion's briefing shows the target planet's galaxy, glides the camera
// to the planet and waits for it to rest, marks the target and the friendly
// planet and draws the route between them; the next step frames the whole
// galaxy keeping the camera's heading and clears the marks; a step naming a
// planet that does not exist is reported once and the briefing goes on. A
// space battle against a station shows the station's galaxy and loads the
// hull plating of the station's faction before it is seen. Under a briefing
// the map's mission line names the mission briefed, not the player's own.
#include <gtest/gtest.h>

#include <memory>

#include <CEGUI/CEGUI.h>

#include <OgreEntity.h>
#include <OgreSceneNode.h>
#include <OgreTextureManager.h>
#include <string>

#include "app/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "input/InputSystem.h"
#include "missions/Mission.h"
#include "missions/MissionBriefDirectory.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "objects/Wormhole.h"
#include "objects/WormholeFactory.h"
#include "render/CameraSystem.h"
#include "screens/GalaxyModel.h"
#include "screens/UIGalaxyView.h"
#include "screens/UIMissionBrief.h"
#include "story/IntroSystem.h"
#include "support/GameWindow.h"
#include "support/ObjectWorld.h"
#include "support/ShipWorld.h"
#include "ui/UISystem.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
const char* const kBriefGates = "<wormholes><wormhole><template>gate</template><name>Gate</name>"
                                "<mesh>WormholeRing.mesh</mesh><stability>Stable</stability></wormhole></wormholes>";

// The invasion's three steps: to the target planet, then the galaxy with a
// planet nobody knows, then a last pause.
const char* const kMapBrief = R"(<mission_brief_list><mission_brief><id>invasion</id>
  <mission_type>Invasion</mission_type>
  <mission_brief_step><camera_view>PlanetView</camera_view><camera_target>$TARGET_PLANET$</camera_target>
    <target_planet>$TARGET_PLANET$</target_planet><friendly_planet>Home Prime</friendly_planet>
    <path_start>Home Prime</path_start><path_start_object_type>Planet</path_start_object_type>
    <path_end>$TARGET_PLANET$</path_end><path_end_object_type>Planet</path_end_object_type>
    <wait_for_camera>true</wait_for_camera><end_pause>0.2</end_pause></mission_brief_step>
  <mission_brief_step><camera_view>GalaxyViewFlat</camera_view><end_pause>0.2</end_pause></mission_brief_step>
  <mission_brief_step><friendly_planet>Nowhere Prime</friendly_planet><end_pause>0.2</end_pause></mission_brief_step>
</mission_brief><mission_brief><id>battle</id><mission_type>SpaceBattle</mission_type>
  <mission_brief_step><end_pause>0.2</end_pause></mission_brief_step>
</mission_brief></mission_brief_list>)";

std::string BriefStellar(const std::string& name, const std::string& galaxy)
{
    return "<stellar><name>" + name + "</name><galaxy>" + galaxy +
           "</galaxy><skybox>Sky/Test</skybox><allow_pirates>false</allow_pirates></stellar>";
}

// Home and Next in Virgo joined by a gate, Meridian in Orion; the player in
// Meridian, far from the invasion's galaxy.
class BriefingMap
{
public:
    BriefingMap()
    {
        UniverseSystem::Get()->LoadUniverse(
            m_files.Write("universe.xml", "<universe>" + BriefStellar("Home", "Virgo") + BriefStellar("Next", "Virgo") +
                                              BriefStellar("Meridian", "Orion") + "</universe>"));
        WormholeFactory::Get()->LoadXML(ParseElement(kBriefGates));
        MissionBriefDirectory::Get()->LoadXML(ParseElement(kMapBrief));
        AddPlanet("Home", "Home Prime", 7301);
        target = AddPlanet("Next", "Next Prime", 7302);
        AddPlanet("Meridian", "Meridian Prime", 7303);
        Wormhole* far = WormholeFactory::Get()->Instantiate("gate");
        SceneSystem::Get()->EnterScene(far, UniverseSystem::Get()->GetStellar("Next", false), Ogre::Vector3(0, 0, 500));
        Wormhole* near = WormholeFactory::Get()->Instantiate("gate");
        WormholeFactory::SetWormholeLink(near, far->GetMID(), "Home Prime", "Next Prime", "");
        WormholeFactory::SetWormholeLink(far, near->GetMID(), "Next Prime", "Home Prime", "");
        SceneSystem::Get()->EnterScene(near, UniverseSystem::Get()->GetStellar("Home", false),
                                       Ogre::Vector3(0, 0, -500));

        const Person blank;
        player = new Person(blank);
        player->SetTemplate(false);
        player->SetFaction(Faction_Ostravine);
        player->GetRankData()->SetRank(4);
        SceneSystem::Get()->EnterScene(player, UniverseSystem::Get()->GetStellar("Meridian", false),
                                       Ogre::Vector3::ZERO);
        IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
        InputSystem::Get()->SetControlledMID(player->GetMID());
        CameraSystem::Get()->SetWatchedMID(player->GetMID());

        auto made = std::make_unique<Mission>(MissionType_Invasion, Faction_Ostravine);
        made->SetTargetPlanet(target->GetMID(), "Next Prime");
        mission = MissionSystem::Get()->RegisterMission(std::move(made));
    }
    ~BriefingMap()
    {
        if (Screen()->IsActive())
            Screen()->SetActive(false, false);
        UISystem::Get()->DestroyGalaxyMapScene();
        MissionSystem::Get()->DeleteAllMissions();
        InputSystem::Get()->SetControlledMID(0);
        CameraSystem::Get()->SetWatchedMID(0);
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        LoadSaveSystem::Get()->DeleteAllMobiles();
    }
    BriefingMap(const BriefingMap&) = delete;
    BriefingMap& operator=(const BriefingMap&) = delete;

    Planet* AddPlanet(const std::string& stellar, const std::string& name, int mid)
    {
        auto* planet = new Planet();
        planet->LoadXML(
            ParseElement("<planet><MID>" + std::to_string(mid) + "</MID><name>" + name + "</name></planet>"));
        SceneSystem::Get()->EnterScene(planet, UniverseSystem::Get()->GetStellar(stellar, false),
                                       Ogre::Vector3(100, 0, 0));
        return planet;
    }
    static UIMissionBrief* Screen() { return UISystem::Get()->GetScreen<UIMissionBrief>(); }
    static GalaxyView3D& View() { return UISystem::Get()->GetScreen<UIGalaxyView>()->GetGalaxyView3D(); }
    static const GalaxyModel& Model() { return *View().GetModel(); }
    static void Frames(float seconds, float dt = 0.05f)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
        {
            TimeSystem::Get()->Advance(static_cast<uint32_t>(dt * 1000.0f + 0.5f));
            UISystem::Get()->Update(dt);
        }
    }
    // The planet a mark stands on.
    static const Ogre::Entity* PlanetEntity(const std::string& name)
    {
        Ogre::SceneNode* node = Model().FindPlanetNodeByName(name);
        if (!node)
            return nullptr;
        for (Ogre::MovableObject* object : node->getAttachedObjects())
            if (object->getMovableType() == "Entity")
                return static_cast<const Ogre::Entity*>(object);
        return nullptr;
    }
    static int Asserts() { return LogSystem::Get()->GetCountedAssertTotal(); }

    GameWindow window;
    TempDir m_files;
    Planet* target = nullptr;
    Person* player = nullptr;
    Mission* mission = nullptr;
};
}

// One window per test: a second game window in one process does not draw.
TEST(UIMissionBriefMap, TheStepsAimTheCameraMarkThePlanetsAndDrawTheRoute)
{
    BriefingMap map;
    map.Screen()->ShowMission(map.mission->GetMissionId());
    ASSERT_TRUE(map.Screen()->IsActive());
    EXPECT_EQ(UISystem::Get()->GetScreen<UIGalaxyView>()->GetViewedGalaxy(), "Virgo")
        << "the target planet's galaxy, not the player's";
    ASSERT_NE(map.View().GetModel(), nullptr);

    // Step 0: the camera glides to the target; the step waits for it.
    EXPECT_EQ(map.Screen()->GetStepIndex(), 0);
    EXPECT_TRUE(map.View().IsCameraMoving());
    EXPECT_FLOAT_EQ(map.View().GetTargetPitch(), -40.0f) << "the planet's view";
    EXPECT_EQ(map.Model().GetEnemyMarkedEntity(), map.PlanetEntity("Next Prime"));
    EXPECT_EQ(map.Model().GetFriendlyMarkedEntity(), map.PlanetEntity("Home Prime"));
    EXPECT_FALSE(map.Model().GetPathArrows().empty()) << "the route from Home Prime";
    ASSERT_GT(map.View().GetCameraTravelTime(), 0.5f);
    float glided = 0.0f;
    for (; map.View().IsCameraMoving() && glided < 10.0f; glided += 0.05f)
    {
        map.Frames(0.05f);
        ASSERT_EQ(map.Screen()->GetStepIndex(), 0) << "waits for the camera, " << glided << " s";
    }
    ASSERT_FALSE(map.View().IsCameraMoving());
    EXPECT_GT(glided, 0.5f);
    // Then the step's end pause of 0.2 s.
    map.Frames(0.1f);
    EXPECT_EQ(map.Screen()->GetStepIndex(), 0);
    map.Frames(0.15f);
    ASSERT_EQ(map.Screen()->GetStepIndex(), 1) << "the end pause once the camera rests";

    // Step 1: the whole galaxy from above, the heading kept; no marks.
    const float yaw = map.View().GetYaw();
    EXPECT_FLOAT_EQ(map.View().GetTargetPitch(), -50.0f);
    EXPECT_FLOAT_EQ(map.View().GetTargetYaw(), yaw);
    EXPECT_EQ(map.Model().GetEnemyMarkedEntity(), nullptr);
    EXPECT_EQ(map.Model().GetFriendlyMarkedEntity(), nullptr);

    // Step 2 names a planet nobody knows: one report, and on to the end.
    const int asserts = map.Asserts();
    map.Frames(0.25f);
    EXPECT_EQ(map.Screen()->GetStepIndex(), 2);
    EXPECT_EQ(map.Asserts(), asserts + 1);
    map.Frames(0.4f);
    EXPECT_FALSE(map.Screen()->IsActive()) << "the briefing ended";
    EXPECT_EQ(map.Asserts(), asserts + 1);
}

TEST(UIMissionBriefMap, ABattleAgainstAStationShowsItsGalaxyAndLoadsItsFactionsPlating)
{
    BriefingMap map;
    shiptest::LoadGameShips();
    Ship* station = ShipFactory::Get()->Instantiate("station");
    ASSERT_TRUE(station && station->IsStation());
    station->SetFaction(Faction_Ostravine);
    SceneSystem::Get()->EnterScene(station, UniverseSystem::Get()->GetStellar("Next", false), Ogre::Vector3(0, 0, 900));
    auto made = std::make_unique<Mission>(MissionType_SpaceBattle, Faction_Zid);
    made->SetTargetShip(station->GetMID(), "Next Station");
    Mission* battle = MissionSystem::Get()->RegisterMission(std::move(made));
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    const Ogre::TexturePtr before = textures.getByName("station_panels.dds", "General");
    ASSERT_TRUE(!before || !before->isLoaded()) << "nothing has drawn a station yet";

    const int asserts = map.Asserts();
    map.Screen()->ShowMission(battle->GetMissionId());
    ASSERT_TRUE(map.Screen()->IsActive());
    EXPECT_EQ(UISystem::Get()->GetScreen<UIGalaxyView>()->GetViewedGalaxy(), "Virgo");
    const Ogre::TexturePtr plating = textures.getByName("station_panels.dds", "General");
    ASSERT_TRUE(plating);
    EXPECT_TRUE(plating->isLoaded());
    EXPECT_EQ(map.Asserts(), asserts);
}

TEST(UIMissionBriefMap, TheMapNamesTheBriefedMissionNotThePlayersOwn)
{
    BriefingMap map;
    map.mission->SetTitle("Take Next Prime");
    auto own = std::make_unique<Mission>(MissionType_Bounty, Faction_Ostravine);
    own->SetTitle("Raider at Home");
    Mission* bounty = MissionSystem::Get()->RegisterMission(std::move(own));
    bounty->SetAssignedTo(map.player->GetMID());
    bounty->SetStage(MissionStage_AssignedUnderway);

    map.Screen()->ShowMission(map.mission->GetMissionId());
    ASSERT_TRUE(map.Screen()->IsActive());
    const CEGUI::Window* line = UISystem::Get()->GetScreen<UIGalaxyView>()->GetActiveMissionText();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    const std::string text = line->getText().c_str();
    EXPECT_NE(text.find(MissionSystem::Get()->GetMissionTitle(map.mission)), std::string::npos) << text;
    EXPECT_EQ(text.find(MissionSystem::Get()->GetMissionTitle(bounty)), std::string::npos) << text;

    // Once the briefing ends, the map is the player's again.
    map.Screen()->SetActive(false, false);
    UISystem::Get()->DestroyGalaxyMapScene();
    UISystem::Get()->SetScreenActive(UIScreen_GalaxyView, true, false);
    UIGalaxyView* galaxy = UISystem::Get()->GetScreen<UIGalaxyView>();
    galaxy->SelectCurrentGalaxy();
    const std::string after = galaxy->GetActiveMissionText()->getText().c_str();
    EXPECT_NE(after.find(MissionSystem::Get()->GetMissionTitle(bounty)), std::string::npos) << after;
    UISystem::Get()->SetScreenActive(UIScreen_GalaxyView, false, false);
}
