#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Jump drive rules and jump effects.
class JumpSystem : public XML, public Singleton<JumpSystem>
{
public:
    JumpSystem();
    ~JumpSystem() override;

    void Init();
    void Update(float dt);
};
