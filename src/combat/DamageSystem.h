#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

#include <OgreColourValue.h>
#include <OgreVector.h>

class Mobile;
class Person;

// The single damage entry.
class DamageSystem : public XML, public Singleton<DamageSystem>
{
public:
    DamageSystem();
    ~DamageSystem() override;

    void Init();
    // The single damage entry: hands the amount to the target's damage
    // operation unless the target has exploded or is queued for deletion.
    void ApplyDamage(Mobile* target, float amount, int damageType, MID attackerMID, int attackerKind,
                     int attackerFaction, int flag, const Ogre::Vector3& hitPoint, const Ogre::ColourValue& colour,
                     int flag2);

    // A person's melee blow lands; blows come with the combat system.
    void MeleeAttack(Person* person) {}
    // Per-frame health regeneration of a person; none regenerates yet.
    void UpdateRegeneration(Person* person, float dt) {}
    // The maximum health from the base health and the faction, armour and
    // skill bonuses; the bonuses come with the combat system, until then the
    // maximum health stays as read.
    void UpdateMaxHealth(Mobile* mobile) {}
    // Health back to the maximum; at a maximum of 0 or less the mobile
    // explodes.
    void RestoreFullHealth(Mobile* mobile);
    // The damage colour tint of the mobile's entity; there is none yet.
    void UpdateDamageTint(Mobile* mobile) {}
};
