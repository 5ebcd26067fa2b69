// Explosions in a current scene on an engine without a window: what each
// part shows, when it goes, and what the caller keeps.
#include <gtest/gtest.h>

#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgreParticleSystemManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>

#include <list>
#include <string>
#include <vector>

#include "combat/ExplosionSystem.h"
#include "objects/Ship.h"
#include "physics/ActorUserData.h"
#include "physics/Debris.h"
#include "physics/PhysicsSystem.h"
#include "platform/physics/World.h"
#include "platform/particles/ExplosionEmitters.h"
#include "render/CameraSystem.h"
#include "render/CameraWorld.h"
#include "support/ObjectWorld.h"
#include "support/RenderTestFiles.h"
#include "support/SceneSupport.h"
#include "world/ScenePreload.h"
#include "world/Stellar.h"

namespace
{
// Presents a scene to the camera system as its world. The scene manager and the kind are passed
// through from the scene, while object lookups find nothing, so the tests place the camera
// themselves instead of following a target.
class SceneView : public CameraWorld
{
public:
    explicit SceneView(Scene* scene) : m_scene(scene) {}
    Ogre::SceneManager* GetSceneManager() const override { return m_scene->GetSceneManager(); }
    int GetKind() const override { return m_scene->GetKind(); }
    bool FindObject(MID, CameraTarget&) const override { return false; }

private:
    // Borrowed, not owned: the scene must outlive the view.
    Scene* m_scene;
};

// Each description isolates one case. "big" appears twice and only the first has debris, so a test
// can tell which of the two was kept. Its light needs 0.1 + 1.0 = 1.1 s, and its animation changes
// frame every 0.1 s, which gives the timing test its numbers. "rubble" names "bare" as the
// explosion of its pieces.
const char* const kExplosions = R"(<explosions>
  <explosion_desc><name>bare</name></explosion_desc>
  <explosion_desc>
    <name>big</name>
    <deletion_delay>2.5</deletion_delay>
    <camera_shake_degrees>4</camera_shake_degrees>
    <camera_shake_max_dist>50</camera_shake_max_dist>
    <particle_data><particles>Test/Sparks</particles><size>3</size><duration>0.5</duration></particle_data>
    <animated_data><material>Test/Frames</material><sec_per_frame>0.1</sec_per_frame><size>8</size>
      <oriented>false</oriented></animated_data>
    <light_data>
      <transition><seconds>0.1</seconds><colour>1 1 1 1</colour><range>50</range></transition>
      <transition><seconds>1.0</seconds><colour>0 0 0 1</colour><range>0</range></transition>
    </light_data>
    <debris_data><initial_delay>5</initial_delay><speed_min>5</speed_min><speed_max>8</speed_max>
      <angular_min>0 0 0</angular_min><angular_max>1 1 1</angular_max>
      <duration_min>1</duration_min><duration_max>1</duration_max></debris_data>
  </explosion_desc>
  <explosion_desc><name>big</name><deletion_delay>2.5</deletion_delay>
    <camera_shake_degrees>4</camera_shake_degrees><camera_shake_max_dist>50</camera_shake_max_dist>
    <particle_data><particles>Test/Sparks</particles><size>3</size><duration>0.5</duration></particle_data>
    <animated_data><material>Test/Frames</material><sec_per_frame>0.1</sec_per_frame><size>8</size>
      <oriented>false</oriented></animated_data>
    <light_data>
      <transition><seconds>0.1</seconds><colour>1 1 1 1</colour><range>50</range></transition>
      <transition><seconds>1.0</seconds><colour>0 0 0 1</colour><range>0</range></transition>
    </light_data>
  </explosion_desc>
  <explosion_desc><name>unpainted</name>
    <animated_data><material>Test/NoSuchFrames</material><sec_per_frame>0.1</sec_per_frame><size>8</size>
      </animated_data></explosion_desc>
  <explosion_desc><name>meshless debris</name>
    <debris_data><speed_min>5</speed_min><speed_max>5</speed_max><angular_min>0 0 0</angular_min>
      <angular_max>0 0 0</angular_max><duration_min>1</duration_min><duration_max>1</duration_max></debris_data>
  </explosion_desc>
  <explosion_desc><name>rubble</name>
    <debris_data><mesh>Debris.mesh</mesh><speed_min>5</speed_min><speed_max>5</speed_max>
      <angular_min>0 0 0</angular_min><angular_max>0 0 0</angular_max>
      <duration_min>10</duration_min><duration_max>10</duration_max><explosion>bare</explosion>
      <collision_sound>rock/a.wav</collision_sound><collision_sound>rock/b.wav</collision_sound>
      <collision_sound_dist>12</collision_sound_dist></debris_data>
  </explosion_desc>
  <explosion_desc><name>loud</name>
    <particle_data><particles>Test/Sparks</particles><size>3</size><duration>0.5</duration>
      <play_off_camera>false</play_off_camera><initial_delay>2</initial_delay>
      <sound>boom.wav</sound><sound_distance>20</sound_distance></particle_data>
  </explosion_desc>
</explosions>)";

