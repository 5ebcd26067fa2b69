// The commander's sample save, loaded as the player loads it from the Saved
// Games folder: each of Ostravine's colonies lies on a planet with a surface,
// and the checks of what each has built (the galaxy map's and the
// strategy's) find the buildings on it without an assertion. Velmora Prime
// keeps its extractor and barracks; the observatory on Tessun stands alone.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/LogSystem.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "support/SampleSaveGame.h"
#include "world/UniverseSystem.h"

TEST(DemoCommanderColonies, EachColonyFindsItsBuildingsOnItsPlanetsSurface)
{
    SampleSaveGame game;
    game.LoadSample("demo_commander");

    std::map<std::string, const Colony*> colonies;
    for (const auto& [id, colony] : ColonySystem::Get()->GetColonies())
        colonies[colony->GetPlanetName()] = colony.get();
    ASSERT_EQ(colonies.size(), 2u);
    ASSERT_TRUE(colonies.count("Velmora Prime") && colonies.count("Tessun"));

    const int before = LogSystem::Get()->GetCountedAssertTotal();
    for (const auto& [planet, colony] : colonies)
    {
        SCOPED_TRACE(planet);
        EXPECT_EQ(colony->GetFaction(), Faction_Ostravine);
        EXPECT_NE(UniverseSystem::Get()->GetLandscape(planet, true), nullptr);
        for (int type = Building_Extractor; type <= Building_MechFactory; ++type)
        {
            const bool built = planet == "Tessun" ? type == Building_Observatory
                                                  : type == Building_Extractor || type == Building_Barracks;
            EXPECT_EQ(colony->HasBuilding(type), built) << type;
        }
    }
    // The observatory earns nothing; the extractor earns its half rate.
    EXPECT_EQ(colonies.at("Tessun")->GetIncomeRate(), 0.0f);
    EXPECT_EQ(colonies.at("Velmora Prime")->GetIncomeRate(), 0.5f);
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), before);
}
