/*
 * Works out what a person's skills change in other rules (speed, damage, health, stims, belt
 * slots), awards skill points for kills, and gives or clears skills. What a person holds is in its
 * SkillData, what a skill means is in SkillDirectory, and the queries join the two, either by
 * walking the held skills with ForEachHeldSkill or by asking for one fixed name with
 * GetHeldSkillModifier. The set of activated item names is the system's own data and the one thing
 * Fields saves and loads.
 */
#include "missions/SkillSystem.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "ai/FlightSystem.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/Hud.h"
#include "core/PlayerControl.h"
#include "core/TextDirectory.h"
#include "missions/CareerWorld.h"
#include "items/Effect.h"
#include "items/EffectSystem.h"
#include "items/EquipmentData.h"
#include "items/Rune.h"
#include "missions/Skill.h"
#include "missions/SkillData.h"
#include "missions/SkillDirectory.h"
#include "objects/Person.h"
#include "render/CameraSystem.h"

SkillSystem::SkillSystem() = default;

SkillSystem::~SkillSystem() = default;

void SkillSystem::Init()
{
    LogMsg("SkillSystem::Init", 3);
}

bool SkillSystem::HasSkill(const Person* person, const std::string& name) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The directory reports a name it does not know.
    SkillDirectory::Get()->FindSkill(name);
    const SkillData* skills = person->GetSkillData();
    // A person without skill data simply holds nothing; that is no error and does not assert.
    return skills && skills->HasSkill(name);
}

namespace
{
// Calls f with every skill the person holds that the directory knows; a
// held name the directory lacks is reported by the directory and skipped.
template <class F>
void ForEachHeldSkill(const Person* person, F f)
{
    const SkillData* skills = person->GetSkillData();
    if (!skills)
        return;
    // Filled by GetResolvedSkills with the number of held names it could not resolve, which the
    // loop below turns into one assert apiece.
    int missing = 0;
    for (const Skill* skill : skills->GetResolvedSkills(missing))
        f(*skill);
    // A held name the sheet lacks is reported each time it is passed over.
    for (int i = 0; i < missing; ++i)
        GAME_ASSERT_FAIL();
}
}  // namespace

// The person is dereferenced without a test, so callers must reject null first, as those in this
// file do. The answer 1 is neutral both for callers that multiply by it and for
// GetDamageMultiplier, which takes its excess over 1.
float SkillSystem::GetHeldSkillModifier(const Person* person, const std::string& name) const
{
    // Only a held skill is looked up: asking the directory for every name
    // these rules know would report the skills a sheet leaves out.
    const SkillData* skills = person->GetSkillData();
    if (!skills || !skills->HasSkill(name))
        return 1.0f;
    const SkillDirectory* directory = SkillDirectory::Get();
    const Skill* skill = directory->FindSkill(name);
    return skill ? skill->GetModifier() : 1.0f;
}

float SkillSystem::GetActionSpeedMultiplier(const Person* person, int actionType) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    float multiplier = 1.0f;
    ForEachHeldSkill(person, [&](const Skill& skill) {
        if (skill.m_action != actionType)
            return;
        // A skill bound to an effect counts only while the person is under an effect of the same
        // type. The type is compared, not the template, so an effect from another template of that
        // type switches the skill on too. An unknown template leaves the skill out.
        if (!skill.GetUsageEffect().empty())
        {
            const EffectSystem* effects = EffectSystem::Get();
            const Effect* effect = effects->GetEffectTemplate(skill.GetUsageEffect());
            if (!effect || !effects->HasEffect(person, effect->m_type))
                return;
        }
        // Factors compound: two matching skills of 1.2 and 1.5 give 1.8.
        multiplier *= skill.m_actionSpeedMultiplier;
    });
    return multiplier;
}

