#pragma once
#include <vector>

#include "objects/CustomScript.h"

namespace Ogre
{
class Entity;
}
class ChildEntityDesc;

// The moving parts of a drop ship: its rotors spin, its four landing legs
// swing down and up, and its two engine pods tilt towards their targets.
class DropShipCustomScript : public CustomScript
{
public:
    using CustomScript::CustomScript;

    void Update(float dt) override;

    // The legs go down; the first call of each lowering plays the ship's
    // disembark sound.
    void LowerLegs();
    void RaiseLegs() { m_legsLowered = false; }
    bool AreLegsDown() const { return m_legAngleMax <= m_legAngle; }
    bool AreLegsUp() const { return m_legAngle <= 0.0f; }
    // Wanted tilt of the left and right engine pods, in degrees.
    void SetEngineTargets(float left, float right);

    float GetLegAngle() const { return m_legAngle; }

private:
    // The owner's child entity of that name, null without one (quietly: a
    // ship without legs has nothing to swing).
    Ogre::Entity* FindChild(const std::vector<ChildEntityDesc>& descs, const std::string& name) const;
    void SpinRotors(const std::vector<ChildEntityDesc>& descs, float degrees) const;
    void TurnChild(const std::string& name, float degrees, const Ogre::Vector3& axis) const;

    float m_rotorSpeed = 360.0f;
    bool m_legsLowered = false;
    float m_legAngle = 0.0f;
    float m_legAngleMax = 80.0f;
    float m_legSpeed = 80.0f;
    float m_engineLeftAngle = 0.0f;
    float m_engineRightAngle = 0.0f;
    float m_engineLeftTarget = 0.0f;
    float m_engineRightTarget = 0.0f;
    float m_engineTiltSpeed = 15.0f;
};
