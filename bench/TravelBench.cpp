// The travel systems' share of a frame: 200 ships flying a wormhole's tunnel
// (the current scene, some of them straying onto its wall), 20 station ships
// in another star system each with 10 ships queued to dock, and 50 ships of
// that star system in jump space. A frame is the tunnel's update, every
// carrier's dock and every jumping ship's jump step, as the game runs them.
// Then the tunnel of a 100-point passage is built (its segments, joints and
// rings) on Ogre. The figures are medians of the rounds (the machine may be
// busy).
//
//   TravelBench [repeats]     (default 5)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "app/GameFlightWorld.h"
#include "app/GameJumpWorld.h"
#include "objects/Dock.h"
#include "support/RenderTestFiles.h"
#include "support/ShipWorld.h"
#include "travel/JumpSystem.h"
#include "travel/WormholeSystem.h"
#include "world/SceneGraph.h"

namespace
{
using bench::Clock;
using bench::Median;
using bench::Seconds;

constexpr int kTunnelShips = 200;
constexpr int kCarriers = 20;
constexpr int kQueued = 10;
constexpr int kJumpers = 50;
constexpr int kFrames = 300;
constexpr int kTunnelPoints = 100;
constexpr float kBenchDt = 1.0f / 60.0f;
constexpr double kFrameTargetMs = 1.0;
constexpr double kBuildTargetMs = 20.0;

// A tunnel space of n points winding down -z, 1000 apart.
std::string Passage(const std::string& name, int points)
{
    std::string text = "<stellar><name>" + name +
                       "</name><galaxy>Inner Reach</galaxy><skybox>Sky</skybox><allow_pirates>false</allow_pirates>";
    for (int i = 0; i < points; ++i)
        text += "<stable_point>" + std::to_string((i % 7) * 40 - 120) + " " + std::to_string((i % 5) * 30 - 60) + " " +
                std::to_string(-1000 * i) + "</stable_point>";
    text += "<wormhole_exit>0 0 " + std::to_string(-1000 * (points - 1)) +
            "</wormhole_exit><wormhole_stability>Stable</wormhole_stability></stellar>";
    return text;
}
}

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    shiptest::ShipWorld world;
    GameJumpWorld::Install();
    GameFlightWorld::Install();
    world.LoadUniverse("<universe><stellar><name>Depot</name><galaxy>Inner Reach</galaxy><skybox>Sky</skybox>"
                       "<allow_pirates>false</allow_pirates></stellar></universe>");
    Stellar* depot = UniverseSystem::Get()->GetStellar("Depot", false);
    if (!depot)
    {
        std::printf("no star system for the carriers\n");
        return 1;
    }
    Stellar* tunnel = world.MakeFlightScene("Passage");
    tunnel->LoadXML(ParseElement(Passage("Passage", kTunnelPoints)));
    TempDir scripts;
    AddGeneratedModels(scripts, {"travel.material", "stellar.material"}, "TravelBench");

    // Ships in the tunnel, one in ten out on the wall.
    std::vector<Ship*> inTunnel;
    for (int i = 0; i < kTunnelShips; ++i)
    {
        const float side = i % 10 == 0 ? 300.0f : static_cast<float>(i % 9) * 8.0f;
        Ship* ship = world.EnterShip("scout", tunnel, Ogre::Vector3(side, 0.0f, -500.0f - 400.0f * i));
        if (!ship)
        {
            std::printf("ship %d did not enter the tunnel\n", i);
            return 1;
        }
        ship->SetWormholeExit(0, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, "Depot");
        inTunnel.push_back(ship);
    }
    // Carriers with their queues: the waiting ships are beyond the beam's
    // reach, so each frame a carrier looks at its first and sends it back.
    std::vector<Ship*> carriers;
    for (int c = 0; c < kCarriers; ++c)
    {
        Ship* carrier = world.MakeShip("station", depot, Ogre::Vector3(c * 5000.0f, 0.0f, 0.0f));
        if (!carrier || !carrier->GetDock())
        {
            std::printf("carrier %d has no dock\n", c);
            return 1;
        }
        for (int q = 0; q < kQueued; ++q)
        {
            Ship* waiting = world.MakeShip("scout", depot, Ogre::Vector3(c * 5000.0f, 300000.0f, q * 100.0f));
            carrier->GetDock()->GetDockEnterQueue().push_back(waiting->GetMID());
        }
        carriers.push_back(carrier);
    }
    // Ships in jump space, far from their targets.
    JumpSystem* jumps = JumpSystem::Get();
    std::vector<Ship*> jumpers;
    Ship* target = world.MakeShip("scout", depot, Ogre::Vector3(0.0f, 0.0f, -5.0e7f));
    for (int j = 0; j < kJumpers; ++j)
    {
        Ship* ship = world.MakeShip("scout", depot, Ogre::Vector3(j * 200.0f, 1000.0f, 0.0f));
        ship->InitiateJump(target->GetMID(), target->GetPosition());
        jumps->EngageJump(ship);
        jumpers.push_back(ship);
    }

    WormholeSystem* wormholes = WormholeSystem::Get();
    std::vector<double> frameMs;
    double tunnelSeconds = 0.0;
    double dockSeconds = 0.0;
    double jumpSeconds = 0.0;
    for (int round = 0; round < repeats; ++round)
    {
        // The wall's bites would wear the strays down over the rounds.
        for (Ship* ship : inTunnel)
            ship->RestoreChargesAndHealth();
        const auto begin = Clock::now();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            TimeSystem::Get()->AddGameTime(kBenchDt);
            auto part = Clock::now();
            wormholes->UpdateWormholeStellar(tunnel);
            tunnelSeconds += Seconds(part);
            part = Clock::now();
            for (Ship* carrier : carriers)
                carrier->GetDock()->Update(kBenchDt);
            dockSeconds += Seconds(part);
            part = Clock::now();
            for (Ship* ship : jumpers)
                jumps->UpdateShipJump(ship, kBenchDt);
            jumpSeconds += Seconds(part);
        }
        frameMs.push_back(Seconds(begin) * 1000.0 / kFrames);
    }

    // Building the tunnel of the current tunnel space.
    std::vector<double> buildMs;
    for (int round = 0; round < repeats; ++round)
    {
        // As when the tunnel space's scene objects go: the rings, then the
        // segments and joints.
        wormholes->DestroyTunnel(tunnel);
        for (int i = 1; i < kTunnelPoints; ++i)
            for (const std::string& name : {"Wormhole tunnel segment #" + std::to_string(i),
                                            "Wormhole tunnel segment joint #" + std::to_string(i)})
            {
                if (tunnel->Graph().HasSceneNode(name))
                {
                    tunnel->Graph().DestroyAllAttachedObjects(tunnel->Graph().GetSceneNode(name));
                    tunnel->Graph().DestroySceneNodeByName(name);
                }
            }
        const auto begin = Clock::now();
        wormholes->BuildTunnel(tunnel);
        buildMs.push_back(Seconds(begin) * 1000.0);
    }
    const size_t segments = wormholes->GetTunnelCylinders().size();

    int stillInTunnel = 0;
    for (const Ship* ship : inTunnel)
        stillInTunnel += ship->GetOwnScene() == tunnel;
    int stillJumping = 0;
    for (const Ship* ship : jumpers)
        stillJumping += ship->IsJumpEngaged();
    int queued = 0;
    for (const Ship* carrier : carriers)
        queued += static_cast<int>(carrier->GetDock()->GetDockEnterQueue().size());

    const double frame = Median(frameMs);
    const double build = Median(buildMs);
    std::printf("tunnel: %d ships (%d still in it), carriers: %d with %d queued, jumps: %d (%d still engaged)\n",
                kTunnelShips, stillInTunnel, kCarriers, queued, kJumpers, stillJumping);
    std::printf("frame (tunnel + docks + jumps): %.3f ms   (median of %d rounds of %d frames; target %.1f ms)\n", frame,
                repeats, kFrames, kFrameTargetMs);
    const double frames = static_cast<double>(repeats) * kFrames;
    std::printf("  of which tunnel %.3f ms, docks %.3f ms, jumps %.3f ms (means)\n", tunnelSeconds * 1000.0 / frames,
                dockSeconds * 1000.0 / frames, jumpSeconds * 1000.0 / frames);
    std::printf("tunnel of %d points built: %zu segments in %.3f ms   (median of %d; target %.1f ms)\n", kTunnelPoints,
                segments, build, repeats, kBuildTargetMs);
    const bool ran = stillInTunnel == kTunnelShips && stillJumping == kJumpers && queued == kCarriers * kQueued &&
                     segments == static_cast<size_t>(kTunnelPoints - 1);
    if (!ran)
        std::printf("the travel work did not run as set up\n");
    return ran ? 0 : 1;
}
