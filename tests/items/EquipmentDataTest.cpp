// A person's equipment and possessions: what is saved, what a save restores,
// what a new person copies from its template, and what a bad save does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/XML.h"
#include "items/EquipmentData.h"
#include "items/ItemFactory.h"
#include "items/MissionItem.h"
#include "items/PossessionData.h"
#include "objects/Person.h"
#include "support/ObjectWorld.h"
#include "support/TestItems.h"

namespace
{
// The carbine's 20 rounds are the ammunition that the tests below expect whenever a gun does not
// take its count from a save.
const char* const kEquipmentDataItems = R"(<items>
  <gun><name>carbine</name><description>d</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><max_ammo>20</max_ammo><ammo>20</ammo><fire_type>Bullet</fire_type><fire_delay>1</fire_delay><damage>10</damage><damage_type>Impact</damage_type><sound_impact>hit.ogg</sound_impact><sound_impact_vol>0.5</sound_impact_vol><sound_dist_impact_full_vol>5</sound_dist_impact_full_vol><bullet_desc>bolt</bullet_desc><speed>100</speed><range>100</range></weapon_stats></gun>
  <armor><name>vest</name><description>d</description><item_type>equipment</item_type><cost>1</cost>
    <base_health_multiplier>0.5</base_health_multiplier></armor>
  <stim><name>med</name><description>d</description><item_type>stim</item_type><cost>1</cost></stim>
  <kit><name>turret kit</name><description>d</description><item_type>kit</item_type><cost>1</cost>
    <constructed_object_template>gun post</constructed_object_template>
    <constructed_object_type>Device</constructed_object_type><allowed_scene>landscape</allowed_scene>
    <creation_offset>0 0 2</creation_offset><align_with_ground>true</align_with_ground></kit>
</items>)";

// A save keeps items as four parallel lists, and LoadXML puts together what stands at the same
// position in each. One call adds one element to every list, so entries strung together stay in
// step.
std::string Entry(const std::string& name, const std::string& slot, int count, int ammo)
{
    return "<item>" + name + "</item><slot>" + slot + "</slot><num_stacked>" + std::to_string(count) +
           "</num_stacked><ammo>" + std::to_string(ammo) + "</ammo>";
}

// Name, count and (for guns) ammunition of what each slot holds.
std::vector<std::string> Contents(const EquipmentData& data)
{
    std::vector<std::string> contents;
    for (const auto& entry : data.GetItems())
    {
        std::string text = std::to_string(entry.first) + " " + entry.second->GetName() + " x" +
                           std::to_string(entry.second->GetNumStacked());
        // Ammunition exists only in the Gun class, so the type is checked before the cast; casting
        // another item this way would be undefined behaviour.
        if (entry.second->GetEquipmentType() == EquipmentType_Gun)
            text += " ammo " + std::to_string(static_cast<const Gun&>(*entry.second).GetWeaponStats().GetAmmo());
        contents.push_back(text);
    }
    return contents;
}

// For well-formed text written in the tests; the error object is there because ParseDocument asks
// for one.
XmlElement Parse(const std::string& text)
{
    xmlp::ParseError error;
    return xmlp::ParseDocument(text, error);
}

// The world is declared before the person, so it is set up first and destroyed last. Its assertion
// count lets a test check that loading raised none, or exactly the number expected.
class EquipmentDataTest : public ::testing::Test
{
protected:
    void SetUp() override { LoadTestItems(kEquipmentDataItems); }
    ObjectWorld world;
    Person person;
};
}

// Nothing is written for empty slots, default selections or zero credits.
TEST_F(EquipmentDataTest, AnEmptyPersonSavesEmptyElements)
{
    EXPECT_EQ(0, person.GetEquipmentData()->SaveXML("equipment_data").CountAllChildren());
    EXPECT_EQ(0, person.GetPossessionData()->SaveXML("possession_data").CountAllChildren());
    EXPECT_EQ(0, world.Asserts());
}

