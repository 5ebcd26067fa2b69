#pragma once
#include <OgreQuaternion.h>
#include <OgreVector3.h>

#include "world/Decor.h"

// A prop that scripts move and turn: it always has a scene node of its own
// (never batched into the scene's static geometry) and a kinematic body.
class DecorMovable : public Decor
{
public:
    DecorMovable();
    ~DecorMovable() override;

    void CreateGraphics(Scene* scene, bool forceNode) override;

    // Moves (turns) the node, then the kinematic body, of the placed prop;
    // the position read from the decor list stays as it was.
    void SetPosition(const Ogre::Vector3& position);
    void SetOrientation(const Ogre::Quaternion& orientation);
    // Where the node is (how it is turned); without a node, reported, the
    // origin (no rotation).
    Ogre::Vector3 GetPosition() const;
    Ogre::Quaternion GetOrientation() const;
};
