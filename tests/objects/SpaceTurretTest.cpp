// Space turrets in a star system on real Bullet and Ogre: a turret mounted
// on a battleship draws hostile ships only (inside its cone when it has
// one), leads a moving ship by the bullet's flight time, fires in bursts of
// 4 (8 once researched), prefers ships that hurt its ship, and without a
// mounting ship chooses nothing. Saved turrets keep only what a save needs.
#include <gtest/gtest.h>

#include <OgreMath.h>

#include <memory>
#include <vector>

#include "combat/Bullet.h"
#include "combat/BulletSystem.h"
#include "combat/HealthData.h"
#include "core/MathUtil.h"
#include "objects/SpaceTurret.h"
#include "objects/SpaceTurretAutoControl.h"
#include "objects/SpaceTurretFactory.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "app/GameFlightWorld.h"
#include "objects/Person.h"
#include "world/Station.h"
#include "world/UniverseSystem.h"
#include "support/ShipWorld.h"

namespace
{
constexpr float kSpaceTurretDt = 1.0f / 60.0f;

const char* const kSpaceTurretBullets = R"(<bullets>
  <bullet><name>bolt</name><head_material>BaseWhiteNoLighting</head_material>
    <trail_material>BaseWhiteNoLighting</trail_material><trail_length>10</trail_length>
    <trail_initial_length>1</trail_initial_length></bullet>
</bullets>)";

// Bullets at 500 units a second reaching 3000, ten shots a second, no spread.
const char* const kSpaceTurretTemplates = R"(<spaceturrets>
  <spaceturret><template>gun</template><name>Gun</name><mesh>SpaceTurret.mesh</mesh>
    <turn_rate>30</turn_rate><muzzle_flash_material></muzzle_flash_material>
    <weapon_stats><fire_type>Bullet</fire_type><damage>20</damage><damage_type>Energy</damage_type>
      <bullet_desc>bolt</bullet_desc><speed>500</speed><range>3000</range><fire_delay>0.1</fire_delay>
      <degrees_inaccuracy>0</degrees_inaccuracy></weapon_stats>
    <fire_offset>0 0 0</fire_offset><m_bIsBattleShipTurret>true</m_bIsBattleShipTurret>
    <no_fire_sound>true</no_fire_sound></spaceturret>
  <spaceturret><template>cone</template><name>Cone</name><mesh>SpaceTurret.mesh</mesh>
    <turn_rate>30</turn_rate><muzzle_flash_material></muzzle_flash_material>
    <weapon_stats><fire_type>Bullet</fire_type><damage>20</damage><damage_type>Energy</damage_type>
      <bullet_desc>bolt</bullet_desc><speed>500</speed><range>3000</range><fire_delay>0.1</fire_delay>
      <degrees_inaccuracy>0</degrees_inaccuracy></weapon_stats>
    <fire_offset>0 0 0</fire_offset><fire_axis>0 0 -1</fire_axis><deg_max_fire_angle>45</deg_max_fire_angle>
    <m_bIsBattleShipTurret>true</m_bIsBattleShipTurret><no_fire_sound>true</no_fire_sound></spaceturret>
  <spaceturret><template>station gun</template><name>Station Gun</name><mesh>SpaceTurret.mesh</mesh>
    <turn_rate>30</turn_rate><muzzle_flash_material></muzzle_flash_material>
    <weapon_stats><fire_type>Bullet</fire_type><damage>20</damage><damage_type>Energy</damage_type>
      <bullet_desc>bolt</bullet_desc><speed>500</speed><range>3000</range><fire_delay>0.1</fire_delay>
      <degrees_inaccuracy>0</degrees_inaccuracy></weapon_stats>
    <fire_offset>0 0 0</fire_offset><no_fire_sound>true</no_fire_sound></spaceturret>
</spaceturrets>)";

class SpaceTurretWorld : public ::testing::Test
{
protected:
    SpaceTurretWorld()
    {
        m_scene = world.MakeFlightScene("Testing");
        BulletSystem::Get()->m_descriptionPath = world.Write("media/bullet.xml", kSpaceTurretBullets);
        BulletSystem::Get()->Init();
        SpaceTurretFactory::Get()->LoadXML(ParseElement(kSpaceTurretTemplates));
        // The mounting battleship lies far below the line of fire.
        m_battleship = world.EnterShip("battleship", m_scene, Ogre::Vector3(0.0f, -400.0f, 0.0f));
        MathUtil::SeedRandom(7);
    }
    ~SpaceTurretWorld() override { BulletSystem::Get()->DestroyAllBullets(); }

