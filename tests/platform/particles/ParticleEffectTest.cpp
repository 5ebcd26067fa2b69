/*
 * Runs particle effects in a headless Ogre scene and checks naming, pausing, fading, scaling,
 * riding on bones and taking hand-made particles. The fixture builds a fresh root, scene and
 * template, while the ParticleManager is one shared instance whose effects and pause state would
 * outlast a test, so the destructor clears both. Tests move time on themselves by calling
 * FastForward with a length and a step. An effect has to hang on a node for its particles to move
 * on, which is why Make attaches it. A faded effect is removed by the manager's Update, not by
 * FastForward.
 */
#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSkeletonInstance.h>
#include <OgreTagPoint.h>

#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "support/RenderTestFiles.h"
#include "support/TestSupport.h"

using particles::ParticleEffect;
using particles::ParticleManager;

namespace
{
// A scene with a "Sparks" template: 20 particles a second living 1 second.
class ParticleEffectTest : public ::testing::Test
{
protected:
    ParticleEffectTest() : m_root(true)
    {
        m_scene = m_root.Get()->createSceneManager();
        Ogre::ParticleSystem* sparks =
            Ogre::ParticleSystemManager::getSingleton().createTemplate("Sparks", Ogre::RGN_DEFAULT);
        sparks->setDefaultDimensions(2, 3);
        // With 20 born a second and a life of 1 second about 20 are alive at once, so the quota
        // never limits the counts.
        sparks->setParticleQuota(100);
        Ogre::ParticleEmitter* emitter = sparks->addEmitter("Point");
        emitter->setEmissionRate(20);
        emitter->setTimeToLive(1);
        // A range rather than one speed, so that the scale tests can check the minimum and the
        // maximum separately.
        emitter->setParticleVelocity(4, 6);
    }
    ~ParticleEffectTest() override
    {
        ParticleManager::Instance().DestroyAll(m_scene);
        // A pause also catches effects made later, so one left on would freeze the effects of the
        // next test.
        if (ParticleManager::Instance().IsPaused())
            ParticleManager::Instance().ResumeAll();
        Ogre::ParticleSystemManager::getSingleton().removeAllTemplates();
    }

    // Passes on the null of a refused Create, so a caller can test for refusal; a node is made
    // only for an effect that exists.
    ParticleEffect* Make(const std::string& name)
    {
        ParticleEffect* effect = ParticleManager::Instance().Create(m_scene, name, "Sparks");
        if (effect)
            effect->AttachToNode(m_scene->getRootSceneNode()->createChildSceneNode());
        return effect;
    }

    // The order matters: the log is built before the root and destroyed after it.
    ScopedLog m_log;
    HeadlessRoot m_root;
    Ogre::SceneManager* m_scene = nullptr;
};
}

TEST_F(ParticleEffectTest, EffectsAreNamedAndMadeFromKnownTemplates)
{
    ParticleEffect* effect = Make("ship 7: engine");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(ParticleManager::Instance().Find("ship 7: engine"), effect);
    EXPECT_EQ(Make("ship 7: engine"), nullptr) << "the name is taken";
    EXPECT_EQ(ParticleManager::Instance().Create(m_scene, "other", "NoSuchTemplate"), nullptr);
    // Neither refused call left an entry behind or pushed out the first effect.
    EXPECT_EQ(ParticleManager::Instance().GetCount(), 1u);

    effect->FastForward(0.5f, 0.05f);
    // Half a second at 20 a second gives about 10 particles, so the bound leaves room for rounding
    // in the steps.
    EXPECT_GT(effect->GetParticleCount(), 5u);
    effect->Stop();
    // Stop removes the living particles at once, whereas StopFade lets them live on.
    EXPECT_EQ(effect->GetParticleCount(), 0u);
    EXPECT_FALSE(effect->IsEmitting());
    // Time passing must not bring a stopped effect back; only Start does.
    effect->FastForward(0.5f, 0.05f);
    EXPECT_EQ(effect->GetParticleCount(), 0u);
    effect->Start();
    effect->FastForward(0.5f, 0.05f);
    EXPECT_GT(effect->GetParticleCount(), 0u);
}

TEST_F(ParticleEffectTest, PausingFreezesEveryEffectIncludingNewOnes)
{
    ParticleEffect* first = Make("first");
    first->FastForward(0.5f, 0.05f);
    const size_t frozen = first->GetParticleCount();
    ParticleManager::Instance().PauseAll();
    ParticleEffect* second = Make("second");
    EXPECT_TRUE(second->IsPaused());
    // Three seconds is longer than a particle's life of 1 second. Unpaused, the first effect would
    // go from about 10 particles to about 20 and the second from none to about 20.
    first->FastForward(3.0f, 0.05f);
    second->FastForward(3.0f, 0.05f);
    EXPECT_EQ(first->GetParticleCount(), frozen) << "no particle born or dead while paused";
    EXPECT_EQ(second->GetParticleCount(), 0u);

    ParticleManager::Instance().ResumeAll();
    first->FastForward(2.0f, 0.05f);
    second->FastForward(0.5f, 0.05f);
    // The second effect had no particles when the pause ended, so these were born after it,
    // without a call to Start.
    EXPECT_GT(second->GetParticleCount(), 0u);
}

