#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Weapons use, difficulty and auto-aim.
class CombatSystem : public XML, public Singleton<CombatSystem>
{
public:
    CombatSystem();
    ~CombatSystem() override;

    void Init();
    void Update();
};
