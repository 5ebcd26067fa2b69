// Ground turrets on a landscape with Ogre and Bullet: the swivel, lift and
// barrel parts, steering (speed, braking, lift limits), alternate fire,
// refire and recoil, and the automatic control's weighted lottery, its
// exclusions, its aim and its tracking of a hostile until it fires. A turret
// leaves its colony only during play; a saved turret keeps only its
// template, colony and the common keys.
#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreSceneNode.h>

#include <cmath>
#include <memory>
#include <vector>

#include "combat/Bullet.h"
#include "combat/BulletSystem.h"
#include "app/LoadSaveSystem.h"
#include "core/MathUtil.h"
#include "objects/DropShip.h"
#include "objects/Engine.h"
#include "objects/SpaceTurret.h"
#include "objects/SpaceTurretFactory.h"
#include "objects/Turret.h"
#include "objects/TurretAutoControl.h"
#include "objects/TurretFactory.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "support/ShipWorld.h"

namespace
{
// One frame at sixty frames a second. Tests count in frames as well as in seconds, so 30 frames
// stand for 0.5 s and 180 frames for 3 s.
constexpr float kTurretDt = 1.0f / 60.0f;

// The single bullet description that the templates below refer to by the name "bolt"; the two
// names must stay the same for the turrets to find their bullet.
const char* const kTurretBullets = R"(<bullets>
  <bullet><name>bolt</name><head_material>BaseWhiteNoLighting</head_material>
    <trail_material>BaseWhiteNoLighting</trail_material><trail_length>1</trail_length>
    <trail_initial_length>1</trail_initial_length></bullet>
</bullets>)";

// The template's common part; the rest names lift, barrels and delay.
std::string TurretTemplate(const std::string& name, const std::string& rest, float fireDelay = 1.0f,
                           float fireRotation = 0.0f)
{
    // All templates share a turn rate of 30 degrees a second, a range of 400, no inaccuracy and a
    // swivel 1 unit above the base. The expected speeds, angles and muzzle positions in the tests
    // are worked out from these figures, so a change here moves them all.
    return "<turret><template>" + name + "</template><name>" + name +
           "</name><mesh>TurretBase.mesh</mesh>"
           "<turn_rate>30</turn_rate><fire_rotation>" +
           std::to_string(fireRotation) +
           "</fire_rotation><steering_sound></steering_sound>"
           "<muzzle_flash_material></muzzle_flash_material>"
           "<weapon_stats><fire_type>Bullet</fire_type><damage>5</damage><damage_type>Impact</damage_type>"
           "<bullet_desc>bolt</bullet_desc><speed>300</speed><range>400</range><fire_delay>" +
           std::to_string(fireDelay) +
           "</fire_delay><degrees_inaccuracy>0</degrees_inaccuracy></weapon_stats>"
           "<secondary_mesh_swivel>TurretSwivel.mesh</secondary_mesh_swivel>"
           "<secondary_mesh_swivel_offset>0 1 0</secondary_mesh_swivel_offset>" +
           rest + "</turret>";
}

// The lift sits 1.5 above the swivel, which is itself 1 above the base, so the guns of a turret
// with a lift are at height 2.5.
const std::string kLift = "<secondary_mesh_lift>TurretLift.mesh</secondary_mesh_lift>"
                          "<secondary_mesh_lift_offset>0 1.5 0</secondary_mesh_lift_offset>";
// With this fragment the turret gets no lift node, its barrels hang from the swivel and it refuses
// to tilt.
const std::string kNoLift =
    "<secondary_mesh_lift></secondary_mesh_lift><secondary_mesh_lift_offset>0 0 0</secondary_mesh_lift_offset>";
// The heads differ only in x, so the x at which a bullet starts tells which head fired it.
const std::string kTwoHeads = "<barrel_piece><mesh>TurretBarrel.mesh</mesh><offset>0 0 1</offset>"
                              "<head>-0.5 0 3</head><head>0.5 0 3</head></barrel_piece>";
const std::string kOneHead =
    "<barrel_piece><mesh>TurretBarrel.mesh</mesh><offset>0 0 1</offset><head>0 0 3</head></barrel_piece>";

std::string Templates()
{
    // Each template isolates one behaviour: "twin" has a lift, two heads and a kick of 1 unit,
    // "single" has neither lift nor kick and only one head to alternate, "slow" waits 5 s between
    // shots, and "rotary" turns its barrel at up to 720 degrees a second without a kick.
    return "<turrets>" +
           TurretTemplate("twin", kLift + kTwoHeads +
                                      "<fire_kickback_position>0 0 -1</fire_kickback_position>"
                                      "<alternate_fire>true</alternate_fire>") +
           TurretTemplate("single", kNoLift + kOneHead +
                                        "<fire_kickback_position>0 0 0</fire_kickback_position>"
                                        "<alternate_fire>true</alternate_fire>") +
           TurretTemplate("slow",
                          kLift + kOneHead +
                              "<fire_kickback_position>0 0 -1</fire_kickback_position>"
                              "<alternate_fire>false</alternate_fire>",
                          5.0f) +
           TurretTemplate("rotary",
                          kNoLift + kOneHead +
                              "<fire_kickback_position>0 0 0</fire_kickback_position>"
                              "<alternate_fire>false</alternate_fire>",
                          1.0f, 720.0f) +
           "</turrets>";
}

