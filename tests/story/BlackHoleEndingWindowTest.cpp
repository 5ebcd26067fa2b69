// The story's space views in the game's window (under Xvfb), on the game's
// materials and real GLSL programs. The void's ending: the aliens' home
// world darkens into nothing as it falls into the black hole, and then the
// camera's view bends toward its middle and is swallowed there, its light
// shifted toward blue. The mother ship's shield: drawn while it stands,
// fading out as the wormhole it hid fades in, on spheres and on the game's
// own mother ship above its hull; its hull's charging glow beats.
#include <gtest/gtest.h>

#include <OgreCamera.h>
#include <OgreCompositorChain.h>
#include <OgreCompositorInstance.h>
#include <OgreCompositorManager.h>
#include <OgreControllerManager.h>
#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/LogSystem.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "objects/SpaceTurretFactory.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "platform/particles/ParticleManager.h"
#include "render/CameraSystem.h"
#include "story/AlienStellarSceneScript.h"
#include "story/StoryCamSystem.h"
#include "support/GameWindow.h"
#include "support/PersonWorld.h"
#include "support/ShipWorld.h"
#include "world/SceneCameraWorld.h"
#include "world/SceneSystem.h"
#include "world/StationWindow.h"
#include "world/Stellar.h"

namespace
{
// The home world to the left of the view's middle, and a white ball in the
// middle beyond it for the bent view to swallow.
// (A tiny moon is 30000 across.)
const Ogre::Vector3 kHoleHomeworldAt(-45000.0f, 0.0f, -150000.0f);
const Ogre::Vector3 kHoleBallAt(0.0f, 0.0f, -250000.0f);
constexpr float kHoleBallRadius = 50000.0f;

bool HoleCompositorOn(const char* name)
{
    Ogre::Viewport* viewport = CameraSystem::Get()->GetViewport();
    Ogre::CompositorManager& compositors = Ogre::CompositorManager::getSingleton();
    if (!viewport || !compositors.hasCompositorChain(viewport))
        return false;
    Ogre::CompositorInstance* instance = compositors.getCompositorChain(viewport)->getCompositor(name);
    return instance && instance->getEnabled();
}

float HoleBrightness(const Ogre::ColourValue& colour)
{
    return (colour.r + colour.g + colour.b) / 3.0f;
}

class BlackHoleEndingWindow : public ::testing::Test
{
protected:
    BlackHoleEndingWindow()
    {
        m_stellar.SetName("Phoenix 6");
        m_stellar.SetSceneManager(m_window.Scene());
        m_stellar.SetActive(true);
        m_stellar.SetPhysicsScene(PhysicsFactory::Get()->CreatePhysicsScene(0.0f));
        SceneSystem::Get()->SetCurrentScene(&m_stellar);
        Ogre::SceneManager* manager = m_window.Scene();
        manager->setAmbientLight(Ogre::ColourValue(0.2f, 0.2f, 0.2f));
        Ogre::Light* sun = manager->createLight("BlackHoleSun");
        sun->setType(Ogre::Light::LT_DIRECTIONAL);
        sun->setDiffuseColour(Ogre::ColourValue::White);
        manager->getRootSceneNode()->createChildSceneNode()->attachObject(sun);
        sun->getParentSceneNode()->setDirection(Ogre::Vector3(0.0f, 0.0f, -1.0f), Ogre::Node::TS_WORLD);
        // An atmosphere that adds nothing to the planet's own light.
        if (!Ogre::MaterialManager::getSingleton().resourceExists("BlackHoleTest/Glow"))
        {
            Ogre::Pass* glow = Ogre::MaterialManager::getSingleton()
                                   .create("BlackHoleTest/Glow", Ogre::RGN_DEFAULT)
                                   ->getTechnique(0)
                                   ->getPass(0);
            glow->setAmbient(Ogre::ColourValue::Black);
            glow->setDiffuse(Ogre::ColourValue::Black);
            glow->setSceneBlending(Ogre::SBT_ADD);
            glow->setDepthWriteEnabled(false);
        }
        m_planet = new Planet();
        m_planet->LoadXML(ParseXml("<planet><MID>7703</MID><name>Alien Homeworld</name>"
                                   "<planet_size_type>tiny moon</planet_size_type>"
                                   "<space_material>Stellar/AlienHomeworld</space_material>"
                                   "<atmosphere_material>BlackHoleTest/Glow</atmosphere_material></planet>"));
        SceneSystem::Get()->EnterScene(m_planet, &m_stellar, kHoleHomeworldAt);
        m_window.AddBall(kHoleBallAt, kHoleBallRadius, Ogre::ColourValue::White);
        SceneCameraWorld::OnSceneActivating(&m_stellar);
        CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Basic);
        m_asserts = LogSystem::Get()->GetCountedAssertTotal();
    }
    ~BlackHoleEndingWindow() override
    {
        EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), m_asserts) << "assertions while the ending was drawn";
        StoryCamSystem::Get()->ResetState();
        for (const char* name : {"BlackHoleRim", "BlackHoleLightning"})
            if (particles::ParticleEffect* effect = particles::ParticleManager::Instance().Find(name))
                m_stellar.Graph().DestroyParticleSystem(effect);
        CameraSystem::Get()->DestroyCamera();
        SceneCameraWorld::OnSceneDeactivated();
        m_planet->RemoveFromScene();
        TakeFromScene(m_stellar, m_planet);
        delete m_planet;
        PhysicsSystem::Get()->HandleDeletionList();
        PhysicsFactory::Get()->DestroyPhysicsScene(m_stellar.GetPhysicsScene());
        m_stellar.SetPhysicsScene(nullptr);
        SceneSystem::Get()->SetCurrentScene(nullptr);
        m_stellar.SetActive(false);
        m_stellar.SetSceneManager(nullptr);
    }

    // The ending at t seconds, drawn.
    void EndingAt(float t)
    {
        StoryCamSystem::Get()->UpdateBlackHoleEnding(m_planet->GetMID(), t);
        m_window.Render(3);
    }
    Ogre::ColourValue At(const Ogre::Vector3& world) const
    {
        int x = 0;
        int y = 0;
        EXPECT_TRUE(scenetest::ProjectToWindow(m_window, CameraSystem::Get()->GetCamera(), world, x, y));
        return m_window.Pixel(x, y);
    }

    GameWindow m_window;
    Stellar m_stellar;
    Planet* m_planet = nullptr;
    int m_asserts = 0;
};
}

