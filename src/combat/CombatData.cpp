/*
 * Holds a mobile's fighting state and the visible effects that go with it: burst timing, muzzle
 * offsets, charge-up particles, a held bomb, flame, tendrils, ray beam and shield. Saved values
 * pass through the one Fields template, while effect objects are built on first use in the owner's
 * current scene. Flame, tendrils and shield are switched off or hidden between uses and then
 * started again. OnRemoveFromScene destroys the effects through the owner's scene, whereas
 * OnSceneCleared drops the pointers, since their objects are already gone. Times run on the game
 * clock, with -1 standing for "not set".
 */
#include "combat/CombatData.h"

#include <OgreBillboardChain.h>
#include <OgreBone.h>
#include <OgreControllerManager.h>
#include <OgreGpuProgramParams.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreSubEntity.h>
#include <OgreTagPoint.h>
#include <OgreTechnique.h>
#include <OgreEntity.h>
#include <OgreFrustum.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>

#include "combat/CombatSystem.h"
#include "combat/DetectSystem.h"
#include "combat/WeaponStats.h"
#include "core/TimeSystem.h"
#include "items/EffectSystem.h"
#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "objects/Mobile.h"
#include "world/UniverseSystem.h"
#include "items/Gun.h"
#include "objects/Person.h"
#include "physics/PhysicsFactory.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "platform/particles/ParticleEffect.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
// Charge-up effects and held bombs draw over the scene's transparent parts.
constexpr unsigned char kEffectRenderQueue = 90;
const char* const kDeflectParticles = "pu_bullet_deflect";
constexpr unsigned char kTendrilRenderQueue = 80;
constexpr unsigned char kShieldRenderQueue = 92;
constexpr unsigned char kRayRenderQueue = 93;
// A fresh tendril's tip, just in front of the gun.
const Ogre::Vector3 kTendrilRestTip(0.0f, 0.0f, -2.0f);

// Guards the tendril arrays for all the indexed accessors: a bad index asserts and the caller
// falls back to 0, false or a zero vector, or changes nothing.
bool ValidTendril(int index)
{
    if (index < 0 || index >= CombatData::kTendrils)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return true;
}

// Ogre's own running time, which advances apart from the game clock; SetShieldShaderTimes converts
// between the two. It is 0 while there is no controller manager.
float RenderClock()
{
    Ogre::ControllerManager* controllers = Ogre::ControllerManager::getSingletonPtr();
    return controllers ? controllers->getElapsedTime() : 0.0f;
}
}

CombatData::CombatData(Mobile* owner) : MobileData(MobileData_Combat), m_targetQuery(owner)
{
    m_owner = owner;
}

CombatData::CombatData(const CombatData& tmpl, Mobile* owner) : MobileData(MobileData_Combat), m_targetQuery(owner)
{
    m_owner = owner;
    // The owner is no entry in Fields, so each constructor sets it itself.
    FieldCopier::Copy(*this, tmpl);
}

// The scene objects went with the scene or were destroyed on leaving it;
// the flame cone is ours.
CombatData::~CombatData()
{
    // Both cones are null already after OnRemoveFromScene or OnSceneCleared, and deleting null
    // does nothing.
    delete m_flameCone;
    delete m_tendrilCone;
}

// The troop and mech flags, like the offsets, are saved only where they
// differ from the template's.
template <class Io>
void CombatData::Fields(Io& io)
{
    // The target is saved, never read back: a loaded person looks for its
    // fight afresh.
    if constexpr (Io::kWriting)
        io.Record("target_query", m_targetQuery, kNotCopied);
    io.Field("is_troop", m_isTroop, kDelta);
    io.Field("is_mech", m_isMech, kDelta);
    io.Field("time_last_target_detect", m_timeLastTargetDetect, kDelta);
    io.Field("detect_interval", m_detectInterval, kDelta);
    io.Field("detect_radius", m_detectRadius, kDelta);
    io.Field("m_bTargetPlayerOnly", m_targetPlayerOnly, kDelta);
    io.Field("time_min_switch_target", m_timeMinSwitchTarget, kDelta);
    io.Field("attack_distance_near", m_attackDistanceNear, kDelta);
    io.Field("attack_distance_far", m_attackDistanceFar, kDelta);
    io.Field("back_away_from_close_targets", m_backAwayFromCloseTargets, kDelta);
    io.Field("attacks_non_persons", m_attacksNonPersons, kDelta);
    // StartFireBurst and EndFireBurst set one of these two times and put the other back to -1, so
    // they have to be saved as a pair.
    io.Field("time_fire_burst_start", m_timeFireBurstStart, kDelta);
    io.Field("time_fire_burst_end", m_timeFireBurstEnd, kDelta);
    io.Field("sec_fire_burst", m_secFireBurst, kDelta);
    io.Field("sec_fire_delay", m_secFireDelay, kDelta);
    io.Field("time_last_melee_attack", m_timeLastMeleeAttack, kDelta);
    io.Field("time_last_missile_attack", m_timeLastMissileAttack, kDelta);
    // The particles are made again by the next charge; a copy starts with
    // none.
    io.Field("chargeup_particles", m_chargeUpTemplate, NotCopied(kDelta));
    io.Field("flame_particles", m_flameTemplate, kDelta);
    io.Field("flame_particles_on", m_flameOn, kDelta);
    io.Field("flame_activated", m_flameActivated, kDelta);
    io.Field("sec_flame_duration", m_flameDuration, kDelta);
    io.Field("detect_pulses", m_flamePulses, kDelta);
    io.Field("next_detect_pulse", m_nextFlamePulse, kDelta);
    io.List("bullet_offset", m_bulletOffsets, kDelta);
    // Bones pair with the offsets by index. This list may be the shorter one: offsets past its end
    // simply have no bone.
    io.List("fire_bone", m_fireBones, kDelta);
    // A copy doesn't take over the template's place in the muzzle cycle.
    io.Field("next_bullet_offset", m_nextBulletOffset, NotCopied(Omit(0)));
    io.List("alt_bullet_offset", m_altBulletOffsets, kDelta);
    io.List("alt_fire_bone", m_altFireBones, kDelta);
    io.Field("next_alt_bullet_offset", m_nextAltBulletOffset, NotCopied(Omit(0)));
    io.Field("charged_gun_bullet_offset", m_chargedGunBulletOffset, kDelta);
    io.Field("melee_damage", m_meleeDamage, kDelta);
    io.Field("melee_range_multiplier", m_meleeRangeMultiplier, kDelta);
    io.Field("melee_damage_shader_colour", m_meleeDamageShaderColour, kReadOnly);
    io.Field("in_combat", m_inCombat, kDelta);
    io.Field("ship_kills", m_shipKills, kDelta);
}

