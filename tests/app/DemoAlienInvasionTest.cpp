// The sample save of the alien invasion under way: loaded as the player loads
// it from the Saved Games folder, it brings back the invasion's clock, its
// two portals with their fleets and ships, and the planet it invades next,
// the player's colony with its observatory; saved and loaded again, the
// invasion is the same.
#include <gtest/gtest.h>

#include <string>

#include "app/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "fleets/AlienInvasionSystem.h"
#include "objects/Mobile.h"
#include "objects/Person.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/FactionSystem.h"
#include "support/SampleSaveGame.h"
#include "world/Scene.h"
#include "world/UniverseSystem.h"

namespace
{
std::string DemoInvasionFlatten(const XmlElement& e)
{
    std::string text;
    e.GetText(text);
    std::string out = e.GetName() + "=" + text;
    for (const XmlElement& child : e.Children())
        out += "[" + DemoInvasionFlatten(child) + "]";
    return out;
}

std::string DemoInvasionElement()
{
    return DemoInvasionFlatten(AlienInvasionSystem::Get()->SaveState());
}
}

TEST(DemoAlienInvasion, TheSampleSaveBringsBackTheInvasionItsPortalsAndTheColonyItInvades)
{
    SampleSaveGame game;
    game.LoadSample("demo_alien_invasion");
    const AlienInvasionSystem* invasion = AlienInvasionSystem::Get();

    EXPECT_TRUE(invasion->HasInvasionBegun());
    EXPECT_FLOAT_EQ(invasion->GetTimeInvasionBegan(), 100.0f);
    EXPECT_EQ(invasion->GetNumAlienSpacePortalCreated(), 2);
    EXPECT_FLOAT_EQ(invasion->GetTimeLastPortalCreated(), 590.0f);
    ASSERT_EQ(invasion->GetAlienSpacePortals(), (std::vector<MID>{1080, 1081}));
    const struct
    {
        MID portal;
        const char* stellar;
    } portals[] = {{1080, "Ashkar"}, {1081, "Virgo"}};
    for (const auto& portal : portals)
    {
        SCOPED_TRACE(portal.portal);
        const Mobile* ship = UniverseSystem::Get()->GetMobile(portal.portal);
        ASSERT_NE(ship, nullptr);
        EXPECT_NE(ship->AsShip(), nullptr);
        EXPECT_EQ(ship->GetTemplateName(), "AlienSpacePortal");
        ASSERT_NE(ship->GetScene(), nullptr);
        EXPECT_EQ(ship->GetScene()->GetName(), portal.stellar);
        EXPECT_EQ(invasion->GetAlienFleets().at(portal.portal).GetAlienSpacePortal(), portal.portal);
    }

    // Velmora Prime is next: the player's own colony, warned by its
    // observatory, the aliens not landed yet.
    const Mobile* prime = UniverseSystem::Get()->GetMobile(1000);
    ASSERT_NE(prime, nullptr);
    EXPECT_EQ(invasion->GetInvadedPlanetMID(), prime->GetMID());
    EXPECT_FLOAT_EQ(invasion->GetPlanetInvasionBeginTime(), 1100.0f);
    EXPECT_FALSE(invasion->IsPlanetInvaded(1000)) << "the landing is 300 s away";
    const Colony* colony = ColonySystem::Get()->GetColonyOnPlanet(1000);
    ASSERT_NE(colony, nullptr);
    EXPECT_EQ(colony->GetFaction(), Faction_Ostravine);
    EXPECT_TRUE(colony->HasBuilding(3)) << "the observatory";
    const Mobile* player = UniverseSystem::Get()->GetPlayerPerson();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetFaction(), colony->GetFaction());

    // Saved again, the game's save holds the same invasion, and reading it
    // back gives it again.
    const std::string loaded = DemoInvasionElement();
    EXPECT_NE(loaded.find("1081"), std::string::npos);
    LoadSaveSystem* saves = LoadSaveSystem::Get();
    ASSERT_EQ(saves->SaveGame("again"), 0);
    const XmlElement saved = XML::OpenDocument(saves->MakeSavePath("again"), "savegame");
    bool found = false;
    for (const XmlElement& element : saved.Children("AlienInvasionSystem"))
    {
        found = true;
        EXPECT_EQ(DemoInvasionFlatten(element), loaded);
        AlienInvasionSystem::Get()->Reset();
        AlienInvasionSystem::Get()->LoadState(element);
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(DemoInvasionElement(), loaded);
}
