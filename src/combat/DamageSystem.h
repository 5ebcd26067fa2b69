#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

#include <OgreColourValue.h>
#include <OgreVector.h>

class Mobile;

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
};
