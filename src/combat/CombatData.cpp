#include "combat/CombatData.h"

#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreFrustum.h>
#include <OgreParticleEmitter.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>

#include "combat/CombatSystem.h"
#include "combat/DetectSystem.h"
#include "combat/WeaponStats.h"
#include "core/TimeSystem.h"
#include "items/EffectSystem.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/Mobile.h"
#include "core/UniverseSystem.h"
#include "items/EquipmentSystem.h"
#include "items/Gun.h"
#include "objects/Person.h"
#include "platform/particles/ParticleEffect.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
// Charge-up effects and held bombs draw over the scene's transparent parts.
constexpr unsigned char kEffectRenderQueue = 90;
}

CombatData::CombatData(Mobile* owner) : MobileData(MobileData_Combat)
{
    m_owner = owner;
}

CombatData::CombatData(const CombatData& tmpl, Mobile* owner)
    : MobileData(MobileData_Combat), m_isTroop(tmpl.m_isTroop), m_isMech(tmpl.m_isMech), m_inCombat(tmpl.m_inCombat),
      m_bulletOffsets(tmpl.m_bulletOffsets), m_fireBones(tmpl.m_fireBones), m_altBulletOffsets(tmpl.m_altBulletOffsets),
      m_altFireBones(tmpl.m_altFireBones), m_chargedGunBulletOffset(tmpl.m_chargedGunBulletOffset),
      m_meleeDamage(tmpl.m_meleeDamage), m_meleeRangeMultiplier(tmpl.m_meleeRangeMultiplier),
      m_meleeDamageShaderColour(tmpl.m_meleeDamageShaderColour), m_flameTemplate(tmpl.m_flameTemplate),
      m_flameOn(tmpl.m_flameOn), m_flameActivated(tmpl.m_flameActivated), m_flameDuration(tmpl.m_flameDuration),
      m_flamePulses(tmpl.m_flamePulses), m_nextFlamePulse(tmpl.m_nextFlamePulse)
{
    m_owner = owner;
}

// The scene objects went with the scene or were destroyed on leaving it;
// the flame cone is ours.
CombatData::~CombatData()
{
    delete m_flameCone;
}

// A template's kind flags come back from the template: they are never saved.
// The offsets are saved only where they differ from the template's.
template <class Io>
void CombatData::Fields(Io& io)
{
    io.Field("is_troop", m_isTroop, kReadOnly);
    io.Field("is_mech", m_isMech, kReadOnly);
    io.List("bullet_offset", m_bulletOffsets, kDelta);
    io.List("fire_bone", m_fireBones, kDelta);
    io.Field("next_bullet_offset", m_nextBulletOffset, Omit(0));
    io.List("alt_bullet_offset", m_altBulletOffsets, kDelta);
    io.List("alt_fire_bone", m_altFireBones, kDelta);
    io.Field("next_alt_bullet_offset", m_nextAltBulletOffset, Omit(0));
    io.Field("charged_gun_bullet_offset", m_chargedGunBulletOffset, kDelta);
    io.Field("flame_particles", m_flameTemplate, kDelta);
    io.Field("flame_particles_on", m_flameOn, kDelta);
    io.Field("flame_activated", m_flameActivated, kDelta);
    io.Field("sec_flame_duration", m_flameDuration, kDelta);
    io.Field("detect_pulses", m_flamePulses, kDelta);
    io.Field("next_detect_pulse", m_nextFlamePulse, kDelta);
    io.Field("in_combat", m_inCombat, Omit(false));
    io.Field("melee_damage", m_meleeDamage, kDelta);
    io.Field("melee_range_multiplier", m_meleeRangeMultiplier, kDelta);
    io.Field("melee_damage_shader_colour", m_meleeDamageShaderColour, kReadOnly);
}

void CombatData::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement CombatData::SaveXML(const std::string& name)
{
    const Mobile* tmpl = m_owner ? m_owner->GetDescriptor() : nullptr;
    const CombatData* tmplCombat = nullptr;
    if (tmpl && tmpl->IsMobileType(MobileType_Person))
        tmplCombat = static_cast<const Person*>(tmpl)->GetCombatData();
    return FieldWriter<CombatData>::Save(*this, name, tmplCombat);
}

bool CombatData::OnAddToScene(Scene*)
{
    if (m_owner && m_owner->IsMobileType(MobileType_Person))
        if (CombatSystem* combat = CombatSystem::Get())
            combat->RestoreHeldBomb(static_cast<Person*>(m_owner));
    return true;
}

void CombatData::OnRemoveFromScene()
{
    DestroyChargeUpParticles();
    DestroyFlame();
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
}

Mobile* CombatData::GetTarget() const
{
    return m_target ? UniverseSystem::Get()->GetMobile(m_target) : nullptr;
}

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

Ogre::Vector3 CombatData::NextOffset(const std::vector<Ogre::Vector3>& offsets, const std::vector<std::string>& bones,
                                     int& next, const Ogre::Bone** muzzleBone, bool keepIndex,
                                     const Ogre::Vector3* charged)
{
    if (muzzleBone)
        *muzzleBone = nullptr;
    if (next < 0 || next >= static_cast<int>(offsets.size()))
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    const Ogre::Vector3 offset = charged && *charged != Ogre::Vector3::ZERO ? *charged : offsets[next];
    if (muzzleBone && next < static_cast<int>(bones.size()))
    {
        Ogre::Entity* entity = m_owner ? m_owner->GetEntity() : nullptr;
        if (entity && entity->hasSkeleton() && entity->getSkeleton()->hasBone(bones[next]))
            *muzzleBone = entity->getSkeleton()->getBone(bones[next]);
    }
    if (!keepIndex)
        next = (next + 1) % static_cast<int>(offsets.size());
    return offset;
}

