// The creatures' ray, the tendril gun and the shield gun on the real
// libraries (Bullet physics, Ogre without a window): the ray's shared damage
// tick, its turn toward its target, its beam cut at what it meets and its
// return off a shield; tendrils seeking the nearest hostile persons, draining
// them, and the first tendril taking over another's prey; the shield raised in
// front of its holder, sending a shot back into its shooter.
#include <gtest/gtest.h>
#include "core/LogSystem.h"

#include <OgreBillboardChain.h>
#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreScriptCompiler.h>
#include <OgreTagPoint.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ai/TacticData.h"
#include "combat/Bullet.h"
#include "combat/BulletSystem.h"
#include "combat/CombatData.h"
#include "combat/CombatSystem.h"
#include "combat/DamageRecord.h"
#include "combat/HealthData.h"
#include "items/EffectData.h"
#include "items/EquipmentData.h"
#include "items/Gun.h"
#include "physics/ActorUserData.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/physics/Actor.h"
#include "strategy/FactionSystem.h"
#include "support/PersonWorld.h"
#include "support/TestItems.h"

namespace
{
// BaseWhiteNoLighting is a material built into Ogre, so the slug needs no material script. The
// rifle below names this description in its bullet_desc.
const char* const kRayTendrilShieldDescriptions = R"(<bullets>
  <bullet><name>slug</name><head_material>BaseWhiteNoLighting</head_material>
    <trail_material>BaseWhiteNoLighting</trail_material></bullet>
</bullets>)";

// A tendril gun of two tendrils pulsing every half second, one of three,
// one that counts five nearest hostiles for its three tendrils, a
// shield gun that sends shots back at half their harm, and a rifle.
const char* const kRayTendrilShieldGuns = R"(<items>
  <gun><name>leech</name><description>leech</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Tendril</fire_type><damage>5</damage><damage_type>Energy</damage_type>
      <max_tendrils>2</max_tendrils><sec_tendril_pulse>0.5</sec_tendril_pulse>
      <stored_effect_name>Energy Drain</stored_effect_name><degrees_recoil>0</degrees_recoil>
      <max_ammo>20</max_ammo><ammo>20</ammo></weapon_stats></gun>
  <gun><name>leech3</name><description>leech3</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Tendril</fire_type><damage>5</damage><damage_type>Energy</damage_type>
      <max_tendrils>3</max_tendrils><sec_tendril_pulse>0.5</sec_tendril_pulse><max_ammo>0</max_ammo></weapon_stats></gun>
  <gun><name>leech5</name><description>leech5</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Tendril</fire_type><damage>5</damage><damage_type>Energy</damage_type>
      <max_tendrils>5</max_tendrils><sec_tendril_pulse>0.5</sec_tendril_pulse><max_ammo>0</max_ammo></weapon_stats></gun>
  <gun><name>deflector</name><description>deflector</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Shield</fire_type><degrees_inaccuracy>0</degrees_inaccuracy>
      <reflect_damage_multiplier>0.5</reflect_damage_multiplier><max_ammo>3</max_ammo><ammo>3</ammo></weapon_stats></gun>
  <gun><name>rifle</name><description>rifle</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bullet</fire_type><damage>20</damage><damage_type>Impact</damage_type>
      <bullet_desc>slug</bullet_desc><speed>60</speed><range>300</range><degrees_inaccuracy>0</degrees_inaccuracy>
      <max_ammo>0</max_ammo></weapon_stats></gun>
</items>)";

// Common ground for the tests: real singletons loaded with the test's own bullets and guns, a
// physics world of persons, and helpers that place, arm and aim them. No game loop runs here. A
// test steps the clock and physics with Frame or ClockFrame and calls the CombatSystem and
// BulletSystem updates itself, so the order of those calls is part of what each test sets up.
class RayTendrilShield : public ::testing::Test
{
protected:
    // Runs after the members are built, so the world already stands when the scripts are parsed
    // and the two person templates are made.
    RayTendrilShield()
    {
        // The factions come from the game's own spreadsheet, so who counts as hostile to whom in
        // these tests follows that data and not a table in the test.
        FactionSystem::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        // The path points into the temporary directory and is set before Init, so that the test's
        // slug is loaded in place of the game's bullets.
        BulletSystem::Get()->m_descriptionPath = m_files.Write("media/bullet.xml", kRayTendrilShieldDescriptions);
        BulletSystem::Get()->Init();
        LoadTestItems(kRayTendrilShieldGuns);
        // The game's own scripts of persons' weapons: the shield's sparks and
        // the burst of a deflected shot.
        std::string script =
            ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/person_weapons.particle");
        // A fatal ASSERT cannot be used in a constructor, because it returns a value; a missing
        // script is therefore reported here and the construction goes on.
        EXPECT_FALSE(script.empty());
        // The stream reads straight from the string's buffer and does not own it, so the string
        // has to outlive the parsing.
        Ogre::DataStreamPtr stream =
            std::make_shared<Ogre::MemoryDataStream>("person_weapons.particle", &script[0], script.size());
        // Defines the particle templates by name, among them the pu_bullet_deflect that the spark
        // test expects. The destructor removes them again.
        Ogre::ScriptCompilerManager::getSingleton().parseScript(stream, Ogre::RGN_DEFAULT);
        m_walker = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
        m_creature = MeshTemplate("Creature.mesh");
    }
    // The singletons outlive a test, so what they hold of it is cleared here. The body runs before
    // the members are destroyed, so the world and its scene still exist while bullets and combat
    // state are let go. Removing the particle templates lets the next test parse the same script
    // without its names clashing.
    ~RayTendrilShield() override
    {
        BulletSystem::Get()->DestroyAllBullets();
        CombatSystem::Get()->OnSceneDeactivated();
        Ogre::ParticleSystemManager::getSingleton().removeAllTemplates();
    }

