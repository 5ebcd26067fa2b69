// The defence beams of colony buildings on a landscape with Ogre and Bullet:
// research and the damage threshold gate them, each beam burns a different
// hostile attacker, friends are never chosen, the ray sweeps onto its
// target at 6 units a second (9 on hard), hits at most four times a shot
// and, missing, reaches 1000 units and hurts nobody. Buildings leave their
// colony only during play.
#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreSubEntity.h>
#include <OgreSceneNode.h>

#include <memory>
#include <sstream>

#include "combat/CombatSystem.h"
#include "combat/HealthData.h"
#include "combat/WeaponStats.h"
#include "app/LoadSaveSystem.h"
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
// At this step a beam's aim moves 6 / 60 = 0.1 units a frame, or 9 / 60 = 0.15 on hard; the frame
// counts in the aim test rest on it.
constexpr float kBuildingDefenseBeamDt = 1.0f / 60.0f;

// The two beams differ only in height, 10 and 12, so a test can tell from its node which beam it
// holds. Both deal 10 a pulse, which the health figures below count on.
const char* const kTemplates =
    "<buildings><building><template>tower</template><name>Tower</name>"
    "<mesh>Beacon.mesh</mesh><physics_mesh>Beacon.mesh</physics_mesh><building_type>Barracks</building_type>"
    "<offset_from_ground>0</offset_from_ground>"
    "<defense_beam><beam_origin>0 10 0</beam_origin>"
    "<damage_per_pulse>10</damage_per_pulse></defense_beam>"
    "<defense_beam><beam_origin>0 12 0</beam_origin>"
    "<damage_per_pulse>10</damage_per_pulse></defense_beam>"
    "</building></buildings>";

// Each test gets one Ostravine tower with two beams at the origin. Tests reach a shot in two ways:
// Attacker hurts the tower and the frames of Run let it choose a target itself, or Resume loads
// beam 0 as already firing, which skips research, threshold and choice.
class DefenseBeamWorld : public ::testing::Test
{
protected:
    // The order matters: the tower can only be instantiated once its template is loaded, and it is
    // given faction and position before it enters the scene.
    DefenseBeamWorld()
    {
        FactionSystem::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        BuildingFactory::Get()->LoadXML(ParseElement(kTemplates));
        TimeSystem::Get()->SetGameTime(100.0f);
        world.AddGround();
        m_building.reset(BuildingFactory::Get()->Instantiate("tower"));
        m_building->SetFaction(Faction_Ostravine);
        m_building->SetStoredPosition(Ogre::Vector3::ZERO);
        PutInScene(world.GetScene(), m_building.get());
        m_building->AddToScene(&world.GetScene());
    }

    // Takes the tower out of the scene and frees it while the world still exists. It uses
    // m_building without a null check, so a test that destroys the tower must put another in its
    // place.
    ~DefenseBeamWorld() override
    {
        m_building->RemoveFromScene();
        TakeFromScene(world.GetScene(), m_building.get());
        m_building.reset();
    }

    // A person of the faction standing at the point that hurt the building.
    Person* Attacker(int faction, const Ogre::Vector3& at, float damage)
    {
        // The faction is passed to the health data separately from the person, so the damage
        // record and the person's own faction agree only because both get the same value here.
        Person* person = world.AddPerson(*m_walker, at);
        person->SetFaction(faction);
        // A step places the person's controller where it stands.
        PhysicsSystem::Get()->Tick(kBuildingDefenseBeamDt);
        // With zero damage the tower has no record of this person, so the beams have no reason to
        // pick it; such a person serves as a target for Resume.
        if (damage > 0.0f)
            m_building->GetHealthData()->OnDamaged(person->GetMID(), faction, damage, 0, Ogre::ColourValue::Red);
        return person;
    }

    // Building frames: the clock, the building and the physics.
    void Run(int frames, float dt = kBuildingDefenseBeamDt) const
    {
        // The clock moves first, so the building's update already sees the new time when it judges
        // shot lengths and the age of damage; the physics step follows.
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
        // 6.1 seconds are about 366 frames, just over one interval, so a beam that has only just
        // looked for targets gets another look. If both beams start in the same frame, beam 0 is
        // reported.
        for (int i = 0; i < 6.1f / kBuildingDefenseBeamDt; ++i)
        {
            Run(1);
            for (int beam = 0; beam < 2; ++beam)
                if (Beam(beam).IsFiring())
                    return beam;
        }
        return -1;
    }

