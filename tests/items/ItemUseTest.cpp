// Using items: stims from a stack, items that work once on a planet, skill
// items with their cooldown, refusals that consume nothing, what a
// picked-up rune does for the watched player only, and the stim belt on the
// HUD following the selection and the slots a rune opens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EnumMap.h"
#include "core/TextDirectory.h"
#include "items/EffectKinds.h"
#include "items/EffectSystem.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/ItemFactory.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/SkillDirectory.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "story/IntroSystem.h"
#include "screens/UITextMessage.h"
#include "support/TestSystems.h"
#include "support/ItemPlayer.h"
#include "support/PersonHudWorld.h"
#include "support/TestItems.h"
#include "ui/UISystem.h"

namespace
{
// Uses items through EquipmentSystem::UseItem and checks the effect, the stack left over, the
// message shown and the asserts raised. ItemUse builds the world, loads the XML below and adds the
// player; Put places an item, and helpers such as CountAt, Guarded and Message read the outcome
// back. The systems involved are singletons, so what a test changes there goes beyond its own
// objects. Putting an item in a slot also runs the pick-up steps, which the rune test relies on.
const char* const kItemUseItems = R"(<items>
  <stim><name>guard stim</name><description>d</description><item_type>stim</item_type><cost>1</cost>
    <usage_effect>guard</usage_effect><destroyed_on_use>true</destroyed_on_use></stim>
  <stim><name>broken stim</name><description>d</description><item_type>stim</item_type><cost>1</cost>
    <usage_effect>no such effect</usage_effect><destroyed_on_use>true</destroyed_on_use></stim>
  <stim><name>beacon</name><description>d</description><item_type>stim</item_type><cost>1</cost>
    <usage_effect>guard</usage_effect><usable_once_per_landscape>true</usable_once_per_landscape></stim>
  <mission_item><name>data core</name><description>d</description><item_type>mission item</item_type><cost>1</cost>
    <destroyed_on_use>true</destroyed_on_use></mission_item>
  <skill_item><name>link</name><description>d</description><item_type>skill</item_type><cost>1</cost>
    <associated_skill>Linking</associated_skill></skill_item>
  <rune><name>sun rune</name><description>d</description><item_type>rune</item_type><cost>1</cost>
    <uses_invoke_power_action>true</uses_invoke_power_action>
    <acquire_story_flag>Tutorial_TalkedToTrainer</acquire_story_flag>
    <acquire_story_flag>Tutorial_ChallengeRaceDone</acquire_story_flag>
    <auto_equip_on_pick_up>true</auto_equip_on_pick_up></rune>
  <rune><name>moon rune</name><description>d</description><item_type>rune</item_type><cost>1</cost>
    <acquire_story_flag>Tutorial_ChallengeShootDone</acquire_story_flag>
    <auto_equip_on_pick_up>false</auto_equip_on_pick_up></rune>
</items>)";

// The single effect known here. Its type Armor is what Guarded looks for, and the broken stim
// names an ID that is missing from this list.
const char* const kEffects = R"(<effects>
    <effect><ID>guard</ID><type>Armor</type><modifier>2</modifier><duration>10</duration></effect>
</effects>)";

// Linking is the skill that the link item names; its 60 s set the times in the cooldown test.
const char* const kItemUseSkills = R"(<skills>
    <skill><name>Linking</name><description>d</description><icon>i</icon><icon_disabled>i</icon_disabled>
        <ui_slot>s</ui_slot><usage_reset_period>60</usage_reset_period></skill>
</skills>)";

// A plain class and not a fixture, so that the same set-up serves the landscape tests and the one
// that needs a station.
class ItemUse
{
public:
    // The items, effects and skills are loaded before the player is added and before a test can
    // create an item from them.
    explicit ItemUse(int kind) : m_world(kind)
    {
        LoadTestItems(kItemUseItems);
        EffectSystem::Get()->LoadXML(ParseXml(kEffects));
        SkillDirectory::Get()->LoadXML(ParseXml(kItemUseSkills));
        m_world.LoadUsages();
        m_player = AddItemPlayer(m_world, Faction_Ostravine);
    }