void CombatData::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement CombatData::SaveXML(const std::string& name)
{
    // What differs from the person's template is written; without one
    // there is nothing to compare with.
    const Mobile* tmpl = m_owner ? m_owner->GetDescriptor() : nullptr;
    const CombatData* tmplCombat = nullptr;
    // The cast rests on this type check. A template of any other kind leaves tmplCombat null and
    // ends in the bare element below.
    if (tmpl && tmpl->IsMobileType(MobileType_Person))
        tmplCombat = static_cast<const Person*>(tmpl)->GetCombatData();
    if (!tmplCombat)
    {
        GAME_ASSERT_FAIL();
        return XmlElement::Create(name);
    }
    return FieldWriter<CombatData>::Save(*this, name, tmplCombat);
}

// The scale stretches the burst length, not the clock: a burst begun at 10 with a length of 2 and
// a scale of 1.5 lasts up to and including 13.
bool CombatData::IsInFireBurst(float scale) const
{
    return m_timeFireBurstStart + m_secFireBurst * scale >= GameNow();
}

// With a burst ended at 13, a delay of 1 and a scale of 2, this turns true at 15. While a burst is
// running the end time is -1, so the answer says nothing about whether one is under way.
bool CombatData::IsFireDelayOver(float scale) const
{
    return m_timeFireBurstEnd + m_secFireDelay * scale <= GameNow();
}

// Can be called on every shot: only the first call sets the start, so a burst begun at 10 and
// called again at 11 is still measured from 10.
void CombatData::StartFireBurst()
{
    if (m_timeFireBurstStart != -1.0f)
        return;
    m_timeFireBurstStart = GameNow();
    m_timeFireBurstEnd = -1.0f;
}

// Repeated calls keep the first end time, so the delay that follows isn't drawn out by calling
// this each frame.
void CombatData::EndFireBurst()
{
    if (m_timeFireBurstEnd != -1.0f)
        return;
    m_timeFireBurstStart = -1.0f;
    m_timeFireBurstEnd = GameNow();
}

bool CombatData::OnAddToScene(Scene*)
{
    // DestroyHeldBomb removes the bomb's particles whenever the owner leaves a scene, so a person
    // entering one may need them made again.
    if (m_owner && m_owner->IsMobileType(MobileType_Person))
        CombatSystem::Get()->RestoreHeldBomb(static_cast<Person*>(m_owner));
    return true;
}

// Has to run while the owner still knows its scene. Each step below reaches the scene through the
// owner, and without it would only forget its pointer and leave the object behind in the scene
// manager.
void CombatData::OnRemoveFromScene()
{
    DestroyChargeUpParticles();
    DestroyFlame();
    DestroyTendrils();
    DestroyRayEffect();
    DestroyShield();
    DestroyDeflectParticles();
    DestroyHeldBomb();
}

// The scene manager has destroyed the effects already.
void CombatData::OnSceneCleared()
{
    m_chargeUpParticles = nullptr;
    m_chargeUpTemplate.clear();
    m_heldBomb = nullptr;
    m_flameParticles = nullptr;
    ResetFlame();
    // The cones are ours; the chain, nodes, particles, beam and shield went
    // with the scene manager, the shield's box with the physics scene.
    delete m_tendrilCone;
    m_tendrilCone = nullptr;
    delete m_flameCone;
    m_flameCone = nullptr;
    m_tendrilChain = nullptr;
    m_tendrilNode = nullptr;
    m_tendrilParticles = nullptr;
    ResetTendrils();
    // The drain stream is played by name and hangs on no node, so it is stopped here by name. The
    // loop sound was placed on the tendril node, and only its handle is forgotten.
    if (!m_tendrilDrainStream.empty())
        SoundSystem::Get()->StopSound(m_tendrilDrainStream, 0.5f);
    m_tendrilDrainStream.clear();
    m_tendrilLoopSound = 0;
    m_rayBeam = nullptr;
    m_rayBone = nullptr;
    m_rayTarget = 0;
    m_rayDirection = Ogre::Vector3::ZERO;
    m_shieldEntity = nullptr;
    m_shieldNode = nullptr;
    m_shieldParticles = nullptr;
    m_shieldActor = nullptr;
    m_deflectParticles = nullptr;
    m_shieldRaised = false;
    m_shieldRaisedTime = -1.0f;
    m_shieldImpactTime = -1.0f;
    // The shield's cloned material belongs to the material manager and outlives the scene. It is
    // removed so that the next RaiseShield finds the name free and can clone again.
    if (m_owner && Ogre::MaterialManager::getSingletonPtr() &&
        Ogre::MaterialManager::getSingleton().resourceExists(ShieldMaterialName(), Ogre::RGN_DEFAULT))
        Ogre::MaterialManager::getSingleton().remove(ShieldMaterialName(), Ogre::RGN_DEFAULT);
}