float SkillSystem::GetDamageMultiplier(const Person* person) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    // Bonuses add up and do not compound: modifiers of 1.25 for "Critical Shot" and 1.5 for
    // "Berserk" give 1 + 0.25 + 0.5 = 1.75, not 1.875. A skill that is not held comes back as 1
    // and so adds 0.
    float multiplier = 1.0f + (GetHeldSkillModifier(person, "Critical Shot") - 1.0f);
    const EffectSystem* effects = EffectSystem::Get();
    if (effects->HasEffect(person, EffectType_Berserk))
        multiplier += GetHeldSkillModifier(person, "Berserk") - 1.0f;
    return multiplier;
}

float SkillSystem::GetHealthBonus(const Person* person) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    float bonus = 0.0f;
    // Modifiers are summed as they are, without taking off 1, so the result is an amount to add
    // and not a factor; hence the start at 0.
    ForEachHeldSkill(person, [&](const Skill& skill) {
        if (skill.m_isHealthBonus)
            bonus += skill.GetModifier();
    });
    return bonus;
}

float SkillSystem::GetStimSlowInjectionMultiplier(const Person* person) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    return GetHeldSkillModifier(person, "Stim Slow Injection");
}

float SkillSystem::GetHealingMultiplier(const Person* person) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    return GetHeldSkillModifier(person, "Enhanced Nano-Surgery Receptors");
}

int SkillSystem::GetStimCapacity(const Person* person) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    static const std::string kSteps[] = {"Stim Capacity +1", "Stim Capacity +2", "Stim Capacity +3",
                                         "Stim Capacity +4"};
    int capacity = 3;
    const SkillData* skills = person->GetSkillData();
    // The steps are independent, and none requires the one before it: "+1" and "+3" alone give 3 +
    // 1 + 3 = 7, and all four give 13. The names are asked of the person's own data, so a sheet
    // that lacks them causes no assert.
    for (int step = 1; skills && step <= 4; ++step)
        if (skills->HasSkill(kSteps[step - 1]))
            capacity += step;
    return capacity;
}

int SkillSystem::GetBeltSlotCount(const Person* person) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return 1;
    }
    int count = 1;
    ForEachHeldSkill(person, [&](const Skill& skill) {
        if (skill.m_additionalBeltSlot)
            ++count;
    });
    const EquipmentData* equipment = person->GetEquipmentData();
    if (!equipment)
        return count;
    // The item type is tested first because the static_cast is valid only for a Rune. Carrying the
    // rune is enough here; whether it is equipped is not asked.
    for (const auto& entry : equipment->GetItems())
        if (entry.second->GetItemType() == ItemType_Rune &&
            static_cast<const Rune&>(*entry.second).IsAutoEquipOnPickUp())
            ++count;
    return count;
}

bool SkillSystem::IsItemActivated(const Item* item) const
{
    if (!item)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return m_activatedItems.count(item->GetName()) != 0;
}

void SkillSystem::SetItemActivated(const Item* item)
{
    if (!item)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The mark belongs to the name, so every item sharing it counts as activated, and marking one
    // twice changes nothing.
    m_activatedItems.insert(item->GetName());
}

// The saved state: the names of the items activated, in name order.
template <class Io>
void SkillSystem::Fields(Io& io)
{
    // One body serves both directions. When writing, the vector carries the names out of the set;
    // when reading, the set is rebuilt from the vector, which folds repeated names into one. The
    // copy back is compiled only for an Io that reads.
    std::vector<std::string> items(m_activatedItems.begin(), m_activatedItems.end());
    io.List("activated_item", items);
    if constexpr (Io::kReading)
        m_activatedItems = std::set<std::string>(items.begin(), items.end());
}

XmlElement SkillSystem::SaveState()
{
    return FieldWriter<SkillSystem>::Save(*this, "SkillSystem");
}

