#pragma once
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"

class Mobile;
class Person;

// Timed effects on characters.
class EffectSystem : public XML, public Singleton<EffectSystem>
{
public:
    EffectSystem();
    ~EffectSystem() override;

    void Init();

    // Whether an effect of the kind runs on the mobile (only persons have
    // effects).
    bool HasEffect(const Mobile* mobile, int type) const;
    // Starts the named effect (such as "Flame") on the object, credited to
    // the source. The effects themselves are not built yet: the call is
    // logged and answers false; a missing object asserts.
    bool ApplyEffect(Mobile* mobile, const std::string& effect, MID source, int faction);
    // Empties the person's stored effect and withdraws its StoredEffect use.
    void ClearStoredEffect(Mobile* mobile);
    // The running effects' start times become now; their timing comes with
    // the effect system.
    void RestartEffectTimers(Mobile* mobile) {}
    // Per-frame update of the mobile's effects; they come with the effect
    // system.
    void UpdateMobileEffects(Mobile* mobile) {}
    // Fires the person's stored effect at the target (0: the player's
    // selected target); effects come with the effect system.
    void UnleashStoredEffect(Person* person, MID target) {}
};
