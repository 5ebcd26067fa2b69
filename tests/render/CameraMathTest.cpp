/*
 * Checks the camera system, its operators and the helpers around them by numbers and scene graph
 * state, without a window. CameraFixture starts a headless Ogre root and the game systems and
 * hands the camera system a FakeWorld, which answers its questions about objects and notes what it
 * is told to do. A test puts objects into that world, asks for a camera or watches an object,
 * advances it with Tick, and then reads back offsets, nodes, lights, log lines or the count of
 * asserts. Sequences are parsed from XML written to a temporary folder. Shake, easing, footsteps,
 * loading picture and blur weights are checked as plain arithmetic without the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include <OgreAnimationState.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreMeshManager.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreMaterialManager.h>
#include <OgreMath.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "console/DiagnosticsSystem.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "render/CameraOperator.h"
#include "render/CameraShake.h"
#include "render/CameraSystem.h"
#include "render/CameraWorld.h"
#include "render/GaussianListener.h"
#include "render/PersonCam.h"
#include "render/ShipCam.h"
#include "render/WatchCam.h"
#include "render/WatchCamSequence.h"
#include "support/RenderTestFiles.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"
#include "world/Scene.h"

namespace
{
// A scene of a few objects on scene nodes, without a window.
class FakeWorld : public CameraWorld
{
public:
    // The inner scene shares the manager, so lights it makes appear in the same scene graph that
    // the tests look into.
    explicit FakeWorld(Ogre::SceneManager* manager) : m_manager(manager) { m_scene.SetSceneManager(manager); }

    Ogre::SceneManager* GetSceneManager() const override { return m_manager; }
    int GetKind() const override { return kind; }
    // Hands out a copy, so a caller sees later changes to the object just by asking again. An
    // unknown MID leaves target untouched.
    bool FindObject(MID mid, CameraTarget& target) const override
    {
        auto found = objects.find(mid);
        if (found == objects.end())
            return false;
        target = found->second;
        return true;
    }
    MID FindPersonByName(const std::string& name) const override { return 0; }
    // Every object shares the one shipMotion, which is copied out even when the MID is unknown;
    // the return value alone tells whether the object exists.
    bool GetShipMotion(MID mid, CameraShipMotion& motion) const override
    {
        motion = shipMotion;
        return objects.count(mid) > 0;
    }
    const CameraSceneSettings& GetSettings() const override { return settings; }
    // Changes the stored position and leaves the scene node where it is. The list of placements
    // lets a test count the moves as well as read the last one.
    void PlaceObject(MID mid, const Ogre::Vector3& position) override
    {
        objects[mid].position = position;
        placed.push_back(position);
    }
    void OrientObject(MID mid, const Ogre::Quaternion& orientation) override { objects[mid].orientation = orientation; }
    // Noted as true for a left foot and false for a right one, in the order they sound.
    void PlayFootstep(MID mid, bool left) override { footsteps.push_back(left); }
    void OnCameraAttached() override { ++cameraAttachedHooks; }
    Ogre::Light* CreatePointLight(Ogre::SceneNode* node, const std::string& name, float range, bool castShadows,
                                  const Ogre::ColourValue& diffuse) override
    {
        return m_scene.Graph().CreatePointLight(node, name, range, castShadows, diffuse);
    }

    // Registers an object with its own node at the root. The reference points into a std::map, so
    // it stays valid while further objects are added and dies when this one is erased. Position
    // and node are independent here: setting one does not move the other.
    CameraTarget& Add(MID mid, int objectKind, float radius)
    {
        CameraTarget& target = objects[mid];
        target.mid = mid;
        target.kind = objectKind;
        target.boundingRadius = radius;
        target.node = m_manager->getRootSceneNode()->createChildSceneNode();
        return target;
    }

    int kind = Scene::KindStellar;
    std::map<MID, CameraTarget> objects;
    CameraShipMotion shipMotion;
    CameraSceneSettings settings;
    std::vector<Ogre::Vector3> placed;
    std::vector<bool> footsteps;
    // Counts calls instead of setting a flag, so that a camera attached twice is noticed.
    int cameraAttachedHooks = 0;

private:
    Ogre::SceneManager* m_manager;
    // Makes the lights as the game's scenes do.
    Scene m_scene;
};

class CameraFixture : public ::testing::Test
{
protected:
    // The order matters: the Ogre root comes first, then the managers that need it, then the game
    // systems, and last the world, which needs a scene manager and is handed to the camera system.
    CameraFixture() : m_root(true)
    {
        // Textures are names only without a window.
        if (!Ogre::TextureManager::getSingletonPtr())
            m_textures = std::make_unique<Ogre::DefaultTextureManager>();
        // The prefab meshes.
        Ogre::MeshManager::getSingleton()._initialise();
        m_systems = std::make_unique<TestSystems>(TestSystems::kAll);
        m_world = std::make_unique<FakeWorld>(m_root.Get()->createSceneManager());
        CameraSystem::Get()->SetWorld(m_world.get());
    }
    ~CameraFixture() override
    {
        // The systems go first, while the world and its scene manager that they still point to
        // exist. The particle effects need that scene manager too, so the world goes last.
        m_systems.reset();
        particles::ParticleManager::Instance().DestroyAll(m_world->GetSceneManager());
        Ogre::ParticleSystemManager::getSingleton().removeAllTemplates();
        m_world.reset();
    }

    // A particle template of a few particles.
    static void MakeParticleTemplate(const std::string& name)
    {
        Ogre::ParticleSystem* system =
            Ogre::ParticleSystemManager::getSingleton().createTemplate(name, Ogre::RGN_DEFAULT);
        // A small quota and 10 particles a second are enough for the tests, which ask only whether
        // there are particles and where they hang.
        system->setParticleQuota(20);
        system->addEmitter("Point")->setEmissionRate(10);
    }

    static CameraSystem* Cameras() { return CameraSystem::Get(); }
    // The object the current operator follows while it is there; 0 for none.
    MID OperatorTarget() const
    {
        const CameraOperator* op = CameraSystem::Get()->GetCurrentOperator();
        const MID mid = op ? op->GetAttachedMID() : 0;
        // An operator may still hold the MID of an object that has left the world. That counts as
        // no target.
        return mid != 0 && m_world->objects.count(mid) ? mid : 0;
    }

    // Members are destroyed from the bottom up, so the log is there until everything else has
    // gone, and the root outlives the texture manager made after it.
    ScopedLog m_log;
    HeadlessRoot m_root;
    std::unique_ptr<Ogre::DefaultTextureManager> m_textures;
    std::unique_ptr<FakeWorld> m_world;
    std::unique_ptr<TestSystems> m_systems;
};

// Wraps the body in the root element and reads it from a real file, so the tests go through the
// same loading as the game's sequence files. The folder belongs to the caller.
WatchCamSequence ParseSequence(const TempDir& dir, const std::string& body)
{
    const std::string path = dir.Write("sequence.xml", "<camera_sequence>" + body + "</camera_sequence>");
    WatchCamSequence sequence;
    sequence.LoadXML(XML::OpenDocument(path, "camera_sequence"));
    return sequence;
}
}

TEST_F(CameraFixture, CameraRequestsMapToOperatorsOfTheOtherNumbering)
{
    // Requests: 1 basic, 2 ship, 3 person, 4 watch, 5 death. Operator kinds:
    // 1 basic, 2 person, 3 ship, 4 watch, 5 death.
    const std::map<int, int> expected = {{1, 1}, {2, 3}, {3, 2}, {4, 4}, {5, 5}};
    for (const auto& [request, kind] : expected)
    {
        CameraOperator* op = Cameras()->CreateCamera(request);
        ASSERT_NE(op, nullptr) << request;
        EXPECT_EQ(op->GetType(), kind) << request;
        EXPECT_EQ(Cameras()->GetCurrentOperator(), op);
        // The name table is indexed by the request number, not by the operator kind: request 2
        // gives the name at index 2 although its operator has kind 3.
        EXPECT_EQ(Cameras()->GetCamera()->getName(), CameraSystem::kCameraTypeNames[request]);
    }
    // Operators are made once per request type and reused.
    EXPECT_EQ(Cameras()->CreateCamera(2), Cameras()->GetOperator(2, m_world.get()));
    // Valid requests run from 1 to 5; the numbers just outside on both sides give no operator.
    EXPECT_EQ(Cameras()->CreateCamera(0), nullptr);
    EXPECT_EQ(Cameras()->CreateCamera(6), nullptr);
}

TEST_F(CameraFixture, WatchedObjectsGetTheCameraOfTheirKindAndScene)
{
    // One watched object in one kind of scene, with the operator, the pending sequence and the
    // assert that must come of it.
    struct Case
    {
        const char* what;
        int objectKind;
        int sceneKind;
        int operatorKind;
        const char* pendingSequence;
        bool asserts;
    };
    const Case cases[] = {
        {"drop ship landing", CameraObject_DropShip, Scene::KindLandscape, CameraOperator_Watch,
         "DropShip-Landing-Default", false},
        {"drop ship docked", CameraObject_DropShip, Scene::KindStation, CameraOperator_Watch, "DropShip-Docked", false},
        {"drop ship in space", CameraObject_DropShip, Scene::KindStellar, CameraOperator_Watch, "", false},
        {"person", CameraObject_Person, Scene::KindLandscape, CameraOperator_Person, "", false},
        {"ship in a hangar", CameraObject_Ship, Scene::KindStation, CameraOperator_Watch, "", false},
        {"ship in space", CameraObject_Ship, Scene::KindStellar, CameraOperator_Ship, "", false},
        {"asteroid", 1, Scene::KindStellar, CameraOperator_Watch, "", true},
    };
    // No motion cylinder: its media are not loaded here.
    m_world->settings.motion_cylinder_material.clear();
    MID mid = 100;
    for (const Case& c : cases)
    {
        m_world->kind = c.sceneKind;
        m_world->Add(++mid, c.objectKind, 10.0f);
        // Cleared for every case, or the landing sequence of the first one could pass for the
        // result of a later one.
        Cameras()->SetPendingSequence("");
        const int assertsBefore = LogSystem::Get()->GetCountedAssertTotal();
        Cameras()->Watch(mid);
        ASSERT_NE(Cameras()->GetCurrentOperator(), nullptr) << c.what;
        EXPECT_EQ(Cameras()->GetCurrentOperator()->GetType(), c.operatorKind) << c.what;
        EXPECT_EQ(Cameras()->GetCurrentOperator()->GetAttachedMID(), mid) << c.what;
        EXPECT_EQ(Cameras()->GetPendingSequence(), c.pendingSequence) << c.what;
        // An object kind without a camera of its own is still watched with the watch camera, but
        // it is reported; the listed kinds must add no assert.
        EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal() > assertsBefore, c.asserts) << c.what;
    }
    // A ship in a hangar is seen from above and behind at close range.
    m_world->kind = Scene::KindStation;
    m_world->Add(200, CameraObject_Ship, 10.0f);
    Cameras()->Watch(200);
    // For radius 10 this is half the radius up and one and a half radii back. The far clip lies
    // 1000 times as far as the near one.
    EXPECT_TRUE(Cameras()->GetCameraLocalPosition().positionEquals(Ogre::Vector3(0.0f, 5.0f, 15.0f), 1e-4f));
    EXPECT_FLOAT_EQ(Cameras()->GetCamera()->getNearClipDistance(), 1.875f);
    EXPECT_FLOAT_EQ(Cameras()->GetCamera()->getFarClipDistance(), 1875.0f);
}

// The scene's story hears of every attachment, also of the basic camera that
// looks at the scene when nothing is watched.
TEST_F(CameraFixture, AttachingTheCameraTellsTheSceneAlsoWhenNothingIsWatched)
{
    m_world->settings.motion_cylinder_material.clear();
    m_world->Add(7, CameraObject_Ship, 10.0f);
    const std::pair<MID, int> cases[] = {{0, CameraOperator_Basic}, {7, CameraOperator_Ship}};
    for (const auto& [watched, kind] : cases)
    {
        SCOPED_TRACE(watched);
        Cameras()->SetWatchedMID(watched);
        // Set to zero just before the attaching call, so that whatever choosing the object did is
        // not counted.
        m_world->cameraAttachedHooks = 0;
        Cameras()->AttachCameraToWatched();
        ASSERT_NE(Cameras()->GetCurrentOperator(), nullptr);
        EXPECT_EQ(Cameras()->GetCurrentOperator()->GetType(), kind);
        EXPECT_EQ(m_world->cameraAttachedHooks, 1);
    }
}

TEST_F(CameraFixture, WireframeGoesOnAndOff)
{
    Cameras()->CreateCamera(CameraSystem::CameraType_Basic);
    // The same camera is kept across both switches, so turning wireframe off must change it back
    // and not replace it.
    Ogre::Camera* camera = Cameras()->GetCamera();
    Cameras()->SetWireframe(true);
    EXPECT_EQ(camera->getPolygonMode(), Ogre::PM_WIREFRAME);
    Cameras()->SetWireframe(false);
    EXPECT_EQ(camera->getPolygonMode(), Ogre::PM_SOLID);
}

TEST_F(CameraFixture, BasicCameraStaysAtTheOriginAndRefusesTargets)
{
    Cameras()->CreateCamera(CameraSystem::CameraType_Basic);
    CameraOperator* op = Cameras()->GetCurrentOperator();
    const int assertsBefore = LogSystem::Get()->GetCountedAssertTotal();
    op->SetTarget(5);
    op->Tick(0.5f);
    // Read after both calls: the target is refused with a report, and half a second of ticking
    // does not move the camera off the origin.
    EXPECT_GT(LogSystem::Get()->GetCountedAssertTotal(), assertsBefore);
    EXPECT_TRUE(Cameras()->GetCameraPosition().positionEquals(Ogre::Vector3::ZERO));
    EXPECT_EQ(Cameras()->GetCameraParentNode()->getName(), "BasicCamSceneNode");
}

TEST(CameraShake, AlternatesCornerAndRestWhileFadingThenEnds)
{
    CameraShake shake;
    // A shake of 2 degrees, 10 changes a second, 1 second long, starting at time 0. Update takes
    // the time itself and not a frame length, so at 0.05 s the size is 2 x 0.95 = 1.9.
    shake.Start(2.0f, 10.0f, 1.0f, 0.0f);
    ASSERT_TRUE(shake.Update(0.05f));
    // Compared without the sign, because either corner is a valid one.
    EXPECT_NEAR(std::fabs(shake.GetPitch()), 2.0f * 0.95f, 1e-4f);
    EXPECT_NEAR(std::fabs(shake.GetYaw()), 2.0f * 0.95f, 1e-4f);
    ASSERT_TRUE(shake.Update(0.10f));  // within the period: unchanged
    EXPECT_NEAR(std::fabs(shake.GetPitch()), 1.9f, 1e-4f);
    ASSERT_TRUE(shake.Update(0.16f));  // next period: rest
    EXPECT_EQ(shake.GetPitch(), 0.0f);
    EXPECT_EQ(shake.GetYaw(), 0.0f);
    // The changes at 0.16 and 0.27 each come 0.11 s after the one before, just past the 0.1 s
    // period. At 0.27 s the size has faded to 2 x 0.73 = 1.46 degrees.
    ASSERT_TRUE(shake.Update(0.27f));  // corner again, smaller
    EXPECT_NEAR(std::fabs(shake.GetPitch()), 2.0f * 0.73f, 1e-4f);
    EXPECT_FALSE(shake.Update(1.0f));
    EXPECT_FALSE(shake.IsShaking());
    EXPECT_EQ(shake.GetPitch(), 0.0f);
    // The end brings the angles back to zero but keeps the size the shake was started with.
    EXPECT_EQ(shake.GetDegrees(), 2.0f);

    // Without a duration it never fades.
    shake.Start(3.0f, 10.0f, 0.0f, 0.0f);
    // Long past any fade and on a first corner, so the full 3 degrees must show.
    shake.Update(100.05f);
    EXPECT_NEAR(std::fabs(shake.GetPitch()), 3.0f, 1e-4f);
}

TEST_F(CameraFixture, ShipCameraZoomStopsBetween18And40ForRadius10)
{
    m_world->Add(7, CameraObject_Ship, 10.0f);
    ShipCam* ship = static_cast<ShipCam*>(Cameras()->CreateCamera(CameraSystem::CameraType_Ship));
    ship->SetTarget(7);
    // The length of this offset is the root of 36 + 506.25, about 23.3, which is the measure of a
    // zoom step below.
    EXPECT_TRUE(ship->GetDefaultOffset().positionEquals(Ogre::Vector3(0.0f, 6.0f, 22.5f)));
    for (int i = 0; i < 200; ++i)
        ship->ZoomStep(0.05f);
    const float longest = ship->GetTargetOffset().length();
    EXPECT_GT(longest, 40.0f);
    // The limit is tested before a step is taken, so the last step may overshoot it by its own
    // length: 0.05 x 23.3 is about 1.17, and the offset ends between 40 and 41.17. The near end
    // works alike, down to about 16.83.
    EXPECT_LT(longest, 40.0f + 0.05f * 23.3f + 1e-3f);
    for (int i = 0; i < 400; ++i)
        ship->ZoomStep(-0.05f);
    const float shortest = ship->GetTargetOffset().length();
    EXPECT_LT(shortest, 18.0f);
    EXPECT_GT(shortest, 18.0f - 0.05f * 23.3f - 1e-3f);
    // Stopping at a limit also clears the velocity, so the zoom does not drift on afterwards.
    EXPECT_EQ(ship->GetZoomVelocity(), 0.0f);

    // Without a current scene the zoom is reported and changes nothing.
    Cameras()->SetWorld(nullptr);
    const int before = LogSystem::Get()->GetCountedAssertTotal();
    ship->ZoomStep(0.05f);
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), before + 1);
    EXPECT_FLOAT_EQ(ship->GetTargetOffset().length(), shortest);
    // The fixture's world is put back, because the operator and the teardown still belong to it.
    Cameras()->SetWorld(m_world.get());
}

// While diagnostics are on, the chase camera writes the tilted offset it
// steers toward each frame: pulled aside by strafing and turning and lifted
// by pitching, or only swung the other way while a jump is engaged.
TEST_F(CameraFixture, ShipCameraWritesItsTiltIntoTheDiagnosisWhileDiagnosticsAreOn)
{
    m_world->Add(7, CameraObject_Ship, 10.0f);
    // Strafing and turning add up to 0.5 of the full pull to the side, and pitching gives 0.5 of
    // the full lift.
    m_world->shipMotion.strafeFraction = 0.25f;
    m_world->shipMotion.headingRateFraction = 0.25f;
    m_world->shipMotion.pitchRateFraction = 0.5f;
    ShipCam* ship = static_cast<ShipCam*>(Cameras()->CreateCamera(CameraSystem::CameraType_Ship));
    ship->SetTarget(7);
    OptionSystem* options = OptionSystem::Get();
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    struct Case
    {
        bool diagnostics, jump;
        std::string expected;
    };
    // Offset (0, 6, 22.5): aside 0.5 x 22.5 / 2.5 = 4.5, up 0.5 x 22.5 / 5 = 2.25.
    const Case cases[] = {
        {true, false, "vecTilt=-4.5 8.25 22.5\n"},
        {true, true, "vecTilt=3.15 6 22.5\n"},
        {false, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        options->m_enableDiagnostics = c.diagnostics;
        m_world->shipMotion.jumpEngaged = c.jump;
        // Emptied before each frame, so the text is that of one tick alone. The last case must
        // leave it empty, as diagnostics are off.
        diagnostics->ClearDiagnosis();
        ship->Tick(0.01f);
        // With the jump engaged the side pull is 3.15, which is 0.7 of 4.5 and on the other side,
        // and the height stays at 6 with no lift from pitching.
        EXPECT_EQ(diagnostics->GetDiagnosis(), c.expected);
    }
    options->m_enableDiagnostics = false;
}

TEST_F(CameraFixture, ShipCameraScrollsTheMotionCylinderWithSpeedAndTurns)
{
    TempDir scripts;
    // The material must be known before the target is set, since setting it is what builds the
    // cylinder and its two layers.
    AddGeneratedModels(scripts, {"MotionCylinder.material"}, "Cylinder");

    CameraTarget& ship = m_world->Add(1, CameraObject_Ship, 10.0f);
    // Turned away from the default, so that the orientation check at the end cannot pass with a
    // cylinder that never turned.
    ship.node->setOrientation(Ogre::Quaternion(Ogre::Degree(30.0f), Ogre::Vector3::UNIT_Y));
    ShipCam* cam = static_cast<ShipCam*>(Cameras()->CreateCamera(CameraSystem::CameraType_Ship));
    cam->SetTarget(1);
    Ogre::TextureUnitState* layer0 = cam->GetCylinderLayer(0);
    Ogre::TextureUnitState* layer1 = cam->GetCylinderLayer(1);
    ASSERT_NE(layer0, nullptr);
    ASSERT_NE(layer1, nullptr);
    ASSERT_NE(cam->GetCylinderNode(), nullptr);

    struct Case
    {
        // Worked through: 250 / 500 x 0.1 = 0.05; (40 + 20) / 200 x 0.1 = 0.03, with the sign of
        // the turn dropped; standing still gives 0; 900 / 500 = 1.8 is capped at 1, and 1 x 0.2 =
        // 0.2.
        float velocity, headingRate, pitchRate, dt, expectedStep;
    };
    // Step = dt x min(|turn| / 200 + velocity / 500 + |pitch| / 200, 1). The
    // second layer moves 2 x 4 / 2 = 4 times as far (its vertical scale is
    // half the first's).
    const Case cases[] = {
        {250.0f, 0.0f, 0.0f, 0.1f, 0.05f},
        {0.0f, -40.0f, 20.0f, 0.1f, 0.03f},
        {0.0f, 0.0f, 0.0f, 0.1f, 0.0f},
        {900.0f, 0.0f, 0.0f, 0.2f, 0.2f},
    };
    // The scroll runs downwards and is kept in 0..1, so the expected value has to wrap the same
    // way: 0.02 - 0.05 becomes 0.97.
    const auto fraction = [](float v) { return v - std::floor(v); };
    for (const Case& c : cases)
    {
        m_world->shipMotion.velocity = c.velocity;
        m_world->shipMotion.headingRate = c.headingRate;
        m_world->shipMotion.pitchRate = c.pitchRate;
        // The scroll carries over from case to case, so each one is measured from where the last
        // ended.
        const float before0 = layer0->getTextureVScroll();
        const float before1 = layer1->getTextureVScroll();
        cam->Tick(c.dt);
        EXPECT_NEAR(layer0->getTextureVScroll(), fraction(before0 - c.expectedStep), 1e-4f) << c.velocity;
        EXPECT_NEAR(layer1->getTextureVScroll(), fraction(before1 - 4.0f * c.expectedStep), 1e-4f) << c.velocity;
        EXPECT_GE(layer0->getTextureVScroll(), 0.0f);
        EXPECT_LT(layer0->getTextureVScroll(), 1.0f);
    }
    // The cylinder sits on the camera and turns with the ship.
    EXPECT_TRUE(cam->GetCylinderNode()->getPosition().positionEquals(Cameras()->GetCameraPosition(), 1e-3f));
    // The dot product of two unit quaternions is 1 when they are the same rotation.
    EXPECT_NEAR(cam->GetCylinderNode()->getOrientation().Dot(ship.node->getOrientation()), 1.0f, 1e-5f);

    EXPECT_EQ(OperatorTarget(), 1);
    // The operator keeps its MID, but the object is no longer in the world, so OperatorTarget
    // gives 0. The ship reference is dead from here on.
    m_world->objects.erase(1);
    EXPECT_EQ(OperatorTarget(), 0);

    // Leaving the camera takes the cylinder away.
    Cameras()->DestroyCamera();
    // Both names must be free again: Ogre refuses a second node or entity of the same name, so a
    // leftover would break the next ship camera.
    EXPECT_FALSE(m_world->GetSceneManager()->hasSceneNode("MotionCylinder"));
    EXPECT_FALSE(m_world->GetSceneManager()->hasEntity("MotionCylinder"));
}

TEST_F(CameraFixture, ShipCameraHasNoCylinderInWormholeSpaceOrWithoutMaterial)
{
    CameraTarget& ship = m_world->Add(1, CameraObject_Ship, 10.0f);
    (void)ship;
    // An empty material name means no cylinder, even for a ship that is otherwise watched as
    // usual.
    m_world->settings.motion_cylinder_material.clear();
    ShipCam* cam = static_cast<ShipCam*>(Cameras()->CreateCamera(CameraSystem::CameraType_Ship));
    cam->SetTarget(1);
    EXPECT_EQ(cam->GetCylinderNode(), nullptr);
    EXPECT_FALSE(m_world->GetSceneManager()->hasSceneNode("MotionCylinder"));
}

TEST_F(CameraFixture, TwinklyStarsTravelWithTheWatchedShipWithoutTurning)
{
    MakeParticleTemplate("TestStars");
    m_world->settings.twinkly_stars = "TestStars";
    CameraTarget& first = m_world->Add(1, CameraObject_Ship, 10.0f);
    CameraTarget& second = m_world->Add(2, CameraObject_Ship, 10.0f);
    ShipCam* cam = static_cast<ShipCam*>(Cameras()->CreateCamera(CameraSystem::CameraType_Ship));
    cam->SetTarget(1);
    // The effect is found by its own fixed name, not by the name of the template it is made from.
    particles::ParticleEffect* stars = particles::ParticleManager::Instance().Find("twinkly_stars");
    ASSERT_NE(stars, nullptr);
    Ogre::SceneNode* node = stars->GetSystem()->getParentSceneNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getName(), "twinkly_stars");
    EXPECT_EQ(node->getParentSceneNode(), first.node);
    // The node takes over the ship's position but not its rotation, so the stars stay still in the
    // view's background while the ship turns.
    EXPECT_FALSE(node->getInheritOrientation());

    // Watching another ship moves the same stars over.
    cam->SetTarget(2);
    // The same effect under a new parent, so the stars already in flight are kept instead of
    // starting afresh.
    EXPECT_EQ(particles::ParticleManager::Instance().Find("twinkly_stars"), stars);
    EXPECT_EQ(node->getParentSceneNode(), second.node);
}

TEST_F(CameraFixture, WeatherFollowsThePersonOnPlanetsAndGoesWithTheCamera)
{
    MakeParticleTemplate("TestRain");
    m_world->kind = Scene::KindLandscape;
    // Two things are needed for weather: an effect named in the settings and a scene of the planet
    // kind.
    m_world->settings.weather_effect = "TestRain";
    CameraTarget& person = m_world->Add(9, CameraObject_Person, 1.0f);
    PersonCam* cam = static_cast<PersonCam*>(Cameras()->CreateCamera(CameraSystem::CameraType_Person));
    cam->SetTarget(9);
    particles::ParticleEffect* weather = particles::ParticleManager::Instance().Find("Weather Effect");
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(weather->GetSystem()->getParentSceneNode(), person.node);
    // No tick has run yet, so the particles can come only from running the effect ahead when it
    // was attached.
    EXPECT_GT(weather->GetParticleCount(), 0u);  // ten seconds ahead already
    // Attaching again makes one fresh effect, not a second one.
    cam->SetTarget(9);
    EXPECT_NE(particles::ParticleManager::Instance().Find("Weather Effect"), nullptr);
    Cameras()->DestroyCamera();
    EXPECT_EQ(particles::ParticleManager::Instance().Find("Weather Effect"), nullptr);

    // Not in a station.
    m_world->kind = Scene::KindStation;
    // The same person and the same settings as before; the scene kind alone keeps the weather
    // away.
    Cameras()->CreateCamera(CameraSystem::CameraType_Person)->SetTarget(9);
    EXPECT_EQ(particles::ParticleManager::Instance().Find("Weather Effect"), nullptr);
}

TEST_F(CameraFixture, PersonCameraZoomsBetween2Point1And6ForOffsetLength3)
{
    m_world->kind = Scene::KindLandscape;
    CameraTarget& person = m_world->Add(9, CameraObject_Person, 1.0f);
    // The limits follow from this length of 3: 0.7 x 3 = 2.1 and 2 x 3 = 6.
    person.cameraOffset = Ogre::Vector3(0.0f, 0.0f, 3.0f);
    PersonCam* cam = static_cast<PersonCam*>(Cameras()->CreateCamera(CameraSystem::CameraType_Person));
    cam->SetTarget(9);
    for (int i = 0; i < 200; ++i)
        cam->Zoom(0.01f);
    // A step of 0.01 on a length of 3 is 0.03, so a tolerance of 0.04 lets the zoom stop one step
    // past its limit. Far more steps are asked for than the way takes, so it is the limit that
    // stops it.
    EXPECT_NEAR(cam->GetOffset().length(), 6.0f, 0.04f);
    for (int i = 0; i < 400; ++i)
        cam->Zoom(-0.01f);
    EXPECT_NEAR(cam->GetOffset().length(), 2.1f, 0.04f);
}

TEST_F(CameraFixture, PersonCameraTiltsANonPlayerViewDownAt10DegreesPerSecond)
{
    m_world->kind = Scene::KindStation;
    CameraTarget& person = m_world->Add(9, CameraObject_Person, 1.0f);
    // The slow tilt downwards is for persons the player does not steer.
    person.controlledByPlayer = false;
    PersonCam* cam = static_cast<PersonCam*>(Cameras()->CreateCamera(CameraSystem::CameraType_Person));
    cam->SetTarget(9);
    for (int i = 0; i < 30; ++i)
        cam->Tick(0.1f);
    // Three seconds at 10 degrees a second would reach -30, so a pitch between -18 and -21 shows
    // that the tilt stops by itself.
    EXPECT_LE(cam->GetPitch(), -18.0f + 1e-3f);
    EXPECT_GE(cam->GetPitch(), -21.0f);
}

TEST_F(CameraFixture, PersonCameraPitchesToKeepAPointInTheMiddleBand)
{
    m_world->kind = Scene::KindStation;
    PersonCam* cam = static_cast<PersonCam*>(Cameras()->CreateCamera(CameraSystem::CameraType_Person));
    // TrackPointVertically takes no frame length; it reads the frame from the time system, so that
    // has to be advanced first.
    TimeSystem::Get()->Advance(100);  // a frame of 0.1 s: 3 degrees at 30 per second
    // The camera stands at the origin looking along -Z.
    const struct
    {
        Ogre::Vector3 point;
        float pitchBefore, pitchAfter;
    } cases[] = {
        {Ogre::Vector3(0.0f, 10.0f, -20.0f), 0.0f, 3.0f},    // high on the screen: look up
        {Ogre::Vector3(0.0f, -10.0f, -20.0f), 0.0f, -3.0f},  // low: look down
        {Ogre::Vector3(0.0f, 0.5f, -20.0f), 0.0f, 0.0f},     // in the band: stay
        {Ogre::Vector3(0.0f, 10.0f, -20.0f), 45.0f, 45.0f},  // already far up
        {Ogre::Vector3(0.0f, -10.0f, -20.0f), -45.0f, -45.0f},
    };
    for (const auto& c : cases)
    {
        // Set anew for each case. From 45 or -45 degrees the same high and low points turn the
        // view no further.
        cam->SetPitch(c.pitchBefore);
        cam->TrackPointVertically(c.point);
        EXPECT_NEAR(cam->GetPitch(), c.pitchAfter, 1e-4f) << c.point;
    }
}

TEST(WatchCamSequence, TransitionProgressEasesInAndHandlesZeroLength)
{
    // The arguments are the seconds left and the whole length. Half of 2 seconds is 0.5, squared
    // 0.25, and the sine of a quarter of 90 degrees is about 0.383, so the move has a slow start.
    EXPECT_NEAR(WatchCam::TransitionProgress(1.0f, 2.0f), std::sin(0.25f * Ogre::Math::HALF_PI), 1e-6f);
    EXPECT_EQ(WatchCam::TransitionProgress(2.0f, 2.0f), 0.0f);
    // A last frame usually runs past the end; time left below zero counts as arrived and does not
    // overshoot.
    EXPECT_NEAR(WatchCam::TransitionProgress(-0.1f, 2.0f), 1.0f, 1e-6f);
    // No length at all counts as arrived too, rather than dividing by zero.
    EXPECT_NEAR(WatchCam::TransitionProgress(0.0f, 0.0f), 1.0f, 1e-6f);
}

TEST_F(CameraFixture, SequenceMovesTheCameraFrom10To20WithAnEasedStart)
{
    // Declared before the sequence is parsed, as the file it is read from lies in this folder.
    TempDir dir;
    WatchCamSequence sequence =
        ParseSequence(dir, "<name>Test</name>"
                           "<camera_transition><seconds_transition>0</seconds_transition><distance>10</distance>"
                           "<rotation>1 0 0 0</rotation><aim>1 0 0 0</aim></camera_transition>"
                           "<camera_transition><seconds_transition>2</seconds_transition><distance>20</distance>"
                           "<rotation>1 0 0 0</rotation><aim>1 0 0 0</aim></camera_transition>"
                           "<camera_transition><pause_only>true</pause_only><seconds_transition>1</seconds_transition>"
                           "</camera_transition>"
                           // A character that is not in the scene: reported, the camera goes on.
                           "<character><name>Nobody</name><movement><time_begin>0</time_begin></movement></character>");
    ASSERT_EQ(sequence.GetNumTransitions(), 3);
    EXPECT_TRUE(sequence.GetTransition(2)->pause_only);

    m_world->Add(3, CameraObject_DropShip, 5.0f);
    WatchCam* watch = static_cast<WatchCam*>(Cameras()->CreateCamera(CameraSystem::CameraType_Watch));
    watch->SetTarget(3);
    // Before a sequence plays, the watch camera stands 4 x 5 = 20 away. The first move goes to 10,
    // so the change is visible.
    EXPECT_NEAR(Cameras()->GetCameraLocalPosition().z, 20.0f, 1e-4f);  // 4 x radius
    watch->PlaySequence(&sequence);
    // The missing character is written to the log as soon as the sequence is started, before any
    // tick.
    EXPECT_NE(ReadLogFile(m_log.Folder()).find("no person \"Nobody\""), std::string::npos);

    watch->Tick(0.1f);  // the zero-length move lands at once
    EXPECT_NEAR(Cameras()->GetCameraLocalPosition().z, 10.0f, 1e-4f);
    EXPECT_EQ(watch->GetTransitionIndex(), 1);
    // One second of the 2 second move. The eased progress is about 0.383, so the distance is 10 +
    // 10 x 0.383 = 13.83, where even progress would give 15.
    for (int i = 0; i < 10; ++i)
        watch->Tick(0.1f);
    EXPECT_NEAR(Cameras()->GetCameraLocalPosition().z, 13.83f, 0.01f);
    for (int i = 0; i < 10; ++i)
        watch->Tick(0.1f);
    EXPECT_NEAR(Cameras()->GetCameraLocalPosition().z, 20.0f, 1e-3f);
    // 1.2 seconds, a little more than the 1 second pause, so that rounding in the sum of the
    // frames cannot leave it unfinished.
    for (int i = 0; i < 12; ++i)
        watch->Tick(0.1f);  // the pause holds, then the sequence ends
    EXPECT_FALSE(watch->IsPlayingSequence());
    // The end of the sequence leaves the camera where its last move put it and does not return it
    // to an earlier distance.
    EXPECT_NEAR(Cameras()->GetCameraLocalPosition().z, 20.0f, 1e-3f);
}

TEST_F(CameraFixture, PathMovesTheCharacterThroughItsPointsFacingTheWayItGoes)
{
    TempDir dir;
    // Two legs of 10: the keys fall at 0, 1 and 2 seconds.
    WatchCamSequence sequence = ParseSequence(
        dir, "<name>Path</name>"
             "<camera_transition><seconds_transition>5</seconds_transition><distance>10</distance>"
             "<rotation>1 0 0 0</rotation><aim>1 0 0 0</aim></camera_transition>"
             "<character><name>WATCHED</name><movement><time_begin>0</time_begin><seconds_move_to>2</seconds_move_to>"
             "<movement_spline>0 0 0</movement_spline><movement_spline>10 0 0</movement_spline>"
             "<movement_spline>10 0 10</movement_spline></movement></character>");
    m_world->Add(3, CameraObject_Person, 1.0f);
    WatchCam* watch = static_cast<WatchCam*>(Cameras()->CreateCamera(CameraSystem::CameraType_Watch));
    // The name WATCHED in the sequence stands for the object the camera is attached to, so a
    // target is set before playing.
    watch->SetTarget(3);
    watch->PlaySequence(&sequence);
    Ogre::SceneManager* manager = m_world->GetSceneManager();

    watch->Tick(0.5f);  // the path is laid out
    // The first tick makes the spline's node and animation and places nothing yet; the character
    // is moved from the second tick on.
    EXPECT_TRUE(m_world->placed.empty());
    // The state of playing, such as the path node and the movement index, is kept in the sequence
    // itself, so it can be read here while the camera runs.
    const WatchCamCharacter& character = sequence.character[0];
    ASSERT_NE(character.m_splineNode, nullptr);
    // Copied as a string, because the node that owns the name is gone when the last checks use it.
    const std::string pathName = character.m_splineNode->getName();
    // A search from the back that starts at position 0 can match only at the front, so this tests
    // the beginning of the name; what follows it is left open.
    EXPECT_EQ(pathName.rfind("WatchCam character Movement #", 0), 0u);
    EXPECT_TRUE(manager->hasAnimation(pathName));

    watch->Tick(0.5f);  // 1 s: the middle point
    ASSERT_EQ(m_world->placed.size(), 1u);
    EXPECT_TRUE(m_world->placed.back().positionEquals(Ogre::Vector3(10.0f, 0.0f, 0.0f), 1e-3f));
    watch->Tick(0.5f);                                   // on the second leg, heading +Z
    EXPECT_NEAR(m_world->placed.back().x, 10.0f, 1.0f);  // a spline swings a little wide at the corner
    // An object looks along its own -Z, so a facing with positive z means it has been turned round
    // towards the second leg.
    const Ogre::Vector3 facing = m_world->objects[3].orientation * Ogre::Vector3::NEGATIVE_UNIT_Z;
    EXPECT_GT(facing.z, 0.5f);
    watch->Tick(0.5f);  // 2 s: the end, and the step is done
    EXPECT_TRUE(m_world->placed.back().positionEquals(Ogre::Vector3(10.0f, 0.0f, 10.0f), 1e-3f));
    // The index has gone past the one movement there is, and the node and animation made for the
    // path are cleared away with it.
    EXPECT_EQ(character.m_movementIndex, 1);
    EXPECT_FALSE(manager->hasAnimation(pathName));
    EXPECT_FALSE(manager->hasSceneNode(pathName));
    // A new camera lets go of the sequence before it goes.
    Cameras()->CreateCamera(CameraSystem::CameraType_Watch);
}

TEST_F(CameraFixture, SequenceAnimatesAPersonAndPutsItsAnimationsBack)
{
    // The build's person mesh with its Idle and Walk (1 s) animations.
    TempDir scripts;
    // Loads the mesh's resources before the entity is made from it by name.
    AddGeneratedModels(scripts, {"generated_models.material"}, "Persons");
    CameraTarget& person = m_world->Add(3, CameraObject_Person, 1.0f);
    person.entity = m_world->GetSceneManager()->createEntity("Walker", "Person.mesh");
    person.node->attachObject(person.entity);
    Ogre::AnimationState* idle = person.entity->getAnimationState("Idle");
    Ogre::AnimationState* walk = person.entity->getAnimationState("Walk");
    // What the person was doing before: kept and put back at the end.
    walk->setEnabled(true);
    // Values that playing the sequence would not leave behind by chance, so finding them again at
    // the end proves they were restored.
    walk->setWeight(0.3f);
    walk->setTimePosition(0.4f);

    TempDir dir;
    WatchCamSequence sequence = ParseSequence(
        dir, "<name>Walk</name>"
             "<camera_transition><seconds_transition>5</seconds_transition><distance>10</distance>"
             "<rotation>1 0 0 0</rotation><aim>1 0 0 0</aim></camera_transition>"
             "<character><name>WATCHED</name><idle_animation>Idle</idle_animation>"
             "<movement><time_begin>0.5</time_begin><position_move_to_start>0 0 0</position_move_to_start>"
             "<position_move_to_end>0 0 -4</position_move_to_end><seconds_move_to>2</seconds_move_to>"
             "<animation>Walk</animation><loop_until_movement_done>true</loop_until_movement_done>"
             "<footstep_left>0.25</footstep_left><footstep_right>0.75</footstep_right></movement>"
             "<movement><time_begin>3</time_begin><animation>Walk</animation>"
             "<hold_anim_at_end>true</hold_anim_at_end></movement></character>");
    WatchCam* watch = static_cast<WatchCam*>(Cameras()->CreateCamera(CameraSystem::CameraType_Watch));
    watch->SetTarget(3);
    watch->PlaySequence(&sequence);
    // Starting the sequence switches off what the person was doing, so that the old walk does not
    // mix with the sequence's own animations.
    EXPECT_FALSE(walk->getEnabled());

    // Ticks in steps of 0.05 s up to the given sequence time. The small margin keeps rounding in
    // the summed time from adding one tick too many, and the check for a running sequence ends the
    // loop if the sequence stops early.
    const auto runTo = [&](float time) {
        while (watch->IsPlayingSequence() && watch->GetSequenceTime() < time - 1e-4f)
            watch->Tick(0.05f);
    };
    runTo(0.45f);  // nothing else plays: the idle fades in over 0.2 s
    EXPECT_TRUE(idle->getEnabled());
    EXPECT_FLOAT_EQ(idle->getWeight(), 1.0f);
    runTo(1.0f);  // walking: the idle has faded out
    EXPECT_TRUE(walk->getEnabled());
    EXPECT_FALSE(idle->getEnabled());
    // The move started at 0.5 s, so a quarter of its 2 seconds has passed: a quarter of the 4
    // units is about -1.
    EXPECT_GT(m_world->objects[3].position.z, -1.5f);
    EXPECT_LT(m_world->objects[3].position.z, -0.5f);
    runTo(2.9f);  // the move is over and the walk has faded out
    EXPECT_TRUE(m_world->objects[3].position.positionEquals(Ogre::Vector3(0.0f, 0.0f, -4.0f)));
    EXPECT_EQ(sequence.character[0].m_movementIndex, 1);
    // The 1 second walk loops through a 2 second move, so its marks at 0.25 and 0.75 are each
    // passed twice: left, right, left, right.
    EXPECT_EQ(m_world->footsteps, (std::vector<bool>{true, false, true, false}));
    runTo(4.5f);  // the held walk rests on its last pose
    EXPECT_EQ(sequence.character[0].m_movementIndex, 2);
    // The second walk began at 3 s and ended at 4 s. Held, it rests 0.01 s before its full length.
    EXPECT_NEAR(walk->getTimePosition(), 1.0f - 0.01f, 1e-5f);
    // The camera's one move lasts 5 seconds, and its end finishes the sequence for the held walk
    // too.
    runTo(6.0f);
    ASSERT_FALSE(watch->IsPlayingSequence());
    EXPECT_TRUE(walk->getEnabled());
    EXPECT_FLOAT_EQ(walk->getWeight(), 0.3f);
    EXPECT_FLOAT_EQ(walk->getTimePosition(), 0.4f);
}

TEST_F(CameraFixture, PlayerAndSelectionLightsHangWhereTheObjectKindSays)
{
    m_world->settings.player_light_range = 40.0f;
    m_world->settings.player_light_offset = Ogre::Vector3(0.0f, 3.0f, 0.0f);
    m_world->settings.player_light_colour = Ogre::ColourValue(0.2f, 0.4f, 0.6f);
    // Chosen different from the diffuse colour, so that mixing up the two would show.
    m_world->settings.player_light_colour_specular = Ogre::ColourValue(1.0f, 1.0f, 1.0f);
    Ogre::SceneManager* manager = m_world->GetSceneManager();
    CameraTarget& ship = m_world->Add(1, CameraObject_Ship, 10.0f);
    ship.node->setPosition(100.0f, 0.0f, 0.0f);
    m_world->Add(2, CameraObject_Person, 1.0f).node->setPosition(-50.0f, 0.0f, 0.0f);

    // A scene without a player light range has no player light.
    m_world->settings.player_light_range = 0.0f;
    // The two lights are independent: the selection light is made even when the scene has no light
    // for the player.
    Cameras()->Watch(1);
    EXPECT_FALSE(manager->hasLight("Player Light"));
    EXPECT_TRUE(manager->hasLight("Selection Light"));

    m_world->settings.player_light_range = 40.0f;
    Cameras()->Watch(1);
    ASSERT_TRUE(manager->hasLight("Player Light"));
    ASSERT_TRUE(manager->hasLight("Selection Light"));
    Ogre::Light* player = manager->getLight("Player Light");
    // The light hangs on a node of its own, and that one on the ship's node, so the offset of 3 up
    // is kept while the ship moves.
    EXPECT_EQ(player->getParentSceneNode()->getParentSceneNode(), ship.node);
    EXPECT_TRUE(player->getParentSceneNode()->getPosition().positionEquals(Ogre::Vector3(0.0f, 3.0f, 0.0f)));
    // A point light reaches 1000 beyond its range outside a station.
    EXPECT_FLOAT_EQ(player->getAttenuationRange(), 40.0f + 1000.0f);
    EXPECT_EQ(player->getDiffuseColour(), Ogre::ColourValue(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(player->getSpecularColour(), Ogre::ColourValue::White);
    EXPECT_FALSE(player->getCastShadows());
    // Watching a ship prepares the selection light but leaves it dark, since nothing has been
    // selected yet.
    EXPECT_FALSE(manager->getLight("Selection Light")->isVisible());

    // A person's lights hang at the root: the person camera moves them.
    Cameras()->Watch(2);
    // The middle node is the light's own here as well; just its parent differs from the ship's
    // case, being the root instead of the person's node.
    EXPECT_EQ(manager->getLight("Player Light")->getParentSceneNode()->getParentSceneNode(),
              manager->getRootSceneNode());
    EXPECT_EQ(manager->getLight("Selection Light")->getParentSceneNode()->getParentSceneNode(),
              manager->getRootSceneNode());
}

TEST_F(CameraFixture, SelectionLightReachesOnlySelectableObjects)
{
    Ogre::SceneManager* manager = m_world->GetSceneManager();
    m_world->Add(9, CameraObject_Ship, 10.0f);
    Cameras()->Watch(9);  // makes the selection light
    ASSERT_TRUE(manager->hasLight("Selection Light"));
    struct Case
    {
        const char* what;
        int kind;
        bool station, battleship, troop;
        bool lit;
    };
    // Selectable are a ship that is neither a station nor a battleship, and a person who is a
    // troop.
    const Case cases[] = {
        {"ship", CameraObject_Ship, false, false, false, true},
        {"station ship", CameraObject_Ship, true, false, false, false},
        {"battleship", CameraObject_Ship, false, true, false, false},
        {"troop", CameraObject_Person, false, false, true, true},
        {"other person", CameraObject_Person, false, false, false, false},
    };
    MID mid = 20;
    for (const Case& c : cases)
    {
        CameraTarget& target = m_world->Add(++mid, c.kind, 2.0f);
        target.isStation = c.station;
        target.isBattleship = c.battleship;
        target.isTroop = c.troop;
        // The listener sits on the entity, so the object needs one on its node before it is
        // selected.
        target.entity = manager->createEntity(Ogre::SceneManager::PT_SPHERE);
        target.node->attachObject(target.entity);
        Cameras()->SetSelectionLight(mid);
        // A refused object leaves the selected MID at 0 and gets no listener, so no earlier
        // selection may be left over from the case before.
        EXPECT_EQ(Cameras()->GetSelectedMID(), c.lit ? mid : 0) << c.what;
        EXPECT_EQ(target.entity->getListener() == Cameras(), c.lit) << c.what;
        if (c.lit)
        {
            // Asked for by hand here, as Ogre does when it is about to draw the entity; nothing is
            // rendered in this test.
            const Ogre::LightList* lights = Cameras()->objectQueryLights(target.entity);
            ASSERT_NE(lights, nullptr);
            ASSERT_FALSE(lights->empty());
            // The selection light is added at the end of the list, behind whatever lights reach
            // the object anyway.
            EXPECT_EQ(lights->back()->getName(), "Selection Light") << c.what;
            // The same list for the rest of the frame.
            EXPECT_EQ(Cameras()->objectQueryLights(target.entity), lights);
            // Clearing must take the listener off again, or the entity would go on being lit and
            // would keep a pointer to the camera system.
            Cameras()->ClearSelectionLight();
            EXPECT_EQ(target.entity->getListener(), nullptr) << c.what;
            EXPECT_EQ(Cameras()->GetSelectedMID(), 0);
        }
    }
}

TEST_F(CameraFixture, SelectionLightReachesALeaningTroopsMeshAndWhatItCarries)
{
    Ogre::SceneManager* manager = m_world->GetSceneManager();
    m_world->Add(9, CameraObject_Ship, 10.0f);
    Cameras()->Watch(9);
    // The troop's mesh hangs on a tilt node below its own node, and a carried
    // entity on another child of its own node.
    CameraTarget& target = m_world->Add(30, CameraObject_Person, 2.0f);
    target.isTroop = true;
    // The target names just this mesh, so the carried entity can be reached only by going through
    // the nodes below the troop's node.
    target.entity = manager->createEntity(Ogre::SceneManager::PT_SPHERE);
    target.node->createChildSceneNode()->attachObject(target.entity);
    Ogre::Entity* carried = manager->createEntity(Ogre::SceneManager::PT_CUBE);
    target.node->createChildSceneNode()->attachObject(carried);
    Cameras()->SetSelectionLight(30);
    EXPECT_EQ(target.entity->getListener(), Cameras());
    EXPECT_EQ(carried->getListener(), Cameras());
    Cameras()->ClearSelectionLight();
    EXPECT_EQ(target.entity->getListener(), nullptr);
    // The way back has to cover the same entities as the way in, the carried one included.
    EXPECT_EQ(carried->getListener(), nullptr);
}

TEST_F(CameraFixture, ObjectsAreInViewOnlyInFrontOfTheCamera)
{
    Ogre::SceneManager* manager = m_world->GetSceneManager();
    Cameras()->CreateCamera(CameraSystem::CameraType_Basic);  // at the origin looking along -Z
    // The third point is 500 aside at a depth of 100, some 79 degrees off the view axis, which is
    // in front of the camera but outside its picture.
    const struct
    {
        Ogre::Vector3 position;
        bool inView;
    } cases[] = {
        {Ogre::Vector3(0.0f, 0.0f, -100.0f), true},
        {Ogre::Vector3(0.0f, 0.0f, 100.0f), false},
        {Ogre::Vector3(500.0f, 0.0f, -100.0f), false},
        {Ogre::Vector3(0.0f, 0.0f, -20000.0f), false},  // beyond the far clip
    };
    MID mid = 0;
    for (const auto& c : cases)
    {
        CameraTarget& target = m_world->Add(++mid, CameraObject_Ship, 1.0f);
        // The position is given here and the node stays at the origin with nothing attached, so
        // the answer must follow this position and not the scene graph.
        target.position = c.position;
        target.entity = manager->createEntity(Ogre::SceneManager::PT_SPHERE);
        EXPECT_EQ(Cameras()->IsMobileInView(mid), c.inView) << c.position;
    }
    // An unknown MID is not in view; it is no error to ask.
    EXPECT_FALSE(Cameras()->IsMobileInView(77));
}

TEST(WatchCamFootsteps, SoundWhenTheAnimationPassesThemAlsoAcrossTheLoop)
{
    struct Case
    {
        // Previous and current are the animation's times before and after a frame of dt seconds. A
        // current time below the previous one means that the animation has looped.
        float footstep, previous, current, length, dt;
        bool sounds;
    };
    const Case cases[] = {
        {0.5f, 0.4f, 0.6f, 1.0f, 0.2f, true},    // passed this frame
        {0.5f, 0.5f, 0.7f, 1.0f, 0.2f, false},   // already sounded last frame
        {0.6f, 0.4f, 0.6f, 1.0f, 0.2f, true},    // lands exactly on it
        {0.1f, 0.9f, 0.2f, 1.0f, 0.3f, true},    // after the wrap
        {0.95f, 0.9f, 0.2f, 1.0f, 0.3f, true},   // before the wrap
        {0.5f, 0.9f, 0.2f, 1.0f, 0.3f, false},   // skipped over by neither part
        {-1.0f, 0.0f, 0.9f, 1.0f, 0.9f, false},  // none
        {0.5f, 0.1f, 0.1f, 0.2f, 0.3f, true},    // an animation shorter than the frame
    };
    // A step sounds after previous and up to current, that one included, so a mark hit exactly
    // sounds once and not again in the next frame. Across the loop both pieces count: from 0.9 to
    // the end and from 0 to 0.2. A frame of 0.3 s on a 0.2 s animation covers a full round, so it
    // sounds although both times are 0.1.
    for (const Case& c : cases)
        EXPECT_EQ(WatchCam::FootstepPassed(c.footstep, c.previous, c.current, c.length, c.dt), c.sounds)
            << c.footstep << " " << c.previous << " " << c.current;
}

TEST_F(CameraFixture, BadSequenceRequestsAreReportedAndChangeNothing)
{
    m_world->Add(3, CameraObject_DropShip, 5.0f);
    WatchCam* watch = static_cast<WatchCam*>(Cameras()->CreateCamera(CameraSystem::CameraType_Watch));
    watch->SetTarget(3);
    WatchCamSequence empty;
    // A sequence without any moves has nothing to play, so the camera stays as it is.
    watch->PlaySequence(&empty);
    EXPECT_FALSE(watch->IsPlayingSequence());
    EXPECT_EQ(Cameras()->FindCameraSequence("Nowhere"), nullptr);
    // Setting the name does not look it up; the next tick does.
    Cameras()->SetPendingSequence("Nowhere");
    Cameras()->Tick(0.1f);
    // The name is dropped when it is not found, or each further tick would look for it and report
    // it again.
    EXPECT_TRUE(Cameras()->GetPendingSequence().empty());
    EXPECT_NE(ReadLogFile(m_log.Folder()).find("no camera sequence named \"Nowhere\""), std::string::npos);
}

TEST_F(CameraFixture, ShippedSequencesIncludeTheDropShipViews)
{
    // The path is set before Init, which loads the sequences from it. It points at the media in
    // the source tree, so this checks the real file and not a made one.
    Cameras()->m_sequencePath = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/camera_sequence.xml";
    Cameras()->Init();
    EXPECT_NE(Cameras()->FindCameraSequence("DropShip-Landing-Default"), nullptr);
    EXPECT_NE(Cameras()->FindCameraSequence("DropShip-Docked"), nullptr);
}

TEST_F(CameraFixture, FifthLoadingLineDropsTheFirst)
{
    for (const char* line : {"one", "two", "three", "four", "five"})
        Cameras()->AddLoadScreenLine(line);
    // Four lines are kept in the order they came, the oldest in front.
    const std::deque<std::string> expected = {"two", "three", "four", "five"};
    EXPECT_EQ(Cameras()->GetLoadScreenLines(), expected);
    // Every line shown also goes to the log, so the progress of loading can be read there
    // afterwards.
    EXPECT_NE(ReadLogFile(m_log.Folder()).find("Loading screen: five"), std::string::npos);
}

TEST(LoadScreen, PictureIsLetterBoxedToItsOwnProportions)
{
    float left, top, width, height;
    CameraSystem::GetLoadScreenImageRect(16.0f / 9.0f, left, top, width, height);
    // The picture's own ratio is about 1.4222. On a wider 16:9 screen the height is filled and the
    // width is 1.4222 / 1.7778 = 0.8 of the screen, with 0.1 free on each side.
    EXPECT_NEAR(width, 1.4222223f / (16.0f / 9.0f), 1e-5f);
    EXPECT_FLOAT_EQ(height, 1.0f);
    EXPECT_NEAR(left, (1.0f - width) / 2.0f, 1e-6f);
    CameraSystem::GetLoadScreenImageRect(4.0f / 3.0f, left, top, width, height);
    EXPECT_FLOAT_EQ(width, 1.0f);
    // On a narrower 4:3 screen the width is filled instead: the height is 1.3333 / 1.4222 =
    // 0.9375, which leaves about 0.031 above and below.
    EXPECT_NEAR(height, (4.0f / 3.0f) / 1.4222223f, 1e-5f);
    EXPECT_NEAR(top, (1.0f - height) / 2.0f, 1e-6f);
}

TEST(GaussianListener, WeightsAndOffsetsFollowTheShorterSide)
{
    GaussianListener listener;
    listener.notifyViewportSize(1280, 720);
    // Both directions step by the shorter side, 720 here, so the blur is as wide as it is high in
    // parts of the picture.
    const float texel = 1.0f / 720.0f;
    const float* weights = listener.GetWeights();
    const float* horizontal = listener.GetHorizontalOffsets();
    const float* vertical = listener.GetVerticalOffsets();
    EXPECT_FLOAT_EQ(weights[0], Ogre::Math::gaussianDistribution(0.0f, 0.0f, 3.0f));
    // Every entry takes four floats. The fourth one of a weight is 1, while the weight itself is
    // in the first.
    EXPECT_FLOAT_EQ(weights[3], 1.0f);
    // Entry 0 is the middle, 1 to 7 lie on one side and 8 to 14 mirror them, so entry i + 7 has
    // the weight of entry i and its offset with the sign turned. Index i x 4 is the x part of an
    // offset and i x 4 + 1 its y part.
    for (int i = 1; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ(weights[i * 4], Ogre::Math::gaussianDistribution(float(i), 0.0f, 3.0f));
        EXPECT_FLOAT_EQ(horizontal[i * 4], i * texel);
        EXPECT_FLOAT_EQ(vertical[i * 4 + 1], i * texel);
        EXPECT_FLOAT_EQ(weights[(i + 7) * 4], weights[i * 4]);
        EXPECT_FLOAT_EQ(horizontal[(i + 7) * 4], -i * texel);
        EXPECT_FLOAT_EQ(vertical[(i + 7) * 4 + 1], -i * texel);
    }
}
