// The equipment screen and the stim belt in the game's window (under Xvfb),
// worked with the mouse as a player works them: every drag and double click
// is made of X events the window's own mouse reads. Items dropped on slots
// move, stack, swap or are refused with their message; dragged off the
// panel they are thrown away only when they may be; the tutorial lets only
// the glowing item into the glowing slot until a second after its step was
// solved; a double click on a "Rune Fragment" counts the fragments held.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>
#include <OISInputManager.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/TextDirectory.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "missions/SkillSystem.h"
#include "core/TimeSystem.h"
#include "input/InputControl.h"
#include "input/InputSystem.h"
#include "screens/HangarWindow.h"
#include "screens/ScreenPointer.h"
#include "screens/UIDialog.h"
#include "screens/UIEquipment.h"
#include "screens/UITextMessage.h"
#include "story/TutorialSystem.h"
#include "support/TestItems.h"

namespace
{
const char* const kMouseDropItems = R"(<items>
  <gun><name>pistol</name><description>pistol</description><item_type>equipment</item_type><cost>40</cost>
    <weapon_stats><fire_type>Bullet</fire_type><max_ammo>12</max_ammo><ammo>12</ammo></weapon_stats></gun>
  <armor><name>vest</name><description>vest</description><item_type>equipment</item_type><cost>10</cost>
    <base_health_multiplier>0.5</base_health_multiplier></armor>
  <stim><name>med stim</name><description>med stim</description><item_type>stim</item_type><cost>1</cost></stim>
  <mission_item><name>relic</name><description>relic</description><item_type>mission item</item_type><cost>1</cost>
    <can_be_deleted>false</can_be_deleted></mission_item>
  <mission_item><name>Rune Fragment</name><description>fragment</description><item_type>mission item</item_type>
    <cost>1</cost></mission_item>
</items>)";

// The player on foot in Velmora Station with the belt on the HUD and the
// equipment screen open.
class EquipmentMouse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadTestItems(kMouseDropItems);
        xmlp::ParseError error;
        TextDirectory::Get()->LoadXML(xmlp::ParseDocument(
            "<text><ID>pistol</ID><english>pistol</english><ID>vest</ID><english>vest</english></text>", error));
        m_player = m_world.AddPlayerOnFoot();
        ASSERT_NE(m_player, nullptr);
        EquipmentSystem::Get()->RemoveAllItems(m_player);
        UISystem::Get()->SetScreenActive(UIScreen_Weapon, true, false);
    }
    void TearDown() override
    {
        TutorialSystem::Get()->SetSolvedFunction(0);
        Screen()->HideBlinkLights();
    }

    void Open()
    {
        UISystem::Get()->SetScreenActive(UIScreen_Equipment, true, true);
        m_world.Frames(40);
        ASSERT_TRUE(Screen()->IsActive());
    }
    static UIEquipment* Screen() { return UISystem::Get()->GetScreen<UIEquipment>(); }
    EquipmentData* Equipment() const { return m_player->GetEquipmentData(); }
    Item* Give(const char* name, int slot, int count = 1)
    {
        Item* item = EquipmentSystem::Get()->CreateItemInSlotByName(m_player, name, slot);
        if (item)
            item->SetNumStacked(count);
        Screen()->RefreshSlots();
        return item;
    }
    // Drags the item of a slot with the mouse and lets go over a point.
    void DragTo(int slot, const CEGUI::Vector2f& to) const
    {
        CEGUI::Window* item = Screen()->GetItemWindow(slot);
        ASSERT_NE(item, nullptr) << "no item in slot " << slot;
        m_world.Drag(hangartest::HangarWindow::Centre(item), to);
    }
    void Drag(int from, int to) const { DragTo(from, hangartest::HangarWindow::Centre(Screen()->GetSlotWindow(to))); }
    // The same drag made quickly: frames of 20 ms of both clocks.
    void QuickDrag(int from, int to) const
    {
        CEGUI::Window* item = Screen()->GetItemWindow(from);
        ASSERT_NE(item, nullptr) << "no item in slot " << from;
        const auto frame = [this] { m_world.Frame(0.02f); };
        ASSERT_TRUE(screenpointer::PointAt(hangartest::HangarWindow::Centre(item), frame));
        const CEGUI::Vector2f start = screenpointer::Pointer();
        const CEGUI::Vector2f end = hangartest::HangarWindow::Centre(Screen()->GetSlotWindow(to));
        SendDrag(static_cast<int>(std::lround(end.d_x - start.d_x)), static_cast<int>(std::lround(end.d_y - start.d_y)),
                 10, frame);
        frame();
    }
    // Two clicks on a slot's item, as quick as a hand's double click.
    void DoubleClick(int slot) const
    {
        CEGUI::Window* item = Screen()->GetItemWindow(slot);
        ASSERT_NE(item, nullptr) << "no item in slot " << slot;
        const CEGUI::Vector2f at = hangartest::HangarWindow::Centre(item);
        ASSERT_TRUE(m_world.PointAt(at));
        CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
        context.setMouseClickEventGenerationEnabled(true);
        SendClick(static_cast<int>(at.d_x), static_cast<int>(at.d_y));
        m_world.Frame();
        SendClick(static_cast<int>(at.d_x), static_cast<int>(at.d_y));
        m_world.Frames(2);
        context.setMouseClickEventGenerationEnabled(false);
    }
    static std::string Message()
    {
        auto* message = UISystem::Get()->GetScreen<UITextMessage>();
        return message->IsActive() ? message->GetText() : std::string();
    }
    static void ClearMessage() { UISystem::Get()->GetScreen<UITextMessage>()->SetActive(false, false); }
    std::string HeldItem(int slot) const
    {
        const Item* item = Equipment()->GetItem(slot);
        return item ? item->GetName() : "";
    }
    // The name of the item a slot's window shows, or "".
    static std::string WindowItem(int slot)
    {
        CEGUI::Window* window = Screen()->GetItemWindow(slot);
        if (!window)
            return "";
        const std::string name = window->getName().c_str();
        return name.substr(0, name.find(": Icon"));
    }

    // A pad plugged in, its ship scheme (which does not use the mouse) on.
    TestJoyStick* PlugPad()
    {
        m_factory = std::make_unique<TestJoyStickFactory>("Test pad", 6, 0, 11);
        InputSystem* input = InputSystem::Get();
        input->GetInputManager()->addFactoryCreator(m_factory.get());
        input->SetShipSchemeType(Scheme_ShipGamepad);
        input->ActivateShipControlScheme();
        // The input system looks for new devices every few seconds.
        m_world.Frames(static_cast<int>(InputSystem::kDeviceCheckInterval / 0.1f) + 2, 0.1f);
        return m_factory->Made();
    }

    // The factory outlives the world's input system, which closes the pad.
    std::unique_ptr<TestJoyStickFactory> m_factory;
    hangartest::HangarWindow m_world;
    Person* m_player = nullptr;
};
}

