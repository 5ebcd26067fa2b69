// The shop on the game's layouts: a vendor's wares one at a time, buying a
// better gun with the offer to sell the old one back, the ware after the
// bought one staying current, the refusals, and a gun's meters as its
// buyer's faction sees them.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <string>

#include "core/TextDirectory.h"
#include "input/InputSystem.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "items/PossessionData.h"
#include "missions/ShopData.h"
#include "missions/ShopItemDesc.h"
#include "objects/Person.h"
#include "screens/UIDialog.h"
#include "screens/UIShop.h"
#include "screens/UITextMessage.h"
#include "support/PersonHudWorld.h"
#include "support/TestItems.h"
#include "support/TestSystems.h"

namespace
{
const char* const kShopItems = R"(<items>
  <gun><name>carbine</name><description>carbine</description><item_type>equipment</item_type><cost>40</cost>
    <tech_level>2</tech_level><weapon_stats><fire_type>Bullet</fire_type><damage>10</damage></weapon_stats></gun>
  <gun><name>heavy carbine</name><description>HEAVY_CARBINE_DESC</description>
    <item_type>equipment</item_type><cost>100</cost><tech_level>3</tech_level>
    <weapon_stats><fire_type>Bullet</fire_type><damage>10</damage></weapon_stats></gun>
  <armor><name>vest</name><description>vest</description><item_type>equipment</item_type><cost>250</cost>
    <tech_level>1</tech_level></armor>
  <gun><name>assault carbine</name><description>assault carbine</description><item_type>equipment</item_type>
    <cost>300</cost><tech_level>4</tech_level><weapon_stats><fire_type>Bullet</fire_type><damage>12</damage>
    </weapon_stats></gun>
  <kit><name>field kit</name><description>field kit</description><item_type>kit</item_type><cost>30</cost></kit>
  <stim><name>med stim</name><description>med stim</description><item_type>stim</item_type><cost>5</cost>
    <icon>TaharezLook/MouseArrow</icon></stim>
</items>)";

class Shop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadTestItems(kShopItems);
        xmlp::ParseError error;
        TextDirectory::Get()->LoadXML(xmlp::ParseDocument(
            "<text><ID>carbine</ID><english>carbine</english><ID>heavy carbine</ID><english>heavy carbine</english>"
            "<ID>vest</ID><english>vest</english><ID>assault carbine</ID><english>assault carbine</english>"
            "<ID>HEAVY_CARBINE_DESC</ID><english>heavy [colour='FFFF0000']carbine</english>"
            "<ID>field kit</ID><english>field kit</english></text>",
            error));
        TestSystems::FinishStartUp();
        CEGUI::System::getSingleton().getDefaultGUIContext().setMouseClickEventGenerationEnabled(false);
    }
    void MakePeople(int faction)
    {
        m_player = m_world.AddPlayer(faction);
        m_player->GetPossessionData()->AddCredits(250 - m_player->GetPossessionData()->GetCredits());
        m_vendor = m_world.Add(Faction_Ostravine, Ogre::Vector3(3, 0, 0));
        for (const auto& [name, type, kind] :
             {std::make_tuple("med stim", int(ItemType_Stim), 0),
              std::make_tuple("heavy carbine", int(ItemType_Equipment), int(EquipmentType_Gun)),
              std::make_tuple("vest", int(ItemType_Equipment), int(EquipmentType_BodyArmor))})
        {
            ShopItemDesc ware;
            ware.m_item = name;
            ware.m_type = type;
            ware.m_equipmentType = kind;
            m_vendor->GetShopData()->GetItems().push_back(ware);
        }
    }
    UIShop* Screen() const { return m_world.GetScreen<UIShop>(); }
    void Open()
    {
        Screen()->SetVendor(m_vendor);
        UISystem::Get()->SetScreenActive(UIScreen_Shop, true, true);
        m_world.Frames(20, 0.05f);
    }
    void ClickBuy()
    {
        const CEGUI::Rectf area = UISystem::FindWindow("Shop/BuyButton")->getUnclippedOuterRect().get();
        CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
        context.injectMousePosition(area.left() + area.getWidth() / 2, area.top() + area.getHeight() / 2);
        context.injectMouseButtonDown(CEGUI::LeftButton);
        context.injectMouseButtonUp(CEGUI::LeftButton);
    }
    static std::string Text(const std::string& path) { return UISystem::FindWindow(path)->getText().c_str(); }
    int Credits() const { return m_player->GetPossessionData()->GetCredits(); }
    std::string Held(int slot) const
    {
        const Item* item = m_player->GetEquipmentData()->GetItem(slot);
        return item ? item->GetName() : "";
    }

    PersonHudWorld m_world{Scene::KindStation};
    Person* m_player = nullptr;
    Person* m_vendor = nullptr;
};
}