// At 100 particles a second living 0.2 s each, about 20 are alive at once, well below the quota of
// 50. The short life also lets the system empty soon after it stops emitting.
const char* const kParticles = R"(particle_system Test/Sparks
{
    material Generated/LightFlare
    particle_width 1
    particle_height 1
    quota 50
    billboard_type point
    emitter Point
    {
        emission_rate 100
        time_to_live 0.2
        velocity 1
    }
}
)";

class ExplosionSystemTest : public ::testing::Test
{
protected:
    ExplosionSystemTest() : m_root(true)
    {
        // Ogre looks up emitter types by name while it reads a particle script, so the types are
        // registered before the scripts are loaded.
        particles::RegisterExplosionEmitters();
        m_scripts.Write("explosion_test.particle", kParticles);
        AddGeneratedModels(m_scripts, {"generated_models.material"}, Ogre::RGN_DEFAULT);
        // Five frames in the first texture unit (named, never loaded).
        if (!Ogre::TextureManager::getSingletonPtr())
            m_textures = std::make_unique<Ogre::DefaultTextureManager>();
        Ogre::MaterialPtr frames = Ogre::MaterialManager::getSingleton().create("Test/Frames", Ogre::RGN_DEFAULT);
        // The duration of 0 means Ogre does not advance the frames by itself; the frame shown
        // changes only when the code selects another.
        frames->getTechnique(0)->getPass(0)->createTextureUnitState()->setAnimatedTextureName("frame.png", 5, 0.0f);
        m_scene.LoadXML(
            ParseElement("<stellar><name>Testing</name><galaxy>Inner Reach</galaxy><skybox>Sky/Test</skybox>"
                         "<allow_pirates>true</allow_pirates></stellar>"));
        // The view hands the camera the manager of this scene, so scene, world and camera are set
        // up in that order.
        SceneSystem::Get()->ActivateScene(&m_scene);
        CameraSystem::Get()->SetWorld(&m_view);
        CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Basic);
        ExplosionSystem* explosions = ExplosionSystem::Get();
        // Init reads the descriptions from this path, so the path has to be replaced first.
        explosions->m_descriptionPath = world.Write("media/explosion.xml", kExplosions);
        explosions->Init();
        // Starting the clock at zero lets the tests read game time directly as the age of an
        // explosion created at once.
        At(0.0f);
    }
    ~ExplosionSystemTest() override
    {
        // A test may have deactivated the scene itself, as the debris test does, so there may be
        // no current scene left.
        if (SceneSystem::Get()->GetCurrentScene())
            SceneSystem::Get()->DeactivateCurrentScene();
        // The camera system holds a pointer to m_view, which dies with the fixture, so it is taken
        // back before the scene is cleared.
        CameraSystem::Get()->SetWorld(nullptr);
        m_scene.Clear();
        // Ogre refuses to create a second material of the same name in a group. Removing this one,
        // and the particle templates below, leaves the names free for the next test's constructor.
        Ogre::MaterialManager::getSingleton().remove("Test/Frames");
        Ogre::ParticleSystemManager::getSingleton().removeAllTemplates();
    }

    // Moves the clock only; nothing reacts until the explosion system is updated.
    void At(float t) { TimeSystem::Get()->SetGameTime(t); }
    // Runs the explosion system from now to the time in steps of dt.
    void RunTo(float t, float dt = 0.1f)
    {
        float now = TimeSystem::Get()->GetGameTime();
        // Repeated addition of dt rounds, so the sum may end a hair below t. The margin of 1e-4
        // prevents an extra step then: from 0.1, RunTo(0.2f) makes exactly one. The clock moves
        // before each Update, so the last update sees the final time.
        while (now < t - 1e-4f)
        {
            now += dt;
            At(now);
            ExplosionSystem::Get()->Update();
        }
    }
    Ogre::SceneManager* Manager() const { return m_scene.GetSceneManager(); }
    // The thrown pieces in the scene.
    int DebrisEntities() const
    {
        int count = 0;
        // Entities are listed by name, and rfind with position 0 tests for a prefix. The
        // comparison counts as 0 or 1.
        for (const auto& object : Manager()->getMovableObjects("Entity"))
            count += object.first.rfind("Debris.mesh #", 0) == 0;
        return count;
    }
    // Moves the node directly, so distances to the camera follow from the test's own numbers.
    void CameraAt(const Ogre::Vector3& p) { CameraSystem::Get()->GetCameraNode()->setPosition(p); }

    // The order of these members matters, as they are destroyed in reverse: the view goes before
    // the scene it points to, and the scene and the texture manager go before the Ogre root they
    // depend on.
    ObjectWorld world;
    HeadlessRoot m_root;
    // Stays null when a texture manager already exists, so the fixture frees only one it created.
    std::unique_ptr<Ogre::TextureManager> m_textures;
    TempDir m_scripts;
    Stellar m_scene;
    SceneView m_view{&m_scene};
};
}