// Each drop does what the slots allow and says why not when it refuses;
// the windows follow the items.
TEST_F(EquipmentMouse, DropsMoveStackSwapOrAreRefusedWithTheirMessage)
{
    const struct
    {
        const char* what;
        const char* item;
        int count;
        const char* occupant;
        int occupantCount;
        int target;
        const char* message;
        const char* inSource;  // the item in the first inventory slot afterwards
        const char* inTarget;
        int targetCount;
    } cases[] = {
        {"back onto its own slot: silent", "pistol", 1, nullptr, 0, EquipmentSlot_Inventory1, "", "pistol", "pistol",
         1},
        {"a gun onto an empty weapon slot", "pistol", 1, nullptr, 0, EquipmentSlot_Weapon2, "", "", "pistol", 1},
        {"armour onto weapon 2", "vest", 1, nullptr, 0, EquipmentSlot_Weapon2, "vest cannot go in weapon slot 2.",
         "vest", "", 0},
        {"20 stims onto 15: too many, so they swap", "med stim", 20, "med stim", 15, EquipmentSlot_Inventory1 + 1,
         "A stack holds at most 30 units.", "med stim", "med stim", 20},
        {"5 stims onto 10 join them", "med stim", 5, "med stim", 10, EquipmentSlot_Inventory1 + 1, "", "", "med stim",
         15},
        {"a stim onto an armoured body slot", "med stim", 3, "vest", 1, EquipmentSlot_Body,
         "Those items cannot change places.", "med stim", "vest", 1},
        {"a stim onto the belt", "med stim", 4, nullptr, 0, EquipmentSlot_Belt1, "", "", "med stim", 4},
        {"a stim onto a belt slot that holds a stim of 10", "med stim", 4, "med stim", 10, EquipmentSlot_Belt1 + 1, "",
         "", "med stim", 14},
    };
    Open();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Give(c.item, EquipmentSlot_Inventory1, c.count);
        if (c.occupant)
            Give(c.occupant, c.target, c.occupantCount);
        ClearMessage();
        Drag(EquipmentSlot_Inventory1, c.target);
        EXPECT_EQ(Message(), c.message);
        EXPECT_EQ(HeldItem(EquipmentSlot_Inventory1), c.inSource);
        EXPECT_EQ(HeldItem(c.target), c.inTarget);
        if (c.targetCount > 0 && Equipment()->GetItem(c.target))
        {
            EXPECT_EQ(Equipment()->GetItem(c.target)->GetNumStacked(), c.targetCount);
        }
        EXPECT_EQ(WindowItem(EquipmentSlot_Inventory1), c.inSource);
        EXPECT_EQ(WindowItem(c.target), c.inTarget);
        Equipment()->RemoveAllItems();
        Screen()->RefreshSlots();
    }
}