// Owning a level-2 carbine, the player buys the level-3 one: it is charged,
// the old one is offered back for half its cost, and "No" keeps it; the
// bought carbine leaves the list and the ware after it stays current.
TEST_F(Shop, ABetterGunIsBoughtAndTheOldOneOfferedBack)
{
    MakePeople(Faction_Ostravine);
    EquipmentSystem::Get()->CreateItemInSlotByName(m_player, "carbine", EquipmentSlot_Inventory1);
    Open();
    ASSERT_EQ(Screen()->GetItemCount(), 3);
    EXPECT_EQ(Text("Shop/ItemNumberText"), "1 of 3");
    EXPECT_EQ(Text("Shop/Credits"), "250");
    Screen()->SelectItem(1);
    EXPECT_EQ(Text("Shop/ItemName"), "heavy carbine");
    EXPECT_EQ(Text("Shop/ItemDescription"), "heavy carbine") << "markup taken out";
    EXPECT_EQ(Text("Shop/ItemTechLevel"), "Tech level 3");
    ClickBuy();
    EXPECT_EQ(Credits(), 150);
    EXPECT_EQ(Held(EquipmentSlot_Inventory1 + 1), "heavy carbine");
    UIDialog* dialog = m_world.GetScreen<UIDialog>();
    ASSERT_TRUE(dialog->IsActive());
    EXPECT_EQ(std::string(UISystem::FindWindow("Dialog/OKCancel")->getText().c_str()),
              "Sell your carbine back for 20 credits?");
    dialog->HandleBack();
    m_world.Frames(5, 0.05f);
    EXPECT_EQ(Held(EquipmentSlot_Inventory1), "carbine") << "No keeps the old gun";
    EXPECT_EQ(Credits(), 150);
    EXPECT_EQ(Screen()->GetItemCount(), 2);
    EXPECT_EQ(Text("Shop/ItemName"), "vest") << "the ware after the bought one";

    // The vest costs 250: refused, nothing changes.
    UISystem::Get()->GetScreen<UITextMessage>()->SetActive(false, false);
    ClickBuy();
    EXPECT_EQ(UISystem::Get()->GetScreen<UITextMessage>()->GetText(), "You do not have enough credits.");
    EXPECT_EQ(Credits(), 150);
    EXPECT_EQ(Held(EquipmentSlot_Body), "");
}

// The price line names its two numbers: the ware's price after its label,
// the buyer's credits after theirs, also once a purchase has changed them.
TEST_F(Shop, ThePriceLineNamesThePriceAndTheBuyersCredits)
{
    MakePeople(Faction_Ostravine);
    Open();
    EXPECT_EQ(Text("Shop/CostLabel"), "Price");
    EXPECT_EQ(Text("Shop/Cost"), "5");
    EXPECT_EQ(Text("Shop/CreditsLabel"), "Credits");
    EXPECT_EQ(Text("Shop/Credits"), "250");
    ClickBuy();
    EXPECT_EQ(Text("Shop/CreditsLabel"), "Credits");
    EXPECT_EQ(Text("Shop/Credits"), "245");
}

// Each ware shows its own icon; a ware without one leaves the icon empty
// rather than the last ware's.
TEST_F(Shop, EachWareShowsItsOwnIcon)
{
    MakePeople(Faction_Ostravine);
    Open();
    CEGUI::Window* icon = UISystem::FindWindow("Shop/ItemIcon");
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(Text("Shop/ItemName"), "Med Stim");
    EXPECT_EQ(std::string(icon->getProperty("Image").c_str()), "TaharezLook/MouseArrow");
    CEGUI::WindowEventArgs args(UISystem::FindWindow("Shop/NextButton"));
    UISystem::FindWindow("Shop/NextButton")->fireEvent(CEGUI::PushButton::EventClicked, args);
    ASSERT_EQ(Text("Shop/ItemName"), "heavy carbine");
    EXPECT_EQ(std::string(icon->getProperty("Image").c_str()), "");
}

