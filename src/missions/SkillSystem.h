#pragma once
#include <set>
#include <string>
#include <vector>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"

class Item;
class Mobile;
class Person;
class Skill;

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
    // What the person's skills add to the rules of other subsystems. Each
    // asserts on a null person and answers with the neutral value; a held
    // skill the directory lacks asserts and is skipped.
    //
    // The speed factor for the action: the product of the action speed
    // factors of the held skills bound to it, those with a usage effect only
    // while an effect of that kind runs on the person.
    float GetActionSpeedMultiplier(const Person* person, int actionType) const;
    // The damage factor of the person's shots: "Critical Shot" adds its
    // modifier less 1, "Berserk" too while a Berserk effect runs.
    float GetDamageMultiplier(const Person* person) const;
    // The sum of the modifiers of the held health-bonus skills (0 without;
    // 1 for a null person).
    float GetHealthBonus(const Person* person) const;
    // How much longer the person's stims last ("Stim Slow Injection") and
    // how much more its healing heals ("Enhanced Nano-Surgery Receptors"):
    // the skill's modifier when held, else 1.
    float GetStimSlowInjectionMultiplier(const Person* person) const;
    float GetHealingMultiplier(const Person* person) const;
    // The largest stim stack the person may hold: 3, plus 1 to 4 for each of
    // "Stim Capacity +1" to "Stim Capacity +4" it holds.
    int GetStimCapacity(const Person* person) const;
    // The usable stim-belt slots: 1, plus one per held skill that opens a
    // slot and one per carried rune that equips itself.
    int GetBeltSlotCount(const Person* person) const;
    // The modifier of the named skill when the person holds it, else 1.
    // Only a held skill is looked up in the sheet.
    float GetHeldSkillModifier(const Person* person, const std::string& name) const;
    // Whether the person has a whole skill point to spend, and a skill it
    // lacks that its faction may learn (prerequisites aside).
    bool HasSkillPoint(const Person* person) const;
    bool HasLearnableSkill(const Person* person) const;
    // Whether the person's points outnumber the skills left for it to learn:
    // kills then earn no more.
    bool IsSkillPointCapReached(const Person* person) const;
    // A kill: the player, on foot or flying the killer ship, earns a
    // twentieth of a skill point; each earlier kill of a Wild creature's
    // template makes it 5 % less. None for an asteroid, nor once the cap is
    // reached. A new whole point shows a hint to the player watching.
    void OnPlayerKill(const Mobile* victim, const Mobile* killer);

    // Gives the person the skill (one of another faction asserts and is
    // given all the same); a health bonus changes its maximum health. A
    // skill the directory lacks asserts and nothing is given.
    void GiveSkill(const std::string& name, Person* person);
    // Takes every skill from the person; its maximum health follows.
    void ClearSkills(Person* person);
    // The skills, in name order, the person lacks, that its faction may
    // learn and whose prerequisite it holds.
    std::vector<const Skill*> GetLearnableSkills(const Person* person) const;
    // Whether the watched person can learn the skill now; when not, message
    // is the reason's text (already held, no skill point, prerequisite
    // missing). False and message unchanged without a watched person.
    bool CheckCanLearnSkill(const Skill* skill, std::string& message) const;
    // The strength of the effect a skill is bound to; 0 for a skill without
    // one.
    float GetUsageEffectValue(const std::string& name) const;
    // Whether a belt slot (equipment slots 5 to 12) is open to the person.
    bool IsBeltSlotEnabled(const Person* person, int slot) const;

    // Items that may be activated only once (per planet surface): whether
    // one of that name was, and marking it so. Leaving a place forgets them.
    bool IsItemActivated(const Item* item) const;
    void SetItemActivated(const Item* item);
    void ClearActivatedItems() { m_activatedItems.clear(); }

    // The saved state: the names of the items activated here.
    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override { ClearActivatedItems(); }
    template <class Io>
    void Fields(Io& io);

private:
    std::set<std::string> m_activatedItems;
};
