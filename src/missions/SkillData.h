#pragma once
#include <map>
#include <string>

#include "core/MobileData.h"

class Skill;

// A person's skills. For now it keeps when each skill was last used through
// its skill item, so that the stim belt can show it resetting; learning
// skills and saving come with the career system.
class SkillData : public EmptyMobileData
{
public:
    explicit SkillData(Mobile* owner) : EmptyMobileData(MobileData_Skill, owner) {}
    SkillData(const SkillData& tmpl, Mobile* owner) : SkillData(owner) {}

    // Game time of the person's last use of the skill; -1 when never used.
    float GetSkillUsageTime(const Skill& skill) const;
    // Stores the current game time as the skill's last use.
    void SetSkillUsageTime(const Skill& skill);
    // Never used, or its reset period has passed since the last use.
    bool IsSkillReady(const Skill& skill) const;

private:
    std::map<std::string, float> m_usageTimes;
};
