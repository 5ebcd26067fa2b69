// A busy star system without rendering: 200 ships of the game's ship.xml on
// their Bullet actors and both asteroid fields full (400 + 100 asteroids from
// asteroid.xml, 400 + 400 specks of junk, 150 mist billboards) around the
// player's ship, which flies at its engine's top speed so that the fields keep
// placing rocks, junk and mist ahead of it. A frame is the star system's
// update (every object's update and both fields); the physics step is timed
// apart. Then the same 200 ships coast in a star system that is not current,
// where their positions move on and the fleets look for fights among them.
//
//   StellarBench [repeats]     (default 5)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <OgreBillboardSet.h>

#include "BenchTiming.h"
#include "objects/AsteroidFactory.h"
#include "objects/Engine.h"
#include "support/ShipWorld.h"
#include "world/AsteroidField.h"

namespace
{
using bench::Clock;
using bench::Median;
using bench::Seconds;

constexpr int kShips = 200;
constexpr int kFrames = 300;
constexpr int kCoastFrames = 2000;
constexpr float kDt = 1.0f / 60.0f;
constexpr double kUpdateTargetMs = 2.0;
constexpr double kCoastTargetMs = 0.05;
const char* const kTemplates[] = {"scout", "fighter", "freighter", "battleship"};

const char* const kFields =
    "<stellar><name>Field</name><galaxy>Inner Reach</galaxy><skybox>Sky</skybox><allow_pirates>true</allow_pirates>"
    "<asteroid>rock_small</asteroid><asteroid>rock_large</asteroid><asteroid_density>400</asteroid_density>"
    "<asteroid_radius>3000</asteroid_radius><asteroid_max_speed>5</asteroid_max_speed>"
    "<small_asteroid>pebble</small_asteroid><small_asteroid_density>100</small_asteroid_density>"
    "<small_asteroid_radius>1200</small_asteroid_radius><small_asteroid_max_speed>10</small_asteroid_max_speed>"
    "<space_junk_density>400</space_junk_density><space_junk_radius>150</space_junk_radius>"
    "<space_junk_material>Generated/Debris</space_junk_material>"
    "<space_junk_2_density>400</space_junk_2_density><space_junk_2_radius>300</space_junk_2_radius>"
    "<space_junk_2_material>Generated/LightFlare</space_junk_2_material>"
    "<space_mist_material>Generated/Planet</space_mist_material><space_mist_density>150</space_mist_density>"
    "<space_mist_dimensions>400</space_mist_dimensions><space_mist_bounds>2500</space_mist_bounds>"
    "</stellar>";

size_t Rocks(const Stellar* stellar)
{
    size_t rocks = 0;
    for (const AsteroidField* field : {stellar->GetAsteroidField(), stellar->GetSmallAsteroidField()})
        rocks += field ? field->GetActiveAsteroids().size() : 0;
    return rocks;
}
}

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    shiptest::ShipWorld world;
    Stellar* stellar = world.MakeFlightScene("Field");
    AsteroidFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("asteroid.xml"), "asteroids"));
    stellar->LoadXML(ParseElement(kFields));
    stellar->CreateEnvironment();

    std::vector<Ship*> ships;
    for (int i = 0; i < kShips; ++i)
    {
        const Ogre::Vector3 at(static_cast<float>(i % 20) * 400.0f - 4000.0f, static_cast<float>(i / 20 % 2) * 400.0f,
                               static_cast<float>(i / 40) * 400.0f + 2000.0f);
        Ship* ship = world.EnterShip(kTemplates[i % 4], stellar, at);
        if (!ship || !ship->Body().GetActor())
        {
            std::printf("ship %d did not enter the star system with its actor\n", i);
            return 1;
        }
        ships.push_back(ship);
    }
    Ship* viewer = ships.front();
    world.MakePlayers(viewer);
    CameraSystem::Get()->AttachCameraToWatched();
    const float topSpeed = viewer->GetEngine()->GetMaxSpeed();
    viewer->Body().SetVelocity(topSpeed);

    // The viewer flies at top speed along its facing; the fields follow.
    auto fly = [&]() {
        PhysicsSystem::Get()->SetMobilePosition(viewer->GetPosition() + viewer->GetDirection() * topSpeed * kDt,
                                                viewer);
        CameraSystem::Get()->Tick(kDt);
        TimeSystem::Get()->AddGameTime(kDt);
    };
    for (int frame = 0; frame < 120; ++frame)
    {
        fly();
        stellar->Update(kDt);
        PhysicsSystem::Get()->Tick(kDt);
    }
    const size_t rocksBefore = Rocks(stellar);
    const int assertsBefore = world.Asserts();

    std::vector<double> updateMs;
    std::vector<double> physicsMs;
    const Ogre::Vector3 start = viewer->GetPosition();
    for (int round = 0; round < repeats; ++round)
    {
        double update = 0.0;
        double physics = 0.0;
        for (int frame = 0; frame < kFrames; ++frame)
        {
            fly();
            const auto begin = Clock::now();
            stellar->Update(kDt);
            update += Seconds(begin);
            const auto step = Clock::now();
            PhysicsSystem::Get()->Tick(kDt);
            physics += Seconds(step);
        }
        updateMs.push_back(update * 1000.0 / kFrames);
        physicsMs.push_back(physics * 1000.0 / kFrames);
    }
    const bool quiet = world.Asserts() == assertsBefore;
    const double travelled = viewer->GetPosition().distance(start);
    const size_t rocksAfter = Rocks(stellar);
    const AsteroidField* big = stellar->GetAsteroidField();
    const AsteroidField* small = stellar->GetSmallAsteroidField();
    const bool full = big && small && rocksBefore == 500 && rocksAfter == 500 && big->GetJunkSet() &&
                      small->GetJunkSet() && big->GetMistSet() && big->GetJunkSet()->getNumBillboards() == 400 &&
                      small->GetJunkSet()->getNumBillboards() == 400 && big->GetMistSet()->getNumBillboards() == 150;
    std::printf("star system: %d ships, %zu asteroids in the fields (%zu before), junk and mist %s; the viewer flew "
                "%.0f at %.0f per second\n",
                kShips, rocksAfter, rocksBefore, full ? "full" : "NOT full", travelled, topSpeed);
    std::printf("Stellar::Update (objects + fields): %.3f ms per frame   (median of %d rounds of %d frames; target "
                "%.1f ms)\n",
                Median(updateMs), repeats, kFrames, kUpdateTargetMs);
    std::printf("physics step, apart: %.3f ms per frame\n", Median(physicsMs));

    // The same ships coasting in a star system nobody is in: the stellar
    // above stops being current: it moves its ships along and keeps the
    // record of their fights.
    world.CloseFlightScene();
    Stellar* elsewhere = world.MakeScene<Stellar>("Elsewhere", false);
    std::vector<Ship*> coasting;
    for (int i = 0; i < kShips; ++i)
    {
        Ship* ship = world.MakeShip(kTemplates[i % 4], elsewhere, Ogre::Vector3(static_cast<float>(i) * 100.0f, 0, 0));
        if (!ship)
            return 1;
        ship->Body().SetVelocity(100.0f);
        coasting.push_back(ship);
    }
    const Ogre::Vector3 coastStart = coasting.back()->GetPosition();
    std::vector<double> coastMs;
    for (int round = 0; round < repeats; ++round)
    {
        const auto begin = Clock::now();
        for (int frame = 0; frame < kCoastFrames; ++frame)
            elsewhere->UpdateInactive(kDt);
        coastMs.push_back(Seconds(begin) * 1000.0 / kCoastFrames);
    }
    const double coasted = coasting.back()->GetPosition().distance(coastStart);
    std::printf("Stellar::UpdateInactive (%d ships coasting): %.4f ms per frame   (median of %d rounds of %d frames; "
                "target %.2f ms); a ship coasted %.0f\n",
                kShips, Median(coastMs), repeats, kCoastFrames, kCoastTargetMs, coasted);
    const bool ok = full && quiet && travelled > 0.0 && coasted > 0.0;
    if (!ok)
        std::printf("the run went wrong\n");
    return ok ? 0 : 1;
}
