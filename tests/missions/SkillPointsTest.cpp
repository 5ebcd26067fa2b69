// Skill points earned by the player's kills: a twentieth of a point a kill,
// less for each earlier kill of the same Wild creature, none once the points
// outnumber the skills left to learn; a new whole point shows its hint.
// Also what the person's skill data carries through a save.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/TextDirectory.h"
#include "missions/SkillData.h"
#include "missions/SkillDirectory.h"
#include "missions/SkillSystem.h"
#include "story/HoloChallenge.h"
#include "story/TutorialSystem.h"
#include "strategy/Faction.h"
#include "support/PersonHudWorld.h"
#include "ui/UIHint.h"
#include "ui/UISystem.h"

namespace
{
// Three skills for everyone and one only Wild persons learn.
const char* const kPointSkills = R"(<skills>
  <skill><name>Accuracy</name><description>d</description><icon>i</icon><icon_disabled>i</icon_disabled>
    <ui_slot>s</ui_slot></skill>
  <skill><name>Fast Regen</name><description>d</description><icon>i</icon><icon_disabled>i</icon_disabled>
    <ui_slot>s</ui_slot></skill>
  <skill><name>Critical Shot</name><description>d</description><icon>i</icon><icon_disabled>i</icon_disabled>
    <ui_slot>s</ui_slot><modifier>1.5</modifier></skill>
  <skill><name>Pack Howl</name><description>d</description><faction>Wild</faction><icon>i</icon>
    <icon_disabled>i</icon_disabled><ui_slot>s</ui_slot></skill>
</skills>)";

// Fixture for the kill and save cases. The world member is built before the constructor body runs,
// and the body then loads the small sheet and adds the player, who stays outside the Wild faction,
// so three of the four skills are open to him. That number sets the cap on his points.
class SkillPoints : public ::testing::Test
{
protected:
    SkillPoints()
    {
        SkillDirectory::Get()->LoadXML(ParseXml(kPointSkills));
        m_player = m_world.AddPlayer();
    }
    // Wraps a fragment in the root element and loads it as the person's skill data, the same way a
    // save is read. Creature templates and kill counts are two parallel lists matched by position,
    // so a fragment must name them in the same order.
    void Set(Person* person, const std::string& skillData)
    {
        person->GetSkillData()->LoadXML(ParseXml("<skill_data>" + skillData + "</skill_data>"));
    }
    static float Points(const Person* person) { return person->GetSkillData()->GetCombatSkillPoints(); }
    // Both halves are needed: an active hint may be showing some other text, and the window's text
    // alone does not tell whether the hint is up.
    bool HintShown() const
    {
        const UIHint* hint = m_world.GetScreen<UIHint>();
        const std::string shown = UISystem::FindWindow("Hint/Text")->getText().c_str();
        return hint->IsActive() && shown == TextDirectory::Get()->LookupText("AWARD_SKILL_POINT");
    }

    PersonHudWorld m_world{Scene::KindNone};
    Person* m_player = nullptr;
};
}

// Each case loads a starting state, reports one kill and compares the points and the hint with the
// row. Loading sets the points and the kill count anew, so a case does not build on the kill of
// the one before: the Wild creature of the fourth row earns the full share although the third row
// has just recorded a kill.
TEST_F(SkillPoints, AKillEarnsAShareOfAPointAndANewWholePointShowsItsHint)
{
    struct Case
    {
        const char* what;
        float before;
        // Skill elements as they stand in the skill data; an empty string adds none, which leaves
        // all three common skills to learn.
        const char* held;  // the player's skills
        int victimFaction;
        // Written under the victim's own template name, so the count is found when that victim is
        // killed.
        int priorKills;  // of the victim's template
        float after;
        bool hint;
    };
    // The share is 0.05. From 0.97 it gives 1.02, which passes 1 and shows the hint; from 1.02 it
    // gives 1.07, with no new whole point. Two earlier kills of a Wild creature shrink it to 0.05
    // * 0.95 * 0.95 = 0.045125, so 0.5 becomes 0.545125. With all three skills held nothing is
    // left to learn, and 0.5 already outnumbers zero, so that kill earns nothing.
    const Case cases[] = {
        {"reaching a whole point", 0.97f, "", Faction_Zid, 0, 1.02f, true},
        {"past it", 1.02f, "", Faction_Zid, 0, 1.07f, false},
        {"a Wild creature killed twice before", 0.5f, "", Faction_Wild, 2, 0.5f + 0.05f * 0.95f * 0.95f, false},
        {"a Wild creature first killed", 0.5f, "", Faction_Wild, 0, 0.55f, false},
        {"earlier kills count only for Wild creatures", 0.5f, "", Faction_Zid, 2, 0.55f, false},
        // Three skills are left to learn for an Ostravine player: 3.0 points
        // do not outnumber them, 3.05 do.
        {"at the cap", 3.0f, "", Faction_Zid, 0, 3.05f, false},
        {"beyond the cap", 3.05f, "", Faction_Zid, 0, 3.05f, false},
        {"every skill held", 0.5f, "<skill>Accuracy</skill><skill>Fast Regen</skill><skill>Critical Shot</skill>",
         Faction_Zid, 0, 0.5f, false},
    };
    // Counts up before use, so the victims stand at 3, 6, 9 and so on along x and no two share a
    // place.
    int spawned = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The hint raised by the first case would otherwise still be up in the second, which
        // expects none and could not tell the old one from a new one.
        m_world.GetScreen<UIHint>()->SetActive(false, false);
        Person* victim = m_world.Add(c.victimFaction, Ogre::Vector3(3.0f * float(++spawned), 0.0f, 0.0f));
        // The points pass through text with six decimals, one reason the result is compared within
        // 1e-5 and not exactly.
        Set(m_player, "<combat_skill_points>" + std::to_string(c.before) + "</combat_skill_points>" + c.held +
                          "<creature_template>" + victim->GetTemplateName() +
                          "</creature_template><creature_num_killed>" + std::to_string(c.priorKills) +
                          "</creature_num_killed>");
        SkillSystem::Get()->OnPlayerKill(victim, m_player);
        EXPECT_NEAR(c.after, Points(m_player), 1e-5f);
        EXPECT_EQ(c.hint, HintShown());
    }
}