    // A turret of the template at the origin mounted on the battleship.
    SpaceTurret* Turret(const std::string& templateName, bool mounted = true) const
    {
        SpaceTurret* turret = SpaceTurretFactory::Get()->Instantiate(templateName);
        turret->SetFaction(m_battleship->GetFaction());
        if (mounted)
            turret->SetMountedToShip(m_battleship->GetMID());
        SceneSystem::Get()->EnterScene(turret, m_scene, Ogre::Vector3::ZERO);
        return turret;
    }

    // A pilot aboard the battleship, who judges its fights.
    void BoardPilot()
    {
        auto* pilot = new Person(m_crewman);
        pilot->SetFaction(m_battleship->GetFaction());
        SceneSystem::Get()->EnterScene(pilot, m_scene, m_battleship->GetPosition());
        m_battleship->SetPilotMID(pilot->GetMID());
        SceneSystem::Get()->EnterShip(pilot, m_battleship->GetMID());
    }

    // A ship of a faction hostile to the battleship's.
    Ship* Hostile(const Ogre::Vector3& at) { return world.EnterShip("scout", m_scene, at); }

    // Frames of the turret, the clock and the physics; the shots stay where
    // they were fired.
    void Run(SpaceTurret* turret, float seconds) const
    {
        for (int i = 0; i < static_cast<int>(seconds / kSpaceTurretDt); ++i)
        {
            world.SetGameTime(world.GameTime() + kSpaceTurretDt);
            turret->Update(kSpaceTurretDt);
            PhysicsSystem::Get()->Tick(kSpaceTurretDt);
        }
    }

    // Takes an object out of the star system and deletes it.
    void Remove(Mobile* mobile) const
    {
        mobile->RemoveFromScene();
        TakeFromScene(*m_scene, mobile);
        delete mobile;
    }

    static std::vector<Bullet*> ShotsOf(const SpaceTurret* turret)
    {
        std::vector<Bullet*> shots;
        for (Bullet* bullet : BulletSystem::Get()->GetBullets())
            if (bullet->m_shooterMID == turret->GetMID())
                shots.push_back(bullet);
        return shots;
    }

    shiptest::ShipWorld world;
    Stellar* m_scene = nullptr;
    Ship* m_battleship = nullptr;
    const Person m_crewman;
};
}

TEST_F(SpaceTurretWorld, AConeTurretIgnoresShipsOutsideItsConeAndAPlainOneNone)
{
    ASSERT_EQ(FactionSystem::Get()->GetRelation(Faction_Ostravine, m_battleship->GetFaction()), Relation_Hostile);
    const struct
    {
        const char* turret;
        float degreesOffAxis;
        bool valid;
    } cases[] = {{"cone", 40.0f, true}, {"cone", 50.0f, false}, {"gun", 50.0f, true}, {"gun", 170.0f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.turret) + " " + std::to_string(c.degreesOffAxis));
        SpaceTurret* turret = Turret(c.turret);
        const float a = Ogre::Degree(c.degreesOffAxis).valueRadians();
        Ship* ship = Hostile(Ogre::Vector3(std::sin(a), 0.0f, -std::cos(a)) * 800.0f);
        PhysicsSystem::Get()->Tick(kSpaceTurretDt);
        EXPECT_EQ(turret->GetAutoControl()->IsValidTarget(m_battleship, ship, 3000.0f * 3000.0f), c.valid);
        Run(turret, 1.2f);
        EXPECT_EQ(turret->GetAutoControl()->GetTarget(), c.valid ? ship->GetMID() : 0);
        Remove(ship);
        Remove(turret);
    }
}

TEST_F(SpaceTurretWorld, AMovingShipIsLedByTheBulletsFlightTime)
{
    SpaceTurret* turret = Turret("gun");
    // 1000 units out, flying along -z at 50 units a second: at 500 units a
    // second the bullet needs 2 s, give or take 0.7 s.
    Ship* ship = Hostile(Ogre::Vector3(1000.0f, 0.0f, 0.0f));
    ship->Body().SetVelocity(50.0f);
    Run(turret, 3.0f);
    const std::vector<Bullet*> shots = ShotsOf(turret);
    ASSERT_GE(shots.size(), 3u);
    float least = 10.0f;
    float most = -10.0f;
    for (const Bullet* shot : shots)
    {
        const Ogre::Vector3 d = shot->m_initialVelocity.normalisedCopy();
        // Where the aim line crosses the ship's path, in seconds of flight.
        const float lead = -d.z / d.x * 1000.0f / 50.0f;
        least = std::min(least, lead);
        most = std::max(most, lead);
    }
    EXPECT_GE(least, 1.3f - 0.05f);
    EXPECT_LE(most, 2.7f + 0.05f);
    EXPECT_GT(most - least, 0.1f) << "the lead jitters from shot to shot";
}