TEST_F(EquipmentDataTest, WhatIsSavedComesBackTheSame)
{
    EquipmentData& data = *person.GetEquipmentData();
    data.LoadXML(Parse("<equipment_data>" + Entry("carbine", "weapon 2", 1, 7) + Entry("vest", "body", 1, 0) +
                       Entry("med", "belt 3", 4, 0) + Entry("turret kit", "inventory 5", 2, 0) +
                       "<selected_weapon_slot>weapon 2</selected_weapon_slot>"
                       "<selected_belt_slot>belt 3</selected_belt_slot>"
                       "<construction_kit>turret kit</construction_kit></equipment_data>"));
    // The leading numbers are the slots behind the saved names: weapon 2 is 2, body 4, belt 3 is 7
    // and inventory 5 is 17.
    const std::vector<std::string> expected = {"2 carbine x1 ammo 7", "4 vest x1", "7 med x4", "17 turret kit x2"};
    // Stops the test if the first load went wrong, because the copy below is compared with the
    // same list.
    ASSERT_EQ(expected, Contents(data));
    ASSERT_NE(nullptr, data.GetConstructionKit());

    PossessionData& owned = *person.GetPossessionData();
    owned.AddCredits(250);
    owned.SetShipMID(1201);
    const XmlElement savedOwned = owned.SaveXML("possession_data");
    const XmlElement saved = data.SaveXML("equipment_data");

    Person other;
    other.GetEquipmentData()->LoadXML(saved);
    other.GetPossessionData()->LoadXML(savedOwned);
    EXPECT_EQ(expected, Contents(*other.GetEquipmentData()));
    EXPECT_EQ(EquipmentSlot_Weapon2, other.GetEquipmentData()->GetSelectedWeaponSlot());
    EXPECT_EQ(7, other.GetEquipmentData()->GetSelectedBeltSlot());
    // The kit under construction is the factory's own object, not the stack of two in the
    // inventory, so the pointers must be equal.
    EXPECT_EQ(ItemFactory::Get()->FindKit("turret kit"), other.GetEquipmentData()->GetConstructionKit());
    EXPECT_EQ(250, other.GetPossessionData()->GetCredits());
    EXPECT_EQ(MID(1201), other.GetPossessionData()->GetShipMID());
    EXPECT_EQ(0, world.Asserts());
}

// With -1 the gun keeps its template's 20 rounds, while 0 is a real count and leaves it empty. The
// 9 saved for the stim has no meaning and is passed over without an assertion.
TEST_F(EquipmentDataTest, SavedAmmunitionReplacesTheTemplatesUnlessItIsMinusOne)
{
    EquipmentData& data = *person.GetEquipmentData();
    data.LoadXML(Parse("<equipment_data>" + Entry("carbine", "weapon 1", 1, -1) + Entry("carbine", "weapon 2", 1, 0) +
                       Entry("med", "belt 1", 2, 9) + "</equipment_data>"));
    EXPECT_EQ((std::vector<std::string>{"1 carbine x1 ammo 20", "2 carbine x1 ammo 0", "5 med x2"}), Contents(data));
    EXPECT_EQ(0, world.Asserts());
}

