/*
 * Stretches a particle effect along a span by setting its emitters' direction and particle
 * lifetime, then the billboards' common direction.
 */
#include "platform/particles/BeamEffect.h"

#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemRenderer.h>
#include <OgreStringConverter.h>

#include "platform/particles/ParticleEffect.h"

namespace particles
{
void AimBeam(ParticleEffect& effect, const Ogre::Vector3& span)
{
    const float length = span.length();
    if (length <= 0.0f)
        return;
    const Ogre::Vector3 direction = span / length;
    for (size_t i = 0; i < effect.GetNumEmitters(); ++i)
    {
        Ogre::ParticleEmitter* emitter = effect.GetEmitter(i);
        emitter->setDirection(direction);
        const float speed = emitter->getMinParticleVelocity();
        // A span of 10 at speed 5 gives 2 seconds. At speed 0 the division has no meaning, so the
        // lifetime stays.
        if (speed > 0.0f)
            emitter->setTimeToLive(length / speed);
    }
    Ogre::ParticleSystemRenderer* renderer = effect.GetSystem()->getRenderer();
    if (renderer && renderer->getType() == "billboard")
        renderer->setParameter("common_direction", Ogre::StringConverter::toString(direction));
}
}
