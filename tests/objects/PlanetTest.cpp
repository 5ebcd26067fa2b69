// Planets: their size classes, their keys, their sphere, glow and bodies in
// the current star system on Ogre and Bullet, and the landing sphere that
// hands the player's ship to the planet's surface.
#include <gtest/gtest.h>

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreSubEntity.h>

#include "core/EnumMap.h"
#include "objects/Planet.h"
#include "support/ShipWorld.h"
#include "physics/PhysicsSystem.h"
#include "world/Landscape.h"

using shiptest::ShipWorld;

namespace
{
// One frame at 60 frames a second, used alike for physics steps, camera ticks and direct Update
// calls, so a loop of ten steps covers a sixth of a second.
constexpr float kPlanetDt = 1.0f / 60.0f;

// The default tail of PlanetXml. A test that passes an empty string in its place gets a planet
// whose XML has no atmosphere key at all, and such a planet makes no glow billboard.
const char* const kAtmosphere = "<atmosphere_material>Generated/Planet</atmosphere_material>";

// A tiny moon (radius 30 km, landing sphere 48 km) with every key.
std::string PlanetXml(const std::string& extra = kAtmosphere, const std::string& name = "Velmora Prime", int mid = 500)
{
    // The trait ice is listed twice, with craters between, so a reader that sorted the traits or
    // dropped repeats would fail the comparison in KeysAreReadAndSavedWhole. The extra text goes
    // in last, just before the closing tag, and may hold any number of further keys or none.
    return "<planet><name>" + name + "</name><MID>" + std::to_string(mid) +
           "</MID><planet_type>rocky</planet_type>"
           "<planet_size_type>tiny moon</planet_size_type><surface_trait>ice</surface_trait>"
           "<surface_trait>craters</surface_trait><surface_trait>ice</surface_trait>"
           "<space_material>Generated/Debris</space_material>"
           "<galaxy_view_material>Generated/Planet</galaxy_view_material>"
           "<resource_extraction_rate>2.5</resource_extraction_rate><surface_gravity>0.8</surface_gravity>"
           "<surface_temp>-40</surface_temp>" +
           extra + "</planet>";
}

// A flight scene with one landscape that bears the default planet name of PlanetXml. A planet
// finds its landing ground by that shared name, so a test that gives its planet another name has a
// planet with nowhere to land.
class PlanetInSpace : public ::testing::Test
{
protected:
    PlanetInSpace()
    {
        stellar = world.MakeFlightScene("Velmora");
        world.LoadUniverse("<universe><landscape><name>Velmora Prime</name>"
                           "<landing_position>10 250 -30</landing_position></landscape></universe>");
    }

    // The keys are loaded before the planet enters the star system, because its mesh, materials,
    // glow and bodies come from them and are expected to exist as soon as EnterScene returns.
    // Tests that put several planets in one scene give each its own name and MID.
    Planet* MakePlanet(const Ogre::Vector3& at, const std::string& xml = PlanetXml())
    {
        Planet* planet = new Planet();
        planet->LoadXML(ParseElement(xml));
        SceneSystem::Get()->EnterScene(planet, stellar, at);
        return planet;
    }

    ShipWorld world;
    Stellar* stellar = nullptr;
};
}