TEST_F(SpaceTurretWorld, ABurstWindowAllowsFourShotsOrEightOnceResearched)
{
    for (const bool researched : {false, true})
    {
        SCOPED_TRACE(researched);
        if (researched)
            CommandSystem::Get()->UnlockTech(TechType_SpaceTurretPower);
        SpaceTurret* turret = Turret("gun");
        Ship* ship = Hostile(Ogre::Vector3(0.0f, 0.0f, -1500.0f));
        // Ten shots a second for the shortest window of 3 s.
        Run(turret, 2.9f);
        const std::vector<Bullet*> shots = ShotsOf(turret);
        ASSERT_EQ(shots.size(), researched ? 8u : 4u);
        for (const Bullet* shot : shots)
        {
            EXPECT_EQ(shot->m_ignoredMID, m_battleship->GetMID());
            EXPECT_FLOAT_EQ(shot->m_damageMultiplier, researched ? 1.5f : 1.0f);
        }
        BulletSystem::Get()->DestroyAllBullets();
        Remove(ship);
        Remove(turret);
    }
}

// A battleship's turret has no actor of its own, a station's has one; both
// find their line of fire to a hostile ship clear and open fire, and neither
// reports anything on the way (its own body is never in its way).
TEST_F(SpaceTurretWorld, TurretsWithAndWithoutTheirOwnActorFireAtAHostileWithoutAReport)
{
    const struct
    {
        const char* turret;
        bool ownActor;
    } cases[] = {{"gun", false}, {"station gun", true}};
    BoardPilot();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.turret);
        SpaceTurret* turret = Turret(c.turret);
        EXPECT_EQ(turret->Body().GetActor() != nullptr, c.ownActor);
        Ship* ship = Hostile(Ogre::Vector3(0.0f, 0.0f, -1200.0f));
        PhysicsSystem::Get()->Tick(kSpaceTurretDt);
        const int before = world.Asserts();
        Run(turret, 1.0f);
        EXPECT_EQ(turret->GetAutoControl()->GetTarget(), ship->GetMID());
        EXPECT_FALSE(ShotsOf(turret).empty());
        EXPECT_EQ(world.Asserts(), before);
        BulletSystem::Get()->DestroyAllBullets();
        Remove(ship);
        Remove(turret);
    }
}