// Sets up factions, bullets, templates and a landscape for each test, and owns the turrets placed
// with Place. The destructor's body runs before the members are destroyed, so the turrets leave
// their scene while it still exists.
class TurretWorld : public ::testing::Test
{
protected:
    TurretWorld()
    {
        FactionSystem::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        // Init takes no path, so the path has to point at the temporary file before Init is
        // called.
        BulletSystem::Get()->m_descriptionPath = m_files.Write("bullet.xml", kTurretBullets);
        BulletSystem::Get()->Init();
        TurretFactory::Get()->LoadXML(ParseElement(Templates()));
        // At 100 s the clock is far beyond the longest refire delay of 5 s. A test that needs an
        // early clock sets it back itself.
        TimeSystem::Get()->SetGameTime(100.0f);
        // A fixed seed gives the weighted draw of targets the same sequence in each run.
        MathUtil::SeedRandom(11);
        world.AddGround();
    }

    ~TurretWorld() override
    {
        // Bullets go first, while the turrets that fired them still exist; then each turret still
        // listed is removed and deleted.
        BulletSystem::Get()->DestroyAllBullets();
        for (Turret* turret : m_turrets)
            Remove(turret);
    }

    // A turret of the template at the origin; with the factory's automatic
    // control, or bare for steering by hand.
    Turret* Place(const std::string& templateName, bool autoControl, int faction = Faction_Ostravine,
                  const Ogre::Vector3& at = Ogre::Vector3::ZERO)
    {
        // The factory's instance comes with an automatic control that steers and fires by itself
        // during Update. The plain copy of the template has none, so it turns and shoots only when
        // the test calls Steer or Fire.
        Turret* turret = autoControl ? TurretFactory::Get()->InstantiateNamed(templateName, templateName)
                                     : new Turret(*TurretFactory::Get()->FindTemplate(templateName));
        // Faction and position are set before the turret enters the scene, so it never stands
        // there with another side or place.
        turret->SetFaction(faction);
        turret->SetStoredPosition(at);
        PutInScene(world.GetScene(), turret);
        EXPECT_TRUE(turret->AddToScene(&world.GetScene()));
        // From here the fixture owns the turret. A test that removes it earlier must also take it
        // off this list.
        m_turrets.push_back(turret);
        return turret;
    }

    void Remove(Turret* turret) const
    {
        // Undoes Place in reverse: the scene parts go while the turret still belongs to the scene,
        // then it leaves the scene, then it is deleted. The list m_turrets is not touched, so the
        // caller has to drop the entry, or the destructor would delete the turret a second time.
        turret->RemoveFromScene();
        TakeFromScene(world.GetScene(), turret);
        delete turret;
    }

    Person* Walker(int faction, const Ogre::Vector3& at)
    {
        // The walker gets its faction after it has been added, and one physics step follows before
        // a test uses it. The game clock does not move, so adding walkers does not age a target or
        // a shot.
        Person* person = world.AddPerson(*m_walker, at);
        person->SetFaction(faction);
        PhysicsSystem::Get()->Tick(kTurretDt);
        return person;
    }

    // Frames of the clock, the turret and the physics.
    static void Run(Turret* turret, float seconds, float dt = kTurretDt)
    {
        // Rounding matters because the quotient is a float: 0.25 s at 1/60 s may come out just
        // under 15, and cutting it off would lose a frame.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / dt)); ++i)
        {
            // The clock moves first, so the turret's Update already sees the time of the frame it
            // is computing; the physics follows with the turret's new pose.
            TimeSystem::Get()->AddGameTime(dt);
            turret->Update(dt);
            PhysicsSystem::Get()->Tick(dt);
        }
    }

    static std::vector<Bullet*> ShotsOf(const Turret* turret)
    {
        // Picks the bullets by the MID of their shooter, so those of other turrets do not count.
        // The pointers still belong to the bullet system and must not be used after
        // DestroyAllBullets.
        std::vector<Bullet*> shots;
        for (Bullet* bullet : BulletSystem::Get()->GetBullets())
            if (bullet->m_shooterMID == turret->GetMID())
                shots.push_back(bullet);
        return shots;
    }

    static float LiftPitch(const Turret* turret)
    {
        // Raised guns give a negative pitch, so -60 is steeply up and 35 is down. The turret must
        // have a lift, as the node is used without a check.
        return turret->GetLiftNode()->getOrientation().getPitch().valueDegrees();
    }

    TempDir m_files;
    PersonTestWorld world{Scene::KindLandscape};
    // A small figure: its bounding radius stays below 2, which the test of the target weights
    // asserts.
    std::unique_ptr<Person> m_walker = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    // Turrets that are still to be deleted, in the order they were placed. Using pop_back is right
    // only for the one placed last.
    std::vector<Turret*> m_turrets;
};
}

