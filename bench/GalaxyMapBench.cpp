// The galaxy map on the real renderer (under Xvfb): building the model of a
// sample-sized galaxy (7 star systems, 2 planets each, 4 gates) and of a large
// one (500 star systems, 1,500 planets, 600 gates), and one frame of the map
// over each: the camera step, the arrow reveal and placing every label over
// its node. Then the time of a drawn frame and its batches.
//
//   GalaxyMapBench [frames]     (default 50)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <OgreRenderWindow.h>

#include "BenchTiming.h"
#include "app/LoadSaveSystem.h"
#include "objects/Planet.h"
#include "objects/Wormhole.h"
#include "objects/WormholeFactory.h"
#include "screens/GalaxyModel.h"
#include "screens/UIGalaxyView.h"
#include "support/GameWindow.h"
#include "support/ObjectWorld.h"
#include "ui/UISystem.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
using bench::Clock;
using bench::Median;
using bench::Seconds;

// Upper limits in milliseconds for one galaxy. Measure compares medians with them, and a median
// equal to its limit still passes.
struct Budget
{
    double buildMs;
    double frameMs;
};

// The one spelling of a star system's name, such as "G2 System 17". The universe XML and every
// later GetStellar lookup build the name here, so the two can't drift apart.
std::string StellarName(int galaxy, int i)
{
    return "G" + std::to_string(galaxy) + " System " + std::to_string(i);
}

// A galaxy of that many systems with planets on each and gates joining
// neighbouring systems' first planets.
std::string StellarsXml(int galaxy, int stellars)
{
    // Holds the star systems alone, without the outer universe element, so main can join the text
    // of several galaxies into one document. The galaxy name "Bench 1" is the one Measure selects
    // by.
    std::string xml;
    for (int i = 0; i < stellars; ++i)
        xml += "<stellar><name>" + StellarName(galaxy, i) + "</name><galaxy>Bench " + std::to_string(galaxy) +
               "</galaxy><skybox>Sky/Test</skybox><allow_pirates>false</allow_pirates></stellar>";
    return xml;
}

// Fills star systems that LoadUniverse has already created, found by name. Gates link to planet
// "P0", so planetsEach must be at least 1 when gatePairs is not 0. nextMid is advanced for the
// caller, which keeps MIDs apart between galaxies: 7 systems of 2 planets take 20000 to 20013, and
// the next galaxy starts at 20014.
void MakeGalaxy(int galaxy, int stellars, int planetsEach, int gatePairs, MID& nextMid)
{
    UniverseSystem* universe = UniverseSystem::Get();
    for (int i = 0; i < stellars; ++i)
        for (int k = 0; k < planetsEach; ++k)
        {
            auto* planet = new Planet();
            planet->LoadXML(ParseElement("<planet><MID>" + std::to_string(nextMid++) + "</MID><name>" +
                                         StellarName(galaxy, i) + " P" + std::to_string(k) + "</name></planet>"));
            SceneSystem::Get()->EnterScene(planet, universe->GetStellar(StellarName(galaxy, i), false),
                                           Ogre::Vector3(100.0f * float(k + 1), 0, 0));
        }
    for (int i = 0; i < gatePairs; ++i)
    {
        // Pair i joins systems i and i + 1, and the modulo wraps the last system round to the
        // first. With 300 pairs over 500 systems nothing wraps: systems 0 to 300 form one chain
        // and the rest have no gate.
        const int a = i % stellars;
        const int b = (i + 1) % stellars;
        Wormhole* far = WormholeFactory::Get()->Instantiate("gate");
        SceneSystem::Get()->EnterScene(far, universe->GetStellar(StellarName(galaxy, b), false),
                                       Ogre::Vector3(0, 0, 500));
        Wormhole* near = WormholeFactory::Get()->Instantiate("gate");
        const std::string planetA = StellarName(galaxy, a) + " P0";
        const std::string planetB = StellarName(galaxy, b) + " P0";
        // Each link needs the other gate's MID, so both gates are made before either link is set.
        // The planet names swap places for the way back.
        WormholeFactory::SetWormholeLink(near, far->GetMID(), planetA, planetB, "");
        WormholeFactory::SetWormholeLink(far, near->GetMID(), planetB, planetA, "");
        SceneSystem::Get()->EnterScene(near, universe->GetStellar(StellarName(galaxy, a), false),
                                       Ogre::Vector3(0, 0, -500));
    }
}