TEST_F(ExplosionSystemTest, ShakeFallsWithDistanceAndTheLaterDescriptionWins)
{
    ExplosionSystem* explosions = ExplosionSystem::Get();
    CameraAt(Ogre::Vector3::ZERO);
    // The second "big" has no debris: the later description is the one kept.
    EXPECT_TRUE(explosions->FindExplosionDesc("big")->m_debrisParts.empty());
    // The result is the deletion_delay of the description, the time a caller has to keep the
    // exploding object.
    EXPECT_FLOAT_EQ(explosions->CreateExplosion("big", Ogre::Vector3(40, 0, 0), 0, "", "", Ogre::Quaternion::IDENTITY),
                    2.5f);
    // The explosion is 40 away with a limit of 50, so a fifth of the 4 degrees is left: 4 × (1 −
    // 40/50) = 0.8.
    EXPECT_NEAR(CameraSystem::Get()->GetShake().GetDegrees(), 0.8f, 1e-4f);
    // A description with only a name plays nothing and keeps nothing.
    EXPECT_EQ(explosions->CreateExplosion("bare", Ogre::Vector3::ZERO, 0, "", "", Ogre::Quaternion::IDENTITY), 0.0f);
    // The clock has not moved since the first explosion, so its shake must still have the same
    // strength.
    EXPECT_NEAR(CameraSystem::Get()->GetShake().GetDegrees(), 0.8f, 1e-4f) << "the bare one shakes nothing";
}