    // Builds a template person from a minimal XML description that names only a template and a
    // mesh. The creatures that shoot rays are made from it, while plain targets and gun holders
    // come from the capsule template.
    static std::unique_ptr<Person> MeshTemplate(const std::string& mesh)
    {
        auto tmpl = std::make_unique<Person>();
        tmpl->SetTemplate(true);
        xmlp::ParseError error;
        tmpl->LoadXML(
            xmlp::ParseDocument("<person><template>beast</template><mesh>" + mesh + "</mesh></person>", error));
        // The same capsule as the walker's, 0.4 in radius and 1.0 in height, so distances measured
        // to either kind of person compare alike.
        tmpl->GetMovementData()->capsule_radius = 0.4f;
        tmpl->GetMovementData()->capsule_height = 1.0f;
        return tmpl;
    }

    // A person of the faction at a point, facing along the direction, with
    // full health.
    Person* Add(const Person& tmpl, int faction, const Ogre::Vector3& at,
                const Ogre::Vector3& facing = Ogre::Vector3::NEGATIVE_UNIT_Z)
    {
        Person* person = m_world.AddPerson(tmpl, at);
        person->SetPosition(at);
        // The second argument is the axis to use when the two directions are opposite. Facing +Z
        // is a half turn from -Z, for which no single axis follows from the directions; naming the
        // Y axis keeps the person upright.
        person->SetOrientation(Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(facing, Ogre::Vector3::UNIT_Y));
        person->SetFaction(faction);
        // With 100 to start from, the health left reads directly as damage: one ray tick leaves
        // 70, one tendril pulse 95.
        person->GetHealthData()->m_maxHealth = 100.0f;
        person->GetHealthData()->m_health = 100.0f;
        return person;
    }
    Person* Walker(int faction, const Ogre::Vector3& at, const Ogre::Vector3& facing = Ogre::Vector3::NEGATIVE_UNIT_Z)
    {
        return Add(*m_walker, faction, at, facing);
    }
    // Puts the named gun in slot 1 and selects it. Stats reads the same slot, so the two must
    // change together.
    Person* Armed(const std::string& gun, int faction, const Ogre::Vector3& at,
                  const Ogre::Vector3& facing = Ogre::Vector3::NEGATIVE_UNIT_Z)
    {
        Person* person = Walker(faction, at, facing);
        EquipmentData* equipment = person->GetEquipmentData();
        equipment->AddItemToSlot(1, ItemFactory::Get()->CreateItem(gun));
        equipment->SetSelectedWeaponSlot(1);
        return person;
    }
    // Returns a reference into the gun itself, so SetAmmo on the result changes what the person
    // fires with. The cast is unchecked: the person must come from Armed, with a gun in slot 1.
    static WeaponStats& Stats(Person* person)
    {
        return static_cast<Gun*>(person->GetEquipmentData()->GetItem(1))->GetWeaponStats();
    }
    static float Health(const Person* person) { return person->GetHealthData()->m_health; }

    // A creature at a point aiming its ray at the target.
    Person* RayAt(const Ogre::Vector3& at, Person* target)
    {
        // Only the target is set here. The ray itself starts with ShootRayStart, which the tests
        // call after a Frame.
        Person* creature = Add(*m_creature, FactionSystem::kFactionAlien, at);
        creature->GetCombatData()->SetTarget(target->GetMID());
        return creature;
    }

    // Moves game time and physics by the same step and nothing else: rays, tendrils, shields and
    // bullets stay still until their own update is called. The tests run one after placing
    // persons, before they start a weapon.
    static void Frame(float dt = 1.0f / 60.0f)
    {
        TimeSystem::Get()->AddGameTime(dt);
        PhysicsSystem::Get()->Tick(dt);
    }

    // A frame of 17 ms on the game's clock, as the game measures one.
    static void ClockFrame()
    {
        // Read before Advance, so that the game time set below ends exactly 0.017 s later,
        // whatever Advance itself adds to it. The 17 is in milliseconds, the other two steps in
        // seconds.
        const float now = TimeSystem::Get()->GetGameTime();
        TimeSystem::Get()->Advance(17);
        TimeSystem::Get()->SetGameTime(now + 0.017f);
        PhysicsSystem::Get()->Tick(0.017f);
    }

    // Frames of the wielder's tendrils.
    static void RunTendrils(Person* wielder, float seconds, float dt = 1.0f / 60.0f)
    {
        // Adding a half rounds to the nearest whole number of steps. One second at 1/60 gives 60
        // steps even if the division comes out a shade under 60, where plain truncation would lose
        // a step.
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i)
        {
            Frame(dt);
            CombatSystem::Get()->UpdateTendrils(wielder, dt);
        }
    }

    // Members are destroyed from the last to the first: the two templates go, then the world, and
    // the directory of test files last.
    TempDir m_files;
    PersonWorld m_world{Scene::KindNone, 0.0f};
    std::unique_ptr<Person> m_walker;
    std::unique_ptr<Person> m_creature;
};
}

