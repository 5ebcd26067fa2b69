#pragma once
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"

class Mobile;

// Timed effects on characters.
class EffectSystem : public XML, public Singleton<EffectSystem>
{
public:
    EffectSystem();
    ~EffectSystem() override;

    void Init();

    // Starts the named effect (such as "Flame") on the object, credited to
    // the source. The effects themselves are not built yet: the call is
    // logged and answers false; a missing object asserts.
    bool ApplyEffect(Mobile* mobile, const std::string& effect, MID source, int faction);
};
