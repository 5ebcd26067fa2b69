// Ship weapons on the real libraries: the beam's pairs of bolts paid from the
// energy bank and flying from the hull's beam hooks (Bullet physics, Ogre
// without a window), its refire time, and its charge-up sound on the
// loopback device.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreMaterialManager.h>
#include <OgreSceneManager.h>

#include "combat/Bullet.h"
#include "combat/CombatSystem.h"
#include "combat/BulletSystem.h"
#include "objects/Beam.h"
#include "objects/EnergyBank.h"
#include "objects/Hull.h"
#include "support/ShipWorld.h"

using shiptest::ShipWorld;

namespace
{
// The game's beam bolt, drawn with a stock material.
const char* const kShipWeaponsBolts = R"(<bullets>
  <bullet><name>beam bolt</name><head_material>BaseWhiteNoLighting</head_material>
    <trail_material>BaseWhiteNoLighting</trail_material><trail_length>10</trail_length>
    <trail_initial_length>1</trail_initial_length></bullet>
</bullets>)";

class ShipWeapons : public ::testing::Test
{
protected:
    ShipWeapons()
    {
        m_scene = world.MakeFlightScene("Velmora");
        // Without a render system there are no textures: a plain flash.
        Ogre::MaterialManager::getSingleton().create(CombatSystem::kShipMuzzleFlash, Ogre::RGN_DEFAULT);
        BulletSystem::Get()->m_descriptionPath = world.Write("media/bullet.xml", kShipWeaponsBolts);
        BulletSystem::Get()->Init();
    }
    ~ShipWeapons() override { BulletSystem::Get()->DestroyAllBullets(); }

    // A scout of the game's ship list facing -Z, each far from the last.
    Ship* MakeScout()
    {
        m_nextPlace += Ogre::Vector3(5000.0f, 0.0f, 0.0f);
        return world.EnterShip("scout", m_scene, m_nextPlace);
    }

    // Runs the beam alone (no reactor refill) for frames of dt.
    void RunBeam(Beam* beam, int frames, float dt) const
    {
        for (int i = 0; i < frames; ++i)
        {
            world.SetGameTime(world.GameTime() + dt);
            beam->Update(dt);
        }
    }

    static size_t Bolts() { return BulletSystem::Get()->GetBullets().size(); }

    ShipWorld world;
    Stellar* m_scene = nullptr;
    Ogre::Vector3 m_nextPlace = Ogre::Vector3::ZERO;
};

// The ship muzzle flashes showing now, at their places in the world.
std::vector<Ogre::Vector3> MuzzleFlashes(Scene* scene)
{
    std::vector<Ogre::Vector3> places;
    const std::string name = std::string("Muzzle Flashes: ") + CombatSystem::kShipMuzzleFlash;
    Ogre::SceneManager* manager = scene->GetSceneManager();
    if (!manager->hasBillboardSet(name))
        return places;
    Ogre::BillboardSet* set = manager->getBillboardSet(name);
    for (int i = 0; i < set->getNumBillboards(); ++i)
        places.push_back(set->getBillboard(i)->getPosition());
    return places;
}
}

