// The hangar's repair panel on the game's layouts: each row shows what the
// player's ship has and the price of filling it up, and a click on its
// restore button buys the refill, or says why not.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <memory>
#include <string>

#include "combat/HealthData.h"
#include "core/UIScreenType.h"
#include "core/XML.h"
#include "items/PossessionData.h"
#include "objects/ComponentFactory.h"
#include "objects/EMP.h"
#include "objects/MissileBay.h"
#include "objects/Person.h"
#include "objects/ShieldGen.h"
#include "screens/UIShipRepair.h"
#include "screens/UITextMessage.h"
#include "support/HudWorld.h"
#include "support/RenderTestFiles.h"
#include "story/IntroSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Station.h"

namespace
{
const char* const kRepairComponents = R"(<components>
  <shield_gen><name>Repair Gen</name><description>d</description><item_type>ship component</item_type>
    <cost>1</cost><tech_level>3</tech_level><charges>10</charges><max_charges>10</max_charges></shield_gen>
  <emp><name>Repair EMP</name><description>d</description><item_type>ship component</item_type>
    <cost>1</cost><tech_level>2</tech_level><charges>10</charges><max_charges>10</max_charges></emp>
  <missile_bay><name>Repair Bay</name><description>d</description><item_type>ship component</item_type>
    <cost>1</cost><tech_level>1</tech_level><weapon_stats><max_ammo>8</max_ammo><ammo>8</ammo>
    <fire_type>Rocket</fire_type></weapon_stats></missile_bay>
</components>)";

XmlElement ParseRepairXml(const std::string& xml)
{
    xmlp::ParseError error;
    return xmlp::ParseDocument(xml, error);
}

class ShipRepair : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ComponentFactory::Get()->LoadXML(ParseRepairXml(kRepairComponents));
        Station* station = m_world.MakeScene<Station>("Velmora Station", true);
        station->SetActive(true);
        m_ship = m_world.MakeShip("scout", station);
        ASSERT_NE(m_ship, nullptr);
        m_person = std::make_unique<Person>();
        m_person->LoadXML(ParseRepairXml("<object><MID>2010</MID><faction>Ostravine</faction></object>"));
        m_world.MakePlayers(m_ship);
        IntroSystem::Get()->SetPlayerMIDs(m_person->GetMID(), m_ship->GetMID());
        SetCredits(1000);
        m_ship->GetHealthData()->SetMaxHealth(100.0f);
        m_ship->GetHealthData()->SetHealthToMax();
        for (const auto& [kind, name] : {std::make_pair(int(ShipComponent_ShieldGen), "Repair Gen"),
                                         std::make_pair(int(ShipComponent_EMP), "Repair EMP"),
                                         std::make_pair(int(ShipComponent_MissileBay), "Repair Bay")})
            ASSERT_TRUE(m_ship->AddComponent(ComponentFactory::Get()->CreateComponent(kind, name)));
        // Clicks follow each other faster than any hand; CEGUI, timing them
        // by the wall clock, would take the second press for a double click.
        CEGUI::System::getSingleton().getDefaultGUIContext().setMouseClickEventGenerationEnabled(false);
        m_asserts = m_world.Asserts();
    }
    void TearDown() override { IntroSystem::Get()->SetPlayerMIDs(0, 0); }

    UIShipRepair* Screen() const { return m_world.GetScreen<UIShipRepair>(); }
    void SetCredits(int credits)
    {
        PossessionData* possessions = m_person->GetPossessionData();
        possessions->AddCredits(credits - possessions->GetCredits());
    }
    int Credits() const { return m_person->GetPossessionData()->GetCredits(); }
    // Shows the panel at its place (as the landing panel brings it in).
    void Show()
    {
        Screen()->SetActive(true, false);
        m_world.UI().Advance(1.0f);
        Screen()->UpdateSlideIn();
        Screen()->Refresh();
    }
    static std::string WindowText(const std::string& path) { return UISystem::FindWindow(path)->getText().c_str(); }
    // Clicks a row's restore button with the mouse.
    void ClickRestore(const std::string& row)
    {
        CEGUI::Window* button = UISystem::FindWindow("ShipRepair/" + row + "Restore/Button");
        const CEGUI::Rectf area = button->getUnclippedOuterRect().get();
        CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
        context.injectMousePosition(area.left() + area.getWidth() / 2, area.top() + area.getHeight() / 2);
        context.injectMouseButtonDown(CEGUI::LeftButton);
        context.injectMouseButtonUp(CEGUI::LeftButton);
    }
    std::string Message() const
    {
        auto* message = m_world.GetScreen<UITextMessage>();
        return message->IsActive() ? message->GetText() : std::string();
    }

    HudWorld m_world;
    Ship* m_ship = nullptr;
    std::unique_ptr<Person> m_person;
    int m_asserts = 0;
};