// One timer serves both rays, so two creatures firing at once do no more damage than one. A tick
// takes 30 health, and the ray updated first takes it, which here is always the first one.
TEST_F(RayTendrilShield, RaysShareOneDamageTickEveryThreeQuartersOfASecond)
{
    CombatSystem* combat = CombatSystem::Get();
    // The two pairs stand 20 apart on parallel lines, so neither beam crosses the other's target.
    Person* first = Walker(Faction_Ostravine, Ogre::Vector3(-10.0f, 0.0f, -20.0f));
    Person* second = Walker(Faction_Ostravine, Ogre::Vector3(10.0f, 0.0f, -20.0f));
    Person* rayA = RayAt(Ogre::Vector3(-10.0f, 0.0f, 0.0f), first);
    Person* rayB = RayAt(Ogre::Vector3(10.0f, 0.0f, 0.0f), second);
    Frame();
    combat->ShootRayStart(rayA);
    combat->ShootRayStart(rayB);
    ASSERT_TRUE(rayA->GetCombatData()->IsRayActive());
    ASSERT_TRUE(rayB->GetCombatData()->IsRayActive());

    // The rows share the same persons, so each expected health builds on the rows before it and
    // their order matters.
    struct Case
    {
        float after;  // seconds since the first tick
        float first;  // health left
        float second;
    };
    // Both beams touch their targets every frame; the ticks fall to whichever
    // ray updates first once the shared interval is over.
    const float start = TimeSystem::Get()->GetGameTime();
    // Times 0.74 and 0.76 stand on either side of the 0.75 s interval. The tick at 0.76 starts it
    // anew, so 1.2 is only 0.44 s later and brings nothing, while 1.52 is 0.76 s later and brings
    // the third tick: 100, 70, 40, 10.
    for (const Case c : {Case{0.0f, 70.0f, 100.0f}, Case{0.5f, 70.0f, 100.0f}, Case{0.74f, 70.0f, 100.0f},
                         Case{0.76f, 40.0f, 100.0f}, Case{1.2f, 40.0f, 100.0f}, Case{1.52f, 10.0f, 100.0f}})
    {
        SCOPED_TRACE(c.after);
        // Set from the fixed start and not added up, so rounding does not gather from row to row
        // and blur the closeness of 0.74 and 0.76.
        TimeSystem::Get()->SetGameTime(start + c.after);
        // The call order decides who does the damage. A step of a whole second is more than the
        // turn needs, so both rays point at their targets from the first row on.
        combat->UpdateRay(rayA, 1.0f);
        combat->UpdateRay(rayB, 1.0f);
        EXPECT_FLOAT_EQ(c.first, Health(first));
        EXPECT_FLOAT_EQ(c.second, Health(second));
    }
    // The second ray's beam reaches its target all the same.
    const float reach = rayB->GetCombatData()->GetRayOrigin().distance(second->GetPosition());
    // The beam's mesh is stretched along z by its node, so the z scale is the beam's length. The
    // margin of 1 allows for the beam ending at the surface of the capsule while the distance runs
    // to its centre.
    EXPECT_NEAR(reach, rayB->GetCombatData()->GetRayBeam()->getParentNode()->getScale().z, 1.0f);

    combat->ShootRayEnd(rayA);
    EXPECT_FALSE(rayA->GetCombatData()->IsRayActive());
    // Ending the ray also takes its entity out of the scene, found by a name built from the
    // shooter's debug name.
    EXPECT_FALSE(m_world.GetSceneManager()->hasEntity("Ray: " + rayA->GetDebugName()));
}

// The extra turning speed is 2200 degrees divided by the circumference of the circle around the
// creature, and six times that for the nearest row.
TEST_F(RayTendrilShield, ARayTurnsTowardItsTargetFasterTheNearerItStands)
{
    struct Case
    {
        float distance;
        float degreesPerSecond;  // on top of the angle still to turn
    };
    // The rows come to about 210, 23.3 and 8.75 degrees a second. The sixfold speed holds at 10
    // and no longer at 15.
    for (const Case c :
         {Case{10.0f, 6.0f * 2200.0f / (Ogre::Math::TWO_PI * 10.0f)},
          Case{15.0f, 2200.0f / (Ogre::Math::TWO_PI * 15.0f)}, Case{40.0f, 2200.0f / (Ogre::Math::TWO_PI * 40.0f)}})
    {
        SCOPED_TRACE(c.distance);
        Person* target = Walker(Faction_Ostravine, Ogre::Vector3(100.0f, 0.0f, -c.distance));
        Person* creature = RayAt(Ogre::Vector3(100.0f, 0.0f, 0.0f), target);
        Frame();
        CombatSystem::Get()->ShootRayStart(creature);
        CombatData& combat = *creature->GetCombatData();
        ASSERT_TRUE(combat.IsRayActive());
        // Start 60 degrees off, turned up.
        const Ogre::Vector3 origin = combat.GetRayOrigin();
        const Ogre::Vector3 wanted = (target->GetPosition() - origin).normalisedCopy();
        // For a ray along -Z this axis is +X, and a positive turn about it lifts the direction
        // upward.
        const Ogre::Vector3 side = wanted.crossProduct(Ogre::Vector3::UNIT_Y).normalisedCopy();
        const Ogre::Vector3 start = Ogre::Quaternion(Ogre::Degree(60.0f), side) * wanted;
        combat.SetRayDirection(start);
        const float angle = start.angleBetween(wanted).valueDegrees();

        // Small enough that even the fastest row covers only a few degrees of the 60, so the speed
        // can be told from the result.
        const float dt = 0.01f;
        CombatSystem::Get()->UpdateRay(creature, dt);
        const Ogre::Vector3 now = combat.GetRayDirection();
        // The blend of the two directions turns by about the share of the
        // angle (exactly so along the chord).
        const float share = (angle + c.degreesPerSecond) * dt / angle;
        const Ogre::Vector3 expected = (start * (1.0f - share) + wanted * share).normalisedCopy();
        EXPECT_LT(now.angleBetween(expected).valueDegrees(), 0.05f);
        // Shows that the ray moved at all. The slowest row, at 40, turns about 0.57 degrees, since
        // a blend along the chord moves a little slower at its ends than an even turn would.
        EXPECT_GT(now.angleBetween(start).valueDegrees(), 0.5f);
        // The beam's mesh points along the new direction.
        const Ogre::Vector3 beam =
            combat.GetRayBeam()->getParentNode()->_getDerivedOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
        // The mesh points along its node's -Z, so the node has to be turned together with the
        // stored direction.
        EXPECT_LT(beam.angleBetween(now).valueDegrees(), 0.1f);
        CombatSystem::Get()->ShootRayEnd(creature);
    }
}

