#pragma once
#include "core/MobileData.h"

// A person's learned skills. Skills come with the career system; until then
// a person has none.
class SkillData : public EmptyMobileData
{
public:
    explicit SkillData(Mobile* owner) : EmptyMobileData(MobileData_Skill, owner) {}
    SkillData(const SkillData& tmpl, Mobile* owner) : SkillData(owner) {}
};
