// The badge and brief sheets: the game's own sheets read whole, a second
// row of a type replacing the first, and the look-ups' misses.
#include <gtest/gtest.h>

#include <string>

#include "core/XML.h"
#include "missions/Mission.h"
#include "missions/MissionBadgeDirectory.h"
#include "missions/MissionBriefDirectory.h"
#include "platform/xml/XmlDocument.h"
#include "strategy/Faction.h"
#include "support/TestSupport.h"

namespace
{
// Both directories are created empty for each test, so the rows of one test's sheet cannot hide or
// replace those of another.
class MissionSheets : public ::testing::Test
{
protected:
    MissionSheets()
    {
        MissionBadgeDirectory::Create();
        MissionBriefDirectory::Create();
    }
    ~MissionSheets() override
    {
        MissionBriefDirectory::Destroy();
        MissionBadgeDirectory::Destroy();
    }
    // Parses a sheet written out in the test. A parse error is reported with its text and the test
    // goes on, because the ASSERT macros of GoogleTest return without a value and cannot stand in
    // a function that returns one.
    static XmlElement Parse(const std::string& xml)
    {
        xmlp::ParseError error;
        const XmlElement root = xmlp::ParseDocument(xml, error);
        EXPECT_TRUE(root) << error.text;
        return root;
    }
    // Reads from the source tree by its full path, so the result does not depend on the folder the
    // tests are started in.
    static XmlElement Sheet(const std::string& name, const std::string& root)
    {
        return XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/" + name, root);
    }
    static MissionBadgeDirectory* Badges() { return MissionBadgeDirectory::Get(); }
    static MissionBriefDirectory* Briefs() { return MissionBriefDirectory::Get(); }
    // Besides keeping the text it counts the asserts raised. The tests read that count before a
    // step and compare it afterwards.
    InitialisedLog m_log;
};
}

// The shipped sheet must load without an assert and give a badge for each type from 1 to 17.
TEST_F(MissionSheets, TheGamesBadgesCoverEveryTypeAndTheMeleeBadgesBelongToOneFactionEach)
{
    const int before = m_log.Asserts();
    Badges()->LoadXML(Sheet("mission_badge.xml", "mission_badge_list"));
    EXPECT_EQ(before, m_log.Asserts());
    for (int type = 1; type <= 17; ++type)
    {
        const MissionBadge* badge = Badges()->GetBadge(type);
        // Stops the test at a missing type, since the lines below read through the pointer.
        ASSERT_NE(nullptr, badge) << type;
        EXPECT_EQ(type, badge->GetType());
        EXPECT_FALSE(badge->GetIcon().empty());
        EXPECT_FALSE(badge->GetName().empty());
    }
    // Badge 12 is for one faction and refuses the Zid, 11 is theirs, and 1 is open to them as
    // well.
    EXPECT_TRUE(Badges()->GetBadge(12)->IsForFaction(Faction_DadeRuvizuz));
    EXPECT_FALSE(Badges()->GetBadge(12)->IsForFaction(Faction_Zid));
    EXPECT_TRUE(Badges()->GetBadge(11)->IsForFaction(Faction_Zid));
    EXPECT_TRUE(Badges()->GetBadge(1)->IsForFaction(Faction_Zid));
    EXPECT_EQ(before, m_log.Asserts());
    // Type 0 has no badge. The miss gives null and raises an assert, so it has to come after the
    // check that nothing had asserted so far.
    EXPECT_EQ(nullptr, Badges()->GetBadge(0));
    EXPECT_GT(m_log.Asserts(), before);
}

TEST_F(MissionSheets, EveryBadgesIconIsAPictureOfTheIconSet)
{
    Badges()->LoadXML(Sheet("mission_badge.xml", "mission_badge_list"));
    // The picture list is searched as plain text, without going through CEGUI.
    const std::string set = ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/cegui/icon.imageset");
    for (int type = 1; type <= 17; ++type)
    {
        const std::string& icon = Badges()->GetBadge(type)->GetIcon();
        ASSERT_EQ(0u, icon.find("icon/")) << icon;
        // Dropping the five letters of "icon/" leaves the picture's name, so "icon/abc" is looked
        // up as "abc". The closing quote in the search makes the whole name match and not just its
        // beginning.
        EXPECT_NE(std::string::npos, set.find("<Image name=\"" + icon.substr(5) + "\"")) << icon;
    }
}

