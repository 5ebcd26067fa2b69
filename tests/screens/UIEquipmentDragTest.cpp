// The equipment screen on the game's layouts, driven by the mouse: items
// dragged between slots move, stack, swap or are refused with their
// message; dragged off the panel they are thrown away after a question;
// double-clicked they are equipped, used or explained; the tutorial allows
// only the glowing item into the glowing slot; the windows follow the
// person's equipment while the screen is shown, and only the belt's while
// it is hidden.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <string>

#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "items/PossessionData.h"
#include "screens/UIDialog.h"
#include "screens/UIEquipment.h"
#include "screens/UITextMessage.h"
#include "story/TutorialSystem.h"
#include "support/PersonHudWorld.h"
#include "support/TestItems.h"
#include "support/TestSystems.h"

namespace
{
const char* const kDragItems = R"(<items>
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

class EquipmentDrag : public ::testing::Test
{
protected:
    explicit EquipmentDrag(int kind = Scene::KindLandscape) : m_world(kind) {}

    void SetUp() override
    {
        LoadTestItems(kDragItems);
        // The weapon display names the guns by their texts.
        xmlp::ParseError error;
        TextDirectory::Get()->LoadXML(xmlp::ParseDocument(
            "<text><ID>pistol</ID><english>pistol</english><ID>vest</ID><english>vest</english></text>", error));
        TestSystems::FinishStartUp();
        m_player = m_world.AddPlayer();
        m_player->GetPossessionData()->AddCredits(250 - m_player->GetPossessionData()->GetCredits());
        // The HUD shows the stim belt.
        UISystem::Get()->SetScreenActive(UIScreen_Weapon, true, false);
        // The drags follow each other faster than any hand: CEGUI, which
        // times clicks by the wall clock, would take two presses on one
        // item for a double click. The test's double clicks are its own.
        Context().setMouseClickEventGenerationEnabled(false);
        m_assertsAfterSetUp = m_world.NewAsserts();
    }
    void TearDown() override
    {
        TutorialSystem::Get()->SetSolvedFunction(0);
        Screen()->HideBlinkLights();
    }

    int NewAsserts() const { return m_world.NewAsserts() - m_assertsAfterSetUp; }
    UIEquipment* Screen() const { return m_world.GetScreen<UIEquipment>(); }
    EquipmentData* Equipment() const { return m_player->GetEquipmentData(); }
    Item* Give(const char* name, int slot, int count = 1)
    {
        Item* item = EquipmentSystem::Get()->CreateItemInSlotByName(m_player, name, slot);
        if (item)
            item->SetNumStacked(count);
        return item;
    }
    // Opens the screen and lets its slide and its opening sweep end.
    void Open()
    {
        UISystem::Get()->SetScreenActive(UIScreen_Equipment, true, true);
        m_world.Frames(40, 0.05f);
    }
    static CEGUI::GUIContext& Context() { return CEGUI::System::getSingleton().getDefaultGUIContext(); }
    static CEGUI::Vector2f Centre(const CEGUI::Window* window)
    {
        const CEGUI::Rectf area = window->getUnclippedOuterRect().get();
        return area.getPosition() + CEGUI::Vector2f(area.getWidth() / 2, area.getHeight() / 2);
    }
    // Drags the item window of a slot with the mouse, past the drag
    // threshold, and lets go over a point.
    void DragTo(int slot, const CEGUI::Vector2f& to)
    {
        CEGUI::Window* item = Screen()->GetItemWindow(slot);
        ASSERT_NE(item, nullptr) << "no item in slot " << slot;
        const CEGUI::Vector2f from = Centre(item);
        Context().injectMousePosition(from.d_x, from.d_y);
        Context().injectMouseButtonDown(CEGUI::LeftButton);
        Context().injectMousePosition(from.d_x + 30.0f, from.d_y + 20.0f);
        for (int step = 1; step <= 8; ++step)
            Context().injectMousePosition(from.d_x + (to.d_x - from.d_x) * step / 8,
                                          from.d_y + (to.d_y - from.d_y) * step / 8);
        Context().injectMouseButtonUp(CEGUI::LeftButton);
        m_world.Frames(1, 0.05f);
    }
    void Drag(int from, int to) { DragTo(from, Centre(Screen()->GetSlotWindow(to))); }
    void DoubleClick(int slot)
    {
        CEGUI::Window* item = Screen()->GetItemWindow(slot);
        ASSERT_NE(item, nullptr) << "no item in slot " << slot;
        const CEGUI::Vector2f at = Centre(item);
        Context().injectMousePosition(at.d_x, at.d_y);
        Context().injectMouseButtonDoubleClick(CEGUI::LeftButton);
        m_world.Frames(1, 0.05f);
    }
    // The message line's text, or "" while it is hidden.
    std::string Message() const
    {
        auto* message = m_world.GetScreen<UITextMessage>();
        return message->IsActive() ? message->GetText() : std::string();
    }
    void ClearMessage() const { m_world.GetScreen<UITextMessage>()->SetActive(false, false); }
    // The name of the item a slot's window shows, or "" without one.
    std::string WindowItem(int slot) const
    {
        CEGUI::Window* window = Screen()->GetItemWindow(slot);
        if (!window)
            return "";
        const std::string name = window->getName().c_str();
        return name.substr(0, name.find(": Icon"));
    }
    std::string HeldItem(int slot) const
    {
        const Item* item = Equipment()->GetItem(slot);
        return item ? item->GetName() : "";
    }