    // Beam 0 in the middle of a shot at the target, aiming at the point.
    void Resume(const Mobile* target, const Ogre::Vector3& aim) const
    {
        // The shot is set up through the loading code, as if from a saved game. Its start time is
        // the present, so the whole shot still lies ahead.
        std::ostringstream xml;
        xml << "<defense_beam><beam_origin>0 10 0</beam_origin><damage_per_pulse>10</damage_per_pulse>"
            << "<m_midTarget>" << target->GetMID() << "</m_midTarget><m_tmStartBeam>"
            << TimeSystem::Get()->GetGameTime() << "</m_tmStartBeam><m_posAim>" << aim.x << " " << aim.y << " " << aim.z
            << "</m_posAim></defense_beam>";
        Beam(0).LoadXML(ParseElement(xml.str()));
        // Loading restores the shot's state but not its ray; without this call the next update
        // would report the missing ray and end the shot.
        Beam(0).CreateVisuals(m_building.get(), 0);
    }

    // The index is not checked: the template allows 0 and 1, and the -1 of RunUntilFiring must be
    // ruled out before it gets here.
    BuildingDefenseBeam& Beam(int i) const { return m_building->GetDefenseBeams()[i]; }

    // Declared first and so destroyed last: the walker template and the building go before the
    // world they were used in.
    PersonTestWorld world{Scene::KindLandscape};
    std::unique_ptr<Person> m_walker = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    std::unique_ptr<Building> m_building;
};
}

TEST_F(DefenseBeamWorld, ResearchAndFiveHostileDamageMakeABeamAnswer)
{
    // The hostility comes from the faction spreadsheet, so a change of that data shows up here and
    // not as a beam that mysteriously stays silent.
    ASSERT_TRUE(FactionSystem::Get()->AreFactionsHostile(Faction_Ostravine, Faction_Pirate));
    const struct
    {
        bool researched;
        float damage;
        bool fires;
    } cases[] = {{false, 50.0f, false}, {true, 4.0f, false}, {true, 5.0f, true}};
    // The cases depend on their order, since research once unlocked stays unlocked. The pair 4 and
    // 5 fixes the threshold as inclusive: 4 points draw no answer, exactly 5 do.
    int i = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.damage);
        if (c.researched)
            CommandSystem::Get()->UnlockTech(TechType_BuildingDefenseBeam);
        // A new attacker each time; the damage before has left the window.
        Person* attacker = Attacker(Faction_Pirate, Ogre::Vector3(20.0f + 10.0f * i++, 1.0f, 0.0f), c.damage);
        const int beam = RunUntilFiring();
        // An assertion and not an expectation, because a beam of -1 must not reach the lookups
        // below.
        ASSERT_EQ(beam != -1, c.fires);
        if (c.fires)
        {
            EXPECT_EQ(Beam(beam).GetTarget(), attacker->GetMID());
            ASSERT_TRUE(Beam(beam).GetEntity());
            EXPECT_TRUE(Beam(beam).GetEntity()->isVisible());
            // The node hangs under the building's node, so its position is the beam_origin of the
            // template in the building's own space: height 10 for beam 0 and 12 for beam 1.
            EXPECT_EQ(Beam(beam).GetBeamNode()->getParent(), m_building->GetSceneNode());
            EXPECT_EQ(Beam(beam).GetBeamNode()->getPosition(), Ogre::Vector3(0, 10.0f + 2.0f * beam, 0));
            EXPECT_EQ(Beam(1 - beam).GetTarget(), 0) << "one attacker, one beam";
            Beam(beam).StopBeam();
        }
        // About 960 frames let the recorded damage grow too old to count. Otherwise the 50 points
        // of the first case would still set off a beam in the second, where 4 must not be enough.
        Run(static_cast<int>(16.0f / kBuildingDefenseBeamDt));
    }
}

