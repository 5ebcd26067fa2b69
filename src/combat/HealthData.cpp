/*
 * Keeps an object's health and the traces of the hits it took, and shows them through particles
 * and shader parameters. One field list serves reading, writing and copying. OnDamaged only
 * records a hit; the health changes through separate calls, and reaching 0 that way does not
 * explode the owner, which is left to Kill. Particle effects are built once per scene, kept in a
 * list and started again from there, so the list must be emptied whenever the scene lets go of
 * them. Hit marks are stored in the owner's own space and sent to the shader by UpdateHitMarks.
 */
#include "combat/HealthData.h"

#include <OgreControllerManager.h>
#include <OgreEntity.h>
#include <OgreSkeletonInstance.h>
#include <OgreSubEntity.h>

#include <algorithm>

#include "combat/DamageRecord.h"
#include "combat/ExplosionSystem.h"
#include "combat/WeaponStats.h"
#include "core/EnumMap.h"
#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/PlayerControl.h"
#include "objects/Mobile.h"
#include "core/StringUtil.h"
#include "core/TimeSystem.h"
#include "platform/particles/ParticleEffect.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
// A sound or particle name read from a file: it must stay below the media
// folders it is looked up in.
bool IsSafeName(const std::string& name)
{
    if (IsSafeRelativePath(name))
        return true;
    LogErr("HealthData: the name \"" + name + "\" is refused", 2);
    return false;
}

// The negative w marks an unused slot. In a real mark w is the game time of the hit, so
// AddHitPoint can tell the two apart by sign.
const Ogre::Vector4 kNoHitMark(0.0f, 0.0f, 0.0f, -1.0f);

void SetShaderTime(Ogre::Entity* entity, float time)
{
    if (!entity)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Custom parameters belong to the sub-entity, not to its material, so objects sharing a
    // material can each carry their own time.
    for (size_t i = 0; i < entity->getNumSubEntities(); ++i)
        entity->getSubEntity(i)->setCustomParameter(HealthData::kShaderTimeParameter,
                                                    Ogre::Vector4(time, 0.0f, 0.0f, 0.0f));
}
}

template <class Io>
void DamageParticleDesc::Fields(Io& io)
{
    io.Enum("damage_type", m_damageType, DamageTypeName, kRequired);
    io.Field("particles", m_particles, kRequired);
    io.Field("particles_player", m_particlesPlayer);
    io.Field("bone_name", m_boneName);
    io.Field("mesh_emitter", m_meshEmitter);
}

void DamageParticleDesc::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

HealthData::HealthData(Mobile* owner) : MobileData(MobileData_Health)
{
    m_owner = owner;
}

// The copy belongs to the owner passed in, not to the source's owner. Running particle effects and
// hit marks are not in the field list, so they stay with the source.
HealthData::HealthData(const HealthData& s, Mobile* owner) : MobileData(MobileData_Health)
{
    m_owner = owner;
    FieldCopier::Copy(*this, s);
}

HealthData::~HealthData() = default;

DamageRecord& HealthData::GetDamageRecord() const
{
    // The record is made on first use, even from const methods, so merely comparing two objects
    // with Equals can create one for each.
    if (!m_damageRecord)
        m_damageRecord = std::make_unique<DamageRecord>();
    return *m_damageRecord;
}

