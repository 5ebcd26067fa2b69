// The skill sheet as the directory reads it: the game's own rows read whole,
// and a row without a required key is reported yet still entered.
#include <gtest/gtest.h>

#include <string>

#include "core/XML.h"
#include "missions/Skill.h"
#include "missions/SkillDirectory.h"
#include "platform/xml/XmlDocument.h"
#include "strategy/Faction.h"
#include "support/TestSupport.h"

namespace
{
// Fixture with nothing but the directory and a log. The log is a member, so it exists before the
// directory is created and outlives its destruction, and reports raised in between can be counted.
class SkillSheetRows : public ::testing::Test
{
protected:
    SkillSheetRows() { SkillDirectory::Create(); }
    ~SkillSheetRows() override { SkillDirectory::Destroy(); }
    // Parses and loads a sheet given as text. A parse failure ends only this helper, not the case
    // that called it, so the checks after the call still run.
    static void Load(const std::string& xml)
    {
        xmlp::ParseError error;
        const XmlElement root = xmlp::ParseDocument(xml, error);
        ASSERT_TRUE(root) << error.text;
        SkillDirectory::Get()->LoadXML(root);
    }
    InitialisedLog m_log;
};
}

// The game's sheet must load without a single report. The flags are gathered over all rows, so it
// is enough that some row shows each feature; which skill that is does not matter.
TEST_F(SkillSheetRows, TheGamesSheetReadsWholeWithAFactionAHealthABeltAndAnEffectBoundSkill)
{
    const int before = m_log.Asserts();
    SkillDirectory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/skill.xml", "skills"));
    EXPECT_EQ(before, m_log.Asserts());
    bool faction = false, health = false, belt = false, effectBound = false;
    for (const auto& [name, skill] : SkillDirectory::Get()->GetSkills())
    {
        faction = faction || skill->GetFaction() == Faction_Ostravine;
        health = health || (skill->m_isHealthBonus && skill->GetModifier() > 0.0f);
        belt = belt || skill->m_additionalBeltSlot;
        // All three must meet in one row: an effect, an action and a speed other than 1.
        effectBound = effectBound || (!skill->GetUsageEffect().empty() && skill->m_action != 0 &&
                                      skill->m_actionSpeedMultiplier != 1.0f);
        if (!skill->m_prereq.empty())
        {
            // A prerequisite is a skill's name and must itself be a row, or the skill that needs
            // it could not be learned by the rules.
            EXPECT_TRUE(SkillDirectory::Get()->GetSkills().count(skill->m_prereq))
                << name << " needs " << skill->m_prereq;
        }
    }
    EXPECT_TRUE(faction);
    EXPECT_TRUE(health);
    EXPECT_TRUE(belt);
    EXPECT_TRUE(effectBound);
}

// Leaves out one required key in each round and keeps the other three, so a report can only come
// from the missing one.
TEST_F(SkillSheetRows, ARowWithoutARequiredKeyIsReportedAndStillEntered)
{
    const std::string keys[] = {"<description>d</description>", "<icon>i</icon>", "<icon_disabled>j</icon_disabled>",
                                "<ui_slot>s</ui_slot>"};
    for (size_t missing = 0; missing < 4; ++missing)
    {
        SCOPED_TRACE(keys[missing]);
        // A name of its own for each round, so the lookup below cannot find a row from an earlier
        // round.
        std::string row = "<skill><name>Row " + std::to_string(missing) + "</name>";
        for (size_t k = 0; k < 4; ++k)
            if (k != missing)
                row += keys[k];
        const int before = m_log.Asserts();
        // The modifier comes after the required keys; reading it as 1.5 shows that the row is not
        // given up at the gap.
        Load("<skills>" + row + "<modifier>1.5</modifier></skill></skills>");
        EXPECT_GT(m_log.Asserts(), before);
        const Skill* skill = SkillDirectory::Get()->FindSkill("Row " + std::to_string(missing));
        ASSERT_TRUE(skill);
        EXPECT_FLOAT_EQ(1.5f, skill->GetModifier()) << "the rest of the row is read";
    }
    // Without a name the row is entered under the empty name.
    const int before = m_log.Asserts();
    Load("<skills><skill><description>d</description><icon>i</icon><icon_disabled>j</icon_disabled>"
         "<ui_slot>s</ui_slot></skill></skills>");
    EXPECT_GT(m_log.Asserts(), before);
    EXPECT_TRUE(SkillDirectory::Get()->GetSkills().count(""));
}

// An icon is written as set, slash, image. For "Set/I" the file Set.imageset must exist, call
// itself "Set" and hold an image "I". This ties the sheet to the interface's files, which are
// edited apart from it.
TEST_F(SkillSheetRows, EverySkillIconNamesAnImageOfTheGamesImagesets)
{
    SkillDirectory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/skill.xml", "skills"));
    for (const auto& [name, skill] : SkillDirectory::Get()->GetSkills())
        for (const std::string& icon : {skill->m_icon, skill->m_iconDisabled})
        {
            SCOPED_TRACE(name + ": " + icon);
            const size_t slash = icon.find('/');
            // Stops here when there is no slash, as both parts below are cut at its place.
            ASSERT_NE(slash, std::string::npos) << "an image is named by its set";
            const std::string set =
                ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/cegui/" + icon.substr(0, slash) + ".imageset");
            EXPECT_NE(set.find("name=\"" + icon.substr(0, slash) + "\""), std::string::npos);
            // The closing quote belongs to the search, so "I" is not found in the name of a longer
            // image such as "Icon".
            EXPECT_NE(set.find("<Image name=\"" + icon.substr(slash + 1) + "\""), std::string::npos);
        }
}
