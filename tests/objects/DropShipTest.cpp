// Vehicles and drop ships on real Ogre, Bullet and the loopback sound
// device: the engine hum and its rules by scene kind, the wobble about the
// base pose, the rotors, legs and engine pods of the drop ship's script over
// a driven clock, the disembark sound once per lowering, saves that keep
// only what differs from the template, and the hull's box that those on foot
// meet where a lander stands in a station.
#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreSceneNode.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/MathUtil.h"
#include "objects/DropShip.h"
#include "objects/DropShipCustomScript.h"
#include "objects/DropShipFactory.h"
#include "objects/Vehicle.h"
#include "objects/VehicleFactory.h"
#include "sound/SoundTestWorld.h"
#include "travel/DockSpot.h"
#include "world/Station.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"

namespace
{
// Length of one frame in seconds. The angles expected below are rates times whole numbers of these
// frames.
constexpr float kDropShipDt = 1.0f / 60.0f;

// The crawler names its engine sound but no volume or distance, so the 0.7 and 30 expected of it
// further down are defaults. The cart has no engine sound at all.
const char* const kVehicles = R"(<vehicles>
  <vehicle><template>crawler</template><name>Crawler</name><mesh>Beacon.mesh</mesh>
    <sound_engine>engine.wav</sound_engine></vehicle>
  <vehicle><template>cart</template><name>Cart</name><mesh>Beacon.mesh</mesh></vehicle>
</vehicles>)";

// XML for one child entity at an offset from the hull. Its name is what Turn later looks the part
// up by.
std::string Child(const std::string& name, const std::string& offset)
{
    return "<child_entity><child_name>" + name + "</child_name><mesh>TurretBarrel.mesh</mesh><offset>" + offset +
           "</offset></child_entity>";
}

// The lander's volume of 0.8 and distance of 40 differ from the crawler's defaults, so the hum
// test can tell a template value from a default. Left parts sit at negative x and right parts at
// positive x.
const std::string kDropShips =
    "<drop_ships><drop_ship><template>lander</template><name>Lander</name><mesh>Beacon.mesh</mesh>"
    "<custom_script>DropShip</custom_script>"
    "<max_forward_speed>40</max_forward_speed><max_ascend_speed>10</max_ascend_speed>"
    "<max_descend_speed>8</max_descend_speed><disembark_delay>1.5</disembark_delay>"
    "<disembark_sound>legs.wav</disembark_sound>"
    "<sound_engine>engine.wav</sound_engine><sound_engine_vol>0.8</sound_engine_vol>"
    "<sound_engine_dist_full_vol>40</sound_engine_dist_full_vol>" +
    Child("Rotor top", "0 5 0") + Child("right front leg 1", "2 0 2") + Child("right back leg 1", "2 0 -2") +
    Child("left front leg 1", "-2 0 2") + Child("left back leg 1", "-2 0 -2") + Child("engine right", "3 2 0") +
    Child("engine left", "-3 2 0") + "</drop_ship></drop_ships>";

// A world of the scene kind with the templates and the loopback sound.
class CraftWorld
{
public:
    // The tones are written here, before a craft can be placed, because entering a scene may start
    // the engine sound at once.
    explicit CraftWorld(int kind) : world(kind)
    {
        VehicleFactory::Get()->LoadXML(ParseElement(kVehicles));
        DropShipFactory::Get()->LoadXML(ParseElement(kDropShips));
        sound.WriteTone("engine.wav", 220.0, 1.0);
        sound.WriteTone("legs.wav", 660.0, 0.5);
        TimeSystem::Get()->SetGameTime(10.0f);
    }

    // Takes the craft out while the world and the sound still exist, then deletes them.
    // RemoveFromScene is called without a check, so a test that removes a placed craft has to add
    // it again before the end.
    ~CraftWorld()
    {
        for (Vehicle* craft : m_craft)
        {
            craft->RemoveFromScene();
            TakeFromScene(world.GetScene(), craft);
            delete craft;
        }
    }

