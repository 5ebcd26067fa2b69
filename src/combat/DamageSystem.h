#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// The single damage entry.
class DamageSystem : public XML, public Singleton<DamageSystem>
{
public:
    DamageSystem();
    ~DamageSystem() override;

    void Init();
};
