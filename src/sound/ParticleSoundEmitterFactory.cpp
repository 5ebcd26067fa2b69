/*
 * Keeps the one factory through which Ogre makes these emitters by type name; Register makes it on
 * demand and Unregister frees it.
 */
#include "sound/ParticleSoundEmitterFactory.h"

#include <OgreParticleSystemManager.h>

#include "sound/ParticleSoundEmitter.h"

namespace
{
ParticleSoundEmitterFactory* g_factory = nullptr;
}

Ogre::String ParticleSoundEmitterFactory::getName() const
{
    return ParticleSoundEmitter::kTypeName;
}

Ogre::ParticleEmitter* ParticleSoundEmitterFactory::createEmitter(Ogre::ParticleSystem* system)
{
    ParticleSoundEmitter* emitter = OGRE_NEW ParticleSoundEmitter(system);
    // The base factory destroys the emitters in this list, so each new one must be entered.
    mEmitters.push_back(emitter);
    return emitter;
}

void ParticleSoundEmitterFactory::Register()
{
    // A later call, for a new engine root, hands over the same factory again.
    if (!g_factory)
        g_factory = OGRE_NEW ParticleSoundEmitterFactory();
    if (Ogre::ParticleSystemManager* manager = Ogre::ParticleSystemManager::getSingletonPtr())
        manager->addEmitterFactory(g_factory);
}

void ParticleSoundEmitterFactory::Unregister()
{
    OGRE_DELETE g_factory;
    // Cleared so that a later Register makes a new factory.
    g_factory = nullptr;
}

ParticleSoundEmitterFactory* ParticleSoundEmitterFactory::Get()
{
    return g_factory;
}
