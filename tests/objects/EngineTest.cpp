// The engine: flight commands becoming the ship's motion on its Bullet actor,
// the limits and energy costs of steering, boost and strafe, the narrower
// limits of a jump and of a wormhole passage, the exhaust particles following
// the flight, the idle drift of a parked ship with its thruster puffs, and the
// hum and thruster sounds on the loopback device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <OgreLight.h>
#include <OgreParticleAffector.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreStringConverter.h>

#include "objects/EnergyBank.h"
#include "objects/Hull.h"
#include "platform/particles/ParticleEffect.h"
#include "support/ShipWorld.h"
#include "travel/WormholeSystem.h"
#include "world/Station.h"

using shiptest::ShipWorld;

namespace
{
constexpr float kEngineDt = 1.0f / 60.0f;

// A scout (top speed 120, energy 1000) standing still at the origin of the
// current star system, nose toward -z.
class EngineTest : public ::testing::Test
{
protected:
    EngineTest()
    {
        stellar = world.MakeFlightScene("Velmora");
        ship = world.EnterShip("scout", stellar, Ogre::Vector3::ZERO);
        engine = ship->GetEngine();
    }

    // The nose's direction in the world.
    Ogre::Vector3 Nose() const { return ship->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z; }

    ShipWorld world;
    Stellar* stellar = nullptr;
    Ship* ship = nullptr;
    Engine* engine = nullptr;
};
}