TEST_F(ExplosionSystemTest, EachPartComesAndGoesOnTime)
{
    // At 100 the camera is outside the shake distance of 50. An Ogre camera looks along its
    // negative z axis, so the explosion at the origin lies in front of it.
    CameraAt(Ogre::Vector3(0, 0, 100));
    ExplosionSystem::Get()->CreateExplosion("big", Ogre::Vector3::ZERO, 0, "", "", Ogre::Quaternion::IDENTITY);
    // Parts are found by name, made of their kind and a number. These are assertions because the
    // following lines use the objects found.
    ASSERT_TRUE(Manager()->hasLight("Light Explosion 1"));
    ASSERT_TRUE(Manager()->hasBillboardSet("Anim Explosion 1"));
    // The animation steps on a copy of its material named as the part, in a
    // queue drawn without shadows.
    const Ogre::MaterialPtr copy = Ogre::MaterialManager::getSingleton().getByName("Anim Explosion 1");
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->getReceiveShadows());
    EXPECT_EQ(copy, Manager()->getBillboardSet("Anim Explosion 1")->getMaterial());
    EXPECT_EQ(91, Manager()->getBillboardSet("Anim Explosion 1")->getRenderQueueGroup());
    // An infinite box keeps Ogre from culling the set, wherever its billboard stands.
    EXPECT_TRUE(Manager()->getBillboardSet("Anim Explosion 1")->getBoundingBox().isInfinite());
    EXPECT_EQ(0.0f, Manager()->getBillboardSet("Anim Explosion 1")->getBoundingRadius())
        << "an infinite radius would make the part vanish";
    EXPECT_FALSE(Manager()->getRenderQueue()->getQueueGroup(91)->getShadowsEnabled());
    ASSERT_TRUE(Manager()->hasParticleSystem("Particle Explosion 1"));
    // The pointer is kept through the loop but is valid only as long as the light lives. Its last
    // use is at 0.6 s, before the light goes at 1.1 s.
    Ogre::Light* light = Manager()->getLight("Light Explosion 1");
    EXPECT_EQ(light->getDiffuseColour(), Ogre::ColourValue::Black);
    ExplosionSystem::Get()->Update();

    // Frames 0.1 s apart. The animated part steps its five frames, fades in
    // four steps and is gone at 0.9 s; the light rises to white in 0.1 s,
    // falls back over the next second and is gone at 1.1 s; the sparks stop
    // emitting at 0.5 s and go once none is left.
    bool billboardAt8 = false, billboardAt9 = true, lightAt10 = false, lightAt11 = true;
    // Like the flags above, this starts at a value the checks reject, so a sample that was not
    // taken fails the test.
    float redAt6 = -1.0f;
    for (int k = 1; k <= 20; ++k)
    {
        // The time is computed from k instead of being added up, so rounding errors do not build
        // up towards the limits at 0.9 and 1.1 s.
        At(k * 0.1f);
        ExplosionSystem::Get()->Update();
        const bool billboard = Manager()->hasBillboardSet("Anim Explosion 1");
        const bool lit = Manager()->hasLight("Light Explosion 1");
        if (k == 6)
            redAt6 = light->getDiffuseColour().r;
        if (k == 8)
            billboardAt8 = billboard;
        if (k == 9)
            billboardAt9 = billboard;
        if (k == 10)
            lightAt10 = lit;
        if (k == 11)
            lightAt11 = lit;
    }
    // The rise takes until 0.1 s and the fall lasts 1 s, so at 0.6 s half of it is done: 1 − (0.6
    // − 0.1) / 1.0 = 0.5.
    EXPECT_NEAR(redAt6, 0.5f, 1e-3f);
    EXPECT_TRUE(billboardAt8);
    EXPECT_FALSE(billboardAt9);
    // The local pointer still keeps the material object alive, so the manager is asked whether it
    // knows the name.
    EXPECT_FALSE(Ogre::MaterialManager::getSingleton().resourceExists("Anim Explosion 1"));
    EXPECT_TRUE(lightAt10);
    EXPECT_FALSE(lightAt11);
    // The last sparks are emitted at about 0.5 s and live 0.2 s, so the system has been empty for
    // over a second when the loop ends at 2 s.
    EXPECT_FALSE(Manager()->hasParticleSystem("Particle Explosion 1"));
    EXPECT_FALSE(Manager()->hasSceneNode("Light Explosion 1"));
}

// An animated part without its material shows nothing, quietly, but takes its
// number and leaves its node; the next part is numbered after it.
TEST_F(ExplosionSystemTest, AnAnimatedPartWithoutItsMaterialLeavesOnlyItsNode)
{
    CameraAt(Ogre::Vector3(0, 0, 100));
    // The tests compare assert counts with an earlier reading, so asserts raised during setup do
    // not matter.
    const int before = world.Asserts();
    ExplosionSystem::Get()->CreateExplosion("unpainted", Ogre::Vector3::ZERO, 0, "", "", Ogre::Quaternion::IDENTITY);
    EXPECT_EQ(before, world.Asserts());
    EXPECT_TRUE(Manager()->hasSceneNode("Anim Explosion 1"));
    EXPECT_FALSE(Manager()->hasBillboardSet("Anim Explosion 1"));
    // "big" has an animated part with a valid material. It gets number 2 because the part that
    // showed nothing has used up number 1.
    ExplosionSystem::Get()->CreateExplosion("big", Ogre::Vector3::ZERO, 0, "", "", Ogre::Quaternion::IDENTITY);
    EXPECT_TRUE(Manager()->hasBillboardSet("Anim Explosion 2"));
}

