#pragma once
#include <OgreAxisAlignedBox.h>
#include <OgreVector.h>

namespace Ogre
{
class Entity;
}
namespace particles
{
class ParticleEffect;
}
class Mobile;
class Scene;
class Trigger;

// What shows a player the craft he may board where it stands: the
// "EnterShipMarker" effect on the floor below it, a beam from the craft down
// to the floor and, in the beam, a trigger that offers the boarding to
// whoever walks into it.
class BoardingMarker
{
public:
    BoardingMarker() = default;
    ~BoardingMarker();
    BoardingMarker(const BoardingMarker&) = delete;
    BoardingMarker& operator=(const BoardingMarker&) = delete;

    // Made under the owner, the effect at the ground point (named after the
    // owner), the beam scaled to reach it and the trigger offering the
    // usage type; the owner must stand in its current scene. The trigger is
    // the beam's column, or the box given as reach (for a craft whose hull
    // stands in the way of the column).
    void Create(Mobile* owner, Scene* scene, const Ogre::Vector3& ground, int usageType,
                const Ogre::AxisAlignedBox* reach = nullptr);
    // Releases the trigger, the effect and the beam, each if present; with
    // no scene only the pointers are cleared (reported when there was
    // anything to release).
    void Remove(Scene* scene);
    // The scene's objects went with the scene: the effect and the beam are
    // forgotten, the trigger released.
    void Forget();
    // Dims the effect's sparks by their age and, near the eye, by their
    // distance from it: a spark in front of the lens is gone, not a blotch
    // over the view.
    void FadeNearEye(const Ogre::Vector3& eye);
    // The same, for the eye of the game's camera (when there is one).
    void FadeNearCamera();

    bool Exists() const { return m_trigger || m_effect || m_beam; }
    Trigger* GetTrigger() const { return m_trigger; }
    particles::ParticleEffect* GetEffect() const { return m_effect; }
    Ogre::Entity* GetBeam() const { return m_beam; }

private:
    Trigger* m_trigger = nullptr;
    particles::ParticleEffect* m_effect = nullptr;
    Ogre::Entity* m_beam = nullptr;
};