// Points go by who made the kill. The same Zid victim serves for every call: earlier kills do not
// lessen the share for his faction, so the player's two kills give 0.05 and then 0.10.
TEST_F(SkillPoints, OnlyThePlayersKillsEarnPoints)
{
    Person* other = m_world.Add(Faction_Ostravine, Ogre::Vector3(3.0f, 0.0f, 0.0f));
    Person* victim = m_world.Add(Faction_Zid, Ogre::Vector3(6.0f, 0.0f, 0.0f));
    // Neither the killer nor the player gains here, so a kill by somebody else is not credited to
    // the player instead.
    SkillSystem::Get()->OnPlayerKill(victim, other);
    EXPECT_EQ(0.0f, Points(other));
    EXPECT_EQ(0.0f, Points(m_player));
    SkillSystem::Get()->OnPlayerKill(victim, m_player);
    EXPECT_FLOAT_EQ(0.05f, Points(m_player));
    // The player is who the game names so, not what the input steers: a
    // creature he steers in a dream learns nothing, and his own kill while
    // he is steered away from still counts.
    Person* dreamt = m_world.Add(Faction_Wild, Ogre::Vector3(9.0f, 0.0f, 0.0f));
    // From here the input steers the creature while the player stays the person the game names.
    // The two calls that follow tell these roles apart: the steered creature gets nothing, the
    // player gets his share.
    m_world.Control(dreamt);
    SkillSystem::Get()->OnPlayerKill(victim, dreamt);
    EXPECT_EQ(0.0f, Points(dreamt));
    SkillSystem::Get()->OnPlayerKill(victim, m_player);
    EXPECT_FLOAT_EQ(0.10f, Points(m_player));
    // Hands the input back to the player, as it was before the dream.
    m_world.Control(m_player);
}

// One kill outside the holo room comes first and earns 0.05. Without it, unchanged points later on
// could also mean that kills earn nothing in this setup at all.
TEST_F(SkillPoints, TheHoloRoomsChallengesEarnNoPoints)
{
    TutorialSystem* tutorial = TutorialSystem::Get();
    ASSERT_NE(tutorial, nullptr);
    Person* victim = m_world.Add(Faction_Zid, Ogre::Vector3(6.0f, 0.0f, 0.0f));
    SkillSystem::Get()->OnPlayerKill(victim, m_player);
    ASSERT_FLOAT_EQ(0.05f, Points(m_player)) << "out of the holo room";
    // Taken after the ordinary kill, so the comparison at the end covers only the three kills of
    // the holo room.
    const int asserts = m_world.Asserts();
    // A challenge chosen, then under way, then only its stage left.
    tutorial->SetActiveHoloChallenge(HoloChallenge_Melee);
    // A chosen challenge is enough to withhold the points, even before a stage is set.
    SkillSystem::Get()->OnPlayerKill(victim, m_player);
    tutorial->SetHoloStage(HoloStage_Beginning);
    SkillSystem::Get()->OnPlayerKill(victim, m_player);
    tutorial->SetActiveHoloChallenge(HoloChallenge_None);
    // With the challenge back to none, the stage alone still withholds the points. Had the three
    // kills counted, the player would hold 0.20 by now.
    SkillSystem::Get()->OnPlayerKill(victim, m_player);
    EXPECT_FLOAT_EQ(0.05f, Points(m_player));
    EXPECT_EQ(m_world.Asserts(), asserts);
}