template <class Io>
void HealthData::Fields(Io& io)
{
    io.Field("can_be_damaged", m_canBeDamaged, DeltaOr(true));
    io.Field("never_die", m_neverDie, DeltaOr(false));
    io.Field("health", m_health, kDelta);
    io.Field("max_health", m_maxHealth, kDelta);
    io.Field("base_health", m_baseHealth, DeltaOr(1.0f));
    io.Field("sec_full_health_regen", m_secFullHealthRegen, DeltaOr(300.0f));
    io.Field("m_fPercentDamageReduction", m_percentDamageReduction, DeltaOr(0.0f));
    io.Field("m_fPointsDamageReduction", m_pointsDamageReduction, DeltaOr(0.0f));
    io.Enum("m_eImmuneToDamageFromFaction", m_immuneToDamageFromFaction, EnumMap::Faction, DeltaOr(0));
    io.List("sound_damaged", m_damageSounds, kReadOnly);
    io.Field("sec_damage_sound_min_delay", m_damageSoundMinDelay, kReadOnly);
    // The hits taken are the object's own: a copy starts without them.
    io.Field("m_tmLastDamage", m_lastDamageTime, NotCopied(DeltaOr(-1.0f)));
    io.Mid("m_midLastDamager", m_lastDamager, NotCopied(DeltaOr(MID(0))));
    io.Field("m_fDamagerAimRating", m_damagerAimRating, NotCopied(DeltaOr(0.0f)));
    io.Field("m_rgbDamageShaderOverride", m_damageShaderOverride, DeltaOr(Ogre::ColourValue::Black));
    // Leaving the record out of a copy also avoids creating an empty one through GetDamageRecord.
    if constexpr (!Io::kCopying)
        io.Record("m_pDamageRecord", GetDamageRecord());
    if constexpr (Io::kReading)
    {
        // Each description adds to the list.
        std::vector<DamageParticleDesc> descs;
        // An entry is dropped whole if either of its names is refused. An empty player name is
        // accepted, because it means the player gets the same effect as others.
        XML::ReadValueObjectVector(io.Element(), "damage_particle_desc", descs);
        for (const DamageParticleDesc& desc : descs)
            if (IsSafeName(desc.m_particles) && (desc.m_particlesPlayer.empty() || IsSafeName(desc.m_particlesPlayer)))
                m_damageParticleDescs.push_back(desc);
    }
    io.Field("uses_damage_texture_pass", m_usesDamageTexturePass, DeltaOr(false));
    io.Copied("damage_particle_desc", m_damageParticleDescs);
}

void HealthData::LoadXML(const XmlElement& e)
{
    // The sounds can be filtered only after the load has filled the list. Particle names need no
    // second pass, as Fields checks them before adding them.
    FieldReader::Load(*this, e);
    // Names from a file reach the sound and particle layers as paths.
    m_damageSounds.erase(std::remove_if(m_damageSounds.begin(), m_damageSounds.end(),
                                        [](const std::string& sound) { return !IsSafeName(sound); }),
                         m_damageSounds.end());
}

XmlElement HealthData::SaveXML(const std::string& name)
{
    // Against the owner's template; an object without one writes what
    // differs from the defaults.
    const Mobile* tmpl = m_owner ? m_owner->GetDescriptor() : nullptr;
    const HealthData* tmplHealth = tmpl ? tmpl->GetHealthData() : nullptr;
    // If the template has no health data, Save is given null, just as for an object without a
    // template.
    GAME_ASSERT(!tmpl || tmplHealth);
    return FieldWriter<HealthData>::Save(*this, name, tmplHealth);
}

// Damage records are not compared entry by entry: an object whose entry 0 names a damager equals
// nothing, not even itself. Numbers are compared exactly, without a tolerance.
bool HealthData::Equals(const HealthData& o) const
{
    return m_canBeDamaged == o.m_canBeDamaged && m_neverDie == o.m_neverDie && m_maxHealth == o.m_maxHealth &&
           m_health == o.m_health && m_baseHealth == o.m_baseHealth && m_secFullHealthRegen == o.m_secFullHealthRegen &&
           m_percentDamageReduction == o.m_percentDamageReduction &&
           m_pointsDamageReduction == o.m_pointsDamageReduction &&
           m_immuneToDamageFromFaction == o.m_immuneToDamageFromFaction && m_damageSounds == o.m_damageSounds &&
           m_lastDamageTime == o.m_lastDamageTime && m_lastDamager == o.m_lastDamager &&
           m_damagerAimRating == o.m_damagerAimRating && m_damageShaderOverride == o.m_damageShaderOverride &&
           !GetDamageRecord().GetEntry(0).m_damager && !o.GetDamageRecord().GetEntry(0).m_damager &&
           m_damageParticleDescs == o.m_damageParticleDescs && m_usesDamageTexturePass == o.m_usesDamageTexturePass;
}

void HealthData::SetHealthFraction(float fraction)
{
    // Written as a negated range so that NaN is refused too. Zero is also refused and leaves the
    // health as it was; a fraction of 0.25 with a maximum of 80 gives 20.
    if (!(fraction > 0.0f && fraction <= 1.0f))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_health = fraction * m_maxHealth;
}

