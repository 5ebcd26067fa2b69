// Hit marks drawn in a window (under Xvfb) and read back by pixels: a ship of
// the game's templates that keeps hit marks glows where it was struck, only
// there and on no other ship, and the glow is gone a second later.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreMaterial.h>
#include <OgreMesh.h>
#include <OgreParticleSystem.h>
#include <OgreRay.h>
#include <OgreSceneManager.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>

#include "combat/DetectSystem.h"
#include "combat/HealthData.h"
#include "support/LitFrontCamera.h"
#include "support/RenderTestFiles.h"
#include "support/ShipWorld.h"
#include "support/TestSupport.h"

namespace
{
constexpr float kHitMarksWindowDt = 1.0f / 60.0f;

// Where a ray straight down -z from in front of the ship first meets its
// hull: a point of the surface facing the eye.
Ogre::Vector3 HullPointFacing(const Ship* ship, const Ogre::Vector3& from)
{
    std::vector<Ogre::Vector3> vertices;
    std::vector<uint32_t> indices;
    DetectSystem::GetMeshInformation(*ship->GetEntity()->getMesh(), ship->GetPosition(), ship->GetOrientation(),
                                     Ogre::Vector3::UNIT_SCALE, vertices, indices);
    const Ogre::Ray ray(from, Ogre::Vector3::NEGATIVE_UNIT_Z);
    float nearest = 1e9f;
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        const auto hit = Ogre::Math::intersects(ray, vertices[indices[i]], vertices[indices[i + 1]],
                                                vertices[indices[i + 2]], true, true);
        if (hit.first && hit.second < nearest)
            nearest = hit.second;
    }
    return ray.getPoint(nearest);
}

// Where a point of the world shows in a picture of that size.
Ogre::Vector2 OnPicture(const Ogre::Camera* camera, const Ogre::Vector3& point, int width, int height)
{
    const Ogre::Vector3 ndc = camera->getProjectionMatrix() * (camera->getViewMatrix() * point);
    return Ogre::Vector2((ndc.x * 0.5f + 0.5f) * width, (0.5f - ndc.y * 0.5f) * height);
}
}

