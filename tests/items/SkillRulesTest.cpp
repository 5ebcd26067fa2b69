// What the skills a person holds change in the rules of other systems: its
// maximum health, how long its stims last, how many stims a stack and the
// belt take, and how fast a skill-bound action plays.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "items/Effect.h"
#include "items/EffectData.h"
#include "items/EffectSystem.h"
#include "items/EquipmentSystem.h"
#include "missions/SkillData.h"
#include "missions/SkillDirectory.h"
#include "missions/SkillSystem.h"
#include "objects/Action.h"
#include "strategy/Faction.h"
#include "support/PersonHudWorld.h"
#include "support/TestItems.h"

namespace
{
// Skill rows with the keys the rules read.
const char* const kSkillRulesSkills = R"(<skills>
  <skill><name>Stim Slow Injection</name><description>d</description><icon>i</icon><icon_disabled>i</icon_disabled>
    <ui_slot>s</ui_slot><modifier>1.5</modifier></skill>
  <skill><name>Enhanced Nano-Surgery Receptors</name><description>d</description><icon>i</icon>
    <icon_disabled>i</icon_disabled><ui_slot>s</ui_slot><modifier>1.25</modifier></skill>
  <skill><name>Thick Skin</name><description>d</description><icon>i</icon><icon_disabled>i</icon_disabled>
    <ui_slot>s</ui_slot><is_health_bonus>true</is_health_bonus><modifier>0.25</modifier></skill>
  <skill><name>Hard Bones</name><description>d</description><icon>i</icon><icon_disabled>i</icon_disabled>
    <ui_slot>s</ui_slot><is_health_bonus>true</is_health_bonus><modifier>0.5</modifier></skill>
  <skill><name>Stim Capacity +1</name><description>d</description><icon>i</icon><icon_disabled>i</icon_disabled>
    <ui_slot>s</ui_slot></skill>
  <skill><name>Stim Capacity +3</name><description>d</description><icon>i</icon><icon_disabled>i</icon_disabled>
    <ui_slot>s</ui_slot></skill>
  <skill><name>Extra Pouch</name><description>d</description><icon>i</icon><icon_disabled>i</icon_disabled>
    <ui_slot>s</ui_slot><additional_belt_slot>true</additional_belt_slot></skill>
  <skill><name>Second Pouch</name><description>d</description><icon>i</icon><icon_disabled>i</icon_disabled>
    <ui_slot>s</ui_slot><additional_belt_slot>true</additional_belt_slot></skill>
  <skill><name>Quick Hands</name><description>d</description><icon>i</icon><icon_disabled>i</icon_disabled>
    <ui_slot>s</ui_slot><action>Reload</action><action_speed_multiplier>1.5</action_speed_multiplier></skill>
  <skill><name>Steady Hands</name><description>d</description><icon>i</icon><icon_disabled>i</icon_disabled>
    <ui_slot>s</ui_slot><action>Reload</action><action_speed_multiplier>2</action_speed_multiplier></skill>
  <skill><name>Frenzied Reload</name><description>d</description><icon>i</icon><icon_disabled>i</icon_disabled>
    <ui_slot>s</ui_slot><action>Reload</action><action_speed_multiplier>3</action_speed_multiplier>
    <usage_effect>rage</usage_effect></skill>
  <skill><name>Fast Regen</name><description>d</description><icon>i</icon><icon_disabled>i</icon_disabled>
    <ui_slot>s</ui_slot><modifier>3</modifier></skill>
</skills>)";

// The first two rows differ only in is_stim_effect, so a difference in how long they last can come
// from that flag alone. The third is the effect that Frenzied Reload names in its usage_effect.
const char* const kSkillRulesEffects = R"(<effects>
  <effect><ID>boost</ID><type>Speed</type><modifier>0.5</modifier><duration>10</duration>
    <is_stim_effect>true</is_stim_effect></effect>
  <effect><ID>quick</ID><type>Speed</type><modifier>0.5</modifier><duration>10</duration></effect>
  <effect><ID>rage</ID><type>Berserk</type><duration>10</duration></effect>
</effects>)";

