// The ship screen on the game's layouts: its rows show each component with
// the price of the next level from the faction's five upgrade levels, the
// meters grow with the tech levels, and an upgrade click is checked in
// order (station, top level, the one-time beam warning, credits) before the
// question that buys the component.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "combat/CombatData.h"
#include "combat/HealthData.h"
#include "core/XML.h"
#include "items/ItemFactory.h"
#include "items/PossessionData.h"
#include "missions/RankData.h"
#include "objects/ComponentFactory.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "screens/ShipUpgradeSheets.h"
#include "screens/UIDialog.h"
#include "screens/UIShip.h"
#include "screens/UITextMessage.h"
#include "story/IntroSystem.h"
#include "support/HudWorld.h"
#include "world/Station.h"
#include "world/Stellar.h"

using namespace shipsheets;

namespace
{
XmlElement ParseShipTestXml(const std::string& xml)
{
    xmlp::ParseError error;
    return xmlp::ParseDocument(xml, error);
}

class ShipScreen : public ::testing::Test
{
protected:
    void Start(Scene* scene, int levels = 5)
    {
        ComponentFactory::Get()->LoadXML(ParseShipTestXml(ShipTestComponents()));
        FactionSystem::Get()->LoadXML(ParseShipTestXml(ShipTestFactions(levels)));
        m_ship = m_world.MakeShip("scout", scene);
        ASSERT_NE(m_ship, nullptr);
        // Every kind at level 1 but the teleportation drive, which it lacks.
        for (const ShipTestKind& k : kShipTestKinds)
        {
            if (ShipComponent* old = m_ship->GetComponent(k.kind))
            {
                m_ship->RemoveComponent(old);
                delete old;
            }
            if (k.kind != ShipComponent_TeleportationDrive)
                Install(k.kind, 1);
        }
        m_person = std::make_unique<Person>();
        m_person->LoadXML(ParseShipTestXml("<object><MID>2020</MID><faction>Ostravine</faction></object>"));
        m_world.MakePlayers(m_ship);
        IntroSystem::Get()->SetPlayerMIDs(m_person->GetMID(), m_ship->GetMID());
        m_person->GetPossessionData()->SetShipMID(m_ship->GetMID());
        SetCredits(10000);
        m_ship->GetHealthData()->SetMaxHealth(100.0f);
        m_ship->GetHealthData()->SetHealthToMax();
        CEGUI::System::getSingleton().getDefaultGUIContext().setMouseClickEventGenerationEnabled(false);
        m_asserts = m_world.Asserts();
    }
    void StartInStation(int levels = 5) { Start(m_world.MakeScene<Station>("Velmora Station", true), levels); }
    void TearDown() override
    {
        if (Screen()->IsActive())
            Screen()->SetActive(false, false);
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
    }

    void Install(int kind, int level)
    {
        for (const ShipTestKind& k : kShipTestKinds)
            if (k.kind == kind)
            {
                ShipComponent* made = ComponentFactory::Get()->CreateComponent(kind, ShipTestTemplate(k, level));
                ASSERT_TRUE(m_ship->AddComponent(made));
            }
    }
    static int Price(int kind, int level)
    {
        for (size_t i = 0; i < std::size(kShipTestKinds); ++i)
            if (kShipTestKinds[i].kind == kind)
                return ShipTestPrice(static_cast<int>(i), level);
        return -1;
    }
    UIShip* Screen() const { return m_world.GetScreen<UIShip>(); }
    UIDialog* Dialog() const { return m_world.GetScreen<UIDialog>(); }
    void SetCredits(int credits)
    {
        PossessionData* possessions = m_person->GetPossessionData();
        possessions->AddCredits(credits - possessions->GetCredits());
    }
    int Credits() const { return m_person->GetPossessionData()->GetCredits(); }
    int Level(int kind) const
    {
        const ShipComponent* component = m_ship->GetComponent(kind);
        return component ? component->GetTechLevel() : 0;
    }
    // Opens the screen and lets it slide in. (CEGUI's Null renderer has no
    // engine to draw the model with: the scan image reports that.)
    void Show()
    {
        Screen()->SetActive(true, true);
        m_world.Frames(20, 0.05f);
        m_asserts = m_world.Asserts();
    }
    static std::string Text(const std::string& path) { return UISystem::FindWindow(path)->getText().c_str(); }
    static std::string Tooltip(const std::string& path) { return UISystem::FindWindow(path)->getTooltipText().c_str(); }
    static void Click(const std::string& path)
    {
        CEGUI::Window* button = UISystem::FindWindow(path);
        const CEGUI::Rectf area = button->getUnclippedOuterRect().get();
        CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
        context.injectMousePosition(area.left() + area.getWidth() / 2, area.top() + area.getHeight() / 2);
        context.injectMouseButtonDown(CEGUI::LeftButton);
        context.injectMouseButtonUp(CEGUI::LeftButton);
    }
    void ClickUpgrade(const std::string& row) { Click("Ship/" + row + "UpgradeButton"); }
    // The text of the OK dialog, empty while another or none is open.
    std::string Notice() const
    {
        return Dialog()->GetLayout() == UIDialog::Layout_OK ? Text("Dialog/OK") : std::string();
    }
    bool Asking() const { return Dialog()->GetLayout() == UIDialog::Layout_OKCancel; }
    void CloseNotice() const
    {
        if (Dialog()->IsActive())
            Dialog()->HandleBack();
    }

