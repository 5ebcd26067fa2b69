#pragma once
#include <set>
#include <string>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"

class Item;
class Person;

// Skills of the player.
class SkillSystem : public XML, public SavedSystem, public Singleton<SkillSystem>
{
public:
    SkillSystem();
    ~SkillSystem() override;

    void Init();
    // Whether the person has learned the skill. A null person asserts and
    // has none; a name the skill directory lacks asserts, and the person's
    // skills are still asked.
    bool HasSkill(const Person* person, const std::string& name) const;
    // The speed factor of the person's skills for the action; skills come
    // with the career system, until then 1.
    float GetActionSpeedMultiplier(const Person* person, int actionType) const { return 1.0f; }
    // Whether the person has a skill point to spend, and a skill to spend it
    // on; skill points come with the career system, until then none.
    bool HasSkillPoint(const Person* person) const { return false; }
    bool HasLearnableSkill(const Person* person) const { return false; }
    // How much longer the stim-injection skill makes the person's stims
    // last, and how much more the healing skill heals; 1 without the skill
    // (skills come with the career system).
    float GetStimSlowInjectionMultiplier(const Person* person) const { return 1.0f; }
    float GetHealingMultiplier(const Person* person) const { return 1.0f; }
    // The largest stim stack the person may hold: 3 without the stim
    // capacity skills (they come with the career system).
    int GetStimCapacity(const Person* person) const { return 3; }
    // The usable stim-belt slots: 1, plus one per carried rune that equips
    // itself (skills that add slots come with the career system).
    int GetBeltSlotCount(const Person* person) const;

    // Items that may be activated only once (per planet surface): whether
    // one of that name was, and marking it so. Leaving a place forgets them.
    bool IsItemActivated(const Item* item) const;
    void SetItemActivated(const Item* item);
    void ClearActivatedItems() { m_activatedItems.clear(); }

    // The saved state: the names of the items activated here.
    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override { ClearActivatedItems(); }

private:
    std::set<std::string> m_activatedItems;
};
