// The ship HUD in a busy star system: 200 ships and 500 asteroids around the
// player's ship, the UI on the game's layout (CEGUI's Null renderer) with the
// meters, crosshairs and selection shown and a target selected. Reports the
// median time of one UISystem::Update and of one "Select Next" search (the
// look-at ray and the walk over every object of the scene), each against its
// budget.
//
//   HudBench [repeats]     (default 5)
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchTiming.h"
#include "core/XML.h"
#include "objects/Asteroid.h"
#include "objects/AsteroidFactory.h"
#include "support/HudWorld.h"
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
const char* const kTemplates[] = {"fighter", "freighter", "scout"};
}

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    HudWorld world;
    AsteroidFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("asteroid.xml"), "asteroids"));
    Stellar* stellar = world.MakeFlightScene("Field");
    Ship* player = world.EnterShip("scout", stellar, Ogre::Vector3::ZERO);
    if (!player)
        return 1;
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
            return 1;
        }
    }
    for (int i = 0; i < kAsteroids; ++i)
    {
        Asteroid* rock = AsteroidFactory::Get()->Instantiate(i % 2 ? "rock_small" : "rock_large");
        if (!rock)
        {
            std::printf("asteroid %d was not made\n", i);
            return 1;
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
        return 1;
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
    return update < kUpdateBudgetMs && search < kSearchBudgetMs ? 0 : 2;
}