// Each test gets a fresh fixture with its own small skill and effect sheets, so the expected
// numbers come from the rows above and not from the game's data. Learn makes a person with chosen
// skills, then the test asks the system whose rule it checks.
class SkillRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SkillDirectory::Get()->LoadXML(ParseXml(kSkillRulesSkills));
        EffectSystem::Get()->LoadXML(ParseXml(kSkillRulesEffects));
        m_person = m_world.AddPlayer();
    }

    // A new person holding those skills (a save's rows replace what the
    // template gave; an empty list leaves a fresh person without any).
    Person* Learn(const std::string& skills)
    {
        // The counter places the first person at x = 3, the next at 6 and so on, so that they do
        // not stand on one spot. Earlier persons are not removed; m_person moves on to the new
        // one, and effects or items given to the old one do not follow.
        m_person = m_world.Add(Faction_Ostravine, Ogre::Vector3(3.0f * float(++m_spawned), 0.0f, 0.0f));
        m_person->GetSkillData()->LoadXML(ParseXml("<skill_data>" + skills + "</skill_data>"));
        return m_person;
    }
    // Names go into the XML unescaped, so one with an ampersand or an angle bracket would break
    // the document. No names give an empty string, which Learn turns into an empty skill list.
    static std::string Rows(std::initializer_list<const char*> names)
    {
        std::string rows;
        for (const char* name : names)
            rows += std::string("<skill>") + name + "</skill>";
        return rows;
    }
    // A running total, so tests compare readings taken before and after a call and do not expect a
    // fixed number.
    static int Asserts() { return LogSystem::Get()->GetCountedAssertTotal(); }

    PersonHudWorld m_world{Scene::KindNone};
    // Points at the player after SetUp and at the newest person after each Learn. The fixture does
    // not delete it.
    Person* m_person = nullptr;
    int m_spawned = 0;
};
}

// Bonuses add up on the base before they are applied: 100 * (1 + 0.25 + 0.5) = 175. Multiplying
// them one after another would give 187.5 and fail the third case.
TEST_F(SkillRules, HealthBonusSkillsAddTheirModifiersToTheMaximumHealth)
{
    struct Case
    {
        // The braces that fill the array keep the lists' elements alive as long as the array
        // itself. A Case copied to somewhere that outlives it would hold a dangling list.
        std::initializer_list<const char*> skills;
        float maxHealth;
    };
    const Case cases[] = {
        {{}, 100.0f},
        {{"Thick Skin"}, 125.0f},
        {{"Thick Skin", "Hard Bones"}, 175.0f},
        // A skill that is no health bonus adds nothing.
        {{"Stim Slow Injection"}, 100.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.maxHealth);
        Learn(Rows(c.skills));
        // The base is set by hand so that the results do not hang on the person's template. It has
        // to come before UpdateMaxHealth, which works the maximum out from it.
        m_person->GetHealthData()->m_baseHealth = 100.0f;
        DamageSystem::Get()->UpdateMaxHealth(m_person);
        EXPECT_FLOAT_EQ(c.maxHealth, m_person->GetHealthData()->m_maxHealth);
    }
}

TEST_F(SkillRules, FastRegenHealsByItsModifierFaster)
{
    // Only EXPECT checks fit in here: a failing ASSERT returns without a value, which a lambda
    // returning a float does not allow.
    const auto healedInOneSecond = [&](const std::string& skills) {
        // Learn also sets m_person, so this reference and the update below concern the same
        // person.
        HealthData& health = *Learn(skills)->GetHealthData();
        // The amounts expected below rest on this time for a full regeneration, so a change to it
        // shows up here first.
        EXPECT_FLOAT_EQ(300.0f, health.GetSecFullHealthRegen());
        // Leaves 50 points of room, far more than the 0.75 the fastest case heals, so the cap
        // cannot hide a difference.
        health.m_maxHealth = 150.0f;
        health.m_health = 100.0f;
        DamageSystem::Get()->UpdateRegeneration(m_person, 1.0f);
        return health.m_health - 100.0f;
    };
    const float plain = healedInOneSecond(Rows({}));
    EXPECT_FLOAT_EQ(0.25f, plain);  // 150 in 300 s, halved for a person the player does not control
    // 0.25 * 3 = 0.75 points in the second.
    EXPECT_FLOAT_EQ(3.0f * plain, healedInOneSecond(Rows({"Fast Regen"})));
    // Thick Skin has a modifier too, but it belongs to the maximum health, which the lambda has
    // set directly. The healing must therefore stay as it was.
    EXPECT_FLOAT_EQ(plain, healedInOneSecond(Rows({"Thick Skin"})));
}

