/*
 * Places and turns a shot through its visuals and works out its blast damage from the weapon's
 * stats. SetPosition moves the head, the trail and the node, as far as they exist, and GetPosition
 * reads the first one present in that order. The ignored MID and the spline are expected to be set
 * once.
 */
#include "combat/Bullet.h"

#include <OgreBillboard.h>
#include <OgreParticleSystem.h>
#include <OgreSceneNode.h>
#include <OgreSimpleSpline.h>

#include "combat/WeaponStats.h"
#include "core/LogSystem.h"
#include "platform/particles/ParticleEffect.h"

Bullet::Bullet() = default;

Bullet::~Bullet() = default;

Ogre::Vector3 Bullet::GetPosition() const
{
    if (m_head)
        return m_head->getPosition();
    if (m_trail)
        return m_trail->getPosition();
    if (m_node)
        return m_node->getPosition();
    GAME_ASSERT_FAIL();
    return Ogre::Vector3::ZERO;
}

void Bullet::SetPosition(const Ogre::Vector3& position)
{
    if (m_head)
        m_head->setPosition(position);
    if (m_trail)
        m_trail->setPosition(position);
    if (m_node)
        m_node->setPosition(position);
}

void Bullet::SetDirection(const Ogre::Vector3& velocity)
{
    m_velocity = velocity;
    // A zero vector has no direction to turn to, so the velocity is stored but the old orientation
    // stays.
    if (velocity.isZeroLength())
        return;
    if (m_particles)
        if (Ogre::SceneNode* node = m_particles->GetSystem() ? m_particles->GetSystem()->getParentSceneNode() : nullptr)
            if (node != m_node)
                node->setOrientation(Ogre::Vector3::UNIT_Y.getRotationTo(velocity));
    if (m_node)
        m_node->setOrientation(Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(velocity));
}

bool Bullet::IsExplosive() const
{
    return m_weapon && m_weapon->IsExplosive();
}

float Bullet::GetBlastDamage(float distance) const
{
    if (!m_weapon)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    const float r = m_weapon->m_explosionRadius;
    // Also keeps the division below from meeting a zero radius.
    if (r <= 0.0f || distance > r)
        return 0.0f;
    // Falls off linearly to 0 at the radius: damage 40, multiplier 1.5, radius 10 and distance 2.5
    // give 40 * 1.5 * 0.75 = 45.
    return m_weapon->m_explosionDamage * m_damageMultiplier * (1.0f - distance / r);
}

void Bullet::SetIgnoredMID(MID mid)
{
    GAME_ASSERT(m_ignoredMID == 0);
    m_ignoredMID = mid;
}

void Bullet::SetSpline(std::unique_ptr<Ogre::SimpleSpline> spline)
{
    GAME_ASSERT(!m_spline);
    m_spline = std::move(spline);
}

void Bullet::SetParticles(particles::ParticleEffect* particles)
{
    GAME_ASSERT(particles && particles->GetSystem() && particles->GetSystem()->getParentNode());
    m_particles = particles;
}