TEST_F(RayTendrilShield, ABeamReachesWhatItMeetsAndPushesItsTarget)
{
    Person* target = Walker(Faction_Ostravine, Ogre::Vector3(0.0f, 0.0f, -20.0f));
    Person* creature = RayAt(Ogre::Vector3::ZERO, target);
    Frame();
    CombatSystem::Get()->ShootRayStart(creature);
    CombatData& combat = *creature->GetCombatData();
    ASSERT_TRUE(combat.IsRayActive());

    // Straight at the target: the beam ends at the capsule's near side and
    // the target is pushed along it.
    const Ogre::Vector3 origin = combat.GetRayOrigin();
    const Ogre::Vector3 wanted = (target->GetPosition() - origin).normalisedCopy();
    // Sets the aim outright, so that the result does not depend on how far the ray would have
    // turned in one frame.
    combat.SetRayDirection(wanted);
    CombatSystem::Get()->UpdateRay(creature, 1.0f / 60.0f);
    const float length = combat.GetRayBeam()->getParentNode()->getScale().z;
    const float toTarget = origin.distance(target->GetPosition());
    // The capsule's radius is 0.4, so a beam stopped at its near side ends somewhat short of the
    // centre. The upper bound fails if the beam runs on through the target.
    EXPECT_GT(length, toTarget - 1.0f);
    EXPECT_LT(length, toTarget + 0.5f);
    EXPECT_LT(Health(target), 100.0f);
    // The push has a strength of 20 and lies along the beam; a dot product above 0.999 allows less
    // than 3 degrees between them.
    const Ogre::Vector3 push = target->GetMovementData()->GetPush();
    EXPECT_NEAR(20.0f, push.length(), 0.5f);
    EXPECT_GT(push.normalisedCopy().dotProduct(wanted), 0.999f);

    // Straight up it meets nothing and runs its full length.
    combat.SetRayDirection(Ogre::Vector3::UNIT_Y);
    // UpdateRay also turns the ray back toward its target, so the step is made tiny: in 0.0001 s
    // the ray moves about a hundredth of a degree and still points up past everything.
    CombatSystem::Get()->UpdateRay(creature, 0.0001f);
    EXPECT_FLOAT_EQ(CombatSystem::kRayLength, combat.GetRayBeam()->getParentNode()->getScale().z);
}

// A shield turns the ray's damage tick on the creature that shoots it, and its holder loses
// nothing.
TEST_F(RayTendrilShield, ARayOnARaisedShieldHurtsItsOwnShooter)
{
    // The holder faces the creature with its shield up between them.
    Person* holder = Armed("deflector", Faction_Ostravine, Ogre::Vector3(0.0f, 0.0f, -20.0f), Ogre::Vector3::UNIT_Z);
    Person* creature = RayAt(Ogre::Vector3::ZERO, holder);
    Frame();
    CombatSystem::Get()->StartShield(holder);
    // StartShield raises the shield and UpdateShield places it ahead of the holder. The Frame
    // after it steps physics with the shield in its place before the ray is cast.
    CombatSystem::Get()->UpdateShield(holder);
    ASSERT_NE(nullptr, holder->GetCombatData()->GetShieldActor());
    Frame();
    CombatSystem::Get()->ShootRayStart(creature);
    CombatData& combat = *creature->GetCombatData();
    ASSERT_TRUE(combat.IsRayActive());
    combat.SetRayDirection((holder->GetPosition() - combat.GetRayOrigin()).normalisedCopy());

    CombatSystem::Get()->UpdateRay(creature, 1.0f / 60.0f);
    // One tick of 30 falls on the creature instead of the holder, and the moment is noted in the
    // creature's own tactic data.
    EXPECT_FLOAT_EQ(70.0f, Health(creature));
    EXPECT_FLOAT_EQ(100.0f, Health(holder));
    EXPECT_FLOAT_EQ(TimeSystem::Get()->GetGameTime(), creature->GetTacticData()->m_timeRayReflectDamage);
    // The beam stops at the shield, in front of the holder.
    const float length = combat.GetRayBeam()->getParentNode()->getScale().z;
    // A beam that reached the capsule would end about 0.4 short of the holder's centre. Asking for
    // more than 0.5 tells the shield from the body.
    EXPECT_LT(length, combat.GetRayOrigin().distance(holder->GetPosition()) - 0.5f);

    // With the shield down the ray reaches the holder.
    TimeSystem::Get()->AddGameTime(1.0f);
    CombatSystem::Get()->StopShield(holder);
    EXPECT_EQ(nullptr, holder->GetCombatData()->GetShieldActor());
    Frame();
    CombatSystem::Get()->UpdateRay(creature, 1.0f / 60.0f);
    // The creature stays at 70 while the holder drops to 70: the same tick now falls on the other
    // side.
    EXPECT_FLOAT_EQ(70.0f, Health(creature));
    EXPECT_FLOAT_EQ(70.0f, Health(holder));
}

