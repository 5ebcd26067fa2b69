// The radar of a person on foot on the game's layout, with the persons'
// real physics shapes: blips by relation and place, turned with the viewer,
// pooled windows, the glow of the selected target, the ping of the marked
// object and the troop panel.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "combat/CombatData.h"
#include "combat/HealthData.h"
#include "core/EnumMap.h"
#include "items/PossessionData.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "objects/Planet.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "support/SceneSupport.h"
#include "world/Stellar.h"
#include "support/PersonHudWorld.h"
#include "ui/UIRadar.h"
#include "ui/UISelection.h"

namespace
{
constexpr float kRadarDt = 1.0f / 60.0f;

struct Blip
{
    std::string image;
    float x, y, size;
};

class Radar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_player = m_world.AddPlayer();
        m_radar = m_world.GetScreen<UIRadar>();
        m_disc = UISystem::FindWindow("Radar/Screen");
        ASSERT_TRUE(m_disc);
        Tick();
        ASSERT_TRUE(m_radar->IsActive()) << "shown for a person on foot";
    }

    // Lets the blips be rebuilt (at most ten times a second).
    void Tick() { m_world.Frames(1, 0.1f); }

    // The visible blip windows (the glow and the ping apart).
    std::vector<Blip> Blips() const
    {
        std::vector<Blip> blips;
        for (size_t i = 0; i < m_disc->getChildCount(); ++i)
        {
            CEGUI::Window* w = m_disc->getChildAtIdx(i);
            const std::string image = w->getProperty("Image").c_str();
            if (!w->isVisible() || image.find("Blip") == std::string::npos || image.find("Glow") != std::string::npos)
                continue;
            blips.push_back({image, w->getXPosition().d_scale, w->getYPosition().d_scale, w->getWidth().d_scale});
        }
        return blips;
    }
    size_t BlipWindows() const { return m_disc->getChildCount(); }
    CEGUI::Window* Glow() const
    {
        for (size_t i = 0; i < m_disc->getChildCount(); ++i)
            if (std::string(m_disc->getChildAtIdx(i)->getProperty("Image").c_str()) == "TaharezLook/GlowBlip")
                return m_disc->getChildAtIdx(i);
        return nullptr;
    }

    PersonHudWorld m_world;
    Person* m_player = nullptr;
    UIRadar* m_radar = nullptr;
    CEGUI::Window* m_disc = nullptr;
};
}

TEST(RadarPlace, AheadIsUpBehindIsDownAndTheDiscTurnsWithTheViewer)
{
    const float range = 500.0f;
    const Ogre::Quaternion facingEast(Ogre::Degree(-90.0f), Ogre::Vector3::UNIT_Y);  // looking along +x
    const struct
    {
        const char* what;
        Ogre::Vector3 viewer;
        Ogre::Quaternion orientation;
        Ogre::Vector3 object;
        float x, y;
    } cases[] = {
        {"ahead at the range", Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, {0, 0, -500}, 0.0f, -0.48f},
        {"behind at the range", Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, {0, 0, 500}, 0.0f, 0.48f},
        {"right at half", Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, {250, 0, 0}, 0.24f, 0.0f},
        {"height ignored", {10, 0, 10}, Ogre::Quaternion::IDENTITY, {10, 300, -490}, 0.0f, -0.48f},
        {"ahead of a turned viewer", Ogre::Vector3::ZERO, facingEast, {500, 0, 0}, 0.0f, -0.48f},
        {"north is left when facing east", Ogre::Vector3::ZERO, facingEast, {0, 0, -250}, -0.24f, 0.0f},
        // Positions are not clamped to the disc.
        {"beyond the range", Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, {0, 0, -1000}, 0.0f, -0.96f},
    };
    for (const auto& c : cases)
    {
        const Ogre::Vector2 at = UIRadar::RadarPosition(c.viewer, c.orientation, c.object, range);
        EXPECT_NEAR(at.x, c.x, 1e-4f) << c.what;
        EXPECT_NEAR(at.y, c.y, 1e-4f) << c.what;
    }
    const struct
    {
        float radius;
        int sizeClass;
    } sizes[] = {{0.5f, 0}, {4.99f, 0}, {5.0f, 1}, {49.9f, 1}, {50.0f, 2}, {3000.0f, 2}};
    for (const auto& s : sizes)
        EXPECT_EQ(UIRadar::SizeClass(s.radius), s.sizeClass) << s.radius;
}