float HealthData::AddHealth(float amount)
{
    GAME_ASSERT(amount >= 0.0f);
    // Capped at the maximum: 90 plus 20 with a maximum of 100 gives 100.
    m_health = std::min(m_health + amount, m_maxHealth);
    return m_health;
}

float HealthData::SubtractHealth(float damage)
{
    GAME_ASSERT(damage >= 0.0f);
    // Stops at 0, so 10 minus 25 gives 0. Neither m_canBeDamaged nor m_neverDie is looked at here,
    // nor are the damage reductions applied.
    m_health = std::max(m_health - damage, 0.0f);
    return m_health;
}

// Changes the maximum while keeping the filled part: 30 of 60 becomes 50 of 100. The old maximum
// is needed for that ratio, so it is overwritten last.
void HealthData::SetMaxHealth(float maxHealth)
{
    if (maxHealth <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Without an old maximum there is no part to keep: the health stays,
    // within the new maximum.
    if (m_maxHealth > 0.0f)
        m_health = maxHealth * (m_health / m_maxHealth);
    else
        m_health = std::min(std::max(m_health, 0.0f), maxHealth);
    m_maxHealth = maxHealth;
}

void HealthData::SetBaseHealth(float baseHealth)
{
    if (baseHealth <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_baseHealth = baseHealth;
}

void HealthData::Kill()
{
    // Set before the explosion, so that whatever Explode runs already finds the health at 0.
    m_health = 0.0f;
    if (m_owner)
        m_owner->Explode();
}

std::string HealthData::GetRandomDamageSound() const
{
    // The check also protects the modulo below, which would divide by zero on an empty list.
    if (m_damageSounds.empty())
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    return m_damageSounds[MathUtil::Rand() % m_damageSounds.size()];
}

void HealthData::OnDamaged(MID attacker, int attackerFaction, float damage, int fireType, Ogre::ColourValue colour)
{
    // Black stands for no override, so black itself cannot be set as an override colour.
    if (m_damageShaderOverride != Ogre::ColourValue::Black)
        colour = m_damageShaderOverride;
    m_lastDamageTime = GameNow();
    m_lastDamager = attacker;
    GetDamageRecord().AddEntry(attacker, attackerFaction, damage, fireType, colour);

    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    GAME_ASSERT(!m_lastDamager || scene);
    const Mobile* damager = m_lastDamager && scene ? scene->GetMobile(m_lastDamager) : nullptr;
    if (damager && m_owner)
    {
        // Turns the direction to the damager into the owner's space and flattens it, so height
        // does not count. The rating is 1 when the damager lies along the owner's negative Z axis,
        // 0 at its side and -1 opposite. For an unrotated owner at the origin and a damager at (3,
        // 5, -4), the direction becomes (0.6, 0, -0.8) and the rating 0.8.
        Ogre::Vector3 v = m_owner->GetOrientation().Inverse() * (damager->GetPosition() - m_owner->GetPosition());
        v.y = 0.0f;
        v.normalise();
        m_damagerAimRating = v.dotProduct(Ogre::Vector3::NEGATIVE_UNIT_Z);
    }
    else
    {
        // With no damager to be found there is no direction, so a random rating between -1 and 1
        // is taken.
        const float sign = MathUtil::Rand() % 2 == 1 ? 1.0f : -1.0f;
        m_damagerAimRating = Ogre::Math::UnitRandom() * sign;
    }
}

// --- Damage particles ------------------------------------------------------

particles::ParticleEffect* HealthData::GetDamageParticles(int damageType)
{
    return GetDamageParticlesIn(m_owner ? m_owner->GetScene() : nullptr, damageType);
}

// Answers the effect for a damage type, building it on first request. A type without a description
// gives null quietly; a scene that is not current, a missing bone or a failed creation also
// asserts.
particles::ParticleEffect* HealthData::GetDamageParticlesIn(Scene* scene, int damageType)
{
    if (!scene || !SceneSystem::Get()->IsCurrentScene(scene))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const DamageParticleDesc* desc = nullptr;
    // The first description of the type wins; later ones of the same type are not reached.
    for (const DamageParticleDesc& d : m_damageParticleDescs)
        if (d.m_damageType == damageType)
        {
            desc = &d;
            break;
        }
    if (!desc)
        return nullptr;
    // The list is keyed by particle name, not by damage type, so two types naming the same
    // particles share one effect.
    for (const auto& active : m_activeDamageParticles)
        if (active.first == desc->m_particles)
            return active.second;

    Ogre::Entity* entity = m_owner->GetEntity();
    bool onBone = false;
    if (!desc->m_boneName.empty())
    {
        if (!entity || !entity->hasSkeleton() || !entity->getSkeleton()->hasBone(desc->m_boneName))
        {
            GAME_ASSERT_FAIL();
            return nullptr;
        }
        onBone = true;
    }
    // The player's variant is chosen only when the effect is built. A later change of control
    // keeps the existing effect until it is destroyed.
    const bool player = PlayerControl::Get()->IsControlled(m_owner) && !desc->m_particlesPlayer.empty();
    // The clamp keeps the index within 0 to 3 when a description carries a type outside that
    // range.
    const std::string name =
        m_owner->GetDebugName() + ": Damage Particles: " + DamageTypeName[std::max(0, std::min(damageType, 3))];
    particles::ParticleEffect* effect = scene->Graph().CreateParticleSystem(
        name, player ? desc->m_particlesPlayer : desc->m_particles, nullptr, true, -1.0f);
    if (!effect)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    if (desc->m_meshEmitter)
        ExplosionSystem::GiveMeshToEmitters(effect, m_owner->GetMeshName());
    if (onBone)
        effect->AttachToBone(entity, desc->m_boneName);
    else if (m_owner->GetSceneNode())
        effect->AttachToNode(m_owner->GetSceneNode());
    // Stored under the ordinary name even when the player's variant was built, because the search
    // above looks for that name.
    m_activeDamageParticles.emplace_back(desc->m_particles, effect);
    return effect;
}

void HealthData::PlayDamageParticles(int damageType)
{
    if (particles::ParticleEffect* effect = GetDamageParticles(damageType))
        effect->Start();
}

void HealthData::DestroyDamageParticles()
{
    Scene* scene = m_owner ? m_owner->GetScene() : nullptr;
    // Effects can be destroyed only through the owner's scene. Without one they are merely
    // forgotten, hence the assertion.
    GAME_ASSERT(scene || m_activeDamageParticles.empty());
    if (scene)
        for (auto& active : m_activeDamageParticles)
            scene->Graph().DestroyParticleSystem(active.second);
    m_activeDamageParticles.clear();
}

// --- Hit marks -------------------------------------------------------------

float HealthData::GetHitMarkRadius() const
{
    if (!m_owner)
        return 20.0f;
    const float radius = GetMobileKind(m_owner->GetMobileType()).hitMarkRadius;
    if (radius > 0.0f)
        return radius;
    // A model of a kind that takes no hit marks uses the damage pass.
    GAME_ASSERT_FAIL();
    return 20.0f;
}

void HealthData::ResetHitMarks()
{
    m_hitMarks.reset();
}

void HealthData::AddHitPoint(const Ogre::Vector3& worldPosition)
{
    if (!m_usesDamageTexturePass || !m_owner || !SceneSystem::Get()->GetCurrentScene())
        return;
    const float now = GameNow();
    // Kept in the owner's space, so the mark stays on the same spot when the owner moves or turns.
    const Ogre::Vector3 p = m_owner->GetOrientation().Inverse() * (worldPosition - m_owner->GetPosition());
    const float near = GetHitMarkRadius() * 0.25f;
    if (!m_hitMarks)
    {
        m_hitMarks = std::make_unique<HitMarks>();
        m_hitMarks->marks.fill(kNoHitMark);
    }
    // A hit within 0.2 s and a quarter radius of an existing mark is dropped, so a burst on one
    // spot does not use up the slots. With a radius of 20 that distance is 5.
    for (const Ogre::Vector4& mark : m_hitMarks->marks)
        if (mark.w >= 0.0f && now - mark.w <= 0.2f && Ogre::Vector3(mark.x, mark.y, mark.z).distance(p) <= near)
            return;
    // The slots form a ring: once all are used, the oldest mark is overwritten even if it is still
    // showing.
    m_hitMarks->marks[m_hitMarks->cursor] = Ogre::Vector4(p.x, p.y, p.z, now);
    m_hitMarks->cursor = (m_hitMarks->cursor + 1) % kNumHitMarks;
}

void HealthData::UpdateHitMarks()
{
    Ogre::Entity* entity = m_owner ? m_owner->GetEntity() : nullptr;
    if (!entity || !SceneSystem::Get()->GetCurrentScene())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float now = GameNow();
    const float radius = GetHitMarkRadius();
    for (size_t s = 0; s < entity->getNumSubEntities(); ++s)
    {
        Ogre::SubEntity* sub = entity->getSubEntity(s);
        for (int i = 0; i < kNumHitMarks; ++i)
        {
            // Unused slots are sent as well; otherwise the shader would keep the values of marks
            // that have been reset.
            const Ogre::Vector4& mark = m_hitMarks ? m_hitMarks->marks[i] : kNoHitMark;
            // The shader gets the seconds left of a one-second life, not the time of the hit. A
            // mark made at 10.0 is sent as 0.6 at 10.4 and as 0 from 11.0 on; an unused slot also
            // gives 0.
            sub->setCustomParameter(kFirstHitMarkParameter + i,
                                    Ogre::Vector4(mark.x, mark.y, mark.z, std::max(0.0f, mark.w + 1.0f - now)));
        }
        // The two parameters after the marks hold the radius with its square, and a factor that
        // grows with the model's size: a bounding radius of 50 gives 1.0.
        sub->setCustomParameter(kFirstHitMarkParameter + kNumHitMarks, Ogre::Vector4(radius, radius * radius, 0, 0));
        sub->setCustomParameter(kFirstHitMarkParameter + kNumHitMarks + 1,
                                Ogre::Vector4(entity->getBoundingRadius() / 200.0f + 0.75f, 0, 0, 0));
    }
}

// --- Scene hooks -----------------------------------------------------------

void HealthData::ClearEntityShaderTimes()
{
    if (Ogre::Entity* entity = m_owner ? m_owner->GetEntity() : nullptr)
        ClearShaderTime(entity);
    if (!m_owner)
        return;
    // Things attached to bones need not be entities, so the type is checked before the cast.
    for (const auto& bone : m_owner->SceneParts().GetBoneEntities())
        if (bone.second->getMovableType() == Ogre::EntityFactory::FACTORY_TYPE_NAME)
            ClearShaderTime(static_cast<Ogre::Entity*>(bone.second));
}

bool HealthData::OnAddToScene(Scene* scene)
{
    // Builds these two effects ahead, so that a later PlayDamageParticles finds them in the list.
    // Effects for other types are built when first asked for. The scene is passed on directly
    // instead of being taken from the owner.
    if (!m_damageParticleDescs.empty())
    {
        GetDamageParticlesIn(scene, DamageType_Energy);
        GetDamageParticlesIn(scene, DamageType_Impact);
    }
    if (m_usesDamageTexturePass)
        ResetHitMarks();
    ClearEntityShaderTimes();
    return true;
}

void HealthData::OnRemoveFromScene()
{
    // This has to run while the owner still answers its scene, since the effects are destroyed
    // through it.
    DestroyDamageParticles();
    ResetHitMarks();
}

void HealthData::OnSceneCleared()
{
    // The effects are forgotten without being destroyed, unlike in OnRemoveFromScene. Keeping the
    // pointers would let GetDamageParticles hand out effects of the cleared scene.
    m_activeDamageParticles.clear();
    ResetHitMarks();
}

void HealthData::StampShaderTime(Ogre::Entity* entity)
{
    // This is the clock behind Ogre's own time parameters for shaders, not GameNow, so a shader
    // can subtract the stamp from its time. Without a controller manager the stamp is 0, the same
    // value ClearShaderTime sets.
    Ogre::ControllerManager* controllers = Ogre::ControllerManager::getSingletonPtr();
    SetShaderTime(entity, controllers ? controllers->getElapsedTime() : 0.0f);
}

void HealthData::ClearShaderTime(Ogre::Entity* entity)
{
    SetShaderTime(entity, 0.0f);
}
