/*
 * Turns the child meshes of a beacon each frame, walking the tree of child descriptions and yawing
 * the scene node above each entity found.
 */
#include "objects/BeaconCustomScript.h"

#include <OgreEntity.h>
#include <OgreSceneNode.h>

#include "core/ChildEntityDesc.h"
#include "objects/Mobile.h"

void BeaconCustomScript::Update(float dt)
{
    // The set starts empty each frame and is shared by the whole recursion. At 45 degrees per
    // second, a frame of 0.02 s turns each node 0.9 degrees.
    std::set<Ogre::Node*> turned;
    Spin(m_owner->Look().GetChildEntities(), m_spinSpeed * dt, turned);
}

void BeaconCustomScript::Spin(const std::vector<ChildEntityDesc>& descs, float degrees,
                              std::set<Ogre::Node*>& turned) const
{
    for (const ChildEntityDesc& desc : descs)
    {
        Ogre::Entity* child = m_owner->SceneParts().GetChildEntity(desc.m_childName);
        Ogre::SceneNode* node = child ? child->getParentSceneNode() : nullptr;
        // A name used twice finds the same entity: it turns once a frame.
        if (node && turned.insert(node).second)
            node->yaw(Ogre::Degree(degrees));
        Spin(desc.m_children, degrees, turned);
    }
}
