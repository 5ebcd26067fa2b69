// Open space in the current star system on Ogre and Bullet: the sky box, the
// suns with their lights and flickering flares, the asteroid fields that keep
// rocks, junk and mist around the ship, and the asteroids' saved drift.
#include <gtest/gtest.h>

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreLight.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>

#include <algorithm>
#include <cmath>

#include "objects/Asteroid.h"
#include "objects/AsteroidFactory.h"
#include "support/ShipWorld.h"
#include "world/AsteroidField.h"
#include "world/Stellar.h"
#include "support/PhysicsProbe.h"

using shiptest::ShipWorld;

namespace
{
// The step of one frame in seconds. The junk test works out the drift it expects from this same
// value, so the field must be updated with it there.
constexpr float kDt = 1.0f / 60.0f;

// Plain looks for the scene: a sky, a flare, and a sun with and without an
// emitter.
const char* const kScripts = R"(
material Test/Flare
{
    technique
    {
        pass
        {
            lighting off
        }
    }
}
material Test/Dust : Test/Flare {}
particle_system Test/Sun
{
    material Test/Flare
    particle_width 200
    particle_height 200
    quota 20
    emitter Point
    {
        emission_rate 10
        time_to_live 5
        direction 0 0 1
        velocity 10
    }
}
particle_system Test/DarkSun
{
    material Test/Flare
    particle_width 100
    particle_height 100
    quota 20
}
)";

// Two templates with different meshes, listed A then B. The turn test depends on that order, and
// the saved asteroid test recognises template A by its mesh, Asteroid1.mesh.
const char* const kAsteroids =
    "<asteroids><asteroid><template>A</template><name>Rock A</name><mesh>Asteroid1.mesh</mesh></asteroid>"
    "<asteroid><template>B</template><name>Rock B</name><mesh>Asteroid2.mesh</mesh></asteroid></asteroids>";

// The test's scripts in a resource group of their own, gone with the test.
class TestScripts
{
public:
    // Needs Ogre's resource group manager to exist already, so the fixture makes its world first.
    // Both files must be on disk before the groups are initialised, because that is when Ogre
    // parses the scripts of a group's locations.
    TestScripts()
    {
        m_dir.Write("looks/space_test.material", kScripts);
        // Sky boxes come from a group of their own.
        m_dir.Write("sky/sky_test.material", "material Test/Sky { technique { pass { lighting off } } }");
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(m_dir.Path() + "/looks", "FileSystem", kGroup);
        groups.initialiseResourceGroup(kGroup);
        groups.addResourceLocation(m_dir.Path() + "/sky", "FileSystem", "Sky");
        groups.initialiseResourceGroup("Sky");
    }
    // Destroying the groups drops the materials and particle templates they hold, so the next test
    // can declare the same names again. The directory is a member and outlives this body, so the
    // groups never point at a directory that is already gone.
    ~TestScripts()
    {
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.destroyResourceGroup("Sky");
        groups.destroyResourceGroup(kGroup);
    }

private:
    static constexpr const char* kGroup = "SpaceTest";
    TempDir m_dir;
};

class StellarSpace : public ::testing::Test
{
protected:
    // The order matters: the world comes first, because the scripts register with Ogre's singleton
    // and the scene manager is taken from the scene it makes. Every test therefore starts with an
    // empty flight scene, the test looks parsed and both asteroid templates known.
    StellarSpace()
    {
        stellar = world.MakeFlightScene("Velmora");
        scripts = std::make_unique<TestScripts>();
        manager = stellar->GetSceneManager();
        AsteroidFactory::Get()->LoadXML(ParseElement(kAsteroids));
    }
    // The script groups are destroyed while the world, and Ogre with it, still stands. The
    // explicit reset keeps that order even if the members are rearranged.
    ~StellarSpace() override { scripts.reset(); }

    // Reads the stellar's file: the required keys and the given ones.
    void Load(const std::string& keys) const
    {
        // The given keys are pasted in as child elements, so they must be well-formed XML. This
        // reads settings; tests that want the sky, suns or fields call CreateEnvironment
        // afterwards.
        stellar->LoadXML(ParseElement("<stellar><name>Velmora</name><galaxy>Inner Reach</galaxy>"
                                      "<allow_pirates>true</allow_pirates>" +
                                      keys + "</stellar>"));
    }