    PersonHudWorld m_world;
    Person* m_player = nullptr;
    int m_assertsAfterSetUp = 0;
};

class EquipmentOnStation : public EquipmentDrag
{
protected:
    EquipmentOnStation() : EquipmentDrag(Scene::KindStation) {}
};
}

// Each drop does what the slots allow, says why not when it refuses, and
// the windows follow the items.
TEST_F(EquipmentDrag, DropsMoveStackSwapOrAreRefusedWithTheirMessage)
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
        const char* inSource;  // the item in slot 13 afterwards
        const char* inTarget;
        int targetCount;
    } cases[] = {
        {"a gun onto an empty weapon slot", "pistol", 1, nullptr, 0, EquipmentSlot_Weapon2, "", "", "pistol", 1},
        {"back onto its own slot", "pistol", 1, nullptr, 0, EquipmentSlot_Inventory1, "", "pistol", "pistol", 1},
        {"armour onto weapon 2", "vest", 1, nullptr, 0, EquipmentSlot_Weapon2, "vest cannot go in weapon slot 2.",
         "vest", "", 0},
        {"20 stims onto 15: too many, so they swap", "med stim", 20, "med stim", 15, EquipmentSlot_Inventory1 + 1,
         "A stack holds at most 30 units.", "med stim", "med stim", 20},
        {"5 stims onto 10 join them", "med stim", 5, "med stim", 10, EquipmentSlot_Inventory1 + 1, "", "", "med stim",
         15},
        {"a stim onto a gun in the inventory: they swap", "med stim", 3, "pistol", 1, EquipmentSlot_Inventory1 + 1, "",
         "pistol", "med stim", 3},
        {"a stim onto an armoured body slot", "med stim", 3, "vest", 1, EquipmentSlot_Body,
         "Those items cannot change places.", "med stim", "vest", 1},
        {"a stim onto the belt", "med stim", 4, nullptr, 0, EquipmentSlot_Belt1, "", "", "med stim", 4},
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
        // The windows mirror the slots.
        EXPECT_EQ(WindowItem(EquipmentSlot_Inventory1), c.inSource);
        EXPECT_EQ(WindowItem(c.target), c.inTarget);
        Equipment()->RemoveAllItems();
        Screen()->RefreshSlots();
    }
    EXPECT_EQ(NewAsserts(), 0);
}

// Off the panel an item is thrown away after a question; an item that may
// not be thrown away stays with its message.
TEST_F(EquipmentDrag, DraggedOffThePanelAnItemIsDiscardedOnlyWhenAllowedAndConfirmed)
{
    Give("relic", EquipmentSlot_Inventory1);
    Give("pistol", EquipmentSlot_Inventory1 + 1);
    Open();
    const CEGUI::Vector2f outside(5.0f, 5.0f);
    DragTo(EquipmentSlot_Inventory1, outside);
    EXPECT_EQ(Message(), "That item cannot be thrown away.");
    EXPECT_EQ(HeldItem(EquipmentSlot_Inventory1), "relic");
    EXPECT_EQ(WindowItem(EquipmentSlot_Inventory1), "relic");

    UIDialog* dialog = m_world.GetScreen<UIDialog>();
    DragTo(EquipmentSlot_Inventory1 + 1, outside);
    ASSERT_TRUE(dialog->IsActive());
    EXPECT_EQ(dialog->GetOpener(), Screen());
    EXPECT_EQ(std::string(UISystem::FindWindow("Dialog/OKCancel")->getText().c_str()), "Throw away your pistol?");
    EXPECT_EQ(std::string(UISystem::FindWindow("Dialog/OKCancel/OKButton")->getText().c_str()), "Discard");
    dialog->HandleBack();
    m_world.Frames(20, 0.05f);
    EXPECT_EQ(HeldItem(EquipmentSlot_Inventory1 + 1), "pistol") << "cancelled";

    DragTo(EquipmentSlot_Inventory1 + 1, outside);
    ASSERT_TRUE(dialog->IsActive());
    dialog->HandleConfirm();
    m_world.Frames(2, 0.05f);
    EXPECT_EQ(HeldItem(EquipmentSlot_Inventory1 + 1), "");
    EXPECT_EQ(WindowItem(EquipmentSlot_Inventory1 + 1), "");
    EXPECT_EQ(NewAsserts(), 0);
}