    HudWorld m_world;
    Ship* m_ship = nullptr;
    std::unique_ptr<Person> m_person;
    int m_asserts = 0;
};
}

// Each row names the component and the price of its next level; a kind
// the ship lacks costs the first level's price; the top level shows no
// price and the top-level tooltips; the meters grow with the levels.
TEST_F(ShipScreen, RowsShowTheComponentsThePricesOfTheNextLevelAndTheMeters)
{
    StartInStation();
    Install(ShipComponent_Engine, 5);
    Install(ShipComponent_EMP, 3);
    m_person->GetCombatData()->AddShipKill();
    Show();
    ASSERT_TRUE(Screen()->IsActive());

    EXPECT_EQ(Text("Ship/EngineName"), "Engine L5");
    EXPECT_EQ(Text("Ship/EngineUpgradeCost"), "");
    EXPECT_EQ(Tooltip("Ship/EngineUpgradeButton"), "Your engine is at the highest tech level.");
    EXPECT_NE(Tooltip("Ship/EngineIcon/Tip").find("(the highest)"), std::string::npos);
    EXPECT_EQ(Text("Ship/EMPName"), "EMP L3");
    EXPECT_EQ(Text("Ship/EMPUpgradeCost"), std::to_string(Price(ShipComponent_EMP, 4)));
    EXPECT_NE(Tooltip("Ship/EMPIcon/Tip").find("6 charges"), std::string::npos);
    EXPECT_EQ(Tooltip("Ship/EMPUpgradeButton"), "Buy the next EMP.");
    EXPECT_EQ(Text("Ship/BeamUpgradeCost"), std::to_string(Price(ShipComponent_Beam, 2)));
    EXPECT_EQ(Text("Ship/TeleportationDriveName"), "No teleportation drive installed");
    EXPECT_EQ(Text("Ship/TeleportationDriveUpgradeCost"), std::to_string(Price(ShipComponent_TeleportationDrive, 1)));
    EXPECT_NE(
        Tooltip("Ship/TeleportationDriveIcon/Tip").find(std::to_string(Price(ShipComponent_TeleportationDrive, 1))),
        std::string::npos);
    EXPECT_EQ(Text("Ship/Kills"), "Ships destroyed: 1");
    EXPECT_EQ(Text("Ship/Credits"), "Credits: 10000");
    EXPECT_EQ(Text("Ship/HealthText"), "Shield: 100%");
    EXPECT_FALSE(UISystem::FindWindow("Ship/ExperimentalTechFrame")->isVisible()) << "below rank 6";

    // Speed: engine 5 of 5, full; anti-missile: EMP 3 × 0.2; range: beam 1 × 0.2.
    const float full = UISystem::FindWindow("Ship/Stats/Speed/MeterBar")->getHeight().d_scale;
    const auto height = [](const char* stat) {
        return UISystem::FindWindow(std::string("Ship/Stats/") + stat + "/MeterBar")->getHeight().d_scale;
    };
    const auto bottom = [](const char* stat) {
        CEGUI::Window* bar = UISystem::FindWindow(std::string("Ship/Stats/") + stat + "/MeterBar");
        return bar->getYPosition().d_scale + bar->getHeight().d_scale;
    };
    EXPECT_NEAR(height("Anti-Missile"), full * 0.6f, 1e-5f);
    EXPECT_NEAR(height("Range"), full * 0.2f, 1e-5f);
    EXPECT_NEAR(bottom("Range"), bottom("Speed"), 1e-5f) << "the bars grow upwards from one edge";
    // A refresh finds every window, template and text.
    Screen()->Refresh(false);
    EXPECT_EQ(m_world.Asserts(), m_asserts);
}

