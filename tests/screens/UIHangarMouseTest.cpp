// The hangar's panels and the screens on foot in the game's window (under
// Xvfb), worked with the mouse as a player works them: each click and drag
// is an X event the window's own mouse reads. The landing panel launches a
// full ship, warns of a damaged shield and gets the pilot out; the repair
// panel beside it sells the shield's refill and refuses what costs too
// much; the shop sells the ware shown; the skill tree teaches a skill after
// the question; the biography closes; a gun dragged onto an empty weapon
// slot is worn there and its icon drawn in the slot.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "combat/HealthData.h"
#include "core/TextDirectory.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "items/PossessionData.h"
#include "missions/RankData.h"
#include "missions/RankSystem.h"
#include "missions/ShopData.h"
#include "missions/ShopItemDesc.h"
#include "missions/SkillData.h"
#include "objects/EMP.h"
#include "objects/ShieldGen.h"
#include "screens/HangarWindow.h"
#include "screens/UIBio.h"
#include "screens/UIDialog.h"
#include "screens/UIEquipment.h"
#include "screens/UILanding.h"
#include "screens/UIShipRepair.h"
#include "screens/UIShop.h"
#include "screens/UISkillTree.h"
#include "screens/UITextMessage.h"
#include "support/TestItems.h"
#include "travel/DockSystem.h"

namespace
{
const char* const kHangarShopWares = R"(<items>
  <gun><name>carbine</name><description>carbine</description><item_type>equipment</item_type><cost>40</cost>
    <tech_level>2</tech_level><weapon_stats><fire_type>Bullet</fire_type><damage>10</damage></weapon_stats></gun>
  <gun><name>heavy carbine</name><description>heavy carbine</description><item_type>equipment</item_type>
    <cost>100</cost><tech_level>3</tech_level><weapon_stats><fire_type>Bullet</fire_type><damage>10</damage>
    </weapon_stats></gun>
  <armor><name>vest</name><description>vest</description><item_type>equipment</item_type><cost>250</cost>
    <tech_level>1</tech_level></armor>
</items>)";

class HangarMouse : public ::testing::Test
{
protected:
    template <class Screen>
    static Screen* Get()
    {
        return UISystem::Get()->GetScreen<Screen>();
    }
    static std::string Text(const std::string& path) { return hangartest::HangarWindow::Find(path)->getText().c_str(); }
    static std::string DialogText(const char* layout)
    {
        return Get<UIDialog>()->IsActive() ? Text(std::string("Dialog/") + layout) : std::string();
    }
    static std::string Message()
    {
        auto* message = Get<UITextMessage>();
        return message->IsActive() ? message->GetText() : std::string();
    }
    static void SetCredits(Person* person, int credits)
    {
        PossessionData* possessions = person->GetPossessionData();
        possessions->AddCredits(credits - possessions->GetCredits());
    }
    static int Credits(const Person* person) { return person->GetPossessionData()->GetCredits(); }
    static std::string Held(const Person* person, int slot)
    {
        const Item* item = person->GetEquipmentData()->GetItem(slot);
        return item ? item->GetName() : "";
    }
    // The player's scout parked in the hangar, its shield of 100 points full;
    // the landing panel comes up by itself, the repair panel beside it.
    void Park()
    {
        m_ship = m_world.ParkPlayersShip(m_pilot);
        ASSERT_NE(m_ship, nullptr);
        ASSERT_NE(m_pilot, nullptr);
        m_ship->GetHealthData()->SetMaxHealth(100.0f);
        m_ship->GetHealthData()->SetHealthToMax();
        SetCredits(m_pilot, 1000);
    }
    void WaitForPanels()
    {
        m_world.Frames(20);
        ASSERT_TRUE(Get<UILanding>()->IsActive());
        ASSERT_TRUE(Get<UIShipRepair>()->IsActive());
    }
    bool Queued() const
    {
        const Ship* stationShip = UILanding::FindStationShip(&m_world.station);
        return stationShip && DockSystem::Get()->IsQueuedToLaunch(stationShip, m_ship, true);
    }
    // The player on foot, his hands empty.
    void OnFoot()
    {
        m_player = m_world.AddPlayerOnFoot();
        ASSERT_NE(m_player, nullptr);
        EquipmentSystem::Get()->RemoveAllItems(m_player);
    }
    void Open(int screen, int frames = 20)
    {
        UISystem::Get()->SetScreenActive(screen, true, true);
        m_world.Frames(frames);
        ASSERT_TRUE(UISystem::Get()->IsScreenActive(screen));
    }

    hangartest::HangarWindow m_world;
    Ship* m_ship = nullptr;
    Person* m_pilot = nullptr;
    Person* m_player = nullptr;
};
}

// With everything full a click on Launch queues the ship at the hangar's
// gate at once, and the panel goes.
TEST_F(HangarMouse, AClickOnLaunchQueuesAFullShip)
{
    Park();
    WaitForPanels();
    EXPECT_EQ(Text("Landing/Title"), "Velmora Station");
    m_world.Click("Landing/Launch/Button");
    EXPECT_FALSE(Get<UIDialog>()->IsActive());
    EXPECT_TRUE(Queued());
    EXPECT_FALSE(Get<UILanding>()->IsActive());
}