// A non-null result also promises a non-null owner with a scene node, which the callers use
// without checking again. An owner outside the current scene asserts and yields null.
Scene* CombatData::CurrentSceneOfOwner() const
{
    Scene* scene = m_owner ? m_owner->GetScene() : nullptr;
    if (!scene || !SceneSystem::Get()->IsCurrentScene(scene) || !m_owner->GetSceneNode())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return scene;
}

// Picks the muzzle for a shot and moves the index on to the next one, round and round. When
// muzzleBone comes back set, the offset is relative to that bone and the caller has to add the
// bone's position; when it is null, the offset stands alone.
Ogre::Vector3 CombatData::NextOffset(const std::vector<Ogre::Vector3>& offsets, const std::vector<std::string>& bones,
                                     int& next, const Ogre::Bone** muzzleBone, bool keepIndex,
                                     const Ogre::Vector3* charged)
{
    if (muzzleBone)
        *muzzleBone = nullptr;
    // An empty list fails here too, since 0 >= 0, which also keeps the modulo below from dividing
    // by zero.
    if (next < 0 || next >= static_cast<int>(offsets.size()))
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    // A charged offset of zero counts as not set and falls back to the normal muzzle. It replaces
    // only the offset: the bone and the step to the next muzzle still follow the index.
    const Ogre::Vector3 offset = charged && *charged != Ogre::Vector3::ZERO ? *charged : offsets[next];
    // A missing bone name, entity or skeleton isn't an error here; the caller just gets no bone.
    if (muzzleBone && next < static_cast<int>(bones.size()))
    {
        Ogre::Entity* entity = m_owner ? m_owner->GetEntity() : nullptr;
        if (entity && entity->hasSkeleton() && entity->getSkeleton()->hasBone(bones[next]))
            *muzzleBone = entity->getSkeleton()->getBone(bones[next]);
    }
    // With three offsets the index runs 0, 1, 2, 0. Callers that only want to look at the coming
    // muzzle pass keepIndex.
    if (!keepIndex)
        next = (next + 1) % static_cast<int>(offsets.size());
    return offset;
}

Ogre::Vector3 CombatData::GetBulletOffset(const Ogre::Bone** muzzleBone, bool keepIndex, bool charged)
{
    return NextOffset(m_bulletOffsets, m_fireBones, m_nextBulletOffset, muzzleBone, keepIndex,
                      charged ? &m_chargedGunBulletOffset : nullptr);
}

// Alternate fire has its own index, so it doesn't disturb the order of the main muzzles.
Ogre::Vector3 CombatData::GetAltBulletOffset(const Ogre::Bone** muzzleBone, bool keepIndex)
{
    return NextOffset(m_altBulletOffsets, m_altFireBones, m_nextAltBulletOffset, muzzleBone, keepIndex, nullptr);
}

// Averages the muzzle positions in the entity's own space, without touching the firing index.
// Offsets of (1,0,0) and (-1,0,0) on bones that both stand at (0,2,0) give (0,2,0).
Ogre::Vector3 CombatData::GetFireCentre() const
{
    if (m_bulletOffsets.empty())
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    const Ogre::Entity* entity = m_owner ? m_owner->GetEntity() : nullptr;
    const bool onBones = !m_fireBones.empty();
    // Bones are named but there is no skeleton to find them in. After the assert the loop goes on
    // with the bare offsets.
    if (onBones && (!entity || !entity->hasSkeleton()))
        GAME_ASSERT_FAIL();
    Ogre::Vector3 sum = Ogre::Vector3::ZERO;
    for (size_t i = 0; i < m_bulletOffsets.size(); ++i)
    {
        Ogre::Vector3 at = m_bulletOffsets[i];
        // An offset whose bone is missing still counts in the average, by its offset alone.
        if (onBones && entity && entity->hasSkeleton() && i < m_fireBones.size() &&
            entity->getSkeleton()->hasBone(m_fireBones[i]))
            at += entity->getSkeleton()->getBone(m_fireBones[i])->_getDerivedPosition();
        sum += at;
    }
    return sum / static_cast<float>(m_bulletOffsets.size());
}

particles::ParticleEffect* CombatData::StartChargeUpParticles(const std::string& templateName)
{
    Scene* scene = CurrentSceneOfOwner();
    if (!scene)
        return nullptr;
    if (m_chargeUpParticles && m_chargeUpTemplate == templateName)
    {
        // The same effect is started over rather than built again; the stop comes first so that a
        // charge begins from the start of the effect even if the last one is still playing.
        m_chargeUpParticles->Stop();
        m_chargeUpParticles->Start();
        return m_chargeUpParticles;
    }
    DestroyChargeUpParticles();
    const std::string name = m_owner->GetDebugName() + ": ChargeUpParticles";
    Ogre::SceneManager* manager = scene->GetSceneManager();
    Ogre::SceneNode* node = nullptr;
    // Ogre throws when a second node is made under an existing name, so a node left from an
    // earlier charge is used again, at the place it was first given.
    if (manager->hasSceneNode(name))
        node = manager->getSceneNode(name);
    else
    {
        const Ogre::Bone* bone = nullptr;
        // The list is checked first because GetBulletOffset asserts when there are no offsets.
        Ogre::Vector3 at = m_bulletOffsets.empty() ? Ogre::Vector3::ZERO : GetBulletOffset(&bone, false, true);
        // The node hangs on the owner's node and not on the bone. The bone's place is read once,
        // so later bone movement doesn't carry the effect along.
        if (bone)
            at += bone->_getDerivedPosition();
        node = m_owner->GetSceneNode()->createChildSceneNode(name, at);
    }
    m_chargeUpParticles = scene->Graph().CreateParticleSystem(name, templateName, node, true, 0.0f);
    if (!m_chargeUpParticles)
        return nullptr;
    m_chargeUpParticles->SetRenderQueueGroup(kEffectRenderQueue);
    // Kept beside the particles as the test for whether the next charge can use them again.
    m_chargeUpTemplate = templateName;
    return m_chargeUpParticles;
}

