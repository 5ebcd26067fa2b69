// The ship HUD in a busy star system: 200 ships and 500 asteroids around the
// player's ship, the UI on the game's layout (CEGUI's Null renderer) with the
// meters, crosshairs and selection shown and a target selected. Reports the
// median time of one UISystem::Update and of one "Select Next" search (the
// look-at ray and the walk over every object of the scene), each against its
// budget; then the same frame with the scanner listing every object and
// with the central menu open. Then on foot: the radar's rebuild of its blips with 150 persons in
// range of the player on a landscape.
//
//   HudBench [repeats]     (default 5)
#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchTiming.h"
#include "core/XML.h"
#include "objects/Asteroid.h"
#include "objects/AsteroidFactory.h"
#include "support/HudWorld.h"
#include "support/PersonHudWorld.h"
#include "ui/UIRadar.h"
#include "core/UIScreenType.h"
#include "ui/UISelection.h"

namespace
{
using bench::Clock;
using bench::Median;
using bench::Seconds;

constexpr int kShips = 200;
constexpr int kAsteroids = 500;
constexpr int kFrames = 300;
constexpr int kSearches = 50;
constexpr float kDt = 1.0f / 60.0f;
constexpr double kUpdateBudgetMs = 0.5;
constexpr double kSearchBudgetMs = 2.0;
constexpr int kRadarPersons = 150;
constexpr int kRadarRebuilds = 200;
constexpr double kRadarBudgetMs = 0.3;
const char* const kTemplates[] = {"fighter", "freighter", "scout"};

// The median time of one UISystem::Update over the frames of the rounds.
double MedianUpdateMs(HudWorld& world, int repeats)
{
    std::vector<double> ms;
    for (int round = 0; round < repeats; ++round)
        for (int frame = 0; frame < kFrames; ++frame)
        {
            TimeSystem::Get()->AddGameTime(kDt);
            world.UI().Advance(kDt);
            const Clock::time_point start = Clock::now();
            UISystem::Get()->Update(kDt);
            ms.push_back(Seconds(start) * 1000.0);
        }
    return Median(ms);
}

// The ship HUD with the scanner listing every object of the scene, then with
// the central menu open; true when both frames kept the HUD's budget.
bool RunPanels(HudWorld& world, int repeats)
{
    UISystem* ui = UISystem::Get();
    ui->SetScreenActive(UIScreen_Scanner, true, true);
    const auto* list = static_cast<const CEGUI::MultiColumnList*>(UISystem::FindWindow("Scanner/ObjectList"));
    const unsigned rows = list ? list->getRowCount() : 0u;
    if (rows < kShips + kAsteroids)
    {
        std::printf("the scanner lists only %u rows\n", rows);
        return false;
    }
    const double scanner = MedianUpdateMs(world, repeats);
    ui->SetScreenActive(UIScreen_Scanner, false, true);
    ui->SetScreenActive(UIScreen_CentralMenu, true, true);
    if (!ui->IsScreenActive(UIScreen_CentralMenu))
    {
        std::printf("the central menu did not open\n");
        return false;
    }
    const double menu = MedianUpdateMs(world, repeats);
    ui->SetScreenActive(UIScreen_CentralMenu, false, true);
    std::printf("scanner rows: %u\n", rows);
    std::printf("UISystem::Update with the scanner open: %.4f ms a frame (budget %.1f ms)\n", scanner, kUpdateBudgetMs);
    std::printf("UISystem::Update with the central menu open: %.4f ms a frame (budget %.1f ms)\n", menu,
                kUpdateBudgetMs);
    return scanner < kUpdateBudgetMs && menu < kUpdateBudgetMs;
}

// The ship HUD and the selection; true when both kept their budgets.
bool RunShipHud(int repeats)
{
    HudWorld world;
    AsteroidFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("asteroid.xml"), "asteroids"));
    Stellar* stellar = world.MakeFlightScene("Field");
    Ship* player = world.EnterShip("scout", stellar, Ogre::Vector3::ZERO);
    if (!player)
        return false;
    world.MakePlayers(player);
    CameraSystem::Get()->AttachCameraToWatched();

    // Ships and rocks in a wide block ahead of the player, most on screen,
    // none straight on the line of sight: every search walks the scene.
    for (int i = 0; i < kShips; ++i)
    {
        const Ogre::Vector3 at(static_cast<float>(i % 20 - 10) * 300.0f + 150.0f,
                               static_cast<float>(i / 20 % 5 - 2) * 300.0f,
                               -2000.0f - static_cast<float>(i / 100) * 3000.0f);
        if (!world.EnterShip(kTemplates[i % 3], stellar, at))
        {
            std::printf("ship %d did not enter the scene\n", i);
            return false;
        }
    }
    for (int i = 0; i < kAsteroids; ++i)
    {
        Asteroid* rock = AsteroidFactory::Get()->Instantiate(i % 2 ? "rock_small" : "rock_large");
        if (!rock)
        {
            std::printf("asteroid %d was not made\n", i);
            return false;
        }
        const Ogre::Vector3 at(static_cast<float>(i % 25 - 12) * 250.0f + 125.0f,
                               static_cast<float>(i / 25 % 4 - 2) * 250.0f,
                               -1500.0f - static_cast<float>(i / 100) * 1500.0f);
        SceneSystem::Get()->EnterScene(rock, stellar, at);
    }
    UISelection* selection = world.GetScreen<UISelection>();
    world.Frames(2, kDt);
    if (selection->SelectBestTarget() == 0)
    {
        std::printf("nothing to select\n");
        return false;
    }

    std::vector<double> updateMs, searchMs;
    for (int round = 0; round < repeats; ++round)
    {
        for (int frame = 0; frame < kFrames; ++frame)
        {
            TimeSystem::Get()->AddGameTime(kDt);
            world.UI().Advance(kDt);
            const Clock::time_point start = Clock::now();
            UISystem::Get()->Update(kDt);
            updateMs.push_back(Seconds(start) * 1000.0);
        }
        for (int i = 0; i < kSearches; ++i)
        {
            // Presses more than a second apart: each is a full search.
            world.UI().Advance(1.1f);
            const Clock::time_point start = Clock::now();
            selection->SelectBestTarget();
            searchMs.push_back(Seconds(start) * 1000.0);
        }
    }
    const double update = Median(updateMs), search = Median(searchMs);
    std::printf("objects in the scene: %zu\n", stellar->GetMobiles().size());
    std::printf("UISystem::Update: %.4f ms a frame (budget %.1f ms)\n", update, kUpdateBudgetMs);
    std::printf("Select Next search: %.4f ms (budget %.1f ms)\n", search, kSearchBudgetMs);
    const bool panels = RunPanels(world, repeats);
    return update < kUpdateBudgetMs && search < kSearchBudgetMs && panels;
}