// EMP charges missing and the shield damaged: the shield's warning is the
// one shown. Cancel keeps the ship in the hangar (the first time with the
// hint of how to repair it); Exit Ship gets the pilot out.
TEST_F(HangarMouse, ALaunchOfADamagedShipIsWarnedOfAndCancelledByTheMouse)
{
    Park();
    static_cast<EMP*>(m_ship->GetComponent(ShipComponent_EMP))->SetCharges(0);
    m_ship->GetHealthData()->SetHealthFraction(0.5f);
    WaitForPanels();
    m_world.Click("Landing/Launch/Button");
    EXPECT_EQ(DialogText("OKCancel"), "Your shield is damaged. Launch anyway?");
    m_world.Click("Dialog/OKCancel/CancelButton");
    m_world.Frames(10);
    ASSERT_TRUE(Get<UIDialog>()->IsActive());
    EXPECT_NE(DialogText("OK").find("The engineer repairs your ship's hull for credits."), std::string::npos);
    m_world.Click("Dialog/OK/OKButton");
    m_world.Frames(10);
    EXPECT_FALSE(Get<UIDialog>()->IsActive());
    EXPECT_FALSE(Queued());
    EXPECT_TRUE(Get<UILanding>()->IsActive());

    m_world.Click("Landing/ExitShip/Button");
    m_world.Frames(2);
    EXPECT_FALSE(SceneSystem::Get()->IsInsideMobileByMID(m_pilot, m_ship->GetMID()));
    EXPECT_FALSE(Queued());
}

// A shield at 62.5 % of 100 points: its refill costs 19 credits and a click
// buys it. A refill of the generator dearer than the credits is sold on
// credit: the player ends in debt.
TEST_F(HangarMouse, TheRepairPanelSellsTheShieldsRefillAndARefillDearerThanTheCreditsOnCredit)
{
    Park();
    m_ship->GetHealthData()->SetHealthFraction(0.625f);
    auto* generator = static_cast<ShieldGen*>(m_ship->GetComponent(ShipComponent_ShieldGen));
    ASSERT_NE(generator, nullptr);
    generator->SetCharges(0);
    WaitForPanels();
    EXPECT_EQ(Text("ShipRepair/ShieldRestore/Cost"), "19 cr");
    m_world.Click("ShipRepair/ShieldRestore/Button");
    EXPECT_EQ(Credits(m_pilot), 1000 - 19);
    EXPECT_FLOAT_EQ(m_ship->GetHealthData()->GetHealth(), 100.0f);
    EXPECT_EQ(Text("ShipRepair/ShieldCharges"), "100%");
    EXPECT_EQ(Text("ShipRepair/Credits"), "Credits: 981");

    const int price = UIShipRepair::GetChargePrice(m_ship, ShipComponent_ShieldGen);
    ASSERT_GT(price, 1);
    SetCredits(m_pilot, price - 1);
    m_world.Click("ShipRepair/ShieldGenRestore/Button");
    EXPECT_EQ(Credits(m_pilot), -1);
    EXPECT_EQ(generator->GetCharges(), generator->GetMaxCharges());
    EXPECT_EQ(Text("ShipRepair/Credits"), "Credits: -1");
}

// Owning a level-2 carbine, the player steps to the level-3 one with Next
// and buys it; the sell-back question's Cancel keeps the old one, and the
// ware after the bought one is shown.
TEST_F(HangarMouse, TheShopSellsTheWareShownAndCancelKeepsTheOldGun)
{
    LoadTestItems(kHangarShopWares);
    xmlp::ParseError error;
    TextDirectory::Get()->LoadXML(xmlp::ParseDocument("<text><ID>carbine</ID><english>carbine</english>"
                                                      "<ID>heavy carbine</ID><english>heavy carbine</english>"
                                                      "<ID>vest</ID><english>vest</english></text>",
                                                      error));
    OnFoot();
    SetCredits(m_player, 250);
    Person* vendor = m_world.AddPerson("quartermaster");
    ASSERT_NE(vendor, nullptr);
    vendor->GetShopData()->GetItems().clear();
    for (const auto& [name, type, kind] :
         {std::make_tuple("med stim", int(ItemType_Stim), 0),
          std::make_tuple("heavy carbine", int(ItemType_Equipment), int(EquipmentType_Gun)),
          std::make_tuple("vest", int(ItemType_Equipment), int(EquipmentType_BodyArmor))})
    {
        ShopItemDesc ware;
        ware.m_item = name;
        ware.m_type = type;
        ware.m_equipmentType = kind;
        vendor->GetShopData()->GetItems().push_back(ware);
    }
    ASSERT_NE(EquipmentSystem::Get()->CreateItemInSlotByName(m_player, "carbine", EquipmentSlot_Inventory1), nullptr);
    Get<UIShop>()->SetVendor(vendor);
    Open(UIScreen_Shop);
    EXPECT_EQ(Text("Shop/ItemNumberText"), "1 of 3");
    m_world.Click("Shop/NextButton");
    EXPECT_EQ(Text("Shop/ItemName"), "heavy carbine");
    m_world.Click("Shop/BuyButton");
    EXPECT_EQ(Credits(m_player), 150);
    EXPECT_EQ(Held(m_player, EquipmentSlot_Inventory1 + 1), "heavy carbine");
    EXPECT_EQ(DialogText("OKCancel"), "Sell your carbine back for 20 credits?");
    m_world.Click("Dialog/OKCancel/CancelButton");
    m_world.Frames(5);
    EXPECT_EQ(Held(m_player, EquipmentSlot_Inventory1), "carbine");
    EXPECT_EQ(Credits(m_player), 150);
    EXPECT_EQ(Text("Shop/ItemName"), "vest");
}

