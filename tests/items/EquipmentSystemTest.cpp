// The equipment system on a person's slots: adding and stacking, where new
// items go, moving, swapping, merging, equipping, and making room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/HealthData.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/ItemFactory.h"
#include "objects/Person.h"
#include "support/ObjectWorld.h"
#include "support/TestItems.h"

namespace
{
// All costs are 1, so the gear differs by tech level: vest 1, carbine 2, launcher 4. The first two
// match the worths named in the making-room test. The core belongs to mission 7 and the relic to
// no mission, which makes the relic the plain stackable item of these tests.
const char* const kEquipmentSystemItems = R"(<items>
  <gun><name>carbine</name><description>d</description><item_type>equipment</item_type><cost>1</cost>
    <tech_level>2</tech_level><weapon_stats><fire_type>Bullet</fire_type><fire_delay>1</fire_delay><damage>10</damage><damage_type>Impact</damage_type><sound_impact>hit.ogg</sound_impact><sound_impact_vol>0.5</sound_impact_vol><sound_dist_impact_full_vol>5</sound_dist_impact_full_vol><bullet_desc>bolt</bullet_desc><speed>100</speed><range>100</range></weapon_stats></gun>
  <gun><name>launcher</name><description>d</description><item_type>equipment</item_type><cost>1</cost>
    <tech_level>4</tech_level><weapon_stats><fire_type>Rocket</fire_type><fire_delay>1</fire_delay><damage>10</damage><damage_type>Impact</damage_type><sound_impact>hit.ogg</sound_impact><sound_impact_vol>0.5</sound_impact_vol><sound_dist_impact_full_vol>5</sound_dist_impact_full_vol><bullet_desc>bolt</bullet_desc><speed>100</speed><range>100</range></weapon_stats></gun>
  <armor><name>vest</name><description>d</description><item_type>equipment</item_type><cost>1</cost>
    <tech_level>1</tech_level><base_health_multiplier>0.5</base_health_multiplier></armor>
  <stim><name>med</name><description>d</description><item_type>stim</item_type><cost>1</cost></stim>
  <stim><name>haste</name><description>d</description><item_type>stim</item_type><cost>1</cost></stim>
  <mission_item><name>core</name><description>d</description><item_type>mission item</item_type><cost>1</cost>
    <associated_mission>7</associated_mission></mission_item>
  <mission_item><name>relic</name><description>d</description><item_type>mission item</item_type><cost>1</cost>
    </mission_item>
  <skill_item><name>link</name><description>d</description><item_type>skill</item_type><cost>1</cost>
    <associated_skill>Linking</associated_skill></skill_item>
  <rune><name>sun rune</name><description>d</description><item_type>rune</item_type><cost>1</cost>
    <auto_equip_on_pick_up>true</auto_equip_on_pick_up></rune>
</items>)";

// Each test gets a fresh fixture, so it starts with a new world and a person who holds nothing.
// Add leaves the choice of slot to the system, Put dictates it, and Contents turns the outcome
// into text that a single comparison can check.
class EquipmentSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The templates have to be loaded before any test body runs: Add and Put read the item and
        // equipment type from the template they look up, so they may be given only names from this
        // list.
        LoadTestItems(kEquipmentSystemItems);
        // A base of 100 keeps the armour sums simple: a worn vest with multiplier 0.5 adds 50,
        // which makes 150.
        person.GetHealthData()->m_baseHealth = 100.0f;
        // Brings the stored maximum into line with the new base, so that tests can read 100 from
        // it before anything is worn.
        Equipment().UpdateMaxHealth(&person);
    }
    EquipmentSystem& Equipment() const { return *EquipmentSystem::Get(); }
    // Goes through AddItem, which may fill a held stack or open a new one in a slot it picks
    // itself. Returns null when there is no place for the item.
    Item* Add(const std::string& name, int count = 1)
    {
        const Item* tmpl = ItemFactory::Get()->FindTemplate(name);
        return Equipment().AddItem(count, &person, name, tmpl->GetItemType(), tmpl->GetEquipmentType(), false);
    }
    // Goes through CreateItemInSlot, which uses exactly the given slot and never joins a stack
    // held elsewhere. That lets a test hold two part-filled stacks of one item. A taken slot gives
    // null.
    Item* Put(const std::string& name, int slot, int count = 1)
    {
        const Item* tmpl = ItemFactory::Get()->FindTemplate(name);
        return Equipment().CreateItemInSlot(&person, name, tmpl->GetItemType(), tmpl->GetEquipmentType(), slot, count,
                                            false);
    }
    // "slot name xcount" of every held item.
    std::vector<std::string> Contents() const
    {
        std::vector<std::string> contents;
        // The expected lists in the tests run by ascending slot number, whatever the order in
        // which the items were put in.
        for (const auto& entry : person.GetEquipmentData()->GetItems())
            contents.push_back(std::to_string(entry.first) + " " + entry.second->GetName() + " x" +
                               std::to_string(entry.second->GetNumStacked()));
        return contents;
    }
    void FillInventory(const std::string& name)
    {
        // Both ends are included, so this covers the twelve slots 13 to 24, each with an item of
        // its own.
        for (int slot = EquipmentSlot_Inventory1; slot <= EquipmentSlot_Inventory12; ++slot)
            Put(name, slot);
    }

    // Members are built in this order and destroyed in reverse, so the world exists before the
    // person and outlives it.
    ObjectWorld world;
    Person person;
};
}