    static EquipmentSystem& Equipment() { return *EquipmentSystem::Get(); }
    // Creates the item with the types of its own template, for the player if no person is given.
    // The name must belong to a loaded template, since the result of the lookup is used unchecked.
    // The slot is where the item is put first; a rune that equips itself ends up elsewhere.
    Item* Put(const std::string& name, int slot, int count = 1, Person* person = nullptr)
    {
        const Item* tmpl = ItemFactory::Get()->FindTemplate(name);
        return Equipment().CreateItemInSlot(person ? person : m_player, name, tmpl->GetItemType(),
                                            tmpl->GetEquipmentType(), slot, count, false);
    }
    // An empty slot counts as 0, so a 0 alone does not tell whether the item is gone; the tests
    // look at the slot itself for that.
    int CountAt(int slot, Person* person = nullptr) const
    {
        const Item* item = (person ? person : m_player)->GetEquipmentData()->GetItem(slot);
        return item ? item->GetNumStacked() : 0;
    }
    bool Guarded(const Person* person) const { return EffectSystem::Get()->HasEffect(person, EffectType_Armor); }
    // Gives an empty string while no message is up, which is how a test sees that a use went
    // through silently.
    std::string Message() const
    {
        auto* message = m_world.GetScreen<UITextMessage>();
        return message->IsActive() ? message->GetText() : "";
    }
    // The stim belt comes with the weapon display.
    static void ShowBelt()
    {
        UISystem::Get()->SetScreenActive(UIScreen_Weapon, true, false);
        // A failed ASSERT ends just this helper, which has to return void for it; the calling test
        // runs on.
        ASSERT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_StimBelt));
    }
    // Whether a window of belt slot k (1-8) shows.
    static bool BeltShows(int k, const std::string& part)
    {
        // Window names count the slots from 1, while the equipment slots count on from
        // EquipmentSlot_Belt1. A missing window is reported as a failure and not just as hidden,
        // so a test expecting a hidden window cannot pass because of a wrong name.
        CEGUI::Window* window = UISystem::FindWindow("StimBelt/Slot" + std::to_string(k) + "/" + part);
        EXPECT_NE(nullptr, window) << k << part;
        return window && window->isVisible();
    }
    // Builds the expected message from the text directory, so the tests hold no wording of their
    // own and a changed text does not break them.
    static std::string Text(const std::string& id, const std::string& token, const std::string& nameId)
    {
        std::string text = TextDirectory::Get()->LookupText(id);
        TextDirectory::Get()->InsertVarText(text, token, nameId);
        return text;
    }

    // Built with the kind of scene given to the constructor, before the constructor's body loads
    // anything.
    PersonHudWorld m_world;
    Person* m_player = nullptr;
};

class ItemUseTest : public ::testing::Test
{
protected:
    ItemUse use{Scene::KindLandscape};
};
}

// Covers both ends of using up a stack: 3 units become 2, and a stack of 1 leaves its slot empty.
TEST_F(ItemUseTest, AStimAppliesItsEffectAndUsesUpOneUnitOfItsStack)
{
    Item* stim = use.Put("guard stim", EquipmentSlot_Belt1, 3);
    ASSERT_TRUE(ItemUse::Equipment().UseItem(use.m_player, stim));
    EXPECT_TRUE(use.Guarded(use.m_player));
    EXPECT_EQ(2, use.CountAt(EquipmentSlot_Belt1));

    // The last unit leaves its slot, for a person nobody watches too.
    Person* other = use.m_world.Add(Faction_Zid, Ogre::Vector3(5.0f, 0.0f, 0.0f));
    // The same stim for someone other than the player, from the pack and not the belt: use depends
    // on neither.
    Item* last = use.Put("guard stim", EquipmentSlot_Inventory1, 1, other);
    ASSERT_TRUE(ItemUse::Equipment().UseItem(other, last));
    EXPECT_TRUE(use.Guarded(other));
    // The slot holds no item at all, rather than one with a stack of 0.
    EXPECT_EQ(nullptr, other->GetEquipmentData()->GetItem(EquipmentSlot_Inventory1));
    EXPECT_EQ(0, use.m_world.NewAsserts());
}

// The stim is marked destroyed_on_use, so keeping both units shows that the unit is taken only
// once the effect has started.
TEST_F(ItemUseTest, AStimWhoseEffectCannotStartIsNotUsedUp)
{
    Item* stim = use.Put("broken stim", EquipmentSlot_Belt1, 2);
    EXPECT_FALSE(ItemUse::Equipment().UseItem(use.m_player, stim));
    EXPECT_EQ(2, use.CountAt(EquipmentSlot_Belt1));
    EXPECT_FALSE(use.Guarded(use.m_player));
}