TEST_F(Radar, BlipsShowRelationAndPlaceAndTheirWindowsAreReused)
{
    EXPECT_EQ(UIRadar::SizeClass(m_player->GetBoundingRadius()), 0) << "persons are small";
    // A friend ahead, a pirate to the right and a drifter of no faction
    // behind, all within the landscape's range of 500; one more far away.
    m_world.Add(Faction_Ostravine, Ogre::Vector3(0, 0, -250));
    m_world.Add(Faction_Pirate, Ogre::Vector3(250, 0, 0));
    m_world.Add(Faction_None, Ogre::Vector3(0, 0, 250));
    m_world.Add(Faction_Pirate, Ogre::Vector3(0, 0, 900));
    Tick();
    std::vector<Blip> blips = Blips();
    ASSERT_EQ(blips.size(), 3u) << "the far one and the viewer have none";
    std::sort(blips.begin(), blips.end(), [](const Blip& a, const Blip& b) { return a.y < b.y; });
    EXPECT_EQ(blips[0].image, "TaharezLook/FriendlyBlip");
    EXPECT_NEAR(blips[0].y, -0.24f, 1e-3f);
    EXPECT_EQ(blips[1].image, "TaharezLook/EnemyBlip");
    EXPECT_NEAR(blips[1].x, 0.24f, 1e-3f);
    EXPECT_EQ(blips[2].image, "TaharezLook/NeutralBlip");
    EXPECT_NEAR(blips[2].y, 0.24f, 1e-3f);
    for (const Blip& b : blips)
        EXPECT_FLOAT_EQ(b.size, 0.045f);

    // The player turns to face the pirate: it is straight ahead now.
    m_player->SetOrientation(Ogre::Quaternion(Ogre::Degree(-90.0f), Ogre::Vector3::UNIT_Y));
    Tick();
    blips = Blips();
    const auto enemy =
        std::find_if(blips.begin(), blips.end(), [](const Blip& b) { return b.image == "TaharezLook/EnemyBlip"; });
    ASSERT_NE(enemy, blips.end());
    EXPECT_NEAR(enemy->x, 0.0f, 1e-3f);
    EXPECT_NEAR(enemy->y, -0.24f, 1e-3f);

    // A larger crowd of pirates makes new windows; afterwards the same ones
    // are reused, however often the radar is rebuilt.
    for (int i = 0; i < 4; ++i)
        m_world.Add(Faction_Pirate, Ogre::Vector3(20.0f * i, 0, 40));
    Tick();
    EXPECT_EQ(Blips().size(), 7u);
    const size_t windows = BlipWindows();
    m_world.Frames(30, kRadarDt);
    EXPECT_EQ(BlipWindows(), windows);
    EXPECT_EQ(Blips().size(), 7u);
    EXPECT_EQ(m_world.NewAsserts(), 0);
}

// What bodies pass through (a rune, a hologram) is off the radar but on
// Alaydro, where the swamp lizard's essence is one.
TEST_F(Radar, ObjectsWithoutCollisionShowOnlyOnAlaydro)
{
    Person* ghost = m_world.Add(Faction_Pirate, Ogre::Vector3(0, 0, -250));
    PhysicsSystem::Get()->SetMobileCollisionGroup(ghost, CollisionGroup_NonCollidable);
    m_world.Add(Faction_Ostravine, Ogre::Vector3(250, 0, 0));
    const struct
    {
        const char* scene;
        size_t blips;
    } places[] = {{"Velmora", 1u}, {"Alaydro", 2u}, {"Pyxis", 1u}};
    for (const auto& place : places)
    {
        m_world.GetScene().SetName(place.scene);
        Tick();
        const std::vector<Blip> blips = Blips();
        EXPECT_EQ(blips.size(), place.blips) << place.scene;
        EXPECT_EQ(std::count_if(blips.begin(), blips.end(),
                                [](const Blip& b) { return b.image == "TaharezLook/FriendlyBlip"; }),
                  1)
            << place.scene;
    }
    EXPECT_EQ(m_world.NewAsserts(), 0);
}

TEST_F(Radar, TheSelectedTargetGlowsOnlyWhileInRange)
{
    Person* near = m_world.Add(Faction_Pirate, Ogre::Vector3(0, 0, -100));
    Person* far = m_world.Add(Faction_Pirate, Ogre::Vector3(0, 0, -800));
    UISelection* selection = m_world.GetScreen<UISelection>();
    selection->SetTarget(near->GetMID(), false);
    Tick();
    CEGUI::Window* glow = Glow();
    ASSERT_TRUE(glow);
    EXPECT_TRUE(glow->isVisible());
    EXPECT_NEAR(glow->getYPosition().d_scale, -0.096f, 1e-3f);
    EXPECT_FLOAT_EQ(glow->getWidth().d_scale, 0.045f * 1.5f);

    selection->SetTarget(far->GetMID(), false);
    Tick();
    EXPECT_EQ(Blips().size(), 1u);
    EXPECT_FALSE(glow->isVisible()) << "out of range";
}

