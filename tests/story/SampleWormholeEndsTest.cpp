// The story's unstable wormholes open in every sample save a player may
// play on to the rank that reveals them: each save holds a planet in both
// star systems of every wormhole the story names, for the wormhole's ends
// lead to the planets nearest to them (a save without one reported "no
// planet in Phoenix 6" once the player's rank points passed the first).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/XML.h"
#include "support/TestSupport.h"

namespace
{
const std::string kSheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";

bool HoldsAPlanetIn(const XmlElement& save, const std::string& stellar)
{
    for (const XmlElement& entry : save.Children("stellar"))
    {
        std::string name;
        if (XML::ReadStdString(entry, "name", name, false) && name == stellar && entry.GetChild("planet"))
            return true;
    }
    return false;
}
}

TEST(SampleWormholeEnds, EverySampleSaveHoldsAPlanetInBothStarSystemsOfEachStoryWormhole)
{
    const XmlElement story = XML::OpenDocument(kSheets + "story.xml", "StorySystem");
    ASSERT_TRUE(story);
    std::vector<std::string> stellars;
    for (const XmlElement& wormhole : story.Children("unstable_wormhole"))
        for (const char* key : {"wormhole_start_stellar", "wormhole_end_stellar"})
        {
            std::string name;
            ASSERT_TRUE(XML::ReadStdString(wormhole, key, name, true));
            if (std::find(stellars.begin(), stellars.end(), name) == stellars.end())
                stellars.push_back(name);
        }
    ASSERT_FALSE(stellars.empty());

    int saves = 0;
    for (const auto& file : std::filesystem::directory_iterator(kSheets))
    {
        if (file.path().extension() != ".xml" ||
            ReadTextFile(file.path().string()).find("<savegame>") == std::string::npos)
            continue;
        const XmlElement save = XML::OpenDocument(file.path().string(), "savegame");
        ASSERT_TRUE(save) << file.path();
        ++saves;
        for (const std::string& stellar : stellars)
            EXPECT_TRUE(HoldsAPlanetIn(save, stellar)) << file.path().filename().string() << ": " << stellar;
    }
    EXPECT_GE(saves, 20) << "the new game and the demo saves";
}
