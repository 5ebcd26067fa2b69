// A beam fight in a star system without rendering: 100 ships of the game's
// ship.xml on their Bullet actors, each holding its beam trigger toward the
// middle of the field, their energy banks kept full. A frame is what the
// game runs for them: each ship's update (its beam fires pairs of bolts
// through CombatSystem::FireBeam, flight, shield), the physics step, and
// BulletSystem::Update moving and ray-testing every bolt and dealing the
// hits. Reports the median time per frame over the rounds.
//
//   CombatBench [repeats]     (default 5)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <OgreMaterialManager.h>

#include "BenchTiming.h"
#include "ShotWorld.h"
#include "combat/BulletSystem.h"
#include "combat/CombatSystem.h"
#include "combat/HealthData.h"
#include "objects/Beam.h"
#include "objects/EnergyBank.h"

namespace
{
using bench::Clock;
using bench::Median;
using bench::Seconds;

constexpr int kShips = 100;
constexpr int kFrames = 120;
constexpr float kDt = 1.0f / 60.0f;
constexpr double kTargetMs = 3.0;
const char* const kTemplates[] = {"scout", "fighter"};
}

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    bench::ShotWorld shots("CombatBench");
    shiptest::ShipWorld& world = shots.world;
    Stellar* stellar = shots.stellar;
    if (!Ogre::MaterialManager::getSingleton().resourceExists(CombatSystem::kShipMuzzleFlash))
        Ogre::MaterialManager::getSingleton().create(CombatSystem::kShipMuzzleFlash, Ogre::RGN_DEFAULT);
    BulletSystem* bullets = shots.bullets;

    // Two rings of ships, every one facing the middle of the field.
    std::vector<Ship*> ships;
    for (int i = 0; i < kShips; ++i)
    {
        const float angle = Ogre::Math::TWO_PI * static_cast<float>(i) / kShips;
        const float radius = i % 2 ? 700.0f : 500.0f;
        const Ogre::Vector3 at(radius * std::cos(angle), static_cast<float>(i % 5) * 40.0f, radius * std::sin(angle));
        Ship* ship = world.EnterShip(kTemplates[i % 2], stellar, at);
        if (!ship || !ship->GetActor() || !ship->HasComponent(ShipComponent_Beam))
        {
            std::printf("ship %d did not enter the star system with its actor and beam\n", i);
            return 1;
        }
        ship->SetFaction(i % 2 ? Faction_Pirate : Faction_Ostravine);
        ship->SetOrientation(Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(-at.normalisedCopy()));
        // Nothing dies during the run: the bolts keep meeting whole ships.
        ship->GetHealthData()->m_neverDie = true;
        ship->GetBeam()->SetCharging(true);
        ships.push_back(ship);
    }

    const int assertsBefore = world.Asserts();
    std::vector<double> ms;
    size_t mostBolts = 0;
    for (int round = 0; round < repeats; ++round)
    {
        double total = 0.0;
        for (int frame = 0; frame < kFrames; ++frame)
        {
            for (Ship* ship : ships)
                ship->GetEnergyBank()->SetEnergy(1000.0f);
            const auto begin = Clock::now();
            world.RunFrames(1, kDt);
            bullets->Update(kDt);
            total += Seconds(begin);
            mostBolts = std::max(mostBolts, bullets->GetBullets().size());
        }
        ms.push_back(total * 1000.0 / kFrames);
    }
    bullets->DestroyAllBullets();

    const double median = Median(ms);
    std::printf("%d ships holding their beams, up to %zu bolts in flight: %.3f ms per frame (median of %d rounds "
                "of %d frames; target under %.1f ms)\n",
                kShips, mostBolts, median, repeats, kFrames, kTargetMs);
    if (mostBolts == 0)
    {
        std::printf("no bolt was fired\n");
        return 1;
    }
    if (world.Asserts() != assertsBefore)
    {
        std::printf("%d assertions during the run\n", world.Asserts() - assertsBefore);
        return 1;
    }
    return median < kTargetMs ? 0 : 2;
}