// Choice of prey, the reach of the chains, and the cost and gain of each pulse, for a gun limited
// to two tendrils.
TEST_F(RayTendrilShield, TendrilsLatchOntoTheNearestHostilesAndDrainThem)
{
    Person* wielder = Armed("leech", Faction_Ostravine, Ogre::Vector3::ZERO);
    struct Placed
    {
        int faction;
        Ogre::Vector3 at;
        bool drained;
    };
    // Three hostile persons ahead (the two nearest are taken), a friend
    // nearer still and a hostile one behind the wielder.
    const Placed placed[] = {{FactionSystem::kFactionAlien, Ogre::Vector3(-3.0f, 0.0f, -12.0f), false},
                             {FactionSystem::kFactionAlien, Ogre::Vector3(3.0f, 0.0f, -8.0f), true},
                             {FactionSystem::kFactionAlien, Ogre::Vector3(-2.0f, 0.0f, -6.0f), true},
                             {Faction_Ostravine, Ogre::Vector3(-2.5f, 0.0f, -4.5f), false},
                             {FactionSystem::kFactionAlien, Ogre::Vector3(0.0f, 0.0f, 5.0f), false}};
    std::vector<Person*> others;
    for (const Placed& p : placed)
        others.push_back(Walker(p.faction, p.at));
    Frame();
    CombatSystem::Get()->StartTendril(wielder);
    CombatData& combat = *wielder->GetCombatData();
    ASSERT_TRUE(combat.AreTendrilsActive());
    ASSERT_NE(nullptr, combat.GetTendrilChain());
    EXPECT_TRUE(combat.GetTendrilChain()->isVisible());

    // The tips run 20 a second: the farther one (8 away) needs under half a
    // second.
    RunTendrils(wielder, 1.0f);
    // Tendril 0 takes the nearest prey and tendril 1 the next. A target of 0 means none: the third
    // tendril stays idle because this gun allows two.
    EXPECT_EQ(others[2]->GetMID(), combat.GetTendrilTarget(0));
    EXPECT_EQ(others[1]->GetMID(), combat.GetTendrilTarget(1));
    EXPECT_EQ(0, combat.GetTendrilTarget(2));
    EXPECT_TRUE(combat.IsTendrilLatched(0));
    EXPECT_TRUE(combat.IsTendrilLatched(1));
    // Each chain runs from the gun to its prey.
    for (int i : {0, 1})
    {
        SCOPED_TRACE(i);
        Ogre::BillboardChain* chain = combat.GetTendrilChain();
        const size_t count = chain->getNumChainElements(i);
        ASSERT_GT(count, 2u);
        // Tips are kept in the space of the tendril node, so they are brought into the world
        // before they are compared with a person's position.
        const Ogre::Vector3 tip = combat.GetTendrilNode()->_getFullTransform() * combat.GetTendrilTip(i);
        const Ogre::Vector3 prey = others[i == 0 ? 2 : 1]->GetPosition();
        EXPECT_LT(tip.distance(prey), 1.5f);
    }
    for (size_t i = 0; i < others.size(); ++i)
    {
        SCOPED_TRACE(i);
        if (placed[i].drained)
            EXPECT_LT(Health(others[i]), 100.0f);
        else
            EXPECT_FLOAT_EQ(100.0f, Health(others[i]));
    }
    // Each pulse uses a round and charges the stored effect: 0.08 for the
    // first latched tendril and three quarters of that for the second.
    const int ammo = Stats(wielder).GetAmmo();
    const float charge = wielder->GetEffectData()->GetStoredEffectCharge();
    const float drained = Health(others[2]);
    RunTendrils(wielder, 1.0f);
    // A pulse takes one round however many tendrils are latched, so the rounds used give the
    // number of pulses. With a pulse every 0.5 s, one or two fall within the second, depending on
    // where it begins.
    const int pulses = ammo - Stats(wielder).GetAmmo();
    EXPECT_GE(pulses, 1);
    EXPECT_LE(pulses, 2);
    // Two pulses, for instance, add 2 * 0.14 = 0.28 to the charge and take 2 * 5 = 10 from each
    // prey.
    EXPECT_NEAR(charge + pulses * (0.08f + 0.06f), wielder->GetEffectData()->GetStoredEffectCharge(), 1e-4f);
    EXPECT_FLOAT_EQ(drained - pulses * 5.0f, Health(others[2]));

    CombatSystem::Get()->StopTendril(wielder);
    EXPECT_FALSE(combat.AreTendrilsActive());
    EXPECT_FALSE(combat.GetTendrilChain()->isVisible());
    const float health = Health(others[2]);
    // The updates go on after the stop, to show that stopped tendrils do not drain even when they
    // are still updated.
    RunTendrils(wielder, 1.0f);
    EXPECT_FLOAT_EQ(health, Health(others[2]));
}

// Tendrils held on past the last round drain nothing more and take no
// round from the empty magazine.
TEST_F(RayTendrilShield, TendrilsHeldOnAnEmptyMagazineDrainNothing)
{
    Person* wielder = Armed("leech", Faction_Ostravine, Ogre::Vector3::ZERO);
    Person* prey = Walker(FactionSystem::kFactionAlien, Ogre::Vector3(0.0f, 0.0f, -6.0f));
    Frame();
    CombatSystem::Get()->StartTendril(wielder);
    ASSERT_TRUE(wielder->GetCombatData()->AreTendrilsActive());
    RunTendrils(wielder, 1.0f);
    ASSERT_LT(Health(prey), 100.0f) << "latched and draining";
    Stats(wielder).SetAmmo(1);
    // The running total of the engine's counted asserts. It must be the same at the end, so that
    // pulsing on an empty magazine raises none.
    const int asserts = LogSystem::Get()->GetCountedAssertTotal();
    const float before = Health(prey);
    // Long enough for the last round's pulse and for the next one to come due on an empty
    // magazine; the 2 s further down cover four more intervals.
    RunTendrils(wielder, 1.0f);
    EXPECT_EQ(0, Stats(wielder).GetAmmo());
    const float health = Health(prey);
    EXPECT_FLOAT_EQ(before - 5.0f, health) << "the last round drained once";
    RunTendrils(wielder, 2.0f);
    EXPECT_FLOAT_EQ(health, Health(prey));
    EXPECT_EQ(0, Stats(wielder).GetAmmo());
    EXPECT_EQ(asserts, LogSystem::Get()->GetCountedAssertTotal());
}