TEST_F(Radar, TheMarkedObjectPingsAndTheRingGrowsAndFades)
{
    Person* contact = m_world.Add(Faction_Neutral, Ogre::Vector3(100, 0, 0));
    m_radar->SetMarkedMobile(contact->GetMID());
    Tick();
    CEGUI::Window* ping = UISystem::FindWindow("Radar/Ping");
    ASSERT_TRUE(ping->isVisible());
    EXPECT_NEAR(ping->getXPosition().d_scale, 0.096f, 1e-3f);
    const float base = 0.1f;
    // The ring grows from its base size to four times that in a second while
    // fading out, then starts again.
    float scale = ping->getWidth().d_scale / base;
    m_world.Frames(1, 0.2f);
    EXPECT_NEAR(ping->getWidth().d_scale / base, scale + 0.6f, 1e-3f);
    EXPECT_NEAR(ping->getAlpha(), 1.0f - (scale + 0.6f - 1.0f) / 3.0f, 1e-3f);
    m_world.Frames(5, 0.2f);
    EXPECT_GE(ping->getWidth().d_scale / base, 1.0f);
    EXPECT_LE(ping->getWidth().d_scale / base, 4.0f);

    // The mark leaves with its object's scene and a cleared mark hides it.
    m_radar->ClearMarkedMobile();
    Tick();
    EXPECT_FALSE(ping->isVisible());
}

TEST_F(Radar, TheTroopPanelShowsTwentyBarsByHealthAndCountsAll)
{
    m_radar->SetTroopDisplay(true);
    m_radar->SetTroopIcon(Faction_Ostravine);
    auto troop = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    troop->GetCombatData()->LoadXML(ParseXml("<combat_data><is_troop>true</is_troop></combat_data>"));
    for (int i = 0; i < 25; ++i)
    {
        Person* soldier = m_world.AddPerson(*troop, Ogre::Vector3(-3.0f * i, 0, 30));
        soldier->SetFaction(Faction_Ostravine);
        HealthData* health = soldier->GetHealthData();
        health->m_maxHealth = 100.0f;
        health->m_health = 100.0f - 3.0f * i;
    }
    // Not counted: the pirate's soldier.
    m_world.AddPerson(*troop, Ogre::Vector3(0, 0, 60))->SetFaction(Faction_Pirate);
    m_world.Frames(1, 0.5f);
    EXPECT_TRUE(UISystem::FindWindow("Radar/Units")->isVisible());
    EXPECT_EQ(std::string(UISystem::FindWindow("Radar/Units/Display/TroopNum")->getText().c_str()), "25");
    EXPECT_EQ(std::string(UISystem::FindWindow("Radar/Units/Display/TroopIcon")->getProperty("Image").c_str()),
              "TaharezLook/TroopOstravine");
    for (int i = 1; i <= 20; ++i)
    {
        CEGUI::Window* bar = UISystem::FindWindow("Radar/Units/Display/Health" + std::to_string(i));
        ASSERT_TRUE(bar->isVisible()) << i;
        // The healthiest first.
        const float fraction = (100.0f - 3.0f * (i - 1)) / 100.0f;
        EXPECT_NEAR(bar->getArea().d_min.d_y.d_scale, (1.0f - fraction) * 0.8f + 0.1f, 1e-4f) << i;
    }
    EXPECT_EQ(m_world.NewAsserts(), 0);

    // A bad faction asserts and leaves the icon.
    m_radar->SetTroopIcon(9);
    EXPECT_EQ(m_world.NewAsserts(), 1);
    EXPECT_EQ(std::string(UISystem::FindWindow("Radar/Units/Display/TroopIcon")->getProperty("Image").c_str()),
              "TaharezLook/TroopOstravine");
}