// Two separate questions. A point to spend means at least one whole point, so 0.99 is not enough
// and 1 is. A learnable skill does not depend on points: the first row has one to learn with only
// 0.99. Rows three and four hold the same three skills, and only the faction decides whether one
// is left.
TEST_F(SkillPoints, APointToSpendAndASkillOfTheFactionToLearnAreAsked)
{
    struct Case
    {
        int faction;
        const char* skillData;
        bool point;
        bool learnable;
    };
    const Case cases[] = {
        {Faction_Ostravine, "<combat_skill_points>0.99</combat_skill_points>", false, true},
        {Faction_Ostravine, "<combat_skill_points>1</combat_skill_points>", true, true},
        {Faction_Ostravine,
         "<combat_skill_points>1</combat_skill_points><skill>Accuracy</skill><skill>Fast Regen</skill>"
         "<skill>Critical Shot</skill>",
         true, false},
        // The Wild skill is left for a Wild person.
        {Faction_Wild,
         "<combat_skill_points>1</combat_skill_points><skill>Accuracy</skill><skill>Fast Regen</skill>"
         "<skill>Critical Shot</skill>",
         true, true},
    };
    int spawned = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.skillData);
        // A new person for each row, so skills loaded for one row cannot be held in the next.
        Person* person = m_world.Add(c.faction, Ogre::Vector3(3.0f * float(++spawned), 0.0f, 0.0f));
        Set(person, c.skillData);
        EXPECT_EQ(c.point, SkillSystem::Get()->HasSkillPoint(person));
        EXPECT_EQ(c.learnable, SkillSystem::Get()->HasLearnableSkill(person));
    }
}

// Loads a person, saves him, loads the save into a second person and saves that one too. What has
// a getter is asked from the copy; planets and wormhole counts are read from the second save.
TEST_F(SkillPoints, CreatureKillsPlanetsAndWormholesAreCarriedThroughASave)
{
    Set(m_player, "<creature_template>beast</creature_template><creature_num_killed>4</creature_num_killed>"
                  "<creature_template>drake</creature_template><creature_num_killed>1</creature_num_killed>"
                  "<visited_planet>3</visited_planet><visited_planet>7</visited_planet>"
                  "<wormholes_traversed_chaotic>2</wormholes_traversed_chaotic>");
    const XmlElement saved = m_player->GetSkillData()->SaveXML("skill_data");
    EXPECT_EQ(2, saved.CountChildren("creature_template"));
    EXPECT_EQ(2, saved.CountChildren("visited_planet"));
    // Only the chaotic count was loaded, yet the stable one is written as well.
    EXPECT_EQ(1, saved.CountChildren("wormholes_traversed_stable")) << "every kind is written once loaded";

    Person* copy = m_world.Add(Faction_Ostravine, Ogre::Vector3(3.0f, 0.0f, 0.0f));
    copy->GetSkillData()->LoadXML(saved);
    EXPECT_EQ(4, copy->GetSkillData()->GetCreatureKills("beast"));
    EXPECT_EQ(1, copy->GetSkillData()->GetCreatureKills("drake"));
    // A template that was never killed has a count of zero, not an error.
    EXPECT_EQ(0, copy->GetSkillData()->GetCreatureKills("wolf"));
    const XmlElement again = copy->GetSkillData()->SaveXML("skill_data");
    // Starts at zero, so the 2 checked below can only come from the saved element.
    int chaotic = 0;
    EXPECT_TRUE(XML::ReadInt(again, "wormholes_traversed_chaotic", chaotic, true));
    EXPECT_EQ(2, chaotic);
    EXPECT_EQ(2, again.CountChildren("visited_planet"));
}

// Two templates but one count: the lists pair by position, so beast takes the 4 and drake is left
// without a count and reads as 0. The mismatch is reported, but the pair that is whole still
// loads.
TEST_F(SkillPoints, UnequalCreatureListsLoadThePairsBothHold)
{
    const int before = m_world.NewAsserts();
    Set(m_player, "<creature_template>beast</creature_template><creature_template>drake</creature_template>"
                  "<creature_num_killed>4</creature_num_killed>");
    EXPECT_GT(m_world.NewAsserts(), before);
    EXPECT_EQ(4, m_player->GetSkillData()->GetCreatureKills("beast"));
    EXPECT_EQ(0, m_player->GetSkillData()->GetCreatureKills("drake"));
}
