#pragma once
#include <map>
#include <string>

#include "core/MobileData.h"

class Skill;

// A person's skills. Learned skills come with the career system; what is
// kept now is when the person last used each skill through its skill item,
// which a save carries.
class SkillData : public EmptyMobileData
{
public:
    explicit SkillData(Mobile* owner) : EmptyMobileData(MobileData_Skill, owner) {}
    SkillData(const SkillData& tmpl, Mobile* owner) : SkillData(owner) { m_usageTimes = tmpl.m_usageTimes; }

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);

    // The game time of the skill's last use; -1 when it was never used.
    float GetSkillUsageTime(const Skill* skill) const;
    // Records the current game time as the skill's last use.
    void SetSkillUsageTime(const Skill* skill);
    // True when the skill was never used or more than its reset period has
    // passed since its last use.
    bool IsSkillReady(const Skill* skill) const;

private:
    std::map<std::string, float> m_usageTimes;
};