// The pointer is cleared even when there is no scene left to destroy the particles in, so a later
// charge never meets a stale one.
void CombatData::DestroyChargeUpParticles()
{
    if (!m_chargeUpParticles)
        return;
    if (Scene* scene = m_owner ? m_owner->GetScene() : nullptr)
        scene->Graph().DestroyParticleSystem(m_chargeUpParticles);
    m_chargeUpParticles = nullptr;
    m_chargeUpTemplate.clear();
}

void CombatData::PlayDeflect()
{
    Scene* scene = CurrentSceneOfOwner();
    if (!scene)
        return;
    // Made at the first deflection and kept until the owner leaves the scene; later deflections
    // only restart it.
    if (!m_deflectParticles)
    {
        m_deflectParticles = scene->Graph().CreateParticleSystem(
            m_owner->GetDebugName() + ": DeflectParticles", kDeflectParticles, m_owner->GetSceneNode(), false, 0.0f);
        if (!m_deflectParticles)
            return;
        m_deflectParticles->SetRenderQueueGroup(kEffectRenderQueue);
        m_deflectParticles->FastForward(0.0f);
    }
    m_deflectParticles->Stop();
    // A burst's emitters switch themselves off when their time is up: each
    // deflection gives them their time again.
    for (size_t i = 0; i < m_deflectParticles->GetNumEmitters(); ++i)
        m_deflectParticles->GetEmitter(i)->setEnabled(true);
    m_deflectParticles->Start();
}

void CombatData::DestroyDeflectParticles()
{
    if (!m_deflectParticles)
        return;
    if (Scene* scene = m_owner ? m_owner->GetScene() : nullptr)
        scene->Graph().DestroyParticleSystem(m_deflectParticles);
    m_deflectParticles = nullptr;
}

// Hands the particles over: from here on DestroyHeldBomb is what removes them. The previous bomb
// must be gone first, or its pointer would be overwritten and its particles left in the scene with
// nobody to destroy them.
void CombatData::SetHeldBomb(particles::ParticleEffect* bomb)
{
    GAME_ASSERT(!m_heldBomb);
    m_heldBomb = bomb;
}

void CombatData::DestroyHeldBomb()
{
    if (!m_heldBomb)
        return;
    if (Scene* scene = m_owner ? m_owner->GetScene() : nullptr)
        scene->Graph().DestroyParticleSystem(m_heldBomb);
    m_heldBomb = nullptr;
}

// --- Flame ------------------------------------------------------------------

void CombatData::StartFlame(const WeaponStats& weapon)
{
    Scene* scene = CurrentSceneOfOwner();
    if (!scene)
        return;
    const GunHandling& handling = weapon.m_handling;
    // These are set before the test for a running flame, so firing again renews the time without
    // restarting the particles: a 3 second flame renewed after 2 seconds burns for 5 in all.
    m_flameActivated = TimeSystem::Get()->GetGameTime();
    m_flameDuration = handling.m_flameDurationSec;
    m_flamePulses = handling.m_flameDetectPulses;
    // Pulses count from 1, so the first one comes an interval after the start and not at once.
    // With 4 pulses in 2 seconds they fall due at 0.5, 1, 1.5 and 2.
    m_nextFlamePulse = 1;
    if (m_flameOn)
        return;
    m_flameOn = true;
    // Particles of the same template are kept from the last flame; a weapon with another template
    // needs its own.
    if (m_flameParticles && m_flameTemplate != handling.m_flameParticles)
    {
        scene->Graph().DestroyParticleSystem(m_flameParticles);
        m_flameParticles = nullptr;
    }
    if (!m_flameParticles)
    {
        const std::string name = m_owner->GetDebugName() + ": GunParticles";
        Ogre::SceneManager* manager = scene->GetSceneManager();
        Ogre::SceneNode* node = nullptr;
        if (manager->hasSceneNode(name))
            node = manager->getSceneNode(name);
        else
        {
            // In front of the chest, by the owner's size (persons face -Z).
            const float r = m_owner->GetBoundingRadius();
            node = m_owner->GetSceneNode()->createChildSceneNode(name, Ogre::Vector3(0.0f, 2.0f * r / 3.0f, -r));
        }
        m_flameParticles = scene->Graph().CreateParticleSystem(name, handling.m_flameParticles, node, true, 0.0f);
        if (!m_flameParticles)
            return;
        m_flameParticles->SetRenderQueueGroup(kEffectRenderQueue);
        m_flameTemplate = handling.m_flameParticles;
    }
    // Kept particles still have their emitters off from the end of the last flame, so they are
    // switched on here for new and old ones alike.
    SetFlameEmitting(true);
}

void CombatData::SetFlameEmitting(bool on)
{
    if (!m_flameParticles)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    for (size_t i = 0; i < m_flameParticles->GetNumEmitters(); ++i)
        if (Ogre::ParticleEmitter* emitter = m_flameParticles->GetEmitter(i))
            emitter->setEnabled(on);
}

