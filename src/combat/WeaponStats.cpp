#include "combat/WeaponStats.h"

#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "objects/Action.h"

template <class Io>
void WeaponStats::Fields(Io& io)
{
    // Named by what carries it; a copy takes the name.
    io.Copied("name", m_name);
    io.Field("fire_delay", m_fireDelay, kRequired);
    io.Field("degrees_inaccuracy", m_degreesInaccuracy);
    io.Field("damage", m_damage, kRequired);
    io.Field("building_damage_multiplier", m_buildingDamageMultiplier);
    io.Field("mech_damage_multiplier", m_mechDamageMultiplier);
    io.Field("flier_damage_multiplier", m_flierDamageMultiplier);
    io.Enum("damage_type", m_damageType, DamageTypeName, kRequired);
    io.Enum("alt_attack_action", m_altAttackAction, ActionTypeName);
    io.Field("m_bAlwaysInvokeDamageAction", m_alwaysInvokeDamageAction);
    io.Field("explosion_particles", m_explosionParticles);
    io.Field("explosion_radius", m_explosionRadius);
    io.Field("explosion_damage", m_explosionDamage);
    io.Field("explosion_duration", m_explosionDuration);
    io.Field("blast_decal_material", m_blastDecalMaterial);
    io.Field("blast_decal_size", m_blastDecalSize);
    io.Field("blast_decal_duration", m_blastDecalDuration);
    io.Enum("fire_type", m_fireType, FireTypeName, kRequired);
    if constexpr (Io::kReading)
    {
        // A weapon that makes no kind of shot is bad data: it keeps the
        // defaults of every kind.
        if (m_fireType < FireType_Bullet || m_fireType > FireType_Melee)
            GAME_ASSERT_FAIL();
    }

    // Reading takes the keys of the weapon's own kind of fire only, so a gun
    // keeps, say, the tendril defaults; a copy takes them all.
    constexpr bool kEveryKind = !Io::kReading && !Io::kWriting;
    const auto fires = [this](int kind) { return kEveryKind || m_fireType == kind; };
    const bool shoots = fires(FireType_Bullet) || fires(FireType_Rocket);
    const bool bombs = fires(FireType_Bomb);
    if (shoots || bombs)
    {
        io.Field("bullet_desc", m_bulletDesc, kRequired);
        io.Field("speed", m_speed, kRequired);
        io.Field("bullet_radius", m_bulletRadius, bombs ? kRequired : FieldFlags{});
    }
    if (shoots || bombs || fires(FireType_Tendril))
        io.Field("range", m_range, kRequired);
    if (shoots)
    {
        io.Field("affected_by_gravity", m_affectedByGravity);
        io.Field("base_velocity_factor", m_baseVelocityFactor);
        io.Field("charge_velocity_factor", m_chargeVelocityFactor);
    }
    if (fires(FireType_Melee))
        io.Field("melee_range_multiplier", m_meleeRangeMultiplier);
    // What a drain charges up is required of a tendril, a blade may name one.
    if (fires(FireType_Tendril) || fires(FireType_Melee))
        io.Field("stored_effect_name", m_storedEffectName, fires(FireType_Tendril) ? kRequired : FieldFlags{});
    m_handling.Fields(io, m_fireType);

    io.Field("auto_aimed", m_autoAimed);
    io.Field("max_steer_angle_per_sec", m_maxSteerAnglePerSec);
    io.Field("colour_damage_shader", m_colourDamageShader);
    io.Field("max_ammo", m_maxAmmo);
    io.Field("ammo", m_ammo);
    io.Field("energy_cost", m_energyCost);
    io.List("sound_fire", m_soundFire);
    io.Field("sound_fire_vol", m_soundFireVol);
    io.Field("sound_dist_fire_full_vol", m_soundDistFireFullVol);
    io.Field("sound_impact", m_soundImpact, kRequired);
    io.Field("sound_impact_vol", m_soundImpactVol, kRequired);
    io.Field("sound_dist_impact_full_vol", m_soundDistImpactFullVol, kRequired);
}
FIELDS_COPYABLE(WeaponStats);

void WeaponStats::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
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
    if (m_maxAmmo == 0)
        return;
    // Callers ask HasAmmo first: a shot from an empty magazine is a fault.
    if (m_ammo <= 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    --m_ammo;
}
