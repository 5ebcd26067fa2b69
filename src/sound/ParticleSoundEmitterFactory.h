#pragma once
#include <OgreParticleEmitterFactory.h>

// Makes "ParticleSound" emitters for particle scripts. One factory is
// registered with Ogre's particle system manager while the graphics
// resources are set up, before the particle scripts are parsed.
class ParticleSoundEmitterFactory : public Ogre::ParticleEmitterFactory
{
public:
    Ogre::String getName() const override;
    Ogre::ParticleEmitter* createEmitter(Ogre::ParticleSystem* system) override;

    // Adds the one factory (made on the first call) to the particle system
    // manager of the current engine root.
    static void Register();
    // Frees the factory once the engine root, and every emitter it made,
    // are gone.
    static void Unregister();
    static ParticleSoundEmitterFactory* Get();
};