// Meant to be called each frame; it does nothing unless a flame is burning. The test for a pulse
// count above 0 also keeps the division from running into zero.
void CombatData::UpdateFlame()
{
    if (!m_flameOn)
        return;
    const float now = TimeSystem::Get()->GetGameTime();
    // One pulse a frame at most: slow frames catch up in the frames after.
    if (m_flamePulses > 0 && m_flameActivated + m_nextFlamePulse * m_flameDuration / m_flamePulses <= now)
    {
        // The pulse comes before the test for the end, because the last pulse falls due at the
        // very moment the flame runs out and would otherwise be lost.
        FlamePulse();
        ++m_nextFlamePulse;
    }
    if (m_flameActivated + m_flameDuration <= now)
    {
        m_flameActivated = -1.0f;
        m_flameOn = false;
        // Only the emitters stop: particles already in the air live out their time, and the system
        // stays for the next flame.
        SetFlameEmitting(false);
    }
}

// Applies the flame effect to each person inside a cone in front of the owner. Ogre frustums look
// down -Z, which is also the way persons face, so hanging the cone on the owner's node is enough
// to aim it.
void CombatData::FlamePulse()
{
    Ogre::SceneNode* node = m_owner ? m_owner->GetSceneNode() : nullptr;
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!m_flameCone)
    {
        m_flameCone = new Ogre::Frustum(m_owner->GetDebugName() + ": FlameCone");
        m_flameCone->setNearClipDistance(0.1f);
        m_flameCone->setFarClipDistance(kFlameConeFar);
        m_flameCone->setFOVy(Ogre::Degree(kFlameConeDegrees));
        m_flameCone->setAspectRatio(1.0f);
    }
    // Ogre refuses to attach an object that already has a parent, so a cone on another node is
    // taken off first.
    if (m_flameCone->getParentSceneNode() != node)
    {
        if (m_flameCone->isAttached())
            m_flameCone->detachFromParent();
        node->attachObject(m_flameCone);
    }
    // The owner stands at the tip of its own cone and is left out by name. Its id and faction go
    // along with the effect.
    for (Mobile* mobile : DetectSystem::Get()->QueryMobilesInFrustum(*m_flameCone))
        if (mobile != m_owner && mobile->IsMobileType(MobileType_Person))
            EffectSystem::Get()->ApplyEffect(mobile, kFlameEffect, m_owner->GetMID(), m_owner->GetFaction());
}

// Resets the values only. The particles and the cone are left to the callers, which either destroy
// them or know they are gone.
void CombatData::ResetFlame()
{
    m_flameTemplate.clear();
    m_flameOn = false;
    m_flameActivated = -1.0f;
    m_flameDuration = 0.0f;
    m_flamePulses = 0;
    m_nextFlamePulse = 0;
}

void CombatData::DestroyFlame()
{
    if (m_flameParticles)
        if (Scene* scene = m_owner ? m_owner->GetScene() : nullptr)
            scene->Graph().DestroyParticleSystem(m_flameParticles);
    m_flameParticles = nullptr;
    // An Ogre movable object takes itself off its parent when deleted, so the cone needs no
    // detaching first.
    delete m_flameCone;
    m_flameCone = nullptr;
    ResetFlame();
}

// --- Tendrils ---------------------------------------------------------------

MID CombatData::GetTendrilTarget(int index) const
{
    // 0 means no target, and is also the answer for a bad index.
    return ValidTendril(index) ? m_tendrilTargets[index] : 0;
}

void CombatData::SetTendrilTarget(int index, MID target)
{
    if (ValidTendril(index))
        m_tendrilTargets[index] = target;
}

bool CombatData::IsTendrilLatched(int index) const
{
    return ValidTendril(index) && m_tendrilLatched[index];
}

Ogre::Vector3 CombatData::GetTendrilTip(int index) const
{
    return ValidTendril(index) ? m_tendrilTips[index] : Ogre::Vector3::ZERO;
}

void CombatData::SetTendrilTip(int index, const Ogre::Vector3& tip)
{
    if (ValidTendril(index))
        m_tendrilTips[index] = tip;
}

// Records the latch and keeps one drain sound for all tendrils together. Latching 0 and 1 and then
// freeing 0 leaves the stream playing; freeing 1 as well fades it out.
void CombatData::SetTendrilLatched(int index, bool latched, const WeaponStats& weapon)
{
    if (!ValidTendril(index))
        return;
    m_tendrilLatched[index] = latched;
    // The flag is already set by now, as it counts for every owner; only the sound depends on
    // whether the camera is watching this one.
    if (!m_owner || !CameraSystem::Get()->IsWatching(m_owner))
        return;
    SoundSystem* sound = SoundSystem::Get();
    const bool anyLatched = m_tendrilLatched[0] || m_tendrilLatched[1] || m_tendrilLatched[2];
    const std::string& drain = weapon.m_handling.m_soundTendrilDrain;
    if (anyLatched && !drain.empty())
    {
        // The stream is started only if it is a different one or has stopped by itself, so a
        // second tendril latching on doesn't make it begin again.
        if (m_tendrilDrainStream != drain || !sound->IsSoundStreamActive(drain))
            sound->PlaySoundStream(drain, SoundSystem::Group3D, true, 0.4f);
        m_tendrilDrainStream = drain;
    }
    else if (!anyLatched && !m_tendrilDrainStream.empty())
    {
        sound->StopSound(m_tendrilDrainStream, 1.5f);
        m_tendrilDrainStream.clear();
    }
}

// Clears the values but leaves the chain, node, particles and sounds alone.
void CombatData::ResetTendrils()
{
    m_tendrilsActive = false;
    for (int i = 0; i < kTendrils; ++i)
    {
        m_tendrilTargets[i] = 0;
        m_tendrilLatched[i] = false;
        m_tendrilTips[i] = kTendrilRestTip;
    }
    m_lastTendrilPulse = -1.0f;
}

