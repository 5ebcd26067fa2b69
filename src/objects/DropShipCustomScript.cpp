/*
 * Animates the moving parts of a drop ship's model: rotors, legs and engines. LowerLegs and
 * SetEngineTargets set where the parts should go; Update then moves the current angles there step
 * by step and turns the child entities, which are found by name through the owner's tree of child
 * descriptions.
 */
#include "objects/DropShipCustomScript.h"

#include <OgreEntity.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <string>

#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/StringUtil.h"
#include "objects/DropShip.h"
#include "sound/SoundSystem.h"

namespace
{
// Moves a value towards its target by at most step.
float Approach(float value, float target, float step)
{
    // The min and max stop the value at the target: from 9 towards 10 with a step of 3 gives 10,
    // not 12.
    if (value < target)
        return std::min(target, value + step);
    return std::max(target, value - step);
}
}

Ogre::Entity* DropShipCustomScript::FindChild(const std::vector<ChildEntityDesc>& descs, const std::string& name) const
{
    for (const ChildEntityDesc& desc : descs)
    {
        if (desc.m_childName == name)
            return m_owner->SceneParts().GetChildEntity(name);
        // A null from the children, for no match or for a match without an entity, lets the search
        // go on to the next sibling.
        if (Ogre::Entity* found = FindChild(desc.m_children, name))
            return found;
    }
    return nullptr;
}

void DropShipCustomScript::SpinRotors(const std::vector<ChildEntityDesc>& descs, float degrees) const
{
    for (const ChildEntityDesc& desc : descs)
    {
        // The name must begin with "rotor", in upper or lower case: "Rotor 1" spins, "main rotor"
        // does not.
        if (ToLower(desc.m_childName).rfind("rotor", 0) == 0)
        {
            Ogre::Entity* rotor = m_owner->SceneParts().GetChildEntity(desc.m_childName);
            if (rotor && rotor->getParentSceneNode())
                rotor->getParentSceneNode()->yaw(Ogre::Degree(degrees));
        }
        SpinRotors(desc.m_children, degrees);
    }
}

void DropShipCustomScript::TurnChild(const std::string& name, float degrees, const Ogre::Vector3& axis) const
{
    Ogre::Entity* child = FindChild(m_owner->Look().GetChildEntities(), name);
    // This replaces the orientation, where the rotors' yaw adds to it, so callers pass the whole
    // angle and not a step.
    if (child && child->getParentSceneNode())
        child->getParentSceneNode()->setOrientation(Ogre::Quaternion(Ogre::Degree(degrees), axis));
}

void DropShipCustomScript::Update(float dt)
{
    SpinRotors(m_owner->Look().GetChildEntities(), m_rotorSpeed * dt);

    const float before = m_legAngle;
    if (m_legsLowered && m_legAngle < m_legAngleMax)
        m_legAngle = std::min(m_legAngleMax, m_legAngle + m_legSpeed * dt);
    else if (!m_legsLowered && m_legAngle > 0.0f)
        m_legAngle = std::max(0.0f, m_legAngle - m_legSpeed * dt);
    if (m_legAngle != before)
    {
        // Left and right legs take opposite signs, so they swing as mirror images about z.
        TurnChild("right front leg 1", -m_legAngle, Ogre::Vector3::UNIT_Z);
        TurnChild("right back leg 1", -m_legAngle, Ogre::Vector3::UNIT_Z);
        TurnChild("left front leg 1", m_legAngle, Ogre::Vector3::UNIT_Z);
        TurnChild("left back leg 1", m_legAngle, Ogre::Vector3::UNIT_Z);
    }

    // Comparing the floats exactly works here because Approach returns the target itself once it
    // is within a step.
    if (m_engineLeftAngle != m_engineLeftTarget || m_engineRightAngle != m_engineRightTarget)
    {
        m_engineLeftAngle = Approach(m_engineLeftAngle, m_engineLeftTarget, m_engineTiltSpeed * dt);
        m_engineRightAngle = Approach(m_engineRightAngle, m_engineRightTarget, m_engineTiltSpeed * dt);
        TurnChild("engine right", m_engineRightAngle, Ogre::Vector3::NEGATIVE_UNIT_X);
        TurnChild("engine left", m_engineLeftAngle, Ogre::Vector3::NEGATIVE_UNIT_X);
    }
}

void DropShipCustomScript::LowerLegs()
{
    // A second call would otherwise play the disembark sound again.
    if (m_legsLowered)
        return;
    if (!m_owner->IsMobileType(MobileType_DropShip))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const DropShip* ship = m_owner->AsDropShip();
    if (!ship->GetDisembarkSound().empty() && ship->GetSceneNode())
        SoundSystem::Get()->PlaySound3DOnNode(ship->GetDisembarkSound(), ship->GetSceneNode(), 15.0f, 0.5f, 0.5f, false,
                                              SoundSystem::Group3D, -1.0f, -1.0f);
    m_legsLowered = true;
}

void DropShipCustomScript::SetEngineTargets(float left, float right)
{
    m_engineLeftTarget = left;
    m_engineRightTarget = right;
}
