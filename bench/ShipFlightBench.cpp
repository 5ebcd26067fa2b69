// Flies 200 fitted ships (the flying templates of the game's ship.xml with
// the components of component.xml) in the current star system, each on its
// Bullet actor with its engine effects, under scripted commands: throttle,
// turns and rolls toward changing targets, strafe thrusts and boosts. A frame
// is every ship's update (components and flight) and the physics step, as the
// game runs them, without rendering. The figure is the median frame time of
// the rounds (the machine may be busy).
//
//   ShipFlightBench [repeats]     (default 5)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "objects/Engine.h"
#include "objects/EnergyBank.h"
#include "support/ShipWorld.h"

namespace
{
using bench::Clock;
using bench::Median;
using bench::Seconds;

constexpr int kShips = 200;
constexpr int kFrames = 600;  // ten seconds at 60 Hz
constexpr float kDt = 1.0f / 60.0f;
constexpr double kTargetMs = 2.0;
const char* const kTemplates[] = {"scout", "fighter", "freighter", "battleship"};

// The steering commands the script takes in turn.
constexpr int kTurns[] = {Flight_Left, Flight_Up, Flight_Clockwise, Flight_Right, Flight_Down, Flight_CounterClockwise};

// The commands of one ship in one frame: each ship follows the same script,
// shifted by its index so that the ships do different things at once.
void Command(Ship* ship, int index, int frame)
{
    Engine* engine = ship->GetEngine();
    const int step = frame + index * 7;
    const int phase = (step / 60) % 6;  // a new steering target every second
    engine->ApplyControlSmoothed(0.4f + 0.1f * static_cast<float>(index % 6), kDt, kTurns[phase]);
    if (step % 120 < 90)
        engine->ApplyControl(Flight_Forward, kDt);
    else
        engine->ApplyControl(Flight_Backward, kDt * 0.5f);
    if (step % 240 == 0)
        engine->ApplyControl(index % 2 ? Flight_StrafeLeft : Flight_StrafeRight, 1.0f);
    if (step % 300 == 0)
        engine->SetSpeedBoost(!engine->IsSpeedBoostOn());
}
}

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    shiptest::ShipWorld world;
    Stellar* field = world.MakeFlightScene("Field");

    std::vector<Ship*> ships;
    for (int i = 0; i < kShips; ++i)
    {
        // A grid wide enough that the ships seldom meet.
        const Ogre::Vector3 at(static_cast<float>(i % 20) * 400.0f, static_cast<float>(i / 20 % 2) * 400.0f,
                               static_cast<float>(i / 40) * -400.0f);
        Ship* ship = world.EnterShip(kTemplates[i % 4], field, at);
        if (!ship || !ship->Body().GetActor() || !ship->GetEngine()->HasEngineParticles())
        {
            std::printf("ship %d did not enter the scene with its actor and engine effects\n", i);
            return 1;
        }
        ships.push_back(ship);
    }

    std::vector<double> frameMs;
    Ogre::Vector3 start = ships[0]->GetPosition();
    double travelled = 0.0;
    for (int round = 0; round < repeats; ++round)
    {
        for (Ship* ship : ships)
            ship->GetEnergyBank()->Refill();
        const auto begin = Clock::now();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            for (int i = 0; i < kShips; ++i)
                Command(ships[i], i, frame);
            world.RunFrames(1, kDt);
        }
        frameMs.push_back(Seconds(begin) * 1000.0 / kFrames);
        travelled += ships[0]->GetPosition().distance(start);
        start = ships[0]->GetPosition();
    }

    int flying = 0;
    for (const Ship* ship : ships)
        flying += ship->Body().GetVelocity() > 0.0f ? 1 : 0;
    const double ms = Median(frameMs);
    std::printf("ships: %d on Bullet actors with engine effects, flying at the end: %d, first ship travelled %.0f\n",
                kShips, flying, travelled);
    std::printf("frame (components + flight + physics step): %.3f ms   (median of %d rounds of %d frames; target %.1f "
                "ms)\n",
                ms, repeats, kFrames, kTargetMs);
    const bool moved = travelled > 0.0 && flying == kShips;
    if (!moved)
        std::printf("the ships did not fly\n");
    return moved && world.Asserts() == 0 ? 0 : 1;
}