// The chain stands for the whole set: once it exists, the node and the cone do too, and nothing is
// built again until DestroyTendrils or OnSceneCleared.
void CombatData::CreateTendrils(const WeaponStats& weapon)
{
    if (m_tendrilChain)
        return;
    Scene* scene = CurrentSceneOfOwner();
    if (!scene)
        return;
    const GunHandling& handling = weapon.m_handling;
    const std::string name = m_owner->GetDebugName() + ": Tendril";
    Ogre::SceneManager* manager = scene->GetSceneManager();
    m_tendrilChain = manager->createBillboardChain(name);
    // One chain object holds a strand for each tendril, so they share a node and a material.
    m_tendrilChain->setNumberOfChains(kTendrils);
    m_tendrilChain->setMaxChainElements(kTendrilChainElements);
    if (!handling.m_tendrilMaterial.empty())
        m_tendrilChain->setMaterialName(handling.m_tendrilMaterial);
    m_tendrilChain->setRenderQueueGroup(kTendrilRenderQueue);
    m_tendrilNode = manager->hasSceneNode(name)
                        ? manager->getSceneNode(name)
                        : m_owner->GetSceneNode()->createChildSceneNode(name, Ogre::Vector3(0.0f, 0.0f, -0.5f) -
                                                                                  m_owner->GetPositionOffset());
    m_tendrilNode->attachObject(m_tendrilChain);
    if (!handling.m_tendrilParticles.empty())
    {
        m_tendrilParticles = scene->Graph().CreateParticleSystem(
            m_owner->GetDebugName() + ": TendrilParticles", handling.m_tendrilParticles, m_tendrilNode, false, 0.0f);
        if (m_tendrilParticles)
            m_tendrilParticles->SetRenderQueueGroup(kEffectRenderQueue);
    }
    // Made with new rather than by the scene manager, so this class has to delete it. On the
    // tendril node it turns with the owner.
    m_tendrilCone = new Ogre::Frustum(m_owner->GetDebugName() + ": TendrilCone");
    m_tendrilCone->setNearClipDistance(1.0f);
    m_tendrilCone->setFarClipDistance(kTendrilReach);
    m_tendrilCone->setFOVy(Ogre::Degree(60.0f));
    m_tendrilCone->setAspectRatio(1.0f);
    m_tendrilNode->attachObject(m_tendrilCone);
}

// Must be paired with StopTendrils: a second start while the tendrils are active asserts and
// changes nothing.
void CombatData::StartTendrils(const WeaponStats& weapon)
{
    if (m_tendrilsActive)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ResetTendrils();
    // Comes after ResetTendrils, which clears this flag.
    m_tendrilsActive = true;
    // Any earlier sounds are cut without a fade before a new loop starts, since its handle would
    // take the place of the old one and leave that loop beyond stopping.
    StopTendrilSounds(0.0f, 0.0f);
    CreateTendrils(weapon);
    if (m_tendrilChain)
    {
        // The chain may be left over from the last use, and would show its old strands for a
        // moment if they weren't cleared.
        m_tendrilChain->clearAllChains();
        m_tendrilChain->setVisible(true);
    }
    if (m_tendrilParticles)
    {
        m_tendrilParticles->GetSystem()->setVisible(true);
        m_tendrilParticles->Start();
    }
    if (!m_tendrilNode)
        return;
    const GunHandling& handling = weapon.m_handling;
    SoundSystem* sound = SoundSystem::Get();
    if (!handling.m_soundTendrilActivate.empty())
        sound->PlaySound3DOnNode(handling.m_soundTendrilActivate, m_tendrilNode, 10.0f, 0.6f, 0.6f, false,
                                 SoundSystem::Group3D, 0.0f, 0.0f);
    // This sound loops until it is stopped, so its handle is kept for StopTendrilSounds; the
    // activation sound ends by itself.
    if (!handling.m_soundTendrilLoop.empty())
        m_tendrilLoopSound = sound->PlaySound3DOnNode(handling.m_soundTendrilLoop, m_tendrilNode, 10.0f, 0.6f, 0.5f,
                                                      true, SoundSystem::Group3D, 0.0f, 0.0f);
}

// Can be called with nothing playing: the handle and the stream name are cleared after each stop,
// so a sound isn't stopped twice.
void CombatData::StopTendrilSounds(float loopFade, float drainFade)
{
    SoundSystem* sound = SoundSystem::Get();
    if (m_tendrilLoopSound)
        sound->StopSound3D(m_tendrilLoopSound, loopFade);
    m_tendrilLoopSound = 0;
    if (!m_tendrilDrainStream.empty())
        sound->StopSound(m_tendrilDrainStream, drainFade);
    m_tendrilDrainStream.clear();
}

// Hides the effects and keeps them for the next StartTendrils. Targets, tips and latch flags hold
// their last values until that start resets them.
void CombatData::StopTendrils()
{
    m_tendrilsActive = false;
    if (m_tendrilChain)
        m_tendrilChain->setVisible(false);
    if (m_tendrilParticles)
    {
        m_tendrilParticles->Stop();
        m_tendrilParticles->GetSystem()->setVisible(false);
    }
    StopTendrilSounds(1.0f, 1.5f);
}

// Takes the attached objects away before the node they hang on. Without a scene the scene
// manager's objects can't be reached, and only the pointers are dropped.
void CombatData::DestroyTendrils()
{
    Scene* scene = m_owner ? m_owner->GetScene() : nullptr;
    Ogre::SceneManager* manager = scene ? scene->GetSceneManager() : nullptr;
    if (m_tendrilParticles && scene)
        scene->Graph().DestroyParticleSystem(m_tendrilParticles);
    m_tendrilParticles = nullptr;
    if (m_tendrilCone && m_tendrilCone->isAttached())
        m_tendrilCone->detachFromParent();
    delete m_tendrilCone;
    m_tendrilCone = nullptr;
    delete m_flameCone;
    m_flameCone = nullptr;
    if (m_tendrilChain && manager)
        manager->destroyBillboardChain(m_tendrilChain);
    m_tendrilChain = nullptr;
    if (m_tendrilNode && manager)
    {
        // Sounds placed on the node have to end before it is destroyed, or they would be left tied
        // to a node that no longer exists.
        SoundSystem::Get()->StopSoundsOnNode(m_tendrilNode);
        manager->destroySceneNode(m_tendrilNode);
    }
    m_tendrilNode = nullptr;
    ResetTendrils();
    StopTendrilSounds(0.3f, 0.5f);
}