// A double click equips or unequips, and explains what it cannot do.
TEST_F(EquipmentDrag, ADoubleClickEquipsOrSaysWhatTheItemIsFor)
{
    Give("pistol", EquipmentSlot_Inventory1);
    Give("relic", EquipmentSlot_Inventory1 + 1);
    for (int k = 0; k < 3; ++k)
        Give("Rune Fragment", EquipmentSlot_Inventory1 + 2 + k);
    Open();
    DoubleClick(EquipmentSlot_Inventory1);
    EXPECT_EQ(HeldItem(EquipmentSlot_Weapon1), "pistol");
    EXPECT_EQ(WindowItem(EquipmentSlot_Weapon1), "pistol");
    DoubleClick(EquipmentSlot_Weapon1);
    EXPECT_EQ(HeldItem(EquipmentSlot_Inventory1), "pistol") << "back to the first free inventory slot";
    EXPECT_EQ(WindowItem(EquipmentSlot_Inventory1), "pistol");

    DoubleClick(EquipmentSlot_Inventory1 + 1);
    EXPECT_EQ(Message(), "Nothing happens when you double-click that item.");
    DoubleClick(EquipmentSlot_Inventory1 + 2);
    EXPECT_EQ(Message(), "Four fragments make a rune. Find the others.");
    Give("Rune Fragment", EquipmentSlot_Inventory1 + 5);
    Screen()->RefreshSlots();
    DoubleClick(EquipmentSlot_Inventory1 + 2);
    EXPECT_EQ(Message(), "You hold four fragments: take them to the rune altar to join them.");
    EXPECT_EQ(NewAsserts(), 0);
}

// While a tutorial step waits, only the glowing item moves, and only into
// the glowing slot; once the step is solved any item moves again.
TEST_F(EquipmentDrag, ATutorialStepLetsOnlyTheGlowingItemIntoTheGlowingSlot)
{
    Give("med stim", EquipmentSlot_Inventory1, 5);
    Give("pistol", EquipmentSlot_Inventory1 + 1);
    Open();
    TutorialSystem::Get()->SetSolvedFunction(1);
    Drag(EquipmentSlot_Inventory1 + 1, EquipmentSlot_Weapon1);
    EXPECT_EQ(Message(), "Follow the instructions first.") << "no item glows yet";

    Screen()->SetBlinkSlots(EquipmentSlot_Inventory1, EquipmentSlot_Belt1);
    m_world.Frames(2, 0.05f);
    EXPECT_TRUE(UISystem::FindWindow("Equipment/ItemBlinkLight")->isVisible());
    EXPECT_TRUE(UISystem::FindWindow("StimBelt/SlotBlinkLight")->isVisible());
    EXPECT_FALSE(UISystem::FindWindow("Equipment/SlotBlinkLight")->isVisible());
    const struct
    {
        int from;
        int to;
        const char* message;
    } refused[] = {
        {EquipmentSlot_Inventory1 + 1, EquipmentSlot_Weapon1, "Use the glowing item."},
        {EquipmentSlot_Inventory1, EquipmentSlot_Belt1 + 1, "Drag the item to the glowing slot."},
        {EquipmentSlot_Inventory1, EquipmentSlot_Inventory1 + 6, "Drag the item to the glowing slot."},
    };
    for (const auto& r : refused)
    {
        ClearMessage();
        Drag(r.from, r.to);
        EXPECT_EQ(Message(), r.message) << r.from << " to " << r.to;
        EXPECT_EQ(HeldItem(r.to), "") << r.from << " to " << r.to;
    }
    ClearMessage();
    DragTo(EquipmentSlot_Inventory1, CEGUI::Vector2f(5.0f, 5.0f));
    EXPECT_EQ(Message(), "Do not throw that item away: drag it to the glowing slot.");
    DoubleClick(EquipmentSlot_Inventory1 + 1);
    EXPECT_EQ(Message(), "Use the glowing item.");

    ClearMessage();
    Drag(EquipmentSlot_Inventory1, EquipmentSlot_Belt1);
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(HeldItem(EquipmentSlot_Belt1), "med stim");
    EXPECT_EQ(Screen()->GetBlinkItemSlot(), 0);
    EXPECT_EQ(Screen()->GetBlinkTargetSlot(), 0);
    EXPECT_FALSE(UISystem::FindWindow("Equipment/ItemBlinkLight")->isVisible());
    EXPECT_FALSE(UISystem::FindWindow("StimBelt/SlotBlinkLight")->isVisible());

    // Solved: any item moves again.
    TutorialSystem::Get()->SetSolvedFunction(0);
    Drag(EquipmentSlot_Inventory1 + 1, EquipmentSlot_Weapon1);
    EXPECT_EQ(HeldItem(EquipmentSlot_Weapon1), "pistol");
    EXPECT_EQ(NewAsserts(), 0);
}

