/*
 * Drives one Ogre particle system: where it hangs, whether it emits, how fast time runs and how
 * large it is. The system is held by raw pointer and not freed here; ParticleManager makes and
 * destroys it. A fading stop only sets a flag, which ParticleManager::Update reads to destroy the
 * effect once its particles are gone. Scale factors are kept beside the system, and a change of
 * speed is worked out from the last factor stored.
 */
#include "platform/particles/ParticleEffect.h"

#include <OgreEntity.h>
#include <OgreParticle.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>
#include <OgreTagPoint.h>

#include <algorithm>

#include "platform/particles/ExplosionEmitters.h"

namespace particles
{
// Default sizes are read before any scaling, so later scales multiply the template's sizes.
ParticleEffect::ParticleEffect(Ogre::SceneManager* sceneManager, Ogre::ParticleSystem* system,
                               const std::string& templateName)
    : m_sceneManager(sceneManager), m_system(system), m_templateName(templateName),
      m_baseWidth(system->getDefaultWidth()), m_baseHeight(system->getDefaultHeight())
{
}

const std::string& ParticleEffect::GetName() const
{
    return m_system->getName();
}

void ParticleEffect::AttachToNode(Ogre::SceneNode* node)
{
    Detach();
    node->attachObject(m_system);
}

bool ParticleEffect::AttachToBone(Ogre::Entity* entity, const std::string& bone, bool inheritOrientation)
{
    // Checked before Detach, so a failed call leaves an earlier attachment as it was.
    if (!entity || !entity->hasSkeleton() || !entity->getSkeleton()->hasBone(bone))
        return false;
    Detach();
    m_tagPoint = entity->attachObjectToBone(bone, m_system);
    m_tagPoint->setInheritOrientation(inheritOrientation);
    m_tagPoint->setInheritParentEntityOrientation(inheritOrientation);
    m_boneEntity = entity;
    m_boneName = bone;
    return true;
}

void ParticleEffect::Detach()
{
    // The entity is reached through a stored raw pointer, so detach the effect before that entity
    // is destroyed.
    if (m_boneEntity)
        m_boneEntity->detachObjectFromBone(m_system);
    else if (m_system->isAttached())
        m_system->detachFromParent();
    m_boneEntity = nullptr;
    m_boneName.clear();
    m_tagPoint = nullptr;
}

size_t ParticleEffect::GetNumEmitters() const
{
    return m_system->getNumEmitters();
}

Ogre::ParticleEmitter* ParticleEffect::GetEmitter(size_t index) const
{
    return m_system->getEmitter(static_cast<unsigned short>(index));
}

void ParticleEffect::SetMeshEmitterMesh(const std::string& mesh, const std::vector<Ogre::Vector3>& vertices,
                                        const std::vector<uint32_t>& indices)
{
    for (size_t i = 0; i < GetNumEmitters(); ++i)
        if (GetEmitter(i)->getType() == kMeshSurfaceEmitterType)
        {
            auto* emitter = static_cast<MeshSurfaceEmitter*>(GetEmitter(i));
            emitter->SetMeshName(mesh);
            emitter->SetTriangles(vertices, indices);
        }
}

void ParticleEffect::SetRenderQueueGroup(unsigned char group)
{
    m_system->setRenderQueueGroup(group);
}

void ParticleEffect::SetRenderingDistance(float distance)
{
    m_system->setRenderingDistance(distance);
}

void ParticleEffect::Start()
{
    m_fading = false;
    m_system->setEmitting(true);
}

void ParticleEffect::Stop()
{
    m_fading = false;
    m_system->setEmitting(false);
    m_system->clear();
}

void ParticleEffect::StopFade()
{
    m_system->setEmitting(false);
    m_fading = true;
}

void ParticleEffect::StopFade(float seconds)
{
    StopFade();
    // Every live particle ends within the fade time.
    for (size_t i = 0; i < m_system->getNumParticles(); ++i)
    {
        Ogre::Particle* particle = m_system->getParticle(i);
        // Lives are only shortened: with seconds at 2, a particle with 5 left gets 2 and one with
        // 0.5 keeps it. Negative seconds count as zero.
        particle->mTimeToLive = std::min(particle->mTimeToLive, std::max(seconds, 0.0f));
    }
}

bool ParticleEffect::IsEmitting() const
{
    return m_system->getEmitting();
}

size_t ParticleEffect::GetParticleCount() const
{
    return m_system->getNumParticles();
}

void ParticleEffect::SetPaused(bool paused)
{
    m_paused = paused;
    // At factor zero particles do not age, so a paused fading effect keeps its live ones until it
    // is resumed.
    m_system->setSpeedFactor(paused ? 0.0f : 1.0f);
}

void ParticleEffect::SetScale(float scale)
{
    if (scale <= 0.0f || scale == m_scale)
        return;
    m_system->setDefaultDimensions(m_baseWidth * scale, m_baseHeight * scale);
    // Needs the old m_scale, so it runs before the assignment below. Going from scale 1 to 2 with
    // a speed factor of 1.5 asks for 3.
    SetScaleVelocity(m_scaleVelocity * scale / m_scale);
    m_scale = scale;
}

void ParticleEffect::SetScaleVelocity(float scale)
{
    if (scale <= 0.0f || scale == m_scaleVelocity)
        return;
    // Emitters hold speeds already scaled, so only the ratio is applied: from factor 2 to 3, a
    // speed of 20 becomes 30.
    const float change = scale / m_scaleVelocity;
    for (unsigned short i = 0; i < m_system->getNumEmitters(); ++i)
    {
        Ogre::ParticleEmitter* emitter = m_system->getEmitter(i);
        emitter->setParticleVelocity(emitter->getMinParticleVelocity() * change,
                                     emitter->getMaxParticleVelocity() * change);
    }
    m_scaleVelocity = scale;
}

void ParticleEffect::FastForward(float seconds, float interval)
{
    // Ogre skips updates of a system without a parent node, and a paused one advances by zero, so
    // attach and resume first.
    m_system->fastForward(seconds, interval);
}
}