TEST_F(EngineTest, CommandsMoveTheShipOnItsActor)
{
    struct Case
    {
        const char* name;
        std::function<void(Engine&)> command;  // given once, before the frames
        int frames;
        std::function<void(const Ship&, const Ogre::Vector3& nose)> check;
    };
    const Case cases[] = {
        {"full throttle covers the top speed each second, straight ahead",
         [](Engine& e) { e.ApplyControl(Flight_Forward, 2.0f); }, 60,
         [](const Ship& s, const Ogre::Vector3&) {
             EXPECT_FLOAT_EQ(s.Body().GetVelocity(), 120.0f);
             EXPECT_NEAR(s.GetPosition().z, -120.0f, 1.5f);
             EXPECT_NEAR(s.GetPosition().x, 0.0f, 0.01f);
             EXPECT_NEAR(s.GetPosition().y, 0.0f, 0.01f);
         }},
        {"a left turn at speed yaws the nose toward -x at the top turn rate",
         [](Engine& e) {
             e.ApplyControl(Flight_Forward, 2.0f);
             e.ApplyControl(Flight_Left, 1.0f);
         },
         30,
         [](const Ship& s, const Ogre::Vector3& nose) {
             EXPECT_FLOAT_EQ(s.Body().GetHeading(), 100.0f);
             EXPECT_LT(nose.x, -0.5f);
             EXPECT_NEAR(Ogre::Math::ATan2(-nose.x, -nose.z).valueDegrees(), 50.0f, 2.0f);
         }},
        {"a climb pitches the nose up",
         [](Engine& e) {
             e.ApplyControl(Flight_Forward, 2.0f);
             e.ApplyControl(Flight_Up, 1.0f);
         },
         30, [](const Ship& s, const Ogre::Vector3& nose) { EXPECT_GT(nose.y, 0.5f); }},
        {"a strafe slides the ship sideways and drifts it at the steering floor",
         [](Engine& e) { e.ApplyControl(Flight_StrafeRight, 1.0f); }, 90,
         [](const Ship& s, const Ogre::Vector3&) {
             // 90 a second for a fifth of a second, then slowing to a stop.
             EXPECT_NEAR(s.GetPosition().x, 18.0f + 45.0f, 3.0f);
             EXPECT_EQ(s.Body().GetStrafeHorz(), 0.0f) << "the thrust ends";
             EXPECT_NEAR(s.GetPosition().z, -15.0f, 0.5f);
         }},
        {"braking from full speed stops the ship where it is",
         [](Engine& e) {
             e.ApplyControl(Flight_Forward, 2.0f);
             e.ApplyControl(Flight_Backward, 2.0f);
         },
         30,
         [](const Ship& s, const Ogre::Vector3&) {
             EXPECT_EQ(s.Body().GetVelocity(), 0.0f);
             EXPECT_NEAR(s.GetPosition().length(), 0.0f, 0.01f);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine->StopShip();
        PhysicsSystem::Get()->SetMobilePositionAndOrientation(ship, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
        c.command(*engine);
        world.RunFrames(c.frames, kEngineDt);
        c.check(*ship, Nose());
    }
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(EngineTest, ARollLevelsItselfToExactlyZeroOnceLetGo)
{
    engine->ApplyControl(Flight_Forward, 2.0f);
    engine->ApplyControl(Flight_Clockwise, 0.1f);
    ASSERT_FLOAT_EQ(ship->Body().GetRoll(), -30.0f);
    // Against the roll the step is four times as hard: 1.6 × 150 per second,
    // after a twentieth of a second without a roll command.
    world.RunFrames(3, kEngineDt);
    EXPECT_LT(ship->Body().GetRoll(), -25.0f);
    world.RunFrames(5, kEngineDt);
    EXPECT_LT(ship->Body().GetRoll(), 0.0f);
    world.RunFrames(6, kEngineDt);
    EXPECT_EQ(ship->Body().GetRoll(), 0.0f);
    // Levelled: the ship keeps its attitude.
    const Ogre::Quaternion settled = ship->GetOrientation();
    world.RunFrames(30, kEngineDt);
    EXPECT_TRUE(ship->GetOrientation().equals(settled, Ogre::Degree(0.01f)));
}

TEST_F(EngineTest, SteeringFloorBoostAndStrafeFollowTheirLimitsAndCosts)
{
    // Commands from rest: steering gathers the floor speed, braking and
    // centring do not.
    struct Floor
    {
        int command;
        float speed;
    };
    for (const Floor& f : {Floor{Flight_Left, 10.0f}, Floor{Flight_Up, 10.0f}, Floor{Flight_Clockwise, 10.0f},
                           Floor{Flight_Forward, 10.6f}, Floor{Flight_Backward, 0.0f}, Floor{Flight_Center, 0.0f}})
    {
        engine->StopShip();
        engine->ApplyControl(f.command, 0.01f);
        EXPECT_NEAR(ship->Body().GetVelocity(), f.speed, 1e-4f) << f.command;
    }
    engine->StopShip();
    EXPECT_FLOAT_EQ(engine->GetThrustIntensity(), 0.1f) << "at rest";

    EnergyBank* bank = ship->GetEnergyBank();
    // The energy a second of flight takes, with the reactor refilling.
    const auto drawnInASecond = [&](bool boost) {
        bank->SetEnergy(900.0f);
        engine->SetSpeedBoost(boost);
        world.RunFrames(60, kEngineDt);
        const float drawn = 900.0f - bank->GetEnergy();
        engine->SetSpeedBoost(false);
        return drawn;
    };
    EXPECT_NEAR(drawnInASecond(true) - drawnInASecond(false), 200.0f, 4.0f) << "tech level 1 boosts at 200 a second";
    engine->StopShip();
    bank->SetEnergy(240.0f);
    engine->SetSpeedBoost(true);
    EXPECT_FALSE(engine->IsSpeedBoostOn()) << "refused below a quarter of the bank";

    // Strafe thrusts: a fifth of the bank, a quarter more within 6 s of the
    // last one, none within the 3 s cool-down of the same side.
    struct Thrust
    {
        float after;  // seconds after the previous command
        int command;
        float cost;
    };
    const Thrust thrusts[] = {{0.0f, Flight_StrafeLeft, 200.0f},
                              {2.0f, Flight_StrafeLeft, 0.0f},
                              {0.0f, Flight_StrafeRight, 250.0f},
                              {4.0f, Flight_StrafeLeft, 250.0f},
                              {7.0f, Flight_StrafeRight, 200.0f}};
    for (const Thrust& t : thrusts)
    {
        world.RunFrames(static_cast<int>(t.after * 60.0f), kEngineDt);
        bank->SetEnergy(1000.0f);
        engine->ApplyControl(t.command, 1.0f);
        EXPECT_NEAR(1000.0f - bank->GetEnergy(), t.cost, 0.01f) << t.after << " s later, command " << t.command;
    }
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(EngineLimits, AJumpCutsTheTurnsAndStrafeToAHundredthAndAPassageThePlayersTurns)
{
    // Scouts at full speed (their turns at full strength) with a turn factor
    // of 2 for a while: heading and pitch up to 100 a second, roll 150,
    // strafe 90, top speed 120; a jump flies at the jump's speed of 3000.
    ShipWorld world;
    const std::string keys = "<galaxy>Inner Reach</galaxy><skybox>Sky</skybox><allow_pirates>false</allow_pirates>";
    world.LoadUniverse("<universe><stellar><name>Open</name>" + keys + "</stellar><stellar><name>Passage</name>" +
                       keys +
                       "<stable_point>0 0 0</stable_point><stable_point>0 0 -5000</stable_point></stellar></universe>");
    struct Case
    {
        const char* name;
        const char* scene;
        bool player;
        bool jumping;
        float turn;  // the most heading and pitch
        float strafe;
        float top;
    };
    const Case cases[] = {
        {"in open space, the factor counts", "Open", true, false, 200.0f, 90.0f, 120.0f},
        {"jumping: a hundredth, without the factor", "Open", true, true, 1.0f, 0.9f, 3000.0f},
        {"the player's ship in a passage: four tenths", "Passage", true, false, 40.0f, 90.0f, 120.0f},
        {"another ship in a passage: as in open space", "Passage", false, false, 200.0f, 90.0f, 120.0f},
        {"the player's ship jumping in a passage: the jump's hundredth", "Passage", true, true, 1.0f, 0.9f, 3000.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ship* ship = world.MakeShip("scout", UniverseSystem::Get()->GetStellar(c.scene, false));
        Engine* engine = ship->GetEngine();
        if (c.player)
            world.MakePlayers(ship);
        if (c.jumping)
        {
            ship->SetJumpSpeed(3000.0f);
            ship->SetTimeJumpEngage(world.GameTime());
        }
        engine->SetTurnRateMultiplier(2.0f, 10.0f);
        ship->Body().SetVelocity(120.0f);

        engine->SetHeadingRate(1.0f);
        engine->SetPitchRate(-1.0f);
        engine->SetRollRate(1.0f);
        engine->SetStrafeRate(1.0f);
        EXPECT_FLOAT_EQ(ship->Body().GetHeading(), c.turn);
        EXPECT_FLOAT_EQ(ship->Body().GetPitch(), -c.turn);
        EXPECT_FLOAT_EQ(ship->Body().GetRoll(), 150.0f) << "the roll has no rule of its own for jumps and passages";
        EXPECT_FLOAT_EQ(ship->Body().GetStrafeHorz(), c.strafe);
        ship->Body().SetVelocity(10000.0f);
        engine->ClampSpeed();
        EXPECT_FLOAT_EQ(ship->Body().GetVelocity(), c.top);
        world.MakePlayers(world.MakeShip("scout", nullptr));
    }
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(EngineTest, AiSteeringEasesTowardItsTargetAndBrakingFromABoostBitesHarder)
{
    // At full speed the thrust is at full strength: steering builds up at 2
    // a second, the roll at 2 (8 against its current way).
    ship->Body().SetVelocity(120.0f);
    struct Step
    {
        const char* name;
        int command;
        float amount;
        float heading, pitch, roll;  // the rates after the step
    };
    const Step steps[] = {
        {"heading eases a fifth of the way in a tenth of a second", Flight_Right, 0.5f, 20.0f, 0.0f, 0.0f},
        {"and stops at its target", Flight_Right, 0.5f, 40.0f, 0.0f, 0.0f},
        {"", Flight_Right, 0.5f, 50.0f, 0.0f, 0.0f},
        {"", Flight_Right, 0.5f, 50.0f, 0.0f, 0.0f},
        {"the AI's signed pitch goes with Down", Flight_Down, -0.3f, 50.0f, -20.0f, 0.0f},
        {"", Flight_Down, -0.3f, 50.0f, -30.0f, 0.0f},
        {"the roll eases at 2 a second", Flight_Clockwise, 0.5f, 50.0f, -30.0f, -30.0f},
        {"against its current way four times as fast", Flight_CounterClockwise, 0.3f, 50.0f, -30.0f, 45.0f},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.name);
        engine->ApplyControlSmoothed(s.amount, 0.1f, s.command);
        EXPECT_NEAR(ship->Body().GetHeading(), s.heading, 1e-3f);
        EXPECT_NEAR(ship->Body().GetPitch(), s.pitch, 1e-3f);
        EXPECT_NEAR(ship->Body().GetRoll(), s.roll, 1e-3f);
    }
    EXPECT_FLOAT_EQ(engine->GetHeadingInput(), 0.5f);
    EXPECT_FLOAT_EQ(engine->GetPitchInput(), -0.3f);
    EXPECT_FLOAT_EQ(engine->GetRollInput(), 0.3f);

    // Slower, the AI's turns shrink with the thrust: at a quarter of the top
    // speed the target is half as far (and the rates held to half).
    engine->ResetControls(false);
    ship->Body().SetVelocity(30.0f);
    for (int i = 0; i < 10; ++i)
        engine->ApplyControlSmoothed(1.0f, 0.1f, Flight_Right);
    EXPECT_NEAR(ship->Body().GetHeading(), 50.0f, 1e-3f);

    // Braking: half the top speed per unit; from above the unboosted top
    // speed four times that, eating twice the amount of the boost's bonus.
    struct Brake
    {
        float speed, bonus;
        float speedAfter, bonusAfter;
    };
    for (const Brake& b : {Brake{100.0f, 0.0f, 94.0f, 0.0f}, Brake{200.0f, 1.0f, 152.0f, 0.8f},
                           Brake{100.0f, 1.0f, 88.0f, 0.8f}, Brake{130.0f, 0.05f, 130.0f - 4.0f * 6.3f, 0.0f}})
    {
        engine->SetSpeedBonus(b.bonus);
        ship->Body().SetVelocity(b.speed);
        engine->ApplyControl(Flight_Backward, 0.1f);
        EXPECT_NEAR(ship->Body().GetVelocity(), b.speedAfter, 1e-3f) << b.speed << " " << b.bonus;
        EXPECT_NEAR(engine->GetSpeedBonus(), b.bonusAfter, 1e-4f) << b.speed << " " << b.bonus;
    }
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(EngineLimits, InAPassageTheShipGathersThePassageSpeedAndLosesItsBoost)
{
    ShipWorld world;
    world.LoadUniverse("<universe><stellar><name>Passage</name><galaxy>Inner Reach</galaxy><skybox>Sky</skybox>"
                       "<allow_pirates>false</allow_pirates><wormhole_stability>Stable</wormhole_stability>"
                       "<stable_point>0 0 0</stable_point><stable_point>0 0 -5000</stable_point></stellar>"
                       "</universe>");
    Stellar* passage = UniverseSystem::Get()->GetStellar("Passage", false);
    ASSERT_NE(passage, nullptr);
    Ship* ship = world.MakeShip("scout", passage);
    Engine* engine = ship->GetEngine();
    const WormholeSystem* wormholes = WormholeSystem::Get();
    const float acceleration = wormholes->GetAcceleration(passage->GetWormholeStability());
    const float top = wormholes->GetMaxSpeed(passage->GetWormholeStability());
    ASSERT_GT(acceleration, 0.0f);

    engine->SetSpeedBonus(2.0f);
    ship->Body().SetVelocity(100.0f);
    engine->Update(0.5f);
    EXPECT_FLOAT_EQ(ship->Body().GetVelocity(), 100.0f + 0.5f * acceleration);
    EXPECT_EQ(engine->GetSpeedBonus(), 0.0f) << "no boost in a passage";
    engine->SetSpeedBoost(true);
    EXPECT_FALSE(engine->IsSpeedBoostOn());

    ship->Body().SetVelocity(top - 1.0f);
    engine->Update(0.5f);
    EXPECT_FLOAT_EQ(ship->Body().GetVelocity(), top) << "up to the passage's top speed";
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(EngineTest, AParkedShipDriftsWithinTwoDegreesAndTurnsBackOnlyBeyondWithAThrusterPuff)
{
    // One second of drift on one axis (roll, pitch, yaw) from 1.75 degrees
    // out: a rate of 0.25 reaches the bound exactly and keeps going; 0.375
    // passes it, and the thruster on that side pushes the ship back.
    struct Case
    {
        int axis;
        float angle;
        float rate;
        int thruster;  // the one that puffs; -1 for none
    };
    const Case cases[] = {
        {0, 1.75f, 0.25f, -1},
        {0, 1.75f, 0.375f, Flight_CounterClockwise},
        {0, -1.75f, -0.375f, Flight_Clockwise},
        {1, -1.75f, -0.25f, -1},
        {1, 1.75f, 0.375f, Flight_Up},
        {1, -1.75f, -0.375f, Flight_Down},
        {2, 1.75f, 0.375f, Flight_Right},
        {2, -1.75f, -0.375f, Flight_Left},
    };
    // In space only the watched ship shows its thrusters.
    world.MakePlayers(ship);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "axis " << c.axis << " from " << c.angle << " at " << c.rate);
        Ogre::Vector3 angles = Ogre::Vector3::ZERO;
        Ogre::Vector3 rates = Ogre::Vector3::ZERO;
        angles[c.axis] = c.angle;
        rates[c.axis] = c.rate;
        engine->SetDriftAngles(angles);
        engine->SetDriftRates(rates);
        if (engine->GetThrusterParticles())
            engine->GetThrusterParticles()->Stop();

        engine->UpdateDockedDrift(1.0f);

        EXPECT_FLOAT_EQ(engine->GetDriftAngles()[c.axis], c.angle + c.rate);
        const float rate = engine->GetDriftRates()[c.axis];
        particles::ParticleEffect* puff = engine->GetThrusterParticles();
        if (c.thruster < 0)
        {
            EXPECT_EQ(rate, c.rate) << "at the bound the drift goes on";
            EXPECT_FALSE(puff && puff->IsEmitting());
            continue;
        }
        EXPECT_GE(std::fabs(rate), 0.2f);
        EXPECT_LE(std::fabs(rate), 0.4f);
        EXPECT_LT(rate * c.rate, 0.0f) << "turned back";
        ASSERT_TRUE(puff && puff->IsEmitting());
        Ogre::Vector3 offset;
        Ogre::Vector3 direction;
        ASSERT_TRUE(ship->GetHull()->GetThruster(c.thruster, offset, direction));
        EXPECT_EQ(puff->GetSystem()->getParentSceneNode()->getPosition(), offset) << "the thruster on that side";
    }

    // Parked for a minute at thirty frames a second from a random drift: the
    // ship bobs about its spot, each angle swinging out to about two degrees
    // either way and never much beyond, and stays where it was parked.
    const Ogre::Vector3 spot(50.0f, 0.0f, 0.0f);
    const Ogre::Quaternion pose(Ogre::Degree(30.0f), Ogre::Vector3::UNIT_Y);
    engine->SetDockSpot(spot, pose);
    engine->RandomizeDockedDrift();
    Ogre::Vector3 lowest(10.0f);
    Ogre::Vector3 highest(-10.0f);
    float widest = 0.0f;
    for (int frame = 0; frame < 1800; ++frame)
    {
        engine->UpdateDockedDrift(1.0f / 30.0f);
        engine->ApplyDockedPose();
        for (int axis = 0; axis < 3; ++axis)
        {
            lowest[axis] = std::min(lowest[axis], engine->GetDriftAngles()[axis]);
            highest[axis] = std::max(highest[axis], engine->GetDriftAngles()[axis]);
        }
        Ogre::Radian tilt;
        Ogre::Vector3 axis;
        (pose.Inverse() * ship->GetOrientation()).ToAngleAxis(tilt, axis);
        widest = std::max(widest, tilt.valueDegrees());
        ASSERT_LT(ship->GetPosition().distance(spot), 1e-3f);
    }
    for (int axis = 0; axis < 3; ++axis)
    {
        SCOPED_TRACE(axis);
        EXPECT_LT(lowest[axis], -1.8f);
        EXPECT_GT(lowest[axis], -2.02f);
        EXPECT_GT(highest[axis], 1.8f);
        EXPECT_LT(highest[axis], 2.02f);
    }
    EXPECT_LT(widest, 3.5f) << "three tilts of at most two degrees";
    EXPECT_GT(widest, 1.0f);
    EXPECT_EQ(world.Asserts(), 0);
}

// A ship given its engine in a station parks at the dock spot it names and
// drifts about it; a spot the station lacks is reported and leaves the pose.
TEST_F(EngineTest, AShipInAStationParksAtTheSpotItNamesAndAMissingSpotIsReported)
{
    Station station("Home", "outpost");
    station.LoadXML(ParseElement(
        "<station><name>Home</name><dock_spot><name>pad</name><type>Ship</type><ship_position>8 1 10"
        "</ship_position><ship_orientation>1 0 0 0</ship_orientation><person_exit_position>8 0 6"
        "</person_exit_position><person_exit_orientation>1 0 0 0</person_exit_orientation><launch_position>20 3 0"
        "</launch_position><launch_orientation>1 0 0 0</launch_orientation></dock_spot></station>"));
    ship->SetScene(&station);
    ship->SetDockSpot("pad", "Home");
    const int asserts = world.Asserts();
    engine->SetShip(ship);
    EXPECT_EQ(world.Asserts(), asserts);
    EXPECT_EQ(engine->GetDockedPosition(), Ogre::Vector3(8.0f, 1.0f, 10.0f));
    EXPECT_GT(engine->GetDriftAngles().length(), 0.0f) << "a fresh drift";

    ship->SetDockSpot("nowhere", "Home");
    engine->SetShip(ship);
    EXPECT_GT(world.Asserts(), asserts);
    EXPECT_EQ(engine->GetDockedPosition(), Ogre::Vector3(8.0f, 1.0f, 10.0f));
    ship->ClearDockSpot();
    ship->SetScene(stellar);
}

TEST_F(EngineTest, ExhaustParticlesSizeAndFadeWithTheFlight)
{
    // The watched scout shows the high-detail exhaust of its faction (a
    // flame and the gas cloud), one emitter at each exhaust of its hull.
    engine->DestroyEngineEffects();
    world.MakePlayers(ship);
    engine->CreateEngineEffects(stellar, ship->GetSceneNode(), true);
    const auto& systems = engine->GetEngineParticles();
    ASSERT_EQ(systems.size(), 2u);
    const size_t exhausts = ship->GetHull()->GetPrimaryEngineHooks().size();
    for (const auto& entry : systems)
    {
        Ogre::ParticleSystem* system = entry.first;
        EXPECT_EQ(system->getNumEmitters(), exhausts) << entry.second->getName();
        const Ogre::ParticleEmitter* emitter = system->getEmitter(0);
        EXPECT_EQ(system->getParticleQuota(),
                  4 * exhausts * static_cast<size_t>(emitter->getEmissionRate() * emitter->getTimeToLive()) / 3);
    }

    struct Case
    {
        const char* name;
        float speed;
        bool boost;
        float flame;  // the flame's scale; the gas cloud's is at most 1
    };
    const Case cases[] = {{"at rest", 0.0f, false, 0.25f},
                          {"half speed", 60.0f, false, 0.625f},
                          {"full speed", 120.0f, false, 1.0f},
                          {"boosting", 120.0f, true, 2.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ship->GetEnergyBank()->Refill();
        engine->StopShip();
        engine->SetSpeedBoost(c.boost);
        ship->Body().SetVelocity(c.speed);
        engine->UpdateEngineEffects(-1.0f);
        for (const auto& entry : systems)
        {
            const Ogre::ParticleSystem* system = entry.first;
            const Ogre::ParticleSystem* tmpl = entry.second;
            const float k = tmpl->getName() == Engine::kGasCloudTemplate ? std::min(c.flame, 1.0f) : c.flame;
            EXPECT_NEAR(system->getDefaultWidth() / tmpl->getDefaultWidth(), k, 1e-4f) << tmpl->getName();
            EXPECT_NEAR(system->getDefaultHeight() / tmpl->getDefaultHeight(), k, 1e-4f) << tmpl->getName();
            const float red = Ogre::StringConverter::parseReal(system->getAffector(0)->getParameter("red1"));
            const float source = Ogre::StringConverter::parseReal(tmpl->getAffector(0)->getParameter("red1"));
            EXPECT_NEAR(red / source, k, 1e-3f) << tmpl->getName();
        }
    }
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(EngineTest, AliensAndBattleshipsBorrowAnExhaustAndOnlyTheWatchedShipLightsItsWay)
{
    struct Case
    {
        const char* name;
        int faction;
        bool battleship;
        bool watched;
        const char* flame;  // the template of the first exhaust system
    };
    const Case cases[] = {
        {"an alien ship flies with Zozar Ovizo's exhaust", 7, false, false, "Ship/Engine/VioletFlameLow"},
        {"a battleship with Dade Ruvizuz's, whatever its faction", 5, true, false, "Ship/Engine/OrangeFlameLow"},
        {"the watched ship in full detail, lit", 5, false, true, "Ship/Engine/RedFlame"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine->DestroyEngineEffects();
        ship->SetFaction(c.faction);
        ship->SetBattleship(c.battleship);
        CameraSystem::Get()->SetWatchedMID(c.watched ? ship->GetMID() : 0);
        engine->CreateEngineEffects(stellar, ship->GetSceneNode(), c.watched);
        const auto& systems = engine->GetEngineParticles();
        ASSERT_FALSE(systems.empty());
        EXPECT_EQ(systems[0].second->getName(), c.flame);
        EXPECT_EQ(systems[0].first->getRenderQueueGroup(), c.watched ? 93 : 90);
        EXPECT_EQ(engine->GetEngineLight() != nullptr, c.watched);
    }

    // The light glows with the exhaust: at half speed 0.625 of its colour.
    Ogre::Light* light = engine->GetEngineLight();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getName(), "Player Engine Light");
    ship->Body().SetVelocity(60.0f);
    engine->UpdateEngineEffects(-1.0f);
    const Ogre::ColourValue expected = ship->GetHull()->GetEngineLightColour() * 0.625f;
    EXPECT_TRUE(light->getDiffuseColour() == expected);
    EXPECT_TRUE(light->getSpecularColour() == expected);
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(EngineSound, TheWatchedShipHumsWithItsFlightAndThrustersPuffOneAtATime)
{
    ShipWorld world;
    world.StartSound({{"ship/engine_hum.ogg", 300.0}, {Engine::kThrusterSound, 900.0}});
    Stellar* stellar = world.MakeFlightScene("Velmora");
    // The scene has finished loading: its sounds are heard.
    SoundSystem::Get()->MuteChannelGroup(false, SoundSystem::Group3D);
    Ship* ship = ShipFactory::Get()->Instantiate("scout");
    world.MakePlayers(ship);
    SceneSystem::Get()->EnterScene(ship, stellar, Ogre::Vector3::ZERO);
    Engine* engine = ship->GetEngine();
    ASSERT_TRUE(SoundSystem::Get()->IsSoundStreamActive("ship/engine_hum.ogg"));

    struct Case
    {
        const char* name;
        float speed;
        float steer;  // heading, pitch and roll as fractions of their maxima
        float volume;
        float pitch;
    };
    const Case cases[] = {{"at rest", 0.0f, 0.0f, 0.1f, 1.0f},
                          {"cruising", 30.0f, 0.0f, 0.3f, 0.95f},
                          {"flat out and turning hard", 120.0f, 1.0f, 0.75f, 1.175f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine->StopShip();
        ship->Body().SetVelocity(c.speed);
        ship->Body().SetTurnRates(c.steer * engine->GetMaxHeadingRate(), c.steer * engine->GetMaxPitchRate(),
                                  c.steer * engine->GetVelRollMax());
        engine->UpdateEngineEffects(-1.0f);
        const audio::Channel hum = SoundSystem::Get()->GetStreamChannel("ship/engine_hum.ogg");
        EXPECT_NEAR(hum.GetVolume(), c.volume, 1e-4f);
        EXPECT_NEAR(hum.GetPitch(), c.pitch, 1e-4f);
    }
    EXPECT_GT(world.ToneLevel(300.0 * 1.175), 0.01) << "the hum is heard at its raised pitch";
    EXPECT_LT(world.ToneLevel(300.0), 0.001) << "not at its own";

    // Thruster puffs of all ships sound at most once a quarter second.
    struct Puff
    {
        uint32_t afterMs;
        bool heard;
    };
    for (const Puff& p : {Puff{0, true}, Puff{100, false}, Puff{200, true}, Puff{240, false}, Puff{260, true}})
    {
        TimeSystem::Get()->Advance(p.afterMs);
        const int before = SoundSystem::Get()->GetDevice()->GetPlayingCount();
        engine->FireThruster(Flight_Left);
        EXPECT_EQ(SoundSystem::Get()->GetDevice()->GetPlayingCount(), before + (p.heard ? 1 : 0))
            << p.afterMs << " ms after the last";
    }
    EXPECT_TRUE(engine->GetThrusterParticles() != nullptr);
    EXPECT_EQ(world.Asserts(), 0);
}

// A loaded save enters the ships before the camera watches one: the watched
// ship's hum starts with its first update, without complaint.
TEST(EngineSound, AShipWatchedAfterEnteringItsSceneStartsItsHumOnItsNextUpdate)
{
    ShipWorld world;
    world.StartSound({{"ship/engine_hum.ogg", 300.0}});
    Stellar* stellar = world.MakeFlightScene("Velmora");
    SoundSystem::Get()->MuteChannelGroup(false, SoundSystem::Group3D);
    Ship* ship = world.EnterShip("scout", stellar, Ogre::Vector3::ZERO);
    ASSERT_FALSE(SoundSystem::Get()->IsSoundStreamActive("ship/engine_hum.ogg"));

    world.MakePlayers(ship);
    const int asserts = world.Asserts();
    ship->GetEngine()->UpdateEngineEffects(-1.0f);
    EXPECT_TRUE(SoundSystem::Get()->IsSoundStreamActive("ship/engine_hum.ogg"));
    EXPECT_NEAR(SoundSystem::Get()->GetStreamChannel("ship/engine_hum.ogg").GetVolume(), 0.1f, 1e-4f);
    EXPECT_GT(world.ToneLevel(300.0), 0.01) << "the hum is heard";
    EXPECT_EQ(world.Asserts(), asserts);
}
