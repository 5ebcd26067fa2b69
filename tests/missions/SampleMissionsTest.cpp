// The missions of the sample saves are missions the game makes: each has a
// title in the mission log, a way to make progress, and badges that have a
// record (and a picture in the icons).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/XML.h"
#include "missions/Mission.h"
#include "missions/MissionBadgeDirectory.h"
#include "missions/MissionSystem.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"

namespace
{
// Walks the sample saves in the spreadsheet folder, loads each mission record into a Mission of
// its own, and checks it against the text table, the badge directory and the icon imageset. The
// fixture loads the first two, while the test reads the imageset as plain text and searches it for
// icon names. Loading must also leave LogSystem's assert total unchanged.
const std::string kSampleSheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";

class SampleMissions : public ::testing::Test
{
protected:
    // The members are built before this body runs, so the systems in m_systems already exist when
    // they are loaded here.
    SampleMissions()
    {
        LogSystem::Get()->OpenLog(m_logDir.Path(), false);
        TextDirectory::Get()->LoadXML(XML::OpenDocument(kSampleSheets + "english_loc.xml", "text"));
        MissionBadgeDirectory::Get()->LoadXML(
            XML::OpenDocument(kSampleSheets + "mission_badge.xml", "mission_badge_list"));
    }

    // Declared before m_systems and so destroyed after it: the log's folder outlasts the systems.
    TempDir m_logDir;
    TestSystems m_systems{
        {"OptionSystem", "LogSystem", "TimeSystem", "TextDirectory", "MissionBadgeDirectory", "MissionSystem"}};
};
}

TEST_F(SampleMissions, EveryMissionOfTheSampleSavesHasATitleAProgressAndKnownBadges)
{
    const std::string imageset = ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/cegui/icon.imageset");
    int missions = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kSampleSheets))
    {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can only match at the start, so demo_missions.xml
        // passes and english_loc.xml is skipped.
        if (name.rfind("demo_", 0) != 0 || entry.path().extension() != ".xml")
            continue;
        const XmlElement save = XML::OpenDocument(entry.path().string(), "savegame");
        ASSERT_TRUE(save) << name;
        for (const XmlElement& record : save.GetChild("MissionSystem").Children("mission"))
        {
            Mission mission;
            // Taken afresh for each record, so a report counts against the mission that caused it.
            const int asserts = LogSystem::Get()->GetCountedAssertTotal();
            mission.LoadXML(record);
            SCOPED_TRACE(name + ": mission " + std::to_string(mission.GetMissionId()));
            EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts) << "read without a report";
            ++missions;
            EXPECT_FALSE(MissionSystem::Get()->GetMissionTitle(&mission).empty());
            EXPECT_NE(mission.GetProgress(), nullptr);
            for (const Mission::Badge& badge : mission.GetBadges())
            {
                const MissionBadge* record = MissionBadgeDirectory::Get()->GetBadge(badge.first);
                ASSERT_NE(record, nullptr) << badge.first;
                const std::string icon = record->GetIcon();
                // Must stop the test on failure: substr(5) below cuts off "icon/" and would throw
                // on a shorter string.
                ASSERT_EQ(icon.rfind("icon/", 0), 0u) << icon;
                // The closing quote makes the whole name match, not just its beginning.
                EXPECT_NE(imageset.find("name=\"" + icon.substr(5) + "\""), std::string::npos) << icon;
            }
        }
    }
    // Without this, a folder with no matching saves would pass, as the loops would check nothing.
    EXPECT_GE(missions, 2) << "demo_missions holds two";
}