// Checks the fixed table from size class to sphere radius and mesh name, then the two ways a
// planet can fall back on the default sphere: no size class, and a mesh key of its own.
TEST(Planet, SizeClassesGiveTheRadiusMeshAndLandingSphere)
{
    struct Row
    {
        const char* sizeType;
        float size;
        const char* mesh;
    };
    // The size is a radius in metres and matches the number in the mesh name. Moon and planet
    // classes overlap: a medium moon and a tiny planet are both 300 km, a large moon and a small
    // planet both 1000 km, so the class cannot be told from the mesh.
    const Row rows[] = {
        {"tiny moon", 30000.0f, "Sphere30km.mesh"},         {"small moon", 100000.0f, "Sphere100km.mesh"},
        {"medium moon", 300000.0f, "Sphere300km.mesh"},     {"large moon", 1000000.0f, "Sphere1000km.mesh"},
        {"tiny planet", 300000.0f, "Sphere300km.mesh"},     {"small planet", 1000000.0f, "Sphere1000km.mesh"},
        {"medium planet", 3000000.0f, "Sphere3000km.mesh"}, {"large planet", 10000000.0f, "Sphere10000km.mesh"},
        {"huge planet", 30000000.0f, "Sphere30000km.mesh"},
    };
    // Created before the planets below and so destroyed after them. It also counts the assertions
    // that the fallback checks compare.
    ShipWorld world;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.sizeType);
        const int type = GetEnum(EnumMap::PlanetSizeType, row.sizeType);
        EXPECT_FLOAT_EQ(Planet::SizeOf(type), row.size);
        EXPECT_EQ(Planet::MeshOf(type), row.mesh);
    }
    Planet planet;
    planet.LoadXML(ParseElement(PlanetXml()));
    EXPECT_EQ(planet.GetMeshName(), "Sphere30km.mesh");
    // The landing sphere is 1.6 times the radius: 1.6 × 30000 = 48000.
    EXPECT_FLOAT_EQ(planet.GetLandingRadius(), 48000.0f);

    // A planet without a size class is one unit wide, with an assertion.
    const int before = world.Asserts();
    // SizeOf and MeshOf must each report the missing class once, which is why the count is
    // expected to rise by exactly two.
    EXPECT_FLOAT_EQ(Planet::SizeOf(Planet::SizeNone), 1.0f);
    EXPECT_EQ(Planet::MeshOf(Planet::SizeNone), "Sphere30km.mesh");
    EXPECT_EQ(world.Asserts(), before + 2);
    // Its own "mesh" key changes nothing: the table's sphere, reported.
    Planet odd;
    odd.LoadXML(ParseElement("<planet><name>Odd</name><planet_size_type>none</planet_size_type>"
                             "<mesh>Asteroid.mesh</mesh></planet>"));
    // Counted only after the load, because this element leaves out several required keys and the
    // load may assert for them. Just the one report from GetMeshName is wanted here.
    const int oddBefore = world.Asserts();
    EXPECT_EQ(odd.GetMeshName(), "Sphere30km.mesh");
    EXPECT_EQ(world.Asserts(), oddBefore + 1);
}

TEST(Planet, KeysAreReadAndSavedWhole)
{
    ShipWorld world;
    Planet planet;
    planet.LoadXML(ParseElement(PlanetXml()));
    EXPECT_EQ(planet.GetPlanetType(), Planet::Rocky);
    EXPECT_EQ(planet.GetPlanetSizeType(), Planet::TinyMoon);
    // File order, duplicates kept.
    const std::vector<int> traits = {GetEnum(EnumMap::SurfaceTrait, "ice"), GetEnum(EnumMap::SurfaceTrait, "craters"),
                                     GetEnum(EnumMap::SurfaceTrait, "ice")};
    EXPECT_EQ(planet.GetSurfaceTraits(), traits);
    EXPECT_TRUE(planet.HasSurfaceTrait(GetEnum(EnumMap::SurfaceTrait, "craters")));
    EXPECT_FALSE(planet.HasSurfaceTrait(GetEnum(EnumMap::SurfaceTrait, "ocean")));
    // The size class is "tiny moon", yet this is no moon: IsMoon depends on the moon_of key and
    // not on the class.
    EXPECT_FALSE(planet.IsMoon());
    EXPECT_FLOAT_EQ(planet.GetResourceExtractionRate(), 2.5f);
    EXPECT_FLOAT_EQ(planet.GetSurfaceGravity(), 0.8f);
    EXPECT_FLOAT_EQ(planet.GetSurfaceTemp(), -40.0f);

    const XmlElement saved = planet.SaveXML("planet");
    EXPECT_EQ(ChildText(saved, "planet_size_type"), "tiny moon");
    EXPECT_EQ(saved.CountChildren("surface_trait"), 3);
    EXPECT_EQ(ChildText(saved, "galaxy_view_material"), "Generated/Planet");
    // An empty moon_of is left out of the save, unlike the empty atmosphere further down, which is
    // written all the same.
    EXPECT_FALSE(saved.GetChild("moon_of"));
    Planet restored;
    // Loading the saved element into a fresh planet shows that the written names and their order
    // can be read back, not merely that they were written.
    restored.LoadXML(saved);
    EXPECT_EQ(restored.GetSurfaceTraits(), traits);
    EXPECT_EQ(restored.GetAtmosphereMaterial(), "Generated/Planet");

    // A moon names its planet; a planet without traits has none of them, and
    // its empty atmosphere is still written.
    Planet moon;
    moon.LoadXML(ParseElement("<planet><name>Pebble</name><planet_type>rocky</planet_type>"
                              "<moon_of>Velmora Prime</moon_of><planet_size_type>small moon</planet_size_type>"
                              "<space_material>A</space_material><galaxy_view_material>B</galaxy_view_material>"
                              "<resource_extraction_rate>0</resource_extraction_rate>"
                              "<surface_gravity>1</surface_gravity><surface_temp>0</surface_temp></planet>"));
    EXPECT_TRUE(moon.IsMoon());
    // An empty trait list must not count as holding the "none" value either, so code may ask for
    // any trait without checking for an empty list first.
    EXPECT_FALSE(moon.HasSurfaceTrait(GetEnum(EnumMap::SurfaceTrait, "none")));
    const XmlElement savedMoon = moon.SaveXML("planet");
    EXPECT_EQ(ChildText(savedMoon, "moon_of"), "Velmora Prime");
    EXPECT_TRUE(savedMoon.GetChild("atmosphere_material"));
    EXPECT_EQ(savedMoon.CountChildren("surface_trait"), 0);

    // A missing required key asserts.
    const int before = world.Asserts();
    Planet bare;
    bare.LoadXML(ParseElement("<planet><name>Bare</name><planet_type>rocky</planet_type></planet>"));
    // Only a rise is checked, not a number, since this element lacks more than one required key
    // and the count depends on how many of them are reported.
    EXPECT_GT(world.Asserts(), before);
}