TEST_F(DefenseBeamWorld, TwoBeamsBurnTheTwoWorstHostilesAndNeverFriends)
{
    // The friend and the neutral did far more damage than either pirate, so a choice by damage
    // alone would pick them. The pirate with 6 points is added before the one with 8, so order of
    // arrival cannot pass for order of damage.
    CommandSystem::Get()->UnlockTech(TechType_BuildingDefenseBeam);
    Attacker(Faction_Ostravine, Ogre::Vector3(0, 0.9f, 20), 50.0f);
    Attacker(Faction_Neutral, Ogre::Vector3(0, 0.9f, -20), 50.0f);
    const Person* second = Attacker(Faction_Pirate, Ogre::Vector3(-20, 0.9f, 0), 6.0f);
    const Person* first = Attacker(Faction_Pirate, Ogre::Vector3(20, 0.9f, 0), 8.0f);
    // One frame is enough for both beams to choose. Beam 0 takes the worst hostile, and beam 1
    // must skip that one and take the next.
    Run(1);
    EXPECT_EQ(Beam(0).GetTarget(), first->GetMID());
    EXPECT_EQ(Beam(1).GetTarget(), second->GetMID());
    EXPECT_TRUE(Beam(0).IsFiring());
    EXPECT_TRUE(Beam(1).IsFiring());
    // After the shot both wait; with only friends hurting the building no
    // beam answers.
    Run(static_cast<int>(20.0f / kBuildingDefenseBeamDt));
    const Person* friendly = Attacker(Faction_Ostravine, Ogre::Vector3(10, 0.9f, 10), 80.0f);
    // 80 points are well over the threshold of 5, so only the attacker's faction can be what keeps
    // the beams quiet.
    EXPECT_EQ(RunUntilFiring(), -1);
    EXPECT_NE(Beam(0).GetTarget(), friendly->GetMID());
}

TEST_F(DefenseBeamWorld, TheAimClosesTenUnitsIn100FramesAnd67OnHard)
{
    // Ten units at 6 a second take 100 frames of 0.1. At 9 a second a frame covers 0.15, so 66
    // frames make 9.9 and the 67th arrives.
    const struct
    {
        int difficulty;
        int frames;
    } cases[] = {{CombatSystem::DifficultyMedium, 100}, {CombatSystem::DifficultyHard, 67}};
    const Person* target = Attacker(Faction_Pirate, Ogre::Vector3(20, 0.9f, 0), 0.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.difficulty);
        CombatSystem::Get()->SetPlanetDifficulty(c.difficulty);
        // Starts the aim exactly 10 units to the side of the target. The loop then calls
        // UpdateBeam directly and not Run, so the clock stands still and the shot cannot run out
        // during the 100 frames.
        Resume(target, target->GetPosition() + Ogre::Vector3(0, 0, 10));
        for (int i = 0; i < c.frames - 1; ++i)
            Beam(0).UpdateBeam(m_building.get(), kBuildingDefenseBeamDt);
        // One frame before the end 9.9 units are covered in both cases and 0.1 is left, which is
        // why the limit is 0.05.
        EXPECT_GT(Beam(0).GetAimPoint().distance(target->GetPosition()), 0.05f);
        Beam(0).UpdateBeam(m_building.get(), kBuildingDefenseBeamDt);
        // On hard the last step of 0.15 is longer than the 0.1 left, so this also checks that the
        // aim stops on the target and does not overshoot by 0.05.
        EXPECT_LT(Beam(0).GetAimPoint().distance(target->GetPosition()), 1e-3f);
        // The ray points at the aim point from its pivot.
        const Ogre::Vector3 pivot = Beam(0).GetBeamNode()->_getDerivedPosition();
        // The ray runs along the node's negative z axis. Derived values are in world space, like
        // the target's position; the node's own are relative to the building.
        const Ogre::Vector3 along = Beam(0).GetBeamNode()->_getDerivedOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
        EXPECT_GT(along.dotProduct((target->GetPosition() - pivot).normalisedCopy()), 0.999f);
        // A frame of no time leaves the aim where it is.
        Resume(target, target->GetPosition() + Ogre::Vector3(0, 0, 10));
        Beam(0).UpdateBeam(m_building.get(), 0.0f);
        EXPECT_FLOAT_EQ(Beam(0).GetAimPoint().distance(target->GetPosition()), 10.0f);
        Beam(0).StopBeam();
    }
}