    // The craft enters the scene as the scene adds what it holds.
    template <class T>
    T* Place(T* craft, const Ogre::Vector3& at = Ogre::Vector3(0, 10, 0))
    {
        // Returns the type it was given, so a DropShip stays one for the caller, while the list
        // keeps it as a Vehicle. From here on the CraftWorld owns the craft.
        craft->SetStoredPosition(at);
        PutInScene(world.GetScene(), craft);
        EXPECT_TRUE(craft->AddToScene(&world.GetScene()));
        SceneSystem::PlaceMobile(craft, at, Ogre::Quaternion::IDENTITY);
        craft->OnSceneActivated(&world.GetScene());
        m_craft.push_back(craft);
        return craft;
    }

    DropShip* Lander(const Ogre::Vector3& at = Ogre::Vector3(0, 10, 0))
    {
        return Place(DropShipFactory::Get()->InstantiateNamed("lander", "Lander"), at);
    }

    // Frames of the clock and the craft.
    static void Run(Mobile* craft, float seconds)
    {
        // Rounded, not cut off: 0.25 s divided by the frame length may come out just under 15 in
        // floating point, and truncating would then lose a frame.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kDropShipDt)); ++i)
        {
            // The clock moves before the craft, so Update sees the game time of the frame it is
            // computing. Sound and physics are not stepped here.
            TimeSystem::Get()->AddGameTime(kDropShipDt);
            craft->Update(kDropShipDt);
        }
    }

    // Degrees of a child's node about the axis.
    static float Turn(const Mobile* craft, const std::string& child, const Ogre::Vector3& axis)
    {
        Ogre::Radian angle;
        Ogre::Vector3 turnAxis;
        craft->SceneParts().GetChildEntity(child)->getParentSceneNode()->getOrientation().ToAngleAxis(angle, turnAxis);
        // ToAngleAxis may give the opposite axis with a positive angle. The dot product restores
        // the sign: 40 degrees about -Z, asked for about Z, becomes 40 * -1 = -40.
        return angle.valueDegrees() * turnAxis.dotProduct(axis);
    }

    // Declared before the sound, so the world is built first and outlives it.
    PersonTestWorld world;
    soundtest::SoundWorld sound;

private:
    std::vector<Vehicle*> m_craft;
};
}