TEST_F(BlackHoleEndingWindow, TheHomeworldDarkensIntoNothingAndThenTheViewIsSwallowedInItsMiddle)
{
    ASSERT_NE(CameraSystem::Get()->GetViewport(), nullptr);
    // Looking down -Z from the origin, as far as the ball.
    CameraSystem::Get()->GetCameraNode()->setPosition(Ogre::Vector3::ZERO);
    CameraSystem::Get()->GetCameraNode()->setOrientation(Ogre::Quaternion::IDENTITY);
    CameraSystem::Get()->GetCamera()->setNearClipDistance(10.0f);
    CameraSystem::Get()->GetCamera()->setFarClipDistance(1e6f);

    // The lit home world fades from its full light to black between 5 and
    // 10 seconds.
    EndingAt(0.0f);
    const float lit = HoleBrightness(At(kHoleHomeworldAt));
    ASSERT_GT(lit, 0.08f) << "the home world is not drawn";
    const struct
    {
        float t;
        float share;
    } cases[] = {{5.0f, 1.0f}, {7.5f, 0.5f}, {8.75f, 0.25f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.t);
        EndingAt(c.t);
        EXPECT_NEAR(HoleBrightness(At(kHoleHomeworldAt)), lit * c.share, 0.03f);
    }
    // Till 13.5 seconds the view is only tinted toward blue: the white ball
    // in its middle shows.
    EXPECT_TRUE(HoleCompositorOn("BlackHolePre"));
    EXPECT_TRUE(HoleCompositorOn("BlackHolePost"));
    EndingAt(13.4f);
    const Ogre::Vector3 nearMiddle = kHoleBallAt + Ogre::Vector3(0.0f, kHoleBallRadius * 0.15f, 0.0f);
    for (const Ogre::Vector3& point : {kHoleBallAt, nearMiddle})
    {
        const Ogre::ColourValue before = At(point);
        EXPECT_GT(HoleBrightness(before), 0.8f) << before;
        EXPECT_GT(before.b, before.r + 0.05f) << before;
    }

    // Then the view bends into its middle, which goes black.
    EndingAt(20.0f);
    EXPECT_LT(HoleBrightness(At(kHoleBallAt)), 0.05f) << "the middle is swallowed";
    EXPECT_LT(HoleBrightness(At(nearMiddle)), 0.4f) << "the horizon spreads round it";
}

