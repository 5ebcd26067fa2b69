#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "physics/PersonTestWorld.h"
#include "render/RenderTestFiles.h"

namespace
{
// A person with the generated person mesh on a body node below its own node.
class BodiedPerson : public Person
{
public:
    BodiedPerson(const Person& tmpl, Ogre::SceneManager* scene) : Person(tmpl)
    {
        SetTemplate(false);
        SetName("walker");
        m_node = scene->getRootSceneNode()->createChildSceneNode("walker node");
        m_body = m_node->createChildSceneNode("walker body");
        m_entity = scene->createEntity("walker entity", "Person.mesh", "Models");
        m_body->attachObject(m_entity);
    }
    Ogre::SceneNode* Node() const { return m_node; }
    Ogre::SceneNode* Body() const { return m_body; }

private:
    Ogre::SceneNode* m_node = nullptr;
    Ogre::SceneNode* m_body = nullptr;
};

// Ogre without a window, a "Dust" particle template and the person mesh.
class PersonDustTest : public ::testing::Test
{
protected:
    PersonDustTest() : m_world(Scene::KindLandscape), m_root(true)
    {
        m_scene = m_root.Get()->createSceneManager();
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(std::string(TALMIREK_STAGE_DIR) + "/media/models", "FileSystem", "Models");
        groups.initialiseResourceGroup("Models");
        Ogre::ParticleSystem* dust =
            Ogre::ParticleSystemManager::getSingleton().createTemplate("Dust", Ogre::RGN_DEFAULT);
        dust->setParticleQuota(50);
        Ogre::ParticleEmitter* emitter = dust->addEmitter("Point");
        emitter->setEmissionRate(3);
        m_world.GetScene().SetSceneManager(m_scene);
        m_world.GetScene().SetDustParticles("Dust");
        m_tmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
    }
    ~PersonDustTest() override
    {
        m_world.GetScene().SetSceneManager(nullptr);
        Ogre::ParticleSystemManager::getSingleton().removeAllTemplates();
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("Models");
    }

    // The world's log comes first: the engine root then uses it.
    PersonTestWorld m_world;
    HeadlessRoot m_root;
    Ogre::SceneManager* m_scene = nullptr;
    std::unique_ptr<Person> m_tmpl;
};

TEST_F(PersonDustTest, DustRunsUntilHalfASecondAfterTheLastMovementCommand)
{
    BodiedPerson person(*m_tmpl, m_scene);
    m_world.GetScene().AttachMobile(&person);
    person.AddToScene(&m_world.GetScene());
    PersonMovementData& data = *person.GetMovementData();
    Ogre::ParticleSystem* dust = data.GetDustEffect();
    ASSERT_NE(nullptr, dust);
    const std::string name = person.GetDebugName() + ": Dust Particles";
    EXPECT_EQ(name, dust->getName());
    EXPECT_TRUE(m_scene->hasParticleSystem(name));
    Ogre::SceneNode* dustNode = dust->getParentSceneNode();
    ASSERT_NE(nullptr, dustNode);
    EXPECT_EQ(person.Node(), dustNode->getParentSceneNode());
    EXPECT_EQ(Ogre::Vector3(0, 1, 0), dustNode->getPosition());
    const float r = person.GetEntity()->getBoundingRadius();
    EXPECT_FLOAT_EQ(r * r, dust->getDefaultWidth());
    Ogre::ParticleEmitter* emitter = dust->getEmitter(0);
    EXPECT_EQ(Ogre::Vector3(0, -0.5f * r, 0), emitter->getPosition());
    EXPECT_FLOAT_EQ(0.5f * r, emitter->getMinParticleVelocity());
    EXPECT_FLOAT_EQ(0.0f, emitter->getEmissionRate()) << "off until the person moves";

    TimeSystem& time = *TimeSystem::Get();
    time.SetGameTime(10.0f);
    m_world.Physics().ApplyPersonMovement(&person, Movement_Forward, 1.0f, 1.0f, false);
    EXPECT_FLOAT_EQ(10.0f, emitter->getEmissionRate());
    time.SetGameTime(10.3f);
    m_world.Physics().ApplyPersonMovement(&person, Movement_StrafeLeft, 1.0f, 1.0f, false);
    time.SetGameTime(10.6f);
    data.UpdateDust();
    EXPECT_FLOAT_EQ(10.0f, emitter->getEmissionRate());
    EXPECT_FLOAT_EQ(10.8f, data.time_stop_dust);
    time.SetGameTime(10.81f);
    data.UpdateDust();
    EXPECT_FLOAT_EQ(0.0f, emitter->getEmissionRate());
    EXPECT_EQ(-1.0f, data.time_stop_dust);

    // Turning alone raises no dust.
    m_world.Physics().ApplyPersonMovement(&person, Movement_Left, 1.0f, 1.0f, false);
    EXPECT_FLOAT_EQ(0.0f, emitter->getEmissionRate());

    data.time_fall_start = 3.0f;
    person.RemoveFromScene();
    EXPECT_FALSE(m_scene->hasParticleSystem(name));
    EXPECT_EQ(nullptr, data.GetDustEffect());
    EXPECT_EQ(-1.0f, data.time_fall_start);
    m_world.GetScene().DetachMobile(&person);
}

TEST_F(PersonDustTest, TheBodyLeansWithTheTerrainAtMostEightyDegreesPerSecond)
{
    // Ground rising 30 degrees towards -z under the person.
    const float rise = std::tan(Ogre::Degree(30.0f).valueRadians());
    TestTerrain terrain(m_world, m_scene, [rise](float, float z) { return rise * (128.0f - z); });
    m_tmpl->GetMovementData()->align_to_slope_check_point = {Ogre::Vector3(0, 0, 0.5f),
                                                             Ogre::Vector3(0, 0, -0.5f)};
    BodiedPerson person(*m_tmpl, m_scene);
    person.SetPosition(Ogre::Vector3(64, 40, 64));
    m_world.GetScene().AttachMobile(&person);
    PersonMovementData& data = *person.GetMovementData();
    ASSERT_TRUE(data.CanAlignToSlope());
    EXPECT_EQ(person.Body(), data.GetEntityNode());

    auto lean = [&person]() {
        return (person.Body()->getOrientation() * Ogre::Vector3::UNIT_Y).angleBetween(Ogre::Vector3::UNIT_Y);
    };
    data.AlignToSlope(0.1f);
    EXPECT_NEAR(8.0f, lean().valueDegrees(), 0.05f);
    const Ogre::Vector3 up = person.Body()->getOrientation() * Ogre::Vector3::UNIT_Y;
    EXPECT_GT(up.z, 0.0f) << "the body leans into the rise";
    for (int i = 0; i < 10; ++i)
        data.AlignToSlope(0.1f);
    EXPECT_NEAR(30.0f, lean().valueDegrees(), 0.05f);

    m_world.GetScene().DetachMobile(&person);
}
}