// Outside a station every upgrade is refused, even one at the top level.
TEST_F(ShipScreen, OutsideAStationNoComponentIsInstalled)
{
    Start(m_world.MakeScene<Stellar>("Velmora", true));
    Install(ShipComponent_Engine, 5);
    Show();
    for (const char* row : {"Engine", "Shield"})
    {
        ClickUpgrade(row);
        EXPECT_EQ(Notice(), "Components can only be installed in a space station.") << row;
        CloseNotice();
    }
    EXPECT_EQ(Level(ShipComponent_Shield), 1);
    EXPECT_EQ(Credits(), 10000);
}

// In a station: the top level is refused; the first beam upgrade that the
// energy bank and reactor cannot feed warns once; too few credits are
// refused and exactly enough buy; a cancelled question keeps everything;
// an accepted one installs the level and takes its price.
TEST_F(ShipScreen, AnUpgradeClickIsCheckedInOrderAndAskedBeforeItBuys)
{
    StartInStation();
    Install(ShipComponent_Engine, 5);
    Show();
    ClickUpgrade("Engine");
    EXPECT_EQ(Notice(), "This component is at the highest tech level.");
    CloseNotice();

    ClickUpgrade("Beam");
    EXPECT_EQ(Notice().rfind("A stronger beam needs more energy", 0), 0u);
    EXPECT_EQ(Screen()->GetPendingInstall(), nullptr);
    CloseNotice();
    ClickUpgrade("Beam");
    ASSERT_TRUE(Asking()) << "the warning comes once";
    EXPECT_EQ(Text("Dialog/OKCancel"),
              "Install Beam L2 (tech level 2) for " + std::to_string(Price(ShipComponent_Beam, 2)) + " credits?");
    const ShipComponent* beam = m_ship->GetComponent(ShipComponent_Beam);
    Click("Dialog/OKCancel/CancelButton");
    EXPECT_FALSE(Dialog()->IsActive());
    EXPECT_EQ(Screen()->GetPendingInstall(), nullptr);
    EXPECT_EQ(m_ship->GetComponent(ShipComponent_Beam), beam);
    EXPECT_EQ(Credits(), 10000);

    SetCredits(Price(ShipComponent_Shield, 2) - 1);
    ClickUpgrade("Shield");
    EXPECT_EQ(Notice(), "You do not have enough credits for this component.");
    CloseNotice();
    SetCredits(Price(ShipComponent_Shield, 2));
    ClickUpgrade("Shield");
    ASSERT_TRUE(Asking()) << "exactly the price is enough";
    Click("Dialog/OKCancel/OKButton");
    EXPECT_EQ(Level(ShipComponent_Shield), 2);
    EXPECT_EQ(Credits(), 0);
    EXPECT_EQ(Text("Ship/ShieldName"), "Shield L2");
    EXPECT_EQ(Text("Ship/ShieldUpgradeCost"), std::to_string(Price(ShipComponent_Shield, 3)));
    EXPECT_EQ(Text("Ship/Credits"), "Credits: 0");
    EXPECT_EQ(m_world.Asserts(), m_asserts);
}