Ogre::Vector3 CombatData::GetBulletOffset(const Ogre::Bone** muzzleBone, bool keepIndex, bool charged)
{
    return NextOffset(m_bulletOffsets, m_fireBones, m_nextBulletOffset, muzzleBone, keepIndex,
                      charged ? &m_chargedGunBulletOffset : nullptr);
}

Ogre::Vector3 CombatData::GetAltBulletOffset(const Ogre::Bone** muzzleBone, bool keepIndex)
{
    return NextOffset(m_altBulletOffsets, m_altFireBones, m_nextAltBulletOffset, muzzleBone, keepIndex, nullptr);
}

particles::ParticleEffect* CombatData::StartChargeUpParticles(const std::string& templateName)
{
    Scene* scene = CurrentSceneOfOwner();
    if (!scene)
        return nullptr;
    if (m_chargeUpParticles && m_chargeUpTemplate == templateName)
    {
        m_chargeUpParticles->Stop();
        m_chargeUpParticles->Start();
        return m_chargeUpParticles;
    }
    DestroyChargeUpParticles();
    const std::string name = m_owner->GetDebugName() + ": ChargeUpParticles";
    Ogre::SceneManager* manager = scene->GetSceneManager();
    Ogre::SceneNode* node = nullptr;
    if (manager->hasSceneNode(name))
        node = manager->getSceneNode(name);
    else
    {
        const Ogre::Bone* bone = nullptr;
        Ogre::Vector3 at = m_bulletOffsets.empty() ? Ogre::Vector3::ZERO : GetBulletOffset(&bone, false, true);
        if (bone)
            at += bone->_getDerivedPosition();
        node = m_owner->GetSceneNode()->createChildSceneNode(name, at);
    }
    m_chargeUpParticles = scene->CreateParticleSystem(name, templateName, node, true, 0.0f);
    if (!m_chargeUpParticles)
        return nullptr;
    m_chargeUpParticles->SetRenderQueueGroup(kEffectRenderQueue);
    m_chargeUpTemplate = templateName;
    return m_chargeUpParticles;
}

void CombatData::DestroyChargeUpParticles()
{
    if (!m_chargeUpParticles)
        return;
    if (Scene* scene = m_owner ? m_owner->GetScene() : nullptr)
        scene->DestroyParticleSystem(m_chargeUpParticles);
    m_chargeUpParticles = nullptr;
    m_chargeUpTemplate.clear();
}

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
        scene->DestroyParticleSystem(m_heldBomb);
    m_heldBomb = nullptr;
}

// --- Flame ------------------------------------------------------------------

void CombatData::StartFlame(const WeaponStats& weapon)
{
    Scene* scene = CurrentSceneOfOwner();
    if (!scene)
        return;
    const GunHandling& handling = weapon.m_handling;
    m_flameActivated = TimeSystem::Get()->GetGameTime();
    m_flameDuration = handling.m_flameDurationSec;
    m_flamePulses = handling.m_flameDetectPulses;
    m_nextFlamePulse = 1;
    if (m_flameOn)
        return;
    m_flameOn = true;
    if (m_flameParticles && m_flameTemplate != handling.m_flameParticles)
    {
        scene->DestroyParticleSystem(m_flameParticles);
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
        m_flameParticles = scene->CreateParticleSystem(name, handling.m_flameParticles, node, true, 0.0f);
        if (!m_flameParticles)
            return;
        m_flameParticles->SetRenderQueueGroup(kEffectRenderQueue);
        m_flameTemplate = handling.m_flameParticles;
    }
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

void CombatData::UpdateFlame()
{
    if (!m_flameOn)
        return;
    const float now = TimeSystem::Get()->GetGameTime();
    // One pulse a frame at most: slow frames catch up in the frames after.
    if (m_flamePulses > 0 && m_flameActivated + m_nextFlamePulse * m_flameDuration / m_flamePulses <= now)
    {
        FlamePulse();
        ++m_nextFlamePulse;
    }
    if (m_flameActivated + m_flameDuration <= now)
    {
        m_flameActivated = -1.0f;
        m_flameOn = false;
        SetFlameEmitting(false);
    }
}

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
    if (m_flameCone->getParentSceneNode() != node)
    {
        if (m_flameCone->isAttached())
            m_flameCone->detachFromParent();
        node->attachObject(m_flameCone);
    }
    for (Mobile* mobile : DetectSystem::Get()->QueryMobilesInFrustum(*m_flameCone))
        if (mobile != m_owner && mobile->IsMobileType(MobileType_Person))
            EffectSystem::Get()->ApplyEffect(mobile, kFlameEffect, m_owner->GetMID(), m_owner->GetFaction());
}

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
            scene->DestroyParticleSystem(m_flameParticles);
    m_flameParticles = nullptr;
    delete m_flameCone;
    m_flameCone = nullptr;
    ResetFlame();
}