namespace
{
float LooksBrightness(const GameWindow& window, int x, int y)
{
    const Ogre::ColourValue colour = window.Pixel(x, y);
    return (colour.r + colour.g + colour.b) / 3.0f;
}
// The brightest of a square of pixels round a point (the shield's lattice
// and the wormhole's arms leave dark gaps).
float LooksPeak(const GameWindow& window, int cx, int cy, int half)
{
    float peak = 0.0f;
    for (int y = cy - half; y <= cy + half; y += 2)
        for (int x = cx - half; x <= cx + half; x += 2)
            peak = std::max(peak, LooksBrightness(window, x, y));
    return peak;
}
}

// The shield and the wormhole on two spheres side by side: a game loaded
// before the wormhole showed draws the shield and not the wormhole; the
// shield's fall, frame by frame, darkens the one as it lights the other.
TEST(AlienStationLooksWindow, TheShieldShowsUntilItFallsAndTheWormholeFadesInAsItFades)
{
    GameWindow window;
    Stellar stellar;
    stellar.SetName("Phoenix 6");
    stellar.SetSceneManager(window.Scene());
    AlienStellarSceneScript script(&stellar);
    const int asserts = LogSystem::Get()->GetCountedAssertTotal();
    const struct
    {
        const char* material;
        float x;
    } spheres[] = {{"AlienStationShield", -250.0f}, {"AlienStationWormhole", 250.0f}};
    int pixel[2][2] = {};
    for (int i = 0; i < 2; ++i)
    {
        Ogre::Entity* ball =
            window.AddBall(Ogre::Vector3(spheres[i].x, 0.0f, -1000.0f), 200.0f, Ogre::ColourValue::Black);
        ball->setMaterialName(spheres[i].material);
        ASSERT_TRUE(scenetest::ProjectToWindow(window, window.Camera(), Ogre::Vector3(spheres[i].x, 0.0f, -1000.0f),
                                               pixel[i][0], pixel[i][1]));
    }
    const auto shield = [&] { return LooksPeak(window, pixel[0][0], pixel[0][1], 20); };
    const auto wormhole = [&] { return LooksPeak(window, pixel[1][0], pixel[1][1], 20); };

    script.LoadState(XmlElement::Create("scene_script"));
    window.Render(2);
    const float standing = shield();
    EXPECT_GT(standing, 0.2f) << "the shield is drawn while it stands";
    EXPECT_LT(wormhole(), 0.02f) << "the wormhole is hidden";

    // A second of the fall: both half way; two seconds: through.
    bool done = false;
    for (int frame = 0; frame < 10; ++frame)
        done = script.LowerShieldStep(0.1f);
    EXPECT_FALSE(done);
    window.Render(2);
    EXPECT_NEAR(shield(), standing * 0.5f, 0.05f);
    const float halfOpen = wormhole();
    EXPECT_GT(halfOpen, 0.1f);
    for (int frame = 0; frame < 11 && !done; ++frame)
        done = script.LowerShieldStep(0.1f);
    EXPECT_TRUE(done);
    window.Render(2);
    EXPECT_LT(shield(), 0.02f) << "the shield is gone";
    EXPECT_NEAR(wormhole(), halfOpen * 2.0f, 0.06f) << "the wormhole at its full light";
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts);
    stellar.SetSceneManager(nullptr);
}

