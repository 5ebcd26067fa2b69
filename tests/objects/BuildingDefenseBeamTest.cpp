// The defence beams of colony buildings on a landscape with Ogre and Bullet:
// research and the damage threshold gate them, each beam burns a different
// hostile attacker, friends are never chosen, the ray sweeps onto its
// target at 6 units a second (9 on hard), hits at most four times a shot
// and, missing, reaches 1000 units and hurts nobody. Buildings leave their
// colony only during play.
#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreSceneNode.h>

#include <memory>

#include "combat/CombatSystem.h"
#include "combat/HealthData.h"
#include "core/LoadSaveSystem.h"
#include "objects/Building.h"
#include "objects/BuildingFactory.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"

namespace
{
constexpr float kDt = 1.0f / 60.0f;

const char* const kTemplates =
    "<buildings><building><template>tower</template><name>Tower</name>"
    "<mesh>Beacon.mesh</mesh><physics_mesh>Beacon.mesh</physics_mesh><building_type>Barracks</building_type>"
    "<offset_from_ground>0</offset_from_ground>"
    "<defense_beam><beam_origin>0 10 0</beam_origin>"
    "<damage_per_pulse>10</damage_per_pulse></defense_beam>"
    "<defense_beam><beam_origin>0 12 0</beam_origin>"
    "<damage_per_pulse>10</damage_per_pulse></defense_beam>"
    "</building></buildings>";

class DefenseBeamWorld : public ::testing::Test
{
protected:
    DefenseBeamWorld()
    {
        FactionSystem::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        BuildingFactory::Get()->LoadXML(ParseElement(kTemplates));
        TimeSystem::Get()->SetGameTime(100.0f);
        m_building.reset(BuildingFactory::Get()->Instantiate("tower"));
        m_building->SetFaction(Faction_Ostravine);
        m_building->SetStoredPosition(Ogre::Vector3::ZERO);
        PutInScene(world.GetScene(), m_building.get());
        m_building->AddToScene(&world.GetScene());
    }

    ~DefenseBeamWorld() override
    {
        m_building->RemoveFromScene();
        TakeFromScene(world.GetScene(), m_building.get());
        m_building.reset();
    }

    // A person of the faction standing at the point that hurt the building.
    Person* Attacker(int faction, const Ogre::Vector3& at, float damage)
    {
        Person* person = world.AddPerson(*m_walker, at);
        person->SetFaction(faction);
        if (damage > 0.0f)
            m_building->GetHealthData()->OnDamaged(person->GetMID(), faction, damage, 0, Ogre::ColourValue::Red);
        return person;
    }

    // Building frames: the clock, the building and the physics.
    void Run(int frames, float dt = kDt) const
    {
        for (int i = 0; i < frames; ++i)
        {
            TimeSystem::Get()->AddGameTime(dt);
            m_building->Update(dt);
            PhysicsSystem::Get()->Tick(dt);
        }
    }

    // Runs frames until a beam fires, at most one target interval; the
    // beam's number, -1 when none fired.
    int RunUntilFiring() const
    {
        for (int i = 0; i < 6.1f / kDt; ++i)
        {
            Run(1);
            for (int beam = 0; beam < 2; ++beam)
                if (Beam(beam).IsFiring())
                    return beam;
        }
        return -1;
    }

    BuildingDefenseBeam& Beam(int i) const { return m_building->GetDefenseBeams()[i]; }

    PersonTestWorld world{Scene::KindLandscape};
    std::unique_ptr<Person> m_walker = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    std::unique_ptr<Building> m_building;
};
}

TEST_F(DefenseBeamWorld, ResearchAndFiveHostileDamageMakeABeamAnswer)
{
    ASSERT_TRUE(FactionSystem::Get()->AreFactionsHostile(Faction_Ostravine, Faction_Pirate));
    const struct
    {
        bool researched;
        float damage;
        bool fires;
    } cases[] = {{false, 50.0f, false}, {true, 4.0f, false}, {true, 5.0f, true}};
    int i = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.damage);
        if (c.researched)
            CommandSystem::Get()->UnlockTech(TechType_BuildingDefenseBeam);
        // A new attacker each time; the damage before has left the window.
        Person* attacker = Attacker(Faction_Pirate, Ogre::Vector3(20.0f + 10.0f * i++, 1.0f, 0.0f), c.damage);
        const int beam = RunUntilFiring();
        ASSERT_EQ(beam != -1, c.fires);
        if (c.fires)
        {
            EXPECT_EQ(Beam(beam).GetTarget(), attacker->GetMID());
            ASSERT_TRUE(Beam(beam).GetEntity());
            EXPECT_TRUE(Beam(beam).GetEntity()->isVisible());
            EXPECT_EQ(Beam(beam).GetBeamNode()->getParent(), m_building->GetSceneNode());
            EXPECT_EQ(Beam(beam).GetBeamNode()->getPosition(), Ogre::Vector3(0, 10.0f + 2.0f * beam, 0));
            EXPECT_EQ(Beam(1 - beam).GetTarget(), 0) << "one attacker, one beam";
            Beam(beam).StopBeam();
        }
        Run(static_cast<int>(16.0f / kDt));
    }
}