// MechKiller is type 9. Both rows claim it, so the second one is reported with one assert and then
// takes the place of the first in name and icon.
TEST_F(MissionSheets, ASecondBadgeRowOfATypeReplacesTheFirst)
{
    const int before = m_log.Asserts();
    Badges()->LoadXML(Parse(
        "<mission_badge_list>"
        "<mission_badge><name>A</name><type>MechKiller</type><icon>a</icon><description>x</description></mission_badge>"
        "<mission_badge><name>B</name><type>MechKiller</type><icon>b</icon><description>y</description>"
        "<faction>Zid</faction></mission_badge>"
        "</mission_badge_list>"));
    EXPECT_EQ(before + 1, m_log.Asserts());
    EXPECT_EQ("B", Badges()->GetBadge(9)->GetName());
    EXPECT_EQ("b", Badges()->GetBadge(9)->GetIcon());
    EXPECT_NE(std::string::npos, m_log.Text().find("a second mission badge of the type \"MechKiller\""));
}

TEST_F(MissionSheets, TheGamesBriefsGiveOneBriefPerTypeAndThePortalItsOwn)
{
    const int before = m_log.Asserts();
    Briefs()->LoadXML(Sheet("mission.xml", "mission_brief_list"));
    EXPECT_EQ(before, m_log.Asserts());
    // The types asked for here are the ones expected to have a brief, so none of these look-ups
    // may raise an assert.
    for (int type : {1, 2, 6, 7, 8, 9, 10})
    {
        const MissionBrief* brief = Briefs()->GetBrief(type);
        ASSERT_NE(nullptr, brief) << type;
        EXPECT_GT(brief->GetNumSteps(), 0);
        EXPECT_FALSE(brief->GetStep(0)->m_voice.empty());
    }
    // This brief is found by its name. It has the type of a scout mission, so a look-up by type
    // alone could not tell it from the ordinary one.
    const MissionBrief* portal = Briefs()->FindBriefByName("alien space portal mission brief override");
    ASSERT_NE(nullptr, portal);
    EXPECT_EQ(MissionType_Scout, portal->GetMissionType());
    EXPECT_TRUE(portal->GetStep(0)->m_targetAlienSpacePortal);
    EXPECT_EQ(before, m_log.Asserts());
}

TEST_F(MissionSheets, TwoBriefsOfATypeKeepTheSecondAndStepsDefaultTheirPause)
{
    // The step of the second brief gives a pause for low ranks but no ordinary one. It must read 5
    // for the first and fall back to 2 for the other.
    Briefs()->LoadXML(Parse("<mission_brief_list>"
                            "<mission_brief><id>first</id><mission_type>Invasion</mission_type>"
                            "<mission_brief_step><voice>a.ogg</voice></mission_brief_step></mission_brief>"
                            "<mission_brief><id>second</id><mission_type>Invasion</mission_type>"
                            "<mission_brief_step><voice>b.ogg</voice><end_pause_low_rank>5</end_pause_low_rank>"
                            "<camera_view>PlanetView</camera_view></mission_brief_step></mission_brief>"
                            "<mission_brief><mission_type>Bounty</mission_type></mission_brief>"
                            "</mission_brief_list>"));
    const MissionBrief* invasion = Briefs()->GetBrief(MissionType_Invasion);
    ASSERT_NE(nullptr, invasion);
    EXPECT_EQ("second", invasion->GetId());
    const MissionBriefStep* step = invasion->GetStep(0);
    EXPECT_EQ("b.ogg", step->m_voice);
    EXPECT_EQ(2.0f, step->m_endPause);
    EXPECT_EQ(5.0f, step->m_endPauseLowRank);
    EXPECT_EQ(BriefCameraView_PlanetView, step->m_cameraView);
    const int before = m_log.Asserts();
    // The replaced brief is gone from the search by name as well, not just from the one by type.
    EXPECT_EQ(nullptr, Briefs()->FindBriefByName("first"));
    EXPECT_EQ(nullptr, invasion->GetStep(1));
    EXPECT_EQ(nullptr, invasion->GetStep(-1));
    // A brief without steps has none to play.
    EXPECT_EQ(0, Briefs()->GetBrief(MissionType_Bounty)->GetNumSteps());
    EXPECT_EQ(nullptr, Briefs()->GetBrief(MissionType_SurveyPlanet));
    // Four misses, one assert each: the replaced name, step 1, step -1 and the type without a
    // brief. Reading the steps of the empty bounty brief is no miss and adds none.
    EXPECT_EQ(before + 4, m_log.Asserts());
}
