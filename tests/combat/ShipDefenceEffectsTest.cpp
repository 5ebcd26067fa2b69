// The visible side of a ship's defences on Ogre in a window (under Xvfb): a shield
// generator's burst rises from the hull's own mesh (the watched ship's
// template or the lighter one of other ships) and stops emitting its reset
// time less 0.35 s later; the EMP disruptor covers a hostile ship nearby with
// sparks from its hull.
#include <gtest/gtest.h>

#include <OgreParticleEmitter.h>

#include <string>

#include "combat/CombatSystem.h"
#include "combat/HealthData.h"
#include "combat/WeaponStats.h"
#include "objects/EMP.h"
#include "objects/ShieldGen.h"
#include "platform/particles/ExplosionEmitters.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "render/CameraSystem.h"
#include "support/ShipWorld.h"

namespace
{
class ShipDefenceEffects : public ::testing::Test
{
protected:
    ShipDefenceEffects()
    {
        // In a window: the effects' materials name a picture.
        m_scene = world.MakeFlightScene("Velmora", true);
        particles::RegisterExplosionEmitters();
        AddGeneratedModels(m_scripts, {"combat_effects.material", "combat_effects.particle"}, "CombatEffects");
    }

    Ship* Enter(int faction, const Ogre::Vector3& at)
    {
        Ship* ship = world.EnterShip("scout", m_scene, at);
        ship->SetFaction(faction);
        return ship;
    }

    // One frame of the combat system at that game time.
    void UpdateAt(float time) const
    {
        world.SetGameTime(time);
        CombatSystem::Get()->Update();
    }

    static const particles::MeshSurfaceEmitter* SurfaceOf(const particles::ParticleEffect* effect)
    {
        return static_cast<const particles::MeshSurfaceEmitter*>(effect->GetEmitter(0));
    }

    shiptest::ShipWorld world;
    TempDir m_scripts;
    Stellar* m_scene = nullptr;
};
}

TEST_F(ShipDefenceEffects, AShieldBurstRisesFromTheHullAndStopsItsResetTimeLessAFractionLater)
{
    const struct
    {
        bool watched;
        const char* templateName;
        float resetTime;  // 0: the game's generator (3 s)
        float burst;
    } cases[] = {{true, "ShieldGen", 0.0f, 2.65f},
                 {false, "ShieldGenNonPlayer", 0.0f, 2.65f},
                 {false, "ShieldGenNonPlayer", 2.0f, 1.65f}};
    float now = 100.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.templateName) + " " + std::to_string(c.burst));
        Ship* ship = Enter(Faction_Ostravine, Ogre::Vector3(now * 10.0f, 0.0f, 0.0f));
        ship->SetMaxRenderDistance(1.0e6f);
        if (c.watched)
            world.MakePlayers(ship);
        if (c.resetTime > 0.0f)
        {
            ShieldGen* fitted = ship->GetShieldGen();
            ASSERT_TRUE(ship->RemoveComponent(fitted));
            delete fitted;
            auto* quicker = new ShieldGen();
            quicker->LoadXML(
                ParseElement("<shield_gen><name>Quick Generator</name><description>QUICK</description>"
                             "<item_type>ship component</item_type><cost>1</cost><health_restore>50</health_restore>"
                             "<reset_time>" +
                             std::to_string(c.resetTime) +
                             "</reset_time><charges>2</charges>"
                             "<max_charges>2</max_charges></shield_gen>"));
            ASSERT_TRUE(ship->AddComponent(quicker));
        }
        ShieldGen* generator = ship->GetShieldGen();
        const float burst = c.burst;
        UpdateAt(now);
        CombatSystem::Get()->ActivateShieldGen(generator);
        particles::ParticleEffect* effect =
            particles::ParticleManager::Instance().Find(ship->GetDebugName() + ": ShieldGen");
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetTemplateName(), c.templateName);
        EXPECT_EQ(SurfaceOf(effect)->GetMeshName(), ship->GetMeshName());
        EXPECT_TRUE(effect->IsEmitting());
        UpdateAt(now + burst - 0.05f);
        EXPECT_TRUE(effect->IsEmitting());
        UpdateAt(now + burst);
        EXPECT_FALSE(effect->IsEmitting());

        // A second burst reuses the effect.
        UpdateAt(now + 10.0f);
        generator->Refill();
        CombatSystem::Get()->ActivateShieldGen(generator);
        EXPECT_EQ(particles::ParticleManager::Instance().Find(ship->GetDebugName() + ": ShieldGen"), effect);
        EXPECT_TRUE(effect->IsEmitting());
        now += 100.0f;
    }
    EXPECT_EQ(world.Asserts(), 0);
}

