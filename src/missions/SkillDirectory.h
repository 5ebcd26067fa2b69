#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Skills, loaded from skill.xml.
class SkillDirectory : public XML, public Singleton<SkillDirectory>
{
public:
    SkillDirectory();
    ~SkillDirectory() override;

    void Load();
};