// While the screen is hidden only the belt's windows change; opening shows
// every slot's item and the credits.
TEST_F(EquipmentDrag, HiddenOnlyTheBeltFollowsAndOpeningShowsEverySlot)
{
    EquipmentSystem& equipment = *EquipmentSystem::Get();
    Give("pistol", EquipmentSlot_Inventory1);
    Item* stim = Give("med stim", EquipmentSlot_Inventory1 + 1, 3);
    equipment.MoveItem(m_player, Equipment()->GetItem(EquipmentSlot_Inventory1), EquipmentSlot_Inventory1,
                       EquipmentSlot_Weapon1);
    EXPECT_EQ(Screen()->GetItemWindow(EquipmentSlot_Weapon1), nullptr);
    EXPECT_EQ(Screen()->GetItemWindow(EquipmentSlot_Inventory1), nullptr);
    equipment.MoveItem(m_player, stim, EquipmentSlot_Inventory1 + 1, EquipmentSlot_Belt1);
    EXPECT_EQ(WindowItem(EquipmentSlot_Belt1), "med stim") << "the belt shows its stim at once";

    Open();
    EXPECT_EQ(WindowItem(EquipmentSlot_Weapon1), "pistol");
    EXPECT_EQ(WindowItem(EquipmentSlot_Belt1), "med stim");
    EXPECT_EQ(std::string(UISystem::FindWindow("Equipment/Credits")->getText().c_str()), "Credits: 250");
    // The focus is on the first free inventory slot.
    EXPECT_EQ(Screen()->GetFocusWindow(), Screen()->GetSlotWindow(EquipmentSlot_Inventory1));
    // Item windows never share a name.
    EXPECT_NE(Screen()->GetItemWindow(EquipmentSlot_Weapon1)->getName(),
              Screen()->GetItemWindow(EquipmentSlot_Belt1)->getName());
    EXPECT_EQ(NewAsserts(), 0);
}

// The D-pad walks the slots; a belt of one usable slot leads back to itself.
TEST_F(EquipmentDrag, TheDPadWalksTheSlotsAndAOneSlotBeltWraps)
{
    Open();
    const struct
    {
        int slot;
        int direction;
        const char* to;
    } steps[] = {
        {EquipmentSlot_Inventory1, DPad_Up, "Equipment/BodySlot"},
        {EquipmentSlot_Inventory1, DPad_Left, "Equipment/InventorySlot6"},
        {EquipmentSlot_Inventory1 + 5, DPad_Right, "Equipment/InventorySlot1"},
        {EquipmentSlot_Inventory1 + 4, DPad_Up, "Equipment/WeaponSlot3"},
        {EquipmentSlot_Inventory1 + 7, DPad_Down, "StimBelt/Slot1"},
        {EquipmentSlot_Weapon3, DPad_Down, "Equipment/InventorySlot6"},
        {EquipmentSlot_Body, DPad_Up, "Equipment/CloseButton"},
        {EquipmentSlot_Belt1, DPad_Right, "StimBelt/Slot1"},
        {EquipmentSlot_Belt1, DPad_Left, "StimBelt/Slot1"},
        {EquipmentSlot_Belt1, DPad_Up, "Equipment/InventorySlot1"},
    };
    for (const auto& s : steps)
    {
        const UIScreen::Neighbours* entry = Screen()->DPadNavigate(Screen()->GetSlotWindow(s.slot));
        ASSERT_NE(entry, nullptr) << s.slot;
        EXPECT_EQ(UIScreen::GetNeighbour(*entry, s.direction), UISystem::FindWindow(s.to))
            << s.slot << " towards " << s.direction;
    }
}

