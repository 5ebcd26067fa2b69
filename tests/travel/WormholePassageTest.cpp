// Wormhole passages on Ogre and Bullet: the links between star systems that
// wormholes make as they enter their scenes, the speed and roll of a tunnel
// by its stability, the difficulty and the energy fluctuations, the wall that
// hurts and turns back a ship straying from the centre line, the way out at
// the tunnel's end, and the tunnel drawn along the stable points.
#include <gtest/gtest.h>

#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreSubEntity.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <cmath>
#include <string>

#include "app/GameFlightWorld.h"
#include "app/GameJumpWorld.h"
#include "combat/CombatSystem.h"
#include "core/PlayerControl.h"
#include "combat/HealthData.h"
#include "objects/Wormhole.h"
#include "objects/WormholeFactory.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "support/ShipWorld.h"
#include "core/LogSystem.h"
#include "travel/WormholeSystem.h"
#include "world/UniverseSystem.h"

using shiptest::ShipWorld;

namespace
{
// The two templates share a mesh and differ in stability, which decides how far ahead of the
// partner a ship comes out: 2000 for the stable one, 5000 for the chaotic one.
const char* const kPassageTemplates =
    "<wormholes>"
    "<wormhole><template>gate</template><name>Gate</name><mesh>WormholeRing.mesh</mesh>"
    "<stability>Stable</stability></wormhole>"
    "<wormhole><template>rift</template><name>Rift</name><mesh>WormholeRing.mesh</mesh>"
    "<stability>Chaotic</stability></wormhole>"
    "</wormholes>";

// The tunnel space's own keys: a path from the origin down -z, bending.
std::string TunnelSpace(const std::string& name, const std::string& stability)
{
    // The three stable points make two stretches, the first 4000 long and the second about 4011
    // because it also drifts 300 in x. The exit lies exactly on the last point. Later tests repeat
    // these points, the roll adjustment of 20 and the fog end of 25000 as literals, so a change
    // here has to be carried over to them.
    return "<stellar><name>" + name +
           "</name><galaxy>Inner "
           "Reach</galaxy><skybox>Sky</skybox><allow_pirates>false</allow_pirates><fog_dist_end>25000</fog_dist_end>"
           "<stable_point>0 0 0</stable_point><stable_point>0 0 -4000</stable_point>"
           "<stable_point>300 0 -8000</stable_point><wormhole_exit>300 0 -8000</wormhole_exit>"
           "<wormhole_stability>" +
           stability + "</wormhole_stability><wormhole_roll_adjustment>20</wormhole_roll_adjustment></stellar>";
}

// The wormhole and combat systems are singletons that outlive a test, so the fixture puts them
// back to a known state both before and after each one.
class Passage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GameJumpWorld::Install();
        GameFlightWorld::Install();
        m_wormholes = WormholeSystem::Get();
        m_wormholes->ResetState();
        // Medium is the difficulty at which speeds, accelerations and roll rates carry no extra
        // factor, so tests that set nothing can expect the plain figures.
        CombatSystem::Get()->SetSpaceDifficulty(CombatSystem::DifficultyMedium);
        WormholeFactory::Get()->LoadXML(ParseElement(kPassageTemplates));
    }
    void TearDown() override
    {
        m_wormholes->ResetState();
        CombatSystem::Get()->SetSpaceDifficulty(CombatSystem::DifficultyMedium);
    }

    // The tunnel space as the current scene, and the star systems either side
    // in the universe.
    Stellar* MakeTunnel(const std::string& stability, bool inWindow = false)
    {
        // The universe comes before the flight scene, and tests that call this helper later look
        // up Velmora and Ashkar by name in it.
        m_world.LoadUniverse("<universe><stellar><name>Velmora</name><galaxy>Inner Reach</galaxy></stellar>"
                             "<stellar><name>Ashkar</name><galaxy>Inner Reach</galaxy></stellar></universe>");
        Stellar* tunnel = m_world.MakeFlightScene("Velmora Ashkar Passage", inWindow);
        // The scene already exists under this name, and loading the XML gives it its path, exit
        // and stability. A test can load it again to change the stability of the same scene.
        tunnel->LoadXML(ParseElement(TunnelSpace("Velmora Ashkar Passage", stability)));
        return tunnel;
    }

    // As a member it is built before SetUp runs, so the world is there when the systems are
    // fetched and the templates loaded.
    ShipWorld m_world;
    // Points at the singleton and is not owned, so nothing here deletes it.
    WormholeSystem* m_wormholes = nullptr;
};
}

