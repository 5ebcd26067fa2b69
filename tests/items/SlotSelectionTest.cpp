// Choosing among a person's weapons and stim belt and among a ship's ability
// slots: cycling skips empty slots and wraps, refusals say why, and
// weapons are found by how they fire.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>

#include "combat/CombatData.h"
#include "combat/CombatSystem.h"
#include "combat/WeaponStats.h"
#include "core/TextDirectory.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/Gun.h"
#include "items/ItemFactory.h"
#include "items/Weapon.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/EMP.h"
#include "objects/Person.h"
#include "objects/ShieldGen.h"
#include "objects/Ship.h"
#include "platform/particles/ParticleEffect.h"
#include "support/ObjectWorld.h"
#include "support/PersonWorld.h"
#include "support/TestItems.h"

namespace
{
// Covers the kinds the lookups must tell apart: a gun that fires bullets, a gun that throws bombs
// and counts ammunition, a melee weapon under its own element, and a stim without any
// weapon_stats.
const char* const kSlotSelectionItems = R"(<items>
  <gun><name>carbine</name><description>d</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bullet</fire_type><fire_delay>1</fire_delay><damage>10</damage><damage_type>Impact</damage_type><sound_impact>hit.ogg</sound_impact><sound_impact_vol>0.5</sound_impact_vol><sound_dist_impact_full_vol>5</sound_dist_impact_full_vol><bullet_desc>bolt</bullet_desc><speed>100</speed><range>100</range></weapon_stats></gun>
  <gun><name>grenades</name><description>d</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bomb</fire_type><max_ammo>3</max_ammo><ammo>3</ammo><fire_delay>1</fire_delay><damage>10</damage><damage_type>Impact</damage_type><sound_impact>hit.ogg</sound_impact><sound_impact_vol>0.5</sound_impact_vol><sound_dist_impact_full_vol>5</sound_dist_impact_full_vol><bullet_desc>bolt</bullet_desc><speed>100</speed><range>100</range><bullet_radius>1</bullet_radius><bomb_particles>p</bomb_particles><bomb_attach_bone>b</bomb_attach_bone><bomb_max_render_distance>100</bomb_max_render_distance></weapon_stats></gun>
  <weapon><name>blade</name><description>d</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Melee</fire_type><fire_delay>1</fire_delay><damage>10</damage><damage_type>Impact</damage_type><sound_impact>hit.ogg</sound_impact><sound_impact_vol>0.5</sound_impact_vol><sound_dist_impact_full_vol>5</sound_dist_impact_full_vol></weapon_stats></weapon>
  <stim><name>med</name><description>d</description><item_type>stim</item_type><cost>1</cost></stim>
</items>)";

// The items are loaded once per test, and each test fills the slots of a bare person with them.
// Most tests end by checking that the world counted no assertion, so an ordinary question such as
// one about an empty slot has to be answered quietly.
class SlotSelectionTest : public ::testing::Test
{
protected:
    void SetUp() override { LoadTestItems(kSlotSelectionItems); }
    static EquipmentSystem& Equipment() { return *EquipmentSystem::Get(); }
    // A failed ASSERT in here leaves only this helper. The test that called it is marked as failed
    // but runs on.
    void Put(const std::string& name, int slot)
    {
        ASSERT_NE(nullptr, Equipment().CreateItemInSlotByName(&person, name, slot)) << name;
    }
    // The stored slot number, which may name a slot that has since been emptied.
    int Selected() const { return person.GetEquipmentData()->GetSelectedWeaponSlot(); }

    // Declared before the person so that it is built first and destroyed last; the person lives
    // wholly within the world's lifetime.
    ObjectWorld world;
    Person person;
};
}