void SkillSystem::LoadState(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

namespace
{
// The skills the person lacks that its faction may learn.
int CountLearnableSkills(const Person* person)
{
    const SkillData* skills = person->GetSkillData();
    int count = 0;
    // Faction 0 marks a skill open to everyone. Prerequisites are left out on purpose of the
    // count, which can therefore be larger than the list from GetLearnableSkills.
    for (const auto& [name, skill] : SkillDirectory::Get()->GetSkills())
        if ((!skills || !skills->HasSkill(name)) &&
            (skill->GetFaction() == 0 || skill->GetFaction() == person->GetFaction()))
            ++count;
    return count;
}
}  // namespace

bool SkillSystem::HasSkillPoint(const Person* person) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const SkillData* skills = person->GetSkillData();
    // Points grow in fractions, so 0.95 is not yet a point to spend.
    return skills && skills->GetCombatSkillPoints() >= 1.0f;
}

bool SkillSystem::HasLearnableSkill(const Person* person) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return CountLearnableSkills(person) > 0;
}

bool SkillSystem::IsSkillPointCapReached(const Person* person) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        // For a null person the cap counts as reached, the answer that grants no points.
        return true;
    }
    const SkillData* skills = person->GetSkillData();
    // The comparison is strict: with 3 skills left, exactly 3.0 points can still grow, and an
    // award of 0.05 then makes 3.05, which stops the next one. Learning a skill lowers the count
    // as well.
    return skills && static_cast<float>(CountLearnableSkills(person)) < skills->GetCombatSkillPoints();
}

void SkillSystem::OnPlayerKill(const Mobile* victim, const Mobile* killer)
{
    if (!victim || !killer)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The holo room's opponents and the asteroids earn nothing.
    const CareerWorld* career = CareerWorld::Get();
    // The career may still be null at this point; the test for the player further down turns that
    // case away.
    if ((career && career->IsHoloChallengeUnderWay()) || victim->IsMobileType(MobileType_Asteroid))
        return;
    // The killer counts through its person: itself, or the pilot aboard it.
    const Person* killerPerson = nullptr;
    if (killer->IsMobileType(MobileType_Person))
        killerPerson = killer->AsPerson();
    else if (killer->IsMobileType(MobileType_Ship))
        killerPerson = FlightSystem::Get()->GetPilotOfShip(killer->AsShip(), true);
    // Only the player himself learns, whatever the input steers.
    if (!killerPerson || !career || !career->IsPlayer(killerPerson))
        return;
    // The kill arrives with const mobiles, but the award has to change the killer's skill data.
    Person* person = const_cast<Person*>(killerPerson);
    SkillData* skills = person->GetSkillData();
    if (!skills || IsSkillPointCapReached(person))
        return;
    constexpr float kPointsPerKill = 0.05f;
    constexpr float kRepeatedCreatureFactor = 0.95f;
    constexpr int kFactionWild = 6;
    float award = kPointsPerKill;
    // The award shrinks geometrically with the kill count of this template: a count of 0 gives
    // 0.05, and a count of 10 gives 0.05 * 0.95^10, about 0.03. Victims of other factions are
    // worth the full 0.05 each time.
    if (victim->GetFaction() == kFactionWild)
        award *=
            std::pow(kRepeatedCreatureFactor, static_cast<float>(skills->GetCreatureKills(victim->GetTemplateName())));
    // Kept from before the award, so that the hint appears only when the total crosses a whole
    // number: 0.97 to 1.02 shows it, 1.02 to 1.07 does not.
    const float before = skills->GetCombatSkillPoints();
    skills->AddCombatSkillPoints(award);
    constexpr float kHintSeconds = 4.0f;
    Hud* hud = Hud::Get();
    // The camera is asked about the killer itself, which is the ship when the player is flying,
    // and not about the person aboard.
    if (hud && CameraSystem::Get()->IsWatching(killer) &&
        std::floor(skills->GetCombatSkillPoints()) > std::floor(before))
    {
        LogMsg("SkillSystem::OnPlayerKill: a whole skill point, hint AWARD_SKILL_POINT", 2);
        hud->ShowHint(TextDirectory::Get()->LookupText("AWARD_SKILL_POINT"), kHintSeconds);
    }
}