// The beacon has no destroyed_on_use, so its stack of 1 stays through the accepted use as well as
// the refused one.
TEST_F(ItemUseTest, AnItemThatWorksOncePerPlanetIsRefusedTheSecondTime)
{
    Item* beacon = use.Put("beacon", EquipmentSlot_Belt1);
    ASSERT_TRUE(ItemUse::Equipment().UseItem(use.m_player, beacon));
    EXPECT_TRUE(use.Guarded(use.m_player));
    EXPECT_EQ("", use.Message());

    EXPECT_FALSE(ItemUse::Equipment().UseItem(use.m_player, beacon));
    EXPECT_EQ(ItemUse::Text("ITEM_ACTIVATE_ONCE_PER_PLANET_ONLY", "$ITEM$", "beacon"), use.Message());
    // If the token were replaced neither in the message nor in the expected text, the two would
    // still be equal; this check catches that.
    EXPECT_EQ(std::string::npos, use.Message().find("$ITEM$"));
    EXPECT_EQ(1, use.CountAt(EquipmentSlot_Belt1)) << "kept, never used up";
}

// Refused at the very first use, because of the kind of scene, and with another message than the
// one for a second use.
TEST(ItemUseAwayFromPlanets, AnItemThatWorksOncePerPlanetIsRefusedInAStation)
{
    ItemUse use(Scene::KindStation);
    Item* beacon = use.Put("beacon", EquipmentSlot_Belt1);
    EXPECT_FALSE(ItemUse::Equipment().UseItem(use.m_player, beacon));
    EXPECT_FALSE(use.Guarded(use.m_player));
    EXPECT_EQ(ItemUse::Text("ITEM_ACTIVATE_PLANET_ONLY", "$ITEM$", "beacon"), use.Message());
}

// Counted from the first use, the tries come at 30 s, 60 s and 60.01 s. The first two are refused
// and the third works, so the skill is ready when more than its 60 s have passed, not at 60
// exactly.
TEST_F(ItemUseTest, ASkillItemWaitsForItsSkillToReset)
{
    Item* link = use.Put("link", EquipmentSlot_Belt1);
    ASSERT_TRUE(ItemUse::Equipment().UseItem(use.m_player, link));
    // One single frame of 30 s, so half the reset period passes in one step.
    use.m_world.Frames(1, 30.0f);
    EXPECT_FALSE(ItemUse::Equipment().UseItem(use.m_player, link));
    EXPECT_EQ(ItemUse::Text("WAIT_FOR_SKILL_RESET", "$SKILL$", "Linking"), use.Message());
    use.m_world.Frames(1, 30.0f);
    EXPECT_FALSE(ItemUse::Equipment().UseItem(use.m_player, link)) << "ready only after more than 60 s";
    use.m_world.Frames(1, 0.01f);
    EXPECT_TRUE(ItemUse::Equipment().UseItem(use.m_player, link));
    // Without destroyed_on_use the item is still there after two successful uses.
    EXPECT_EQ(1, use.CountAt(EquipmentSlot_Belt1));
}

TEST_F(ItemUseTest, AMissionItemAwayFromItsTargetIsRefusedWithTheMissionsTitle)
{
    MissionSystem* missions = MissionSystem::Get();
    auto made = std::make_unique<Mission>(MissionType_Bounty, Faction_Ostravine);
    made->SetTitle("Bounty Hunt Vask");
    // The mission system takes ownership; the plain pointer kept here is good until
    // DeleteAllMissions.
    Mission* mission = missions->RegisterMission(std::move(made));
    Item* core = use.Put("data core", EquipmentSlot_Inventory1, 2);
    // The item refers to its mission by id, so it can outlive the mission, as the second half of
    // the test needs.
    core->SetAssociatedMission(static_cast<uint32_t>(mission->GetMissionId()));
    EXPECT_FALSE(ItemUse::Equipment().UseItem(use.m_player, core));
    std::string expected = TextDirectory::Get()->LookupText("MISSION_REQUIRED_FOR_ITEM");
    // The title is filled in through the mission system, as this text names the mission and not
    // the item.
    TextDirectory::InsertVar(expected, "$MISSION$", missions->GetMissionTitle(mission));
    EXPECT_EQ(expected, use.Message());
    EXPECT_EQ(std::string::npos, use.Message().find("$MISSION$"));
    EXPECT_EQ(2, use.CountAt(EquipmentSlot_Inventory1)) << "nothing is used up";

    // An item of a mission that is gone is refused too.
    missions->DeleteAllMissions();
    const int asserts = use.m_world.NewAsserts();
    // The id on the item now leads to no mission. The use is refused, one assert is raised, and
    // the stack of 2 is still whole although the item is marked destroyed_on_use.
    EXPECT_FALSE(ItemUse::Equipment().UseItem(use.m_player, core));
    EXPECT_EQ(asserts + 1, use.m_world.NewAsserts()) << "a missing mission is a fault of the data, told once";
    EXPECT_EQ(2, use.CountAt(EquipmentSlot_Inventory1));
    // The mission system is shared, so its state is reset before another test runs.
    missions->ResetState();
}

