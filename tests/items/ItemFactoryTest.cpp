// Item kinds and the item factory: what each kind reads, where it may go,
// how templates are found and copied, and what a bad item file does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EnumMap.h"
#include "core/TextDirectory.h"
#include "core/XML.h"
#include "items/Effect.h"
#include "items/EffectSystem.h"
#include "items/ItemFactory.h"
#include "support/ObjectWorld.h"
#include "support/TestItems.h"

namespace
{
// There is at least one item for each element kind. The two runes differ in auto_equip_on_pick_up,
// the flag that decides whether a rune may go on the belt. "b tech" stands before "a tech" so that
// file order and name order disagree.
const char* const kItemFactoryItems = R"(<items>
  <armor><name>vest</name><description>d</description><item_type>equipment</item_type><cost>10</cost>
    <tech_level>3</tech_level><base_health_multiplier>0.5</base_health_multiplier></armor>
  <equipment><name>scanner</name><description>d</description><item_type>equipment</item_type><cost>1</cost></equipment>
  <gun><name>carbine</name><description>d</description><item_type>equipment</item_type><cost>1</cost>
    <primary_hand_mesh>Carbine.mesh</primary_hand_mesh>
    <weapon_stats><fire_type>Bullet</fire_type><max_ammo>20</max_ammo><ammo>20</ammo><fire_delay>1</fire_delay><damage>10</damage><damage_type>Impact</damage_type><sound_impact>hit.ogg</sound_impact><sound_impact_vol>0.5</sound_impact_vol><sound_dist_impact_full_vol>5</sound_dist_impact_full_vol><bullet_desc>bolt</bullet_desc><speed>100</speed><range>100</range></weapon_stats>
    <muzzle_flash_colour>1 0 0 1</muzzle_flash_colour></gun>
  <weapon><name>blade</name><description>d</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Melee</fire_type><fire_delay>1</fire_delay><damage>10</damage><damage_type>Impact</damage_type><sound_impact>hit.ogg</sound_impact><sound_impact_vol>0.5</sound_impact_vol><sound_dist_impact_full_vol>5</sound_dist_impact_full_vol></weapon_stats></weapon>
  <stim><name>med</name><description>d</description><item_type>stim</item_type><cost>1</cost></stim>
  <kit><name>turret kit</name><description>d</description><item_type>kit</item_type><cost>1</cost>
    <constructed_object_template>gun post</constructed_object_template>
    <constructed_object_type>Device</constructed_object_type>
    <allowed_scene>landscape</allowed_scene><allowed_scene>station</allowed_scene>
    <creation_offset>0 0 2</creation_offset><align_with_ground>true</align_with_ground></kit>
  <skill_item><name>link</name><description>d</description><item_type>skill</item_type><cost>1</cost>
    <associated_skill>Linking</associated_skill></skill_item>
  <rune><name>sun rune</name><description>d</description><item_type>rune</item_type><cost>1</cost>
    <acquire_story_flag>Tutorial_TalkedToTrainer</acquire_story_flag>
    <auto_equip_on_pick_up>true</auto_equip_on_pick_up></rune>
  <rune><name>shard</name><description>d</description><item_type>rune</item_type><cost>1</cost>
    <auto_equip_on_pick_up>false</auto_equip_on_pick_up></rune>
  <mission_item><name>core</name><description>d</description><item_type>mission item</item_type><cost>1</cost>
    <associated_mission>7</associated_mission></mission_item>
  <experimental_ship_tech><name>b tech</name><description>d</description><item_type>experimental ship tech</item_type>
    <cost>1</cost><experimental_ship_tech_type>BeamAccelerator</experimental_ship_tech_type></experimental_ship_tech>
  <experimental_ship_tech><name>a tech</name><description>d</description><item_type>experimental ship tech</item_type>
    <cost>1</cost><experimental_ship_tech_type>BeamAccelerator</experimental_ship_tech_type></experimental_ship_tech>
</items>)";

// Asks the item about each real slot in turn and lists those it accepts in ascending order. The
// "no slot" value is left out here and checked separately by the test.
std::vector<int> SlotsWhere(const Item& item)
{
    std::vector<int> slots;
    for (int slot = EquipmentSlot_Weapon1; slot < EquipmentSlot_Count; ++slot)
        if (item.CanGoInSlot(slot))
            slots.push_back(slot);
    return slots;
}

