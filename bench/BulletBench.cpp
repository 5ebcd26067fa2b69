// Shots in a busy star system without rendering: 200 ships of the game's
// ship.xml on their Bullet actors and 2,000 live shots of a beam bolt
// (billboards from bullet.xml) flying among them. A frame is
// BulletSystem::Update: every shot moves, and its path is ray-tested on the
// physics layer. Shots that hit or run out are replaced between frames, so
// that 2,000 fly in every measured frame. Measured twice: with every shot
// ray-tested every frame, and with the star system's test interval (0.1 s).
//
//   BulletBench [repeats]     (default 5)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchTiming.h"
#include "ShotWorld.h"
#include "combat/Bullet.h"
#include "combat/BulletSystem.h"
#include "combat/HealthData.h"
#include "combat/WeaponStats.h"
#include "core/MathUtil.h"

namespace
{
using bench::Clock;
using bench::Median;
using bench::Seconds;

constexpr int kShips = 200;
constexpr size_t kBullets = 2000;
constexpr int kFrames = 120;
constexpr float kDt = 1.0f / 60.0f;
constexpr double kEveryFrameTargetMs = 4.0;
constexpr double kIntervalTargetMs = 1.5;
const char* const kTemplates[] = {"scout", "fighter", "freighter", "battleship"};

Ogre::Vector3 RandomDirection()
{
    Ogre::Vector3 d(MathUtil::RandomFloat(-1, 1), MathUtil::RandomFloat(-1, 1), MathUtil::RandomFloat(-1, 1));
    return d.isZeroLength() ? Ogre::Vector3::NEGATIVE_UNIT_Z : d.normalisedCopy();
}
}

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    bench::ShotWorld shots("BulletBench");
    shiptest::ShipWorld& world = shots.world;
    Stellar* stellar = shots.stellar;
    BulletSystem* bullets = shots.bullets;
    WeaponStats weapon;
    weapon.LoadXML(ParseElement("<weapon_stats><fire_type>Bullet</fire_type><damage>1</damage>"
                                "<damage_type>Energy</damage_type><bullet_desc>beam bolt</bullet_desc>"
                                "<speed>600</speed><range>3000</range></weapon_stats>"));

    std::vector<Ship*> ships;
    for (int i = 0; i < kShips; ++i)
    {
        const Ogre::Vector3 at(static_cast<float>(i % 20) * 200.0f - 2000.0f, static_cast<float>(i / 20 % 2) * 200.0f,
                               static_cast<float>(i / 40) * 200.0f);
        Ship* ship = world.EnterShip(kTemplates[i % 4], stellar, at);
        if (!ship || !ship->Body().GetActor())
        {
            std::printf("ship %d did not enter the star system with its actor\n", i);
            return 1;
        }
        // Nothing dies during the run: the shots keep meeting whole ships.
        ship->GetHealthData()->m_neverDie = true;
        ships.push_back(ship);
    }

    size_t fired = 0;
    // The fewest shots alive when an update began: shots fired together
    // also expire together, so the count after an update says nothing.
    size_t live = kBullets;
    bool everyFrame = false;
    auto refill = [&]() {
        while (bullets->GetBullets().size() < kBullets)
        {
            Ship* shooter = ships[fired++ % ships.size()];
            Bullet* bullet = bullets->FireBullet(shooter, shooter->GetPosition(), RandomDirection(), nullptr, weapon,
                                                 1.0f, true, true);
            if (!bullet)
                return false;
            bullet->m_alwaysTest = everyFrame;
        }
        return true;
    };
    auto run = [&](std::vector<double>& ms) {
        for (int round = 0; round < repeats; ++round)
        {
            double total = 0.0;
            for (int frame = 0; frame < kFrames; ++frame)
            {
                if (!refill())
                    return false;
                world.SetGameTime(world.GameTime() + kDt);
                live = std::min(live, bullets->GetBullets().size());
                const auto begin = Clock::now();
                bullets->Update(kDt);
                total += Seconds(begin);
            }
            ms.push_back(total * 1000.0 / kFrames);
        }
        return true;
    };

    const int assertsBefore = world.Asserts();
    std::vector<double> everyFrameMs;
    std::vector<double> intervalMs;
    everyFrame = true;
    const bool ranEvery = run(everyFrameMs);
    bullets->DestroyAllBullets();
    const size_t firedEvery = fired;
    everyFrame = false;
    const bool ranInterval = run(intervalMs);
    bullets->DestroyAllBullets();
    const bool quiet = world.Asserts() == assertsBefore;

    std::printf("star system: %d ships, %zu live shots per frame; %zu shots fired in all (%zu in the first run)\n",
                kShips, live, fired, firedEvery);
    std::printf("BulletSystem::Update, every shot ray-tested every frame: %.3f ms per frame   (median of %d rounds "
                "of %d frames; target %.1f ms)\n",
                Median(everyFrameMs), repeats, kFrames, kEveryFrameTargetMs);
    std::printf("BulletSystem::Update, star system test interval: %.3f ms per frame   (target %.1f ms)\n",
                Median(intervalMs), kIntervalTargetMs);
    if (!ranEvery || !ranInterval || live != kBullets || !quiet)
    {
        std::printf("the run went wrong: %s\n", !quiet ? "assertions fired" : "shots could not be fired");
        return 1;
    }
    return 0;
}