TEST_F(SkillRules, SlowInjectionLengthensStimEffectsOnly)
{
    Learn(Rows({"Stim Slow Injection"}));
    // Nothing in the test moves the clock on, so this one reading serves all three expiry checks.
    const float start = TimeSystem::Get()->GetGameTime();
    ASSERT_TRUE(EffectSystem::Get()->ApplyEffect(m_person, "boost", 0, 0));
    // The lookup goes by type and not by ID. Both effects here are of type Speed, so the first has
    // to be ended before the second is applied, or the lookup could return the wrong one.
    const Effect* stim = m_person->GetEffectData()->FindEffect(EffectType_Speed);
    ASSERT_NE(nullptr, stim);
    // 10 seconds * 1.5 = 15.
    EXPECT_FLOAT_EQ(start + 15.0f, stim->m_timeExpiry);

    // The same effect from something other than a stim keeps its time.
    EffectSystem::Get()->EndEffectOfKind(m_person, EffectType_Speed);
    ASSERT_TRUE(EffectSystem::Get()->ApplyEffect(m_person, "quick", 0, 0));
    const Effect* plain = m_person->GetEffectData()->FindEffect(EffectType_Speed);
    ASSERT_NE(nullptr, plain);
    EXPECT_FLOAT_EQ(start + 10.0f, plain->m_timeExpiry);

    // Without the skill a stim lasts its own time.
    EffectSystem::Get()->EndEffectOfKind(m_person, EffectType_Speed);
    Learn(Rows({}));
    // Learn has just made another person, who carries none of the effects applied above.
    ASSERT_TRUE(EffectSystem::Get()->ApplyEffect(m_person, "boost", 0, 0));
    EXPECT_FLOAT_EQ(start + 10.0f, m_person->GetEffectData()->FindEffect(EffectType_Speed)->m_timeExpiry);
}

// A stack starts at 3 stims and the belt at one slot. The capacity skills in the test sheet carry
// no modifier, so their amounts do not come from these rows, while each pouch skill adds one slot.
TEST_F(SkillRules, StimStacksAndTheBeltGrowWithTheirSkills)
{
    struct Case
    {
        std::initializer_list<const char*> skills;
        int capacity;
        int beltSlots;
    };
    // The last row mixes both kinds: 3 + 3 = 6 stims and 1 + 2 = 3 slots, so neither kind leaks
    // into the other's count.
    const Case cases[] = {
        {{}, 3, 1},
        {{"Stim Capacity +1"}, 4, 1},
        {{"Stim Capacity +1", "Stim Capacity +3"}, 7, 1},
        {{"Extra Pouch"}, 3, 2},
        {{"Extra Pouch", "Second Pouch", "Stim Capacity +3"}, 6, 3},
    };
    const EquipmentSystem& equipment = *EquipmentSystem::Get();
    for (const Case& c : cases)
    {
        // Packs both expectations into one number to tell the cases apart: 4 stims and 1 slot
        // trace as 41.
        SCOPED_TRACE(c.capacity * 10 + c.beltSlots);
        Learn(Rows(c.skills));
        EXPECT_EQ(c.capacity, SkillSystem::Get()->GetStimCapacity(m_person));
        // The belt's first slots are usable, the next one is not.
        for (int belt = 0; belt < c.beltSlots; ++belt)
            EXPECT_TRUE(equipment.IsBeltSlotEnabled(m_person, EquipmentSlot_Belt1 + belt)) << belt;
        // The count doubles as the offset of the first closed slot: with 2 slots, offsets 0 and 1
        // are open and 2 is not.
        EXPECT_FALSE(equipment.IsBeltSlotEnabled(m_person, EquipmentSlot_Belt1 + c.beltSlots));
    }
}