TEST_F(EquipmentSystemTest, UnitsJoinAHeldStackOnlyWhileItStaysWithinThirty)
{
    // The stack sits in slot 14 on purpose: slot 13 stays free, so a new stack would show up in
    // front of it. Here 26 + 4 = 30 just fits, and no second entry appears.
    Put("relic", 14, 26);
    ASSERT_NE(nullptr, Add("relic", 4));
    EXPECT_EQ((std::vector<std::string>{"14 relic x30"}), Contents());

    // Clears the full stack so that slot 14 can be filled again for the next case.
    person.GetEquipmentData()->RemoveAllItems();
    Put("relic", 14, 26);
    // 26 + 5 = 31 is one too many. The units are not split: all five go to slot 13 and the held
    // stack keeps its 26, rather than being topped up to 30.
    ASSERT_NE(nullptr, Add("relic", 5));
    EXPECT_EQ((std::vector<std::string>{"13 relic x5", "14 relic x26"}), Contents()) << "a new stack";

    person.GetEquipmentData()->RemoveAllItems();
    // Two single guns would be far below the limit of thirty, so it is the kind of item that keeps
    // them apart.
    Add("carbine");
    Add("carbine");
    EXPECT_EQ((std::vector<std::string>{"13 carbine x1", "14 carbine x1"}), Contents()) << "guns never stack";
    EXPECT_EQ(0, world.Asserts());
}

TEST_F(EquipmentSystemTest, StimsGoToTheFirstUsableBeltSlotAndOtherItemsToTheInventory)
{
    // Slot 5 is the first belt slot and 13 the first inventory slot; the expected lists below use
    // the bare numbers.
    Add("med");
    EXPECT_EQ((std::vector<std::string>{"5 med x1"}), Contents());
    // One belt slot is usable without runes: the next stim goes to the
    // inventory; an auto-equip rune opens a second belt slot.
    Add("haste");
    EXPECT_EQ((std::vector<std::string>{"5 med x1", "13 haste x1"}), Contents());
    // The rune goes into the last belt slot, 12, so that it does not occupy slot 6, the one it
    // opens.
    Put("sun rune", 12);
    // Slot 6 is usable by now, yet the two units join the single one in slot 13 and make three.
    // Looking for a stack comes before looking for a free slot.
    Add("haste", 2);
    EXPECT_EQ((std::vector<std::string>{"5 med x1", "12 sun rune x1", "13 haste x3"}), Contents())
        << "a held stack is filled first";
    // The same two stims again, but with the rune in place from the start and no held stack to
    // draw them in.
    person.GetEquipmentData()->RemoveAllItems();
    Put("sun rune", 12);
    Add("med");
    Add("haste");
    EXPECT_EQ((std::vector<std::string>{"5 med x1", "6 haste x1", "12 sun rune x1"}), Contents());

    // A skill item may go on the belt but not in the inventory, as the item factory tests show.
    // AddItem still puts it in slot 13, which is the last entry because the list runs by slot.
    Add("link");
    EXPECT_EQ("13 link x1", Contents().back()) << "adding does not ask where the item may go";
    EXPECT_EQ(0, world.Asserts());
}