TEST_F(RayTendrilShield, TheFirstTendrilTakesOverWhenItsPreyIsGone)
{
    // This gun's max_ammo is 0 and it still works, unlike the leech with its magazine of 20 run
    // down to 0: no magazine is not the same as an empty one.
    Person* wielder = Armed("leech3", Faction_Ostravine, Ogre::Vector3::ZERO);
    Person* nearest = Walker(FactionSystem::kFactionAlien, Ogre::Vector3(-2.0f, 0.0f, -5.0f));
    Person* next = Walker(FactionSystem::kFactionAlien, Ogre::Vector3(3.0f, 0.0f, -9.0f));
    Frame();
    CombatSystem::Get()->StartTendril(wielder);
    RunTendrils(wielder, 1.0f);
    CombatData& combat = *wielder->GetCombatData();
    ASSERT_EQ(nearest->GetMID(), combat.GetTendrilTarget(0));
    ASSERT_EQ(next->GetMID(), combat.GetTendrilTarget(1));
    ASSERT_TRUE(combat.IsTendrilLatched(1));

    // The nearest is no longer an enemy: the first tendril takes the second
    // one's prey, latched as it was, and the second goes idle.
    nearest->SetFaction(Faction_Ostravine);
    Frame();
    // A single update must do the whole handover. At 20 a second a tip covers only about 0.33 in
    // this step, while the two preys stand some 6.4 apart, so a tip found at the new prey was
    // taken over and did not travel there.
    CombatSystem::Get()->UpdateTendrils(wielder, 1.0f / 60.0f);
    EXPECT_EQ(next->GetMID(), combat.GetTendrilTarget(0));
    EXPECT_TRUE(combat.IsTendrilLatched(0));
    EXPECT_EQ(0, combat.GetTendrilTarget(1));
    EXPECT_FALSE(combat.IsTendrilLatched(1));
    // The idle tendril's chain is emptied, so nothing of it is left to draw.
    EXPECT_EQ(0u, combat.GetTendrilChain()->getNumChainElements(1));
    const Ogre::Vector3 tip = combat.GetTendrilNode()->_getFullTransform() * combat.GetTendrilTip(0);
    EXPECT_LT(tip.distance(next->GetPosition()), 1.5f);
}

// A gun that counts five nearest hostiles keeps its three tendrils' prey
// when a fourth hostile comes nearer than them all.
TEST_F(RayTendrilShield, PreyAmongTheGunsCountOfNearestHostilesIsKept)
{
    // The gun's max_tendrils of 5 is larger than the three tendrils a person has. The surplus only
    // widens the circle of nearest hostiles within which a held prey counts as still valid.
    Person* wielder = Armed("leech5", Faction_Ostravine, Ogre::Vector3::ZERO);
    Person* farthest = Walker(FactionSystem::kFactionAlien, Ogre::Vector3(0.0f, 0.0f, -12.0f));
    Walker(FactionSystem::kFactionAlien, Ogre::Vector3(-2.0f, 0.0f, -5.0f));
    Walker(FactionSystem::kFactionAlien, Ogre::Vector3(3.0f, 0.0f, -9.0f));
    Frame();
    CombatSystem::Get()->StartTendril(wielder);
    // Time for the farthest tip to arrive: 12 at 20 a second takes 0.6 s.
    RunTendrils(wielder, 1.5f);
    CombatData& combat = *wielder->GetCombatData();
    // Looks through all the tendrils, since the test cares whether a person is held and not by
    // which one.
    const auto holds = [&combat](const Person* prey) {
        for (int i = 0; i < CombatData::kTendrils; ++i)
            if (combat.GetTendrilTarget(i) == prey->GetMID())
                return true;
        return false;
    };
    ASSERT_TRUE(holds(farthest));

    // At about 4.1 away it is nearer than the others, at about 5.4, 9.5 and 12, and moves the
    // farthest from third to fourth place.
    Person* newcomer = Walker(FactionSystem::kFactionAlien, Ogre::Vector3(1.0f, 0.0f, -4.0f));
    Frame();
    RunTendrils(wielder, 0.5f);
    EXPECT_TRUE(holds(farthest)) << "fourth nearest, still among the five";
    EXPECT_FALSE(holds(newcomer)) << "every tendril is busy";
}