TEST_F(DefenseBeamWorld, AShotHitsAtMostFourTimesAndAMissReaches1000UnitsHarmlessly)
{
    // Four pulses of 10 take a health of 100 down to 60. At 1500 units the target is beyond the
    // ray's reach of 1000 and keeps all 100. A rayLength of 0 marks the case in which no miss is
    // expected.
    const struct
    {
        float distance;
        float healthAfter;
        float rayLength;
    } cases[] = {{12.0f, 60.0f, 0.0f}, {1500.0f, 100.0f, 1000.0f}};
    CommandSystem::Get()->UnlockTech(TechType_BuildingDefenseBeam);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        Person* target = Attacker(Faction_Pirate, Ogre::Vector3(c.distance, 0.9f, 0), 0.0f);
        // The aim starts on the target, so no time goes into sweeping. In the second case the
        // first target still stands at 12 units, but the ray, falling from height 10 towards a
        // point 1500 away, is still about 9.9 high there and passes over it.
        Resume(target, target->GetPosition());
        bool sawMissLength = false;
        // Four seconds outlast the three of a shot, so the checks after the loop see the beam at
        // rest.
        for (int i = 0; i < static_cast<int>(4.0f / kBuildingDefenseBeamDt); ++i)
        {
            Run(1);
            if (Beam(0).IsFiring() && c.rayLength > 0.0f)
            {
                const Ogre::Vector3 pivot = Beam(0).GetBeamNode()->_getDerivedPosition();
                // The z scale of the beam's node carries the ray's length, and the end node marks
                // the point where the ray stops.
                EXPECT_FLOAT_EQ(Beam(0).GetBeamNode()->getScale().z, c.rayLength);
                EXPECT_NEAR(Beam(0).GetEndNode()->getPosition().distance(pivot), c.rayLength, 0.01f);
                sawMissLength = true;
            }
        }
        // Without this the length checks could pass by never having run, had the beam not fired in
        // any frame.
        EXPECT_EQ(sawMissLength, c.rayLength > 0.0f);
        EXPECT_FLOAT_EQ(target->GetHealthData()->m_health, c.healthAfter);
        EXPECT_FALSE(Beam(0).IsFiring()) << "the shot ends after three seconds";
        // Ending a shot hides the ray but keeps its entity, unlike DestroyVisuals, after which
        // GetEntity gives null.
        EXPECT_FALSE(Beam(0).GetEntity()->isVisible());
    }
}

TEST_F(DefenseBeamWorld, SavedBeamsKeepTheirShotAndCopiesShareNoVisuals)
{
    const Person* target = Attacker(Faction_Pirate, Ogre::Vector3(20, 0.9f, 0), 0.0f);
    Resume(target, Ogre::Vector3(1, 2, 3));
    XmlElement saved = m_building->SaveXML("building");
    // Idle beams are saved as well, in the order of their index, so child 0 is the firing beam and
    // child 1 the idle one.
    ASSERT_EQ(saved.CountChildren("defense_beam"), 2);
    const XmlElement firing = saved.GetChild("defense_beam", 0);
    EXPECT_EQ(ChildText(firing, "m_midTarget"), std::to_string(target->GetMID()));
    EXPECT_TRUE(firing.GetChild("m_tmStartBeam"));
    EXPECT_TRUE(firing.GetChild("m_posAim"));
    const XmlElement idle = saved.GetChild("defense_beam", 1);
    // An idle beam saves its settings but leaves out target and start time; their presence is what
    // marks a shot in progress.
    EXPECT_FALSE(idle.GetChild("m_midTarget"));
    EXPECT_FALSE(idle.GetChild("m_tmStartBeam"));
    EXPECT_EQ(ChildText(idle, "damage_per_pulse"), "10");

    // The copy takes over the shot's state but starts with null node and entity, so the two beams
    // never hold the same scene objects.
    BuildingDefenseBeam copy(Beam(0));
    EXPECT_EQ(copy.GetTarget(), target->GetMID());
    EXPECT_EQ(copy.GetBeamNode(), nullptr);
    EXPECT_EQ(copy.GetEntity(), nullptr);
}

