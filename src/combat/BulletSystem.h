#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include <OgreColourValue.h>
#include <OgreVector.h>

#include "combat/BulletDesc.h"
#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"

namespace Ogre
{
class Billboard;
class BillboardSet;
class Entity;
class ParticleSystem;
class RibbonTrail;
class SceneNode;
}
namespace particles
{
class ParticleEffect;
}
class Bullet;
class Landscape;
class Mobile;
class Scene;
class WeaponStats;

// Flies every shot of the game: makes its looks and sounds from its
// description, moves and steers it each frame, ray-tests its path for hits
// and ends it on a hit or when its time runs out. Live shots are kept in
// firing order.
class BulletSystem : public XML, public SavedSystem, public Singleton<BulletSystem>
{
public:
    // Least game time between two hit tests of one shot, by scene kind.
    static constexpr float kTestIntervalLandscape = 0.05f;
    static constexpr float kTestIntervalStation = 0.001f;
    static constexpr float kTestIntervalOther = 0.1f;
    // Groups the hit ray meets: all but noncollidable, bullet, ghost, jump
    // space and trigger shapes.
    static constexpr uint32_t kHitRayGroups = 22247;
    // A shot deflected off a shield gun's shield, heard at most this often
    // per shield.
    static constexpr const char* kDeflectSound = "weapon/deflection/Electricity 8003_02_1.ogg";
    static constexpr float kDeflectSoundInterval = 0.3f;
    // The walk of one update ends at this many shots.
    static constexpr size_t kMaxBulletsPerUpdate = 9999;

    BulletSystem();
    ~BulletSystem() override;

    // Reads the descriptions from the description file.
    void Init();
    void LoadXML(const XmlElement& element) override;
    // The description of exactly that name; null (and an assertion) when
    // there is none.
    const BulletDesc* LookupBulletDesc(const std::string& name) const;

    // Once per frame after physics: shots, muzzle flashes, dying particles.
    void Update(float dt);
    void UpdateBullets(float dt);

    // Fires a shot of the weapon from the position along the direction at
    // an optional target; null when nothing was fired.
    Bullet* FireBullet(Mobile* shooter, Ogre::Vector3 position, Ogre::Vector3 direction, Mobile* target,
                       const WeaponStats& weapon, float charge, bool pushOutOfShooter, bool silent);
    // A bomb thrown on an arc from the start to land at the target position:
    // a person's held bomb leaves its hand and flies with the shot. Null
    // when nothing was thrown.
    Bullet* ThrowBomb(Mobile* thrower, MID targetMID, Ogre::Vector3 start, const Ogre::Vector3& targetPosition,
                      const WeaponStats& weapon);
    // A person's flame gun starts burning; no shot is made.
    void FireFlame(Mobile* person, const WeaponStats& weapon, const Ogre::Vector3& position);
    void PushOutOfShooter(Mobile* shooter, Ogre::Vector3& position) const;
    float GetBulletRange(const Scene* scene, const Mobile* shooter, const WeaponStats& weapon, const Mobile* target,
                         const Ogre::Vector3& position) const;
    Ogre::Vector3 GetBulletVelocity(const Mobile* shooter, const Ogre::Vector3& direction, const WeaponStats& weapon,
                                    float charge) const;
    void ApplyPlayerAutoAim(const Mobile* shooter, const Mobile* target, Bullet* bullet,
                            const WeaponStats& weapon) const;
    void SteerBullet(Bullet* bullet, float dt);

    // Ends one shot and frees it; the caller's pointer becomes null.
    void DestroyBullet(Bullet*& bullet, bool eraseFromSet);
    void DestroyAllBullets();
    // Forgets every shot and every scene object of the current scene
    // without touching the scene (which goes with them).
    void ClearAll();
    // Live shots in firing order.
    std::vector<Bullet*> GetBullets() const;
    // Live shots flying at the object, and the mean of where they came from.
    int CountIncomingBullets(MID mid, Ogre::Vector3* meanPosition) const;

    // Computer-run ships take turns with their missiles at one target: a
    // launch at it starts a wait of a random 5 to 15 seconds (7.5 on easy,
    // 4.125 on hard, at the least; 1.7 times as long on the way to the final
    // battle) during which no other computer-run ship launches at it.
    bool IsMissileTargetOnCooldown(MID mid);
    void StartMissileTargetCooldown(MID mid);
    void ClearMissileTargetCooldowns() { m_missileTargetCooldowns.clear(); }

    // Nothing of the shots is saved: an empty element. The missile waits
    // belong to the game left behind and go before a load.
    XmlElement SaveState() override { return XmlElement::Create("BulletSystem"); }
    void LoadState(const XmlElement& element) override {}
    void ResetState() override { ClearMissileTargetCooldowns(); }