// The rune's uses_invoke_power_action turns the use into a request in the user's action data; the
// test checks the request, not the action itself.
TEST_F(ItemUseTest, AnItemOfPowerMakesItsUserInvokeIt)
{
    Item* rune = use.Put("sun rune", EquipmentSlot_Inventory1);
    ASSERT_NE(nullptr, rune);
    ASSERT_TRUE(ItemUse::Equipment().UseItem(use.m_player, rune));
    EXPECT_TRUE(use.m_player->GetActionData()->IsActionRequested(ActionType_InvokePower));
}

TEST_F(ItemUseTest, ARunePickedUpByTheWatchedPlayerGoesOnTheBeltAndGivesItsFlags)
{
    // The pick-up's steps wait for the end of the game's start-up (whose
    // load screen captions find no overlay here).
    TestSystems::FinishStartUp();
    // Counted after the start-up, whose own asserts are not this test's concern.
    const int asserts = use.m_world.NewAsserts();
    ItemUse::ShowBelt();
    // The second slot has to be closed beforehand, or seeing it later would prove nothing about
    // the rune.
    ASSERT_FALSE(ItemUse::BeltShows(2, "SizerWidget"));
    // Asked for in the pack, yet found on the belt below, because this rune has
    // auto_equip_on_pick_up set.
    Item* rune = use.Put("sun rune", EquipmentSlot_Inventory1);
    ASSERT_NE(nullptr, rune);
    // The rune opens a second belt slot and takes the highest one open.
    EXPECT_EQ(EquipmentSlot_Belt1 + 1, use.m_player->GetEquipmentData()->GetSlotOfItem(rune));
    EXPECT_TRUE(ItemUse::BeltShows(2, "SizerWidget")) << "the shown belt opens the slot at once";
    EXPECT_FALSE(ItemUse::BeltShows(3, "SizerWidget"));
    // A reference to the player's live data, so the flag of the second rune shows in it as well.
    const MissionData& flags = *use.m_player->GetMissionData();
    EXPECT_TRUE(flags.HasStoryFlag(1));
    EXPECT_TRUE(flags.HasStoryFlag(2));

    // This rune does not equip itself but still gives its flag, so the flags do not depend on
    // going to the belt.
    use.Put("moon rune", EquipmentSlot_Inventory1 + 1);
    EXPECT_NE(nullptr, use.m_player->GetEquipmentData()->GetItem(EquipmentSlot_Inventory1 + 1)) << "stays in the pack";
    EXPECT_TRUE(flags.HasStoryFlag(3));

    // The same rune given to someone who is not the watched player: it stays in the pack, and
    // neither of its flags is set.
    Person* other = use.m_world.Add(Faction_Zid, Ogre::Vector3(5.0f, 0.0f, 0.0f));
    use.Put("sun rune", EquipmentSlot_Inventory1, 1, other);
    EXPECT_NE(nullptr, other->GetEquipmentData()->GetItem(EquipmentSlot_Inventory1));
    EXPECT_FALSE(other->GetMissionData()->HasStoryFlag(1));
    EXPECT_FALSE(other->GetMissionData()->HasStoryFlag(2));
    EXPECT_EQ(asserts, use.m_world.NewAsserts());
}

TEST_F(ItemUseTest, TheShownBeltMarksTheSlotJustSelected)
{
    use.Put("guard stim", EquipmentSlot_Belt1);
    use.Put("link", EquipmentSlot_Belt1 + 2);
    ItemUse::ShowBelt();
    // Goes to the third slot and then back to the first, so the mark has to move and the old one
    // has to go out. The cast gives both list entries the type int, which the list needs.
    for (int slot : {EquipmentSlot_Belt1 + 2, int(EquipmentSlot_Belt1)})
    {
        ASSERT_TRUE(ItemUse::Equipment().SelectBeltSlot(use.m_player, slot));
        // The expected mark is the 1-based number of the slot: Belt1 + 2 gives k = 3, Belt1 gives
        // k = 1.
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(k == slot - EquipmentSlot_Belt1 + 1, ItemUse::BeltShows(k, "Indicator")) << slot << " " << k;
    }
}
