// Learning skills: which skills a person may learn now and why not, what a
// learned skill changes (maximum health, belt slots), spending the points,
// and the strength of the effect a skill is bound to.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/HealthData.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "items/EffectSystem.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "missions/Skill.h"
#include "missions/SkillData.h"
#include "missions/SkillDirectory.h"
#include "missions/SkillSystem.h"
#include "objects/PersonFactory.h"
#include "render/CameraSystem.h"
#include "strategy/Faction.h"
#include "support/PersonHudWorld.h"
#include "support/PersonWorld.h"

namespace
{
// Builds a row with every key the sheet requires, so loading it raises no report for a missing
// one. The extra elements go inside the same row and are what sets one skill apart from another.
std::string LearnRow(const std::string& name, const std::string& extra)
{
    return "<skill><name>" + name +
           "</name><description>d</description><icon>Set/I</icon>"
           "<icon_disabled>Set/J</icon_disabled><ui_slot>s</ui_slot>" +
           extra + "</skill>";
}

// Fixture with a sheet of five skills: two health skills where the second needs the first, one
// belt slot, one bound to an effect, and one for the Wild faction. The player is an Ostravine, so
// the last is closed to him.
class SkillLearning : public ::testing::Test
{
protected:
    SkillLearning()
    {
        // The game's own texts are loaded because the reasons for a refusal are compared with the
        // looked-up text, not with its key.
        TextDirectory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/english_loc.xml", "text"));
        SkillDirectory::Get()->LoadXML(ParseXml(
            "<skills>" + LearnRow("Tough", "<is_health_bonus>true</is_health_bonus><modifier>0.5</modifier>") +
            LearnRow("Tougher", "<prereq>Tough</prereq><is_health_bonus>true</is_health_bonus>"
                                "<modifier>0.25</modifier>") +
            LearnRow("Deep Pockets", "<additional_belt_slot>true</additional_belt_slot>") +
            LearnRow("Battle Trance", "<action>Run</action><action_speed_multiplier>1.3</action_speed_multiplier>"
                                      "<usage_effect>rage</usage_effect>") +
            LearnRow("Pack Howl", "<faction>Wild</faction>") + "</skills>"));
        // The skill sheet names the effect only by its ID. The strength, 2.5, stands here and is
        // what the usage effect value is read from.
        EffectSystem::Get()->LoadXML(
            ParseXml("<effects><effect><ID>rage</ID><type>Berserk</type><modifier>2.5</modifier></effect></effects>"));
        m_player = m_world.AddPlayer(Faction_Ostravine);
    }
    static SkillSystem* Skills() { return SkillSystem::Get(); }
    // Keeps the order of the list, so comparing the names also checks the order in which the
    // skills are offered.
    static std::vector<std::string> Names(const std::vector<const Skill*>& skills)
    {
        std::vector<std::string> names;
        for (const Skill* skill : skills)
            names.push_back(skill->GetName());
        return names;
    }
    static float MaxHealth(const Person* person) { return person->GetHealthData()->m_maxHealth; }

    PersonHudWorld m_world{Scene::KindNone};
    Person* m_player = nullptr;
};
}  // namespace

// The lists come back sorted by name, not in sheet order, where Tough stands first. A skill
// already held drops out and one whose prerequisite is now held comes in: learning Tough replaces
// it with Tougher.
TEST_F(SkillLearning, TheLearnableSkillsAreThoseOfHisFactionWhosePrerequisiteHeHolds)
{
    EXPECT_EQ(Names(Skills()->GetLearnableSkills(m_player)),
              (std::vector<std::string>{"Battle Trance", "Deep Pockets", "Tough"}));
    Skills()->GiveSkill("Tough", m_player);
    EXPECT_EQ(Names(Skills()->GetLearnableSkills(m_player)),
              (std::vector<std::string>{"Battle Trance", "Deep Pockets", "Tougher"}));
    // He holds nothing, so Tougher stays closed to him as it first was to the player, while his
    // faction adds Pack Howl.
    Person* wolf = m_world.Add(Faction_Wild, Ogre::Vector3(4, 0, 0));
    EXPECT_EQ(Names(Skills()->GetLearnableSkills(wolf)),
              (std::vector<std::string>{"Battle Trance", "Deep Pockets", "Pack Howl", "Tough"}));
}