// The burst shows only on a ship with a drawing distance, seen from within
// it.
TEST_F(ShipDefenceEffects, AShieldBurstShowsOnlyWithinTheShipsDrawingDistance)
{
    const struct
    {
        float maxRenderDistance;
        bool shown;
    } cases[] = {{-1.0f, false}, {0.0f, false}, {1.0f, false}, {1.0e6f, true}};
    float x = 1000.0f;
    for (const auto& c : cases)
    {
        Ship* ship = Enter(Faction_Ostravine, Ogre::Vector3(x, 0.0f, 0.0f));
        x += 1000.0f;
        ship->SetMaxRenderDistance(c.maxRenderDistance);
        CombatSystem::Get()->ActivateShieldGen(ship->GetShieldGen());
        EXPECT_EQ(particles::ParticleManager::Instance().Find(ship->GetDebugName() + ": ShieldGen") != nullptr, c.shown)
            << c.maxRenderDistance;
    }
    EXPECT_EQ(world.Asserts(), 0);
}

// The game's scout is drawn, and shows its burst, out to its drawing distance.
TEST_F(ShipDefenceEffects, TheGamesScoutShowsItsBurstWithinItsDrawingDistance)
{
    const Ogre::Vector3 camera = CameraSystem::Get()->GetCameraPosition();
    for (const float away : {1000.0f, 30000.0f})
    {
        Ship* ship = Enter(Faction_Ostravine, camera + Ogre::Vector3(away, 0.0f, 0.0f));
        EXPECT_FLOAT_EQ(ship->GetMaxRenderDistance(), 20000.0f);
        CombatSystem::Get()->ActivateShieldGen(ship->GetShieldGen());
        EXPECT_EQ(particles::ParticleManager::Instance().Find(ship->GetDebugName() + ": ShieldGen") != nullptr,
                  away < 20000.0f)
            << away;
    }
    EXPECT_EQ(world.Asserts(), 0);
}

TEST_F(ShipDefenceEffects, TheDisruptorCoversAHostileShipWithSparksFromItsHull)
{
    Ship* ship = Enter(Faction_Ostravine, Ogre::Vector3::ZERO);
    ship->AddExperimentalTech(ShipTech_ShieldGenDisruptor);
    Ship* pirate = Enter(Faction_Pirate, Ogre::Vector3(200.0f, 0.0f, 0.0f));
    Ship* friendly = Enter(Faction_Ostravine, Ogre::Vector3(-200.0f, 0.0f, 0.0f));
    world.RunFrames(2, 0.01f);
    const float now = world.GameTime();
    CombatSystem::Get()->FireEMP(ship->GetEMP());
    particles::ParticleManager& effects = particles::ParticleManager::Instance();
    particles::ParticleEffect* sparks = effects.Find("ShieldGenDisruptor MID:" + std::to_string(pirate->GetMID()));
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->GetTemplateName(), CombatSystem::kDisruptorBurst);
    EXPECT_EQ(SurfaceOf(sparks)->GetMeshName(), pirate->GetMeshName());
    EXPECT_EQ(effects.Find("ShieldGenDisruptor MID:" + std::to_string(friendly->GetMID())), nullptr);
    UpdateAt(now + 14.6f);
    EXPECT_TRUE(sparks->IsEmitting());
    UpdateAt(now + 14.66f);
    EXPECT_FALSE(sparks->IsEmitting());
    EXPECT_EQ(world.Asserts(), 0);
}

// A ship's sparks for a kind of damage are running as soon as they are
// made, on the ship's first hit of that kind.
TEST_F(ShipDefenceEffects, DamageSparksRunFromTheMomentTheyAreMade)
{
    Ship* ship = Enter(Faction_Ostravine, Ogre::Vector3::ZERO);
    HealthData& health = *ship->GetHealthData();
    health.LoadXML(ParseElement("<health_data><damage_particle_desc><damage_type>Impact</damage_type>"
                                "<particles>ShieldGenNonPlayer</particles></damage_particle_desc></health_data>"));
    particles::ParticleEffect* sparks = health.GetDamageParticles(DamageType_Impact);
    ASSERT_NE(sparks, nullptr);
    EXPECT_TRUE(sparks->IsEmitting());
    EXPECT_EQ(health.GetDamageParticles(DamageType_Impact), sparks) << "made once";
    EXPECT_EQ(world.Asserts(), 0);
}