TEST_F(SkillRules, ActionSkillsSpeedTheirActionAndAnEffectBoundOneOnlyWhileItsEffectRuns)
{
    const SkillSystem& skills = *SkillSystem::Get();
    Learn(Rows({"Quick Hands", "Steady Hands", "Frenzied Reload"}));
    // The two unbound skills multiply: 1.5 * 2 = 3, where adding them up would give 3.5. Frenzied
    // Reload's 3 stays out because its effect is not running yet.
    EXPECT_FLOAT_EQ(3.0f, skills.GetActionSpeedMultiplier(m_person, ActionType_Reload));
    // No skill in the sheet is bound to walking, so the neutral factor comes back.
    EXPECT_FLOAT_EQ(1.0f, skills.GetActionSpeedMultiplier(m_person, ActionType_Walk));
    // Only a person with a cannon (a rapid-fire gun) goes berserk.
    LoadTestItems(R"(<items><gun><name>cannon</name><description>d</description><item_type>equipment</item_type>
        <cost>1</cost><weapon_stats><fire_type>Bullet</fire_type><attack_action>FastRepeatingWeapon</attack_action>
        </weapon_stats></gun></items>)");
    // The gun has to be in its slot before the effect is applied, or the person would not go
    // berserk and the last check would still see 3.
    ASSERT_NE(nullptr, EquipmentSystem::Get()->CreateItemInSlotByName(m_person, "cannon", EquipmentSlot_Weapon1));
    ASSERT_TRUE(EffectSystem::Get()->ApplyEffect(m_person, "rage", 0, 0));
    // With the effect running all three count: 1.5 * 2 * 3 = 9.
    EXPECT_FLOAT_EQ(9.0f, skills.GetActionSpeedMultiplier(m_person, ActionType_Reload));
}

// Two sides of one rule: a skill that is held but has no row raises an assertion, while asking
// about a skill that nobody holds stays quiet.
TEST_F(SkillRules, AHeldSkillTheSheetLacksIsReportedAndCountsForNothing)
{
    Learn(Rows({"Extra Pouch", "Forgotten Art"}));
    const int before = Asserts();
    // One slot to start with and one from Extra Pouch. The unknown skill adds nothing and does not
    // stop the known one from counting.
    EXPECT_EQ(2, SkillSystem::Get()->GetBeltSlotCount(m_person));
    EXPECT_LT(before, Asserts());
    // Rules that ask for one named skill never report the skills a person
    // does not hold, even when the sheet lacks them.
    Learn(Rows({}));
    // Read afresh, since the first half has already raised the total.
    const int quiet = Asserts();
    EXPECT_FLOAT_EQ(1.0f, SkillSystem::Get()->GetHealingMultiplier(m_person));
    EXPECT_FLOAT_EQ(1.0f, SkillSystem::Get()->GetDamageMultiplier(m_person));
    // The test sheet has no row for Stim Capacity +2 or +4, yet the plain capacity comes back
    // without a report.
    EXPECT_EQ(3, SkillSystem::Get()->GetStimCapacity(m_person));
    EXPECT_EQ(quiet, Asserts());
}

// The rules find these skills by their exact names and stay quiet about a missing row when the
// person does not hold the skill. A row renamed in the game's sheet could thus go unnoticed in
// play, so it is caught here.
TEST(SkillSheet, TheGamesSheetHoldsEverySkillTheRulesName)
{
    const XmlElement root =
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/skill.xml", "skills");
    ASSERT_TRUE(root);
    std::set<std::string> names;
    // A row without a name is stored as an empty string, because building a std::string from a
    // null pointer is undefined.
    for (const XmlElement& row : root.Children("skill"))
        names.insert(row.GetChild("name").Text() ? row.GetChild("name").Text() : "");
    for (const char* named :
         {"Critical Shot", "Berserk", "Stim Slow Injection", "Enhanced Nano-Surgery Receptors", "Stim Capacity +1",
          "Stim Capacity +2", "Stim Capacity +3", "Stim Capacity +4", "Accuracy", "Fast Regen"})
        EXPECT_EQ(1u, names.count(named)) << named;
}