// Setters ignore an index out of range, and getters answer with nothing: 0, false or a zero
// vector.
TEST_F(RayTendrilShield, ATendrilIndexOutsideTheThreeIsRefused)
{
    Person* wielder = Armed("leech3", Faction_Ostravine, Ogre::Vector3::ZERO);
    CombatData& combat = *wielder->GetCombatData();
    const WeaponStats& stats = Stats(wielder);
    for (int i = 0; i < CombatData::kTendrils; ++i)
    {
        // Plain marker values and not the MIDs of persons. No tendril update runs in this test, so
        // nothing looks them up.
        combat.SetTendrilTarget(i, 100 + i);
        combat.SetTendrilTip(i, Ogre::Vector3(static_cast<float>(i), 0.0f, 0.0f));
    }
    // One below the range, the first past its end, and one further. The tendrils are read back
    // after each, so a write that spills into a neighbour shows up.
    for (int index : {-1, 3, 4})
    {
        SCOPED_TRACE(index);
        combat.SetTendrilTarget(index, 999);
        combat.SetTendrilLatched(index, true, stats);
        combat.SetTendrilTip(index, Ogre::Vector3(9.0f, 9.0f, 9.0f));
        EXPECT_EQ(0, combat.GetTendrilTarget(index));
        EXPECT_FALSE(combat.IsTendrilLatched(index));
        EXPECT_EQ(Ogre::Vector3::ZERO, combat.GetTendrilTip(index));
        // The three tendrils keep what they had.
        for (int i = 0; i < CombatData::kTendrils; ++i)
        {
            EXPECT_EQ(100 + i, combat.GetTendrilTarget(i));
            EXPECT_FALSE(combat.IsTendrilLatched(i));
            EXPECT_EQ(Ogre::Vector3(static_cast<float>(i), 0.0f, 0.0f), combat.GetTendrilTip(i));
        }
    }
}

TEST_F(RayTendrilShield, SpecialWeaponsStartOnlyWithTheirOwnGunAndAmmunition)
{
    // Each row gives a gun and its rounds, and which of the two weapons may start with them. Both
    // starts are tried on every gun.
    struct Case
    {
        const char* gun;
        int ammo;  // -1: as loaded
        bool tendrils;
        bool shield;
    };
    float x = 0.0f;
    for (const Case c :
         {Case{"leech", -1, true, false}, Case{"leech", 0, false, false}, Case{"deflector", -1, false, true},
          Case{"deflector", 0, false, false}, Case{"rifle", -1, false, false}})
    {
        SCOPED_TRACE(std::string(c.gun) + " " + std::to_string(c.ammo));
        // Each person gets a spot of its own, 20 from the last, because those of earlier rows stay
        // in the world.
        x += 20.0f;
        Person* person = Armed(c.gun, Faction_Ostravine, Ogre::Vector3(x, 0.0f, 30.0f));
        // Only a count of 0 or more replaces the rounds; with -1 the gun keeps what its XML gave
        // it.
        if (c.ammo >= 0)
            Stats(person).SetAmmo(c.ammo);
        Frame();
        CombatSystem::Get()->StartTendril(person);
        CombatSystem::Get()->StartShield(person);
        CombatData& combat = *person->GetCombatData();
        EXPECT_EQ(c.tendrils, combat.AreTendrilsActive());
        EXPECT_EQ(c.shield, combat.IsShieldRaised());
        EXPECT_EQ(c.shield, combat.GetShieldActor() != nullptr);
        // Tests the pointer first, since a person whose shield never rose may have no entity at
        // all.
        EXPECT_EQ(c.shield, combat.GetShieldEntity() && combat.GetShieldEntity()->isVisible());
        if (c.shield)
            CombatSystem::Get()->StopShield(person);
        if (c.tendrils)
            CombatSystem::Get()->StopTendril(person);
    }
}

// Follows one shot from the rifle to the shield and back: who owns it after the bounce, how hard
// it hits and how the hit is recorded.
TEST_F(RayTendrilShield, TheShieldStandsInFrontOfItsHolderAndSendsAShotBackAtItsShooterAsAShieldGunHit)
{
    Person* holder = Armed("deflector", Faction_Ostravine, Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_X);
    Person* shooter =
        Armed("rifle", FactionSystem::kFactionAlien, Ogre::Vector3(30.0f, 0.0f, 0.0f), Ogre::Vector3::NEGATIVE_UNIT_X);
    shooter->GetCombatData()->SetTarget(holder->GetMID());
    Frame();
    CombatSystem::Get()->StartShield(holder);
    CombatData& combat = *holder->GetCombatData();
    ASSERT_TRUE(combat.IsShieldRaised());
    // The material's name carries the holder's, so each holder has one of its own.
    EXPECT_TRUE(Ogre::MaterialManager::getSingleton().resourceExists("ShieldGun: " + holder->GetDebugName(),
                                                                     Ogre::RGN_DEFAULT));
    CombatSystem::Get()->UpdateShield(holder);
    // The shield's box stands ahead of the holder, turned with it.
    const Ogre::Vector3 ahead(holder->GetLengthPlusHalfWidth(), 0.0f, 0.0f);
    const physics::Actor* actor = combat.GetShieldActor();
    ASSERT_NE(nullptr, actor);
    EXPECT_LT(PhysicsSystem::ToOgre(actor->Position()).distance(holder->GetPosition() + ahead), 1e-3f);
    // The box carries its holder's MID, so that a hit on it can be traced to the person behind it.
    EXPECT_EQ(holder->GetMID(), PhysicsSystem::GetActorUserData(actor)->m_midShieldUser);
    EXPECT_LT(combat.GetShieldNode()->_getDerivedPosition().distance(holder->GetPosition() + ahead), 1e-3f);

    CombatSystem::Get()->Fire(shooter);
    ASSERT_EQ(1u, BulletSystem::Get()->GetBullets().size());
    const Bullet* shot = BulletSystem::Get()->GetBullets()[0];
    bool reflected = false;
    // The cap of 120 frames is about 2 s. At a speed of 60 the shot needs some 0.5 s for the 30 to
    // the shield and as much back, so it ends well within it.
    for (int i = 0; i < 120 && !BulletSystem::Get()->GetBullets().empty(); ++i)
    {
        ClockFrame();
        CombatSystem::Get()->UpdateShield(holder);
        BulletSystem::Get()->Update(0.017f);
        // The list is checked before the shot is read, because the update just above may have
        // removed it. The flag lets the checks run once, in the first frame after the bounce.
        if (!reflected && !BulletSystem::Get()->GetBullets().empty() && shot->m_reflected)
        {
            reflected = true;
            // The shot is the holder's now, flies back at its shooter and
            // hits half as hard.
            EXPECT_EQ(holder->GetMID(), shot->m_shooterMID);
            EXPECT_EQ(holder->GetFaction(), shot->m_shooterFaction);
            EXPECT_GT(shot->m_velocity.normalisedCopy().x, 0.99f);
            // The gun's reflect_damage_multiplier of 0.5, which brings the rifle's 20 down to 10.
            EXPECT_FLOAT_EQ(0.5f, shot->m_damageMultiplier);
            EXPECT_FLOAT_EQ(TimeSystem::Get()->GetGameTime(), combat.GetLastDeflectSound());
        }
    }
    EXPECT_TRUE(reflected);
    EXPECT_TRUE(BulletSystem::Get()->GetBullets().empty());
    EXPECT_FLOAT_EQ(100.0f, Health(holder));
    EXPECT_LT(Health(shooter), 100.0f);
    // The shot sent back counts as a hit of the holder's shield gun.
    const DamageRecordEntry* hit = shooter->GetHealthData()->GetDamageRecord().GetMostRecentEntry();
    ASSERT_NE(nullptr, hit);
    EXPECT_EQ(holder->GetMID(), hit->m_damager);
    // The fire type is that of the shield and not Bullet, although a rifle fired the shot.
    EXPECT_EQ(FireType_Shield, hit->m_fireType);

    // Lowered, the shield lets the next shot through.
    TimeSystem::Get()->AddGameTime(1.0f);
    CombatSystem::Get()->StopShield(holder);
    EXPECT_FALSE(combat.GetShieldEntity()->isVisible());
    Frame();
    CombatSystem::Get()->Fire(shooter);
    // No UpdateShield here, as the shield is down; the shot flies on until it hits or runs out.
    for (int i = 0; i < 120 && !BulletSystem::Get()->GetBullets().empty(); ++i)
    {
        ClockFrame();
        BulletSystem::Get()->Update(0.017f);
    }
    EXPECT_LT(Health(holder), 100.0f);
}

