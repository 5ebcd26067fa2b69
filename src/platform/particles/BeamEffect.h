#pragma once
#include <OgreVector.h>

namespace particles
{
class ParticleEffect;

// A beam made of particles (ParticleFX has no beam renderer): every emitter
// of the effect sends its particles along the span, living just long enough
// to cover it at their slowest speed, and billboards that follow a common
// direction lie along it. A span of no length leaves the effect unchanged.
void AimBeam(ParticleEffect& effect, const Ogre::Vector3& span);
}