    // The player's ship at the origin, watched by the camera.
    Ship* Viewer()
    {
        // The ship has to be in the scene before it becomes the player's, and it has to be watched
        // before the camera is attached to it. Tests that update a field or measure from the
        // camera call this first.
        Ship* ship = world.EnterShip("scout", stellar, Ogre::Vector3::ZERO);
        world.MakePlayers(ship);
        CameraSystem::Get()->AttachCameraToWatched();
        return ship;
    }

    // The asteroids of the stellar in MID order.
    std::vector<Asteroid*> Asteroids() const
    {
        // The type check is what makes the static_cast valid, since the scene's mobiles include
        // the ship as well. The pointers go stale once the scene deletes a rock, so call this
        // again after a deletion.
        std::vector<Asteroid*> rocks;
        for (const auto& entry : stellar->GetMobiles())
            if (entry.second->IsMobileType(MobileType_Asteroid))
                rocks.push_back(static_cast<Asteroid*>(entry.second));
        return rocks;
    }

    // Declared first and so destroyed last, after the scripts. The two raw pointers below refer to
    // things the world set up, and the fixture does not delete them.
    ShipWorld world;
    Stellar* stellar = nullptr;
    Ogre::SceneManager* manager = nullptr;
    std::unique_ptr<TestScripts> scripts;
};

// Settings for a field of rocks, with junk and mist left at their defaults. The templates are A
// then B, which decides the order the turn test expects.
AsteroidField::Settings Rocks(int count, float radius)
{
    AsteroidField::Settings settings;
    settings.m_asteroidCount = count;
    settings.m_radius = radius;
    settings.m_maxSpeed = 5.0f;
    settings.m_templates = {"A", "B"};
    return settings;
}

// Settings for twelve pieces of junk within 100 units. A stretch of 0 gives round dots and a
// stretch above 0 gives streaks, as the cases of the junk test show.
AsteroidField::Settings Junk(float stretch, bool radialOnly)
{
    AsteroidField::Settings settings;
    settings.m_junkCount = 12;
    settings.m_junkRadius = 100.0f;
    settings.m_junkStretchFactor = stretch;
    settings.m_junkRadialOnly = radialOnly;
    settings.m_junkMaterial = "Test/Flare";
    settings.m_junkColour = Ogre::ColourValue(0.5f, 0.6f, 0.7f, 1.0f);
    return settings;
}

// Copies the positions in index order. Being copies, they stay as they were when a later update
// moves the billboards, so a test can compare before and after index by index.
std::vector<Ogre::Vector3> Positions(const Ogre::BillboardSet* set)
{
    std::vector<Ogre::Vector3> positions;
    for (unsigned i = 0; i < static_cast<unsigned>(set->getNumBillboards()); ++i)
        positions.push_back(const_cast<Ogre::BillboardSet*>(set)->getBillboard(i)->getPosition());
    return positions;
}
}

