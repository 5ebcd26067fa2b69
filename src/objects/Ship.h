#pragma once
#include "core/Mobile.h"

// A ship in space; a station ship carries a station interior of its name.
class Ship : public Mobile
{
public:
    Ship() : Mobile(MobileType_Ship, true) {}
    Ship(const Ship& tmpl) = default;

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    // Makes the ship's actor: kinematic for stations and on the ground or
    // inside a station.
    bool AddToScene(Scene* scene) override;

    bool IsStation() const { return m_isStation; }
    bool IsBattleship() const { return m_isBattleship; }
    void SetStation(bool station) { m_isStation = station; }
    void SetBattleship(bool battleship) { m_isBattleship = battleship; }
    // An ordinary ship, neither a station nor a battleship.
    bool IsFleetShip() const { return !m_isStation && !m_isBattleship; }
    // Game time a jump was engaged; -1 while none is.
    float GetTimeJumpEngage() const { return m_timeJumpEngage; }
    void SetTimeJumpEngage(float time) { m_timeJumpEngage = time; }
    // The bounce after a collision, added to the ship's flight.
    const Ogre::Vector3& GetReboundVelocity() const { return m_reboundVelocity; }
    void SetReboundVelocity(const Ogre::Vector3& velocity) { m_reboundVelocity = velocity; }
    const Ogre::Vector3& GetReboundSpin() const { return m_reboundSpin; }
    void SetReboundSpin(const Ogre::Vector3& spin) { m_reboundSpin = spin; }

private:
    bool m_isStation = false;
    bool m_isBattleship = false;
    float m_timeJumpEngage = -1.0f;
    Ogre::Vector3 m_reboundVelocity = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_reboundSpin = Ogre::Vector3::ZERO;
};
