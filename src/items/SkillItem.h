#pragma once
#include <string>

#include "items/Item.h"

// An item that triggers a skill; it lives on the stim belt only.
class SkillItem : public Item
{
public:
    SkillItem();
    SkillItem(const SkillItem& other) = default;
    SkillItem& operator=(const SkillItem&) = delete;
    ~SkillItem() override = default;

    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    bool CanGoInSlot(int slot) const override { return IsBeltSlot(slot); }

    const std::string& GetAssociatedSkill() const { return m_associatedSkill; }

private:
    std::string m_associatedSkill;
};