// A shot whose ray was never made is reported and ends on its next update.
TEST_F(DefenseBeamWorld, AShotWithoutItsRayEndsOnTheNextUpdate)
{
    const Person* target = Attacker(Faction_Pirate, Ogre::Vector3(20, 0.9f, 0), 0.0f);
    std::ostringstream xml;
    xml << "<defense_beam><beam_origin>0 10 0</beam_origin><damage_per_pulse>10</damage_per_pulse>"
        << "<m_midTarget>" << target->GetMID() << "</m_midTarget><m_tmStartBeam>" << TimeSystem::Get()->GetGameTime()
        << "</m_tmStartBeam></defense_beam>";
    // No CreateVisuals follows, unlike in Resume, so the beam counts as firing while it has no
    // node or entity.
    Beam(0).LoadXML(ParseElement(xml.str()));
    ASSERT_TRUE(Beam(0).IsFiring());
    const int before = world.Asserts();
    Beam(0).UpdateBeam(m_building.get(), kBuildingDefenseBeamDt);
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_FALSE(Beam(0).IsFiring());
    EXPECT_EQ(Beam(0).GetTarget(), 0);
    // The first update has cleared the shot, so this one finds an idle beam and has nothing to
    // report.
    Beam(0).UpdateBeam(m_building.get(), kBuildingDefenseBeamDt);
    EXPECT_EQ(world.Asserts(), before + 1) << "reported once";
}

// The ray wears the material of its building's faction record; a faction
// without a record is reported and the ray keeps the mesh's material.
TEST_F(DefenseBeamWorld, TheRayWearsItsBuildingFactionsMaterial)
{
    const struct
    {
        int faction;
        bool recorded;
    } cases[] = {{Faction_Ostravine, true}, {Faction_Alien, false}};
    // The world loads no material scripts: stand in for the faction's.
    if (!Ogre::MaterialManager::getSingleton().resourceExists("Building/DefenseBeam", Ogre::RGN_DEFAULT))
        Ogre::MaterialManager::getSingleton().create("Building/DefenseBeam", Ogre::RGN_DEFAULT);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.faction);
        const Faction* record = FactionSystem::Get()->GetFaction(c.faction, false);
        ASSERT_EQ(record != nullptr, c.recorded);
        m_building->SetFaction(c.faction);
        // Counted after the faction lookup above, so that only reports made by CreateVisuals enter
        // the comparison.
        const int before = world.Asserts();
        Beam(0).CreateVisuals(m_building.get(), 0);
        ASSERT_TRUE(Beam(0).GetEntity());
        const std::string material = Beam(0).GetEntity()->getSubEntity(0)->getMaterialName();
        if (c.recorded)
        {
            EXPECT_EQ(material, record->GetBuildingDefenseBeamMaterial());
            EXPECT_EQ(world.Asserts(), before);
        }
        else
        {
            EXPECT_NE(material, "Building/DefenseBeam");
            EXPECT_EQ(world.Asserts(), before + 1);
        }
        // Each case starts without a ray, so the material read above comes from this case's
        // CreateVisuals and not from the faction before.
        Beam(0).DestroyVisuals(&world.GetScene());
        EXPECT_EQ(Beam(0).GetEntity(), nullptr);
    }
}