TEST_F(ParticleEffectTest, AFadingEffectGoesOnceItsParticlesHaveDied)
{
    ParticleEffect* effect = Make("fading");
    effect->FastForward(0.5f, 0.05f);
    // Without a time the emission ends, but the particles live out the 1 second the template gives
    // them.
    effect->StopFade();
    ParticleManager::Instance().Update();
    // Update may remove a fading effect only when its last particle is gone; the test still uses
    // the pointer below.
    ASSERT_EQ(ParticleManager::Instance().Find("fading"), effect) << "particles still alive";
    EXPECT_FALSE(effect->IsEmitting());
    // Longer than the 1 second life, so even the youngest particle has died.
    effect->FastForward(1.5f, 0.05f);
    ParticleManager::Instance().Update();
    EXPECT_EQ(ParticleManager::Instance().Find("fading"), nullptr);
    // The Ogre system bears the effect's name and has to leave the scene too, or that name would
    // stay taken there.
    EXPECT_FALSE(m_scene->hasParticleSystem("fading"));
}

TEST_F(ParticleEffectTest, ScaleActsOnSizesAndSpeedsFromTheTemplate)
{
    ParticleEffect* effect = Make("scaled");
    effect->SetScale(2.0f);
    // The second call replaces the first: the width becomes 2 * 3 = 6. Were the scales multiplied
    // together, it would be 2 * 2 * 3 = 12.
    effect->SetScale(3.0f);
    Ogre::ParticleSystem* system = effect->GetSystem();
    EXPECT_FLOAT_EQ(system->getDefaultWidth(), 6.0f);
    EXPECT_FLOAT_EQ(system->getDefaultHeight(), 9.0f);
    EXPECT_FLOAT_EQ(system->getEmitter(0)->getMinParticleVelocity(), 12.0f);
    EXPECT_FLOAT_EQ(system->getEmitter(0)->getMaxParticleVelocity(), 18.0f);
}

TEST_F(ParticleEffectTest, ScaleVelocityActsOnSpeedsOnlyAndFollowsTheScale)
{
    ParticleEffect* effect = Make("fast");
    Ogre::ParticleSystem* system = effect->GetSystem();
    Ogre::ParticleEmitter* emitter = system->getEmitter(0);
    // The template emits at 4..6 with particles 2 by 3.
    effect->SetScaleVelocity(0.5f);
    EXPECT_FLOAT_EQ(emitter->getMinParticleVelocity(), 2.0f);
    EXPECT_FLOAT_EQ(emitter->getMaxParticleVelocity(), 3.0f);
    EXPECT_FLOAT_EQ(system->getDefaultWidth(), 2.0f) << "sizes stay";
    // The scale carries the speeds with it; the speed factor follows.
    effect->SetScale(2.0f);
    // Doubling the scale from 1 to 2 takes the speed factor from 0.5 to 1, so the lowest speed is
    // 4 * 1 = 4.
    EXPECT_FLOAT_EQ(effect->GetScaleVelocity(), 1.0f);
    EXPECT_FLOAT_EQ(emitter->getMinParticleVelocity(), 4.0f);
    // Both set to the same small value: sizes and speeds at that share of
    // the template's, however often it is set.
    for (int i = 0; i < 2; ++i)
    {
        // The scale goes first because it shifts the speed factor; the next call then sets that
        // factor outright. In the other order the factor would be moved away again.
        effect->SetScale(0.12f);
        effect->SetScaleVelocity(0.12f);
    }
    EXPECT_FLOAT_EQ(system->getDefaultWidth(), 0.24f);
    // The template's 4 * 0.12 = 0.48 and 6 * 0.12 = 0.72. A tolerance is used because the speeds
    // have been rescaled several times.
    EXPECT_NEAR(emitter->getMinParticleVelocity(), 0.48f, 1e-5f);
    EXPECT_NEAR(emitter->getMaxParticleVelocity(), 0.72f, 1e-5f);
}