// The troop panel comes up with the radar while the player's mission is
// an invasion of the planet he stands on, and not otherwise.
TEST_F(Radar, ThePlayersInvasionOfThisPlanetBringsUpTheTroopPanel)
{
    // The landscape is the surface of the planet of its name; another
    // planet beside it.
    Stellar space;
    space.SetName("Velmora");
    std::vector<std::unique_ptr<::Planet>> planets;
    int mid = 9001;
    for (const char* name : {"test scene", "Ashkar Prime"})
    {
        planets.push_back(std::make_unique<::Planet>());
        planets.back()->LoadXML(ParseXml(std::string("<planet><name>") + name + "</name><MID>" + std::to_string(mid++) +
                                         "</MID><planet_type>rocky</planet_type>"
                                         "<planet_size_type>tiny moon</planet_size_type>"
                                         "<space_material>Rock</space_material>"
                                         "<galaxy_view_material>Rock</galaxy_view_material>"
                                         "<resource_extraction_rate>1</resource_extraction_rate>"
                                         "<surface_gravity>1</surface_gravity><surface_temp>20</surface_temp>"
                                         "</planet>"));
        PutInScene(space, planets.back().get());
    }
    const MID here = planets[0]->GetMID();
    const MID elsewhere = planets[1]->GetMID();
    CEGUI::Window* units = UISystem::FindWindow("Radar/Units");
    const struct
    {
        int type;
        int stage;
        MID planet;
        bool shown;
        const char* what;
    } rows[] = {
        {MissionType_Invasion, MissionStage_AssignedUnderway, here, true, "invading this planet"},
        {MissionType_AlienPlanetInvasion, MissionStage_AssignedUnderway, here, true, "freeing it from the aliens"},
        {MissionType_Invasion, MissionStage_AssignedUnderway, elsewhere, false, "invading another planet"},
        {MissionType_Invasion, MissionStage_AssignedReportToContact, here, false, "still to report"},
        {MissionType_SurveyPlanet, MissionStage_AssignedUnderway, here, false, "a survey"},
    };
    for (const auto& row : rows)
    {
        auto made = std::make_unique<Mission>(row.type, Faction_Ostravine);
        made->SetStage(row.stage);
        made->SetTargetPlanetMID(row.planet);
        // Looked at already: the mission log stays shut.
        made->SetViewedByPlayer(true);
        made->SetAssignedTo(m_player->GetMID());
        const Mission* mission = MissionSystem::Get()->RegisterMission(std::move(made));
        m_player->GetMissionData()->AddMission(mission);
        // The radar comes back by itself and looks at the mission then.
        UISystem::Get()->SetScreenActive(UIScreen_Radar, false, false);
        m_world.Frames(2, kRadarDt);
        ASSERT_TRUE(m_radar->IsActive()) << row.what;
        EXPECT_EQ(units->isVisible(), row.shown) << row.what;
        if (row.shown)
        {
            EXPECT_EQ(std::string(UISystem::FindWindow("Radar/Units/Display/TroopIcon")->getProperty("Image").c_str()),
                      "TaharezLook/TroopOstravine")
                << row.what;
        }
        m_player->GetMissionData()->RemoveMission(mission->GetMissionId());
        MissionSystem::Get()->DeleteAllMissions();
    }
    EXPECT_EQ(m_world.NewAsserts(), 0);
    for (auto& planet : planets)
        TakeFromScene(space, planet.get());
}

// The contact the player must report to is marked with the ping; once he
// has reported, the mission marks nothing on a planet.
TEST_F(Radar, TheContactToReportToIsMarked)
{
    Person* contact = m_world.Add(Faction_Ostravine, Ogre::Vector3(50, 0, 0));
    auto made = std::make_unique<Mission>(MissionType_Invasion, Faction_Ostravine);
    made->SetStage(MissionStage_AssignedReportToContact);
    made->SetContact(contact->GetMID());
    made->SetAssignedTo(m_player->GetMID());
    // Looked at already: the mission log stays shut.
    made->SetViewedByPlayer(true);
    Mission* mission = MissionSystem::Get()->RegisterMission(std::move(made));
    m_player->GetMissionData()->AddMission(mission);
    m_world.Frames(1, 3.0f);
    EXPECT_EQ(m_radar->GetMarkedMobile(), contact->GetMID());
    Tick();
    CEGUI::Window* ping = UISystem::FindWindow("Radar/Ping");
    ASSERT_TRUE(ping->isVisible());
    EXPECT_NEAR(ping->getXPosition().d_scale, 0.048f, 1e-3f);

    // Reported: underway on a planet, nothing of the mission is marked.
    mission->SetStage(MissionStage_AssignedUnderway);
    m_radar->ClearMarkedMobile();
    m_world.Frames(1, 3.0f);
    EXPECT_EQ(m_radar->GetMarkedMobile(), 0);
    m_player->GetMissionData()->RemoveMission(mission->GetMissionId());
    MissionSystem::Get()->DeleteAllMissions();
}