TEST_F(EquipmentDataTest, ABadSaveLoadsWhatItCanAndSaysWhatItDropped)
{
    struct Case
    {
        const char* name;
        std::string xml;
        std::vector<std::string> loaded;
        // The exact number, so an additional assertion fails the case as well as a missing one.
        int asserts;
        const char* logged;
    };
    // In the first row there are three items and slots but two counts and ammunition values, so
    // the vest at the third position is dropped. In the last row a stack of 0 is not dropped but
    // loaded as 1.
    const Case cases[] = {
        {"lists of unequal length: only the positions all four hold",
         Entry("carbine", "weapon 1", 1, 3) + Entry("med", "belt 1", 2, 0) + "<item>vest</item><slot>body</slot>",
         {"1 carbine x1 ammo 3", "5 med x2"},
         1,
         "differ in length"},
        {"a name without a template",
         Entry("nothing", "weapon 1", 1, 0) + Entry("med", "belt 1", 2, 0),
         {"5 med x2"},
         2,
         "saved item \"nothing\" names no template"},
        {"one slot twice: the later item holds it",
         Entry("med", "belt 1", 2, 0) + Entry("vest", "belt 1", 1, 0),
         {"5 vest x1"},
         1,
         nullptr},
        {"an empty stack", Entry("med", "belt 1", 0, 0), {"5 med x1"}, 1, "has a stack of 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new person for each case, so that items loaded by one case cannot appear in the next.
        // The world and its assertion count are shared, hence the difference taken below.
        Person fresh;
        const int before = world.Asserts();
        fresh.GetEquipmentData()->LoadXML(Parse("<equipment_data>" + c.xml + "</equipment_data>"));
        EXPECT_EQ(c.loaded, Contents(*fresh.GetEquipmentData()));
        EXPECT_EQ(before + c.asserts, world.Asserts());
        if (c.logged)
        {
            EXPECT_NE(std::string::npos, world.LogText().find(c.logged));
        }
    }
}

// The gun is made anew: the template person's carbine has 2 rounds, the copy's has 20. Stack size,
// selected weapon slot and credits carry over, while the construction kit and the vehicle's MID do
// not.
TEST_F(EquipmentDataTest, ANewPersonGetsFreshCopiesOfItsTemplatesItems)
{
    Person tmpl;
    EquipmentData& data = *tmpl.GetEquipmentData();
    data.LoadXML(Parse("<equipment_data>" + Entry("carbine", "weapon 3", 1, 2) + Entry("med", "belt 2", 3, 0) +
                       "<selected_weapon_slot>weapon 3</selected_weapon_slot>"
                       "<construction_kit>turret kit</construction_kit></equipment_data>"));
    tmpl.GetPossessionData()->AddCredits(40);
    tmpl.GetPossessionData()->SetVehicleMID(1300);

    EquipmentData copy(data, &person);
    EXPECT_EQ((std::vector<std::string>{"3 carbine x1 ammo 20", "6 med x3"}), Contents(copy))
        << "a gun comes with its template's ammunition";
    EXPECT_NE(data.GetItem(3), copy.GetItem(3));
    EXPECT_EQ(EquipmentSlot_Weapon3, copy.GetSelectedWeaponSlot());
    EXPECT_EQ(nullptr, copy.GetConstructionKit());
    // Items are looked up by identity, not by name. The copy holds a carbine too, but not this
    // one, and 0 means that it sits in no slot.
    EXPECT_EQ(0, copy.GetSlotOfItem(data.GetItem(3))) << "not its item";

    PossessionData owned(*tmpl.GetPossessionData(), &person);
    EXPECT_EQ(40, owned.GetCredits());
    EXPECT_EQ(MID(0), owned.GetVehicleMID());
    EXPECT_EQ(0, world.Asserts());
}

// A body slot is no weapon slot, and a weapon slot is no belt slot. Each call asserts once and
// leaves the selection on the first slot of its own group.
TEST_F(EquipmentDataTest, SelectionsOutsideTheirSlotsAreRefused)
{
    EquipmentData& data = *person.GetEquipmentData();
    data.SetSelectedWeaponSlot(EquipmentSlot_Body);
    data.SetSelectedBeltSlot(EquipmentSlot_Weapon2);
    EXPECT_EQ(EquipmentSlot_Weapon1, data.GetSelectedWeaponSlot());
    EXPECT_EQ(EquipmentSlot_Belt1, data.GetSelectedBeltSlot());
    EXPECT_EQ(2, world.Asserts());
}

// AddItemToSlot owns what it is given, so the displaced item has to be deleted. The replacement
// goes in all the same, at the price of one assertion.
TEST_F(EquipmentDataTest, AnItemPutOverAnotherTakesTheSlotAndTheOldOneIsFreed)
{
    // An item that tells when it goes.
    struct Watched : MissionItem
    {
        // The flag lives outside the item, since it is read after the item has been freed.
        explicit Watched(bool& gone) : m_gone(gone) {}
        ~Watched() override { m_gone = true; }
        bool& m_gone;
    };
    bool gone = false;
    EquipmentData& data = *person.GetEquipmentData();
    data.AddItemToSlot(EquipmentSlot_Inventory1, std::make_unique<Watched>(gone));
    std::unique_ptr<Item> replacement = std::make_unique<MissionItem>();
    // Taken before the move, which leaves the unique_ptr empty.
    const Item* newcomer = replacement.get();
    data.AddItemToSlot(EquipmentSlot_Inventory1, std::move(replacement));
    EXPECT_TRUE(gone);
    EXPECT_EQ(newcomer, data.GetItem(EquipmentSlot_Inventory1));
    EXPECT_EQ(1, world.Asserts()) << "only a caller that did not check the slot does this";
}