// The sample's mother ship in its star system: its shield hangs above the
// hull where the wormhole will open, drawn while it stands; once the shield
// has fallen the wormhole shows there in its stead.
TEST(AlienStationLooksWindow, TheMotherShipsShieldIsDrawnAboveItsHullUntilTheWormholeShowsInItsPlace)
{
    GameWindow window;
    shiptest::LoadGameShips();
    SpaceTurretFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("spaceturret.xml"), "spaceturrets"));
    Stellar stellar;
    stellar.Scene::LoadXML(
        ParseXml("<stellar><name>Phoenix 6</name><scene_script>AlienStellar</scene_script></stellar>"));
    auto* script = dynamic_cast<AlienStellarSceneScript*>(stellar.GetSceneScript());
    ASSERT_NE(script, nullptr);
    stellar.SetSceneManager(window.Scene());
    stellar.SetActive(true);
    stellar.SetPhysicsScene(PhysicsFactory::Get()->CreatePhysicsScene(0.0f));
    SceneSystem::Get()->SetCurrentScene(&stellar);
    const int asserts = LogSystem::Get()->GetCountedAssertTotal();

    // The wormhole's mouth 1088.75 above the hull, straight ahead.
    window.Camera()->setFarClipDistance(10000.0f);
    const Ogre::Vector3 mouth(0.0f, 0.0f, -2600.0f);
    Ship* mother = ShipFactory::Get()->Instantiate(AlienStellarSceneScript::kMotherShipTemplate);
    ASSERT_NE(mother, nullptr);
    SceneSystem::Get()->EnterScene(mother, &stellar, mouth - Ogre::Vector3(0.0f, 1088.75f, 0.0f));
    int middle[2] = {};
    int beside[2] = {};
    ASSERT_TRUE(scenetest::ProjectToWindow(window, window.Camera(), mouth, middle[0], middle[1]));
    ASSERT_TRUE(scenetest::ProjectToWindow(window, window.Camera(), mouth + Ogre::Vector3(900.0f, 0.0f, 0.0f),
                                           beside[0], beside[1]));
    const auto peak = [&](const int* at) { return LooksPeak(window, at[0], at[1], 20); };

    script->LoadState(XmlElement::Create("scene_script"));
    window.Render(2);
    const float standing = peak(middle);
    EXPECT_GT(standing, 0.2f) << "the shield is drawn above the hull";
    EXPECT_LT(peak(beside), 0.02f) << "nothing glows beside the shield";

    bool done = false;
    for (int frame = 0; frame < 30 && !done; ++frame)
        done = script->LowerShieldStep(0.1f);
    ASSERT_TRUE(done);
    window.Render(2);
    EXPECT_GT(peak(middle), 0.1f) << "the wormhole shows where the shield was";
    EXPECT_LT(peak(beside), 0.02f);

    // Without either glow nothing shows there: the light was theirs.
    for (const char* name : {"AlienStationShield", "AlienStationWormhole"})
        Ogre::MaterialManager::getSingleton().getByName(name)->getTechnique(0)->getPass(0)->setSelfIllumination(
            Ogre::ColourValue::Black);
    window.Render(2);
    EXPECT_LT(peak(middle), 0.02f);
    script->ShowShieldOrWormhole();
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts);

    mother->RemoveFromScene();
    TakeFromScene(stellar, mother);
    delete mother;
    PhysicsSystem::Get()->HandleDeletionList();
    PhysicsFactory::Get()->DestroyPhysicsScene(stellar.GetPhysicsScene());
    stellar.SetPhysicsScene(nullptr);
    SceneSystem::Get()->SetCurrentScene(nullptr);
    stellar.SetActive(false);
    stellar.SetSceneManager(nullptr);
}

// While the mother ship charges, its hull and arms beat: the drawn colour of
// the glowing materials rises and falls every two seconds, while the plain
// hull's stays as it is.
TEST(AlienStationLooksWindow, TheChargingGlowBeatsWhileThePlainHullStaysSteady)
{
    GameWindow window;
    const char* const materials[] = {"AlienStationCenterGlowPulse", "AlienStationArmGlowPulse", "AlienStationCenter",
                                     "AlienStationArm"};
    int pixel[4][2] = {};
    for (int i = 0; i < 4; ++i)
    {
        const Ogre::Vector3 at(-375.0f + 250.0f * static_cast<float>(i), 0.0f, -1000.0f);
        window.AddBall(at, 100.0f, Ogre::ColourValue::Black)->setMaterialName(materials[i]);
        ASSERT_TRUE(scenetest::ProjectToWindow(window, window.Camera(), at, pixel[i][0], pixel[i][1]));
    }
    // A tenth of a second a frame, over two and a half beats.
    Ogre::ControllerManager::getSingleton().setFrameDelay(0.1f);
    float low[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float high[4] = {};
    std::vector<float> beat;
    for (int frame = 0; frame < 50; ++frame)
    {
        window.Render(1);
        for (int i = 0; i < 4; ++i)
        {
            const float red = window.Pixel(pixel[i][0], pixel[i][1]).r;
            low[i] = std::min(low[i], red);
            high[i] = std::max(high[i], red);
            if (i == 0)
                beat.push_back(red);
        }
    }
    Ogre::ControllerManager::getSingleton().setFrameDelay(0.0f);
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(materials[i]);
        EXPECT_GT(high[i] - low[i], 0.4f) << "the glow rises and falls";
        EXPECT_LT(low[i], high[2] + 0.15f) << "down to near the plain hull";
    }
    for (int i = 2; i < 4; ++i)
    {
        SCOPED_TRACE(materials[i]);
        EXPECT_LT(high[i] - low[i], 0.02f) << "the plain hull is steady";
    }
    // Two seconds on, the beat is where it was.
    for (size_t frame = 5; frame + 20 < beat.size(); ++frame)
        EXPECT_NEAR(beat[frame + 20], beat[frame], 0.05f) << frame;
}