TEST_F(StellarSpace, TheSkySunsAndLightsAreMadeAsTheFileSays)
{
    Load("<skybox>Test/Sky</skybox><skybox_rotate_axis>0 1 0</skybox_rotate_axis>"
         "<skybox_rotate_degrees>90</skybox_rotate_degrees>"
         "<sun>Test/Sun</sun><sun_position>1000 0 0</sun_position><sun_colour>1 0.5 0.25 1</sun_colour>"
         "<sun_colour_specular>0.1 0.2 0.3 1</sun_colour_specular><sun_flare_material>Test/Flare</sun_flare_material>"
         "<sun_flare_scale>2</sun_flare_scale>"
         "<directional_light>0 -1 0</directional_light><directional_light_colour>0.2 0.2 0.2 "
         "1</directional_light_colour>");
    // Counted after loading, so the comparison below covers CreateEnvironment alone.
    const int before = world.Asserts();
    stellar->CreateEnvironment();
    EXPECT_EQ(world.Asserts(), before);

    ASSERT_TRUE(manager->isSkyBoxEnabled());
    EXPECT_FLOAT_EQ(manager->getSkyBoxGenParameters().skyBoxDistance, 5000.0f);

    // The sun glows already and shines toward the middle of the system.
    ASSERT_TRUE(manager->hasParticleSystem("Velmora: Sun 0"));
    Ogre::ParticleSystem* sun = manager->getParticleSystem("Velmora: Sun 0");
    // No frame has run yet, so these particles must come from CreateEnvironment itself. The sun
    // stands at 1000 0 0, which makes the direction to the middle -1 0 0 for both its emitter and
    // its light.
    EXPECT_GT(sun->getNumParticles(), 0u);
    EXPECT_TRUE(sun->getEmitter(0)->getDirection().positionEquals(Ogre::Vector3(-1, 0, 0), 1e-4f));
    ASSERT_TRUE(manager->hasLight("Velmora: Sun 0 (light)"));
    Ogre::Light* light = manager->getLight("Velmora: Sun 0 (light)");
    EXPECT_EQ(light->getType(), Ogre::Light::LT_DIRECTIONAL);
    EXPECT_TRUE(light->getDirection().positionEquals(Ogre::Vector3(-1, 0, 0), 1e-4f));
    EXPECT_EQ(light->getDiffuseColour(), Ogre::ColourValue(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(light->getSpecularColour(), Ogre::ColourValue(0.1f, 0.2f, 0.3f, 1));
    // The scene's own lights are a separate list from the lights the scene manager knows: the
    // sun's light must be in both, the extra directional light in the manager's alone.
    const std::vector<Ogre::Light*>& lights = stellar->GetCreatedLights();
    EXPECT_NE(std::find(lights.begin(), lights.end(), light), lights.end());
    // The extra light is made but is not one of the scene's own.
    ASSERT_TRUE(manager->hasLight("optional directional light"));
    EXPECT_EQ(std::find(lights.begin(), lights.end(), manager->getLight("optional directional light")), lights.end());

    // The flare: four times as wide as high, scaled by the sun's particle
    // width, just in front of the sun.
    ASSERT_EQ(stellar->GetSunFlares().size(), 1u);
    // Worked through: the particle width of 200 times the flare scale of 2 gives a height of 400,
    // and four times that gives a width of 1600. With the sun at 1000 on the x axis, the flare's
    // node at 990 is ten units nearer the middle.
    Ogre::BillboardSet* flare = stellar->GetSunFlares().front();
    EXPECT_EQ(static_cast<int>(flare->getRenderQueueGroup()), 70);
    EXPECT_FLOAT_EQ(flare->getDefaultWidth(), 1600.0f);
    EXPECT_FLOAT_EQ(flare->getDefaultHeight(), 400.0f);
    EXPECT_TRUE(flare->getParentSceneNode()->getPosition().positionEquals(Ogre::Vector3(990, 0, 0), 1e-3f));
}

TEST_F(StellarSpace, SunFlaresFlickerOnPlayTimeBetween088And1)
{
    Load("<skybox>Test/Sky</skybox><sun>Test/Sun</sun><sun_position>0 0 -5000</sun_position>"
         "<sun_colour>1 1 1 1</sun_colour><sun_flare_material>Test/Flare</sun_flare_material>");
    Viewer();
    ASSERT_NE(CameraSystem::Get()->GetCamera(), nullptr);
    stellar->CreateEnvironment();
    Ogre::Billboard* flare = stellar->GetSunFlares().at(0)->getBillboard(0);
    std::vector<float> seen;
    for (int frame = 0; frame < 6; ++frame)
    {
        // The clock moves by hand, and nothing may advance it between the update and the reading
        // below, or the expected colour would belong to another moment.
        TimeSystem::Get()->Advance(37);
        stellar->Update(kDt);
        const float t = TimeSystem::Get()->GetRealTime();
        // Two cosines are added around 0.94, one of size 0.04 at 5 cycles per unit of time and one
        // of size 0.02 at 13. Their extremes give the bounds checked below: 0.94 + 0.04 + 0.02 = 1
        // and 0.94 - 0.04 - 0.02 = 0.88.
        const float a = std::cos(Ogre::Math::TWO_PI * 5.0f * t) * 0.04f + 0.94f;
        const float expected = std::cos(Ogre::Math::TWO_PI * 13.0f * t) * 0.02f + a;
        const Ogre::ColourValue colour = flare->getColour();
        EXPECT_NEAR(colour.r, expected, 1e-4f);
        EXPECT_FLOAT_EQ(colour.r, colour.g);
        EXPECT_FLOAT_EQ(colour.r, colour.b);
        EXPECT_FLOAT_EQ(colour.a, 1.0f);
        EXPECT_GE(colour.r, 0.88f - 1e-5f);
        EXPECT_LE(colour.r, 1.0f + 1e-5f);
        seen.push_back(colour.r);
    }
    // A flare stuck at one brightness inside the bounds would not flicker, so the six samples must
    // spread by more than 0.01.
    EXPECT_GT(*std::max_element(seen.begin(), seen.end()) - *std::min_element(seen.begin(), seen.end()), 0.01f);
}

TEST_F(StellarSpace, BadLooksAreReportedAndTheSceneRunsOn)
{
    // Four faults in one file: a sky box that does not exist, a sun without an emitter, an
    // asteroid template nobody declared and junk with no material. Each must leave its own message
    // in the log without stopping the others from being handled.
    Load("<skybox>Missing/Sky</skybox>"
         "<sun>Test/DarkSun</sun><sun_position>1000 0 0</sun_position><sun_colour>1 1 1 1</sun_colour>"
         "<sun_flare_material>Test/Flare</sun_flare_material>"
         "<asteroid>nothing</asteroid><asteroid_density>2</asteroid_density><asteroid_radius>500</asteroid_radius>"
         "<space_junk_density>10</space_junk_density>");
    Ship* viewer = Viewer();
    // Taken after the ship has entered, so that assertions from setting up the viewer are not
    // counted. The check below asks for at least two more, not an exact number; the log texts tell
    // the faults apart.
    const int before = world.Asserts();
    stellar->CreateEnvironment();
    stellar->Update(kDt);
    EXPECT_GE(world.Asserts(), before + 2);
    const std::string log = world.LogText();
    EXPECT_NE(log.find("no sky box \"Missing/Sky\""), std::string::npos);
    EXPECT_NE(log.find("the sun \"Test/DarkSun\" has no emitter"), std::string::npos);
    EXPECT_NE(log.find("space junk without a material"), std::string::npos);
    EXPECT_NE(log.find("no asteroid template \"nothing\""), std::string::npos);
    // A sun without an emitter gives no light; the rest goes on.
    EXPECT_FALSE(manager->hasLight("Velmora: Sun 0 (light)"));
    EXPECT_TRUE(Asteroids().empty());
    world.RunFrames(3, kDt);
    stellar->Update(kDt);
    EXPECT_TRUE(viewer->IsEntityInScene());
}

TEST_F(StellarSpace, TheFieldsAreMadeOnlyWhereTheFileAsksAndTheSmallOneHasNoMist)
{
    // The plain junk and mist keys describe the main field and the space_junk_2 keys the small
    // one. The small field's five billboards come from space_junk_2_density.
    Load("<skybox>Test/Sky</skybox>"
         "<space_junk_density>5</space_junk_density><space_junk_radius>100</space_junk_radius>"
         "<space_junk_material>Test/Flare</space_junk_material>"
         "<space_junk_2_density>5</space_junk_2_density><space_junk_2_radius>50</space_junk_2_radius>"
         "<space_junk_2_material>Test/Dust</space_junk_2_material>"
         "<space_mist_material>Test/Flare</space_mist_material><space_mist_density>4</space_mist_density>"
         "<space_mist_dimensions>40</space_mist_dimensions><space_mist_bounds>300</space_mist_bounds>");
    stellar->CreateEnvironment();
    ASSERT_NE(stellar->GetAsteroidField(), nullptr);
    ASSERT_NE(stellar->GetSmallAsteroidField(), nullptr);
    EXPECT_NE(stellar->GetAsteroidField()->GetMistSet(), nullptr);
    EXPECT_EQ(stellar->GetSmallAsteroidField()->GetMistSet(), nullptr);
    ASSERT_NE(stellar->GetSmallAsteroidField()->GetJunkSet(), nullptr);
    EXPECT_EQ(stellar->GetSmallAsteroidField()->GetJunkSet()->getNumBillboards(), 5);

    Stellar bare;
    bare.SetName("Bare");
    bare.SetSceneManager(manager);
    bare.LoadXML(ParseElement("<stellar><name>Bare</name><galaxy>g</galaxy><skybox>Test/Sky</skybox>"
                              "<allow_pirates>true</allow_pirates></stellar>"));
    EXPECT_EQ(bare.GetAsteroidField(), nullptr);
    // The manager is still the fixture scene's, so the local stellar lets go of it before it is
    // destroyed at the end of the test.
    bare.SetSceneManager(nullptr);
}

TEST_F(StellarSpace, AsteroidsComeFromTheTemplatesInTurnAndFillTheSphere)
{
    Ship* viewer = Viewer();
    // A wide field: a rock refuses a spot within three of its radii of
    // another, which on a sphere of 1000 would crowd out one of ten new rocks
    // in about one run of three.
    const float radius = 20000.0f;
    AsteroidField field(stellar, Rocks(4, radius));
    field.Update(viewer, kDt);
    const std::vector<Asteroid*> rocks = Asteroids();
    std::vector<std::string> templates;
    for (const Asteroid* rock : rocks)
        templates.push_back(rock->GetTemplateName());
    // The turn starts at the second template and wraps round: B, A, B, A. The list is in MID
    // order, so this also relies on rocks getting rising MIDs as they are made.
    EXPECT_EQ(templates, (std::vector<std::string>{"B", "A", "B", "A"}));
    EXPECT_EQ(field.GetActiveAsteroids().size(), 4u);
    const Ogre::Vector3 eye = CameraSystem::Get()->GetCameraPosition();
    for (Asteroid* rock : rocks)
    {
        // The first update fills the volume rather than the surface: from 0.3 * 20000 = 6000 up to
        // 20000 units from the camera, not from the ship. The half unit allows for rounding.
        const float distance = rock->GetPosition().distance(eye);
        EXPECT_GE(distance, 0.3f * radius - 0.5f);
        EXPECT_LE(distance, radius + 0.5f);
        EXPECT_TRUE(rock->IsSpawned());
        EXPECT_TRUE(rock->IsVisible());
        EXPECT_TRUE(physicsprobe::CollisionEnabled(rock));
        EXPECT_NE(rock->GetShaderTime(), -1.0f);
    }

    // Later frames place at most ten, on the sphere ahead of the viewer.
    field.GetSettings().m_asteroidCount = 40;
    field.Update(viewer, kDt);
    EXPECT_EQ(field.GetActiveAsteroids().size(), 14u);
    const std::vector<Asteroid*> more = Asteroids();
    // Skips the four rocks of the first update, which may lie anywhere in the volume. The new ones
    // sit on the surface, and a dot product of zero or more with the ship's facing puts them in
    // the front half; the small tolerance admits rocks exactly abeam.
    for (size_t i = 4; i < more.size(); ++i)
    {
        const Ogre::Vector3 offset = more[i]->GetPosition() - eye;
        EXPECT_NEAR(offset.length(), radius, 0.5f);
        EXPECT_GE(offset.normalisedCopy().dotProduct(viewer->GetDirection()), -1e-3f);
    }
}

TEST_F(StellarSpace, AsteroidsBeyondOnePointTwoRadiiArePooledAndPlacedAgain)
{
    Ship* viewer = Viewer();
    AsteroidField field(stellar, Rocks(2, 1000.0f));
    field.Update(viewer, kDt);
    ASSERT_EQ(field.GetActiveAsteroids().size(), 2u);
    Asteroid* kept = field.GetActiveAsteroids().front();
    Asteroid* far = field.GetActiveAsteroids().back();
    const Ogre::Vector3 centre = viewer->GetPosition();
    // With a radius of 1000 the limit is 1200. One rock is put exactly on it and must stay, the
    // other one unit beyond and must go.
    PhysicsSystem::Get()->SetMobilePosition(centre + Ogre::Vector3(1200.0f, 0, 0), kept);
    PhysicsSystem::Get()->SetMobilePosition(centre + Ogre::Vector3(0, 1201.0f, 0), far);
    // Lowered so that the one rock left fills the count. With 2 the field would have room again,
    // and the rock just pooled could be placed in the same update.
    field.GetSettings().m_asteroidCount = 1;
    field.Update(viewer, kDt);
    EXPECT_EQ(field.GetActiveAsteroids(), std::list<Asteroid*>{kept});
    EXPECT_EQ(field.GetAsteroidPool(), std::list<Asteroid*>{far});
    EXPECT_FALSE(far->IsVisible());
    EXPECT_FALSE(physicsprobe::CollisionEnabled(far));

    // With room again the pooled rock is placed before a new one is made.
    field.GetSettings().m_asteroidCount = 2;
    field.Update(viewer, kDt);
    EXPECT_EQ(field.GetActiveAsteroids().size(), 2u);
    EXPECT_TRUE(field.GetAsteroidPool().empty());
    EXPECT_TRUE(far->IsVisible());
    // Still two rocks in the scene, so the gap was filled from the pool and no third rock was
    // made.
    EXPECT_EQ(Asteroids().size(), 2u);
}

TEST_F(StellarSpace, ADestroyedAsteroidLeavesTheStellarsFieldWhetherPlacedOrPooled)
{
    Load("<asteroid>A</asteroid><asteroid_density>3</asteroid_density><asteroid_radius>1000</asteroid_radius>");
    stellar->CreateEnvironment();
    Ship* viewer = Viewer();
    AsteroidField* field = stellar->GetAsteroidField();
    ASSERT_NE(field, nullptr);
    // The field under test is the one the stellar made from its file, so it is driven through the
    // stellar's update, and the deletions below have to reach it through the scene.
    stellar->Update(kDt);
    ASSERT_EQ(field->GetActiveAsteroids().size(), 3u);
    // One rock drifts out of the field into its pool; another stays placed.
    Asteroid* pooled = field->GetActiveAsteroids().back();
    Asteroid* placed = field->GetActiveAsteroids().front();
    PhysicsSystem::Get()->SetMobilePosition(viewer->GetPosition() + Ogre::Vector3(0, 1300.0f, 0), pooled);
    // Three rocks less the one that drifted off is two, so the field has no reason to take the
    // pooled rock back.
    field->GetSettings().m_asteroidCount = 2;
    stellar->Update(kDt);
    ASSERT_EQ(field->GetAsteroidPool(), std::list<Asteroid*>{pooled});

    // Both are shot to pieces, and the scene deletes them from its queue.
    for (Asteroid* rock : {pooled, placed})
        stellar->QueueDelete(rock, 0.0f);
    // After this both pointers are dangling. The checks that follow look at sizes and must not
    // touch the two rocks; a field that kept either pointer would use freed memory on its next
    // update.
    stellar->ProcessDeleteQueue(kDt, false);
    EXPECT_EQ(Asteroids().size(), 1u);
    EXPECT_EQ(field->GetActiveAsteroids().size(), 1u);
    EXPECT_TRUE(field->GetAsteroidPool().empty());

    // The field fills up again with new rocks only.
    field->GetSettings().m_asteroidCount = 3;
    stellar->Update(kDt);
    EXPECT_EQ(field->GetActiveAsteroids().size(), 3u);
    EXPECT_EQ(Asteroids().size(), 3u);
}

TEST_F(StellarSpace, AFieldWithACountButNoTemplatesMakesNoAsteroid)
{
    Ship* viewer = Viewer();
    AsteroidField::Settings settings = Rocks(5, 1000.0f);
    settings.m_templates.clear();
    // Counted before the field is built, because the report may come from the constructor or from
    // an update. Exactly one is allowed over the constructor and two updates, so a field without
    // templates does not complain every frame.
    const int before = world.Asserts();
    AsteroidField field(stellar, settings);
    field.Update(viewer, kDt);
    field.Update(viewer, kDt);
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_TRUE(Asteroids().empty());
    EXPECT_TRUE(field.GetActiveAsteroids().empty());
}

TEST_F(StellarSpace, AShipFlyingTenKilometresKeepsItsAsteroids)
{
    Ship* viewer = Viewer();
    AsteroidField field(stellar, Rocks(20, 800.0f));
    // The first update is not held to ten rocks: all twenty are placed at once.
    field.Update(viewer, kDt);
    ASSERT_EQ(field.GetActiveAsteroids().size(), 20u);
    // 10 km along the ship's facing in steps of 50 m, physics running.
    for (int step = 0; step < 200; ++step)
    {
        // 200 steps of 50 m make the 10 km. The camera ticks after the ship has moved and before
        // the field is updated, so the field does not work from the previous step's view.
        PhysicsSystem::Get()->SetMobilePosition(viewer->GetPosition() + viewer->GetDirection() * 50.0f, viewer);
        CameraSystem::Get()->Tick(kDt);
        PhysicsSystem::Get()->Tick(kDt);
        field.Update(viewer, kDt);
    }
    EXPECT_GT(viewer->GetPosition().length(), 9999.0f);
    EXPECT_EQ(field.GetActiveAsteroids().size(), 20u);
    // The pooling limit for a radius of 800 is 960 units, with one unit of slack for the rocks'
    // own drift and rounding.
    for (const Asteroid* rock : field.GetActiveAsteroids())
        EXPECT_LE(rock->GetPosition().distance(viewer->GetPosition()), 1.2f * 800.0f + 1.0f);
    // Rocks are pooled and placed again rather than made anew.
    EXPECT_LT(Asteroids().size(), 60u);
}

TEST_F(StellarSpace, JunkDriftsWithSpeedAndStretchesIntoStreaks)
{
    Ship* viewer = Viewer();
    struct Case
    {
        float stretch;
        float velocity;
        float length;  // of a streak; 0 for dots
    };
    // The lengths in streak widths of 1.8: a stretch of 1.5 at speed 5 gives 5.4, three widths,
    // and a stretch of 1 at speed 100 gives 18, ten widths.
    const Case cases[] = {{0.0f, 5.0f, 0.0f}, {1.5f, 5.0f, 3.6f * 1.5f}, {1.0f, 100.0f, 18.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stretch);
        AsteroidField field(stellar, Junk(c.stretch, true));
        Ogre::BillboardSet* junk = field.GetJunkSet();
        ASSERT_NE(junk, nullptr);
        ASSERT_EQ(junk->getNumBillboards(), 12u);
        EXPECT_EQ(static_cast<int>(junk->getRenderQueueGroup()), 90);
        // At rest nothing moves and nothing brightens.
        viewer->Body().SetVelocity(0.0f);
        // Taken before the update at rest, and used again as the starting point for the drift,
        // since that update must not move anything.
        const std::vector<Ogre::Vector3> resting = Positions(junk);
        field.Update(viewer, kDt);
        EXPECT_EQ(Positions(junk), resting);
        EXPECT_FLOAT_EQ(junk->getBillboard(0)->getColour().a, 0.0f);
        // Flying, the junk drifts back (+z) and fades in.
        viewer->Body().SetVelocity(c.velocity);
        field.Update(viewer, kDt);
        // Drift grows more slowly than speed. At speed 5 it is about 3.09 * 20 / 60 = 1.03 units
        // in a frame, at speed 100 about 25.1 * 20 / 60 = 8.37. Alpha rises by the drift over 150,
        // so to about 0.007 and 0.056 from zero.
        const float drift = std::pow(c.velocity, 0.7f) * 20.0f * kDt;
        int moved = 0;
        for (unsigned i = 0; i < static_cast<unsigned>(junk->getNumBillboards()); ++i)
        {
            Ogre::Billboard* billboard = junk->getBillboard(i);
            // Those that drifted (not the ones made anew ahead) brightened
            // and, as streaks, took their length.
            if (i >= resting.size() ||
                !billboard->getPosition().positionEquals(resting[i] + Ogre::Vector3(0, 0, drift)))
                continue;
            ++moved;
            EXPECT_NEAR(billboard->getColour().a, drift / 150.0f, 1e-5f);
            if (c.length > 0.0f)
            {
                EXPECT_FLOAT_EQ(billboard->getOwnWidth(), 1.8f);
                EXPECT_FLOAT_EQ(billboard->getOwnHeight(), c.length);
            }
        }
        // The loop skips junk that was replaced, so without this check it could pass having
        // compared nothing.
        EXPECT_GT(moved, 0);
        if (c.length > 0.0f)
        {
            EXPECT_EQ(junk->getBillboardType(), Ogre::BBT_ORIENTED_COMMON);
            // The outer junk's streaks are half as long.
            const Ogre::Vector3 outerStart = field.GetOuterJunkSet()->getBillboard(0)->getPosition();
            field.Update(viewer, kDt);
            Ogre::Billboard* outer = field.GetOuterJunkSet()->getBillboard(0);
            // A piece made anew ahead has not drifted yet, so the length is checked just when the
            // piece moved back. For the two streak cases it is 2.7 and 9.
            if (outer->getPosition().z > outerStart.z)
            {
                EXPECT_FLOAT_EQ(outer->getOwnHeight(), c.length / 2.0f);
            }
        }
        else
        {
            EXPECT_EQ(junk->getBillboardType(), Ogre::BBT_POINT);
            EXPECT_FLOAT_EQ(junk->getDefaultWidth(), 2.0f);
            EXPECT_FALSE(junk->getBillboard(0)->hasOwnDimensions());
        }
        // Junk never lies behind the sphere.
        for (const Ogre::Vector3& position : Positions(junk))
            EXPECT_LE(position.z, 100.0f);
    }
}

TEST_F(StellarSpace, MistBrightensAheadAndFadesBeyondItsBounds)
{
    Ship* viewer = Viewer();
    AsteroidField::Settings settings;
    settings.m_mistMaterial = "Test/Flare";
    settings.m_mistCount = 6;
    settings.m_mistDimensions = 40.0f;
    settings.m_mistBounds = 300.0f;
    settings.m_mistColour = Ogre::ColourValue(0.4f, 0.5f, 0.6f, 1.0f);
    AsteroidField field(stellar, settings);
    Ogre::BillboardSet* mist = field.GetMistSet();
    ASSERT_NE(mist, nullptr);
    EXPECT_EQ(static_cast<int>(mist->getRenderQueueGroup()), 76);
    // The patches appear on the first update, not in the constructor, so their number is checked
    // after it.
    field.Update(viewer, kDt);
    ASSERT_EQ(mist->getNumBillboards(), 6u);
    const Ogre::Vector3 eye = CameraSystem::Get()->GetCameraPosition();
    for (const Ogre::Vector3& position : Positions(mist))
        EXPECT_LE(position.distance(eye), 300.0f + 0.5f);
    // Patches far enough away brighten up to the mist colour and no further.
    for (int frame = 0; frame < 300; ++frame)
        field.Update(viewer, 0.1f);
    for (unsigned i = 0; i < static_cast<unsigned>(mist->getNumBillboards()); ++i)
    {
        Ogre::Billboard* patch = mist->getBillboard(i);
        const float d = patch->getPosition().distance(eye);
        // Patches nearer than 60 units may be dimmer, so full brightness is asked of the farther
        // ones. The cap on red below holds for each patch, near or far.
        if (d >= 60.0f)
        {
            EXPECT_NEAR(patch->getColour().b, 0.6f, 1e-4f);
        }
        EXPECT_LE(patch->getColour().r, 0.4f + 1e-5f);
    }
    // Left behind, every patch fades out and new ones come ahead.
    const std::vector<Ogre::Vector3> old = Positions(mist);
    // 5000 units is far outside the bounds of 300, so no old patch can remain in range. The camera
    // has to tick before the field is updated, or the eye would still be at the old place.
    PhysicsSystem::Get()->SetMobilePosition(Ogre::Vector3(0, 0, -5000.0f), viewer);
    CameraSystem::Get()->Tick(kDt);
    for (int frame = 0; frame < 20; ++frame)
        field.Update(viewer, 0.1f);
    const Ogre::Vector3 farEye = CameraSystem::Get()->GetCameraPosition();
    for (const Ogre::Vector3& position : Positions(mist))
        EXPECT_LE(position.distance(farEye), 300.0f + 0.5f);
}

TEST_F(StellarSpace, ASavedSpinningAsteroidComesBackSpinning)
{
    Asteroid* rock = AsteroidFactory::Get()->Instantiate("A");
    ASSERT_NE(rock, nullptr);
    // The rock must enter the scene before its velocities are set, because it needs a physics
    // actor to carry them, and they must be set before it is saved.
    SceneSystem::Get()->EnterScene(rock, stellar, Ogre::Vector3(100, 0, 0));
    ASSERT_NE(rock->Body().GetActor(), nullptr);
    PhysicsSystem::Get()->SetMobileLinearVelocity(Ogre::Vector3(3, 0, 0), rock);
    PhysicsSystem::Get()->SetMobileAngularVelocity(Ogre::Vector3(0, 2, 0), rock);
    const XmlElement saved = rock->SaveXML("asteroid");
    std::string instance;
    saved.GetChild("asteroid_instance").GetText(instance);
    EXPECT_EQ(instance, "A");

    // Made bare rather than by the factory, so its mesh can come just from the template name in
    // the saved element.
    Asteroid* restored = new Asteroid();
    restored->LoadXML(saved);
    EXPECT_EQ(restored->GetMeshName(), "Asteroid1.mesh");
    // The spin is read back before the rock has an actor. Entering the scene must then hand both
    // velocities to the new actor, which the checks below read from physics itself.
    EXPECT_TRUE(restored->GetAngularVelocity().positionEquals(Ogre::Vector3(0, 2, 0), 1e-3f));
    SceneSystem::Get()->EnterScene(restored, stellar, Ogre::Vector3(-100, 0, 0));
    ASSERT_NE(restored->Body().GetActor(), nullptr);
    EXPECT_TRUE(PhysicsSystem::GetActorAngularVelocity(restored->Body().GetActor())
                    .positionEquals(Ogre::Vector3(0, 2, 0), 1e-3f));
    EXPECT_TRUE(PhysicsSystem::GetActorLinearVelocity(restored->Body().GetActor())
                    .positionEquals(Ogre::Vector3(3, 0, 0), 1e-3f));
    // A frame later it still turns.
    const Ogre::Quaternion before = restored->GetOrientation();
    // Ten frames at 2 radians a second turn it by a third of a radian, about 19 degrees, well
    // clear of the one degree tolerance.
    world.RunFrames(10, kDt);
    EXPECT_FALSE(restored->GetOrientation().equals(before, Ogre::Degree(1.0f)));
}