// A kind the ship lacks buys its first level; a bought EMP explains itself.
TEST_F(ShipScreen, AMissingKindBuysItsFirstLevelAndABoughtEMPExplainsItself)
{
    StartInStation();
    ShipComponent* emp = m_ship->GetComponent(ShipComponent_EMP);
    m_ship->RemoveComponent(emp);
    delete emp;
    Show();
    ClickUpgrade("TeleportationDrive");
    ASSERT_TRUE(Asking());
    Click("Dialog/OKCancel/OKButton");
    EXPECT_EQ(Level(ShipComponent_TeleportationDrive), 1);
    EXPECT_EQ(Credits(), 10000 - Price(ShipComponent_TeleportationDrive, 1));
    EXPECT_FALSE(Dialog()->IsActive());

    ClickUpgrade("EMP");
    ASSERT_TRUE(Asking());
    Click("Dialog/OKCancel/OKButton");
    EXPECT_EQ(Level(ShipComponent_EMP), 1);
    const std::string instructions = Notice();
    EXPECT_EQ(instructions.rfind("Your ship now carries an EMP.", 0), 0u);
    EXPECT_NE(instructions.find("[colour='ffdd1111']Incoming missile"), std::string::npos);
}

// A faction with four upgrade levels prices nothing: each price reads 0
// with a line in the log, and a click buys nothing and asks nothing.
TEST_F(ShipScreen, AFactionWithoutFiveLevelsPricesNothingAndSellsNothing)
{
    StartInStation(4);
    const int before = m_world.Asserts();
    Show();
    ASSERT_TRUE(Screen()->IsActive());
    EXPECT_EQ(Text("Ship/EngineUpgradeCost"), "0");
    EXPECT_GT(m_world.Asserts(), before);
    EXPECT_NE(m_world.LogText().find("[GAME_ASSERT]: src/screens/UIShip.cpp"), std::string::npos);
    ClickUpgrade("Engine");
    EXPECT_FALSE(Dialog()->IsActive());
    EXPECT_EQ(Level(ShipComponent_Engine), 1);
    EXPECT_EQ(Credits(), 10000);
}

// From rank 6 the experimental techs aboard fill the slots in tech order;
// the slots left over say they are empty.
TEST_F(ShipScreen, FromRankSixTheExperimentalTechsFillTheSlots)
{
    StartInStation();
    ItemFactory::Get()->LoadXML(ParseShipTestXml(R"(<items>
      <experimental_ship_tech><name>Charge Tech</name><description>d</description>
        <item_type>experimental ship tech</item_type><icon>TaharezLook/CheckMark</icon>
        <experimental_ship_tech_type>AdvMissileCharge</experimental_ship_tech_type></experimental_ship_tech>
      <experimental_ship_tech><name>Disruptor Tech</name><description>d</description>
        <item_type>experimental ship tech</item_type><icon>TaharezLook/XMark</icon>
        <experimental_ship_tech_type>ShieldGenDisruptor</experimental_ship_tech_type></experimental_ship_tech>
    </items>)"));
    m_ship->AddExperimentalTech(5);
    m_ship->AddExperimentalTech(1);
    m_person->GetRankData()->SetRank(6);
    Show();
    EXPECT_TRUE(UISystem::FindWindow("Ship/ExperimentalTechFrame")->isVisible());
    EXPECT_EQ(std::string(UISystem::FindWindow("Ship/ExperimentalTechFrame/Slot1Icon")->getProperty("Image").c_str()),
              "TaharezLook/CheckMark");
    EXPECT_EQ(std::string(UISystem::FindWindow("Ship/ExperimentalTechFrame/Slot2Icon")->getProperty("Image").c_str()),
              "TaharezLook/XMark");
    EXPECT_EQ(
        Tooltip("Ship/ExperimentalTechFrame/Slot2Icon/Tip").find("[font='FontNormal'][colour='FF000000']Disruptor"),
        0u);
    EXPECT_EQ(Tooltip("Ship/ExperimentalTechFrame/Slot3Icon/Tip"), "An empty slot for an experimental ship tech.");
    EXPECT_EQ(m_world.Asserts(), m_asserts);
}

// A player who owns no ship is told so, and the screen stays closed.
TEST_F(ShipScreen, APlayerWithoutAShipIsToldSo)
{
    StartInStation();
    m_person->GetPossessionData()->SetShipMID(0);
    Screen()->SetActive(true, true);
    EXPECT_FALSE(Screen()->IsActive());
    auto* message = m_world.GetScreen<UITextMessage>();
    ASSERT_TRUE(message->IsActive());
    EXPECT_EQ(message->GetText(), "You do not own a ship.");
    EXPECT_EQ(m_world.Asserts(), m_asserts);
}