TEST(HitMarksWindow, AStruckHullGlowsAtTheHitAndNowhereElseUntilTheMarkFades)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    // An enemy's scout beside another enemy's, and the player's own scout
    // beside an enemy's: only the first of each pair is hit.
    const struct
    {
        const char* target;
        const char* bystander;
    } cases[] = {{"dade scout", "zid scout"}, {"scout", "dade scout"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target);
        shiptest::ShipWorld world;
        // The flight scene holds the hit-mark hull and its programs.
        Stellar* stellar = world.MakeFlightScene("Velmora", true);
        // Two ships of templates that keep hit marks, side by side.
        Ship* target = world.EnterShip(c.target, stellar, Ogre::Vector3::ZERO);
        Ship* bystander = world.EnterShip(c.bystander, stellar, Ogre::Vector3(-30.0f, 0.0f, 0.0f));
        ASSERT_TRUE(target && bystander && target->GetEntity() && bystander->GetEntity());
        ASSERT_TRUE(target->GetHealthData()->m_usesDamageTexturePass);
        const Ogre::MaterialPtr hull = target->GetEntity()->getSubEntity(0)->getMaterial();
        ASSERT_TRUE(hull);
        EXPECT_EQ(hull->getName(), "Generated/ShipHullHitMarks");
        Ogre::Camera* camera = LitFrontCamera(stellar->GetSceneManager(), 0.4f, Ogre::Vector3(-15.0f, 0.0f, 50.0f),
                                              Ogre::Vector3(-15.0f, 0.0f, 0.0f));
        camera->setFarClipDistance(1000.0f);
        // Pictures of the hulls only, without the ships' lights and exhausts.
        const auto shoot = [&] {
            Ogre::SceneManager::MovableObjectIterator particles =
                stellar->GetSceneManager()->getMovableObjectIterator(Ogre::ParticleSystemFactory::FACTORY_TYPE_NAME);
            while (particles.hasMoreElements())
                particles.getNext()->setVisible(false);
            return world.Window()->Shoot(camera);
        };
        // Drawn at all, the hulls go through the hit-mark programs.
        world.RunFrames(1, kHitMarksWindowDt);
        const Shot before = shoot();
        ASSERT_TRUE(hull->getBestTechnique());
        EXPECT_TRUE(hull->getBestTechnique()->getPass(0)->hasFragmentProgram()) << "GLSL runs";
        const Ogre::ColourValue grey(0.05f, 0.05f, 0.05f), white(1.0f, 1.0f, 1.0f);
        ASSERT_GT(before.Count(grey, white), 500) << "both hulls in the picture";
        // The glow: orange, far from the hull's cool grey.
        const Ogre::ColourValue hotLow(0.8f, 0.35f, 0.0f), hotHigh(1.0f, 0.75f, 0.3f);
        EXPECT_EQ(before.Count(hotLow, hotHigh), 0) << "no glow before a hit";

        // A hit on the hull's middle, on the side facing the eye, as a shot
        // records it.
        const Ogre::Vector3 struck = HullPointFacing(target, Ogre::Vector3(0.0f, 0.0f, 50.0f));
        ASSERT_LT(struck.z, 50.0f) << "the hull is there";
        target->GetHealthData()->AddHitPoint(struck);
        world.RunFrames(1, kHitMarksWindowDt);
        const Shot hit = shoot();
        const Ogre::Vector2 at = OnPicture(camera, struck, hit.width, hit.height);
        const int near = hit.Count(hotLow, hotHigh, int(at.x) - 25, int(at.y) - 25, int(at.x) + 25, int(at.y) + 25);
        EXPECT_GT(near, 20) << "a glow where the shot struck";
        EXPECT_EQ(hit.Count(hotLow, hotHigh), near) << "and nowhere else, not on the other ship";

        // Half a second on the mark still glows, if less; a second after the hit
        // it has faded.
        world.RunFrames(30, kHitMarksWindowDt);
        const int half = shoot().Count(hotLow, hotHigh);
        EXPECT_LT(half, near) << "fading";
        world.RunFrames(31, kHitMarksWindowDt);
        EXPECT_EQ(shoot().Count(hotLow, hotHigh), 0) << "gone after a second";
    }
}

// The station's hull keeps its marks too: a hit hands the shader the point in
// the hull's frame with a second of glow, and the glow runs out.
TEST(HitMarksWindow, TheStationsHullTakesTheMarkOfAHitInItsOwnFrame)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    shiptest::ShipWorld world;
    Stellar* stellar = world.MakeFlightScene("Velmora", true);
    const Ogre::Vector3 at(2000.0f, 0.0f, 0.0f);
    Ship* station = world.EnterShip("station", stellar, at);
    ASSERT_TRUE(station && station->GetEntity());
    ASSERT_TRUE(station->GetHealthData()->m_usesDamageTexturePass);
    Ogre::SubEntity* hull = station->GetEntity()->getSubEntity(0);
    EXPECT_EQ(hull->getMaterialName(), "Generated/ShipHullHitMarks");
    ASSERT_TRUE(hull->getMaterial()->getBestTechnique());
    EXPECT_TRUE(hull->getMaterial()->getBestTechnique()->getPass(0)->hasFragmentProgram()) << "GLSL runs";

    world.RunFrames(1, kHitMarksWindowDt);
    const Ogre::Vector3 struck = at + station->GetOrientation() * Ogre::Vector3(0.0f, 0.0f, 300.0f);
    station->GetHealthData()->AddHitPoint(struck);
    world.RunFrames(1, kHitMarksWindowDt);
    const Ogre::Vector4 mark = hull->getCustomParameter(HealthData::kFirstHitMarkParameter);
    EXPECT_NEAR(mark.x, 0.0f, 0.01f);
    EXPECT_NEAR(mark.y, 0.0f, 0.01f);
    EXPECT_NEAR(mark.z, 300.0f, 0.01f);
    EXPECT_NEAR(mark.w, 1.0f - kHitMarksWindowDt, 0.001f) << "a second of glow from the hit";
    world.RunFrames(61, kHitMarksWindowDt);
    EXPECT_EQ(hull->getCustomParameter(HealthData::kFirstHitMarkParameter).w, 0.0f) << "gone after a second";
}
