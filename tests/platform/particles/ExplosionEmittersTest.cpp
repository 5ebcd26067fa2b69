// The emitters of ours: particles from a circle in a plane and from the
// triangles of a surface, and the fade with a time.
#include <gtest/gtest.h>

#include <OgreParticle.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include "platform/particles/ExplosionEmitters.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "support/RenderTestFiles.h"
#include "support/TestSupport.h"

using particles::ParticleEffect;
using particles::ParticleManager;

namespace
{
// Gives a test its own root and scene and puts the two emitter types within reach of templates.
// The effects belong to the shared ParticleManager, which outlives the fixture, so they are
// destroyed by hand.
class ExplosionEmittersTest : public ::testing::Test
{
protected:
    ExplosionEmittersTest() : m_root(true)
    {
        // Has to come before Make, because addEmitter looks the type up by name among the
        // registered factories.
        particles::RegisterExplosionEmitters();
        m_scene = m_root.Get()->createSceneManager();
    }
    ~ExplosionEmittersTest() override
    {
        // The destructor body runs before the members go, so the effects are destroyed while their
        // scene and root still exist.
        ParticleManager::Instance().DestroyAll(m_scene);
        Ogre::ParticleSystemManager::getSingleton().removeAllTemplates();
    }

    // An effect from a template with one emitter of the type; its particles
    // live long and fly slowly so that they stay where they were made.
    ParticleEffect* Make(const std::string& type, const std::string& name)
    {
        Ogre::ParticleSystem* tmpl =
            Ogre::ParticleSystemManager::getSingleton().createTemplate(name, Ogre::RGN_DEFAULT);
        // At 400 particles a second, 0.1 s makes about 40 and 0.2 s about 80, so the tests stay
        // well under this quota.
        tmpl->setParticleQuota(200);
        Ogre::ParticleEmitter* emitter = tmpl->addEmitter(type);
        emitter->setEmissionRate(400);
        emitter->setTimeToLive(10);
        // In 0.1 s a particle drifts about 1e-5 units, far below the tolerances of the position
        // checks.
        emitter->setParticleVelocity(1e-4f);
        ParticleEffect* effect = ParticleManager::Instance().Create(m_scene, name, name);
        // Ogre does not update a particle system that hangs on no node. The new node sits at the
        // origin, so positions can be compared with plain coordinates.
        effect->AttachToNode(m_scene->getRootSceneNode()->createChildSceneNode());
        return effect;
    }

    // Members are built in this order and destroyed in reverse, so the log is there before the
    // root and outlives it.
    ScopedLog m_log;
    HeadlessRoot m_root;
    Ogre::SceneManager* m_scene = nullptr;
};
}

TEST_F(ExplosionEmittersTest, ACircleEmitsOnItsRingInThePlaneOfItsNormal)
{
    ParticleEffect* effect = Make(particles::kCircleEmitterType, "ring");
    ASSERT_EQ(effect->GetNumEmitters(), 1u);
    Ogre::ParticleEmitter* emitter = effect->GetEmitter(0);
    EXPECT_EQ(emitter->getType(), particles::kCircleEmitterType);
    emitter->setParameter("radius", "5");
    // A length other than 1 shows that the emitter normalises what it is given.
    emitter->setParameter("normal", "0 0 2");
    EXPECT_EQ(emitter->getParameter("normal"), "0 0 1");
    // A zero normal is refused.
    emitter->setParameter("normal", "0 0 0");
    // A zero vector has no direction to normalise, so the last good normal stays.
    EXPECT_EQ(emitter->getParameter("normal"), "0 0 1");
    effect->FastForward(0.1f, 0.05f);
    Ogre::ParticleSystem* system = effect->GetSystem();
    ASSERT_GT(system->getNumParticles(), 10u);
    for (size_t i = 0; i < system->getNumParticles(); ++i)
    {
        const Ogre::Vector3& p = system->getParticle(i)->mPosition;
        EXPECT_NEAR(p.z, 0.0f, 1e-3f);
        // The distance must equal the radius, not merely stay below it: particles start on the
        // ring and not across the disc.
        EXPECT_NEAR(Ogre::Vector2(p.x, p.y).length(), 5.0f, 1e-2f);
    }
}

TEST_F(ExplosionEmittersTest, AMeshSurfaceEmitsOnItsTriangles)
{
    ParticleEffect* effect = Make(particles::kMeshSurfaceEmitterType, "surface");
    // One triangle in the plane y = 3 and one index past the vertices that is
    // left out.
    const std::vector<Ogre::Vector3> vertices = {{0, 3, 0}, {4, 3, 0}, {0, 3, 4}};
    effect->SetMeshEmitterMesh("Plate.mesh", vertices, {0, 1, 2, 0, 1, 7});
    // The unchecked cast holds because Make was given the mesh surface type.
    auto* emitter = static_cast<particles::MeshSurfaceEmitter*>(effect->GetEmitter(0));
    // Of the triples (0, 1, 2) and (0, 1, 7) only the first counts, as there are just three
    // vertices.
    EXPECT_EQ(emitter->GetNumTriangles(), 1u);
    EXPECT_EQ(emitter->getParameter("mesh_name"), "Plate.mesh");
    effect->FastForward(0.1f, 0.05f);
    Ogre::ParticleSystem* system = effect->GetSystem();
    ASSERT_GT(system->getNumParticles(), 10u);
    for (size_t i = 0; i < system->getNumParticles(); ++i)
    {
        const Ogre::Vector3& p = system->getParticle(i)->mPosition;
        EXPECT_NEAR(p.y, 3.0f, 1e-3f);
        EXPECT_GE(p.x, -1e-3f);
        EXPECT_GE(p.z, -1e-3f);
        // The triangle's long edge runs from (4, 3, 0) to (0, 3, 4), the line x + z = 4.
        EXPECT_LE(p.x + p.z, 4.0f + 1e-3f);
    }
}

TEST_F(ExplosionEmittersTest, AFadeWithATimeEndsEveryParticleWithinIt)
{
    ParticleEffect* effect = Make(particles::kCircleEmitterType, "fade");
    effect->FastForward(0.2f, 0.05f);
    ASSERT_GT(effect->GetParticleCount(), 0u);
    // The particles would live 10 s by themselves, so only the fade time can end them this early.
    effect->StopFade(0.3f);
    EXPECT_FALSE(effect->IsEmitting());
    effect->FastForward(0.25f, 0.05f);
    EXPECT_GT(effect->GetParticleCount(), 0u);
    // Brings the time since the fade began to 0.35 s, past the 0.3 s allowed.
    effect->FastForward(0.1f, 0.05f);
    ParticleManager::Instance().Update();
    // Asks the manager by name, since the effect pointer must not be used once Update has removed
    // it.
    EXPECT_EQ(ParticleManager::Instance().Find("fade"), nullptr);
}