// In a station the radar marks the way out: the player's own ship for a
// space battle under way, the nearest drop ship for an invasion, and his own
// ship until he has done or given up the space tutorial.
TEST(RadarInAStation, TheWayOutOfTheStationIsMarked)
{
    PersonHudWorld world(Scene::KindStation);
    Person* player = world.AddPlayer();
    UIRadar* radar = world.GetScreen<UIRadar>();
    // Ships and drop ships as the radar sees them: their kind and place.
    struct Parked : public Mobile
    {
        Parked(MobileType type, MID mid, const Ogre::Vector3& at) : Mobile(type, false)
        {
            m_MID = mid;
            m_name = "parked";
            m_boundingRadius = 3.0f;
            SetStoredPosition(at);
            UniverseSystem::Get()->AddMobile(this);
        }
    };
    Parked own(MobileType_Ship, 7001, Ogre::Vector3(30, 0, 0));
    Parked farLander(MobileType_DropShip, 7002, Ogre::Vector3(0, 0, 40));
    Parked nearLander(MobileType_DropShip, 7003, Ogre::Vector3(-20, 0, 0));
    for (Mobile* parked : std::initializer_list<Mobile*>{&own, &farLander, &nearLander})
        PutInScene(world.GetScene(), parked);
    player->GetPossessionData()->SetShipMID(own.GetMID());
    world.Frames(1, 0.1f);
    ASSERT_TRUE(radar->IsActive()) << "shown for a person on foot";
    const int spaceTutorialDone = GetEnum(EnumMap::StoryFlag, "Tutorial_SpaceTutorialComplete");
    const struct
    {
        int missionType;  // 0: none
        bool tutorialDone;
        MID marked;
        const char* what;
    } rows[] = {
        {MissionType_SpaceBattle, true, 7001, "a space battle: his ship"},
        {MissionType_Invasion, true, 7003, "an invasion: the nearer drop ship"},
        {0, false, 7001, "before the space tutorial: his ship"},
        {0, true, 0, "after it, without a mission: nothing"},
    };
    for (const auto& row : rows)
    {
        Mission* mission = nullptr;
        if (row.missionType != 0)
        {
            auto made = std::make_unique<Mission>(row.missionType, Faction_Ostravine);
            made->SetStage(MissionStage_AssignedUnderway);
            made->SetAssignedTo(player->GetMID());
            made->SetViewedByPlayer(true);
            mission = MissionSystem::Get()->RegisterMission(std::move(made));
            player->GetMissionData()->AddMission(mission);
        }
        if (row.tutorialDone)
            player->GetMissionData()->AddStoryFlag(spaceTutorialDone);
        else
            player->GetMissionData()->RemoveStoryFlag(spaceTutorialDone);
        radar->ClearMarkedMobile();
        world.Frames(1, 3.0f);
        EXPECT_EQ(radar->GetMarkedMobile(), row.marked) << row.what;
        if (mission)
            player->GetMissionData()->RemoveMission(mission->GetMissionId());
        MissionSystem::Get()->DeleteAllMissions();
    }
    for (Mobile* parked : std::initializer_list<Mobile*>{&own, &farLander, &nearLander})
        TakeFromScene(world.GetScene(), parked);
}

TEST_F(Radar, ItSlidesAwayBehindACoveringScreenAndComesBack)
{
    UISystem* ui = UISystem::Get();
    // The talk window (the bounty list, also covering, opens only with
    // bands out).
    ui->SetScreenActive(UIScreen_Communicate, true, false);
    m_world.Frames(1, kRadarDt);
    EXPECT_FALSE(m_radar->IsActive());
    EXPECT_TRUE(m_radar->IsSlidingOut());
    m_world.Frames(30, kRadarDt);
    ui->SetScreenActive(UIScreen_Communicate, false, false);
    m_world.Frames(1, kRadarDt);
    EXPECT_TRUE(m_radar->IsActive());
    EXPECT_TRUE(m_radar->IsSlidingIn());

    // In a ship the radar stays away.
    CameraSystem::Get()->SetWatchedMID(0);
    ui->SetScreenActive(UIScreen_Radar, false, false);
    m_world.Frames(5, kRadarDt);
    EXPECT_FALSE(m_radar->IsActive());
}