// Slots count from 1 here, and 0 is the answer when no weapon is held.
TEST_F(SlotSelectionTest, WeaponCyclingSkipsEmptySlotsBothWays)
{
    struct Case
    {
        std::vector<int> held;
        int from;
        int next;
        int previous;
    };
    // With weapons in 1 and 3, going on from 1 passes the empty 2, and going back from 1 wraps
    // round to 3, so both ways agree. A lone weapon leads back to itself, and the starting slot
    // need not hold anything, as {2} from 1 shows.
    const Case cases[] = {
        {{1, 3}, 1, 3, 3}, {{1, 3}, 3, 1, 1}, {{1, 2, 3}, 1, 2, 3}, {{1, 2, 3}, 2, 3, 1},
        {{2}, 2, 2, 2},    {{2}, 1, 2, 2},    {{}, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        // One person serves all the cases, so weapons left from the previous case would fill slots
        // that this one expects to be empty.
        person.GetEquipmentData()->RemoveAllItems();
        for (int slot : c.held)
            Put("carbine", slot);
        EXPECT_EQ(c.next, Equipment().NextWeaponSlot(&person, c.from)) << "from " << c.from;
        EXPECT_EQ(c.previous, Equipment().PreviousWeaponSlot(&person, c.from)) << "from " << c.from;
    }
    EXPECT_EQ(0, world.Asserts());
}

TEST_F(SlotSelectionTest, NextAndPreviousWeaponSelectTheSlotsThemselves)
{
    Put("carbine", 1);
    // Slot 2 stays empty, so a step that merely added one would stop there and not at 3.
    Put("blade", 3);
    std::string message;
    bool show = false;
    ASSERT_TRUE(Equipment().SelectNextWeapon(show, &person, message));
    EXPECT_EQ(3, Selected());
    // The blade is no gun, so this also shows that the lookup covers melee weapons.
    EXPECT_EQ("blade", Equipment().GetEquippedWeapon(&person)->GetName());
    // From the last held slot the selection wraps round: 3 leads to 1, and the step back below
    // goes from 1 to 3.
    ASSERT_TRUE(Equipment().SelectNextWeapon(show, &person, message));
    EXPECT_EQ(1, Selected());
    ASSERT_TRUE(Equipment().SelectPreviousWeapon(show, &person, message));
    EXPECT_EQ(3, Selected());

    person.GetEquipmentData()->RemoveAllItems();
    EXPECT_FALSE(Equipment().SelectNextWeapon(show, &person, message)) << "no weapon at all";
    // A failed step leaves the old number standing, although slot 3 is empty by now.
    EXPECT_EQ(3, Selected());
    EXPECT_EQ(0, world.Asserts());
}

// There are two kinds of refusal. An empty slot is an ordinary answer for the player, with a
// message to show; a slot number out of range is a caller's fault, with an assertion and a message
// that is not to be shown. The selection stays in both.
TEST_F(SlotSelectionTest, RefusedSelectionsSayWhyAndKeepTheSlot)
{
    Put("carbine", 1);
    std::string message;
    bool show = false;
    EXPECT_FALSE(Equipment().SelectWeaponSlot(&person, 2, message, show));
    // Compared with the directory's own entry, so rewording the text does not break the test.
    EXPECT_EQ(TextDirectory::Get()->LookupText("NO_WEAPON_IN_SLOT"), message);
    EXPECT_TRUE(show);
    EXPECT_EQ(1, Selected());

    // Cleared so that the next message must come from the second call. The flag is still true from
    // the first refusal, so the later check for false also proves that the call writes it.
    message.clear();
    // Read after the first refusal, so the one assertion expected below belongs to the slot out of
    // range.
    const int asserts = world.Asserts();
    EXPECT_FALSE(Equipment().SelectWeaponSlot(&person, 4, message, show));
    EXPECT_EQ("Invalid weapon slot.", message);
    EXPECT_FALSE(show);
    EXPECT_EQ(1, Selected());
    EXPECT_EQ(asserts + 1, world.Asserts()) << "a slot out of range is a caller's fault";
}

TEST_F(SlotSelectionTest, GunsAreFoundByFireType)
{
    Put("carbine", 1);
    Put("grenades", 2);
    std::string message;
    bool show = false;
    ASSERT_TRUE(Equipment().SelectWeaponSlot(&person, 2, message, show));
    EXPECT_EQ(2, Selected());

    EXPECT_EQ("grenades", Equipment().GetEquippedGunOfFireType(&person, FireType_Bomb)->GetName());
    // The person holds two guns, and neither fires this way. Asking is allowed: the answer is
    // null, and no assertion is counted.
    EXPECT_EQ(nullptr, Equipment().GetEquippedGunOfFireType(&person, FireType_Melee)) << "a blade is no gun";
    EXPECT_EQ(0, world.Asserts());
}

// For each selected slot at most one of the two item lookups answers: the gun lookup passes over
// the blade and the melee lookup passes over the carbine. The statistics come back for either of
// them.
TEST_F(SlotSelectionTest, TheSelectedSlotGivesItsGunOrMeleeWeaponAndItsStatistics)
{
    Put("carbine", 1);
    Put("blade", 2);
    // Plays no part in the loop; it is the item without statistics for the checks at the end.
    Put("med", 13);
    const CombatSystem& combat = *CombatSystem::Get();
    struct Case
    {
        int slot;
        const char* gun;
        const char* weapon;
        int fireType;  // -1: no statistics
        bool ready;    // a weapon action may start
    };
    // Neither the carbine nor the blade has ammunition keys in its row, yet both count as ready.
    // Only the empty slot does not.
    const Case cases[] = {
        {1, "carbine", nullptr, FireType_Bullet, true},
        {2, nullptr, "blade", FireType_Melee, true},
        {3, nullptr, nullptr, -1, false},
    };
    for (const Case& c : cases)
    {
        // Set directly, because SelectWeaponSlot refuses an empty slot and the third case could
        // not be reached through it.
        person.GetEquipmentData()->SetSelectedWeaponSlot(c.slot);
        const Gun* gun = combat.GetSelectedGunItem(&person);
        const Weapon* weapon = combat.GetSelectedWeaponItem(&person);
        const WeaponStats* stats = combat.GetSelectedWeaponStats(&person);
        // Null on either side becomes an empty string. An expected null thus matches a missing
        // item, and a mismatch prints names and not addresses.
        EXPECT_EQ(c.gun ? std::string(c.gun) : std::string(), gun ? gun->GetName() : std::string()) << c.slot;
        EXPECT_EQ(c.weapon ? std::string(c.weapon) : std::string(), weapon ? weapon->GetName() : std::string())
            << c.slot;
        EXPECT_EQ(c.fireType, stats ? stats->GetFireType() : -1) << c.slot;
        EXPECT_EQ(c.ready, combat.HasAmmoInSelectedWeapon(&person)) << c.slot;
    }
    EXPECT_EQ(0, world.Asserts());

    // A stim has no statistics: found quietly, or with an assertion.
    const Item* stim = person.GetEquipmentData()->GetItem(13);
    ASSERT_NE(nullptr, stim);
    // This lookup takes an item of any kind, and even null, and answers null without a complaint.
    // GetWeaponStats below expects a weapon and counts an assertion for the same stim.
    EXPECT_EQ(nullptr, CombatSystem::FindWeaponStats(stim));
    EXPECT_EQ(nullptr, CombatSystem::FindWeaponStats(nullptr));
    EXPECT_EQ(0, world.Asserts());
    EXPECT_EQ(nullptr, CombatSystem::GetWeaponStats(stim, false));
    EXPECT_EQ(1, world.Asserts());
}

TEST_F(SlotSelectionTest, BeltCyclingVisitsOccupiedSlotsOnly)
{
    // 0 means that no belt slot is occupied, and selecting the next one then fails.
    EXPECT_EQ(0, Equipment().NextOccupiedBeltSlot(&person, EquipmentSlot_Belt1));
    EXPECT_FALSE(Equipment().SelectNextBeltSlot(&person));

    Put("med", EquipmentSlot_Belt1);
    // Leaves two empty slots in between, so both directions have something to skip. With only two
    // slots filled, next and previous lead to the same place.
    Put("med", EquipmentSlot_Belt1 + 3);
    EXPECT_EQ(EquipmentSlot_Belt1 + 3, Equipment().NextOccupiedBeltSlot(&person, EquipmentSlot_Belt1));
    EXPECT_EQ(EquipmentSlot_Belt1, Equipment().NextOccupiedBeltSlot(&person, EquipmentSlot_Belt1 + 3));
    EXPECT_EQ(EquipmentSlot_Belt1 + 3, Equipment().PreviousOccupiedBeltSlot(&person, EquipmentSlot_Belt1));
    EXPECT_EQ(EquipmentSlot_Belt1, Equipment().PreviousOccupiedBeltSlot(&person, EquipmentSlot_Belt1 + 3));

    ASSERT_TRUE(Equipment().SelectNextBeltSlot(&person));
    // The first step moves from the start of the belt to the fourth slot, and the step back
    // returns to the first.
    EXPECT_EQ(EquipmentSlot_Belt1 + 3, Equipment().GetSelectedBeltSlot(&person));
    ASSERT_TRUE(Equipment().SelectPreviousBeltSlot(&person));
    EXPECT_EQ(EquipmentSlot_Belt1, Equipment().GetSelectedBeltSlot(&person));
    EXPECT_EQ(0, world.Asserts());
}

// Ship slots count from 0, unlike weapon slots. A 0 from NextShipSlot can therefore mean the first
// slot or no slot at all, and HasNoShipSlots is what tells the two apart.
TEST_F(SlotSelectionTest, ShipSlotsCycleOverTheSlotsWithAComponent)
{
    Ship ship;
    EXPECT_TRUE(Equipment().HasNoShipSlots(&ship));
    EXPECT_EQ(0, Equipment().NextShipSlot(0, &ship));
    // The component is handed over as a raw pointer, and the test does not delete it.
    ship.AddComponent(new ShieldGen());
    ship.AddComponent(new EMP());
    EXPECT_FALSE(Equipment().HasNoShipSlots(&ship));
    // The two components occupy slots 0 and 2, so cycling passes over 1 and wraps from 2 back to
    // 0.
    EXPECT_EQ(2, Equipment().NextShipSlot(0, &ship));
    EXPECT_EQ(0, Equipment().NextShipSlot(2, &ship));
    EXPECT_EQ(2, Equipment().PreviousShipSlot(0, &ship));
    EXPECT_EQ(0, Equipment().PreviousShipSlot(2, &ship));

    ASSERT_TRUE(Equipment().SelectNextShipSlot(&ship));
    EXPECT_EQ(2, ship.GetSelectedShipSlot());
    ASSERT_TRUE(Equipment().SelectNextShipSlot(&ship));
    EXPECT_EQ(0, ship.GetSelectedShipSlot());
    EXPECT_EQ(0, world.Asserts());

    // Unlike the weapon selection this gives no message: the only signs are the unchanged slot and
    // one counted assertion.
    Equipment().SelectShipSlot(5, &ship);
    EXPECT_EQ(0, ship.GetSelectedShipSlot()) << "out of range: the selection stays";
    EXPECT_EQ(1, world.Asserts());
}

namespace
{
// A person in a scene with a carbine in weapon slot 1 and bombs in slot 2;
// the charge-up and bomb particles are test templates.
class WeaponSwitch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The bomb_particles name has to match a particle template created below, and the bone
        // name is what the bomb test reads back.
        LoadTestItems(R"(<items>
  <gun><name>carbine</name><description>d</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bullet</fire_type><fire_delay>1</fire_delay><damage>10</damage><damage_type>Impact</damage_type><sound_impact>hit.ogg</sound_impact><sound_impact_vol>0.5</sound_impact_vol><sound_dist_impact_full_vol>5</sound_dist_impact_full_vol><bullet_desc>bolt</bullet_desc><speed>100</speed><range>100</range></weapon_stats></gun>
  <gun><name>grenades</name><description>d</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bomb</fire_type><max_ammo>3</max_ammo><ammo>3</ammo>
    <bomb_particles>Test/Bomb</bomb_particles><bomb_attach_bone>RightHand</bomb_attach_bone></weapon_stats></gun>
</items>)");
        // Each template gets an emitter with a rate above zero, so that an effect made from it has
        // something to emit. They must exist before a test starts an effect or selects the bombs.
        for (const char* name : {"Test/ChargeUp", "Test/Bomb"})
            Ogre::ParticleSystemManager::getSingleton()
                .createTemplate(name, Ogre::RGN_DEFAULT)
                ->addEmitter("Point")
                ->setEmissionRate(50);
        m_person = m_world.AddPerson(*m_template, Ogre::Vector3::ZERO);
        ASSERT_NE(nullptr, Equipment().CreateItemInSlotByName(m_person, "carbine", 1));
        ASSERT_NE(nullptr, Equipment().CreateItemInSlotByName(m_person, "grenades", 2));
    }
    // Runs before the members are destroyed, so the effects go while the person and the scene
    // still exist, and the templates go after the effects made from them.
    void TearDown() override
    {
        m_person->GetCombatData()->DestroyChargeUpParticles();
        m_person->GetCombatData()->DestroyHeldBomb();
        // Templates belong to Ogre's global manager and outlive the fixture. Left in place, they
        // would make createTemplate throw on the same names in the next test's SetUp.
        Ogre::ParticleSystemManager::getSingleton().removeAllTemplates();
    }

    static EquipmentSystem& Equipment() { return *EquipmentSystem::Get(); }
    // Drops the message and the show flag, as these tests care only whether the selection was
    // accepted.
    bool Select(int slot)
    {
        std::string message;
        bool show = false;
        return Equipment().SelectWeaponSlot(m_person, slot, message, show);
    }

    PersonWorld m_world;
    // Built after the world and destroyed before it, following the order of declaration.
    std::unique_ptr<Person> m_template = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    Person* m_person = nullptr;
};
}