TEST(SpaceTurretBursts, AnOutnumberedSideFiresLongerBurstsWithSteadierLeads)
{
    const struct
    {
        float ratio;
        bool researched;
        int shots;
        float jitter;
    } cases[] = {{1.0f, false, 4, 1.0f},   {3.0f, false, 4, 1.0f}, {0.25f, false, 7, 0.5f},
                 {0.75f, false, 5, 0.75f}, {1.0f, true, 8, 1.0f},  {0.01f, true, 16, 0.5f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(SpaceTurretAutoControl::GetBurstLimit(c.ratio, c.researched), c.shots);
        EXPECT_FLOAT_EQ(SpaceTurretAutoControl::GetLeadJitterFactor(c.ratio), c.jitter);
    }
}

TEST_F(SpaceTurretWorld, AlienTurretsGetNoResearchedDamage)
{
    CommandSystem::Get()->UnlockTech(TechType_SpaceTurretPower);
    SpaceTurret* turret = Turret("gun");
    turret->SetFaction(Faction_Alien);
    Ship* ship = Hostile(Ogre::Vector3(0.0f, 0.0f, -1000.0f));
    ASSERT_EQ(turret->FireAt(ship, ship->GetPosition()), 1);
    EXPECT_EQ(turret->FireAt(ship, ship->GetPosition()), 0) << "the gun reloads";
    ASSERT_EQ(ShotsOf(turret).size(), 1u);
    EXPECT_FLOAT_EQ(ShotsOf(turret)[0]->m_damageMultiplier, 1.0f);
}

TEST_F(SpaceTurretWorld, AShipThatHurtTheMountingShipWeighsOneMoreForEveryTenDamage)
{
    SpaceTurret* turret = Turret("gun");
    Ship* ship = Hostile(Ogre::Vector3(0.0f, 0.0f, -2500.0f));
    const int plain = turret->GetAutoControl()->GetTargetWeight(ship, m_battleship);
    EXPECT_EQ(plain, 2) << "far out: 1 for the distance and 1";
    m_battleship->GetHealthData()->OnDamaged(ship->GetMID(), ship->GetFaction(), 35.0f, 1, Ogre::ColourValue::Red);
    EXPECT_EQ(turret->GetAutoControl()->GetTargetWeight(ship, m_battleship), plain + 3);
}

TEST_F(SpaceTurretWorld, AnUnmountedTurretChoosesNoTargetAndSaysSoAtEachCheck)
{
    SpaceTurret* turret = Turret("gun", false);
    Hostile(Ogre::Vector3(0.0f, 0.0f, -500.0f));
    const int before = LogSystem::Get()->GetCountedAssertTotal();
    Run(turret, 2.5f);
    EXPECT_EQ(turret->GetAutoControl()->GetTarget(), 0);
    EXPECT_TRUE(ShotsOf(turret).empty());
    EXPECT_GE(LogSystem::Get()->GetCountedAssertTotal() - before, 2);
}

TEST_F(SpaceTurretWorld, ASavedTurretHoldsItsTemplateMountAndOnlyAFalseAutoControl)
{
    SpaceTurret* turret = Turret("cone");
    XmlElement saved = turret->SaveXML("SpaceTurret");
    EXPECT_EQ(ChildText(saved, "spaceturret_instance"), "cone");
    EXPECT_EQ(ChildText(saved, "mid_mounted_to_ship"), std::to_string(m_battleship->GetMID()));
    EXPECT_FALSE(saved.GetChild("auto_controlled"));
    EXPECT_FALSE(saved.GetChild("weapon_stats"));

    // A turret saved without its automatic control comes back without it,
    // stays without it once it enters the scene (and so fires at nothing in
    // its cone), and says so again when saved.
    const XmlElement withControl = turret->SaveXML("SpaceTurret");
    saved.AddTextChild("auto_controlled", "false");
    Remove(turret);
    auto* loaded = new SpaceTurret();
    loaded->LoadXML(saved);
    EXPECT_EQ(loaded->GetMountedToShip(), m_battleship->GetMID());
    EXPECT_FLOAT_EQ(loaded->GetMaxFireAngle(), 45.0f);
    EXPECT_FLOAT_EQ(loaded->GetWeaponStats().GetRange(), 3000.0f);
    SceneSystem::Get()->EnterScene(loaded, m_scene, Ogre::Vector3::ZERO);
    ASSERT_EQ(loaded->GetScene(), m_scene);
    EXPECT_FALSE(loaded->HasAutoControl());
    Hostile(Ogre::Vector3(0.0f, 0.0f, -500.0f));
    Run(loaded, 2.5f);
    EXPECT_TRUE(ShotsOf(loaded).empty());
    EXPECT_EQ(ChildText(loaded->SaveXML("SpaceTurret"), "auto_controlled"), "false");

    // Saved with it (the key left out), it takes control on entering.
    Remove(loaded);
    auto* controlled = new SpaceTurret();
    controlled->LoadXML(withControl);
    SceneSystem::Get()->EnterScene(controlled, m_scene, Ogre::Vector3::ZERO);
    EXPECT_TRUE(controlled->HasAutoControl());
}

TEST_F(SpaceTurretWorld, AStationsTurretsJudgeTheFightByItsCommunicationsOfficer)
{
    GameFlightWorld::Install();
    Ship* stationShip = world.EnterShip("station", m_scene, Ogre::Vector3(0.0f, 400.0f, 0.0f));
    ASSERT_TRUE(stationShip && stationShip->IsStation());
    stationShip->SetFaction(m_battleship->GetFaction());
    const Person crewman;
    auto* officer = new Person(crewman);
    ASSERT_NE(officer->GetMID(), 0);
    Station* station = world.MakeScene<Station>(stationShip->GetName(), false);
    UniverseSystem::Get()->AddDynamicStation(station);
    officer->SetFaction(stationShip->GetFaction());
    PutInScene(*station, officer);
    SpaceTurret* turret = Turret("station gun");
    turret->SetMountedToShip(stationShip->GetMID());
    // No enemy anywhere near: judged by someone, the station's side is far
    // the stronger; judged by nobody, the sides count as even, reported.
    const struct
    {
        MID officer;
        float ratio;
        int asserts;
    } cases[] = {{officer->GetMID(), 100.0f, 0}, {0, 1.0f, 1}, {987654, 1.0f, 1}, {officer->GetMID(), 100.0f, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.officer);
        // Past the few seconds after a ship's arrival and the cached ratio.
        world.SetGameTime(world.GameTime() + 10.0f);
        station->SetCommunicationsOfficer(c.officer);
        const int before = LogSystem::Get()->GetCountedAssertTotal();
        EXPECT_FLOAT_EQ(turret->GetAutoControl()->GetForceRatio(), c.ratio);
        EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal() - before, c.asserts);
    }
    UniverseSystem::Get()->RemoveDynamicStation(station);
}
