#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Skills of the player.
class SkillSystem : public XML, public Singleton<SkillSystem>
{
public:
    SkillSystem();
    ~SkillSystem() override;

    void Init();
};