TEST_F(EquipmentSystemTest, AFullInventoryTakesNothingMore)
{
    // Carbines do not stack, so a further one cannot slip into a held entry and needs a slot of
    // its own.
    FillInventory("carbine");
    EXPECT_EQ(nullptr, Add("carbine"));
    // The flag decides whether usable belt slots count as room: without it the inventory alone is
    // judged, with it the empty first belt slot makes the answer false.
    EXPECT_TRUE(Equipment().IsInventoryFull(&person, false));
    EXPECT_FALSE(Equipment().IsInventoryFull(&person, true)) << "belt slot 1 is free";
    // A refused creation leaves the slot as it was, so the count below is still twelve. Neither
    // refusal raises an assert, as both are ordinary outcomes.
    EXPECT_EQ(nullptr, Put("vest", 13)) << "a taken slot";
    EXPECT_EQ(12u, person.GetEquipmentData()->GetItems().size());
    EXPECT_EQ(0, world.Asserts());
}

// Every held item is weighed in slot order, worn ones too: armour worth 1 goes
// first, though deleting it frees no inventory slot; a belt stim comes before
// an inventory one of the same worth.
TEST_F(EquipmentSystemTest, MakingRoomDeletesTheFirstCheapestHeldItemEvenAWornOne)
{
    Put("vest", EquipmentSlot_Body);
    Put("carbine", EquipmentSlot_Weapon1);
    Put("med", EquipmentSlot_Belt1);
    // Two stims sit among ten relics, at 16 and 20. The relics are never chosen below, and having
    // two stims shows which of two equal candidates goes first.
    for (int slot = EquipmentSlot_Inventory1; slot <= EquipmentSlot_Inventory12; ++slot)
        Put(slot == 16 || slot == 20 ? "med" : "relic", slot);
    const float bare = 100.0f;
    // 100 + 0.5 * 100 = 150 proves the vest counts as worn, so the drop back to 100 below can be
    // put down to its deletion.
    ASSERT_FLOAT_EQ(150.0f, person.GetHealthData()->m_maxHealth);

    // A return of true means that something was deleted or that room was there already. A caller
    // that needs a slot still has to look for one afterwards.
    EXPECT_TRUE(Equipment().MakeRoomInInventory(&person));
    EXPECT_EQ(nullptr, Equipment().GetItemInSlot(&person, EquipmentSlot_Body)) << "the armour, worth 1";
    EXPECT_FLOAT_EQ(bare, person.GetHealthData()->m_maxHealth);
    EXPECT_EQ(EquipmentSlot_None, Equipment().FindFreeInventorySlot(&person)) << "true, yet no room";
    EXPECT_TRUE(Equipment().MakeRoomInInventory(&person));
    EXPECT_EQ(nullptr, Equipment().GetItemInSlot(&person, EquipmentSlot_Weapon1)) << "the gun, worth 2";
    EXPECT_TRUE(Equipment().MakeRoomInInventory(&person));
    EXPECT_EQ(nullptr, Equipment().GetItemInSlot(&person, EquipmentSlot_Belt1)) << "the belt's stim comes first";
    EXPECT_EQ(EquipmentSlot_None, Equipment().FindFreeInventorySlot(&person));
    // The fourth call is the first to reach the inventory, since the three worn items came earlier
    // in the order.
    EXPECT_TRUE(Equipment().MakeRoomInInventory(&person));
    EXPECT_EQ(16, Equipment().FindFreeInventorySlot(&person)) << "the first of the inventory's cheapest";
    EXPECT_NE(nullptr, Equipment().GetItemInSlot(&person, 20));
    // With slot 16 empty the call returns true at once and deletes nothing, so calling it again
    // costs no item.
    EXPECT_TRUE(Equipment().MakeRoomInInventory(&person));
    EXPECT_NE(nullptr, Equipment().GetItemInSlot(&person, 20)) << "a free slot is room already";
    EXPECT_NE(nullptr, Add("carbine")) << "the room takes the new item";
    EXPECT_EQ(0, world.Asserts());
}