TEST_F(TurretWorld, ATurretBuildsItsSwivelLiftAndBarrelParts)
{
    const Turret* twin = Place("twin", false);
    ASSERT_TRUE(twin->GetSwivelNode());
    ASSERT_TRUE(twin->GetLiftNode());
    // The parts form a chain of base, swivel, lift and barrel. Turning the swivel therefore
    // carries everything above it, while tilting the lift moves only the barrels.
    EXPECT_EQ(twin->GetSwivelNode()->getParent(), twin->GetSceneNode());
    EXPECT_EQ(twin->GetLiftNode()->getParent(), twin->GetSwivelNode());
    EXPECT_EQ(twin->GetBarrelNode(0)->getParent(), twin->GetLiftNode());
    // Ogre wants the names of entities and nodes to be unique within a scene manager. Starting
    // with the turret's own debug name lets several turrets have a "Barrel 0" at once.
    EXPECT_EQ(twin->SceneParts().GetChildEntity("barrel0")->getName(), twin->GetDebugName() + ": Barrel 0");
    EXPECT_EQ(twin->GetSwivelNode()->getName(), twin->GetDebugName() + ": Swivel");
    // Swivel 1 up, lift 1.5 up, barrel 1 forward, first head at (-0.5, 0, 3).
    EXPECT_TRUE(twin->GetMuzzlePosition().positionEquals(Ogre::Vector3(-0.5f, 2.5f, 4.0f), 1e-4f));

    const Turret* single = Place("single", false);
    EXPECT_FALSE(single->GetLiftNode());
    EXPECT_EQ(single->GetBarrelNode(0)->getParent(), single->GetSwivelNode());
    // Without a lift the orientation can still be asked for and is the identity, so callers need
    // no case of their own for such turrets.
    EXPECT_TRUE(single->GetLiftOrientation() == Ogre::Quaternion::IDENTITY);
}

TEST_F(TurretWorld, AlternateFireTakesTheHeadsInTurns)
{
    // Straight ahead of the guns along +z, so no steering is needed before the shots.
    const Person* target = Walker(Faction_Pirate, Ogre::Vector3(0, 1, 60));
    const struct
    {
        // Two heads take turns without a gap. A single head under alternate fire gets only every
        // second turn: shots 1 and 3 leave a bullet at x = 0, shots 2 and 4 leave none.
        const char* turret;
        // The head's x that fires on each of four shots; 9 for none.
        float heads[4];
    } cases[] = {{"twin", {-0.5f, 0.5f, -0.5f, 0.5f}}, {"single", {0.0f, 9.0f, 0.0f, 9.0f}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.turret);
        Turret* turret = Place(c.turret, false);
        for (float head : c.heads)
        {
            // Clears the previous shot, so that what is counted below was fired in this round.
            BulletSystem::Get()->DestroyAllBullets();
            turret->Fire(target->GetPosition(), const_cast<Person*>(target));
            const std::vector<Bullet*> shots = ShotsOf(turret);
            if (head == 9.0f)
                EXPECT_TRUE(shots.empty());
            else
            {
                ASSERT_EQ(shots.size(), 1u);
                EXPECT_NEAR(shots[0]->m_startPosition.x, head, 1e-4f);
            }
            // The delay between shots is 1 s, so after 1.1 s the turret is ready and the next Fire
            // is not held back.
            Run(turret, 1.1f);
            EXPECT_FALSE(turret->IsFiring());
        }
        // The next case places its turret at the same spot, so this one goes first. It was placed
        // last, which makes pop_back take the right entry.
        Remove(turret);
        m_turrets.pop_back();
    }
}

TEST_F(TurretWorld, ResearchedFirePowerShortensTheDelayButNotTheRecoilCurve)
{
    Person* target = Walker(Faction_Pirate, Ogre::Vector3(0, 1, 60));
    // Kick 1 unit back over the first 0.1 s, back to rest by 1 s.
    const struct
    {
        bool researched;
        float after;
        bool firing;
        // How far back the barrel stands. At 0.05 s it is halfway through the 0.1 s kick, 0.5. On
        // the way back it is (1 - 0.55) / 0.9 = 0.5 and (1 - 0.7) / 0.9 = 1/3. With the research,
        // 0.55 s still gives 0.5, as the curve keeps its full second, but at 0.7 s the turret has
        // finished firing and the barrel is at rest.
        float kick;
    } cases[] = {{false, 0.05f, true, 0.5f}, {false, 0.55f, true, 0.5f}, {false, 0.7f, true, 1.0f / 3.0f},
                 {false, 1.2f, false, 0.0f}, {true, 0.55f, true, 0.5f},  {true, 0.7f, false, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.researched) + " " + std::to_string(c.after));
        // Nothing here takes the technology back, so the cases without research have to stand
        // before those with it in the table.
        if (c.researched)
            CommandSystem::Get()->UnlockTech(TechType_TurretFirePower);
        Turret* turret = Place("twin", false);
        turret->Fire(target->GetPosition(), target);
        // Steps of 0.05 s hit each time in the table with whole frames, for example 11 frames for
        // 0.55 s and 24 for 1.2 s.
        Run(turret, c.after, 0.05f);
        EXPECT_EQ(turret->IsFiring(), c.firing);
        const Ogre::Vector3 barrel = turret->GetBarrelNode(0)->getPosition();
        // The barrel rests at z = 1, its offset from the lift, and the kick of the template points
        // along -z, so the recoil is subtracted.
        EXPECT_NEAR(barrel.z, 1.0f - c.kick, 1e-3f);
        for (const Bullet* shot : ShotsOf(turret))
            EXPECT_FLOAT_EQ(shot->m_damageMultiplier, c.researched ? 1.5f : 1.0f);
        Remove(turret);
        m_turrets.pop_back();
        BulletSystem::Get()->DestroyAllBullets();
    }
}