// The check takes no person: it judges whoever the camera watches, which is the player until the
// watched MID is set to 0 near the end.
TEST_F(SkillLearning, TheWatchedPersonIsToldWhyHeCannotLearnASkill)
{
    const SkillDirectory* directory = SkillDirectory::Get();
    struct Case
    {
        const char* skill;
        float points;
        const char* held;
        const char* reason;  // empty: he can
    };
    // Each refusal is met with the other conditions fulfilled. Row three has points to spare and
    // fails only because the skill is held; row four has its one point and fails only for want of
    // Tough. The first two rows put the border at one whole point.
    const Case cases[] = {
        {"Tough", 0.99f, "", "NO_SKILL_POINTS"},
        {"Tough", 1.0f, "", ""},
        {"Tough", 3.0f, "Tough", "ALREADY_HAVE_SKILL"},
        {"Tougher", 1.0f, "", "SKILL_MISSING_PREREQ"},
        {"Tougher", 1.0f, "Tough", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.skill) + " holding '" + c.held + "'");
        SkillData* data = m_player->GetSkillData();
        // The skills of the row before must go first: row three adds Tough, and row four expects
        // the prerequisite to be missing.
        Skills()->ClearSkills(m_player);
        data->SetCombatSkillPoints(c.points);
        if (*c.held)
            data->AddSkill(c.held);
        // A marker that shows whether the check wrote to the message. It must survive when the
        // skill can be learned.
        std::string message = "unchanged";
        const bool can = Skills()->CheckCanLearnSkill(directory->FindSkill(c.skill), message);
        EXPECT_EQ(can, *c.reason == 0);
        EXPECT_EQ(message, *c.reason ? TextDirectory::Get()->LookupText(c.reason) : "unchanged");
    }
    // With nobody watched the answer is no, but there is no reason to tell, so the message is left
    // alone.
    CameraSystem::Get()->SetWatchedMID(0);
    std::string message = "unchanged";
    EXPECT_FALSE(Skills()->CheckCanLearnSkill(directory->FindSkill("Tough"), message)) << "nobody watched";
    EXPECT_EQ(message, "unchanged");
}

TEST_F(SkillLearning, AHealthSkillRaisesTheMaximumHealthAndClearingTakesItBack)
{
    // The health the person has without skills (its faction's bonus in it).
    Skills()->ClearSkills(m_player);
    // Two different figures: the maximum with the faction's bonus in it, and the base health
    // without it. The skill's modifier applies to the second. With a base of 100 and a maximum of
    // 110, Tough would give 110 + 0.5 * 100 = 160, not 165.
    const float base = MaxHealth(m_player);
    const float skillless = m_player->GetHealthData()->m_baseHealth;
    ASSERT_GT(base, 0.0f);
    Skills()->GiveSkill("Deep Pockets", m_player);
    // A skill that is no health bonus leaves the maximum alone.
    EXPECT_FLOAT_EQ(MaxHealth(m_player), base);
    Skills()->GiveSkill("Tough", m_player);
    EXPECT_FLOAT_EQ(MaxHealth(m_player), base + 0.5f * skillless);
    EXPECT_TRUE(m_player->GetSkillData()->HasSkill("Tough"));

    // A skill of another faction is reported and given all the same; a name
    // no row bears is reported and nothing is given.
    const int asserts = m_world.NewAsserts();
    Skills()->GiveSkill("Pack Howl", m_player);
    Skills()->GiveSkill("Flight", m_player);
    // One report for each of the two calls. Only the skill that has a row is then held.
    EXPECT_EQ(m_world.NewAsserts(), asserts + 2);
    EXPECT_TRUE(m_player->GetSkillData()->HasSkill("Pack Howl"));
    EXPECT_FALSE(m_player->GetSkillData()->HasSkill("Flight"));

    Skills()->ClearSkills(m_player);
    EXPECT_TRUE(m_player->GetSkillData()->GetSkills().empty());
    // Clearing works the maximum out again without the bonus; it does not merely empty the list.
    EXPECT_FLOAT_EQ(MaxHealth(m_player), base);
}

// One skill opens exactly one more slot: the second opens and the third stays shut. The equipment
// system must give the same answer as the skill rules.
TEST_F(SkillLearning, BeltSlotsOpenWithTheSkillsThatAddThem)
{
    // The first belt slot is always open.
    EXPECT_TRUE(Skills()->IsBeltSlotEnabled(m_player, EquipmentSlot_Belt1));
    EXPECT_FALSE(Skills()->IsBeltSlotEnabled(m_player, EquipmentSlot_Belt1 + 1));
    Skills()->GiveSkill("Deep Pockets", m_player);
    EXPECT_TRUE(Skills()->IsBeltSlotEnabled(m_player, EquipmentSlot_Belt1 + 1));
    EXPECT_TRUE(EquipmentSystem::Get()->IsBeltSlotEnabled(m_player, EquipmentSlot_Belt1 + 1));
    EXPECT_FALSE(Skills()->IsBeltSlotEnabled(m_player, EquipmentSlot_Belt1 + 2));
    const int asserts = m_world.NewAsserts();
    // A slot before the first belt slot is no belt slot at all: the answer is no, and the question
    // itself is reported.
    EXPECT_FALSE(Skills()->IsBeltSlotEnabled(m_player, EquipmentSlot_Belt1 - 1));
    EXPECT_EQ(m_world.NewAsserts(), asserts + 1);
}

