// Flies 200 AI-piloted ships in a crowd on their Bullet actors: each frame
// every pilot looks for obstacles within his separation, turns away from the
// one he records or steers to his goal, keeps apart from the ships around
// him and holds his cruise speed. The figure is the pilots' part of a frame
// (the flight system's calls, not the ships' update nor the physics step),
// the median of the rounds (the machine may be busy).
//
//   FlightBench [repeats]     (default 5)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchTiming.h"
#include "ai/FlightSystem.h"
#include "support/PilotWorld.h"

namespace
{
using bench::Clock;
using bench::Median;
using bench::Seconds;

constexpr int kShips = 200;
constexpr int kFrames = 300;  // five seconds at 60 Hz
constexpr float kDt = 1.0f / 60.0f;
constexpr double kTargetMs = 1.0;
const char* const kTemplates[] = {"zid scout", "fighter", "dade scout", "zozar scout"};
}

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    pilottest::PilotWorld world;

    // A tight crowd, 60 apart, so that the pilots have obstacles to avoid
    // and neighbours to keep apart from.
    std::vector<Person*> pilots;
    std::vector<Ogre::Vector3> goals;
    for (int i = 0; i < kShips; ++i)
    {
        const Ogre::Vector3 at(static_cast<float>(i % 10) * 60.0f, static_cast<float>(i / 10 % 2) * 60.0f,
                               static_cast<float>(i / 20) * -60.0f);
        Ship* ship = world.FlownShip(kTemplates[i % 4], at);
        if (!ship || !ship->Body().GetActor())
        {
            std::printf("ship %d did not enter the scene with its actor\n", i);
            return 1;
        }
        pilots.push_back(pilottest::PilotWorld::PilotOf(ship));
        // Through the crowd to its far side.
        goals.push_back(Ogre::Vector3(300.0f, 30.0f, -300.0f) * 2.0f - at);
    }

    FlightSystem* flight = FlightSystem::Get();
    std::vector<double> frameMs;
    // Each frame's own figure, over all rounds.
    std::vector<double> eachFrameMs;
    int avoiding = 0;
    for (int round = 0; round < repeats; ++round)
    {
        double pilotSeconds = 0.0;
        for (int frame = 0; frame < kFrames; ++frame)
        {
            const auto begin = Clock::now();
            for (int i = 0; i < kShips; ++i)
            {
                Person* pilot = pilots[i];
                flight->DetectObstacles(pilot);
                if (flight->AvoidObstacle(pilot, kDt, 0.5f))
                    ++avoiding;
                else
                    flight->SteerTowardsPosition(pilot, kDt, goals[i]);
                flight->Separate(pilot, kDt);
                flight->FlyHalfSpeed(pilot, kDt);
            }
            const double seconds = Seconds(begin);
            pilotSeconds += seconds;
            eachFrameMs.push_back(seconds * 1000.0);
            world.RunFrames(1, kDt);
        }
        frameMs.push_back(pilotSeconds * 1000.0 / kFrames);
    }
    const double ms = Median(frameMs);
    std::printf("pilots: %d in a crowd 60 apart; obstacle turns taken: %d\n", kShips, avoiding);
    std::printf("pilots' frame (obstacles, steering, separation, speed): %.3f ms   (median of %d rounds of %d frames; "
                "target %.1f ms)\n",
                ms, repeats, kFrames, kTargetMs);
    std::sort(eachFrameMs.begin(), eachFrameMs.end());
    std::printf("single frames: median %.3f ms, 95th %.3f ms, worst %.3f ms\n", eachFrameMs[eachFrameMs.size() / 2],
                eachFrameMs[eachFrameMs.size() * 95 / 100], eachFrameMs.back());
    if (avoiding == 0)
        std::printf("no pilot met an obstacle\n");
    return avoiding > 0 && world.Asserts() == 0 ? 0 : 1;
}