template <class Kind>
Kind* Part(Ship* ship, int kind)
{
    return static_cast<Kind*>(ship->GetComponent(kind));
}
}

// The prices of the rows: half the missing shield and one credit more, and
// per missing charge or missile a price that grows with the tech level.
TEST_F(ShipRepair, EachRowShowsWhatIsMissingAndThePriceOfFillingItUp)
{
    m_ship->GetHealthData()->SetHealthFraction(0.625f);
    Part<ShieldGen>(m_ship, ShipComponent_ShieldGen)->SetCharges(4);
    Part<EMP>(m_ship, ShipComponent_EMP)->SetCharges(0);
    Part<MissileBay>(m_ship, ShipComponent_MissileBay)->SetNumMissiles(3);
    Show();
    const struct
    {
        const char* row;
        const char* charges;
        const char* cost;
    } rows[] = {
        {"Shield", "63%", "19 cr"},
        {"ShieldGen", "4 / 10", "750 cr"},
        {"EMP", "0 / 10", "200 cr"},
        {"MissileBay", "3 / 8", "150 cr"},
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ(WindowText(std::string("ShipRepair/") + r.row + "Charges"), r.charges) << r.row;
        EXPECT_EQ(WindowText(std::string("ShipRepair/") + r.row + "Restore/Cost"), r.cost) << r.row;
    }
    EXPECT_EQ(WindowText("ShipRepair/Credits"), "Credits: 1000");
    EXPECT_NE(
        std::string(UISystem::FindWindow("ShipRepair/ShieldRestore/Button")->getTooltipText().c_str()).find("63%"),
        std::string::npos);

    // One missing point of shield costs one credit.
    m_ship->GetHealthData()->SetHealthToMax();
    m_ship->GetHealthData()->SubtractHealth(1.0f);
    Screen()->Refresh();
    EXPECT_EQ(WindowText("ShipRepair/ShieldRestore/Cost"), "1 cr");
    EXPECT_EQ(m_world.Asserts(), m_asserts);
}

// A click buys the refill, even one dearer than the credits; a full row or a
// missing part is refused.
TEST_F(ShipRepair, ARestoreClickBuysTheRefillOrSaysWhyNot)
{
    m_ship->GetHealthData()->SetHealthFraction(0.625f);
    Part<ShieldGen>(m_ship, ShipComponent_ShieldGen)->SetCharges(4);
    Part<EMP>(m_ship, ShipComponent_EMP)->SetCharges(0);
    Show();
    ClickRestore("Shield");
    EXPECT_EQ(Credits(), 1000 - 19);
    EXPECT_FLOAT_EQ(m_ship->GetHealthData()->GetHealth(), 100.0f);
    EXPECT_EQ(WindowText("ShipRepair/ShieldCharges"), "100%");
    EXPECT_EQ(WindowText("ShipRepair/Credits"), "Credits: 981");
    ClickRestore("Shield");
    EXPECT_EQ(Message(), "Your shield is at full strength.");
    EXPECT_EQ(Credits(), 981);

    ClickRestore("EMP");
    EXPECT_EQ(Part<EMP>(m_ship, ShipComponent_EMP)->GetCharges(), 10);
    EXPECT_EQ(Credits(), 781);
    ClickRestore("MissileBay");
    EXPECT_EQ(Message(), "Your missile bay is full.");

    // 750 credits with 100 to spend: bought all the same, on credit.
    SetCredits(100);
    ClickRestore("ShieldGen");
    EXPECT_EQ(Credits(), -650);
    EXPECT_EQ(Part<ShieldGen>(m_ship, ShipComponent_ShieldGen)->GetCharges(), 10);
    EXPECT_EQ(WindowText("ShipRepair/Credits"), "Credits: -650");

    // Without a missile bay the row reads 0 / 0 and the click names it.
    EXPECT_EQ(m_world.Asserts(), m_asserts);
    // (Taking a part off a ship outside a drawn scene is reported.)
    ShipComponent* bay = m_ship->GetComponent(ShipComponent_MissileBay);
    m_ship->RemoveComponent(bay);
    delete bay;
    m_asserts = m_world.Asserts();
    Screen()->Refresh();
    EXPECT_EQ(WindowText("ShipRepair/MissileBayCharges"), "0 / 0");
    EXPECT_EQ(WindowText("ShipRepair/MissileBayRestore/Cost"), "0 cr");
    ClickRestore("MissileBay");
    EXPECT_EQ(Message(), "No missile bay installed");
    EXPECT_EQ(m_world.Asserts(), m_asserts);
}