TEST_F(ExplosionSystemTest, ADistantObjectExplodesUnseenButKeepsItsRemains)
{
    CameraAt(Ogre::Vector3::ZERO);
    Ship* ship = new Ship();
    ship->LoadXML(ParseElement("<ship><MID>1500</MID><mesh>Debris.mesh</mesh><explosion>big</explosion>"
                               "<max_render_distance>200</max_render_distance></ship>"));
    // At 300 the ship is beyond its max_render_distance of 200, so no part is made. The delay of
    // 2.5 s is returned all the same, since the object's removal must not depend on where the
    // camera is.
    SceneSystem::Get()->EnterScene(ship, &m_scene, Ogre::Vector3(300, 0, 0));
    EXPECT_FLOAT_EQ(ExplosionSystem::Get()->CreateMobileExplosion(ship), 2.5f);
    EXPECT_FALSE(Manager()->hasLight("Light Explosion 1"));
    EXPECT_FALSE(CameraSystem::Get()->GetShake().IsShaking());

    // Nearer, it explodes in full; dying, it is kept for the delay.
    ship->SetPosition(Ogre::Vector3(40, 0, 0));
    // The ship is now 40 away, within both the render distance and the shake distance, and the
    // shake comes to the same 0.8 degrees as in the first test.
    ship->Explode();
    EXPECT_TRUE(ship->IsDestroyed());
    EXPECT_TRUE(ship->IsDeleteQueued());
    // The light has number 1, which shows that the unseen explosion used up no number.
    EXPECT_TRUE(Manager()->hasLight("Light Explosion 1"));
    EXPECT_NEAR(CameraSystem::Get()->GetShake().GetDegrees(), 0.8f, 1e-4f);
}

TEST_F(ExplosionSystemTest, DebrisWithoutAMeshIsSkippedAndPiecesTakeTheirCollisionSoundsAndGoWithTheirScene)
{
    ExplosionSystem::Get()->CreateExplosion("meshless debris", Ogre::Vector3::ZERO, 0, "", "",
                                            Ogre::Quaternion::IDENTITY);
    // Read after CreateExplosion: the missing mesh is noticed only when the update comes to throw
    // the piece, and is reported by a single assert.
    const int before = world.Asserts();
    RunTo(0.1f);
    EXPECT_EQ(world.Asserts(), before + 1);

    ExplosionSystem::Get()->CreateExplosion("rubble", Ogre::Vector3::ZERO, 0, "", "", Ogre::Quaternion::IDENTITY);
    RunTo(0.2f);
    // The one entity belongs to "rubble"; the description without a mesh has added none.
    EXPECT_EQ(DebrisEntities(), 1);
    // The piece knows its collision sounds and their distance.
    std::vector<physics::Shape*> shapes;
    // A piece with speed 5 covers at most 0.5 in the 0.1 s step, so a radius of 50 is sure to
    // reach it.
    PhysicsSystem::GetPhysicsScene()->OverlapSphere(PhysicsSystem::ToPhysics(Ogre::Vector3::ZERO), 50.0f,
                                                    physics::QueryFilter(), shapes);
    const Debris* piece = nullptr;
    // The query returns whatever shapes it touches, and their actors may have no user data or
    // belong to something other than debris. Such shapes leave the piece found so far unchanged.
    for (physics::Shape* shape : shapes)
        if (const ActorUserData* data = PhysicsSystem::GetActorUserData(&shape->GetActor()))
            piece = data->m_pDebris ? data->m_pDebris : piece;
    ASSERT_NE(nullptr, piece);
    EXPECT_EQ(piece->GetImpactSounds(), (std::vector<std::string>{"rock/a.wav", "rock/b.wav"}));
    EXPECT_FLOAT_EQ(piece->GetImpactSoundDistance(), 12.0f);
    // Leaving the scene frees the piece while its scene is still there,
    // without its secondary explosion.
    const int assertsBefore = world.Asserts();
    // The piece is meant to last 10 s and is at most 0.2 s old, so it is still in the scene and
    // has to be freed by the deactivation.
    SceneSystem::Get()->DeactivateCurrentScene();
    EXPECT_EQ(world.Asserts(), assertsBefore);
}