// A click on a skill's box asks first; OK teaches it for a point and checks
// the box.
TEST_F(HangarMouse, ASkillClickedAndConfirmedIsLearnedForAPoint)
{
    OnFoot();
    SkillData* skills = m_player->GetSkillData();
    ASSERT_FALSE(skills->HasSkill("Accuracy"));
    skills->SetCombatSkillPoints(1.5f);
    Open(UIScreen_SkillTree);
    m_world.Click("SkillTree/Skill_Offensive_1");
    EXPECT_EQ(DialogText("OKCancel"), "Learn Accuracy for one skill point?");
    m_world.Click("Dialog/OKCancel/OKButton");
    m_world.Frames(2);
    EXPECT_TRUE(skills->HasSkill("Accuracy"));
    EXPECT_FLOAT_EQ(skills->GetCombatSkillPoints(), 0.5f);
    EXPECT_TRUE(
        static_cast<CEGUI::ToggleButton*>(hangartest::HangarWindow::Find("SkillTree/Skill_Offensive_1"))->isSelected());
}

// At the last rank the meter reads full; the close button closes it.
TEST_F(HangarMouse, TheBiographyShowsTheRankAndClosesAtAClick)
{
    OnFoot();
    m_player->GetRankData()->SetRank(8);
    m_player->GetRankData()->SetRankPoints(RankSystem::Get()->GetRequiredRankPoints(m_player, 8));
    Open(UIScreen_Bio);
    EXPECT_EQ(Text("Bio/RankMeter/NextRank"), "8");
    EXPECT_EQ(Text("Bio/RankMeter/PercentToNextRankText"), "100%");
    m_world.Click("Bio/CloseButton");
    m_world.Frames(20);
    EXPECT_FALSE(Get<UIBio>()->IsActive());
}

// A gun dragged from the inventory onto the empty second weapon slot is
// worn there, and its icon is drawn in the slot.
TEST_F(HangarMouse, AGunDraggedOntoAnEmptyWeaponSlotIsWornAndDrawnThere)
{
    OnFoot();
    ASSERT_NE(EquipmentSystem::Get()->CreateItemInSlotByName(m_player, "pulse rifle", EquipmentSlot_Inventory1),
              nullptr);
    UISystem::Get()->SetScreenActive(UIScreen_Weapon, true, false);
    Open(UIScreen_Equipment, 40);
    UIEquipment* screen = Get<UIEquipment>();
    CEGUI::Window* slot = screen->GetSlotWindow(EquipmentSlot_Weapon2);
    CEGUI::Window* item = screen->GetItemWindow(EquipmentSlot_Inventory1);
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(screen->GetItemWindow(EquipmentSlot_Weapon2), nullptr);
    const CEGUI::Rectf area = slot->getUnclippedOuterRect().get();
    const int left = static_cast<int>(area.left()) + 2;
    const int top = static_cast<int>(area.top()) + 2;
    const int right = static_cast<int>(area.right()) - 2;
    const int bottom = static_cast<int>(area.bottom()) - 2;
    ASSERT_GT(right - left, 8);
    m_world.window.Render(2);
    std::vector<Ogre::ColourValue> before;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            before.push_back(m_world.window.Pixel(x, y));

    m_world.Drag(hangartest::HangarWindow::Centre(item), hangartest::HangarWindow::Centre(slot));
    EXPECT_EQ(Held(m_player, EquipmentSlot_Weapon2), "pulse rifle");
    EXPECT_EQ(Held(m_player, EquipmentSlot_Inventory1), "");
    ASSERT_NE(screen->GetItemWindow(EquipmentSlot_Weapon2), nullptr);
    EXPECT_EQ(screen->GetItemWindow(EquipmentSlot_Inventory1), nullptr);

    m_world.window.Render(2);
    int changed = 0;
    size_t i = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x, ++i)
        {
            const Ogre::ColourValue now = m_world.window.Pixel(x, y);
            if (std::abs(now.r - before[i].r) + std::abs(now.g - before[i].g) + std::abs(now.b - before[i].b) > 0.15f)
                ++changed;
        }
    EXPECT_GT(changed, static_cast<int>(before.size() / 10)) << "the icon is drawn in the slot";
}
