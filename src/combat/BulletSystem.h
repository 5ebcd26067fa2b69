#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

#include <OgreVector.h>

namespace Ogre
{
class Entity;
}
class Bullet;
class Landscape;
class Mobile;

// Projectiles and rays.
class BulletSystem : public XML, public Singleton<BulletSystem>
{
public:
    BulletSystem();
    ~BulletSystem() override;

    void Init();
    void Update(float step);

    // What a bullet hit, as the physics contacts report it. The game has no
    // bullets yet: these receive the contacts and do nothing, and no shield
    // deflects anything.
    void OnBulletHitMobile(Bullet* bullet, Mobile* mobile, const Ogre::Vector3& point) {}
    void OnBulletHitBullet(Bullet* bullet, Bullet* other, const Ogre::Vector3& point) {}
    void OnBulletHitEntity(Bullet* bullet, Ogre::Entity* entity, const Ogre::Vector3& point) {}
    void OnBulletHitLandscape(Bullet* bullet, Landscape* landscape, const Ogre::Vector3& point) {}
    void OnBulletHitPagedGeometry(Bullet* bullet, const Ogre::Vector3& point) {}
    // True when the shield deflected the bullet.
    bool OnBulletHitShield(MID shieldUser, Bullet* bullet, const Ogre::Vector3& point) { return false; }
};