TEST_F(ShipWeapons, AHeldBeamFiresPairsFromTheBeamHooksWhileTheBankPaysForThem)
{
    // The Pulse Beam costs 10 a shot, so 20 a pair.
    struct Case
    {
        const char* name;
        float energy;
        size_t bolts;
        float energyAfter;
    };
    const Case cases[] = {
        {"15 pays for no pair", 15.0f, 0, 15.0f},
        {"20 pays for one pair", 20.0f, 2, 0.0f},
        {"45 pays for two pairs", 45.0f, 4, 5.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ship* ship = MakeScout();
        ASSERT_NE(ship, nullptr);
        Beam* beam = ship->GetBeam();
        ship->GetEnergyBank()->SetEnergy(c.energy);
        beam->SetCharging(true);
        RunBeam(beam, 100, 0.01f);  // a second: room for three pairs

        EXPECT_EQ(Bolts(), c.bolts);
        EXPECT_FLOAT_EQ(ship->GetEnergyBank()->GetEnergy(), c.energyAfter);
        EXPECT_TRUE(beam->IsCharging());
        // Each pair leaves from the hull's two beam hooks, flying ahead.
        const std::vector<Ogre::Vector3>& hooks = ship->GetHull()->GetBeamHooks();
        const std::vector<Bullet*> bolts = BulletSystem::Get()->GetBullets();
        for (size_t i = 0; i < bolts.size(); ++i)
        {
            EXPECT_EQ(bolts[i]->m_shooterMID, ship->GetMID());
            const Ogre::Vector3 from = bolts[i]->m_startPosition - ship->GetPosition();
            EXPECT_NEAR(from.x, hooks[i % 2].x, 1e-3f);
            EXPECT_NEAR(from.y, hooks[i % 2].y, 1e-3f);
            EXPECT_LE(from.z, hooks[i % 2].z + 1e-3f);
            EXPECT_LT(bolts[i]->m_velocity.z, 0.0f);
            EXPECT_NEAR(bolts[i]->m_velocity.x, 0.0f, 1e-3f);
        }
        // And each bolt of the last pair with its muzzle flash at its hook.
        const std::vector<Ogre::Vector3> flashes = MuzzleFlashes(m_scene);
        if (c.bolts > 0)
        {
            ASSERT_GE(flashes.size(), 2u);
            EXPECT_TRUE((flashes.end() - 2)->positionEquals(ship->GetPosition() + hooks[0], 1e-3f));
            EXPECT_TRUE((flashes.end() - 1)->positionEquals(ship->GetPosition() + hooks[1], 1e-3f));
        }
        else
            EXPECT_TRUE(flashes.empty());
        beam->SetCharging(false);
        BulletSystem::Get()->DestroyAllBullets();
    }
}

TEST_F(ShipWeapons, PairsFollowEachOtherByTheFireDelayShortenedByTheBeamAccelerator)
{
    struct Case
    {
        const char* name;
        bool accelerator;
        float delay;
    };
    const Case cases[] = {{"plain: 0.27 s", false, 0.27f}, {"with the beam accelerator: 0.2 s", true, 0.2f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ship* ship = MakeScout();
        if (c.accelerator)
            ship->AddExperimentalTech(ShipTech_BeamAccelerator);
        Beam* beam = ship->GetBeam();
        ship->GetEnergyBank()->SetEnergy(1000.0f);
        beam->SetCharging(true);
        // The first pair leaves at once, the next after the delay.
        std::vector<float> pairTimes;
        for (int i = 0; i < 700 && pairTimes.size() < 3; ++i)
        {
            const size_t before = Bolts();
            RunBeam(beam, 1, 0.001f);
            if (Bolts() > before)
            {
                EXPECT_EQ(Bolts(), before + 2);
                pairTimes.push_back(world.GameTime());
            }
        }
        ASSERT_EQ(pairTimes.size(), 3u);
        EXPECT_NEAR(pairTimes[1] - pairTimes[0], c.delay, 0.0015f);
        EXPECT_NEAR(pairTimes[2] - pairTimes[1], c.delay, 0.0015f);
        // Released, it fires no more.
        beam->SetCharging(false);
        const size_t held = Bolts();
        RunBeam(beam, 100, 0.01f);
        EXPECT_EQ(Bolts(), held);
        BulletSystem::Get()->DestroyAllBullets();
    }
}

TEST_F(ShipWeapons, TheWatchedShipsBeamPlaysItsChargeUpWhileHeldAndFadesItAfterTheRelease)
{
    world.StartSound({{Beam::kChargeUpSound, 660.0}});
    Ship* watched = MakeScout();
    Ship* other = MakeScout();
    world.MakePlayers(watched);
    SoundSystem* sound = SoundSystem::Get();
    sound->MuteChannelGroup(false, SoundSystem::Group3D);

    other->GetBeam()->SetCharging(true);
    EXPECT_FALSE(sound->IsSoundStreamActive(Beam::kChargeUpSound));
    EXPECT_LT(world.ToneLevel(660.0), 0.01);

    watched->GetBeam()->SetCharging(true);
    ASSERT_TRUE(sound->IsSoundStreamActive(Beam::kChargeUpSound));
    EXPECT_GT(world.ToneLevel(660.0), 0.05);

    // Released: the sound plays on through the 0.35 s grace, then fades.
    watched->GetBeam()->SetCharging(false);
    RunBeam(watched->GetBeam(), 30, 0.01f);
    EXPECT_TRUE(sound->IsSoundStreamActive(Beam::kChargeUpSound));
    RunBeam(watched->GetBeam(), 10, 0.01f);
    for (int i = 0; i < 10; ++i)
    {
        sound->UpdateFades(0.1f);
        sound->Update();
    }
    EXPECT_LT(world.ToneLevel(660.0), 0.01);
}

TEST_F(ShipWeapons, ABeamHoldsItsFireDuringAJumpAndLetsGoOfTheTriggerWhenTheShipExplodes)
{
    Ship* ship = MakeScout();
    ASSERT_NE(ship, nullptr);
    Beam* beam = ship->GetBeam();
    ship->GetEnergyBank()->Refill();
    ship->SetJumpSpeed(3000.0f);
    ship->SetTimeJumpEngage(world.GameTime());
    beam->SetCharging(true);
    RunBeam(beam, 50, 0.01f);
    EXPECT_EQ(Bolts(), 0u) << "no shots while the jump is engaged";
    EXPECT_TRUE(beam->IsCharging());

    ship->SetTimeJumpEngage(-1.0f);
    RunBeam(beam, 1, 0.01f);
    EXPECT_EQ(Bolts(), 2u) << "out of the jump the first pair leaves at once";

    ship->Explode();
    EXPECT_FALSE(beam->IsCharging());
    EXPECT_FLOAT_EQ(beam->GetChargeStopTime(), world.GameTime());
}

TEST_F(ShipWeapons, AHullWithASingleBeamHookFiresFromBothSidesAheadOfTheShip)
{
    Ship* ship = MakeScout();
    ASSERT_NE(ship, nullptr);
    auto* hull = new Hull();
    hull->LoadXML(ParseElement("<hull><name>One Gun Hull</name><mesh>" + ship->GetHull()->GetMesh() +
                               "</mesh><beam_hook>3 0 -5</beam_hook><thruster>Left</thruster>"
                               "<thruster_offset>1 0 0</thruster_offset><thruster_direction>1 0 0</thruster_direction>"
                               "</hull>"));
    ASSERT_TRUE(ship->AddComponent(hull));
    ASSERT_EQ(ship->GetHull()->GetBeamHooks().size(), 1u);
    ship->GetEnergyBank()->Refill();
    ship->GetBeam()->SetCharging(true);
    RunBeam(ship->GetBeam(), 1, 0.01f);

    // Twelve to each side, 1.2 bounding radii ahead.
    const std::vector<Bullet*> bolts = BulletSystem::Get()->GetBullets();
    ASSERT_EQ(bolts.size(), 2u);
    const float ahead = -1.2f * ship->GetBoundingRadius();
    const float sides[] = {12.0f, -12.0f};
    for (size_t i = 0; i < 2; ++i)
    {
        const Ogre::Vector3 from = bolts[i]->m_startPosition - ship->GetPosition();
        EXPECT_NEAR(from.x, sides[i], 1e-3f) << i;
        EXPECT_NEAR(from.y, 0.0f, 1e-3f) << i;
        EXPECT_LE(from.z, ahead + 1e-3f) << i;
    }
}
