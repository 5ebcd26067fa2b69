#include "combat/CombatData.h"

#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>

#include "combat/CombatSystem.h"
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
      m_meleeDamageShaderColour(tmpl.m_meleeDamageShaderColour)
{
    m_owner = owner;
}

// The scene objects went with the scene or were destroyed on leaving it.
CombatData::~CombatData() = default;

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
    DestroyHeldBomb();
}

// The scene manager has destroyed the effects already.
void CombatData::OnSceneCleared()
{
    m_chargeUpParticles = nullptr;
    m_chargeUpTemplate.clear();
    m_heldBomb = nullptr;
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
