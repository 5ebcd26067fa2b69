#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Timed effects on characters.
class EffectSystem : public XML, public Singleton<EffectSystem>
{
public:
    EffectSystem();
    ~EffectSystem() override;

    void Init();
};