TEST_F(EquipmentSystemTest, ArmourOnAndOffTheBodyChangesMaximumHealth)
{
    // Put returns the held item itself. The same pointer is then used to follow this vest through
    // each move, which a name could not do with two vests about.
    Item* vest = Put("vest", 13);
    Put("vest", 14);
    EXPECT_FLOAT_EQ(100.0f, person.GetHealthData()->m_maxHealth);
    Equipment().ToggleEquip(vest, &person);
    EXPECT_EQ(vest, Equipment().GetItemInSlot(&person, EquipmentSlot_Body));
    EXPECT_FLOAT_EQ(150.0f, person.GetHealthData()->m_maxHealth);
    // The two vests change places, so one is worn before and after. The maximum must stay at 150:
    // a bonus not taken off would give 200, and one not put on would give 100.
    EXPECT_TRUE(Equipment().SwapSlots(EquipmentSlot_Body, &person, 14));
    EXPECT_EQ(vest, Equipment().GetItemInSlot(&person, 14));
    EXPECT_FLOAT_EQ(150.0f, person.GetHealthData()->m_maxHealth);
    // Slot 13 has been free since the first vest was equipped, so this is a plain move. It takes
    // the bonus away again.
    EXPECT_TRUE(
        Equipment().MoveItem(&person, Equipment().GetItemInSlot(&person, EquipmentSlot_Body), EquipmentSlot_Body, 13));
    EXPECT_FLOAT_EQ(100.0f, person.GetHealthData()->m_maxHealth);
    EXPECT_EQ(0, world.Asserts());
}

TEST_F(EquipmentSystemTest, SwapsFollowTheSlotRulesOfBothItems)
{
    Item* carbine = Put("carbine", EquipmentSlot_Weapon1);
    Item* launcher = Put("launcher", 13);
    Put("med", 14);
    // The carbine could go to slot 14, but the stim may not go to the weapon slot. One refusal is
    // enough to stop the whole swap, and neither item moves.
    EXPECT_FALSE(Equipment().SwapSlots(EquipmentSlot_Weapon1, &person, 14)) << "a stim cannot be a weapon";
    EXPECT_EQ(carbine, Equipment().GetItemInSlot(&person, EquipmentSlot_Weapon1));
    EXPECT_TRUE(Equipment().SwapSlots(EquipmentSlot_Weapon1, &person, 13));
    EXPECT_EQ(launcher, Equipment().GetItemInSlot(&person, EquipmentSlot_Weapon1));
    EXPECT_EQ(carbine, Equipment().GetItemInSlot(&person, 13));
    // The launcher now fills the sole occupied weapon slot, so all three weapon queries have to
    // answer with it and not with the carbine in the inventory.
    EXPECT_TRUE(Equipment().HasEquippedGun(&person));
    EXPECT_EQ(FireType_Rocket, Equipment().GetEquippedGunFireType(&person));
    EXPECT_EQ(launcher, Equipment().FindBestWeaponByFireType(&person, FireType_Rocket));
    EXPECT_EQ(0, world.Asserts());
}

TEST_F(EquipmentSystemTest, StacksMergeUpToThirtyUnits)
{
    Put("relic", 13, 20);
    Put("relic", 14, 11);
    // 20 + 11 = 31, so the merge is refused outright. It does not move ten units and leave one
    // behind.
    EXPECT_FALSE(Equipment().MergeStacks(13, &person, 14));
    EXPECT_EQ((std::vector<std::string>{"13 relic x20", "14 relic x11"}), Contents());
    Equipment().GetItemInSlot(&person, 14)->RemoveOneFromStack();
    // With ten units left the sum is exactly 30. The first slot receives the units and the last
    // one is emptied, which is why the core can be put in 14 next.
    EXPECT_TRUE(Equipment().MergeStacks(13, &person, 14));
    EXPECT_EQ((std::vector<std::string>{"13 relic x30"}), Contents());
    Put("core", 14);
    EXPECT_FALSE(Equipment().MergeStacks(13, &person, 14)) << "other items";
    EXPECT_EQ(0, world.Asserts());
}