// The station as the game has it once it is loaded and active: with its
// scene manager (from Ogre without a window).
class LoadedStation
{
public:
    explicit LoadedStation(Scene* station) : m_station(station)
    {
        m_station->SetSceneManager(m_root.Get()->createSceneManager());
        m_station->SetActive(true);
    }
    ~LoadedStation()
    {
        m_station->SetActive(false);
        m_station->SetSceneManager(nullptr);
    }
    LoadedStation(const LoadedStation&) = delete;
    LoadedStation& operator=(const LoadedStation&) = delete;

private:
    HeadlessRoot m_root;
    Scene* m_station;
};

// Up beside the landing panel, the rows follow the ship: a shield that
// recharges in the hangar shows its new percent and price, and a full one
// is offered for nothing, as the click then says. Before the station is
// loaded and active, the panel has no place to decide on: that is reported
// and it stays down.
TEST_F(ShipRepair, WhileUpTheRowsFollowTheShip)
{
    m_ship->GetHealthData()->SetHealthFraction(0.625f);
    Scene* station = SceneSystem::Get()->GetCurrentScene();
    ASSERT_NE(station, nullptr);
    ASSERT_EQ(station->GetSceneManager(), nullptr);
    Screen()->Update(0.05f);
    EXPECT_EQ(m_world.Asserts(), m_asserts + 1);
    EXPECT_FALSE(Screen()->IsActive());

    LoadedStation loaded(station);
    UISystem::Get()->SetScreenActive(UIScreen_Landing, true, false);
    m_world.Frames(30, 0.05f);
    ASSERT_TRUE(Screen()->IsActive()) << "the landing panel brings it in";
    EXPECT_EQ(WindowText("ShipRepair/ShieldCharges"), "63%");
    m_ship->GetHealthData()->SetHealthFraction(0.9f);
    m_world.Frames(1, 0.05f);
    EXPECT_EQ(WindowText("ShipRepair/ShieldCharges"), "90%");
    EXPECT_EQ(WindowText("ShipRepair/ShieldRestore/Cost"), "6 cr");
    m_ship->GetHealthData()->SetHealthToMax();
    m_world.Frames(1, 0.05f);
    EXPECT_EQ(WindowText("ShipRepair/ShieldCharges"), "100%");
    EXPECT_EQ(WindowText("ShipRepair/ShieldRestore/Cost"), "0 cr");
    ClickRestore("Shield");
    EXPECT_EQ(Message(), "Your shield is at full strength.");
    EXPECT_EQ(Credits(), 1000);
    UISystem::Get()->SetScreenActive(UIScreen_Landing, false, false);
}

// A current scene that is not loaded and active is a fault: reported, and
// the panel is left as it is.
TEST_F(ShipRepair, ACurrentSceneThatIsNotActiveIsReported)
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    ASSERT_NE(scene, nullptr);
    scene->SetActive(false);
    const int asserts = m_world.Asserts();
    UISystem::Get()->SetScreenActive(UIScreen_Landing, true, false);
    m_world.Frames(1, 0.05f);
    EXPECT_GT(m_world.Asserts(), asserts);
    EXPECT_FALSE(Screen()->IsActive());
    scene->SetActive(true);
    UISystem::Get()->SetScreenActive(UIScreen_Landing, false, false);
}
