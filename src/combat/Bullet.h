#pragma once
#include <cstdint>
#include <memory>

#include <OgreVector.h>

#include "core/XML.h"

namespace Ogre
{
class Billboard;
class Entity;
class RibbonTrail;
class SceneNode;
class SimpleSpline;
}
namespace particles
{
class ParticleEffect;
}
namespace physics
{
class Actor;
}
class WeaponStats;

// One shot in flight, owned by BulletSystem. Its place is that of the
// objects that show it: the head billboard, else the trail billboard, else
// its scene node.
class Bullet
{
public:
    Bullet();
    ~Bullet();
    Bullet(const Bullet&) = delete;
    Bullet& operator=(const Bullet&) = delete;

    // The position of the head, trail or node; zero (and an assertion) for a
    // shot with none of them.
    Ogre::Vector3 GetPosition() const;
    // Moves the head, the trail and the node, whichever exist.
    void SetPosition(const Ogre::Vector3& position);
    // Stores the velocity and turns the node and the particles' node to it.
    void SetDirection(const Ogre::Vector3& velocity);
    // The owner when the shooter was built by someone, else the shooter.
    MID GetAttackerMID() const { return m_ownerMID != 0 ? m_ownerMID : m_shooterMID; }
    // A second object the shot passes through, as through its shooter: the
    // ship a gun turret is mounted on.
    void SetIgnoredMID(MID mid);
    // The curve a thrown bomb flies along; a shot is given one once.
    void SetSpline(std::unique_ptr<Ogre::SimpleSpline> spline);
    // The effect that flies with the shot (a thrown bomb's own), hung on a
    // scene node.
    void SetParticles(particles::ParticleEffect* particles);
    // The blast damage at a distance from the centre of the shot's explosion:
    // full at the centre, falling linearly to nothing at the radius.
    float GetBlastDamage(float distance) const;
    bool IsExplosive() const;

    // Firing order: the bullet counter at the time the shot was made.
    uint32_t m_serial = 0;
    MID m_shooterMID = 0;
    int m_shooterKind = 0;
    int m_shooterFaction = 0;
    float m_timeFired = 0.0f;
    MID m_ownerMID = 0;
    bool m_reflected = false;
    MID m_targetMID = 0;
    Ogre::Billboard* m_head = nullptr;
    Ogre::Billboard* m_trail = nullptr;
    Ogre::RibbonTrail* m_ribbonTrail = nullptr;
    Ogre::Entity* m_entity = nullptr;
    particles::ParticleEffect* m_particles = nullptr;
    int m_flightSound = 0;
    Ogre::SceneNode* m_node = nullptr;
    physics::Actor* m_physicsObject = nullptr;
    const WeaponStats* m_weapon = nullptr;
    // The description the shot was made from (its set names).
    std::string m_descName;
    float m_damageMultiplier = 1.0f;
    Ogre::Vector3 m_startPosition = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_lastTestedPosition = Ogre::Vector3::ZERO;
    float m_timeLastTest = -1.0f;
    bool m_alwaysTest = false;
    Ogre::Vector3 m_initialVelocity = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_velocity = Ogre::Vector3::ZERO;
    MID m_homingTargetMID = 0;
    float m_steeringFactor = 1.0f;
    float m_autoAimStrength = 0.0f;
    std::unique_ptr<Ogre::SimpleSpline> m_spline;
    bool m_dead = false;
    // The object besides the shooter that the shot passes through; 0 none.
    MID m_ignoredMID = 0;
    bool m_missile = false;
    bool m_whooshPlayed = false;
    float m_timeExpiry = 0.0f;
};
