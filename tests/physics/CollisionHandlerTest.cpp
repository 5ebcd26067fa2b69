/*
 * Checks what the collision handler makes of contacts: the rule a pair of user data selects,
 * ramming damage and rebound, harm to fliers, and the sounds and camera shake that go with a hit.
 * Most tests call the handler directly with user data or objects they made; others fly a Ram
 * through the simulation, so that the contacts come out of world steps. Damage and feedback depend
 * on shared state, namely game time, real time, the scene's activation time and the watched ship,
 * so a test sets what it needs before the contact it checks.
 */
#include <gtest/gtest.h>

#include "combat/Bullet.h"
#include "objects/Flier.h"
#include "physics/CollisionHandler.h"
#include "physics/Debris.h"
#include "physics/GameObjectWorld.h"
#include "sound/SoundTestWorld.h"
#include "story/TutorialSystem.h"
#include "world/Landscape.h"

namespace
{
using Rule = CollisionHandler::ContactRule;
namespace ContactEvent = physics::ContactEvent;

// The handler belongs to the PhysicsSystem singleton, so each test builds its GameObjectWorld
// before calling this.
CollisionHandler& Handler()
{
    return *PhysicsSystem::Get()->GetCollisionHandler();
}

// Tenths of a real second.
void AdvanceRealTime(int tenths)
{
    // Advance takes milliseconds, so nine tenths pass as nine frames of 0.1 s, not as one long
    // frame.
    for (int i = 0; i < tenths; ++i)
        TimeSystem::Get()->Advance(100);
}

// A ship flying at 100 a second at a kinematic asteroid, both spheres of
// radius 50 with their actors.
struct Ram
{
    // The initialisers use the parameter because m_world is declared last and is not bound yet
    // when ship and rock are made.
    Ram(GameObjectWorld& world, float shipX, float rockX)
        : ship(world.Make<Ship>(Ogre::Vector3(shipX, 0.0f, 0.0f))),
          rock(world.Make<Asteroid>(Ogre::Vector3(rockX, 0.0f, 0.0f))), m_world(world)
    {
        // The last argument makes an actor kinematic: the ship is dynamic and can bounce off,
        // while the rock is not pushed by the hit.
        PhysicsFactory::Get()->CreateMobilePhysics(ship.get(), &world.GetScene(), false);
        PhysicsFactory::Get()->CreateMobilePhysics(rock.get(), &world.GetScene(), true);
        // A constructor cannot use gtest's fatal assertions, so a missing actor is passed over
        // here and left for the test to check.
        if (ship->Body().GetActor())
            ship->Body().GetActor()->SetLinearVelocity(physics::Vec3(100.0f, 0.0f, 0.0f));
    }
    // The body runs before the members are destroyed, so both objects are still alive when the
    // world forgets them. A Ram has to be declared after its world, so that it goes first.
    ~Ram()
    {
        m_world.Forget(ship.get());
        m_world.Forget(rock.get());
    }