// Expects the galaxy view screen to be active and the galaxy to be filled. Only the median build
// and the median update decide the result; the switching time, the drawn frame and the batches are
// just printed.
bool Measure(const char* what, int galaxy, int frames, const Budget& budget, GameWindow& window)
{
    UIGalaxyView* map = UISystem::Get()->GetScreen<UIGalaxyView>();
    GalaxyView3D& view = map->GetGalaxyView3D();
    std::vector<double> builds;
    for (int i = 0; i < 3; ++i)
    {
        const Clock::time_point start = Clock::now();
        view.ShowGalaxy("Bench " + std::to_string(galaxy));
        builds.push_back(Seconds(start) * 1000.0);
    }
    std::printf("%s: model built, labels next\n", what);
    // Pushes the line out before the next long step, so progress shows even when the output is
    // buffered.
    std::fflush(stdout);
    Clock::time_point labels = Clock::now();
    // No loaded galaxy has this name (101 or 102), so the call after it is a real change of
    // galaxy. The time printed covers both calls.
    map->SelectGalaxy("Bench " + std::to_string(galaxy + 100));
    map->SelectGalaxy("Bench " + std::to_string(galaxy));
    std::printf("%s: switching to the galaxy with its labels %.0f ms\n", what, Seconds(labels) * 1000.0);
    std::fflush(stdout);
    const GalaxyModel* model = view.GetModel();
    std::vector<double> updates;
    std::vector<double> drawn;
    size_t batches = 0;
    for (int i = 0; i < frames; ++i)
    {
        // Turned before the clock starts, so each timed update works on a changed view.
        view.RotateYaw(0.5f);
        Clock::time_point start = Clock::now();
        map->Update(1.0f / 60.0f);
        updates.push_back(Seconds(start) * 1000.0);
        // Draws on every tenth frame, outside the update's time: 50 frames give 5 samples. The
        // batch count kept is that of the last drawn frame.
        if (i % 10 == 0)
        {
            start = Clock::now();
            window.Render(1);
            drawn.push_back(Seconds(start) * 1000.0);
            batches = window.Window()->getStatistics().batchCount;
        }
    }
    const double build = Median(builds);
    const double update = Median(updates);
    std::printf("%s: %zu suns, %zu planets, %zu lines; build %.2f ms (budget %.0f), frame with labels %.3f ms "
                "(budget %.0f); drawn frame %.1f ms, %zu batches\n",
                what, model->GetStellarNodes().size(), model->GetPlanetNodes().size(), model->GetWormholeLines().size(),
                build, budget.buildMs, update, budget.frameMs, Median(drawn), batches);
    return build <= budget.buildMs && update <= budget.frameMs;
}
}

int main(int argc, char** argv)
{
    // At least 10 frames, also for an argument that is not a number, since atoi then gives 0.
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 50;
    GameWindow window;
    TempDir files;
    // MakeGalaxy instantiates its gates from this template, so it is loaded first.
    WormholeFactory::Get()->LoadXML(
        ParseElement("<wormholes><wormhole><template>gate</template><name>Gate</name><mesh>WormholeRing.mesh</mesh>"
                     "<stability>Stable</stability></wormhole></wormholes>"));
    MID nextMid = 20000;
    UniverseSystem::Get()->LoadUniverse(
        files.Write("universe.xml", "<universe>" + StellarsXml(1, 7) + StellarsXml(2, 500) + "</universe>"));
    MakeGalaxy(1, 7, 2, 2, nextMid);
    MakeGalaxy(2, 500, 3, 300, nextMid);
    UISystem::Get()->SetScreenActive(UIScreen_GalaxyView, true, false);
    bool ok = Measure("sample-sized galaxy", 1, frames, {40.0, 1.0}, window);
    // Measure stands left of the && so that the large galaxy is measured even when the small one
    // was over budget.
    ok = Measure("500 star systems", 2, frames, {1000.0, 5.0}, window) && ok;
    UISystem::Get()->SetScreenActive(UIScreen_GalaxyView, false, false);
    UISystem::Get()->DestroyGalaxyMapScene();
    LoadSaveSystem::Get()->DeleteAllMobiles();
    std::printf(ok ? "within budget\n" : "OVER BUDGET\n");
    return ok ? 0 : 1;
}