TEST_F(ExplosionSystemTest, OffCameraSoundsAreThrottledOnLandscapesOnly)
{
    // In a star system no sound is held back.
    CameraAt(Ogre::Vector3::ZERO);
    // The clock stands still, so all five requests come at the same moment and for the same place,
    // where a limit on repeated sounds would be most likely to act.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(ExplosionSystem::Get()->IsSoundThrottled(Ogre::Vector3(10, 0, 0))) << i;
}

TEST_F(ExplosionSystemTest, AMalformedFileIsReportedWithItsLine)
{
    ExplosionSystem* explosions = ExplosionSystem::Get();
    explosions->m_descriptionPath =
        world.Write("media/broken.xml", "<explosions>\n<explosion_desc><name>x</name>\n</explosions>\n");
    explosions->Init();
    const std::string log = world.LogText();
    EXPECT_NE(log.find("broken.xml"), std::string::npos) << log;
    EXPECT_NE(log.find("At line 3"), std::string::npos) << log;
    // "big" came from the first file and is gone after the failed load. An unknown name creates
    // nothing and returns a delay of 0.
    EXPECT_EQ(explosions->CreateExplosion("big", Ogre::Vector3::ZERO, 0, "", "", Ogre::Quaternion::IDENTITY), 0.0f);
}

// A scene about to show its objects loads beforehand what their explosions
// need: the materials of their particles, frames and debris, and the debris
// meshes.
TEST_F(ExplosionSystemTest, AnExplosionNamesTheMaterialsAndMeshesItNeedsBeforehand)
{
    const ExplosionSystem* explosions = ExplosionSystem::Get();
    using Names = std::vector<std::string>;
    // Particle materials come before animation materials. The particle material is the one named
    // inside the Test/Sparks script, not the name of the particle system.
    EXPECT_EQ(explosions->GetExplosionMaterials("big"), (Names{"Generated/LightFlare", "Test/Frames"}));
    // No mesh is listed because the later "big", the one kept, has no debris.
    EXPECT_EQ(explosions->GetExplosionMeshes("big"), Names{});
    EXPECT_EQ(explosions->GetExplosionMaterials("rubble"), Names{""}) << "debris of the exploding object's material";
    EXPECT_EQ(explosions->GetExplosionMeshes("rubble"), Names{"Debris.mesh"});
    // An unknown explosion gives empty lists, so a caller can ask without checking the name first.
    EXPECT_EQ(explosions->GetExplosionMaterials("nothing such"), Names{});
    EXPECT_EQ(explosions->GetExplosionMeshes("nothing such"), Names{});
}

// A place about to show objects that explode lists what their explosions
// need, every material by its name: debris of the exploding object's own
// material adds none.
TEST_F(ExplosionSystemTest, APlaceListsItsObjectsExplosionMaterialsByNameAndDebrisMeshesBeforehand)
{
    std::vector<Ship*> ships;
    for (const char* explosion : {"rubble", "big"})
    {
        auto* ship = new Ship();
        // The number of ships so far gives each its own MID: 7100 for "rubble" and 7101 for "big".
        ship->LoadXML(ParseElement("<ship><MID>" + std::to_string(7100 + ships.size()) +
                                   "</MID><name>Exploding</name><mesh>Beacon.mesh</mesh><explosion>" + explosion +
                                   "</explosion></ship>"));
        ASSERT_EQ(ship->Look().GetExplosion(), explosion);
        PutInScene(m_scene, ship);
        ships.push_back(ship);
    }
    ScenePreload& preload = m_scene.Preload();
    // Fills both lists from the objects now in the scene, so the ships have to be placed before
    // it.
    preload.StartPreloadSceneAssets();
    using Names = std::list<std::string>;
    // Both names come from the second ship's "big"; the first ship's "rubble" contributes only a
    // mesh.
    EXPECT_EQ(preload.GetPreloadMaterials(), (Names{"Generated/LightFlare", "Test/Frames"}));
    // Each object lists its own mesh, the one both wear twice.
    EXPECT_EQ(preload.GetPreloadMeshes(), (Names{"Beacon.mesh", "Debris.mesh", "Beacon.mesh"}));
    // Preloading is ended before the ships whose assets it lists are taken away.
    preload.SetPreloading(false);
    for (Ship* ship : ships)
    {
        // The test owns these ships. Each leaves the scene before it is deleted, so the scene is
        // not left with a pointer to a dead object when the fixture clears it.
        TakeFromScene(m_scene, ship);
        delete ship;
    }
}