// --- Ray --------------------------------------------------------------------

bool CombatData::CreateRayBeam(MID target)
{
    // Aims the beam at a target, building it the first time and using it again afterwards. It
    // returns false when the target is not in the scene or the owner has no ray bone.
    Scene* scene = CurrentSceneOfOwner();
    if (!scene)
        return false;
    Mobile* targetMobile = scene->GetMobile(target);
    Ogre::Entity* entity = m_owner->GetEntity();
    if (!targetMobile || !entity || !entity->hasSkeleton() || !entity->getSkeleton()->hasBone(kRayBone))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (!m_rayBeam)
    {
        m_rayBeam = scene->GetSceneManager()->createEntity("Ray: " + m_owner->GetDebugName(), "RayBeam.mesh");
        m_rayBeam->setRenderQueueGroup(kRayRenderQueue);
        // The tag point returned here is what the beam is turned and stretched by; attaching to a
        // bone that doesn't exist would throw, hence the check above.
        m_rayBone = entity->attachObjectToBone(kRayBone, m_rayBeam);
    }
    // SetRayScale may have stretched the tag point during the last ray.
    m_rayBone->setScale(Ogre::Vector3::UNIT_SCALE);
    m_rayTarget = target;
    // GetRayOrigin needs m_rayBone, so the aim can only be worked out once the beam is attached.
    const Ogre::Vector3 wanted = targetMobile->GetPosition() - GetRayOrigin();
    // The beam leaves a little off its aim and turns onto it.
    const float off = MathUtil::RangeRandom(0.0f, 10.0f);
    SetRayDirection(CombatSystem::Deviate(wanted, off));
    return true;
}

// Takes the bone's position from the skeleton's space into the world through the full transform of
// the entity's node. A set m_rayBone stands for the skeleton and bone checks already made in
// CreateRayBeam, so they aren't repeated.
Ogre::Vector3 CombatData::GetRayOrigin() const
{
    Ogre::Entity* entity = m_owner ? m_owner->GetEntity() : nullptr;
    if (!m_rayBone || !entity || !entity->getParentSceneNode())
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    const Ogre::Bone* bone = entity->getSkeleton()->getBone(kRayBone);
    return entity->getParentSceneNode()->_getFullTransform() * bone->_getDerivedPosition();
}

void CombatData::SetRayDirection(const Ogre::Vector3& direction)
{
    // Stored first, so GetRayOrigin's checks and those below don't decide whether the direction is
    // remembered.
    m_rayDirection = direction;
    Ogre::Entity* entity = m_owner ? m_owner->GetEntity() : nullptr;
    if (!m_rayBone || !entity || !entity->getParentSceneNode())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The tag point hangs below the bone, which hangs below the entity's
    // node: take their turns off the world turn.
    const Ogre::Bone* bone = entity->getSkeleton()->getBone(kRayBone);
    const Ogre::Quaternion parent =
        entity->getParentSceneNode()->_getDerivedOrientation() * bone->_getDerivedOrientation();
    // The unturned beam points down -Z. Its local turn is the parent's inverse times this one: if
    // the parent is already turned 90 degrees about Y and the beam should be too, the two cancel
    // and nothing is left to add.
    const Ogre::Quaternion world = Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(direction.normalisedCopy());
    m_rayBone->setOrientation(parent.Inverse() * world);
}

void CombatData::SetRayScale(const Ogre::Vector3& scale)
{
    if (!m_rayBone)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_rayBone->setScale(scale);
}

void CombatData::DestroyRayEffect()
{
    if (m_rayBeam)
    {
        Ogre::Entity* entity = m_owner ? m_owner->GetEntity() : nullptr;
        // The entity is taken off the bone before it is destroyed. Detaching gives the tag point
        // back to the skeleton, so m_rayBone is no longer valid and is cleared with the beam.
        if (entity && m_rayBeam->isAttached())
            entity->detachObjectFromBone(m_rayBeam);
        if (Scene* scene = m_owner ? m_owner->GetScene() : nullptr)
            if (Ogre::SceneManager* manager = scene->GetSceneManager())
                manager->destroyEntity(m_rayBeam);
    }
    m_rayBeam = nullptr;
    m_rayBone = nullptr;
    m_rayTarget = 0;
    m_rayDirection = Ogre::Vector3::ZERO;
}

// --- Shield gun -------------------------------------------------------------

std::string CombatData::ShieldMaterialName() const
{
    // Named after the owner so that each shield has a material of its own. The owner must not be
    // null, which callers check beforehand.
    return "ShieldGun: " + m_owner->GetDebugName();
}