// Follows a link through its life: one end present, both ends present, one end unregistered, and
// finally a link that just one side names.
TEST_F(Passage, APairIsLinkedWhenItsSecondWormholeEntersItsSceneAndBothWaysAfter)
{
    Stellar* velmora = m_world.MakeScene<Stellar>("Velmora", false);
    Stellar* ashkar = m_world.MakeScene<Stellar>("Ashkar", false);
    Wormhole* far = WormholeFactory::Get()->Instantiate("gate");
    Wormhole* near = WormholeFactory::Get()->Instantiate("gate");
    // The own side's planet is given before the partner's, so the two calls for a pair swap these
    // names while the passage name stays the same. The partner's MID is valid as soon as it is
    // instantiated, before it enters a scene.
    WormholeFactory::SetWormholeLink(far, near->GetMID(), "Ashkar Prime", "Velmora Prime", "Velmora Ashkar Passage");
    SceneSystem::Get()->EnterScene(far, ashkar, Ogre::Vector3::ZERO);
    EXPECT_TRUE(m_wormholes->GetLinkedStellars("Ashkar").empty()) << "its partner is not in the game yet";

    WormholeFactory::SetWormholeLink(near, far->GetMID(), "Velmora Prime", "Ashkar Prime", "Velmora Ashkar Passage");
    SceneSystem::Get()->EnterScene(near, velmora, Ogre::Vector3(0, 0, -3000));

    EXPECT_TRUE(m_wormholes->AreStellarsLinked("Velmora", "Ashkar"));
    EXPECT_TRUE(m_wormholes->AreStellarsLinked("Ashkar", "Velmora"));
    // The order of the arguments matters: the wormhole returned is the one standing in the first
    // system, so swapping them gives the other gate.
    EXPECT_EQ(m_wormholes->FindWormholeBetween(velmora, ashkar), near);
    EXPECT_EQ(m_wormholes->FindWormholeBetween(ashkar, velmora), far);
    EXPECT_EQ(m_wormholes->GetLinkedStellar(near), ashkar);

    // Taking out one end has to remove the link in both directions, or Ashkar would still count as
    // joined to a system that no longer leads back.
    m_wormholes->UnregisterWormholeLink(near);
    EXPECT_FALSE(m_wormholes->AreStellarsLinked("Velmora", "Ashkar"));
    EXPECT_FALSE(m_wormholes->AreStellarsLinked("Ashkar", "Velmora"));

    // Linking reads the wormholes' own data and never writes it: a gate whose
    // partner names nobody links the two systems and leaves the partner as
    // it was.
    Stellar* corvel = m_world.MakeScene<Stellar>("Corvel", false);
    Wormhole* silent = WormholeFactory::Get()->Instantiate("gate");
    // This gate enters with no link set, so it cannot start a link by itself. The link checked
    // below must come from the caller's entry.
    SceneSystem::Get()->EnterScene(silent, corvel, Ogre::Vector3::ZERO);
    Wormhole* caller = WormholeFactory::Get()->Instantiate("gate");
    WormholeFactory::SetWormholeLink(caller, silent->GetMID(), "Velmora Prime", "Corvel Prime",
                                     "Velmora Corvel Passage");
    SceneSystem::Get()->EnterScene(caller, velmora, Ogre::Vector3(0, 0, 3000));
    EXPECT_TRUE(m_wormholes->AreStellarsLinked("Velmora", "Corvel"));
    // MID 0 means no partner, and it has to stay that way although the two systems now count as
    // linked.
    EXPECT_EQ(silent->GetLinkedWormholeMID(), MID(0));
}

// The partner's MID belongs to a real object of the wrong type, so finding something under that
// MID is not enough: the system must also check that it is a wormhole.
TEST_F(Passage, AWormholeNamingSomethingElseAsItsPartnerIsReportedAndLinksNothing)
{
    Stellar* velmora = m_world.MakeFlightScene("Velmora");
    Ship* notAWormhole = m_world.EnterShip("scout", velmora, Ogre::Vector3(0, 0, -9000));
    Wormhole* gate = WormholeFactory::Get()->Instantiate("gate");
    WormholeFactory::SetWormholeLink(gate, notAWormhole->GetMID(), "Velmora Prime", "Ashkar Prime", "Nowhere");
    SceneSystem::Get()->EnterScene(gate, velmora, Ogre::Vector3(0, 0, -3000));

    EXPECT_TRUE(m_wormholes->GetLinkedStellars("Velmora").empty());
    EXPECT_NE(m_world.LogText().find("which is no wormhole"), std::string::npos);
    // The game goes on: the scene still runs its ships.
    m_world.RunFrames(3, 0.05f);
    // The faulty link costs the gate its connection but not its place in the scene.
    EXPECT_EQ(gate->GetOwnScene(), velmora);
}