// Spending more than is held is reported but still carried out, so 1.5 less 2.0 leaves -0.5.
// Setting a negative number is reported too.
TEST_F(SkillLearning, PointsAreSpentAndSetAndAnEffectSkillKnowsItsStrength)
{
    SkillData* data = m_player->GetSkillData();
    data->SetCombatSkillPoints(2.5f);
    data->SpendCombatSkillPoints(1.0f);
    EXPECT_FLOAT_EQ(data->GetCombatSkillPoints(), 1.5f);
    const int asserts = m_world.NewAsserts();
    data->SpendCombatSkillPoints(2.0f);
    EXPECT_EQ(m_world.NewAsserts(), asserts + 1) << "more than held";
    EXPECT_FLOAT_EQ(data->GetCombatSkillPoints(), -0.5f);
    data->SetCombatSkillPoints(-1.0f);
    EXPECT_EQ(m_world.NewAsserts(), asserts + 2);

    // The value is the modifier of the effect the skill is bound to. Tough has a modifier of its
    // own, 0.5, but no effect, so it gives 0.
    EXPECT_FLOAT_EQ(Skills()->GetUsageEffectValue("Battle Trance"), 2.5f);
    EXPECT_FLOAT_EQ(Skills()->GetUsageEffectValue("Tough"), 0.0f);
}

// A used skill waits out its whole reset period: used at 100 with a period
// of 60 it is ready at 160.0001, not at 160.
TEST_F(SkillLearning, AUsedSkillIsReadyOnlyOnceItsWholeResetPeriodHasPassed)
{
    SkillDirectory::Get()->LoadXML(
        ParseXml("<skills>" + LearnRow("Mending", "<usage_reset_period>60</usage_reset_period>") + "</skills>"));
    const Skill* mending = SkillDirectory::Get()->FindSkill("Mending");
    ASSERT_TRUE(mending);
    SkillData* data = m_player->GetSkillData();
    EXPECT_TRUE(data->IsSkillReady(mending)) << "never used";
    // The clock is set before the use is recorded, because the call takes no time and notes the
    // current one.
    TimeSystem::Get()->SetGameTime(100.0f);
    data->SetSkillUsageTime(mending);
    // More than 60 must have passed, so exactly 160 is still too early. Floats near 160 lie about
    // 0.000015 apart, so 160.0001 is a distinct value just beyond the border.
    const struct
    {
        float now;
        bool ready;
    } cases[] = {{100.0f, false}, {159.0f, false}, {160.0f, false}, {160.0001f, true}, {400.0f, true}};
    for (const auto& c : cases)
    {
        TimeSystem::Get()->SetGameTime(c.now);
        EXPECT_EQ(c.ready, data->IsSkillReady(mending)) << c.now;
    }
}

// A person whose skills are his template's writes none of them; one more
// learned writes them all.
TEST_F(SkillLearning, APersonWithHisTemplatesSkillsWritesNoSkill)
{
    PersonFactory::Get()->LoadXML(ParseXml(PersonWorld::WithRequiredMovement(
        "<people><person><template>veteran</template><name>Veteran</name><mesh>Person.mesh</mesh>"
        "<skill_data><skill>Tough</skill><skill>Deep Pockets</skill></skill_data></person></people>")));
    // The instance belongs to the caller, so the pointer deletes it when the case ends.
    std::unique_ptr<Person> veteran(PersonFactory::Get()->InstantiateNamed("veteran", "Orrin", 0));
    ASSERT_TRUE(veteran);
    ASSERT_TRUE(veteran->GetSkillData()->HasSkill("Tough"));
    // The skills match the template's, so there is nothing to write; a load can take them from the
    // template.
    EXPECT_EQ(0, veteran->GetSkillData()->SaveXML("skill_data").CountChildren("skill"));
    veteran->GetSkillData()->AddSkill("Battle Trance");
    // All three are written, not just the new one: once the list differs from the template's it
    // has to stand on its own.
    EXPECT_EQ(3, veteran->GetSkillData()->SaveXML("skill_data").CountChildren("skill"));
}

// The rules follow the sheet and the person's skills as they change: a
// skill learned counts at once, and a sheet read again counts as read.
TEST_F(SkillLearning, TheRulesFollowANewSkillAndASheetReadAgain)
{
    // The skill is added straight to the person's data and the sheet is replaced without touching
    // the person. The slot count must follow both: 1, then 2 with the skill, 1 when its row loses
    // the slot although he still holds it, and 2 again when the slot returns.
    EXPECT_EQ(1, Skills()->GetBeltSlotCount(m_player));
    m_player->GetSkillData()->AddSkill("Deep Pockets");
    EXPECT_EQ(2, Skills()->GetBeltSlotCount(m_player));
    SkillDirectory::Get()->LoadXML(ParseXml("<skills>" + LearnRow("Deep Pockets", "") + "</skills>"));
    EXPECT_EQ(1, Skills()->GetBeltSlotCount(m_player)) << "the pocket no longer adds a slot";
    SkillDirectory::Get()->LoadXML(ParseXml(
        "<skills>" + LearnRow("Deep Pockets", "<additional_belt_slot>true</additional_belt_slot>") + "</skills>"));
    EXPECT_EQ(2, Skills()->GetBeltSlotCount(m_player));
    Skills()->ClearSkills(m_player);
    EXPECT_EQ(1, Skills()->GetBeltSlotCount(m_player));
}