TEST_F(WeaponSwitch, AChargeBuiltForTheOldWeaponStopsWhenAnotherIsSelected)
{
    // Starts from the carbine so that selecting slot 2 is a real change of weapon.
    ASSERT_TRUE(Select(1));
    CombatData& combat = *m_person->GetCombatData();
    particles::ParticleEffect* charge = combat.StartChargeUpParticles("Test/ChargeUp");
    ASSERT_NE(nullptr, charge);
    ASSERT_TRUE(charge->IsEmitting());
    ASSERT_TRUE(Select(2));
    // The switch stops the effect but does not destroy it, so this pointer is still good to read
    // and the same effect can be started again below.
    EXPECT_FALSE(charge->IsEmitting());
    // A charge is cut off at once with no particles left, whereas a held bomb fades out.
    EXPECT_EQ(0u, charge->GetParticleCount());

    // Charging again restarts the same effect.
    EXPECT_EQ(charge, combat.StartChargeUpParticles("Test/ChargeUp"));
    EXPECT_TRUE(charge->IsEmitting());
}

// Selecting the gun is what puts the bomb in the hand; SetUp has only stored the gun in its slot.
// Selecting away and back must not create a second bomb.
TEST_F(WeaponSwitch, ABombGunHoldsItsBombUntilAnotherWeaponIsSelected)
{
    ASSERT_TRUE(Select(2));
    particles::ParticleEffect* bomb = m_person->GetCombatData()->GetHeldBomb();
    ASSERT_NE(nullptr, bomb);
    EXPECT_EQ("RightHand", bomb->GetAttachedBone());
    EXPECT_TRUE(bomb->IsEmitting());
    EXPECT_FALSE(bomb->IsFading());

    ASSERT_TRUE(Select(1));
    // Letting go starts a fade and ends the emission, and the bomb object stays in place
    // meanwhile.
    EXPECT_TRUE(bomb->IsFading());
    EXPECT_FALSE(bomb->IsEmitting());

    // Back to the bombs: the same bomb is held again.
    ASSERT_TRUE(Select(2));
    // No frame runs between the two selections, so the fade is still under way here. Selecting the
    // gun again calls it off and turns the emission back on.
    EXPECT_EQ(bomb, m_person->GetCombatData()->GetHeldBomb());
    EXPECT_TRUE(bomb->IsEmitting());
    EXPECT_FALSE(bomb->IsFading());
}