TEST_F(DefenseBeamWorld, ALostBuildingLeavesItsColonyDuringPlay)
{
    // The colony holds the fixture's tower and the number 4242, which no building in this test
    // bears. That second entry keeps the colony alive once the tower is gone.
    ColonySystem::Get()->LoadState(ParseElement(
        "<ColonySystem><colony><colony_id>7</colony_id><faction>Ostravine</faction><planet_mid>5</planet_mid>"
        "<planet_name>Velmora Prime</planet_name><building_mid>" +
        std::to_string(m_building->GetMID()) +
        "</building_mid><building_mid>4242</building_mid></colony>"
        "</ColonySystem>"));
    // The link runs both ways: the colony lists the building's number, and the building must know
    // the colony's id to report its loss there.
    m_building->SetColonyId(7);
    Colony* colony = ColonySystem::Get()->GetColony(7);
    ASSERT_TRUE(colony);
    // Differs from the 100 set by the fixture, so the colony's time can only come from the kill
    // that follows.
    TimeSystem::Get()->SetGameTime(321.0f);
    m_building->OnKilled(DamageType_Energy, 0, Faction_Pirate);
    EXPECT_FLOAT_EQ(colony->GetTimeLastBuildingDestroyed(), 321.0f);

    m_building->RemoveFromScene();
    TakeFromScene(world.GetScene(), m_building.get());
    // Read before the reset, since the building cannot be asked afterwards.
    const MID gone = m_building->GetMID();
    m_building.reset();
    // Checked before the colony pointer is used again: destroying the building must have removed
    // only its own entry, not the colony.
    ASSERT_EQ(ColonySystem::Get()->GetColony(7), colony);
    EXPECT_EQ(colony->GetBuildings(), std::vector<MID>{4242});
    // The colony's last object gone, the colony goes too.
    ColonySystem::Get()->OnBuildingDestroyed(4242, 7);
    // From here on the colony pointer must not be used; the colony it pointed to has been removed.
    EXPECT_EQ(ColonySystem::Get()->GetColony(7), nullptr);
    EXPECT_NE(gone, 0);
    // The fixture's own building for its clean-up.
    m_building.reset(BuildingFactory::Get()->Instantiate("tower"));
    // The fixture's destructor takes whatever m_building holds out of the scene, so the new tower
    // has to go in by the same two steps as the first.
    PutInScene(world.GetScene(), m_building.get());
    m_building->AddToScene(&world.GetScene());
}

TEST_F(DefenseBeamWorld, ASceneMakesSavedBuildingsFromTheirTemplates)
{
    const Person* target = Attacker(Faction_Pirate, Ogre::Vector3(20, 0.9f, 0), 0.0f);
    // The saved values differ from the template's on purpose: one beam and not two, height 3, and
    // 7 points a pulse and not 10. What the checks find therefore shows which source won.
    world.GetScene().LoadState(ParseElement(
        "<scene><building><building_instance>tower</building_instance><colony_id>2</colony_id>"
        "<position>40 0 0</position>"
        "<defense_beam><beam_origin>0 3 0</beam_origin><damage_per_pulse>7</damage_per_pulse>"
        "<m_midTarget>" +
        std::to_string(target->GetMID()) + "</m_midTarget><m_tmStartBeam>" +
        std::to_string(TimeSystem::Get()->GetGameTime()) + "</m_tmStartBeam></defense_beam></building></scene>"));
    Building* loaded = nullptr;
    // The scene also holds the fixture's tower and the pirate, so both are passed over, and the
    // type is checked before the cast.
    for (const auto& entry : world.GetScene().GetMobiles())
        if (entry.second != m_building.get() && entry.second->IsMobileType(MobileType_Building))
            loaded = static_cast<Building*>(entry.second);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetTemplateName(), "tower");
    // The type is not in the saved element, so it can only have come from the template named by
    // building_instance.
    EXPECT_EQ(loaded->GetBuildingType(), Building_Barracks);
    EXPECT_EQ(loaded->GetColonyId(), 2u);
    EXPECT_TRUE(loaded->Body().GetActor()) << "the building stands in the physics world";
    // One saved beam replaces the template's two and goes on firing.
    ASSERT_EQ(loaded->GetDefenseBeams().size(), 1u);
    const BuildingDefenseBeam& beam = loaded->GetDefenseBeams()[0];
    EXPECT_EQ(beam.GetTarget(), target->GetMID());
    EXPECT_FLOAT_EQ(beam.GetDamagePerPulse(), 7.0f);
    ASSERT_TRUE(beam.GetBeamNode()) << "a beam in mid-shot gets its ray again";
    EXPECT_EQ(beam.GetBeamNode()->getParent(), loaded->GetSceneNode());
    // The fixture knows only its own tower, so the test itself takes the loaded building out of
    // the scene and then deletes it.
    loaded->RemoveFromScene();
    TakeFromScene(world.GetScene(), loaded);
    delete loaded;
}