// A stim dragged from the belt back into the inventory leaves the belt.
TEST_F(EquipmentMouse, AStimDraggedOffTheBeltGoesBackToTheInventory)
{
    Open();
    Give("med stim", EquipmentSlot_Belt1 + 2, 6);
    ASSERT_EQ(WindowItem(EquipmentSlot_Belt1 + 2), "med stim");
    Drag(EquipmentSlot_Belt1 + 2, EquipmentSlot_Inventory1 + 3);
    EXPECT_EQ(HeldItem(EquipmentSlot_Belt1 + 2), "");
    EXPECT_EQ(HeldItem(EquipmentSlot_Inventory1 + 3), "med stim");
    EXPECT_EQ(WindowItem(EquipmentSlot_Belt1 + 2), "");
    EXPECT_EQ(WindowItem(EquipmentSlot_Inventory1 + 3), "med stim");
}

// Off the panel an item that may not be thrown away stays with its message;
// another is thrown away once the question is answered with Discard.
TEST_F(EquipmentMouse, DraggedOffThePanelOnlyADeletableItemIsDiscarded)
{
    Open();
    Give("relic", EquipmentSlot_Inventory1);
    Give("pistol", EquipmentSlot_Inventory1 + 1);
    const CEGUI::Vector2f outside(6.0f, 6.0f);
    DragTo(EquipmentSlot_Inventory1, outside);
    EXPECT_EQ(Message(), "That item cannot be thrown away.");
    EXPECT_EQ(HeldItem(EquipmentSlot_Inventory1), "relic");
    EXPECT_EQ(WindowItem(EquipmentSlot_Inventory1), "relic");

    DragTo(EquipmentSlot_Inventory1 + 1, outside);
    UIDialog* dialog = UISystem::Get()->GetScreen<UIDialog>();
    ASSERT_TRUE(dialog->IsActive());
    EXPECT_EQ(std::string(UISystem::FindWindow("Dialog/OKCancel")->getText().c_str()), "Throw away your pistol?");
    m_world.Click("Dialog/OKCancel/OKButton");
    m_world.Frames(10);
    EXPECT_EQ(HeldItem(EquipmentSlot_Inventory1 + 1), "");
    EXPECT_EQ(WindowItem(EquipmentSlot_Inventory1 + 1), "");
    EXPECT_EQ(HeldItem(EquipmentSlot_Inventory1), "relic");
}

// With slot 13 glowing towards belt slot 5: slot 14's item is refused, slot
// 13's into belt slot 6 too; into belt slot 5 it goes and the glow ends. A
// second after a solved step the gate still holds; then it lets any item by.
TEST_F(EquipmentMouse, ATutorialStepLetsOnlyTheGlowingItemIntoTheGlowingSlot)
{
    Open();
    Give("med stim", EquipmentSlot_Inventory1, 5);
    Give("pistol", EquipmentSlot_Inventory1 + 1);
    TutorialSystem::Get()->SetSolvedFunction(1);
    Screen()->SetBlinkSlots(EquipmentSlot_Inventory1, EquipmentSlot_Belt1);
    m_world.Frames(2);
    const struct
    {
        int from;
        int to;
        const char* message;
    } refused[] = {
        {EquipmentSlot_Inventory1 + 1, EquipmentSlot_Weapon1, "Use the glowing item."},
        {EquipmentSlot_Inventory1, EquipmentSlot_Belt1 + 1, "Drag the item to the glowing slot."},
    };
    for (const auto& r : refused)
    {
        ClearMessage();
        Drag(r.from, r.to);
        EXPECT_EQ(Message(), r.message) << r.from << " to " << r.to;
        EXPECT_EQ(HeldItem(r.to), "") << r.from << " to " << r.to;
    }
    ClearMessage();
    Drag(EquipmentSlot_Inventory1, EquipmentSlot_Belt1);
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(HeldItem(EquipmentSlot_Belt1), "med stim");
    EXPECT_FALSE(UISystem::FindWindow("Equipment/ItemBlinkLight")->isVisible());
    EXPECT_FALSE(UISystem::FindWindow("StimBelt/SlotBlinkLight")->isVisible());

    // The step is solved now: for a second no item moves.
    TutorialSystem::Get()->FinishTutorialStep();
    const float solved = TutorialSystem::Get()->GetTimeTutorialStepSolved();
    QuickDrag(EquipmentSlot_Inventory1 + 1, EquipmentSlot_Weapon1);
    ASSERT_LT(GameNow(), solved + 1.0f) << "the drag took too long to see the second";
    EXPECT_EQ(Message(), "Follow the instructions first.");
    EXPECT_EQ(HeldItem(EquipmentSlot_Inventory1 + 1), "pistol");
    while (GameNow() < solved + 1.05f)
        m_world.Frame();
    ClearMessage();
    Drag(EquipmentSlot_Inventory1 + 1, EquipmentSlot_Weapon1);
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(HeldItem(EquipmentSlot_Weapon1), "pistol");
}