// Both ends are included: from 2 to 4 gives 2, 3, 4. A start above the end gives an empty list.
std::vector<int> Range(int from, int to)
{
    std::vector<int> slots;
    for (int slot = from; slot <= to; ++slot)
        slots.push_back(slot);
    return slots;
}

// The first list is taken by value and extended, so the caller's own stays as it was. Nothing is
// sorted: the lower slots must be passed first to match the ascending order of SlotsWhere.
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class ItemFactoryTest : public ::testing::Test
{
protected:
    // The world is a member and so already stands when the items are loaded.
    void SetUp() override { LoadTestItems(kItemFactoryItems); }
    ItemFactory& Factory() const { return *ItemFactory::Get(); }
    ObjectWorld world;
};
}

TEST_F(ItemFactoryTest, EachKindGoesOnlyWhereItsRulesAllow)
{
    const std::vector<int> inventory = Range(EquipmentSlot_Inventory1, EquipmentSlot_Inventory12);
    const std::vector<int> belt = Range(EquipmentSlot_Belt1, EquipmentSlot_Belt8);
    const std::vector<int> weapons = Range(EquipmentSlot_Weapon1, EquipmentSlot_Weapon3);
    // The two lists answer different questions: canGo is where the item may lie at all, inventory
    // included, while allowed holds just the slots it can be equipped to.
    struct Case
    {
        const char* name;
        std::vector<int> canGo;
        bool equippable;
        std::vector<int> allowed;
    };
    // The skill item is the odd one out: it may lie on the belt, yet it is not equippable, names
    // no allowed slots and is refused by the inventory. The shard, without auto-equip, behaves
    // like a mission item and not like the other rune.
    const Case cases[] = {
        {"vest", Join({EquipmentSlot_Body}, inventory), true, {EquipmentSlot_Body}},
        {"scanner", inventory, false, {}},
        {"carbine", Join(weapons, inventory), true, weapons},
        {"blade", Join(weapons, inventory), true, weapons},
        {"med", Join(belt, inventory), true, belt},
        {"turret kit", inventory, false, {}},
        {"link", belt, false, {}},
        {"sun rune", Join(belt, inventory), true, belt},
        {"shard", inventory, false, {}},
        {"core", inventory, false, {}},
        {"a tech", inventory, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A created copy is tested rather than the template, so the slot rules have to survive the
        // copying as well.
        const std::unique_ptr<Item> item = Factory().CreateItem(c.name);
        ASSERT_NE(nullptr, item);
        // The lists are compared whole, so a slot too many fails just as one too few does.
        EXPECT_EQ(c.canGo, SlotsWhere(*item));
        EXPECT_FALSE(item->CanGoInSlot(EquipmentSlot_None));
        EXPECT_EQ(c.equippable, item->IsEquippable());
        EXPECT_EQ(c.allowed, item->GetAllowedSlots());
    }
    EXPECT_EQ(0, world.Asserts());
}

TEST_F(ItemFactoryTest, TemplatesReadTheirKeysAndCopiesKeepTheirOwnState)
{
    // The Find calls return the factory's own template as a plain pointer, while the Create calls
    // return a new item that the caller owns.
    const Gun* carbine = Factory().FindGun("carbine");
    ASSERT_NE(nullptr, carbine);
    // The weapon stats in the file have no name of their own, so they must have taken over that of
    // the gun.
    EXPECT_EQ("carbine", carbine->GetWeaponStats().GetName());
    EXPECT_TRUE(carbine->HasPrimaryHandMesh());
    EXPECT_FALSE(carbine->HasSecondaryHandMesh()) << "no secondary mesh, no mesh in that hand";
    EXPECT_EQ(Ogre::ColourValue(1, 0, 0, 1), carbine->GetMuzzleFlashColour());
    // The file gives no flash size, so 1 is the default.
    EXPECT_FLOAT_EQ(1.0f, carbine->GetMuzzleFlashSize());
    // A template has no template of its own; a copy names the one it was made from.
    EXPECT_EQ(nullptr, carbine->GetTemplate());
    EXPECT_EQ(1, carbine->GetNumStacked()) << "no \"num_stacked\": one unit";

    std::unique_ptr<Gun> copy = Factory().CreateGun("carbine");
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(carbine, copy->GetTemplate());
    // One shot takes the copy from 20 to 19. If copies shared their stats with the template, every
    // gun made later would start with less ammunition.
    copy->GetWeaponStats().UseAmmo();
    EXPECT_EQ(19, copy->GetWeaponStats().GetAmmo());
    EXPECT_EQ(20, carbine->GetWeaponStats().GetAmmo()) << "the template is not touched";
    // Makes a new item of the same kind, not a clone of its present state: the used copy has 19
    // rounds, the new one starts at the template's 20.
    std::unique_ptr<Item> again = Factory().CreateItemLike(*copy);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(carbine, static_cast<Gun&>(*again).GetTemplate()) << "a copy of a copy names the template";
    EXPECT_EQ(20, static_cast<Gun&>(*again).GetWeaponStats().GetAmmo());

    const Kit* kit = Factory().FindKit("turret kit");
    ASSERT_NE(nullptr, kit);
    // The file lists two scenes, so one that is listed and one that is not are enough to test both
    // answers.
    EXPECT_TRUE(kit->IsAllowedInScene(GetEnum(EnumMap::SceneKind, "station")));
    EXPECT_FALSE(kit->IsAllowedInScene(GetEnum(EnumMap::SceneKind, "stellar")));
    // The file gives no separation; any value of 0 or below stands for no limit.
    EXPECT_LE(kit->GetMinSeparation(), 0.0f) << "no separation limit";
    EXPECT_EQ(Ogre::Vector3(0, 0, 2), kit->GetCreationOffset());

    const Rune* rune = Factory().FindRune("sun rune");
    ASSERT_NE(nullptr, rune);
    // The flag is written by name in the file and kept as its number, so the expected value is
    // looked up in the same map.
    EXPECT_EQ(std::vector<int>{GetEnum(EnumMap::StoryFlag, "Tutorial_TalkedToTrainer")}, rune->GetAcquireStoryFlags());
    std::unique_ptr<Rune> runeCopy = Factory().CreateRune("sun rune");
    // Neither this nor the stacking rule below is set in the item file, so both answers come from
    // the item's kind.
    EXPECT_TRUE(runeCopy->GetUseOnDoubleClick());
    EXPECT_FALSE(runeCopy->IsStackable());
    EXPECT_TRUE(Factory().CreateStim("med")->IsStackable());
    EXPECT_FALSE(Factory().CreateArmor("vest")->IsStackable());
    EXPECT_EQ(7u, Factory().FindMissionItem("core")->GetAssociatedMission());
    EXPECT_EQ(0, world.Asserts());
}

TEST_F(ItemFactoryTest, LookUpsSearchTheKindsInTheirOwnOrder)
{
    // One name as a gun and as armour: the look-up finds the gun, the
    // creator copies the armour.
    LoadTestItems(R"(<items>
      <gun><name>twin</name><description>d</description><item_type>equipment</item_type><cost>1</cost>
        <weapon_stats><fire_type>Bullet</fire_type><damage>1</damage><bullet_desc>bolt</bullet_desc><speed>1</speed><range>1</range>
          <fire_delay>1</fire_delay><damage_type>Impact</damage_type><sound_impact>hit.ogg</sound_impact><sound_impact_vol>0.5</sound_impact_vol><sound_dist_impact_full_vol>5</sound_dist_impact_full_vol></weapon_stats></gun>
      <armor><name>twin</name><description>d</description><item_type>equipment</item_type><cost>1</cost>
        <base_health_multiplier>1</base_health_multiplier></armor></items>)");
    // FindTemplate and CreateItem search the kinds in different orders, so one name used for two
    // kinds can give two different items. Names should therefore be unique across kinds wherever
    // both calls are used.
    const Item* found = Factory().FindTemplate("twin");
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(EquipmentType_Gun, found->GetEquipmentType());
    const std::unique_ptr<Item> made = Factory().CreateItem("twin");
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(EquipmentType_BodyArmor, made->GetEquipmentType());

    // The scanner and the link come from the first load in SetUp. Finding them here shows that
    // loading a second list adds to the factory and does not empty it.
    EXPECT_EQ(Factory().FindEquipment("scanner"), Factory().FindTemplateByType("scanner", ItemType_Equipment, 0));
    EXPECT_EQ(Factory().FindSkillItem("link"), Factory().FindTemplateByType("link", ItemType_Skill, 0));
    // Both ship techs have this type, so the type alone does not settle which one is returned.
    const ExperimentalShipTech* tech =
        Factory().FindExperimentalShipTechByType(GetEnum(EnumMap::ExperimentalShipTech, "BeamAccelerator"));
    ASSERT_NE(nullptr, tech);
    EXPECT_EQ("a tech", tech->GetName()) << "the first in name order";
    EXPECT_EQ(0, world.Asserts());

    // The flag says that a miss is expected, so null comes back without an assert. The same
    // look-up without it is the first of the three reports counted below.
    EXPECT_EQ(nullptr, Factory().FindStim("carbine", true)) << "a quiet miss";
    EXPECT_EQ(0, world.Asserts());
    EXPECT_EQ(nullptr, Factory().FindStim("carbine"));
    EXPECT_EQ(nullptr, Factory().CreateItem("nothing"));
    // The name exists, but as a stim; the type given here leads to no template, and that too is
    // reported.
    EXPECT_EQ(nullptr, Factory().FindTemplateByType("med", ItemType_Miscellaneous, 0));
    // One assert for each of the three misses above, and none from the quiet one.
    EXPECT_EQ(3, world.Asserts());
}

TEST_F(ItemFactoryTest, AnItemOfTheWrongTypeForItsElementIsNamedAndLeftOut)
{
    // Read after SetUp, so the difference covers this load alone.
    const int before = world.Asserts();
    LoadTestItems(R"(<items>
      <stim><name>odd</name><description>d</description><item_type>kit</item_type><cost>1</cost></stim>
      <stim><name>med</name><description>d</description><item_type>stim</item_type><cost>2</cost></stim></items>)");
    // One report is for the item whose type does not fit its element, the other for "med", which
    // SetUp had already loaded.
    EXPECT_EQ(before + 2, world.Asserts());
    EXPECT_NE(std::string::npos, world.LogText().find("item \"odd\" is a \"stim\" but its item_type is \"kit\""));
    // The item must be missing under both kinds, the one its element names and the one its
    // item_type names. The quiet form is used so that these misses add no asserts.
    EXPECT_EQ(nullptr, Factory().FindStim("odd", true));
    EXPECT_EQ(nullptr, Factory().FindKit("odd", true));
    EXPECT_NE(std::string::npos, world.LogText().find("item \"med\" is listed twice"));
    // The first load gave a cost of 1 and this one 2, so the value shows which template was kept.
    EXPECT_EQ(2, Factory().FindStim("med")->GetCost()) << "the later template wins";
}

// A plain test without the fixture, so the short test list is not loaded and the names below can
// come only from the game's own file.
TEST(ItemFile, TheGamesItemFileLoadsEveryKindWithoutAReport)
{
    ObjectWorld world;
    ItemFactory& factory = *ItemFactory::Get();
    // The source directory is a string set by the build, so the test finds the file whatever
    // directory it is run from.
    factory.LoadXML(XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/item.xml", "items"));
    // Problems in the file are reported as asserts while loading, so a count of zero covers all
    // its entries. On failure the log is printed and names the item at fault.
    EXPECT_EQ(0, world.Asserts()) << world.LogText();
    // The look-ups from here on are spot checks, one or more for each kind, of names that other
    // data refers to. Renaming an item in the file means changing it there and here.
    EXPECT_NE(nullptr, factory.FindGun("pulse rifle", true)) << "persons carry it";
    EXPECT_NE(nullptr, factory.FindStim("med stim", true)) << "shops sell it";
    EXPECT_NE(nullptr, factory.FindStim("Stim Capsule: Nano-Surgery", true));
    EXPECT_NE(nullptr, factory.FindKit("Turret Kit", true));
    EXPECT_EQ("ZidConstructedTurret", factory.FindKit("Turret Kit")->GetConstructedObjectTemplate());
    EXPECT_NE(nullptr, factory.FindArmor("padded vest", true));
    EXPECT_NE(nullptr, factory.FindWeapon("combat blade", true));
    EXPECT_NE(nullptr, factory.FindSkillItem("Tactical Link", true));
    EXPECT_NE(nullptr, factory.FindMissionItem("Sealed Data Core", true));
    EXPECT_TRUE(factory.FindRune("Ghost Rune")->IsAutoEquipOnPickUp());
    // The nightmares' fragments are mission items until four join into a rune.
    EXPECT_NE(nullptr, factory.FindMissionItem("Rune Fragment", true));
    EXPECT_EQ(nullptr, factory.FindRune("Rune Fragment", true));
    // If several techs share this type, the first by name is returned, so a new one with an
    // earlier name would change the answer.
    EXPECT_EQ(
        "Beam Accelerator Mk I",
        factory.FindExperimentalShipTechByType(GetEnum(EnumMap::ExperimentalShipTech, "BeamAccelerator"))->GetName());
}

// Every stim a sample vendor sells, and each the console's "buff" hands out,
// is an item of the game's file whose usage effect the effect file holds.
TEST(ItemFile, TheStimsSoldAndHandedOutAreItemsWithEffects)
{
    // The counter of this world is checked for each name and once more at the end, so a report
    // from any of the loads below fails the test as well.
    ObjectWorld world;
    const std::string sheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
    ItemFactory& factory = *ItemFactory::Get();
    factory.LoadXML(XML::OpenDocument(sheets + "item.xml", "items"));
    // Effects are loaded as well because a stim holds only the name of its usage effect, and that
    // name is looked up in the effect system below.
    EffectSystem::Get()->LoadTemplates(sheets + "effect.xml");
    TextDirectory& texts = *TextDirectory::Get();
    texts.LoadXML(XML::OpenDocument(sheets + "english_loc.xml", "text"));
    // The three fixed names stand for what the console hands out; the vendors' wares are appended
    // to them from the file.
    std::vector<std::string> stims = {"Stim Capsule: Nano-Surgery", "Stim Capsule: Speed", "Stim Capsule: Focus"};
    const XmlElement people = XML::OpenDocument(sheets + "person.xml", "people");
    // Walks down from each person to the shops and on to the wares. A person without a shop adds
    // nothing.
    for (const XmlElement person : people.Children("person"))
        for (const XmlElement shop : person.Children("shop_data"))
            for (const XmlElement ware : shop.Children("shop_item"))
            {
                const char* type = nullptr;
                const char* name = nullptr;
                // The name is read only for wares of type "stim", and a ware that lacks either
                // text is passed over. The text is copied into the list as a string.
                if (ware.GetChildText("type", type) && std::string(type) == "stim" && ware.GetChildText("item", name))
                    stims.push_back(name);
            }
    // More than the three fixed names means that at least one came from the file. Without this
    // check, a renamed element would leave the vendors untested and the test would still pass.
    ASSERT_GT(stims.size(), 3u) << "a vendor sells stims";
    // A stim sold by several vendors, or both sold and handed out, is simply checked again.
    for (const std::string& name : stims)
    {
        SCOPED_TRACE(name);
        const Stim* stim = factory.FindStim(name, true);
        // Stops the test here, as the next line reads the usage effect through this pointer.
        ASSERT_NE(nullptr, stim);
        EXPECT_NE(nullptr, EffectSystem::Get()->FindTemplate(stim->GetUsageEffect())) << stim->GetUsageEffect();
        // The shop and the belt show its name: a missing text asserts.
        const int before = world.Asserts();
        // The returned text is not used; what matters is whether the look-up raises the assert
        // counter.
        texts.LookupText(stim->GetName());
        EXPECT_EQ(before, world.Asserts()) << "no text for the name";
    }
    const Stim* focus = factory.FindStim("Stim Capsule: Focus", true);
    ASSERT_NE(nullptr, focus);
    // Goes one step further for this stim: its effect must not just exist but be of the matching
    // type.
    EXPECT_EQ(EffectType_Focus, EffectSystem::Get()->FindTemplate(focus->GetUsageEffect())->m_type);
    EXPECT_EQ(0, world.Asserts()) << world.LogText();
}