    std::unique_ptr<WithEntity<Ship>> ship;
    std::unique_ptr<WithEntity<Asteroid>> rock;

private:
    GameObjectWorld& m_world;
};

// Health lost since full, so it equals the damage taken only for an object that started at its
// maximum. The object needs health data; the pointer is not checked.
float Damage(const Mobile& mobile)
{
    return mobile.GetHealthData()->m_maxHealth - mobile.GetHealthData()->m_health;
}

// Runs hand-made user data through HandleContact and checks the rule it returns. Many pairs appear
// in both orders, because the physics may report either actor first and the rule has to come out
// the same.
TEST(CollisionHandlerDispatch, EachPairOfKindsGoesToItsRule)
{
    GameObjectWorld world;
    auto ship = world.Make<Ship>(Ogre::Vector3(0.0f, 0.0f, 0.0f));
    // Shots that have hit already: the handlers take them and do nothing.
    Bullet bulletA;
    Bullet bulletB;
    bulletA.m_dead = bulletB.m_dead = true;
    Landscape landscape;
    Ogre::Entity* prop = world.Manager()->createEntity(Ogre::SceneManager::PT_CUBE);
    Debris debris("Prefab_Cube", Ogre::Vector3(0.0f, 300.0f, 0.0f), Ogre::Quaternion::IDENTITY, Ogre::Vector3::ZERO,
                  Ogre::Vector3::ZERO, 10.0f, 1.0f);
    int triggerSlot = 0;

    const ActorUserData mobile(ship.get());
    const ActorUserData bullet(&bulletA);
    const ActorUserData bullet2(&bulletB);
    const ActorUserData entity(prop);
    const ActorUserData ground(&landscape);
    const ActorUserData piece(&debris);
    const ActorUserData shield(MID(42));
    const ActorUserData trigger(reinterpret_cast<Trigger*>(&triggerSlot));
    std::unique_ptr<ActorUserData> paged(ActorUserData::ForPagedGeometry());
    std::unique_ptr<ActorUserData> bulletBox(ActorUserData::ForExtendedBulletPhysics(ship.get()));
    auto flier = world.Make<Flier>(Ogre::Vector3(0.0f, 0.0f, 50.0f));
    const ActorUserData flierData(flier.get());

    struct Case
    {
        const ActorUserData* a;
        const ActorUserData* b;
        Rule rule;
        // True for the Unmatched rows alone: a pair that is ignored on purpose stays quiet, a pair
        // nobody planned for raises one assert.
        bool asserts;
    };
    // Small differences in kind change the rule. A prop hurts a flier (FlierObstacle) but is
    // Ignored for a ship, while paged geometry against a ship gives PlayerShipObstacle. The
    // extended bullet box is Ignored against a prop yet Unmatched against a ship.
    const Case cases[] = {
        {&mobile, &mobile, Rule::MobileMobile, false},
        {&bullet, &mobile, Rule::BulletMobile, false},
        {&mobile, &bullet, Rule::BulletMobile, false},
        {&bullet, &bullet2, Rule::BulletBullet, false},
        {&bullet, &entity, Rule::BulletEntity, false},
        {&entity, &bullet, Rule::BulletEntity, false},
        {&bullet, &ground, Rule::BulletLandscape, false},
        {&ground, &bullet, Rule::BulletLandscape, false},
        {&paged.operator*(), &bullet, Rule::BulletPagedGeometry, false},
        {&bullet, &shield, Rule::BulletShield, false},
        {&shield, &bullet, Rule::BulletShield, false},
        {&piece, &ground, Rule::DebrisImpact, false},
        {&mobile, &piece, Rule::DebrisImpact, false},
        {&flierData, &entity, Rule::FlierObstacle, false},
        {&ground, &flierData, Rule::FlierObstacle, false},
        {&ground, &entity, Rule::Ignored, false},
        {&piece, &bullet, Rule::Ignored, false},
        {&piece, &entity, Rule::Ignored, false},
        {&paged.operator*(), &mobile, Rule::PlayerShipObstacle, false},
        {&entity, &mobile, Rule::Ignored, false},
        {&trigger, &mobile, Rule::Unmatched, true},
        {bulletBox.get(), &entity, Rule::Ignored, false},
        {bulletBox.get(), &mobile, Rule::Unmatched, true},
        {&shield, &mobile, Rule::Unmatched, true},
    };
    int row = 0;
    for (const Case& c : cases)
    {
        // The rows have no names, so a failure shows the index counted from 0; row 20, for
        // instance, is the trigger against the ship.
        SCOPED_TRACE(row++);
        // The assert count runs on through the whole table, so each row is judged by the
        // difference it makes.
        const int before = world.Asserts();
        EXPECT_EQ(c.rule,
                  Handler().HandleContact(Ogre::Vector3::ZERO, ContactEvent::Touch, c.a, c.b, Ogre::Vector3::ZERO));
        EXPECT_EQ(c.asserts ? 1 : 0, world.Asserts() - before);
    }
    // With no user data on one side there is no kind to match, and the contact is dropped before
    // any rule applies.
    EXPECT_EQ(Rule::Dropped, Handler().HandleContact(Ogre::Vector3::ZERO, 0, nullptr, &mobile, Ogre::Vector3::ZERO));
    world.Forget(ship.get());
    world.Forget(flier.get());
}

// A flier that flies into the scenery is hurt by it, 5 points a second; one
// that touches another object remembers from where, in its own frame.
TEST(CollisionHandlerFliers, FliersAreHurtByObstaclesAndRememberWhereTheyWereTouched)
{
    GameObjectWorld world;
    TimeSystem::Get()->Advance(200);  // a frame of 0.2 s
    auto flier = world.Make<Flier>(Ogre::Vector3::ZERO);
    flier->GetSceneNode()->setOrientation(Ogre::Quaternion(Ogre::Degree(-90.0f), Ogre::Vector3::UNIT_Y));
    auto ship = world.Make<Ship>(Ogre::Vector3(10.0f, 0.0f, 0.0f));
    Ogre::Entity* prop = world.Manager()->createEntity(Ogre::SceneManager::PT_CUBE);
    const ActorUserData entity(prop);
    const ActorUserData flierData(flier.get());
    const ActorUserData shipData(ship.get());

    // The flier is given once as the first and once as the second party, since the harm must not
    // depend on the order.
    for (const bool flierFirst : {true, false})
    {
        const float before = flier->GetHealthData()->m_health;
        Handler().HandleContact(Ogre::Vector3::ZERO, ContactEvent::Touch, flierFirst ? &flierData : &entity,
                                flierFirst ? &entity : &flierData, Ogre::Vector3::ZERO);
        // The harm is scaled by the frame time: 5 points a second over a frame of 0.2 s takes 1
        // point for each contact reported.
        EXPECT_NEAR(before - flier->GetHealthData()->m_health, 5.0f * 0.2f, 1e-4f) << flierFirst;
    }

    // Set before the contact, because the flier stores the current game time along with the
    // direction of the touch.
    world.SetGameTime(120.0f);
    Handler().HandleContact(Ogre::Vector3(10.0f, 0.0f, 0.0f), ContactEvent::StartTouch, &shipData, &flierData,
                            Ogre::Vector3::ZERO);
    // Touched on +x; the flier faces +x after its quarter turn right, so the
    // touch came from straight ahead (-z in its own frame).
    EXPECT_TRUE(flier->GetContactDirection().positionEquals(Ogre::Vector3::NEGATIVE_UNIT_Z, 1e-4f))
        << flier->GetContactDirection();
    EXPECT_EQ(flier->GetTimeLastContact(), 120.0f);
    world.Forget(flier.get());
    world.Forget(ship.get());
}

// What a ship takes when it starts (or goes on) touching another object.
TEST(CollisionHandlerRamming, DamageFollowsTheKindsAndTheGates)
{
    struct Case
    {
        const char* name;
        bool otherIsAsteroid;
        bool station;
        bool battleship;
        uint32_t events;
        // Seconds since the scene became current. Below 5 no ramming damage is done; the rows at
        // 4.9 and 5.0 sit on either side of that limit, and 5.0 itself already counts as settled.
        float sinceActivation;
        float sinceLastCollision;  // < 0: never collided
        float expected;
        // Whether the contact writes the current time as the ship's last collision. A contact that
        // does no damage leaves the old stamp, so being refused does not lengthen the one-second
        // wait.
        bool stamps;
    };
    // The ship has 200 health. Ramming another ship costs 5 % of that, 10 points, and ramming an
    // asteroid 10 %, 20 points. The remaining rows each close one gate and expect 0.
    const Case cases[] = {
        {"ship into ship", false, false, false, ContactEvent::StartTouch, 60.0f, -1.0f, 10.0f, true},
        {"ship into asteroid", true, false, false, ContactEvent::StartTouch, 60.0f, -1.0f, 20.0f, true},
        {"touch goes on", true, false, false, ContactEvent::Touch, 60.0f, -1.0f, 0.0f, false},
        {"within a second", false, false, false, ContactEvent::StartTouch, 60.0f, 0.9f, 0.0f, false},
        {"just over a second", false, false, false, ContactEvent::StartTouch, 60.0f, 1.1f, 10.0f, true},
        {"scene just became current", true, false, false, ContactEvent::StartTouch, 4.9f, -1.0f, 0.0f, false},
        {"scene settled", true, false, false, ContactEvent::StartTouch, 5.0f, -1.0f, 20.0f, true},
        {"station", true, true, false, ContactEvent::StartTouch, 60.0f, -1.0f, 0.0f, false},
        {"battleship", true, false, true, ContactEvent::StartTouch, 60.0f, -1.0f, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObjectWorld world;
        const float now = 100.0f;
        world.SetGameTime(now);
        world.GetScene().SetTimeActivated(now - c.sinceActivation);
        auto ship = world.Make<Ship>(Ogre::Vector3::ZERO);
        ship->SetStation(c.station);
        ship->SetBattleship(c.battleship);
        std::unique_ptr<Mobile> other;
        if (c.otherIsAsteroid)
            other = world.Make<Asteroid>(Ogre::Vector3(100.0f, 0.0f, 0.0f));
        else
            other = world.Make<Ship>(Ogre::Vector3(100.0f, 0.0f, 0.0f), 1000.0f);
        // At now = 100 the 0.9 row gives 99.1, inside the one-second gate, and the 1.1 row gives
        // 98.9, just outside it. The -1 for a ship that never collided lies 101 s back, so it
        // leaves the gate open.
        const float stamp = c.sinceLastCollision < 0.0f ? -1.0f : now - c.sinceLastCollision;
        ship->Body().SetTimeLastCollision(stamp);

        Handler().OnMobileContact(ship.get(), other.get(), Ogre::Vector3(50.0f, 0.0f, 0.0f), c.events);

        EXPECT_FLOAT_EQ(c.expected, Damage(*ship));
        // Fleet ships bounce away from the contact; stations and battleships do not.
        EXPECT_EQ(ship->IsFleetShip(), ship->GetReboundVelocity().x < 0.0f);
        EXPECT_FLOAT_EQ(c.stamps ? now : stamp, ship->Body().GetTimeLastCollision());
        // The other ship takes its own share of its own health; asteroids take none.
        if (!c.otherIsAsteroid && c.expected > 0.0f)
        {
            // 5 % of its own 1000 health, so a share worked out from the first ship's 200 would
            // show up as 10.
            EXPECT_FLOAT_EQ(50.0f, Damage(*other));
        }
        if (c.otherIsAsteroid)
        {
            EXPECT_FLOAT_EQ(0.0f, Damage(*other));
        }
        EXPECT_EQ(0, world.Asserts());
        world.Forget(ship.get());
        world.Forget(other.get());
    }
}

TEST(CollisionHandlerRamming, InstructorShipIsSparedHalfAndCountsLessonHitsEveryThreeSeconds)
{
    GameObjectWorld world;
    auto instructor = world.Make<Ship>(Ogre::Vector3::ZERO);
    auto pupil = world.Make<Ship>(Ogre::Vector3(100.0f, 0.0f, 0.0f), 1000.0f);
    TutorialSystem* tutorial = TutorialSystem::Get();
    tutorial->SetInstructorShipMID(instructor->GetMID());
    tutorial->SetSolvedFunction(49);
    CameraSystem::Get()->SetWatchedMID(pupil->GetMID());

    // Of the lesson hits only those at 100 and 106 are 3 s apart.
    const float times[] = {100.0f, 100.5f, 102.5f, 106.0f};
    // Damage and lesson hits have separate gates. The hit at 102.5 is 2.5 s after the one at 100,
    // enough for damage but too soon for another lesson hit; at 106 both gates are open.
    for (float t : times)
    {
        world.SetGameTime(t);
        Handler().OnMobileContact(pupil.get(), instructor.get(), Ogre::Vector3::ZERO, ContactEvent::StartTouch);
    }
    // Ramming damage: 5 % of 200 halved, at 100, 102.5 and 106 (100.5 is
    // inside the 1 s ramming gate).
    EXPECT_FLOAT_EQ(15.0f, Damage(*instructor));
    // Three hits of 50, each 5 % of 1000 without the instructor's halving. The share is taken from
    // the maximum and not from the health left, or the later hits would be smaller.
    EXPECT_FLOAT_EQ(150.0f, Damage(*pupil));
    EXPECT_EQ(2, tutorial->GetNumFlightInstructorTag());

    // Outside the lesson nothing counts.
    tutorial->SetSolvedFunction(51);
    // 14 s after the last hit both time gates are open, so only the changed function number can
    // keep the count at 2.
    world.SetGameTime(120.0f);
    Handler().OnMobileContact(pupil.get(), instructor.get(), Ogre::Vector3::ZERO, ContactEvent::StartTouch);
    EXPECT_EQ(2, tutorial->GetNumFlightInstructorTag());
    EXPECT_EQ(0, world.Asserts());
    world.Forget(instructor.get());
    world.Forget(pupil.get());
}

// The excluded rock is passed once as the second and once as the first object, so either side
// being out of play has to stop the damage.
TEST(CollisionHandlerRamming, ExplodedOrQueuedObjectsDoNotRam)
{
    GameObjectWorld world;
    auto ship = world.Make<Ship>(Ogre::Vector3::ZERO);
    auto rock = world.Make<Asteroid>(Ogre::Vector3(100.0f, 0.0f, 0.0f));
    rock->SetDeleteQueued(true);
    Handler().OnMobileContact(ship.get(), rock.get(), Ogre::Vector3::ZERO, ContactEvent::StartTouch);
    // Cleared again so that the second call depends on the destroyed state alone.
    rock->SetDeleteQueued(false);
    rock->MarkDestroyed();
    Handler().OnMobileContact(rock.get(), ship.get(), Ogre::Vector3::ZERO, ContactEvent::StartTouch);
    EXPECT_FLOAT_EQ(0.0f, Damage(*ship));
    world.Forget(ship.get());
    world.Forget(rock.get());
}

TEST(CollisionHandlerRamming, ShipFlownIntoAnAsteroidTakesTheDamageOncePerGate)
{
    GameObjectWorld world;
    // The centres are 160 apart and the two radii take up 100, which leaves 60. At 100 a second
    // the ship closes that in about 0.6 s, within the one-second run below.
    Ram ram(world, -60.0f, 100.0f);  // 60 apart
    Ship* ship = ram.ship.get();
    ASSERT_NE(nullptr, ship->Body().GetActor());
    ASSERT_NE(nullptr, ram.rock->Body().GetActor());

    world.Run(20);  // one second: they meet once and the ship bounces off
    // 10 % of the ship's 200 health, taken once, although the two may stay in touch for more than
    // one step.
    EXPECT_FLOAT_EQ(20.0f, Damage(*ship));
    EXPECT_FLOAT_EQ(0.0f, Damage(*ram.rock));
    EXPECT_LT(ship->Body().GetActor()->LinearVelocity().x, 0.0f);

    // Pushed back at once: the second start of touch lies within the gate.
    ship->Body().GetActor()->SetLinearVelocity(physics::Vec3(100.0f, 0.0f, 0.0f));
    world.Run(4);
    EXPECT_FLOAT_EQ(20.0f, Damage(*ship));

    // After the gate the next ram counts again.
    world.Run(30);
    // The 30 frames just run are 1.5 s, longer than the one-second gate, so the hit after this
    // push counts and the total goes from 20 to 40.
    ship->Body().GetActor()->SetLinearVelocity(physics::Vec3(100.0f, 0.0f, 0.0f));
    world.Run(40);
    EXPECT_FLOAT_EQ(40.0f, Damage(*ship));
    // The object's pose followed its actor.
    EXPECT_FLOAT_EQ(ship->Body().GetActor()->Position().x, ship->GetPosition().x);
    EXPECT_FLOAT_EQ(ship->Body().GetActor()->Position().x, ship->GetEntity()->getParentSceneNode()->getPosition().x);
    EXPECT_EQ(0, world.Asserts());
}

TEST(CollisionHandlerContacts, ActorsQueuedForReleaseAreDroppedQuietlyUntilReleased)
{
    GameObjectWorld world;
    Ram ram(world, -60.0f, 60.0f);
    // Queued between two sub-steps, the rock stays in the world until the
    // end of the frame; its contacts no longer count.
    PhysicsFactory::Get()->ReleaseMobileActor(ram.rock.get());
    // Stepping the physics world directly does not end a frame, which would take the queued rock
    // out of the world and leave nothing to touch.
    for (int i = 0; i < 8; ++i)
        world.World().Step(0.025f);
    EXPECT_FLOAT_EQ(0.0f, Damage(*ram.ship));
    EXPECT_EQ(0, world.Asserts());
}

// An actor that the factory does not know and that nobody queued for release raises an assert when
// it touches something. Once the current scene has been asked to deactivate, the same contact is
// dropped quietly. No damage is done in either case.
TEST(CollisionHandlerContacts, StrangeActorsAreReportedUnlessTheSceneIsBeingLeft)
{
    for (bool leaving : {false, true})
    {
        SCOPED_TRACE(leaving);
        GameObjectWorld world;
        Ram ram(world, -60.0f, 60.0f);
        // The factory no longer knows the rock, but nobody queued it.
        PhysicsFactory::Get()->UnregisterActor(ram.rock->Body().GetActor());
        if (leaving)
            SceneSystem::Get()->RequestDeactivateCurrentScene();
        // The gap is 120 less two radii of 50, so 20. At 100 a second it closes in 0.2 s, halfway
        // through these eight steps of 0.05 s.
        for (int i = 0; i < 8; ++i)
            world.World().Step(0.05f);
        EXPECT_FLOAT_EQ(0.0f, Damage(*ram.ship));
        // Each report of the pair is told while the scene stays.
        if (leaving)
        {
            EXPECT_EQ(0, world.Asserts());
        }
        else
            EXPECT_GT(world.Asserts(), 0);
        // The rock still holds this actor, so it is registered again before the Ram and the world
        // are taken down.
        PhysicsFactory::Get()->RegisterActor(ram.rock->Body().GetActor());
    }
}

TEST(CollisionHandlerContacts, SceneCountsAsJustActivatedForFiveSecondsOrWhenItIsNotLoaded)
{
    GameObjectWorld world;
    world.GetScene().SetTimeActivated(10.0f);
    // Activated at 10, the scene is new for ages of 0 and 4.99 s and no longer at exactly 5 s, so
    // the limit itself is outside.
    const struct
    {
        float now;
        bool just;
    } times[] = {{10.0f, true}, {14.99f, true}, {15.0f, false}, {60.0f, false}};
    for (const auto& t : times)
    {
        SCOPED_TRACE(t.now);
        world.SetGameTime(t.now);
        EXPECT_EQ(t.just, CollisionHandler::IsSceneJustActivated());
    }
    EXPECT_EQ(0, world.Asserts());
    // Game time is still 60, long past the five seconds, so only the inactive scene can make the
    // answer true. That case also raises one assert, unlike the times above.
    world.GetScene().SetActive(false);
    EXPECT_TRUE(CollisionHandler::IsSceneJustActivated());
    EXPECT_EQ(1, world.Asserts());
    // Active again before the world is torn down around it.
    world.GetScene().SetActive(true);
}

TEST(CollisionHandlerFeedback, MetalHitOnlyForTheWatchedShipAtMostOncePerSecondAlternatingItsTwoSounds)
{
    GameObjectWorld world;
    soundtest::SoundWorld sound;
    // The two metal hits as tones told apart by their pitch.
    sound.WriteTone("explosion/HitMetal 8009_65_2_stereo.ogg", 440.0, 1.0);
    sound.WriteTone("explosion/HitMetal 8009_65_3_stereo.ogg", 660.0, 1.0);
    sound.Sound()->GetChannelGroup(SoundSystem::Group3D).SetMuted(false);
    // Which hit sounds in the next tenth of a second (2 or 3; 0: none).
    const auto heard = [&sound] {
        // Each tone stands for one file, so its level in the mix tells which hit played; -1 means
        // both at once. Silencing afterwards keeps a long tone from being heard again in the next
        // reading.
        const std::vector<float> mix = audiotest::Render(*sound.Sound()->GetDevice(), 4410);
        const bool second = audiotest::ToneLevel(mix, 440.0) > 0.01;
        const bool third = audiotest::ToneLevel(mix, 660.0) > 0.01;
        sound.Silence();
        return second ? (third ? -1 : 2) : (third ? 3 : 0);
    };
    auto watched = world.Make<Ship>(Ogre::Vector3::ZERO);
    auto other = world.Make<Ship>(Ogre::Vector3(100.0f, 0.0f, 0.0f));
    CameraSystem::Get()->SetWatchedMID(watched->GetMID());

    // A hit on a ship that is not watched must also leave the one-second gate alone, because the
    // next call comes with no time passed and still has to sound.
    Handler().PlayShipHitFeedback(other.get());
    EXPECT_EQ(heard(), 0);
    EXPECT_FALSE(CameraSystem::Get()->GetShake().IsShaking());

    Handler().PlayShipHitFeedback(watched.get());
    // Either sound may come first. The test only remembers which it was, so that the next one can
    // be required to be the other.
    const int first = heard();
    EXPECT_TRUE(first == 2 || first == 3) << first;
    EXPECT_TRUE(CameraSystem::Get()->GetShake().IsShaking());

    AdvanceRealTime(9);
    Handler().PlayShipHitFeedback(watched.get());
    EXPECT_EQ(heard(), 0);

    // Two more tenths make 1.1 s since the hit that sounded. The call refused at 0.9 s did not
    // restart the wait, otherwise this one would be silent as well.
    AdvanceRealTime(2);
    Handler().PlayShipHitFeedback(watched.get());
    EXPECT_EQ(heard(), first == 2 ? 3 : 2);
    world.Forget(watched.get());
    world.Forget(other.get());
}

TEST(CollisionHandlerDebris, ImpactSoundNeedsAForceAboveAHundredTimesTheRadius)
{
    GameObjectWorld world;
    soundtest::SoundWorld sound;
    sound.WriteTone("explosion/rock.wav", 440.0, 0.5);
    Landscape landscape;
    const ActorUserData ground(&landscape);
    const Ogre::Vector3 point(3.0f, 0.0f, 4.0f);
    for (float factor : {0.99f, 1.01f})
    {
        SCOPED_TRACE(factor);
        // A new piece in each pass, so that the piece's own pause between impact sounds cannot
        // decide the result.
        Debris debris("Prefab_Sphere", Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, Ogre::Vector3::ZERO,
                      Ogre::Vector3::ZERO, 10.0f, 1.0f);
        debris.SetImpactSounds({"explosion/rock.wav"});
        debris.SetImpactSoundDistance(5.0f);
        // The limit grows with the entity's bounding radius. For a radius of 50 it would be 5000,
        // and the two factors would give forces of 4950 and 5050.
        const float r = debris.GetEntity()->getBoundingRadius();
        const ActorUserData piece(&debris);
        const size_t before = sound.Started3DSounds().size();
        Handler().HandleContact(point, ContactEvent::StartTouch, &ground, &piece,
                                Ogre::Vector3(0.0f, 100.0f * r * factor, 0.0f));
        const std::vector<const Sound3DInstance*> started = sound.Started3DSounds();
        ASSERT_EQ(started.size(), before + (factor > 1.0f ? 1 : 0));
        if (factor > 1.0f)
        {
            EXPECT_TRUE(sound.PlaysFile(*started.back(), "explosion/rock.wav"));
            // The piece sits at the origin and the contact at (3, 0, 4), so this shows that the
            // sound is placed at the contact.
            EXPECT_TRUE(started.back()->GetWorldPosition().positionEquals(point));
        }
    }
    EXPECT_EQ(0, world.Asserts());
}
}