// A double click equips a gun and takes it off again; on a "Rune Fragment"
// it tells whether all four are held.
TEST_F(EquipmentMouse, ADoubleClickEquipsOrCountsTheRuneFragments)
{
    Open();
    Give("pistol", EquipmentSlot_Inventory1);
    for (int k = 0; k < 3; ++k)
        Give("Rune Fragment", EquipmentSlot_Inventory1 + 2 + k);
    DoubleClick(EquipmentSlot_Inventory1);
    EXPECT_EQ(HeldItem(EquipmentSlot_Weapon1), "pistol");
    EXPECT_EQ(WindowItem(EquipmentSlot_Weapon1), "pistol");
    DoubleClick(EquipmentSlot_Weapon1);
    EXPECT_EQ(HeldItem(EquipmentSlot_Inventory1), "pistol") << "back to the first free inventory slot";

    DoubleClick(EquipmentSlot_Inventory1 + 2);
    EXPECT_EQ(Message(), "Four fragments make a rune. Find the others.");
    Give("Rune Fragment", EquipmentSlot_Inventory1 + 5);
    ClearMessage();
    DoubleClick(EquipmentSlot_Inventory1 + 2);
    EXPECT_EQ(Message(), "You hold four fragments: take them to the rune altar to join them.");
}

// The pad's D-pad walks the focus from slot to slot; the player's belt of
// one usable slot leads right and left back to itself, up to the first
// inventory slot.
TEST_F(EquipmentMouse, ThePadsDPadWalksTheSlotsAndAOneSlotBeltWraps)
{
    TestJoyStick* pad = PlugPad();
    ASSERT_NE(pad, nullptr);
    Open();
    const int usable = SkillSystem::Get()->GetBeltSlotCount(m_player);
    ASSERT_EQ(usable, 1) << "no skill or rune adds a belt slot";
    const std::string last = "StimBelt/Slot" + std::to_string(usable);
    const struct
    {
        int from;
        int direction;
        std::string to;
    } steps[] = {
        {EquipmentSlot_Inventory1, OIS::Pov::North, "Equipment/BodySlot"},
        {EquipmentSlot_Inventory1, OIS::Pov::West, "Equipment/InventorySlot6"},
        {EquipmentSlot_Belt1 + usable - 1, OIS::Pov::East, "StimBelt/Slot1"},
        {EquipmentSlot_Belt1, OIS::Pov::West, last},
        {EquipmentSlot_Belt1, OIS::Pov::North, "Equipment/InventorySlot1"},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(std::to_string(s.from) + " towards " + std::to_string(s.direction) + ", " +
                     std::to_string(usable) + " belt slots");
        Screen()->SetFocusWindow(Screen()->GetSlotWindow(s.from));
        pad->Pov(s.direction);
        m_world.Frames(2);
        pad->Pov(OIS::Pov::Centered);
        m_world.Frames(2);
        EXPECT_EQ(Screen()->GetFocusWindow(), UISystem::FindWindow(s.to));
    }
    // Down from the last inventory row goes to the belt.
    Screen()->SetFocusWindow(Screen()->GetSlotWindow(EquipmentSlot_Inventory1 + 7));
    pad->Pov(OIS::Pov::South);
    m_world.Frames(2);
    pad->Pov(OIS::Pov::Centered);
    m_world.Frames(2);
    EXPECT_EQ(Screen()->GetFocusWindow(), UISystem::FindWindow("StimBelt/Slot1"));
}