// With every inventory slot taken the gun is refused for want of room;
// with room, a better gun got meanwhile is named as the reason. Neither
// refusal takes credits or gives an item.
TEST_F(Shop, ARefusalSaysWhyAndNeitherChargesNorGives)
{
    MakePeople(Faction_Ostravine);
    for (int slot = EquipmentSlot_Inventory1; slot < EquipmentSlot_Inventory1 + 12; ++slot)
        ASSERT_TRUE(EquipmentSystem::Get()->CreateItemInSlotByName(m_player, "carbine", slot));
    Open();
    Screen()->SelectItem(1);
    ASSERT_EQ(Text("Shop/ItemName"), "heavy carbine");
    UITextMessage* message = UISystem::Get()->GetScreen<UITextMessage>();
    ClickBuy();
    EXPECT_EQ(message->GetText(), "There is no room in your inventory.");
    EXPECT_EQ(Credits(), 250);
    EXPECT_EQ(Held(EquipmentSlot_Inventory1), "carbine");

    Item* first = m_player->GetEquipmentData()->GetItem(EquipmentSlot_Inventory1);
    ASSERT_TRUE(EquipmentSystem::Get()->DeleteItem(m_player, first, EquipmentSlot_Inventory1));
    ASSERT_TRUE(EquipmentSystem::Get()->CreateItemInSlotByName(m_player, "assault carbine", EquipmentSlot_Weapon1));
    message->SetActive(false, false);
    ClickBuy();
    EXPECT_EQ(message->GetText(), "Your assault carbine is better.");
    EXPECT_EQ(Credits(), 250);
    EXPECT_EQ(Held(EquipmentSlot_Inventory1), "");
}

// A kit first on the list leaves the equipment screen shut; its credits
// line follows the purchase all the same, for when it opens.
TEST_F(Shop, TheEquipmentScreensCreditsFollowAPurchaseWhileItIsShut)
{
    MakePeople(Faction_Ostravine);
    ShopItemDesc kit;
    kit.m_item = "field kit";
    kit.m_type = ItemType_Kit;
    auto& wares = m_vendor->GetShopData()->GetItems();
    wares.insert(wares.begin(), kit);
    Open();
    ASSERT_EQ(Text("Shop/ItemName"), "field kit");
    ASSERT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_Equipment));
    ClickBuy();
    EXPECT_EQ(Credits(), 220);
    EXPECT_EQ(Text("Shop/Credits"), "220");
    EXPECT_EQ(Text("Equipment/Credits"), "Credits: 220");
}

// The wares are chosen for the person the player steers: steering none,
// nothing is listed, and that is reported.
TEST_F(Shop, WithoutASteeredPersonNoWareIsListedAndThatIsReported)
{
    MakePeople(Faction_Ostravine);
    InputSystem::Get()->SetControlledMID(0);
    const int before = m_world.NewAsserts();
    Screen()->SetVendor(m_vendor);
    EXPECT_EQ(Screen()->GetItemCount(), 0);
    EXPECT_GT(m_world.NewAsserts(), before);
}

// A sold-back gun pays half its cost; the buyer can spend every credit.
TEST_F(Shop, ASoldBackGunPaysHalfItsCost)
{
    MakePeople(Faction_Ostravine);
    EquipmentSystem::Get()->CreateItemInSlotByName(m_player, "carbine", EquipmentSlot_Inventory1);
    m_player->GetPossessionData()->AddCredits(100 - Credits());
    Open();
    Screen()->SelectItem(1);
    ClickBuy();
    EXPECT_EQ(Credits(), 0) << "exactly the price is enough";
    m_world.GetScreen<UIDialog>()->HandleConfirm();
    m_world.Frames(5, 0.05f);
    EXPECT_EQ(Held(EquipmentSlot_Inventory1), "");
    EXPECT_EQ(Credits(), 20);
    EXPECT_EQ(Text("Shop/Credits"), "20");
}

// A Dade Ruvizuz buyer's bullets hit 2.3 times as hard: a gun of damage 10
// reads 0.92 of the damage meter.
TEST_F(Shop, ADadeBuyerSeesBulletGunsHitHarder)
{
    MakePeople(Faction_DadeRuvizuz);
    Open();
    Screen()->SelectItem(1);
    EXPECT_TRUE(UISystem::FindWindow("Shop/Gun")->isVisible());
    EXPECT_NEAR(UISystem::FindWindow("Shop/Gun/DamageMeter")->getWidth().d_scale, 0.92f, 1e-4f);
    Screen()->SelectItem(2);
    EXPECT_FALSE(UISystem::FindWindow("Shop/Gun")->isVisible());
    EXPECT_TRUE(UISystem::FindWindow("Shop/Armor")->isVisible());
    EXPECT_NEAR(UISystem::FindWindow("Shop/Armor/ProtectionMeter")->getWidth().d_scale, 0.2f, 1e-4f);
}