// Neither points nor prerequisites are tested here and no point is taken off; CheckCanLearnSkill
// is where a caller can ask about both.
void SkillSystem::GiveSkill(const std::string& name, Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Skill* skill = SkillDirectory::Get()->FindSkill(name);
    SkillData* skills = person->GetSkillData();
    if (!skill || !skills)
        return;
    if (skill->GetFaction() != 0 && skill->GetFaction() != person->GetFaction())
        GAME_ASSERT_FAIL();
    skills->AddSkill(name);
    // This must follow AddSkill, since GetHealthBonus counts a skill only once it is held.
    if (skill->m_isHealthBonus)
        CareerWorld::Get()->UpdateMaxHealth(person);
}

void SkillSystem::ClearSkills(Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (SkillData* skills = person->GetSkillData())
    {
        skills->m_skills.clear();
        // The names were cleared directly in the container, so the list resolved from them has to
        // be dropped as well; otherwise ForEachHeldSkill could go on handing out skills the person
        // no longer has.
        skills->ForgetResolvedSkills();
    }
    CareerWorld::Get()->UpdateMaxHealth(person);
}

std::vector<const Skill*> SkillSystem::GetLearnableSkills(const Person* person) const
{
    std::vector<const Skill*> learnable;
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return learnable;
    }
    const SkillData* skills = person->GetSkillData();
    const auto holds = [skills](const std::string& name) { return skills && skills->HasSkill(name); };
    // The pointers collected here stay owned by the directory. They hold until a load replaces
    // their row or the directory is destroyed, so a caller should not keep them across a load.
    for (const auto& [name, skill] : SkillDirectory::Get()->GetSkills())
        if (!holds(name) && (skill->GetFaction() == 0 || skill->GetFaction() == person->GetFaction()) &&
            (skill->m_prereq.empty() || holds(skill->m_prereq)))
            learnable.push_back(skill.get());
    return learnable;
}

bool SkillSystem::CheckCanLearnSkill(const Skill* skill, std::string& message) const
{
    const Person* person = CameraSystem::Get()->GetWatchedPerson(true);
    if (!person || !skill)
        return false;
    const SkillData* skills = person->GetSkillData();
    // The first reason that applies wins, so a held skill is reported as held even when there are
    // no points. Missing skill data counts as having no points, which also keeps the prerequisite
    // test below from dereferencing null.
    const char* reason = nullptr;
    if (skills && skills->HasSkill(skill->GetName()))
        reason = "ALREADY_HAVE_SKILL";
    else if (!skills || skills->GetCombatSkillPoints() < 1.0f)
        reason = "NO_SKILL_POINTS";
    else if (!skill->m_prereq.empty() && !skills->HasSkill(skill->m_prereq))
        reason = "SKILL_MISSING_PREREQ";
    if (!reason)
        return true;
    message = TextDirectory::Get()->LookupText(reason);
    return false;
}

float SkillSystem::GetUsageEffectValue(const std::string& name) const
{
    const Skill* skill = SkillDirectory::Get()->FindSkill(name);
    if (!skill || skill->GetUsageEffect().empty())
        return 0.0f;
    // The value is read from the effect's template, so it does not depend on anyone being under
    // that effect at the moment.
    const Effect* effect = EffectSystem::Get()->GetEffectTemplate(skill->GetUsageEffect());
    return effect ? effect->m_modifier : 0.0f;
}

bool SkillSystem::IsBeltSlotEnabled(const Person* person, int slot) const
{
    constexpr int kFirstBeltSlot = 5;
    constexpr int kLastBeltSlot = 12;
    if (!person || slot < kFirstBeltSlot || slot > kLastBeltSlot)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Slots open from the lowest up: a count of 1 opens slot 5 alone (1 > 0), a count of 3 opens 5
    // to 7, and 8 or more opens them all.
    return GetBeltSlotCount(person) > slot - kFirstBeltSlot;
}
