#pragma once
#include <OgreAxisAlignedBox.h>

namespace physics
{
class Actor;
}
class Mobile;
class Scene;

// What makes a craft standing on its berth or pad solid to those on foot
// there: a still box of its hull as it is drawn (its model's bounds at its
// scene node's scale), among the place's own surroundings, so that walkers
// stop at its side and the on-foot camera keeps out of it as it keeps out of
// a wall. A craft's own body makes no contacts inside a station (craft come
// and go through the rooms), so without the box a person walks into the
// hull. The box goes where the craft goes while it stands there and is given
// up when the craft leaves.
class ParkedHull
{
public:
    ParkedHull() = default;
    ParkedHull(const ParkedHull&) = delete;
    ParkedHull& operator=(const ParkedHull&) = delete;

    // Made at the ship's pose in its scene from its entity and scene node;
    // nothing without them or with a box already made (asserted).
    void Create(Mobile* ship, Scene* scene);
    // Put at the ship's pose when it has moved.
    void Follow(const Mobile* ship);
    // Gives the box up (the ship leaves its scene).
    void Remove();
    // The scene's physics went with the scene: the box is forgotten.
    void Forget() { m_actor = nullptr; }

    physics::Actor* GetActor() const { return m_actor; }
    // Where the box reaches in world axes; a null box when there is none.
    Ogre::AxisAlignedBox GetWorldBounds() const;
    // Where the boarding reaches a walker: the box grown by a step each way
    // along the floor, from the floor's height up; a null box when there is
    // none. The hull stands over the boarding beam's foot, so the boarding is
    // offered at its side.
    Ogre::AxisAlignedBox GetBoardingReach(float floor) const;

private:
    physics::Actor* m_actor = nullptr;
};
