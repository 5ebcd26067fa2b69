#pragma once
#include <string>
#include <vector>

#include <OgreColourValue.h>
#include <OgreVector.h>

#include "ai/TargetQuery.h"
#include "objects/MobileData.h"

namespace Ogre
{
class BillboardChain;
class Bone;
class Entity;
class Frustum;
class SceneNode;
class TagPoint;
}
namespace physics
{
class Actor;
}
class WeaponStats;
namespace particles
{
class ParticleEffect;
}

// A person's part in fights: whether it is a troop or a mech, whether it is
// in combat, its target, where its shots leave its body, and the charge-up
// and held-bomb effects it shows.
class CombatData : public MobileData
{
public:
    explicit CombatData(Mobile* owner);
    CombatData(const CombatData& tmpl, Mobile* owner);
    ~CombatData() override;

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);
    bool OnAddToScene(Scene* scene) override;
    void OnRemoveFromScene() override;
    void OnSceneCleared() override;

    // The flame of a flame gun: burns for the weapon's time, and every
    // persons in front of the owner catch fire at each of its pulses.
    void StartFlame(const WeaponStats& weapon);
    // Each frame from the owner's update while a flame burns: the pulses
    // that are due, and the end of the flame.
    void UpdateFlame();
    bool IsFlameOn() const { return m_flameOn; }
    particles::ParticleEffect* GetFlameParticles() const { return m_flameParticles; }
    void DestroyFlame();
    // The effect a flame's pulse sets on the persons in its cone.
    static constexpr const char* kFlameEffect = "Ion Flame Effect";
    static constexpr float kFlameConeFar = 25.0f;
    static constexpr float kFlameConeDegrees = 30.0f;

    bool IsTroop() const { return m_isTroop; }
    // The AI's fight settings: whom it targets (only the player, or also
    // what is no person), at what distances it attacks and whether it backs
    // away from close targets.
    bool IsTargetPlayerOnly() const { return m_targetPlayerOnly; }
    bool AttacksNonPersons() const { return m_attacksNonPersons; }
    bool BacksAwayFromCloseTargets() const { return m_backAwayFromCloseTargets; }
    float GetAttackDistanceNear() const { return m_attackDistanceNear; }
    float GetAttackDistanceFar() const { return m_attackDistanceFar; }

    // Fire bursts of the AI's guns: a burst runs from its start for its
    // length (times the scale), then the gun pauses for the delay (times the
    // scale) after the burst's end.
    bool IsFireBurstStarted() const { return m_timeFireBurstStart != -1.0f; }
    bool IsInFireBurst(float scale) const;
    bool IsFireDelayOver(float scale) const;
    void StartFireBurst();
    void EndFireBurst();
    // The bursts last `burst` times as long and the pauses `delay` times.
    void ScaleFireTiming(float burst, float delay)
    {
        m_secFireBurst *= burst;
        m_secFireDelay *= delay;
    }
    // When the AI's melee blow was last weighed; -1 never.
    float GetTimeLastMeleeAttack() const { return m_timeLastMeleeAttack; }
    void SetTimeLastMeleeAttack(float time) { m_timeLastMeleeAttack = time; }
    // How far the person looks for targets.
    float GetDetectRadius() const { return m_detectRadius; }
    void SetDetectRadius(float radius) { m_detectRadius = radius; }
    // How long a target is kept before another may be chosen.
    float GetTimeMinSwitchTarget() const { return m_timeMinSwitchTarget; }
    float GetTimeLastMissileAttack() const { return m_timeLastMissileAttack; }
    void SetTimeLastMissileAttack(float time) { m_timeLastMissileAttack = time; }
    bool IsMech() const { return m_isMech; }
    bool IsInCombat() const { return m_inCombat; }
    void SetInCombat(bool inCombat) { m_inCombat = inCombat; }
    // The ships the person destroyed from a ship it flew.
    int GetShipKills() const { return m_shipKills; }
    void AddShipKill() { ++m_shipKills; }
    // Written by the person each frame.
    // Whether the person holds its shield up; blasts it faces do not reach
    // it. Raised and lowered by the shield gun.
    bool IsShieldRaised() const { return m_shieldRaised; }
    void SetShieldRaised(bool raised) { m_shieldRaised = raised; }
    bool IsTacticRunning() const { return m_tacticRunning; }
    void SetTacticRunning(bool running) { m_tacticRunning = running; }

    // What the person fights: an object of the current scene, or none. A
    // new target starts its tracking now.
    void SetTarget(MID target) { m_targetQuery.SetTarget(target); }
    MID GetTargetMID() const { return m_targetQuery.GetTargetMID(); }
    Mobile* GetTarget() const { return m_targetQuery.GetTarget(); }
    TargetQuery& GetTargetQuery() { return m_targetQuery; }

    // Where the next shot leaves the body, in model space, and the bone it
    // hangs on (null without one). Shots leave from the offsets in turn
    // unless keepIndex is asked; a charged shot leaves from the charged-gun
    // offset when there is one. Zero (and an assertion) without offsets.
    Ogre::Vector3 GetBulletOffset(const Ogre::Bone** muzzleBone, bool keepIndex, bool charged);
    Ogre::Vector3 GetAltBulletOffset(const Ogre::Bone** muzzleBone, bool keepIndex);
    bool HasAltBulletOffsets() const { return !m_altBulletOffsets.empty(); }
    bool HasBulletOffsets() const { return !m_bulletOffsets.empty(); }
    // The lists themselves, for tuning in the running game.
    std::vector<Ogre::Vector3>& GetBulletOffsets() { return m_bulletOffsets; }
    std::vector<Ogre::Vector3>& GetAltBulletOffsets() { return m_altBulletOffsets; }
    // The middle of the muzzles in model space: the mean of the bullet
    // offsets, each on its fire bone when there are bones. Zero (asserting)
    // without offsets.
    Ogre::Vector3 GetFireCentre() const;

    // The charge-up effect of a gun: restarted when it shows that template
    // already, else made at the next bullet offset and started.
    particles::ParticleEffect* StartChargeUpParticles(const std::string& templateName);
    particles::ParticleEffect* GetChargeUpParticles() const { return m_chargeUpParticles; }
    void DestroyChargeUpParticles();

    // The bomb shown in the hand before the throw.
    void SetHeldBomb(particles::ParticleEffect* bomb);
    particles::ParticleEffect* GetHeldBomb() const { return m_heldBomb; }
    void ClearHeldBomb() { m_heldBomb = nullptr; }
    void DestroyHeldBomb();

    // --- The tendril gun --------------------------------------------------
    // Up to three tendrils seek hostile targets, latch on and drain them.
    static constexpr int kTendrils = 3;
    static constexpr int kTendrilChainElements = 20;
    // Turns the tendrils on: no targets, nothing latched, the tips just in
    // front of the gun; shows them with their sounds. Asserts when they are
    // on already.
    void StartTendrils(const WeaponStats& weapon);
    // The chain, its node, the particles and the search cone; nothing when
    // they exist.
    void CreateTendrils(const WeaponStats& weapon);
    // Turns the tendrils off: hidden, their sounds stopped.
    void StopTendrils();
    void DestroyTendrils();
    bool AreTendrilsActive() const { return m_tendrilsActive; }
    // Each tendril by its index 0 to 2; any other index is refused (an
    // assertion; none, false or zero is answered).
    MID GetTendrilTarget(int index) const;
    void SetTendrilTarget(int index, MID target);
    bool IsTendrilLatched(int index) const;
    // With the camera on the owner, the drain sound plays while any tendril
    // is latched.
    void SetTendrilLatched(int index, bool latched, const WeaponStats& weapon);
    Ogre::Vector3 GetTendrilTip(int index) const;
    void SetTendrilTip(int index, const Ogre::Vector3& tip);
    float GetLastTendrilPulse() const { return m_lastTendrilPulse; }
    void SetLastTendrilPulse(float time) { m_lastTendrilPulse = time; }
    Ogre::SceneNode* GetTendrilNode() const { return m_tendrilNode; }
    Ogre::BillboardChain* GetTendrilChain() const { return m_tendrilChain; }
    Ogre::Frustum* GetTendrilCone() const { return m_tendrilCone; }
    static constexpr float kTendrilReach = 33.0f;

    // --- The ray ----------------------------------------------------------
    // The beam on bone "Bone24", turned toward the target (within 10 degrees
    // at random). False (asserting) without the bone or the target.
    bool CreateRayBeam(MID target);
    // The beam and its bone both exist.
    bool IsRayActive() const { return m_rayBeam && m_rayBone; }
    MID GetRayTarget() const { return m_rayTarget; }
    // Where the beam leaves the body, in the world; zero (asserting)
    // without its bone.
    Ogre::Vector3 GetRayOrigin() const;
    const Ogre::Vector3& GetRayDirection() const { return m_rayDirection; }
    // Turns the beam to a world direction.
    void SetRayDirection(const Ogre::Vector3& direction);
    // The beam runs along its length (z) as far as it reaches.
    void SetRayScale(const Ogre::Vector3& scale);
    Ogre::Entity* GetRayBeam() const { return m_rayBeam; }
    void DestroyRayEffect();
    static constexpr const char* kRayBone = "Bone24";

    // --- The shield gun ---------------------------------------------------
    // Raises the shield in front of the owner: its mesh, particles and
    // physics box. Nothing when it is up.
    void RaiseShield();
    void LowerShield();
    float GetShieldRaisedTime() const { return m_shieldRaisedTime; }
    // A bullet met the shield: the shader shows the impact.
    void SetShieldImpactTime(float time);
    // When a bullet's deflection off the shield was last heard; -1 never.
    float GetLastDeflectSound() const { return m_lastDeflectSound; }
    void SetLastDeflectSound(float time) { m_lastDeflectSound = time; }
    Ogre::Entity* GetShieldEntity() const { return m_shieldEntity; }
    Ogre::SceneNode* GetShieldNode() const { return m_shieldNode; }
    physics::Actor* GetShieldActor() const { return m_shieldActor; }
    void DestroyShield();
    // A burst of sparks on the owner as a shot glances off its shield: made
    // on first use, then restarted for each deflection.
    void PlayDeflect();
    particles::ParticleEffect* GetDeflectParticles() const { return m_deflectParticles; }
    void DestroyDeflectParticles();

    // The person's own blow, struck when it holds no melee weapon: its
    // damage, the factor on its reach and the tint its victims show.
    float GetMeleeDamage() const { return m_meleeDamage; }
    void SetMeleeDamage(float damage) { m_meleeDamage = damage; }
    float GetMeleeRangeMultiplier() const { return m_meleeRangeMultiplier; }
    const Ogre::ColourValue& GetMeleeDamageShaderColour() const { return m_meleeDamageShaderColour; }

