#pragma once
#include <cstdint>

#include <OgreVector.h>

#include "platform/physics/Reports.h"

class Debris;
class Mobile;
class Ship;
struct ActorUserData;

// Turns the contact and trigger reports of a physics world into game
// events: bullet hits, ramming damage between ships and asteroids, debris
// impact sounds, hit feedback for the watched ship, and objects entering and
// leaving trigger volumes. It runs while a step's reports are delivered and
// never releases actors itself.
class CollisionHandler : public physics::ContactReport, public physics::TriggerReport
{
public:
    // Which dispatch rule a contact matched.
    enum class ContactRule
    {
        Dropped,  // a record was missing
        MobileMobile,
        BulletMobile,
        BulletBullet,
        BulletEntity,
        BulletLandscape,
        BulletPagedGeometry,
        BulletShield,
        DebrisImpact,
        FlierObstacle,
        Ignored,             // landscape, debris or entity pairs with nothing to do
        PlayerShipObstacle,  // paged geometry, handled or not
        Unmatched,
    };

    // Ramming damage as a fraction of the ship's maximum health.
    static constexpr float kRamDamageFraction = 0.05f;
    // A ship takes ramming damage at most once per this many game seconds.
    static constexpr float kRamInterval = 1.0f;
    // No ramming damage this long after a scene became current.
    static constexpr float kSceneSettleTime = 5.0f;
    // Least real time between two metal-hit sounds.
    static constexpr float kHitSoundInterval = 1.0f;

    void OnContact(const physics::ContactPair& pair) override;
    void OnTrigger(physics::Shape& trigger, physics::Shape& other, uint32_t event) override;

    ContactRule HandleContact(const Ogre::Vector3& point, uint32_t events, const ActorUserData* a,
                              const ActorUserData* b, const Ogre::Vector3& force);
    void OnMobileContact(Mobile* a, Mobile* b, const Ogre::Vector3& point, uint32_t events);
    // The other record names the landscape or object the piece hit.
    void OnDebrisImpact(Debris* debris, const ActorUserData* other, const Ogre::Vector3& point,
                        const Ogre::Vector3& force);
    static Ogre::Vector3 GetFirstContactPoint(const physics::ContactPair& pair);
    // Metal-hit sound and camera shake when the camera watches the ship.
    void PlayShipHitFeedback(Ship* ship);
    static bool IsSceneJustActivated();

private:
    void OnShipRam(Ship* ship, Mobile* other, const Ogre::Vector3& point, uint32_t events);

    float m_timeLastShipHitSound = -1.0f;
};