void CombatData::RaiseShield()
{
    if (m_shieldRaised)
        return;
    Scene* scene = CurrentSceneOfOwner();
    if (!scene)
        return;
    const float now = TimeSystem::Get()->GetGameTime();
    m_shieldRaised = true;
    m_shieldRaisedTime = now;
    m_shieldImpactTime = -1.0f;
    // Entity, material, node and particles are made at the first raise only; LowerShield hides or
    // stops them for the next one.
    if (!m_shieldEntity)
    {
        const std::string name = m_owner->GetDebugName() + ": Shield";
        Ogre::SceneManager* manager = scene->GetSceneManager();
        m_shieldEntity = manager->createEntity(name, "CombatShield.mesh");
        m_shieldEntity->setRenderQueueGroup(kShieldRenderQueue);
        Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
        // The shader times are stored in the material, so a shared one would show one shield's
        // hits on all of them. A clone that is still there means an earlier shield wasn't cleaned
        // up; it asserts, and the entity keeps the mesh's own material.
        if (materials.resourceExists(ShieldMaterialName(), Ogre::RGN_DEFAULT))
            GAME_ASSERT_FAIL();
        else if (m_shieldEntity->getNumSubEntities() > 0 && m_shieldEntity->getSubEntity(0)->getMaterial())
            m_shieldEntity->getSubEntity(0)->setMaterial(
                m_shieldEntity->getSubEntity(0)->getMaterial()->clone(ShieldMaterialName()));
        Ogre::SceneNode* ownerNode = m_owner->GetSceneNode();
        // A child's position is multiplied by its parent's scale, so the wanted distance is
        // divided by it first: 3 units ahead of an owner scaled by 2 is stored as 1.5.
        const Ogre::Vector3 at =
            (Ogre::Vector3(0.0f, 0.0f, -m_owner->GetLengthPlusHalfWidth()) - m_owner->GetPositionOffset()) /
            ownerNode->getScale();
        m_shieldNode =
            manager->hasSceneNode(name) ? manager->getSceneNode(name) : ownerNode->createChildSceneNode(name, at);
        m_shieldNode->attachObject(m_shieldEntity);
        m_shieldParticles = scene->Graph().CreateParticleSystem(m_owner->GetDebugName() + ": ShieldParticles",
                                                                "pu_CombatShield", m_shieldNode, false, 0.0f);
    }
    m_shieldEntity->setVisible(true);
    if (m_shieldParticles)
        m_shieldParticles->Start();
    // Needs the raise time and the cloned material, both of which are in place by now.
    SetShieldShaderTimes();
    // Unlike the visible parts, the physics actor isn't kept between raises: LowerShield releases
    // it, so it is there only while the shield is up.
    if (!m_shieldActor)
        m_shieldActor = PhysicsFactory::Get()->CreateShieldActor(m_owner, scene);
}

// Works on a shield that was never raised too, as each part is checked first; DestroyShield relies
// on this.
void CombatData::LowerShield()
{
    m_shieldRaisedTime = -1.0f;
    m_shieldImpactTime = -1.0f;
    m_shieldRaised = false;
    if (m_shieldEntity)
        m_shieldEntity->setVisible(false);
    if (m_shieldParticles)
        m_shieldParticles->Stop();
    if (m_shieldActor)
        PhysicsFactory::Get()->ReleaseShieldActor(m_shieldActor);
    m_shieldActor = nullptr;
}

// Takes a time on the game clock, and passes it to the shader at once.
void CombatData::SetShieldImpactTime(float time)
{
    m_shieldImpactTime = time;
    SetShieldShaderTimes();
}

// Turns game times into the render clock by carrying over their age. Raised at 50 with the game at
// 52 and the render clock at 120, the shader gets 118. An impact time of -1 becomes an age of 53
// and gives 67, a hit long past.
void CombatData::SetShieldShaderTimes()
{
    if (!m_shieldEntity)
        return;
    const float now = TimeSystem::Get()->GetGameTime();
    const float clock = RenderClock();
    for (unsigned i = 0; i < m_shieldEntity->getNumSubEntities(); ++i)
    {
        const Ogre::MaterialPtr& material = m_shieldEntity->getSubEntity(i)->getMaterial();
        Ogre::Technique* technique = material ? material->getBestTechnique() : nullptr;
        // Ogre sorts out the usable techniques when a material is loaded, so a fresh clone has
        // none until then.
        if (!technique && material)
        {
            material->load();
            technique = material->getBestTechnique();
        }
        Ogre::Pass* pass = technique && technique->getNumPasses() > 0 ? technique->getPass(0) : nullptr;
        if (!pass || !pass->hasFragmentProgram())
            continue;
        Ogre::GpuProgramParametersSharedPtr params = pass->getFragmentProgramParameters();
        if (!params)
            continue;
        // Setting a constant the program doesn't have would throw, so materials without these two
        // are passed over.
        if (params->_findNamedConstantDefinition("timeActivated"))
            params->setNamedConstant("timeActivated", clock - (now - m_shieldRaisedTime));
        if (params->_findNamedConstantDefinition("timeBulletImpact"))
            params->setNamedConstant("timeBulletImpact", clock - (now - m_shieldImpactTime));
    }
}

// Lowering comes first because it releases the physics actor and stops the particles while they
// still exist.
void CombatData::DestroyShield()
{
    LowerShield();
    Scene* scene = m_owner ? m_owner->GetScene() : nullptr;
    Ogre::SceneManager* manager = scene ? scene->GetSceneManager() : nullptr;
    if (m_shieldParticles && scene)
        scene->Graph().DestroyParticleSystem(m_shieldParticles);
    m_shieldParticles = nullptr;
    if (m_shieldEntity && manager)
        manager->destroyEntity(m_shieldEntity);
    m_shieldEntity = nullptr;
    // The node goes after the entity and particles that hang on it.
    if (m_shieldNode && manager)
        manager->destroySceneNode(m_shieldNode);
    m_shieldNode = nullptr;
    // Removed once the entity using it is gone, so that the next shield of this owner can clone
    // under the same name.
    if (m_owner && Ogre::MaterialManager::getSingletonPtr() &&
        Ogre::MaterialManager::getSingleton().resourceExists(ShieldMaterialName(), Ogre::RGN_DEFAULT))
        Ogre::MaterialManager::getSingleton().remove(ShieldMaterialName(), Ogre::RGN_DEFAULT);
}