// Into the tunnel: the way out is noted 2000 ahead of the partner gate, 5000
// for a chaotic one, exactly for the watched ship and scattered up to 400 a
// side for the others; a gate naming no tunnel space says so and keeps the
// ship where it is.
TEST_F(Passage, AShipEnteringAGateIsNotedToComeOutAheadOfItsPartnerFartherForAChaoticOne)
{
    // The passage is listed here as a bare system without stable points, since entering a gate
    // needs the tunnel scene to exist but this test never flies its path.
    m_world.LoadUniverse("<universe><stellar><name>Velmora</name><galaxy>Inner Reach</galaxy></stellar>"
                         "<stellar><name>Ashkar</name><galaxy>Inner Reach</galaxy></stellar>"
                         "<stellar><name>Velmora Ashkar Passage</name><galaxy>Inner Reach</galaxy></stellar>"
                         "</universe>");
    Stellar* velmora = UniverseSystem::Get()->GetStellar("Velmora", false);
    Stellar* ashkar = UniverseSystem::Get()->GetStellar("Ashkar", false);
    Stellar* tunnel = UniverseSystem::Get()->GetStellar("Velmora Ashkar Passage", false);
    ASSERT_TRUE(velmora && ashkar && tunnel);
    const Ogre::Vector3 partnerAt(1000, 0, 500);
    // A quarter turn about y points the partner's forward direction down -x. The exact way out is
    // then (-1000, 0, 500) for the stable gate and (-4000, 0, 500) for the chaotic one, so an exit
    // worked out without the partner's orientation would miss by far.
    const Ogre::Quaternion partnerFacing(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    struct Case
    {
        const char* what;
        const char* gate;
        const char* passage;
        bool watched;
        float distance;
    };
    // A distance of 0 marks the case in which the ship must stay where it is. The unwatched case
    // uses the same distance as the watched chaotic one, so the scatter is the one difference
    // between them.
    const Case cases[] = {
        {"a stable gate", "gate", "Velmora Ashkar Passage", true, 2000.0f},
        {"a chaotic gate", "rift", "Velmora Ashkar Passage", true, 5000.0f},
        {"a chaotic gate, unwatched", "rift", "Velmora Ashkar Passage", false, 5000.0f},
        {"a gate into no tunnel space", "gate", "Nowhere Passage", true, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The partner is a stable gate in every case, so the 5000 of a chaotic passage must come
        // from the gate the ship enters and not from the one it comes out of.
        Wormhole* far = WormholeFactory::Get()->Instantiate("gate");
        SceneSystem::Get()->EnterScene(far, ashkar, partnerAt, partnerFacing);
        Wormhole* near = WormholeFactory::Get()->Instantiate(c.gate);
        WormholeFactory::SetWormholeLink(near, far->GetMID(), "Velmora Prime", "Ashkar Prime", c.passage);
        SceneSystem::Get()->EnterScene(near, velmora, Ogre::Vector3(0, 0, -3000));
        Ship* ship = m_world.EnterShip("scout", velmora, Ogre::Vector3(0, 0, -2900));
        // Set before the entry because the way out, scattered or exact, is noted during
        // EnterWormhole. MID 0 means that no ship is watched.
        CameraSystem::Get()->SetWatchedMID(c.watched ? ship->GetMID() : 0);
        m_wormholes->EnterWormhole(near, ship);
        if (c.distance == 0.0f)
        {
            EXPECT_EQ(ship->GetOwnScene(), velmora);
            EXPECT_NE(m_world.LogText().find("leads into no tunnel space \"Nowhere Passage\""), std::string::npos);
            continue;
        }
        // No frame is run in between, so the move into the tunnel has to happen within the call
        // itself.
        EXPECT_EQ(ship->GetOwnScene(), tunnel);
        EXPECT_EQ(ship->GetWormholeExitScene(), "Ashkar");
        const Ogre::Vector3 exact = partnerAt + partnerFacing * Ogre::Vector3::NEGATIVE_UNIT_Z * c.distance;
        // The scatter is limited on each axis separately, so an unwatched ship may be up to about
        // 693 from the exact point when all three axes are at 400.
        const Ogre::Vector3 off = ship->GetWormholeExitPosition() - exact;
        if (c.watched)
            EXPECT_LT(off.length(), 0.01f);
        else
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_LE(std::fabs(off[axis]), 400.0f) << axis;
        EXPECT_TRUE(ship->GetWormholeExitOrientation().equals(partnerFacing, Ogre::Degree(0.5f)));
    }
    // The camera system is shared between tests and must not go on watching a ship of this one.
    CameraSystem::Get()->SetWatchedMID(0);
}

TEST_F(Passage, ATunnelsSpeedFollowsItsStabilityTheDifficultyAndTheEnergyFluctuations)
{
    struct Case
    {
        int stability;
        int difficulty;
        int fluctuations;
        float maxSpeed;
        float acceleration;
    };
    // Each row is a base value times a difficulty factor (0.75 easy, 1 medium, 1.3 hard) times 1
    // plus 0.15 for each fluctuation. Fluctuations add up and do not compound: three give 1.45, so
    // the hard stable row comes to 1500 * 1.3 * 1.45 = 2827.5. Speed and acceleration take the
    // same factors.
    const Case cases[] = {
        {Wormhole::Stable, CombatSystem::DifficultyMedium, 0, 1500.0f, 75.0f},
        {Wormhole::Fluctuating, CombatSystem::DifficultyEasy, 0, 1750.0f * 0.75f, 150.0f * 0.75f},
        {Wormhole::Chaotic, CombatSystem::DifficultyMedium, 1, 2250.0f * 1.15f, 200.0f * 1.15f},
        {Wormhole::Stable, CombatSystem::DifficultyHard, 3, 1500.0f * 1.3f * 1.45f, 75.0f * 1.3f * 1.45f},
        {Wormhole::AlienStellar, CombatSystem::DifficultyMedium, 0, 2000.0f, 75.0f},
    };
    for (const Case& c : cases)
    {
        // Clears the fluctuations of the row before, which would otherwise add to this row's
        // count.
        m_wormholes->ResetState();
        for (int i = 0; i < c.fluctuations; ++i)
            m_wormholes->AddEnergyFluctuation();
        CombatSystem::Get()->SetSpaceDifficulty(c.difficulty);
        EXPECT_FLOAT_EQ(m_wormholes->GetMaxSpeed(c.stability), c.maxSpeed) << c.stability << " " << c.difficulty;
        EXPECT_FLOAT_EQ(m_wormholes->GetAcceleration(c.stability), c.acceleration) << c.stability;
    }
}

TEST_F(Passage, TheTunnelRollsAShipByItsSpeedAndLeavesShipsElsewhereAlone)
{
    Stellar* tunnel = MakeTunnel("Stable");
    Ship* ship = m_world.EnterShip("scout", tunnel, Ogre::Vector3(0, 0, -100));
    ship->Body().SetVelocity(750.0f);
    // Half the top speed, adjustment 20, medium difficulty, calm galaxy.
    EXPECT_FLOAT_EQ(m_wormholes->GetRollRate(ship), 10.0f);
    CombatSystem::Get()->SetSpaceDifficulty(CombatSystem::DifficultyHard);
    // Difficulty acts twice here. The hard tunnel's top speed is 1950, so 750 is a smaller share
    // of it and gives about 7.69, which the hard roll factor of 1.5 then lifts to about 11.54.
    EXPECT_FLOAT_EQ(m_wormholes->GetRollRate(ship), 750.0f * 20.0f / (1500.0f * 1.3f) * 1.5f);

    // The physics turns it: after a second it has rolled about its axis.
    CombatSystem::Get()->SetSpaceDifficulty(CombatSystem::DifficultyMedium);
    const Ogre::Quaternion before = ship->GetOrientation();
    // With the ship's own turn rates at zero, a change in its orientation can only come from the
    // tunnel.
    ship->Body().SetTurnRates(0.0f, 0.0f, 0.0f);
    // Twenty steps of 0.05 make the one second. The ship's motion is updated before each tick so
    // that the tick moves it with the current roll.
    for (int i = 0; i < 20; ++i)
    {
        PhysicsSystem::Get()->UpdateMobileMotion(ship);
        PhysicsSystem::Get()->Tick(0.05f);
    }
    const Ogre::Vector3 up = ship->GetOrientation() * Ogre::Vector3::UNIT_Y;
    EXPECT_GT(Ogre::Vector3::UNIT_Y.angleBetween(up).valueDegrees(), 2.0f) << "the ship rolled";
    // An unchanged forward direction shows that the turn is a roll and not a pitch or yaw, which
    // would tilt the up vector as well.
    EXPECT_TRUE((before * Ogre::Vector3::NEGATIVE_UNIT_Z)
                    .positionEquals(ship->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z, 0.05f))
        << "it keeps its heading";

    Stellar* velmora = UniverseSystem::Get()->GetStellar("Velmora", false);
    Ship* outside = m_world.MakeShip("scout", velmora);
    outside->Body().SetVelocity(750.0f);
    // The speed is the same as inside the tunnel, so the exact zero comes from the scene the ship
    // is in.
    EXPECT_EQ(m_wormholes->GetRollRate(outside), 0.0f);
}

TEST_F(Passage, AShipStrayingFromThePathIsHurtAtMostOnceASecondSlowedAndTurnedBack)
{
    struct Case
    {
        const char* stability;
        int fluctuations;
        float speedBefore;
        float speedAfter;
    };
    // The wall halves the speed but not below 50: 80 would drop to 40 and is held at 50. In the
    // alien tunnel the ship keeps nine tenths. The first row must stay calm, because its hit
    // becomes the measure for the others.
    const Case cases[] = {
        {"Stable", 0, 1000.0f, 500.0f},
        {"Stable", 2, 80.0f, 50.0f},
        {"AlienStellar", 0, 1000.0f, 900.0f},
    };
    Stellar* tunnel = MakeTunnel("Stable");
    // What a calm tunnel's wall takes from a ship once the damage rules had
    // their say; energy fluctuations multiply it.
    float calmHit = -1.0f;
    // The minus one below zero damage means not measured yet, so the first pass fills in the calm
    // hit. Two fluctuations must then take three times as much.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.stability) + " " + std::to_string(c.fluctuations));
        tunnel->LoadXML(ParseElement(TunnelSpace("Velmora Ashkar Passage", c.stability)));
        m_wormholes->ResetState();
        for (int i = 0; i < c.fluctuations; ++i)
            m_wormholes->AddEnergyFluctuation();
        // 200 to the side of the first stretch of the path.
        Ship* ship = m_world.EnterShip("scout", tunnel, Ogre::Vector3(-200, 0, -1000));
        ship->Body().SetVelocity(c.speedBefore);
        const float health = ship->GetHealthData()->GetHealth();

        // This one call does the damage, the slowing and the turning, so the checks that follow
        // all read its result.
        m_wormholes->UpdateWormholeStellar(tunnel);
        const float hit = health - ship->GetHealthData()->GetHealth();
        if (calmHit < 0.0f)
            calmHit = hit;
        EXPECT_GT(hit, 0.0f);
        EXPECT_NEAR(hit, calmHit * static_cast<float>(c.fluctuations + 1), 0.01f);
        EXPECT_NEAR(ship->Body().GetVelocity(), c.speedAfter, 0.01f);
        // Turned towards the path 500 further on.
        const Ogre::Vector3 facing = ship->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
        // The point nearest the ship on the path is (0, 0, -1000), and 500 further on is (0, 0,
        // -1500). The ship is therefore turned to look along (200, 0, -500), back towards the line
        // and onwards at once.
        const Ogre::Vector3 wanted = (Ogre::Vector3(0, 0, -1500) - ship->GetPosition()).normalisedCopy();
        EXPECT_LT(facing.angleBetween(wanted).valueDegrees(), 1.0f);

        // Game time is set by hand and no physics runs, so the ship stays 200 off the line. At 0.5
        // s the pause still holds, and at 1.1 s the second hit falls. It equals the first although
        // the ship is slower by then, so the damage does not depend on speed.
        m_world.SetGameTime(m_world.GameTime() + 0.5f);
        m_wormholes->UpdateWormholeStellar(tunnel);
        EXPECT_NEAR(ship->GetHealthData()->GetHealth(), health - hit, 0.01f) << "not again within a second";
        m_world.SetGameTime(m_world.GameTime() + 0.6f);
        m_wormholes->UpdateWormholeStellar(tunnel);
        EXPECT_NEAR(ship->GetHealthData()->GetHealth(), health - 2.0f * hit, 0.01f);

        // Near the centre line nothing happens.
        PhysicsSystem::Get()->SetMobilePosition(Ogre::Vector3(50, 0, -2000), ship);
        // Two more seconds put the ship well past the pause between hits, so the unchanged health
        // is owed to its being 50 from the line.
        m_world.SetGameTime(m_world.GameTime() + 2.0f);
        m_wormholes->UpdateWormholeStellar(tunnel);
        EXPECT_NEAR(ship->GetHealthData()->GetHealth(), health - 2.0f * hit, 0.01f);
        // The ship is removed at once, so that the next case starts in a tunnel without it.
        SceneSystem::Get()->QueueDelete(ship, 0.0f);
        SceneSystem::Get()->FlushDeleteQueues();
    }
}

TEST_F(Passage, APointFurtherAlongThePathFollowsItsBendsAndGoesOnPastItsEnd)
{
    Stellar* tunnel = MakeTunnel("Stable");
    // The path runs 4000 down -z, then bends toward +x for its last stretch.
    const Ogre::Vector3 bend(0, 0, -4000);
    const Ogre::Vector3 end(300, 0, -8000);
    const Ogre::Vector3 last = (end - bend).normalisedCopy();
    struct Case
    {
        const char* what;
        Ogre::Vector3 from;
        Ogre::Vector3 point;
        Ogre::Vector3 direction;
        float distanceToPath;
    };
    // Distance is counted along the path from the point nearest the ship, so the offset of 200
    // does not shorten it. From z -3800, 200 are used up to the bend and 300 remain on the last
    // stretch, ending near (22.4, 0, -4299.2). Past the last point the path goes on straight in
    // the last stretch's direction.
    const Case cases[] = {
        {"on the first stretch", {0, 0, -1000}, {0, 0, -1500}, Ogre::Vector3::NEGATIVE_UNIT_Z, 0.0f},
        {"beside the first stretch", {-200, 0, -1000}, {0, 0, -1500}, Ogre::Vector3::NEGATIVE_UNIT_Z, 200.0f},
        {"round the bend", {0, 0, -3800}, bend + last * 300.0f, last, 0.0f},
        {"past the end", end - last * 100.0f, end + last * 400.0f, last, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ogre::Vector3 direction;
        const Ogre::Vector3 point = m_wormholes->FindPointAlongPath(tunnel, c.from, 500.0f, direction);
        EXPECT_TRUE(point.positionEquals(c.point, 0.05f)) << point;
        EXPECT_TRUE(direction.positionEquals(c.direction, 1e-4f)) << direction;
        // Both start at -1 so that the check on neighbouring indices fails if the call leaves them
        // unwritten.
        int from = -1;
        int to = -1;
        EXPECT_NEAR(m_wormholes->DistanceToPath(tunnel, c.from, from, to), c.distanceToPath, 0.05f);
        EXPECT_EQ(to, from + 1);
    }
}

TEST_F(Passage, AShipAtOrPastTheTunnelsEndComesOutWhereItsEntryNoted)
{
    Stellar* tunnel = MakeTunnel("Stable");
    Stellar* ashkar = UniverseSystem::Get()->GetStellar("Ashkar", false);
    ASSERT_NE(ashkar, nullptr);
    const Ogre::Quaternion exitFacing(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    struct Case
    {
        const char* what;
        Ogre::Vector3 at;
        bool leaves;
    };
    // The first ship is 400 from the exit. The second is about 2470 away but has z -8100 against
    // the exit's -8000. Measured along the slanting last stretch it would still be about 72 short,
    // so a change in how past the exit is judged can show up here.
    const Case cases[] = {
        {"within 500 of the exit", Ogre::Vector3(300, 0, -7600), true},
        {"far to the side but past the exit", Ogre::Vector3(-2000, 900, -8100), true},
        {"on the way", Ogre::Vector3(0, 0, -3000), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ship* ship = m_world.EnterShip("scout", tunnel, c.at);
        // The note that entering a gate would leave is written directly. No gate exists in this
        // test, so the exit has to work from the noted scene, position and orientation.
        ship->SetWormholeExit(77, Ogre::Vector3(1000, 0, 2000), exitFacing, "Ashkar");
        m_wormholes->UpdateWormholeStellar(tunnel);
        if (c.leaves)
        {
            EXPECT_EQ(ship->GetOwnScene(), ashkar);
            EXPECT_TRUE(ship->GetPosition().positionEquals(Ogre::Vector3(1000, 0, 2000), 0.01f));
            EXPECT_TRUE(ship->GetOrientation().equals(exitFacing, Ogre::Degree(0.5f)));
        }
        else
            EXPECT_EQ(ship->GetOwnScene(), tunnel);
    }
    EXPECT_NE(m_world.LogText().find("WormholeSystem::ExitWormhole"), std::string::npos);
}

namespace
{
// The tunnel's materials and meshes, in a resource group of their own.
class TunnelLook
{
public:
    // Has to be made before a tunnel's environment is created, since the segments look up their
    // materials by name.
    TunnelLook() { AddGeneratedModels(m_scripts, {"travel.material", "stellar.material"}, "TunnelLook"); }
    // The body runs before the members are destroyed, so the resource group is gone before the
    // temporary directory behind it.
    ~TunnelLook() { Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("TunnelLook"); }

private:
    TempDir m_scripts;
};
}

TEST_F(Passage, TheTunnelHasASegmentAJointAndARingForEveryPointButTheFirst)
{
    Stellar* tunnel = MakeTunnel("Stable");
    TunnelLook look;
    tunnel->CreateEnvironment();
    const auto& cylinders = m_wormholes->GetTunnelCylinders();
    ASSERT_EQ(cylinders.size(), 2u);
    ASSERT_NE(m_wormholes->GetTunnelRings(), nullptr);
    EXPECT_EQ(m_wormholes->GetTunnelRings()->getNumBillboards(), 2);
    Ogre::SceneManager* manager = tunnel->GetSceneManager();
    // Three points give two stretches. Each piece carries the number of the point at its far end,
    // so numbering starts at 1 and there is no segment 0.
    for (int i = 1; i <= 2; ++i)
    {
        const std::string name = "Wormhole tunnel segment #" + std::to_string(i);
        ASSERT_TRUE(manager->hasEntity(name));
        ASSERT_TRUE(manager->hasEntity("Wormhole tunnel segment joint #" + std::to_string(i)));
        EXPECT_EQ(manager->getEntity(name)->getSubEntity(0)->getMaterialName(), "WormholeCylinder");
    }
    // The second segment reaches back from point 2 to point 1: its node
    // stands at point 2, scaled to the stretch's length over the mesh's 1000.
    const Ogre::SceneNode* second = manager->getSceneNode("Wormhole tunnel segment #2");
    EXPECT_TRUE(second->getPosition().positionEquals(Ogre::Vector3(300, 0, -8000), 0.01f));
    // The stretch runs 300 in x and 4000 in z, about 4011.2 long, which gives a z scale of about
    // 4.011.
    const float length = Ogre::Vector3(300, 0, -4000).length();
    EXPECT_NEAR(second->getScale().z, length / 1000.0f, 1e-4f);
    const Ogre::Vector3 reach = second->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    EXPECT_TRUE(reach.positionEquals(Ogre::Vector3(-300, 0, 4000).normalisedCopy(), 1e-4f));
    EXPECT_FALSE(manager->hasEntity("Wormhole tunnel segment #0"));
    // Its joint sits half the joint's 50 beyond point 2, away from point 1,
    // turned as the segment; the segment is drawn out to the fog's end.
    const Ogre::SceneNode* joint = manager->getSceneNode("Wormhole tunnel segment joint #2");
    // Half of 50 is 25, which puts the joint near (301.87, 0, -8024.93), just beyond the exit
    // point.
    const Ogre::Vector3 away = -Ogre::Vector3(-300, 0, 4000).normalisedCopy();
    EXPECT_TRUE(joint->getPosition().positionEquals(Ogre::Vector3(300, 0, -8000) + away * 25.0f, 0.01f))
        << joint->getPosition();
    EXPECT_TRUE(joint->getOrientation().equals(second->getOrientation(), Ogre::Degree(0.01f)));
    EXPECT_FLOAT_EQ(manager->getEntity("Wormhole tunnel segment #2")->getRenderingDistance(), 25000.0f);

    // Simple graphics put the cheaper material on every segment at once.
    GraphicsSystem::Get()->SetSimpleWormholeGraphics(true);
    m_wormholes->UpdateCylinderMaterials();
    for (Ogre::Entity* segment : cylinders)
        EXPECT_EQ(segment->getSubEntity(0)->getMaterialName(), "WormholeCylinderNoReflection");
    GraphicsSystem::Get()->SetSimpleWormholeGraphics(false);
    m_wormholes->UpdateCylinderMaterials();
    for (Ogre::Entity* segment : cylinders)
        EXPECT_EQ(segment->getSubEntity(0)->getMaterialName(), "WormholeCylinder");
    // A current scene that is not active is reported and keeps its looks.
    tunnel->SetActive(false);
    GraphicsSystem::Get()->SetSimpleWormholeGraphics(true);
    // The count runs on from whatever was reported earlier, so it is compared with its value just
    // before the call.
    const int asserts = LogSystem::Get()->GetCountedAssertTotal();
    m_wormholes->UpdateCylinderMaterials();
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts + 1);
    for (Ogre::Entity* segment : cylinders)
        EXPECT_EQ(segment->getSubEntity(0)->getMaterialName(), "WormholeCylinder");
    GraphicsSystem::Get()->SetSimpleWormholeGraphics(false);
    tunnel->SetActive(true);

    // The list holds plain pointers to entities of this scene, so it has to be emptied when the
    // scene lets go of them.
    tunnel->ReleaseSceneObjects();
    EXPECT_TRUE(m_wormholes->GetTunnelCylinders().empty());
}

TEST_F(Passage, TheAlienTunnelCrossFadesThroughFourStagesOfTwoSeconds)
{
    // The materials' passes need the render system of a window.
    Stellar* tunnel = MakeTunnel("AlienStellar", true);
    TunnelLook look;
    // The stages count from the moment of activation, so it is set to the current game time to
    // make the offsets below exact.
    tunnel->SetTimeActivated(m_world.GameTime());
    tunnel->CreateEnvironment();
    ASSERT_FALSE(m_wormholes->GetTunnelCylinders().empty());
    EXPECT_EQ(m_wormholes->GetTunnelCylinders().front()->getSubEntity(0)->getMaterialName(),
              "WormholeCylinderPhoenixUnknown");

    // 9.5 s in: stage 1 again (8 s a round), 1.5 s into it.
    m_world.SetGameTime(tunnel->GetTimeActivated() + 9.5f);
    m_wormholes->UpdateWormholeStellar(tunnel);
    for (Ogre::Entity* segment : m_wormholes->GetTunnelCylinders())
        EXPECT_EQ(segment->getSubEntity(0)->getMaterialName(), "WormholeCylinderPhoenixUnknownStage1");
    Ogre::MaterialPtr stage = Ogre::MaterialManager::getSingleton().getByName("WormholeCylinderPhoenixUnknownStage1");
    Ogre::Technique* technique = stage->getBestTechnique();
    // The first pass fades out as the second fades in: 1.5 s into a stage of 2 s leaves 0.5 for
    // the one and 1.5 for the other.
    EXPECT_FLOAT_EQ(technique->getPass(0)->getSelfIllumination().r, 0.5f);
    EXPECT_FLOAT_EQ(technique->getPass(1)->getSelfIllumination().r, 1.5f);
    // The scroll follows the whole time since activation, 9.5 * 0.15 = 1.425, and not the time
    // within the stage, which would give 0.225 and make the texture jump at each change.
    EXPECT_NEAR(technique->getPass(2)->getTextureUnitState(0)->getTextureVScroll(), 9.5f * 0.15f, 1e-4f);

    // 14 s is 6 s into the second round, exactly where the fourth stage begins, so a stage
    // includes its own starting moment.
    m_world.SetGameTime(tunnel->GetTimeActivated() + 14.0f);
    m_wormholes->UpdateWormholeStellar(tunnel);
    EXPECT_EQ(m_wormholes->GetTunnelCylinders().front()->getSubEntity(0)->getMaterialName(),
              "WormholeCylinderPhoenixUnknownStage4");

    // Simple graphics stop the stages.
    GraphicsSystem::Get()->SetSimpleWormholeGraphics(true);
    m_wormholes->UpdateCylinderMaterials();
    // 16.5 s would be stage 1 again, so a stage material here would mean that the update still
    // overrides the simple one.
    m_world.SetGameTime(tunnel->GetTimeActivated() + 16.5f);
    m_wormholes->UpdateWormholeStellar(tunnel);
    EXPECT_EQ(m_wormholes->GetTunnelCylinders().front()->getSubEntity(0)->getMaterialName(),
              "WormholeCylinderNoReflection");
    GraphicsSystem::Get()->SetSimpleWormholeGraphics(false);
}

TEST_F(Passage, OnlyTheControlledShipIsTakenIntoTheAlienPassageBoundForPhoenixSix)
{
    m_world.LoadUniverse("<universe><stellar><name>Velmora</name><galaxy>Inner Reach</galaxy></stellar>"
                         "<stellar><name>WormholeAlienStellar</name><galaxy>Inner Reach</galaxy></stellar></universe>");
    Stellar* velmora = m_world.MakeFlightScene("Velmora");
    Stellar* passage = UniverseSystem::Get()->GetStellar("WormholeAlienStellar", false);
    ASSERT_NE(passage, nullptr);
    Ship* other = m_world.EnterShip("scout", velmora, Ogre::Vector3(0, 0, -500));
    Ship* own = m_world.EnterShip("scout", velmora, Ogre::Vector3(0, 0, 500));
    ASSERT_TRUE(other && own);
    // Set before either attempt, so the other ship is refused while a controlled ship exists and
    // not for want of one.
    PlayerControl::Get()->SetControlledMobile(own, false);

    m_wormholes->EnterFinalBattlePath(other);
    EXPECT_EQ(other->GetOwnScene(), velmora);
    EXPECT_FALSE(m_wormholes->IsPlayerOnPathToFinalBattle());

    m_wormholes->EnterFinalBattlePath(own);
    EXPECT_EQ(own->GetOwnScene(), passage);
    // No gate leads into this passage, so the entered wormhole is noted as 0.
    EXPECT_EQ(own->GetEnteredWormholeMID(), 0);
    // The universe loaded above has no system of this name, so entering notes the name without
    // needing to find the scene.
    EXPECT_EQ(own->GetWormholeExitScene(), "Phoenix 6");
    EXPECT_TRUE(own->GetWormholeExitPosition().positionEquals(Ogre::Vector3(0, 0, 10000), 0.01f));
    EXPECT_TRUE(m_wormholes->IsPlayerOnPathToFinalBattle());
    // The player control is shared between tests and must not keep pointing at a ship of this one.
    PlayerControl::Get()->ClearControlledMobile();
}