private:
    // The owner's scene when it is the current one; null (asserting) else.
    Scene* CurrentSceneOfOwner() const;
    Ogre::Vector3 NextOffset(const std::vector<Ogre::Vector3>& offsets, const std::vector<std::string>& bones,
                             int& next, const Ogre::Bone** muzzleBone, bool keepIndex, const Ogre::Vector3* charged);

    bool m_isTroop = false;
    bool m_isMech = false;
    float m_timeLastTargetDetect = -1.0f;
    float m_detectInterval = 5.0f;
    float m_detectRadius = 300.0f;
    bool m_targetPlayerOnly = false;
    float m_timeMinSwitchTarget = 10.0f;
    float m_attackDistanceNear = 50.0f;
    float m_attackDistanceFar = 100.0f;
    bool m_backAwayFromCloseTargets = true;
    bool m_attacksNonPersons = true;
    float m_timeFireBurstStart = -1.0f;
    float m_timeFireBurstEnd = -1.0f;
    float m_secFireBurst = 1.0f;
    float m_secFireDelay = 2.0f;
    float m_timeLastMeleeAttack = -1.0f;
    float m_timeLastMissileAttack = -1.0f;
    bool m_inCombat = false;
    int m_shipKills = 0;
    bool m_tacticRunning = false;
    bool m_shieldRaised = false;
    TargetQuery m_targetQuery;
    std::vector<Ogre::Vector3> m_bulletOffsets;
    std::vector<std::string> m_fireBones;
    int m_nextBulletOffset = 0;
    std::vector<Ogre::Vector3> m_altBulletOffsets;
    std::vector<std::string> m_altFireBones;
    int m_nextAltBulletOffset = 0;
    Ogre::Vector3 m_chargedGunBulletOffset = Ogre::Vector3::ZERO;
    std::string m_chargeUpTemplate;
    particles::ParticleEffect* m_chargeUpParticles = nullptr;
    particles::ParticleEffect* m_heldBomb = nullptr;
    float m_meleeDamage = 0.0f;
    float m_meleeRangeMultiplier = 1.0f;
    Ogre::ColourValue m_meleeDamageShaderColour = Ogre::ColourValue::White;
    // The running flame: its template, whether it burns, since when, for
    // how long, how many pulses it has and the number of the next one.
    std::string m_flameTemplate;
    particles::ParticleEffect* m_flameParticles = nullptr;
    bool m_flameOn = false;
    float m_flameActivated = -1.0f;
    float m_flameDuration = 0.0f;
    int m_flamePulses = 0;
    int m_nextFlamePulse = 0;
    // The cone a pulse looks in, on the owner's node; made at the first
    // pulse.
    Ogre::Frustum* m_flameCone = nullptr;
    // The tendrils: whether they are on, the scene objects that show them,
    // each tendril's target, latch and tip, the last drain pulse and the
    // sounds.
    bool m_tendrilsActive = false;
    Ogre::BillboardChain* m_tendrilChain = nullptr;
    Ogre::SceneNode* m_tendrilNode = nullptr;
    particles::ParticleEffect* m_tendrilParticles = nullptr;
    Ogre::Frustum* m_tendrilCone = nullptr;
    MID m_tendrilTargets[kTendrils] = {0, 0, 0};
    bool m_tendrilLatched[kTendrils] = {false, false, false};
    Ogre::Vector3 m_tendrilTips[kTendrils] = {Ogre::Vector3::ZERO, Ogre::Vector3::ZERO, Ogre::Vector3::ZERO};
    float m_lastTendrilPulse = -1.0f;
    int m_tendrilLoopSound = 0;
    std::string m_tendrilDrainStream;
    void ResetTendrils();
    void StopTendrilSounds(float loopFade, float drainFade);
    // The ray: its beam, the bone's tag point it hangs on, its target and
    // its direction in the world.
    Ogre::Entity* m_rayBeam = nullptr;
    Ogre::TagPoint* m_rayBone = nullptr;
    MID m_rayTarget = 0;
    Ogre::Vector3 m_rayDirection = Ogre::Vector3::ZERO;
    // The shield gun's shield: since when it is up, its last impact, and its
    // mesh, node, particles and physics box.
    float m_shieldRaisedTime = -1.0f;
    float m_shieldImpactTime = -1.0f;
    float m_lastDeflectSound = -1.0f;
    Ogre::Entity* m_shieldEntity = nullptr;
    Ogre::SceneNode* m_shieldNode = nullptr;
    particles::ParticleEffect* m_shieldParticles = nullptr;
    physics::Actor* m_shieldActor = nullptr;
    particles::ParticleEffect* m_deflectParticles = nullptr;
    void SetShieldShaderTimes();
    std::string ShieldMaterialName() const;
    // One pulse: the persons in the cone catch fire.
    void FlamePulse();
    void SetFlameEmitting(bool on);
    void ResetFlame();
};