TEST_F(PlanetInSpace, TheSphereGlowAndBodiesAreMadeInTheCurrentScene)
{
    // The glow is placed by the camera, so the camera needs a ship to watch and one tick to settle
    // before its position is read. The planet is then put straight down the negative Z axis from
    // it.
    Ship* ship = world.EnterShip("scout", stellar, Ogre::Vector3::ZERO);
    world.MakePlayers(ship);
    CameraSystem::Get()->AttachCameraToWatched();
    CameraSystem::Get()->Tick(kPlanetDt);
    // Twice the planet's size from the camera.
    const Ogre::Vector3 camera = CameraSystem::Get()->GetCameraPosition();
    Planet* planet = MakePlanet(camera + Ogre::Vector3(0, 0, -60000));

    ASSERT_NE(planet->GetEntity(), nullptr);
    EXPECT_EQ(planet->GetEntity()->getMesh()->getName(), "Sphere30km.mesh");
    // The tolerance of 30 allows the mesh's bounds to differ from the class radius by a
    // thousandth.
    EXPECT_NEAR(planet->GetEntity()->getBoundingRadius(), 30000.0f, 30.0f);
    EXPECT_EQ(planet->GetEntity()->getSubEntity(0)->getMaterialName(), "Generated/Debris");
    EXPECT_NE(planet->Body().GetActor(), nullptr);
    // The second actor is the landing sphere, kept apart from the planet's solid body, so a ship
    // can touch the one without having reached the other.
    EXPECT_NE(planet->Body().GetSecondActor(), nullptr);

    Ogre::Billboard* glow = planet->GetAtmosphereBillboard();
    ASSERT_NE(glow, nullptr);
    // The billboard set is looked up in the scene graph by the planet's name plus " atmosphere",
    // so two glowing planets of one name in a scene would ask for the same set.
    Ogre::BillboardSet* set = stellar->Graph().GetBillboardSet("Velmora Prime atmosphere");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(static_cast<int>(set->getRenderQueueGroup()), 60);
    EXPECT_EQ(set->getParentSceneNode(), planet->GetSceneNode());

    // Position and size of the glow are worked out in Update from the camera's place. The position
    // is relative to the planet's node: the camera is 60000 away along positive Z, so the near
    // surface point is (0, 0, 30000), and the width is 1.5625 × 30000 = 46875.
    planet->Update(kPlanetDt);
    // On the surface towards the camera, 0.625 × 2.5 = 1.5625 sizes wide.
    EXPECT_TRUE(glow->getPosition().positionEquals(Ogre::Vector3(0, 0, 30000), 1.0f));
    EXPECT_NEAR(glow->getOwnWidth(), 1.5625f * 30000.0f, 5.0f);
    EXPECT_NEAR(glow->getOwnHeight(), 1.5625f * 30000.0f, 5.0f);

    // Without an atmosphere there is no glow, and updating does no harm.
    Planet* bare = MakePlanet(Ogre::Vector3(0, 0, 500000), PlanetXml("", "Bare Rock", 501));
    EXPECT_EQ(bare->GetAtmosphereBillboard(), nullptr);
    bare->Update(kPlanetDt);
    EXPECT_NE(bare->Body().GetActor(), nullptr);

    // A planet without a size class still gets its landing sphere, 1.6 wide.
    std::string xml = PlanetXml("", "Speck", 502);
    // Swaps the class inside the finished XML; 9 is the length of "tiny moon". With no class the
    // radius is 1, and the landing radius becomes 1.6 × 1.
    xml.replace(xml.find("tiny moon"), 9, "none");
    Planet* speck = MakePlanet(Ogre::Vector3(0, 0, -900000), xml);
    EXPECT_NE(speck->Body().GetSecondActor(), nullptr);
    EXPECT_FLOAT_EQ(speck->GetLandingRadius(), 1.6f);
}