TEST_F(TurretWorld, ATurretThatNeverFiredShowsNoRecoilEarlyInAGame)
{
    // Five seconds between shots, 0.2 s into a game: counted from a shot
    // time of -1 the barrel would stand 0.84 units back.
    TimeSystem::Get()->SetGameTime(0.2f);
    // How the figure above comes about: for a delay of 5 s the kick would take the first 0.5 s and
    // the return the other 4.5 s. A shot at -1 would be 1.2 s old at 0.2 s, which leaves (5 - 1.2)
    // / 4.5 = 0.84.
    Turret* turret = Place("slow", false);
    Run(turret, 0.1f);
    EXPECT_NEAR(turret->GetBarrelNode(0)->getPosition().z, 1.0f, 1e-5f);
}

TEST_F(TurretWorld, ARotaryGunSpinsUpWhileFiringAndRunsDownAfterwards)
{
    Person* target = Walker(Faction_Pirate, Ogre::Vector3(0, 1, 60));
    // 720 degrees a second at most, reached over one refire delay of 1 s.
    Turret* rotary = Place("rotary", false);
    const Ogre::SceneNode* barrel = rotary->GetBarrelNode(0);
    // The barrel points along its own z axis, so spinning shows as roll.
    const auto roll = [barrel] { return barrel->getOrientation().getRoll().valueDegrees(); };
    rotary->Fire(target->GetPosition(), target);
    Run(rotary, 0.5f, 0.05f);
    // The spin grows evenly to 720 over 1 s, so after half of it the barrel turns at 360 degrees a
    // second.
    EXPECT_NEAR(rotary->GetBarrelSpin(), 360.0f, 1e-2f);
    EXPECT_GT(std::abs(roll()), 1.0f) << "the barrel turns about its own axis";
    // The barrel stays in place: no recoil without a kickback.
    EXPECT_TRUE(barrel->getPosition().positionEquals(Ogre::Vector3(0, 0, 1), 1e-5f));
    // This makes 1.1 s since the shot. The delay of 1 s is over, so the gun is no longer firing
    // and the spin has already begun to fall from its maximum.
    Run(rotary, 0.6f, 0.05f);
    EXPECT_FALSE(rotary->IsFiring());
    EXPECT_LT(rotary->GetBarrelSpin(), 720.0f);
    Run(rotary, 1.0f, 0.05f);
    EXPECT_FLOAT_EQ(rotary->GetBarrelSpin(), 0.0f);
    // The barrel stops at whatever angle it has reached and stays there; it does not turn back to
    // its starting pose.
    const float rested = roll();
    Run(rotary, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(roll(), rested);

    // A gun without a fire rotation never turns its barrel.
    Turret* twin = Place("twin", false);
    const Ogre::Quaternion before = twin->GetBarrelNode(0)->getOrientation();
    twin->Fire(target->GetPosition(), target);
    Run(twin, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(twin->GetBarrelSpin(), 0.0f);
    EXPECT_TRUE(twin->GetBarrelNode(0)->getOrientation() == before);
}

TEST_F(TurretWorld, TheSwivelSpeedsUpToHalfInHalfASecondThenBrakesToRest)
{
    Turret* turret = Place("twin", false);
    // Steered by hand, with Steer before Update in each frame, because Run never steers and would
    // let the swivel brake.
    for (int i = 0; i < 30; ++i)
    {
        TimeSystem::Get()->AddGameTime(kTurretDt);
        turret->Steer(kTurretDt, Flight_Left);
        turret->Update(kTurretDt);
    }
    // The speed grows by the turn rate each second: 30 frames are 0.5 s, and 30 * 0.5 = 15 degrees
    // a second.
    EXPECT_NEAR(turret->GetSwivelSpeed(), 15.0f, 1e-3f);
    const Ogre::Vector3 turned = turret->GetSwivelOrientation() * Ogre::Vector3::UNIT_Z;
    EXPECT_GT(turned.x, 0.0f) << "Left turns the guns towards +x";
    Run(turret, 0.25f);
    // Without steering the swivel brakes as fast as it sped up: 15 - 30 * 0.25 = 7.5, and another
    // quarter of a second brings it to 0.
    EXPECT_NEAR(turret->GetSwivelSpeed(), 7.5f, 1e-3f);
    Run(turret, 0.25f);
    EXPECT_NEAR(turret->GetSwivelSpeed(), 0.0f, 1e-3f);
    const Ogre::Quaternion rest = turret->GetSwivelOrientation();
    Run(turret, 0.5f);
    EXPECT_TRUE(turret->GetSwivelOrientation().equals(rest, Ogre::Degree(1e-3f)));
    // Full speed is the turn rate, either way.
    for (int i = 0; i < 180; ++i)
        turret->Steer(kTurretDt, Flight_Right);
    // Steer alone changes the speed, with no Update in between. The 180 steps make 3 s where 1 s
    // is enough to reach the turn rate, so the value shows the cap; right counts as negative.
    EXPECT_FLOAT_EQ(turret->GetSwivelSpeed(), -30.0f);
}

TEST_F(TurretWorld, TheLiftPassesItsLimitByOneStepAndTheLiftlessRefuseToTilt)
{
    Turret* twin = Place("twin", false);
    // The lift moves by 0.5 degrees a frame. The limit does not cut the last step short, so the
    // guns may come to rest up to this much beyond it, between -60 and -60.5 degrees.
    const float step = 30.0f * kTurretDt;
    for (int i = 0; i < 1000; ++i)
        twin->Steer(kTurretDt, Flight_Up);
    EXPECT_LT(LiftPitch(twin), -60.0f);
    EXPECT_GT(LiftPitch(twin), -60.0f - step - 1e-3f);
    const Ogre::Vector3 raised = twin->GetLiftOrientation() * Ogre::Vector3::UNIT_Z;
    // At 60 degrees the forward vector rises by sin 60 = 0.87, hence the bound of 0.8.
    EXPECT_GT(raised.y, 0.8f) << "Up raises the guns";
    // From -60 to 35 there are 95 degrees to cover, or 190 steps, so 1000 steps surely end at the
    // lower limit.
    for (int i = 0; i < 1000; ++i)
        twin->Steer(kTurretDt, Flight_Down);
    EXPECT_GT(LiftPitch(twin), 35.0f);
    EXPECT_LT(LiftPitch(twin), 35.0f + step + 1e-3f);

    Turret* single = Place("single", false);
    const Ogre::Quaternion before = single->GetSwivelOrientation();
    // Up and down are refused because this turret has no lift, and forward because a turret cannot
    // be steered that way.
    for (const int refused : {Flight_Up, Flight_Down, Flight_Forward})
    {
        // Counted anew for each direction, so each refusal has to be reported exactly once.
        const int asserts = world.Asserts();
        single->Steer(kTurretDt, refused);
        EXPECT_EQ(world.Asserts(), asserts + 1);
    }
    single->Update(kTurretDt);
    EXPECT_TRUE(single->GetSwivelOrientation() == before);
    EXPECT_FLOAT_EQ(single->GetSwivelSpeed(), 0.0f);
}

TEST_F(TurretWorld, TargetsWeighBySizeDistanceAndTheLastAttacker)
{
    Turret* turret = Place("twin", true);
    TurretAutoControl* control = turret->GetAutoControl();
    ASSERT_TRUE(control);
    Person* attacker = Walker(Faction_Pirate, Ogre::Vector3(0, 1, 240));
    // The hit makes this walker the last attacker, which is worth 8 extra points in its weight.
    turret->TakeDamage(1.0f, 1, attacker->GetMID(), Faction_Pirate);
    const struct
    {
        // Distance from the turret, with the expected weight beside it. Of the distances tried, 20
        // weighs most with 5, and from there the weight falls to 1 at 200. The two closest, 10 and
        // 14.9, also weigh only 1.
        float distance;
        int weight;
    } cases[] = {{10.0f, 1}, {14.9f, 1}, {20.0f, 5}, {100.0f, 3}, {150.0f, 2}, {200.0f, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        Person* person = Walker(Faction_Pirate, Ogre::Vector3(c.distance, 1, 0));
        // The weights in the table hold for small targets, so this guards the table against a
        // larger figure.
        ASSERT_LT(person->GetBoundingRadius(), 2.0f);
        EXPECT_EQ(control->GetTargetWeight(person), c.weight);
    }
    EXPECT_EQ(control->GetTargetWeight(attacker), 1 + 8) << "far out, but the last attacker";
}

TEST_F(TurretWorld, TheLotteryDrawsWeightElevenElevenTimesInTwelve)
{
    Turret* turret = Place("twin", true);
    TurretAutoControl* control = turret->GetAutoControl();
    Person* close = Walker(Faction_Pirate, Ogre::Vector3(8, 1, 0));
    // At a distance of 100 the weight is 3, and being the last attacker adds 8, which makes 11
    // against the 1 of the close walker.
    Person* attacker = Walker(Faction_Pirate, Ogre::Vector3(0, 1, 100));
    turret->TakeDamage(1.0f, 1, attacker->GetMID(), Faction_Pirate);
    ASSERT_EQ(control->GetTargetWeight(close), 1);
    ASSERT_EQ(control->GetTargetWeight(attacker), 11);
    MathUtil::SeedRandom(12345);
    // A multiple of 12, so the expected count is a whole number: 1200 * 11 / 12 = 1100.
    const int draws = 1200;
    int attackerDrawn = 0;
    for (int i = 0; i < draws; ++i)
    {
        // Past the six seconds a target is kept: every check draws anew.
        TimeSystem::Get()->AddGameTime(7.0f);
        ASSERT_TRUE(control->UpdateTarget());
        attackerDrawn += control->GetTarget() == attacker->GetMID() ? 1 : 0;
    }
    // The spread of such a count is about sqrt(1200 * 11/12 * 1/12) = 9.6, so 40 leaves roughly
    // four times that before the test fails.
    EXPECT_NEAR(attackerDrawn, draws * 11 / 12, 40);
}

TEST_F(TurretWorld, NeutralTurretsAndDropShipsTakeNoPartInTheFight)
{
    const Person* hostile = Walker(Faction_Pirate, Ogre::Vector3(0, 1, 50));
    Turret* neutral = Place("twin", true, Faction_Neutral);
    // A hostile stands 50 units ahead, so three seconds would give a turret that takes sides the
    // chance to choose it.
    Run(neutral, 3.0f);
    EXPECT_EQ(neutral->GetAutoControl()->GetTarget(), 0);
    EXPECT_TRUE(ShotsOf(neutral).empty());
    EXPECT_TRUE(neutral->GetSwivelOrientation() != Ogre::Quaternion::IDENTITY) << "it sweeps";

    Turret* turret = Place("twin", true);
    auto* dropShip = new DropShip();
    dropShip->SetFaction(Faction_Pirate);
    dropShip->SetStoredPosition(Ogre::Vector3(30, 1, 0));
    PutInScene(world.GetScene(), dropShip);
    // The range is passed as its square. The drop ship is a pirate's and only 30 units away, and
    // the walker below passes with the same range, so it is the kind of object that is refused.
    EXPECT_FALSE(turret->GetAutoControl()->IsValidTarget(dropShip, 250.0f * 250.0f));
    EXPECT_TRUE(turret->GetAutoControl()->IsValidTarget(const_cast<Person*>(hostile), 250.0f * 250.0f));
    // The drop ship is not on the fixture's list, so the test takes it out of the scene and
    // deletes it itself.
    TakeFromScene(world.GetScene(), dropShip);
    delete dropShip;
}

TEST_F(TurretWorld, ATargetBehindTurnsTheSwivelRight)
{
    Turret* turret = Place("twin", true);
    // At height 2.5, level with the guns, and exactly behind them, where left and right are
    // equally far. The test pins down that the turret then chooses right.
    Person* behind = Walker(Faction_Pirate, Ogre::Vector3(0, 2.5f, -40));
    ASSERT_TRUE(turret->GetAutoControl()->UpdateTarget());
    ASSERT_EQ(turret->GetAutoControl()->GetTarget(), behind->GetMID());
    // Aim steers towards the target and answers whether the guns are on it; half a turn away they
    // are not.
    EXPECT_FALSE(turret->GetAutoControl()->Aim(kTurretDt));
    EXPECT_LT(turret->GetSwivelSpeed(), 0.0f);
}

TEST_F(TurretWorld, ATurretSwingsOntoAHostileAndFiresAtIt)
{
    Turret* turret = Place("twin", true);
    // A hostile emplacement off to the side, 12 degrees above the guns.
    const Turret* hostile = Place("single", false, Faction_Pirate, Ogre::Vector3(60, 16, 20));
    float closest = 180.0f;
    float highest = 0.0f;
    // 720 frames are 12 s. The target lies about 72 degrees to the side, which takes some three
    // seconds at 30 degrees a second, so there is time left to aim and fire.
    for (int i = 0; i < 720; ++i)
    {
        Run(turret, kTurretDt);
        const Ogre::Vector3 toTarget = (hostile->GetPosition() - turret->GetBarrelPosition()).normalisedCopy();
        const Ogre::Vector3 guns = turret->GetLiftOrientation() * Ogre::Vector3::UNIT_Z;
        // The best alignment over the whole run is kept, so the test does not depend on where the
        // guns point in the last frame.
        closest = std::min(closest, guns.angleBetween(toTarget).valueDegrees());
        // The minimum is the highest position, because raised guns have a negative pitch.
        highest = std::min(highest, LiftPitch(turret));
    }
    ASSERT_EQ(turret->GetAutoControl()->GetTarget(), hostile->GetMID());
    EXPECT_LT(closest, 5.0f);
    EXPECT_LT(highest, -8.0f) << "the guns rose";
    EXPECT_GT(highest, -30.0f);
    const std::vector<Bullet*> shots = ShotsOf(turret);
    ASSERT_FALSE(shots.empty());
    EXPECT_EQ(shots[0]->m_targetMID, hostile->GetMID());
}

TEST_F(TurretWorld, AChosenTargetIsKeptSixSecondsAndDroppedAtOnceWhenItLeaves)
{
    Turret* turret = Place("twin", true);
    TurretAutoControl* control = turret->GetAutoControl();
    Turret* first = Place("single", false, Faction_Pirate, Ogre::Vector3(0, 0, 200));
    ASSERT_TRUE(control->UpdateTarget());
    ASSERT_EQ(control->GetTarget(), first->GetMID());
    // A far heavier candidate arrives (close, and it hits the turret): the
    // choice stands while the first is valid and younger than six seconds.
    Person* second = Walker(Faction_Pirate, Ogre::Vector3(30, 1, 0));
    turret->TakeDamage(1.0f, 1, second->GetMID(), Faction_Pirate);
    // Two checks, at 2.5 s and at 5 s after the choice, both within the six seconds.
    for (const float later : {2.5f, 2.5f})
    {
        TimeSystem::Get()->AddGameTime(later);
        EXPECT_TRUE(control->UpdateTarget());
        EXPECT_EQ(control->GetTarget(), first->GetMID());
    }
    // The first leaves the scene: it is dropped at the next aim, before any
    // re-evaluation, and the turret goes back to sweeping.
    m_turrets.pop_back();
    Remove(first);
    // Aim itself notices that the target has gone and clears it, without waiting for UpdateTarget.
    EXPECT_FALSE(control->Aim(kTurretDt));
    EXPECT_EQ(control->GetTarget(), 0);
    // The second hostile still stands 30 units away, but no game time has passed since the last
    // check, so no new target is drawn yet.
    EXPECT_FALSE(control->UpdateTarget());
    Run(turret, 1.0f);
    EXPECT_TRUE(ShotsOf(turret).empty());
}

TEST_F(TurretWorld, ALostTurretLeavesItsColonyDuringPlay)
{
    Turret* turret = Place("twin", true);
    // The colony lists the turret and one more MID, 4242, which stands for no object. That entry
    // keeps the colony alive when the real turret goes, so the list can still be looked at.
    ColonySystem::Get()->LoadState(ParseElement(
        "<ColonySystem><colony><colony_id>7</colony_id><faction>Ostravine</faction><planet_mid>5</planet_mid>"
        "<planet_name>Velmora Prime</planet_name><turret_mid>" +
        std::to_string(turret->GetMID()) + "</turret_mid><turret_mid>4242</turret_mid></colony></ColonySystem>"));
    // The link has two sides: the colony lists the turret, and the turret carries the colony's id,
    // by which the colony is found when the turret is lost.
    turret->SetColonyId(7);
    m_turrets.pop_back();
    Remove(turret);
    Colony* colony = ColonySystem::Get()->GetColony(7);
    ASSERT_TRUE(colony);
    EXPECT_EQ(colony->GetTurrets(), std::vector<MID>{4242});
    // The colony's last object gone, the colony goes too.
    ColonySystem::Get()->OnTurretDestroyed(7, 4242);
    EXPECT_EQ(ColonySystem::Get()->GetColony(7), nullptr);
}

TEST_F(TurretWorld, ASavedTurretComesBackFromItsTemplateWithItsAimReset)
{
    Turret* turret = Place("twin", true);
    turret->SetColonyId(3);
    // Tilts the guns by 30 * 0.5 = 15 degrees before saving, so the turret is not saved in its
    // resting pose.
    for (int i = 0; i < 30; ++i)
        turret->Steer(kTurretDt, Flight_Up);
    XmlElement saved = turret->SaveXML("turret");
    EXPECT_EQ(ChildText(saved, "turret_instance"), "twin");
    EXPECT_EQ(ChildText(saved, "colony_id"), "3");
    // Barrels and weapon come from the template on loading, so the saved turret does not repeat
    // them.
    EXPECT_FALSE(saved.GetChild("barrel_piece"));
    EXPECT_FALSE(saved.GetChild("weapon_stats"));

    // The state loaded here is written by hand with only the template, the colony and a position,
    // so all other properties checked below have to come from the template.
    world.GetScene().LoadState(ParseElement("<scene><turret><turret_instance>twin</turret_instance>"
                                            "<colony_id>3</colony_id><position>30 0 0</position></turret></scene>"));
    Turret* loaded = nullptr;
    for (const auto& entry : world.GetScene().GetMobiles())
        if (entry.second->IsMobileType(MobileType_Turret) && entry.second != turret)
            loaded = entry.second->AsTurret();
    ASSERT_TRUE(loaded);
    // The scene made this turret, but the fixture now has to remove it like those it placed.
    m_turrets.push_back(loaded);
    EXPECT_EQ(loaded->GetColonyId(), 3u);
    EXPECT_TRUE(loaded->HasAutoControl());
    EXPECT_TRUE(loaded->HasLift());
    ASSERT_TRUE(loaded->GetLiftNode());
    EXPECT_NEAR(LiftPitch(loaded), 0.0f, 1e-4f);
    EXPECT_FALSE(loaded->IsFiring());
    // Two heads show that the barrels were taken from "twin".
    EXPECT_EQ(loaded->GetBarrelPieces()[0].m_heads.size(), 2u);
}

TEST_F(TurretWorld, ABarrelWithoutAHeadIsReportedAndTheRestOfTheSheetStands)
{
    const std::string headless = "<barrel_piece><mesh>TurretBarrel.mesh</mesh><offset>0 0 1</offset></barrel_piece>";
    // The missing head is reported once.
    const int asserts = world.Asserts() + 1;
    TurretFactory::Get()->LoadXML(
        ParseElement("<turrets>" +
                     TurretTemplate("patched", kLift + headless + kOneHead +
                                                   "<fire_kickback_position>0 0 -1</fire_kickback_position>"
                                                   "<alternate_fire>false</alternate_fire>") +
                     TurretTemplate("single", kNoLift + kOneHead +
                                                  "<fire_kickback_position>0 0 0</fire_kickback_position>"
                                                  "<alternate_fire>true</alternate_fire>") +
                     "</turrets>"));
    EXPECT_EQ(world.Asserts(), asserts);
    // The new sheet replaces the fixture's four templates instead of adding to them.
    ASSERT_EQ(TurretFactory::Get()->GetTemplates().size(), 2u);
    const Turret* patched = TurretFactory::Get()->FindTemplate("patched");
    ASSERT_TRUE(patched);
    ASSERT_EQ(patched->GetBarrelPieces().size(), 2u);
    // The faulty barrel stays in the list with no heads, so the numbers of the barrels after it do
    // not shift.
    EXPECT_TRUE(patched->GetBarrelPieces()[0].m_heads.empty());
    EXPECT_EQ(patched->GetBarrelPieces()[1].m_heads.size(), 1u);
    EXPECT_TRUE(patched->HasLift());
    // The turret still stands with both barrels and fires from the one head.
    Turret* turret = Place("patched", false);
    EXPECT_TRUE(turret->GetBarrelNode(0));
    EXPECT_TRUE(turret->GetBarrelNode(1));
    Person* target = Walker(Faction_Pirate, Ogre::Vector3(0, 1, 60));
    turret->Fire(target->GetPosition(), target);
    // Without alternate fire all heads shoot at once; as the first barrel has none, the two
    // barrels make one bullet together.
    EXPECT_EQ(ShotsOf(turret).size(), 1u);
    // The template after the faulty one in the sheet was still read in full.
    EXPECT_EQ(TurretFactory::Get()->FindTemplate("single")->GetBarrelPieces()[0].m_heads.size(), 1u);
}

TEST_F(TurretWorld, TheGamesTurretsReadWithoutComplaintAndStandWithAllTheirParts)
{
    const std::string folder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
    // Replacing the fixture's templates is reported once.
    const int asserts = world.Asserts() + 1;
    TurretFactory::Get()->LoadXML(XML::OpenDocument(folder + "turret.xml", "turrets"));
    SpaceTurretFactory::Get()->LoadXML(XML::OpenDocument(folder + "spaceturret.xml", "spaceturrets"));
    EXPECT_EQ(world.Asserts(), asserts);
    ASSERT_EQ(TurretFactory::Get()->GetTemplates().size(), 3u);
    int lifts = 0;
    for (const Turret* tmpl : TurretFactory::Get()->GetTemplates())
    {
        SCOPED_TRACE(tmpl->GetTemplateName());
        // All of them stand at the origin at once. No frames are run here, so they neither turn
        // nor fire.
        const Turret* turret = Place(tmpl->GetTemplateName(), true);
        EXPECT_TRUE(turret->GetSwivelNode());
        EXPECT_EQ(turret->GetLiftNode() != nullptr, turret->HasLift());
        lifts += turret->HasLift() ? 1 : 0;
        for (size_t i = 0; i < turret->GetBarrelPieces().size(); ++i)
            EXPECT_TRUE(turret->GetBarrelNode(i));
    }
    EXPECT_EQ(lifts, 2);
    // Placing the turrets has added no report of its own to the one from loading.
    EXPECT_EQ(world.Asserts(), asserts);
    const SpaceTurret* cone = SpaceTurretFactory::Get()->FindTemplate("cone turret");
    ASSERT_TRUE(cone);
    EXPECT_FLOAT_EQ(cone->GetMaxFireAngle(), 45.0f);
    EXPECT_TRUE(SpaceTurretFactory::Get()->FindTemplate("battleship turret")->IsBattleshipTurret());
}

TEST(TurretSound, TheServoIsHeardWhileTheTurretTurnsAndFadesWhenItRests)
{
    shiptest::ShipWorld world;
    constexpr double kServo = 700.0;
    // The servo file is replaced by a tone of its own, so its loudness can be measured apart from
    // other sounds.
    world.StartSound({{"turret/Servo.ogg", kServo}});
    Stellar* scene = world.MakeFlightScene("Range");
    SoundSystem::Get()->MuteChannelGroup(false, SoundSystem::Group3D);
    TurretFactory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/turret.xml", "turrets"));
    // A plain copy without automatic control, so the swivel turns only in the frames where the
    // test steers it.
    auto* turret = new Turret(*TurretFactory::Get()->FindTemplate("colony light turret"));
    SceneSystem::Get()->EnterScene(turret, scene, Ogre::Vector3(0, 0, -20));
    for (int i = 0; i < 20; ++i)
    {
        world.SetGameTime(world.GameTime() + kTurretDt);
        turret->Steer(kTurretDt, Flight_Left);
        turret->Update(kTurretDt);
    }
    EXPECT_GT(world.ToneLevel(kServo), 0.01) << "the servo runs while the swivel turns";
    // One second without steering: the swivel brakes to rest, and the sound system is ticked in
    // each frame so the fade can run.
    for (int i = 0; i < 60; ++i)
    {
        world.SetGameTime(world.GameTime() + kTurretDt);
        turret->Update(kTurretDt);
        SoundSystem::Get()->Tick(kTurretDt);
    }
    // This reading is thrown away and only the next one is judged, so sound left over from the
    // loop does not count.
    world.ToneLevel(kServo);
    EXPECT_LT(world.ToneLevel(kServo), 0.001) << "and has faded once it rests";
}