// The radar on foot with persons of three relations all round the player,
// within its range; true when a rebuild kept its budget.
bool RunRadar(int repeats)
{
    PersonHudWorld world;
    world.AddPlayer();
    UIRadar* radar = world.GetScreen<UIRadar>();
    world.Frames(1, 0.1f);
    if (!radar->IsActive())
    {
        std::printf("the radar is not shown on foot\n");
        return false;
    }
    const int factions[] = {Faction_Ostravine, Faction_Pirate, Faction_None};
    const float reach = radar->GetRange() * 0.9f;
    for (int i = 0; i < kRadarPersons; ++i)
    {
        const Ogre::Radian angle(static_cast<float>(i) * 2.39996f);
        const float distance = reach * (0.1f + 0.9f * static_cast<float>(i) / kRadarPersons);
        world.Add(factions[i % 3],
                  Ogre::Vector3(Ogre::Math::Cos(angle) * distance, 0.0f, Ogre::Math::Sin(angle) * distance));
    }
    std::vector<double> rebuildMs;
    for (int round = 0; round < repeats; ++round)
        for (int i = 0; i < kRadarRebuilds; ++i)
        {
            // Past the blips' interval: each update rebuilds them.
            world.UI().Advance(0.11f);
            const Clock::time_point start = Clock::now();
            radar->Update(kDt);
            rebuildMs.push_back(Seconds(start) * 1000.0);
        }
    // Every person has its blip (the disc holds the blips, the glow and the
    // ping).
    const CEGUI::Window* disc = UISystem::FindWindow("Radar/Screen");
    int blips = 0;
    for (size_t i = 0; disc && i < disc->getChildCount(); ++i)
        blips += disc->getChildAtIdx(i)->isVisible() ? 1 : 0;
    if (blips < kRadarPersons)
    {
        std::printf("only %d of %d persons show on the radar\n", blips, kRadarPersons);
        return false;
    }
    const double rebuild = Median(rebuildMs);
    std::printf("persons in radar range: %d, visible blips: %d\n", kRadarPersons, blips);
    std::printf("radar rebuild on foot: %.4f ms (budget %.1f ms)\n", rebuild, kRadarBudgetMs);
    return rebuild < kRadarBudgetMs;
}
}

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const bool ship = RunShipHud(repeats);
    const bool radar = RunRadar(repeats);
    return ship && radar ? 0 : 2;
}
