#include "combat/WeaponStats.h"

#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "objects/Action.h"

void WeaponStats::LoadXML(const XmlElement& e)
{
    ReadFloat(e, "fire_delay", m_fireDelay, false);
    ReadFloat(e, "degrees_inaccuracy", m_degreesInaccuracy, false);
    ReadFloat(e, "damage", m_damage, false);
    ReadFloat(e, "building_damage_multiplier", m_buildingDamageMultiplier, false);
    ReadFloat(e, "mech_damage_multiplier", m_mechDamageMultiplier, false);
    ReadFloat(e, "flier_damage_multiplier", m_flierDamageMultiplier, false);
    ReadEnum(e, "damage_type", m_damageType, DamageTypeName, false);
    ReadEnum(e, "alt_attack_action", m_altAttackAction, ActionTypeName, false);
    ReadFloat(e, "melee_range_multiplier", m_meleeRangeMultiplier, false);
    ReadStdString(e, "stored_effect_name", m_storedEffectName, false);
    ReadStdString(e, "explosion_particles", m_explosionParticles, false);
    ReadFloat(e, "explosion_radius", m_explosionRadius, false);
    ReadFloat(e, "explosion_damage", m_explosionDamage, false);
    ReadFloat(e, "explosion_duration", m_explosionDuration, false);
    ReadStdString(e, "blast_decal_material", m_blastDecalMaterial, false);
    ReadFloat(e, "blast_decal_size", m_blastDecalSize, false);
    ReadFloat(e, "blast_decal_duration", m_blastDecalDuration, false);
    ReadStdString(e, "bullet_desc", m_bulletDesc, false);
    ReadFloat(e, "speed", m_speed, false);
    ReadFloat(e, "bullet_radius", m_bulletRadius, false);
    ReadBool(e, "affected_by_gravity", m_affectedByGravity, false);
    ReadFloat(e, "base_velocity_factor", m_baseVelocityFactor, false);
    ReadFloat(e, "charge_velocity_factor", m_chargeVelocityFactor, false);
    ReadBool(e, "auto_aimed", m_autoAimed, false);
    ReadFloat(e, "max_steer_angle_per_sec", m_maxSteerAnglePerSec, false);
    ReadColourValue(e, "colour_damage_shader", m_colourDamageShader, false);
    ReadStringVector(e, "sound_fire", m_soundFire, false);
    ReadFloat(e, "sound_fire_vol", m_soundFireVol, false);
    ReadFloat(e, "sound_dist_fire_full_vol", m_soundDistFireFullVol, false);
    ReadStdString(e, "sound_impact", m_soundImpact, false);
    ReadFloat(e, "sound_impact_vol", m_soundImpactVol, false);
    ReadFloat(e, "sound_dist_impact_full_vol", m_soundDistImpactFullVol, false);
    ReadFloat(e, "energy_cost", m_energyCost, false);
    ReadFloat(e, "range", m_range, false);
    ReadInt(e, "max_ammo", m_maxAmmo, false);
    m_ammo = m_maxAmmo;
    ReadInt(e, "ammo", m_ammo, false);
    ReadEnum(e, "fire_type", m_fireType, FireTypeName, false);
    ReadBool(e, "m_bAlwaysInvokeDamageAction", m_alwaysInvokeDamageAction, false);
    m_handling.LoadXML(e, m_fireType);
}

const char* const FireTypeName[] = {"None", "Bullet", "Rocket", "Bomb", "Flame", "Tendril", "Shield", "Melee", ""};

const char* const DamageTypeName[] = {"none", "Impact", "Energy", "Fire", ""};

std::string WeaponStats::GetRandomFireSound() const
{
    if (m_soundFire.empty())
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    return m_soundFire[MathUtil::Rand() % m_soundFire.size()];
}

void WeaponStats::UseAmmo()
{
    if (m_maxAmmo != 0 && m_ammo > 0)
        --m_ammo;
}
