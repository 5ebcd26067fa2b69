#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "support/PersonTestWorld.h"

namespace
{
// A "Dust" particle template in the test scene.
class PersonDustTest : public ::testing::Test
{
protected:
    PersonDustTest()
    {
        Ogre::ParticleSystem* dust =
            Ogre::ParticleSystemManager::getSingleton().createTemplate("Dust", Ogre::RGN_DEFAULT);
        dust->setParticleQuota(50);
        Ogre::ParticleEmitter* emitter = dust->addEmitter("Point");
        emitter->setEmissionRate(3);
        m_world.GetScene().SetDustParticles("Dust");
        m_tmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
    }
    ~PersonDustTest() override { Ogre::ParticleSystemManager::getSingleton().removeAllTemplates(); }

    PersonTestWorld m_world{Scene::KindLandscape};
    std::unique_ptr<Person> m_tmpl;
};

TEST_F(PersonDustTest, DustRunsUntilHalfASecondAfterTheLastMovementCommand)
{
    Person* person = m_world.AddPerson(*m_tmpl, Ogre::Vector3(0, 2, 0));
    PersonMovementData& data = *person->GetMovementData();
    Ogre::ParticleSystem* dust = data.GetDustEffect();
    ASSERT_NE(nullptr, dust);
    Ogre::SceneManager* scene = m_world.GetSceneManager();
    const std::string name = person->GetDebugName() + ": Dust Particles";
    EXPECT_EQ(name, dust->getName());
    EXPECT_TRUE(scene->hasParticleSystem(name));
    Ogre::SceneNode* dustNode = dust->getParentSceneNode();
    ASSERT_NE(nullptr, dustNode);
    EXPECT_EQ(person->GetSceneNode(), dustNode->getParentSceneNode());
    EXPECT_EQ(Ogre::Vector3(0, 1, 0), dustNode->getPosition());
    const float r = person->GetBoundingRadius();
    ASSERT_GT(r, 0.0f);
    EXPECT_FLOAT_EQ(r * r, dust->getDefaultWidth());
    Ogre::ParticleEmitter* emitter = dust->getEmitter(0);
    EXPECT_EQ(Ogre::Vector3(0, -0.5f * r, 0), emitter->getPosition());
    EXPECT_FLOAT_EQ(0.5f * r, emitter->getMinParticleVelocity());
    EXPECT_FLOAT_EQ(0.0f, emitter->getEmissionRate()) << "off until the person moves";

    TimeSystem& time = *TimeSystem::Get();
    time.SetGameTime(10.0f);
    m_world.Physics().ApplyPersonMovement(person, Movement_Forward, 1.0f, 1.0f, false);
    EXPECT_FLOAT_EQ(10.0f, emitter->getEmissionRate());
    time.SetGameTime(10.3f);
    m_world.Physics().ApplyPersonMovement(person, Movement_StrafeLeft, 1.0f, 1.0f, false);
    time.SetGameTime(10.6f);
    data.UpdateDust();
    EXPECT_FLOAT_EQ(10.0f, emitter->getEmissionRate());
    EXPECT_FLOAT_EQ(10.8f, data.time_stop_dust);
    time.SetGameTime(10.81f);
    data.UpdateDust();
    EXPECT_FLOAT_EQ(0.0f, emitter->getEmissionRate());
    EXPECT_EQ(-1.0f, data.time_stop_dust);

    // Turning alone raises no dust.
    m_world.Physics().ApplyPersonMovement(person, Movement_Left, 1.0f, 1.0f, false);
    EXPECT_FLOAT_EQ(0.0f, emitter->getEmissionRate());

    data.time_fall_start = 3.0f;
    person->RemoveFromScene();
    EXPECT_FALSE(scene->hasParticleSystem(name));
    EXPECT_EQ(nullptr, data.GetDustEffect());
    EXPECT_EQ(-1.0f, data.time_fall_start);
    person->AddToScene(&m_world.GetScene());
}

TEST_F(PersonDustTest, TheBodyLeansTowardsTheTerrainAtMostEightyDegreesPerSecond)
{
    // Ground rising 30 degrees towards -z under the person.
    const float rise = std::tan(Ogre::Degree(30.0f).valueRadians());
    TestTerrain terrain(m_world, m_world.GetSceneManager(), [rise](float, float z) { return rise * (128.0f - z); });
    m_tmpl->GetMovementData()->align_to_slope_check_point = {Ogre::Vector3(0, 0, 0.5f), Ogre::Vector3(0, 0, -0.5f)};
    Person* person = m_world.AddPerson(*m_tmpl, Ogre::Vector3(64, 40, 64));
    PersonMovementData& data = *person->GetMovementData();
    ASSERT_TRUE(data.CanAlignToSlope());
    Ogre::SceneNode* body = data.GetEntityNode();
    ASSERT_NE(nullptr, body);

    data.AlignToSlope(0.1f);
    const Ogre::Vector3 up = body->getOrientation() * Ogre::Vector3::UNIT_Y;
    EXPECT_NEAR(8.0f, up.angleBetween(Ogre::Vector3::UNIT_Y).valueDegrees(), 0.05f);
    EXPECT_GT(up.z, 0.0f) << "the body leans into the rise";
    for (int i = 0; i < 10; ++i)
        data.AlignToSlope(0.1f);
    const Ogre::Vector3 terrainNormal(0.0f, std::cos(Ogre::Degree(30.0f).valueRadians()),
                                      std::sin(Ogre::Degree(30.0f).valueRadians()));
    EXPECT_NEAR(0.0f, data.GetSlopeNormal().angleBetween(terrainNormal).valueDegrees(), 0.05f);

    // Off a landscape there is nothing to lean to.
    auto flat = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
    flat->GetMovementData()->align_to_slope_check_point = {Ogre::Vector3(0, 0, 1)};
    Person other(*flat);
    EXPECT_FALSE(other.GetMovementData()->CanAlignToSlope());
}
}
