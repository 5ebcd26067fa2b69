// Saves and loads a game of 2,000 fitted ships: instances of every template of
// the game's ship.xml with the components of component.xml, each one changed
// from its template the way play changes ships (energy drawn, hull damaged,
// a dock queue), so that the save holds their differences. The figures are
// the medians of the rounds (the machine may be busy).
//
//   ShipSaveLoadBench [repeats]     (default 5)
#include <boost/filesystem.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "combat/HealthData.h"
#include "objects/ComponentFactory.h"
#include "objects/Dock.h"
#include "objects/EnergyBank.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "support/ObjectWorld.h"
#include "world/Stellar.h"

namespace
{
using bench::Clock;
using bench::Median;
using bench::Seconds;

std::string Spreadsheet(const std::string& file)
{
    return std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/" + file;
}

// Counts the loaded ships and those whose components came back.
void CountShips(int& ships, int& fitted)
{
    ships = 0;
    fitted = 0;
    for (const auto& entry : UniverseSystem::Get()->GetMobiles())
        if (const Ship* ship = entry.second->AsShip())
        {
            ++ships;
            if (ship->HasComponent(ShipComponent_Hull) && ship->HasComponent(ShipComponent_Engine))
                ++fitted;
        }
}
}

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    ObjectWorld world;
    world.LoadUniverse("<universe><stellar><name>Field</name></stellar></universe>");
    ComponentFactory::Get()->LoadXML(XML::OpenDocument(Spreadsheet("component.xml"), "components"));
    ShipFactory::Get()->LoadXML(XML::OpenDocument(Spreadsheet("ship.xml"), "ships"));
    std::vector<std::string> templates;
    for (const Ship* tmpl : ShipFactory::Get()->GetTemplates())
        templates.push_back(tmpl->GetTemplateName());
    if (templates.empty())
    {
        std::printf("no ship templates read\n");
        return 1;
    }

    constexpr int kShips = 2000;
    Stellar* field = UniverseSystem::Get()->GetStellar("Field", false);
    std::vector<MID> made;
    for (int i = 0; i < kShips; ++i)
    {
        Ship* ship = ShipFactory::Get()->Instantiate(templates[i % templates.size()]);
        if (!ship)
            return 1;
        ship->SetName("Ship " + std::to_string(i));
        if (EnergyBank* bank = ship->HasComponent(ShipComponent_EnergyBank) ? ship->GetEnergyBank() : nullptr)
            bank->SetEnergy(bank->GetMaxEnergy() * 0.5f);
        ship->GetHealthData()->m_health *= 0.75f;
        if (ship->HasComponent(ShipComponent_Dock) && !made.empty())
            ship->GetDock()->GetDockEnterQueue().push_back(made.back());
        SceneSystem::Get()->EnterScene(ship, field, Ogre::Vector3(i, 0.5f * i, -i));
        made.push_back(ship->GetMID());
    }

    LoadSaveSystem* game = LoadSaveSystem::Get();
    int code = 0;
    bool loaded = true;
    int ships = 0;
    int fitted = 0;
    std::vector<double> saveTimes, loadTimes;
    for (int i = 0; i < repeats; ++i)
    {
        auto start = Clock::now();
        code |= game->SaveGame("ships");
        saveTimes.push_back(Seconds(start));
        start = Clock::now();
        loaded = game->LoadGameImpl("ships") && loaded;
        loadTimes.push_back(Seconds(start));
        CountShips(ships, fitted);
        loaded = loaded && ships == kShips && fitted == kShips;
    }
    const auto bytes = boost::filesystem::file_size(game->MakeSavePath("ships"));

    const double save = Median(saveTimes), load = Median(loadTimes);
    std::printf("ships: %d, fitted after loading: %d (save code %d, loaded %s), save document %.2f MB\n", ships, fitted,
                code, loaded ? "yes" : "no", bytes / 1e6);
    std::printf("save: %.3f s   load: %.3f s   save + load: %.3f s   (median of %d runs; target 0.2 s)\n", save, load,
                save + load, repeats);
    return loaded && code == 0 ? 0 : 1;
}