TEST_F(EquipmentSystemTest, NoSlotIsReportedAndChangesNothing)
{
    Put("relic", 13, 2);
    Put("relic", 14, 3);
    const std::vector<std::string> held = Contents();
    // The lambdas capture nothing, so they convert to plain function pointers; the system and the
    // person are handed in as arguments instead.
    const struct
    {
        const char* call;
        bool (*run)(EquipmentSystem&, Person&);
    } cases[] = {
        {"create",
         [](EquipmentSystem& e, Person& p) {
             // This call returns a pointer, so it is compared with null to fit the table's bool.
             // The other calls already return one.
             return e.CreateItemInSlot(&p, "relic", ItemType_MissionItem, EquipmentType_None, EquipmentSlot_None, 1,
                                       false) != nullptr;
         }},
        {"merge into", [](EquipmentSystem& e, Person& p) { return e.MergeStacks(EquipmentSlot_None, &p, 14); }},
        {"merge from", [](EquipmentSystem& e, Person& p) { return e.MergeStacks(13, &p, EquipmentSlot_None); }},
        {"swap", [](EquipmentSystem& e, Person& p) { return e.SwapSlots(EquipmentSlot_None, &p, 13); }},
        {"swap with", [](EquipmentSystem& e, Person& p) { return e.SwapSlots(13, &p, EquipmentSlot_None); }},
    };
    for (const auto& c : cases)
    {
        // The counter keeps growing over the cases, so it is read anew before each call and one
        // more is expected after it.
        const int asserts = world.Asserts();
        EXPECT_FALSE(c.run(Equipment(), person)) << c.call;
        EXPECT_EQ(asserts + 1, world.Asserts()) << c.call;
        EXPECT_EQ(held, Contents()) << c.call;
    }
}

TEST_F(EquipmentSystemTest, EquippingMovesBetweenTheInventoryAndTheItemsOwnSlots)
{
    Item* carbine = Put("carbine", 13);
    Put("launcher", EquipmentSlot_Weapon1);
    // Slot 1 holds the launcher, so the carbine has to go on to slot 2.
    Equipment().ToggleEquip(carbine, &person);
    EXPECT_EQ(carbine, Equipment().GetItemInSlot(&person, EquipmentSlot_Weapon2)) << "the first free weapon slot";
    Equipment().ToggleEquip(carbine, &person);
    EXPECT_EQ(carbine, Equipment().GetItemInSlot(&person, 13));

    Put("carbine", EquipmentSlot_Weapon2);
    Put("carbine", EquipmentSlot_Weapon3);
    // With all three weapon slots taken, toggling neither swaps a gun out nor asserts: the carbine
    // simply stays in 13.
    Equipment().ToggleEquip(carbine, &person);
    EXPECT_EQ(carbine, Equipment().GetItemInSlot(&person, 13)) << "no weapon slot free";
    EXPECT_EQ(0, world.Asserts());
}

TEST_F(EquipmentSystemTest, QueriesAndDeletionsFindItemsByNameAndMission)
{
    Put("med", EquipmentSlot_Belt1, 3);
    Put("med", 15, 2);
    Put("core", 13);
    Put("core", 14);
    Put("carbine", EquipmentSlot_Weapon1);
    // The count adds up units over all slots, belt and inventory alike: 3 + 2 = 5, not two stacks.
    EXPECT_EQ(5, Equipment().CountItems(&person, "med"));
    EXPECT_EQ(1, Equipment().CountEquipment(&person));
    // The flag leaves the belt out of the search. Without that, the stack in belt slot 1 would
    // come first and the answer would be 5 rather than 15.
    EXPECT_EQ(15, Equipment().GetSlotOfItem(&person, Equipment().FindItem(&person, "med", true)));
    EXPECT_TRUE(Equipment().IsStackFull(ItemFactory::Get()->FindStim("med"), &person)) << "three stims at most";
    EXPECT_FALSE(Equipment().IsStackFull(ItemFactory::Get()->FindStim("haste"), &person));

    // Both cores carry mission 7, so one call has to remove both and not stop at the first.
    Equipment().DeleteMissionItems(&person, 7);
    EXPECT_EQ(nullptr, Equipment().FindItem(&person, "core", false));
    Equipment().RemoveAllStims(&person);
    EXPECT_EQ((std::vector<std::string>{"1 carbine x1"}), Contents());
    Item* carbine = Equipment().GetItemInSlot(&person, EquipmentSlot_Weapon1);
    // DeleteItem takes the pointer by reference and sets it to null, so the caller is not left
    // with a dangling one. It therefore needs a named variable here.
    EXPECT_TRUE(Equipment().DeleteItem(&person, carbine, EquipmentSlot_Weapon1));
    EXPECT_EQ(nullptr, carbine);
    EXPECT_TRUE(Contents().empty());
    EXPECT_EQ(0, world.Asserts());
}