TEST(CraftEngine, TheHumFollowsTheSceneKindAndTheDropSpot)
{
    // In a station the lander's 0.8 is scaled by 0.7 to 0.56, and the full-volume distance is 4 in
    // place of the template's 40. On a planet the engine sounds when the ship has a drop spot and
    // is silent when it has none.
    const struct
    {
        const char* what;
        int kind;
        bool lander;
        const char* vehicle;
        bool dropSpot;
        bool plays;
        float volume;
        float distance;
    } cases[] = {
        {"crawler in space", Scene::KindNone, false, "crawler", false, true, 0.7f, 30.0f},
        {"cart without engine", Scene::KindNone, false, "cart", false, false, 0, 0},
        {"lander in space", Scene::KindNone, true, "", false, true, 0.8f, 40.0f},
        {"lander parked on a planet", Scene::KindLandscape, true, "", false, false, 0, 0},
        {"lander flying to its spot", Scene::KindLandscape, true, "", true, true, 0.8f, 40.0f},
        {"lander in a station", Scene::KindStation, true, "", false, true, 0.8f * 0.7f, 4.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CraftWorld w(c.kind);
        Vehicle* craft = nullptr;
        if (c.lander)
        {
            DropShip* lander = DropShipFactory::Get()->InstantiateNamed("lander", "Lander");
            // The spot has to be set before Place, since entering the scene decides whether the
            // engine starts.
            if (c.dropSpot)
                lander->SetDropSpot(2);
            craft = w.Place(lander);
        }
        else
        {
            craft = w.Place(new Vehicle(*VehicleFactory::Get()->FindTemplate(c.vehicle)));
        }
        const std::vector<const Sound3DInstance*> started = w.sound.Started3DSounds();
        // An assertion that ends the test, because the checks below read started[0].
        ASSERT_EQ(c.plays ? 1u : 0u, started.size());
        if (!c.plays)
        {
            // An id of 0 stands for no engine sound.
            EXPECT_EQ(0, craft->GetEngineSoundId());
            continue;
        }
        EXPECT_EQ(started[0]->soundId, craft->GetEngineSoundId());
        EXPECT_TRUE(w.sound.PlaysFile(*started[0], "engine.wav"));
        EXPECT_EQ(started[0]->node, craft->GetSceneNode());
        EXPECT_FLOAT_EQ(c.volume, started[0]->volume);
        EXPECT_FLOAT_EQ(c.distance, started[0]->minDistance);
        EXPECT_FLOAT_EQ(0.7f, started[0]->priority);
        EXPECT_EQ(-1, started[0]->channel.GetLoopCount());
        // Leaving the scene fades the engine out within a second (the
        // sound's record goes at once; its channel plays on while it fades).
        const audio::Channel engine = started[0]->channel;
        // The channel was copied beforehand because started[0] points at a record that this call
        // does away with.
        craft->RemoveFromScene();
        w.sound.Step(0.5f);
        EXPECT_TRUE(engine.IsPlaying()) << "still fading";
        // Together with the first step this makes 1.2 s, past the one-second fade.
        w.sound.Step(0.7f);
        EXPECT_FALSE(w.sound.Sound()->Get3DSound(craft->GetEngineSoundId()));
        // Back in for the CraftWorld destructor, which removes the craft from its scene once more.
        // The scene still lists it, as TakeFromScene was not called.
        craft->AddToScene(&w.world.GetScene());
    }
}

TEST(DropShipScript, RotorsSpinLegsSwingAndEnginesTiltAtTheirRates)
{
    CraftWorld w(Scene::KindLandscape);
    DropShip* lander = w.Lander();
    auto* script = dynamic_cast<DropShipCustomScript*>(lander->GetCustomScript());
    ASSERT_TRUE(script);

    // 360 degrees a second: a quarter turn in 0.25 s.
    CraftWorld::Run(lander, 0.25f);
    // 15 frames of 6 degrees each make the 90.
    EXPECT_NEAR(90.0f, CraftWorld::Turn(lander, "Rotor top", Ogre::Vector3::UNIT_Y), 0.5f);
    EXPECT_NEAR(0.0f, CraftWorld::Turn(lander, "left front leg 1", Ogre::Vector3::UNIT_Z), 1e-3f);
    EXPECT_TRUE(script->AreLegsUp());

    // 80 degrees a second down to 80: half way after 0.5 s, right legs the
    // other way round.
    script->LowerLegs();
    // 30 frames at 80/60 of a degree make 40, half of the full swing.
    CraftWorld::Run(lander, 0.5f);
    EXPECT_NEAR(40.0f, CraftWorld::Turn(lander, "left front leg 1", Ogre::Vector3::UNIT_Z), 0.5f);
    EXPECT_NEAR(40.0f, CraftWorld::Turn(lander, "left back leg 1", Ogre::Vector3::UNIT_Z), 0.5f);
    EXPECT_NEAR(-40.0f, CraftWorld::Turn(lander, "right front leg 1", Ogre::Vector3::UNIT_Z), 0.5f);
    EXPECT_NEAR(-40.0f, CraftWorld::Turn(lander, "right back leg 1", Ogre::Vector3::UNIT_Z), 0.5f);
    EXPECT_FALSE(script->AreLegsDown());
    // Without a limit the legs would now stand at 40 + 80 = 120 degrees.
    CraftWorld::Run(lander, 1.0f);
    EXPECT_TRUE(script->AreLegsDown());
    EXPECT_NEAR(80.0f, CraftWorld::Turn(lander, "left front leg 1", Ogre::Vector3::UNIT_Z), 1e-2f) << "capped";
    script->RaiseLegs();
    // 1.1 s is worth 88 degrees, more than the 80 to go, so the legs have to stop at 0 and not
    // swing past it.
    CraftWorld::Run(lander, 1.1f);
    EXPECT_TRUE(script->AreLegsUp());
    EXPECT_NEAR(0.0f, CraftWorld::Turn(lander, "right front leg 1", Ogre::Vector3::UNIT_Z), 1e-2f) << "floored";

    // Pods tilt 15 degrees a second towards their targets, about -X.
    script->SetEngineTargets(30.0f, -10.0f);
    // The first target is the left pod's, the second the right's. After one second the left is
    // half way to 30, while the right has reached -10 after two thirds of a second and stays
    // there.
    CraftWorld::Run(lander, 1.0f);
    EXPECT_NEAR(15.0f, CraftWorld::Turn(lander, "engine left", Ogre::Vector3::NEGATIVE_UNIT_X), 0.5f);
    EXPECT_NEAR(-10.0f, CraftWorld::Turn(lander, "engine right", Ogre::Vector3::NEGATIVE_UNIT_X), 0.5f);
    EXPECT_EQ(0, w.world.Asserts());
}

TEST(DropShipScript, TheDisembarkSoundPlaysOncePerLowering)
{
    CraftWorld w(Scene::KindLandscape);
    DropShip* lander = w.Lander();
    auto* script = dynamic_cast<DropShipCustomScript*>(lander->GetCustomScript());
    ASSERT_TRUE(script);
    auto legSounds = [&] {
        int count = 0;
        // Filtered by file, so that an engine sound among the started ones would not be counted.
        // The distance of 15 and volume of 0.5 are given by no template here.
        for (const Sound3DInstance* record : w.sound.Started3DSounds())
            if (w.sound.PlaysFile(*record, "legs.wav"))
            {
                ++count;
                EXPECT_EQ(record->node, lander->GetSceneNode());
                EXPECT_FLOAT_EQ(15.0f, record->minDistance);
                EXPECT_FLOAT_EQ(0.5f, record->volume);
            }
        return count;
    };
    EXPECT_EQ(0, legSounds());
    script->LowerLegs();
    // Lowering legs that are already on their way down must not start the sound again.
    script->LowerLegs();
    EXPECT_EQ(1, legSounds());
    // Raising makes the sound ready for the next lowering, even though no frame has run and the
    // legs have not moved in between.
    script->RaiseLegs();
    script->LowerLegs();
    EXPECT_EQ(2, legSounds());
}

TEST(DropShipWobble, TheShipSwaysWithinTwoDegreesAboutItsBasePose)
{
    const Ogre::Vector3 base(0, 10, 0);
    const Ogre::Quaternion baseTurn(Ogre::Degree(30), Ogre::Vector3::UNIT_Y);
    {
        // The braces end this world before the planet's is built, as both use the same factories
        // and clock.
        CraftWorld w(Scene::KindNone);
        // A fixed seed makes the random wobble the same on every run. It is set before the lander
        // is made, so draws made on its way into the scene are covered as well.
        MathUtil::SeedRandom(5);
        DropShip* lander = w.Lander(base);
        lander->SetBasePose(base, baseTurn);
        lander->RandomiseWobble();
        const Ogre::Vector3 start = lander->GetWobbleAngles();
        float lowest = 0.0f;
        float highest = 0.0f;
        bool turnedUp = false;
        // 2400 frames are 40 s. At the full 0.4 degrees a second, a swing from -2 to 2 takes 10 s,
        // so there is time to meet the limits and turn back.
        for (int frame = 0; frame < 60 * 40; ++frame)
        {
            CraftWorld::Run(lander, kDropShipDt);
            const Ogre::Vector3 a = lander->GetWobbleAngles();
            for (int i = 0; i < 3; ++i)
            {
                lowest = std::min(lowest, a[i]);
                highest = std::max(highest, a[i]);
            }
            // Guards against a ship that never moves, which would pass the limit checks below.
            // Half a degree about one axis is enough.
            turnedUp = turnedUp || (a.x > start.x + 0.5f) || (a.x < start.x - 0.5f);
        }
        // At most 0.4 degrees a second: one frame's step past 2.
        EXPECT_GE(lowest, -2.0f - 0.4f * kDropShipDt);
        // The slack is 0.4 / 60, about 0.007 degrees: an angle may step over the limit before it
        // turns round.
        EXPECT_LE(highest, 2.0f + 0.4f * kDropShipDt);
        EXPECT_TRUE(turnedUp);
        // The node shows the wobble on the base pose.
        const Ogre::Vector3 a = lander->GetWobbleAngles();
        // Quaternion products apply from the right, so the base turn comes first and the wobble
        // about z, x and y is laid over it. Another order would give a slightly different pose.
        const Ogre::Quaternion expected = Ogre::Quaternion(Ogre::Degree(a.x), Ogre::Vector3::NEGATIVE_UNIT_Z) *
                                          Ogre::Quaternion(Ogre::Degree(a.y), Ogre::Vector3::UNIT_X) *
                                          Ogre::Quaternion(Ogre::Degree(a.z), Ogre::Vector3::UNIT_Y) * baseTurn;
        EXPECT_TRUE(lander->GetSceneNode()->getOrientation().equals(expected, Ogre::Degree(0.05f)));
        EXPECT_TRUE(lander->GetPosition().positionEquals(base, 1e-3f));
    }

    // On a planet the ship sits still.
    CraftWorld planet(Scene::KindLandscape);
    DropShip* landed = planet.Lander(base);
    landed->SetBasePose(base, baseTurn);
    landed->RandomiseWobble();
    // Taken after RandomiseWobble, so the comparison covers just the two seconds of frames that
    // follow.
    const Ogre::Quaternion before = landed->GetSceneNode()->getOrientation();
    CraftWorld::Run(landed, 2.0f);
    EXPECT_TRUE(landed->GetSceneNode()->getOrientation().equals(before, Ogre::Degree(1e-3f)));
}

TEST(DropShipWobble, ADropShipBerthedAtAStationSpotSwaysAboutTheSpot)
{
    CraftWorld w(Scene::KindStation);
    // The cast holds because the world was made with KindStation.
    Station& station = static_cast<Station&>(w.world.GetScene());
    DockSpot spot;
    spot.m_name = "drop pad";
    spot.m_type = MobileType_DropShip;
    spot.m_shipPosition = Ogre::Vector3(-8, 1, 12);
    spot.m_shipOrientation = Ogre::Quaternion(Ogre::Degree(120), Ogre::Vector3::UNIT_Y);
    // The station keeps a copy, and the local spot stays for the comparisons below. It has to be
    // listed before EnterScene looks it up by name.
    station.GetDockSpots().push_back(spot);
    // Not placed through CraftWorld, because EnterScene itself has to do the placing here. The
    // test therefore owns the ship and takes it out of the scene at the end.
    std::unique_ptr<DropShip> lander(DropShipFactory::Get()->InstantiateNamed("lander", "Lander"));
    const int asserts = w.world.Asserts();

    // The pose given is not used: the spot places the ship.
    SceneSystem::Get()->EnterScene(lander.get(), &station, Ogre::Vector3(50, 50, 50), Ogre::Quaternion::IDENTITY,
                                   "drop pad");
    EXPECT_EQ(w.world.Asserts(), asserts);
    EXPECT_EQ(station.GetDockSpotOccupant("drop pad"), lander->GetMID());
    const Ogre::Vector3 start = lander->GetWobbleAngles();
    EXPECT_NE(start, Ogre::Vector3::ZERO) << "a fresh wobble";

    // Frames later it still hangs at the spot, swaying within two degrees.
    CraftWorld::Run(lander.get(), 3.0f);
    EXPECT_NE(lander->GetWobbleAngles(), start);
    EXPECT_TRUE(lander->GetPosition().positionEquals(spot.m_shipPosition, 1e-3f)) << lander->GetPosition();
    // Up to two degrees about each of three axes add up to about 3.46 degrees (the root of 12),
    // hence 3.5.
    EXPECT_TRUE(lander->GetOrientation().equals(spot.m_shipOrientation, Ogre::Degree(3.5f)));

    // The ship must leave before its unique_ptr deletes it, or the station would be left holding a
    // dead pointer.
    lander->RemoveFromScene();
    TakeFromScene(station, lander.get());
}

TEST(DropShipSave, AShipLikeItsTemplateSavesOnlyItsInstanceAndSpotsAssertWhenSetTwice)
{
    ObjectWorld world;
    DropShipFactory::Get()->LoadXML(ParseElement(kDropShips));
    std::unique_ptr<DropShip> lander(DropShipFactory::Get()->InstantiateNamed("lander", "Lander"));
    XmlElement same = lander->SaveXML("dropship");
    EXPECT_EQ("lander", ChildText(same, "dropship_instance"));
    for (const char* key :
         {"drop_spot", "max_forward_speed", "max_ascend_speed", "max_descend_speed", "disembark_delay",
          "disembark_sound", "intended_direction", "troop_invasion_force_id", "sound_engine"})
        EXPECT_FALSE(same.GetChild(key)) << key;

    const int asserts = world.Asserts();
    lander->SetDropSpot(3);
    // The second call is reported once but still takes effect: the 4 is what gets saved and read
    // back.
    lander->SetDropSpot(4);
    EXPECT_EQ(asserts + 1, world.Asserts());
    lander->SetTroopInvasionForceId(9);
    lander->SetLandingDirection(Ogre::Vector3(0, 0, -1));
    XmlElement changed = lander->SaveXML("dropship");
    // The original is gone before its save is read, so the values checked below come from the XML
    // or the template.
    lander.reset();
    DropShip loaded;
    loaded.LoadXML(changed);
    EXPECT_EQ(4, loaded.GetDropSpot());
    EXPECT_EQ(9u, loaded.GetTroopInvasionForceId());
    EXPECT_EQ(Ogre::Vector3(0, 0, -1), loaded.GetLandingDirection());
    EXPECT_FLOAT_EQ(1.5f, loaded.GetDisembarkDelay()) << "from the template";
    EXPECT_EQ("engine.wav", loaded.GetEngineSound());
    // Loading the drop spot into a fresh ship does not count as setting it twice.
    EXPECT_EQ(asserts + 1, world.Asserts());
}

// Those on foot meet a box of a lander's hull where it stands on its pad in
// a station; not out in space, nor on a planet, where it stands on its legs
// with its hull over their heads.
TEST(DropShipHull, OnlyAStandingLanderHasItsHullBox)
{
    // The drop spot row shows that a ship still flying to its spot gets no box either, so on a
    // planet the spot makes no difference here, unlike for the engine sound.
    const struct
    {
        const char* what;
        int kind;
        bool dropSpot;
        bool hull;
    } cases[] = {
        {"in space", Scene::KindNone, false, false},
        {"parked on a planet", Scene::KindLandscape, false, false},
        {"flying to its drop spot", Scene::KindLandscape, true, false},
        {"in a station", Scene::KindStation, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CraftWorld w(c.kind);
        DropShip* lander = DropShipFactory::Get()->InstantiateNamed("lander", "Lander");
        if (c.dropSpot)
            lander->SetDropSpot(2);
        w.Place(lander);
        // Six frames run before the check, so it sees the hull as the updates leave it and not
        // just as entering the scene made it.
        CraftWorld::Run(lander, 0.1f);
        EXPECT_EQ(lander->GetParkedHull().GetActor() != nullptr, c.hull);
        if (c.hull)
        {
            // Asks that the box overlaps the mesh, not that it fits: this catches a box left at
            // the wrong place but says nothing of its size. Passing true makes Ogre work out the
            // entity's bounds afresh from its node.
            EXPECT_TRUE(
                lander->GetParkedHull().GetWorldBounds().intersects(lander->GetEntity()->getWorldBoundingBox(true)));
        }
    }
}