// Closing the screen on a station with a gun left in the inventory and a
// free weapon slot asks once per opening; Cancel keeps it open.
TEST_F(EquipmentOnStation, ClosingWithAnUnusedGunAsksOncePerOpening)
{
    Give("pistol", EquipmentSlot_Inventory1);
    Open();
    UIDialog* dialog = m_world.GetScreen<UIDialog>();
    UISystem::Get()->SetScreenActive(UIScreen_Equipment, false, true);
    ASSERT_TRUE(dialog->IsActive());
    EXPECT_EQ(std::string(UISystem::FindWindow("Dialog/OKCancel")->getText().c_str()),
              "You are not using your pistol. Close the equipment screen anyway?");
    dialog->HandleBack();
    m_world.Frames(2, 0.05f);
    EXPECT_TRUE(Screen()->IsActive()) << "Cancel keeps the screen open";
    UISystem::Get()->SetScreenActive(UIScreen_Equipment, false, true);
    EXPECT_FALSE(Screen()->IsActive()) << "asked once";
    EXPECT_FALSE(dialog->IsActive());

    // Opened again, it asks again; OK closes it.
    Open();
    UISystem::Get()->SetScreenActive(UIScreen_Equipment, false, true);
    ASSERT_TRUE(dialog->IsActive());
    dialog->HandleConfirm();
    m_world.Frames(2, 0.05f);
    EXPECT_FALSE(Screen()->IsActive());
    EXPECT_EQ(NewAsserts(), 0);
}

// On a planet's surface the screen never asks.
TEST_F(EquipmentDrag, OnASurfaceClosingNeverAsks)
{
    Give("pistol", EquipmentSlot_Inventory1);
    Open();
    UISystem::Get()->SetScreenActive(UIScreen_Equipment, false, true);
    EXPECT_FALSE(Screen()->IsActive());
    EXPECT_FALSE(m_world.GetScreen<UIDialog>()->IsActive());
}

// Opening, the slots light up one after another, a tenth of a second each,
// with the cursor frame moving from one to the next (body, the weapons,
// then the inventory column by column); then the labels fade in over 0.3 s
// and the cursor goes.
TEST_F(EquipmentDrag, OpeningLightsTheSlotsInTurnThenFadesInTheLabels)
{
    const auto alpha = [](const std::string& window) { return UISystem::FindWindow(window)->getAlpha(); };
    const auto sizer = [&](const std::string& slot) { return alpha("Equipment/" + slot + "/SizerWidget"); };
    CEGUI::Window* cursor = UISystem::FindWindow("Equipment/Cursor");
    ASSERT_NE(cursor, nullptr);
    UISystem::Get()->SetScreenActive(UIScreen_Equipment, true, true);
    EXPECT_TRUE(cursor->isVisible());
    EXPECT_EQ(sizer("BodySlot"), 0.0f);
    EXPECT_EQ(alpha("Equipment/Credits"), 0.0f);

    // 0.95 s in: eight slots lit, the ninth (InventorySlot9) half, the
    // rest dark; the cursor between it and the next (InventorySlot4).
    m_world.Frames(19, 0.05f);
    for (const char* lit : {"BodySlot", "WeaponSlot3", "InventorySlot7", "InventorySlot3"})
        EXPECT_EQ(sizer(lit), 1.0f) << lit;
    EXPECT_GT(sizer("InventorySlot9"), 0.2f);
    EXPECT_LT(sizer("InventorySlot9"), 0.8f);
    for (const char* dark : {"InventorySlot4", "InventorySlot12"})
        EXPECT_EQ(sizer(dark), 0.0f) << dark;
    EXPECT_EQ(alpha("Equipment/BodyLabel"), 0.0f);
    EXPECT_TRUE(cursor->isVisible());
    const float from = UISystem::FindWindow("Equipment/InventorySlot9")->getXPosition().d_scale;
    const float to = UISystem::FindWindow("Equipment/InventorySlot4")->getXPosition().d_scale;
    const float at = cursor->getXPosition().d_scale;
    EXPECT_GT(at, std::min(from, to));
    EXPECT_LT(at, std::max(from, to));

    // 1.65 s in: every slot lit, the labels half faded in, no cursor.
    m_world.Frames(14, 0.05f);
    EXPECT_EQ(sizer("InventorySlot12"), 1.0f);
    EXPECT_GT(alpha("Equipment/InventoryLabel"), 0.2f);
    EXPECT_LT(alpha("Equipment/InventoryLabel"), 0.8f);
    EXPECT_FALSE(cursor->isVisible());

    m_world.Frames(4, 0.05f);
    EXPECT_EQ(alpha("Equipment/InventoryLabel"), 1.0f);
    EXPECT_EQ(alpha("Equipment/Credits"), 1.0f);
}
