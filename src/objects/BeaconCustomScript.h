#pragma once
#include <set>
#include <vector>

#include "objects/CustomScript.h"

namespace Ogre
{
class Node;
}
class ChildEntityDesc;

// A beacon whose child meshes spin about their own upright axes.
class BeaconCustomScript : public CustomScript
{
public:
    using CustomScript::CustomScript;

    void Update(float dt) override;

    // Degrees per second.
    void SetSpinSpeed(float speed) { m_spinSpeed = speed; }

private:
    // Turns the node of every child entity of the descriptions (and their
    // nested ones) once.
    void Spin(const std::vector<ChildEntityDesc>& descs, float degrees, std::set<Ogre::Node*>& turned) const;

    float m_spinSpeed = 45.0f;
};