TEST_F(RayTendrilShield, EveryShotOffTheShieldBurstsSparksOnItsHolder)
{
    Person* holder = Armed("deflector", Faction_Ostravine, Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_X);
    Person* shooter =
        Armed("rifle", FactionSystem::kFactionAlien, Ogre::Vector3(30.0f, 0.0f, 0.0f), Ogre::Vector3::NEGATIVE_UNIT_X);
    shooter->GetCombatData()->SetTarget(holder->GetMID());
    Frame();
    CombatSystem::Get()->StartShield(holder);
    CombatData& combat = *holder->GetCombatData();
    ASSERT_TRUE(combat.IsShieldRaised());
    EXPECT_EQ(combat.GetDeflectParticles(), nullptr) << "none before a shot";
    // The name is built from the holder's, which makes for one set of sparks per holder.
    const std::string name = holder->GetDebugName() + ": DeflectParticles";
    // Remembers the effect of the first shot, so that the second can be shown to restart it and
    // not to create another.
    particles::ParticleEffect* first = nullptr;
    // Two shots a second apart: each bursts the sparks afresh on the holder,
    // and between them the burst has died away.
    for (int shot = 0; shot < 2; ++shot)
    {
        CombatSystem::Get()->Fire(shooter);
        // Holds for the second shot as well, because the end of the loop waits until the first one
        // is gone.
        ASSERT_EQ(1u, BulletSystem::Get()->GetBullets().size());
        for (int i = 0; i < 120 && !BulletSystem::Get()->GetBullets().front()->m_reflected; ++i)
        {
            ClockFrame();
            CombatSystem::Get()->UpdateShield(holder);
            BulletSystem::Get()->Update(0.017f);
        }
        particles::ParticleEffect* sparks = combat.GetDeflectParticles();
        ASSERT_NE(sparks, nullptr) << shot;
        if (!first)
            first = sparks;
        EXPECT_EQ(sparks, first) << "one set of sparks, restarted";
        EXPECT_EQ(sparks->GetName(), name);
        EXPECT_EQ(sparks->GetTemplateName(), "pu_bullet_deflect");
        EXPECT_EQ(sparks->GetSystem()->getParentSceneNode(), holder->GetSceneNode()) << "on the holder";
        EXPECT_EQ(sparks->GetSystem()->getRenderQueueGroup(), 90);
        // Nothing renders here, so the particle system is moved on by hand. A first small step
        // lets the burst appear before it is counted.
        sparks->GetSystem()->_update(0.05f);
        EXPECT_GT(sparks->GetParticleCount(), 0u) << "a burst at shot " << shot;
        // Twenty steps of 0.05 make a further second, by which time the last spark must have died.
        for (int i = 0; i < 20; ++i)
            sparks->GetSystem()->_update(0.05f);
        EXPECT_EQ(sparks->GetParticleCount(), 0u) << "died away after shot " << shot;
        // Lets the returned shot finish its flight, so that the next round starts with no bullets
        // in the air.
        for (int i = 0; i < 120 && !BulletSystem::Get()->GetBullets().empty(); ++i)
        {
            ClockFrame();
            BulletSystem::Get()->Update(0.017f);
        }
        TimeSystem::Get()->AddGameTime(1.0f);
        Frame();
    }
}