// Flies a ship into the landing sphere under four conditions. Landing needs the player's ship, and
// a jump in progress blocks it unless the jump's target is this very planet.
TEST(PlanetLanding, OnlyThePlayersShipLandsThroughTheLandingSphere)
{
    struct Case
    {
        const char* name;
        bool player;
        int jump;  // 0 none, 1 to another object, 2 to this planet
        bool lands;
    };
    const Case cases[] = {
        {"the player's ship", true, 0, true},
        {"an AI ship", false, 0, false},
        {"the player's ship jumping elsewhere", true, 1, false},
        {"the player's ship jumping to the planet", true, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShipWorld world;
        Stellar* stellar = world.MakeFlightScene("Velmora");
        world.LoadUniverse("<universe><landscape><name>Velmora Prime</name>"
                           "<landing_position>10 250 -30</landing_position></landscape></universe>");
        Landscape* surface = UniverseSystem::Get()->GetLandscape("Velmora Prime", false);
        ASSERT_NE(surface, nullptr);
        Planet* planet = new Planet();
        planet->LoadXML(ParseElement(PlanetXml()));
        SceneSystem::Get()->EnterScene(planet, stellar, Ogre::Vector3(0, 0, -100000));
        // 40 km from the centre: inside the landing sphere, above the ground.
        Ship* ship = world.EnterShip("scout", stellar, Ogre::Vector3(0, 0, -60000));
        ASSERT_NE(ship, nullptr);
        if (c.player)
            world.MakePlayers(ship);
        if (c.jump)
        {
            // A MID 1000 above the planet's own is simply another target, which is all the
            // "elsewhere" case needs. The engage time is set to the present moment, so the jump is
            // already under way when physics first steps.
            ship->InitiateJump(c.jump == 2 ? planet->GetMID() : planet->GetMID() + 1000, Ogre::Vector3::ZERO);
            ship->SetTimeJumpEngage(world.GameTime());
        }
        PhysicsSystem::Get()->Tick(kPlanetDt);
        PhysicsSystem::Get()->Tick(kPlanetDt);
        if (c.lands)
        {
            EXPECT_EQ(ship->GetOwnScene(), surface);
            EXPECT_TRUE(ship->GetStoredPosition().positionEquals(Ogre::Vector3(10, 250, -30), 1e-3f));
            // The camera follows the ship: the surface is asked for.
            EXPECT_EQ(SceneSystem::Get()->GetRequestedScene(), surface);
        }
        else
        {
            EXPECT_EQ(ship->GetOwnScene(), stellar);
            // A ship that stays in space must not have asked for a scene change either, or the
            // view would leave without it.
            EXPECT_EQ(SceneSystem::Get()->GetRequestedScene(), nullptr);
        }
    }
}

TEST_F(PlanetInSpace, APlanetWithoutALandscapeKeepsTheShipInSpace)
{
    // The name matches no landscape of the universe loaded by the fixture, while the ship is the
    // player's and 40 km from the centre, so everything but the landing ground is in place.
    Planet* planet = MakePlanet(Ogre::Vector3(0, 0, -100000), PlanetXml("", "Lost Moon"));
    Ship* ship = world.EnterShip("scout", stellar, Ogre::Vector3(0, 0, -60000));
    world.MakePlayers(ship);
    const int before = world.Asserts();
    PhysicsSystem::Get()->Tick(kPlanetDt);
    PhysicsSystem::Get()->Tick(kPlanetDt);
    EXPECT_EQ(ship->GetOwnScene(), stellar);
    EXPECT_GT(world.Asserts(), before);
    // The report names both the planet and its MID, since a name alone may not tell which object
    // in a save lacks its landscape.
    EXPECT_NE(world.LogText().find("Planet Lost Moon (MID:" + std::to_string(planet->GetMID()) +
                                   "): no landscape of that name to land on"),
              std::string::npos);
}

// A ship left inside the planet's own sphere when the system's physics starts:
// the player's empty ship (its owner is elsewhere) is set down on the surface
// at the landing point and the view stays with the player; an AI ship stays
// in space and is pushed out of the planet. No pose turns to NaN, and the
// planet stays where it is.
TEST(PlanetLanding, AShipLeftInsideThePlanetLeavesEveryPoseFinite)
{
    // The planet's centre is at z -100000 and its radius 30000. So the first ship is 29 km from
    // the centre, 1 km under the ground; the second is exactly at the centre, where the direction
    // outwards has zero length and normalising it could yield NaN; the third is 10 km from the
    // centre.
    const struct
    {
        const char* name;
        bool players;
        float z;
    } cases[] = {
        {"the player's empty ship near the surface", true, -129000.0f},
        {"the player's empty ship at the centre", true, -100000.0f},
        {"an AI ship deep inside", false, -110000.0f},
    };
    const Ogre::Vector3 centre(0, 0, -100000);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShipWorld world;
        Stellar* stellar = world.MakeFlightScene("Velmora");
        world.LoadUniverse("<universe><landscape><name>Velmora Prime</name>"
                           "<landing_position>10 250 -30</landing_position></landscape></universe>");
        Planet* planet = new Planet();
        planet->LoadXML(ParseElement(PlanetXml()));
        SceneSystem::Get()->EnterScene(planet, stellar, centre);
        Ship* ship = world.EnterShip("scout", stellar, Ogre::Vector3(0, 0, c.z));
        ASSERT_NE(ship, nullptr);
        // The player's person is elsewhere: neither controlled nor watched
        // here.
        IntroSystem::Get()->SetPlayerMIDs(0, c.players ? ship->GetMID() : 0);
        // The starting distance, 10 km for the AI ship. Ten steps need not bring it all the way
        // out, so the test asks only that it has moved outwards from here.
        const float inside = ship->GetPosition().distance(centre);
        for (int step = 0; step < 10; ++step)
            PhysicsSystem::Get()->Tick(kPlanetDt);
        EXPECT_FALSE(planet->GetPosition().isNaN());
        EXPECT_TRUE(planet->GetPosition().positionEquals(centre, 1.0f));
        EXPECT_EQ(SceneSystem::Get()->GetRequestedScene(), nullptr);
        if (c.players)
        {
            EXPECT_EQ(ship->GetOwnScene(), UniverseSystem::Get()->GetLandscape("Velmora Prime", false));
            EXPECT_TRUE(ship->GetStoredPosition().positionEquals(Ogre::Vector3(10, 250, -30), 1e-3f));
        }
        else
        {
            ASSERT_EQ(ship->GetOwnScene(), stellar);
            EXPECT_FALSE(ship->GetPosition().isNaN());
            EXPECT_GT(ship->GetPosition().distance(centre), inside);
        }
    }
}
