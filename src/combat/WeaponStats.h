#pragma once
#include <string>
#include <vector>

#include <OgreColourValue.h>

#include "combat/GunHandling.h"
#include "core/XML.h"

// The description of a weapon, read from a "weapon_stats" element and copied
// with the gun or component that carries it. This holds the values the ship
// components use: the time between shots, the energy per shot and the
// ammunition, and what its shots do, how they fly and how they sound.
class WeaponStats : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    float GetFireDelay() const { return m_fireDelay; }
    float GetEnergyCost() const { return m_energyCost; }
    void SetFireDelay(float seconds) { m_fireDelay = seconds; }
    void SetEnergyCost(float energy) { m_energyCost = energy; }
    // How far the weapon reaches, in metres.
    float GetRange() const { return m_range; }
    // The largest random turn of a shot away from its aim, in degrees.
    float GetDegreesInaccuracy() const { return m_degreesInaccuracy; }
    // 0: unlimited.
    int GetMaxAmmo() const { return m_maxAmmo; }
    int GetAmmo() const { return m_ammo; }
    void SetAmmo(int ammo) { m_ammo = ammo; }
    int GetFireType() const { return m_fireType; }
    void SetFireType(int fireType) { m_fireType = fireType; }
    // Every hit of the weapon makes a person play its hit reaction.
    bool AlwaysInvokesDamageAction() const { return m_alwaysInvokeDamageAction; }
    // True with no limit or some ammunition left.
    bool HasAmmo() const { return m_maxAmmo == 0 || m_ammo > 0; }
    // One shot's ammunition from a limited magazine; never below 0.
    void UseAmmo();
    // One of the fire sounds at random; empty (and an assertion) without any.
    std::string GetRandomFireSound() const;
    bool IsExplosive() const { return m_explosionRadius > 0.0f; }

    // What a hit does.
    float m_degreesInaccuracy = 3.0f;
    float m_damage = 0.0f;
    float m_buildingDamageMultiplier = 1.0f;
    float m_mechDamageMultiplier = 1.0f;
    float m_flierDamageMultiplier = 1.0f;
    int m_damageType = 0;
    // Melee: the factor on the wielder's reach, and the action of the
    // alternate attack (a swing in it strikes harder).
    float m_meleeRangeMultiplier = 1.0f;
    int m_altAttackAction = 0;
    // The effect a drain or a melee hit charges up on the wielder.
    std::string m_storedEffectName;
    // How a person wields it: attack action, recoil, charge, reload, tendril
    // and held-bomb settings.
    GunHandling m_handling;
    Ogre::ColourValue m_colourDamageShader = Ogre::ColourValue::White;
    std::string m_explosionParticles;
    float m_explosionRadius = 0.0f;
    float m_explosionDamage = 0.0f;
    float m_explosionDuration = 5.0f;
    // The scorch a blast leaves on a planet's ground.
    std::string m_blastDecalMaterial;
    float m_blastDecalSize = 40.0f;
    float m_blastDecalDuration = 20.0f;
    // How the shot flies.
    std::string m_bulletDesc;
    float m_speed = 0.0f;
    float m_bulletRadius = 0.0f;
    bool m_affectedByGravity = false;
    float m_baseVelocityFactor = 1.0f;
    float m_chargeVelocityFactor = 0.0f;
    bool m_autoAimed = false;
    float m_maxSteerAnglePerSec = 30.0f;
    // How it sounds.
    std::vector<std::string> m_soundFire;
    float m_soundFireVol = 0.5f;
    float m_soundDistFireFullVol = 2.0f;
    std::string m_soundImpact;
    float m_soundImpactVol = 0.5f;
    float m_soundDistImpactFullVol = 2.0f;

private:
    std::string m_name;
    float m_fireDelay = 1.0f;
    float m_energyCost = 0.0f;
    float m_range = 0.0f;
    int m_maxAmmo = 0;
    int m_ammo = 0;
    int m_fireType = 0;
    bool m_alwaysInvokeDamageAction = false;
};

// How a weapon delivers its harm; the names are FireTypeName.
enum FireType
{
    FireType_None = 0,
    FireType_Bullet = 1,
    FireType_Rocket = 2,
    FireType_Bomb = 3,
    FireType_Flame = 4,
    FireType_Tendril = 5,
    FireType_Shield = 6,
    FireType_Melee = 7,
};
extern const char* const FireTypeName[];

// What kind of harm a hit does; the names are DamageTypeName.
enum DamageType
{
    DamageType_None = 0,
    DamageType_Impact = 1,
    DamageType_Energy = 2,
    DamageType_Fire = 3,
};
extern const char* const DamageTypeName[];