TEST_F(ParticleEffectTest, EffectsRideOnNamedBonesOfTheGeneratedPerson)
{
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(std::string(TALMIREK_STAGE_DIR) + "/media/models",
                                                                   "FileSystem", "Models");
    // Comes after the location is added, since initialising a group parses the scripts found in
    // its locations.
    Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("Models");
    Ogre::Entity* person = m_scene->createEntity("person", "Person.mesh", "Models");
    m_scene->getRootSceneNode()->attachObject(person);

    ParticleEffect* effect = ParticleManager::Instance().Create(m_scene, "torch", "Sparks");
    // An unknown bone is reported by the return value and leaves the system unattached, so the
    // effect can still be put on a real bone.
    EXPECT_FALSE(effect->AttachToBone(person, "Tail"));
    EXPECT_FALSE(effect->GetSystem()->isAttached());
    ASSERT_TRUE(effect->AttachToBone(person, "RightHand"));
    EXPECT_TRUE(effect->GetSystem()->isAttached());
    // Ogre hangs an object on a bone through a tag point, which is a child of the bone. That makes
    // the cast right once AttachToBone has succeeded.
    auto* tag = static_cast<Ogre::TagPoint*>(effect->GetSystem()->getParentNode());
    EXPECT_EQ(tag->getParent(), person->getSkeleton()->getBone("RightHand"));
    EXPECT_FALSE(tag->getInheritOrientation()) << "bone particles keep their own orientation";
    EXPECT_FALSE(tag->getInheritParentEntityOrientation());
    ParticleManager::Instance().Destroy(effect);
    // Destroying the effect must also take its system off the entity, which would otherwise keep a
    // pointer to a dead object.
    EXPECT_EQ(person->getAttachedObjects().size(), 0u);
}

TEST_F(ParticleEffectTest, AnEffectTellsItsTemplateAndBoneAndTakesQueueAndDistance)
{
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(std::string(TALMIREK_STAGE_DIR) + "/media/models",
                                                                   "FileSystem", "Models");
    Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("Models");
    Ogre::Entity* person = m_scene->createEntity("person", "Person.mesh", "Models");
    m_scene->getRootSceneNode()->attachObject(person);

    ParticleEffect* effect = ParticleManager::Instance().Create(m_scene, "spark 1", "Sparks");
    ASSERT_NE(effect, nullptr);
    // The effect is named differently from its template, so a mix-up of the two would show.
    EXPECT_EQ(effect->GetTemplateName(), "Sparks");
    EXPECT_EQ(effect->GetAttachedBone(), "");
    ASSERT_TRUE(effect->AttachToBone(person, "LeftHand"));
    EXPECT_EQ(effect->GetAttachedBone(), "LeftHand");
    EXPECT_EQ(effect->GetBoneEntity(), person);
    effect->SetRenderQueueGroup(93);
    effect->SetRenderingDistance(40.0f);
    // Read back from the Ogre system to show that the values reach it and are not merely kept in
    // the effect.
    EXPECT_EQ(effect->GetSystem()->getRenderQueueGroup(), 93);
    EXPECT_FLOAT_EQ(effect->GetSystem()->getRenderingDistance(), 40.0f);
    effect->Detach();
    // Detaching must clear the bone name as well, giving the same empty answer as before the first
    // attachment.
    EXPECT_EQ(effect->GetAttachedBone(), "");
    ParticleManager::Instance().Destroy(effect);
}

TEST_F(ParticleEffectTest, APrimedSystemTakesHandMadeParticlesAtOnceWithoutEmitting)
{
    // Two systems of the template hanging on nodes, one primed: the engine
    // refuses hand-made particles of the other until its first update.
    Ogre::ParticleSystem* plain = m_scene->createParticleSystem("plain", "Sparks");
    Ogre::ParticleSystem* primed = m_scene->createParticleSystem("primed", "Sparks");
    m_scene->getRootSceneNode()->attachObject(plain);
    m_scene->getRootSceneNode()->attachObject(primed);
    particles::PrimeParticlePool(primed);
    // Ogre sets up a system's particle pool only when it is first needed, and until then
    // createParticle has nothing to hand out and returns null.
    EXPECT_EQ(plain->createParticle(), nullptr);
    EXPECT_EQ(primed->getNumParticles(), 0u) << "priming moves nothing on in time";
    Ogre::Particle* particle = primed->createParticle();
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(primed->getNumParticles(), 1u);

    // A system on no node stays as it was, and so does no system at all.
    Ogre::ParticleSystem* loose = m_scene->createParticleSystem("loose", "Sparks");
    particles::PrimeParticlePool(loose);
    particles::PrimeParticlePool(nullptr);
    // Still null, so priming left the unattached system without a pool. The null call above has
    // only to return.
    EXPECT_EQ(loose->createParticle(), nullptr);
    // These systems were made by the scene directly, not by the ParticleManager, so the test
    // destroys them itself.
    m_scene->destroyParticleSystem(plain);
    m_scene->destroyParticleSystem(primed);
    m_scene->destroyParticleSystem(loose);
}