    // Hits.
    bool ShouldTestCollision(const Scene* scene, const Bullet* bullet, bool force) const;
    bool TestBulletCollision(Bullet* bullet, Scene* scene, const Ogre::Vector3& newPosition, bool force);
    // After each physics step: the shots that fall under gravity take their
    // actors' places and are tested for hits.
    void UpdatePhysicsBullets();
    void OnBulletHitMobile(Bullet* bullet, Mobile* mobile, const Ogre::Vector3& point);
    void OnBulletHitBullet(Bullet* bullet, Bullet* other, const Ogre::Vector3& point);
    void OnBulletHitEntity(Bullet* bullet, Ogre::Entity* entity, const Ogre::Vector3& point);
    void OnBulletHitLandscape(Bullet* bullet, Landscape* landscape, const Ogre::Vector3& point);
    void OnBulletHitPagedGeometry(Bullet* bullet, const Ogre::Vector3& point);
    // True when the shield sent the shot back; there are no shield guns yet.
    bool OnBulletHitShield(MID shieldUser, Bullet* bullet, const Ogre::Vector3& point);
    // Marks the shot dead; outside the update walk it goes at once.
    void EndBullet(Bullet* bullet);
    // The one particle system that shows every hit's spark in the scene.
    void CreateImpactParticleSystem(Scene* scene);
    void CreateImpact(const Bullet* bullet, const Ogre::Vector3& point);

    // Looks and sounds.
    void GrowTrail(Bullet* bullet, float dt) const;
    bool IsAudible(const Ogre::Vector3& position, float fullVolumeDistance) const;
    void PlayFireSound(const WeaponStats& weapon, const Mobile* shooter, const Ogre::Vector3& position, bool isStellar,
                       float volumeOverride);
    void PlayWhoosh(const Ogre::Vector3& oldPosition, Bullet* bullet, const Ogre::Vector3& newPosition);
    void CreateMuzzleFlash(const std::string& material, const Ogre::Vector3& offset, const Mobile* mobile,
                           const Ogre::ColourValue& colour, float size);
    void UpdateMuzzleFlashes(float dt);
    void UpdateDetachedParticles();
    void SetBulletsVisible(bool visible);

    // Where the descriptions are read from.
    std::string m_descriptionPath;

private:
    struct MuzzleFlash
    {
        Ogre::Billboard* billboard = nullptr;
        Ogre::BillboardSet* set = nullptr;
        float timeToRemove = 0.0f;
        MID mobile = 0;
        Ogre::Vector3 offset = Ogre::Vector3::ZERO;
    };
    struct DetachedParticles
    {
        float timeToDestroy = 0.0f;
        particles::ParticleEffect* system = nullptr;
    };

    Ogre::BillboardSet* GetBulletSet(const BulletDesc& desc, bool head);
    Ogre::BillboardSet* GetSet(const std::string& name, const std::string& material, int renderQueue);
    Ogre::Billboard* CreateBillboard(const BulletDesc& desc, bool head, const Ogre::Vector3& position,
                                     const Ogre::Vector3& direction);
    // What a shot shows and plays as it flies: its head and trail, and on a
    // node of its own (made when the look needs one or always is set) its
    // ribbon trail, mesh, particles and flight sound.
    void CreateShotObjects(Bullet& bullet, const BulletDesc& desc, const Ogre::Vector3& position,
                           const Ogre::Vector3& direction, const Mobile* shooter, bool alwaysNode);
    Ogre::Billboard* CreateHeadBillboard(const BulletDesc& desc, const Ogre::Vector3& position,
                                         const Ogre::Vector3& direction);
    Ogre::Billboard* CreateTrailBillboard(const BulletDesc& desc, const Ogre::Vector3& position,
                                          const Ogre::Vector3& direction);
    Ogre::SceneNode* CreateBulletNode(const BulletDesc& desc, uint32_t serial, const Ogre::Vector3& position,
                                      bool force);
    Ogre::RibbonTrail* CreateRibbonTrail(const BulletDesc& desc, uint32_t serial, Ogre::SceneNode* node);
    Ogre::Entity* CreateBulletEntity(const BulletDesc& desc, uint32_t serial, Ogre::SceneNode* node);
    particles::ParticleEffect* CreateBulletParticles(const BulletDesc& desc, uint32_t serial, Ogre::SceneNode* node);
    // The flight sound on the node, louder when the camera watches the
    // shooter; 0 when the look has none.
    int PlayBulletSound(const BulletDesc& desc, Ogre::SceneNode* node, bool watched);
    void StopBulletSound(Bullet& bullet);
    // Ends what the shot shows: particles that the look leaves behind die out
    // on their node, the rest goes at once.
    void DestroyShotObjects(Bullet& bullet, const BulletDesc* desc);
    void DetachBulletParticles(Bullet& bullet);
    void DestroyBulletParticles(Bullet& bullet);
    void DestroyBulletNode(Bullet& bullet);
    void ExplodeBullet(Bullet* bullet, const Ogre::Vector3& point);
    // The shot of that serial when it is still alive.
    Bullet* FindLive(uint32_t serial) const;

    std::map<std::string, BulletDesc> m_descriptions;
    uint32_t m_bulletCounter = 0;
    // Live shots by firing order (the counter at firing), owned.
    std::map<uint32_t, Bullet*> m_bullets;
    bool m_updating = false;
    std::map<std::string, Ogre::BillboardSet*> m_billboardSets;
    std::list<DetachedParticles> m_detachedParticles;
    Ogre::ParticleSystem* m_impactParticles = nullptr;
    std::map<MID, float> m_missileTargetCooldowns;
    std::map<std::string, Ogre::BillboardSet*> m_muzzleFlashSets;
    std::list<MuzzleFlash> m_muzzleFlashes;
    float m_lastFireSoundTime = -1.0f;
    float m_lastWhooshTime = -1.0f;
};
