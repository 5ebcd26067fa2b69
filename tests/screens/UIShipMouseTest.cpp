// The ship screen in the game's window (under Xvfb), worked with the mouse
// as a player works it: each click is an X event the window's own mouse
// reads. An upgrade click is checked in order (a station, the top level, the
// one-time beam warning, the credits) before the question that buys the
// component; Cancel keeps everything; from rank 6 the first five
// experimental techs fill the slots.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/HealthData.h"
#include "core/LogSystem.h"
#include "items/ItemFactory.h"
#include "items/PossessionData.h"
#include "missions/RankData.h"
#include "objects/ComponentFactory.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "objects/TeleportationDrive.h"
#include "screens/HangarWindow.h"
#include "screens/ShipUpgradeSheets.h"
#include "screens/UIDialog.h"
#include "screens/UIShip.h"
#include "strategy/FactionSystem.h"
#include "world/Stellar.h"

namespace
{
XmlElement ParseShipMouseXml(const std::string& xml)
{
    xmlp::ParseError error;
    return xmlp::ParseDocument(xml, error);
}

// The player on foot in Velmora Station, his scout parked there with every
// kind at level 1 but the teleportation drive, which it lacks; 10000 credits.
class ShipMouse : public ::testing::Test
{
protected:
    // A failed assertion here skips the test body but not TearDown, which is why TearDown checks
    // m_ship before using it.
    void SetUp() override
    {
        ComponentFactory::Get()->LoadXML(ParseShipMouseXml(shipsheets::ShipTestComponents()));
        FactionSystem::Get()->LoadXML(ParseShipMouseXml(shipsheets::ShipTestFactions(5)));
        m_player = m_world.AddPlayerOnFoot();
        ASSERT_NE(m_player, nullptr);
        m_player->SetFaction(Faction_Ostravine);
        m_ship = ShipFactory::Get()->Instantiate("scout");
        ASSERT_NE(m_ship, nullptr);
        m_ship->SetFaction(Faction_Ostravine);
        for (const shipsheets::ShipTestKind& k : shipsheets::kShipTestKinds)
        {
            // Whatever the scout came with is taken off first, so the levels depend on the test's
            // table alone. RemoveComponent only detaches; the component is then deleted here.
            if (ShipComponent* old = m_ship->GetComponent(k.kind))
            {
                m_ship->RemoveComponent(old);
                delete old;
            }
            // The drive is removed like the others but not put back, so a test that needs one
            // installs it itself.
            if (k.kind != ShipComponent_TeleportationDrive)
                Install(k.kind, 1);
        }
        m_ship->GetHealthData()->SetMaxHealth(100.0f);
        // Filled after the maximum is set, so that the ship starts at the new maximum.
        m_ship->GetHealthData()->SetHealthToMax();
        PutInScene(m_world.station, m_ship);
        m_player->GetPossessionData()->SetShipMID(m_ship->GetMID());
        IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), m_ship->GetMID());
        SetCredits(10000);
    }
    void TearDown() override
    {
        // The screen is closed while the ship and the player it shows still exist.
        if (Screen()->IsActive())
            Screen()->SetActive(false, false);
        // m_outside is destroyed before m_world, being declared after it, so a ship left out there
        // is brought back to the station first.
        if (m_ship && m_ship->GetScene() == &m_outside)
        {
            TakeFromScene(m_outside, m_ship);
            PutInScene(m_world.station, m_ship);
        }
    }

    // Looks up the kind's row and fits a component of the given level. Unlike SetUp it takes
    // nothing off first, and a kind missing from the table is passed over silently. A failed
    // assertion leaves only this helper; the test goes on.
    void Install(int kind, int level)
    {
        for (const shipsheets::ShipTestKind& k : shipsheets::kShipTestKinds)
            if (k.kind == kind)
            {
                ASSERT_TRUE(m_ship->AddComponent(
                    ComponentFactory::Get()->CreateComponent(kind, shipsheets::ShipTestTemplate(k, level))));
            }
    }
    // ShipTestPrice wants the row's index in the table, not the kind, hence the search by index. A
    // kind without a row gives -1, which is no real price.
    static int Price(int kind, int level)
    {
        for (size_t i = 0; i < std::size(shipsheets::kShipTestKinds); ++i)
            if (shipsheets::kShipTestKinds[i].kind == kind)
                return shipsheets::ShipTestPrice(static_cast<int>(i), level);
        return -1;
    }
    static UIShip* Screen() { return UISystem::Get()->GetScreen<UIShip>(); }
    static UIDialog* Dialog() { return UISystem::Get()->GetScreen<UIDialog>(); }
    void SetCredits(int credits)
    {
        PossessionData* possessions = m_player->GetPossessionData();
        // Credits can only be added here, so the difference is added: with 10000 held, setting 499
        // adds -9501.
        possessions->AddCredits(credits - possessions->GetCredits());
    }
    int Credits() const { return m_player->GetPossessionData()->GetCredits(); }
    // An empty place counts as level 0, which keeps it apart from a component at level 1.
    int Level(int kind) const
    {
        const ShipComponent* component = m_ship->GetComponent(kind);
        return component ? component->GetTechLevel() : 0;
    }
    void Show()
    {
        UISystem::Get()->SetScreenActive(UIScreen_Ship, true, true);
        // The frames let the opened screen settle before a test clicks on it.
        m_world.Frames(20);
        ASSERT_TRUE(Screen()->IsActive());
    }
    static std::string Text(const std::string& path) { return UISystem::FindWindow(path)->getText().c_str(); }
    // The OK dialog's text, empty while another or none is open.
    static std::string Notice()
    {
        // Text reads a window whether or not it is showing, so the layout is checked first;
        // otherwise words left from an earlier notice could pass for a new one. A wrong dialog
        // thus shows up as an empty string in the comparison.
        return Dialog()->IsActive() && Dialog()->GetLayout() == UIDialog::Layout_OK ? Text("Dialog/OK") : "";
    }
    static bool Asking() { return Dialog()->IsActive() && Dialog()->GetLayout() == UIDialog::Layout_OKCancel; }
    void Click(const std::string& path) const { m_world.Click(path); }
    // Takes the button's whole path, and runs ten frames so that the dialog has gone before the
    // next check or click.
    void Answer(const std::string& button) const
    {
        Click(button);
        m_world.Frames(10);
    }
    // The row is only the name's beginning: "Beam" clicks "Ship/BeamUpgradeButton".
    void ClickUpgrade(const std::string& row) const { Click("Ship/" + row + "UpgradeButton"); }

    // Declared before m_outside and so destroyed after it; the station is part of this world.
    hangartest::HangarWindow m_world;
    Stellar m_outside;
    Person* m_player = nullptr;
    Ship* m_ship = nullptr;
};
}

// Outside a station every upgrade is refused, even one at the top level;
// in one the top level is refused, the first beam upgrade that the bank and
// reactor cannot feed is warned of once, Cancel keeps everything, too few
// credits are refused and exactly enough buy.
TEST_F(ShipMouse, UpgradeClicksAreCheckedInOrderAndAskedBeforeTheyBuy)
{
    // The top level in the test's table. An engine at its limit gives two reasons to refuse, so
    // the notice shows which check comes first.
    Install(ShipComponent_Engine, 5);
    m_outside.SetName("Velmora");
    TakeFromScene(m_world.station, m_ship);
    PutInScene(m_outside, m_ship);
    Show();
    // The shield could be upgraded in a station, the engine could not; outside, both must give the
    // same answer.
    for (const char* row : {"Engine", "Shield"})
    {
        ClickUpgrade(row);
        EXPECT_EQ(Notice(), "Components can only be installed in a space station.") << row;
        Answer("Dialog/OK/OKButton");
    }
    EXPECT_EQ(Level(ShipComponent_Shield), 1);
    // The screen is closed before the ship changes scene and opened again afterwards, so it is
    // shown afresh for the station.
    Screen()->SetActive(false, false);
    m_world.Frames(20);
    TakeFromScene(m_outside, m_ship);
    PutInScene(m_world.station, m_ship);

    Show();
    ClickUpgrade("Engine");
    // The same click as outside now gets past the station check and meets the next one.
    EXPECT_EQ(Notice(), "This component is at the highest tech level.");
    Answer("Dialog/OK/OKButton");

    // The address is kept to show after Cancel that the very same beam is aboard, not another of
    // equal level.
    const ShipComponent* beam = m_ship->GetComponent(ShipComponent_Beam);
    ClickUpgrade("Beam");
    // Searching backwards from position 0 can match only at the start, so this checks how the
    // notice begins and leaves its remaining words free.
    EXPECT_EQ(Notice().rfind("A stronger beam needs more energy", 0), 0u);
    Answer("Dialog/OK/OKButton");
    // Nothing has changed since the first click but the warning having been shown, so this one
    // goes on to the question.
    ClickUpgrade("Beam");
    ASSERT_TRUE(Asking()) << "the warning comes once";
    EXPECT_EQ(Text("Dialog/OKCancel"),
              "Install Beam L2 (tech level 2) for " + std::to_string(Price(ShipComponent_Beam, 2)) + " credits?");
    Answer("Dialog/OKCancel/CancelButton");
    EXPECT_FALSE(Dialog()->IsActive());
    // The component offered in the question must be let go on Cancel, besides the credits and the
    // fitted beam staying as they were.
    EXPECT_EQ(Screen()->GetPendingInstall(), nullptr);
    EXPECT_EQ(m_ship->GetComponent(ShipComponent_Beam), beam);
    EXPECT_EQ(Credits(), 10000);

    // One credit short, then exactly the price: the two sides of the limit. The shield is used
    // because the warning concerns the beam alone.
    SetCredits(Price(ShipComponent_Shield, 2) - 1);
    ClickUpgrade("Shield");
    EXPECT_EQ(Notice(), "You do not have enough credits for this component.");
    Answer("Dialog/OK/OKButton");
    EXPECT_EQ(Level(ShipComponent_Shield), 1);
    SetCredits(Price(ShipComponent_Shield, 2));
    ClickUpgrade("Shield");
    ASSERT_TRUE(Asking()) << "exactly the price is enough";
    Answer("Dialog/OKCancel/OKButton");
    EXPECT_EQ(Level(ShipComponent_Shield), 2);
    EXPECT_EQ(Credits(), 0);
    EXPECT_EQ(Text("Ship/ShieldName"), "Shield L2");
    // The row has moved on with the purchase: with level 2 aboard it offers level 3 at that
    // level's price.
    EXPECT_EQ(Text("Ship/ShieldUpgradeCost"), std::to_string(Price(ShipComponent_Shield, 3)));
    EXPECT_EQ(Text("Ship/Credits"), "Credits: 0");

    // The close button closes the screen.
    Click("Ship/CloseButton");
    m_world.Frames(20);
    EXPECT_FALSE(Screen()->IsActive());
}

// From rank 6 the techs aboard fill the five slots in tech order; a sixth,
// which no template describes, is reported and left out.
TEST_F(ShipMouse, FromRankSixTheFirstFiveTechsFillTheSlots)
{
    // Five templates for six techs. Their pictures run check, cross, check, check, cross, so a
    // reversed order would show wrong in every slot but the third.
    ItemFactory::Get()->LoadXML(ParseShipMouseXml(R"(<items>
      <experimental_ship_tech><name>Charge Tech</name><description>d</description>
        <item_type>experimental ship tech</item_type><icon>TaharezLook/CheckMark</icon>
        <experimental_ship_tech_type>AdvMissileCharge</experimental_ship_tech_type></experimental_ship_tech>
      <experimental_ship_tech><name>Guidance Tech</name><description>d</description>
        <item_type>experimental ship tech</item_type><icon>TaharezLook/XMark</icon>
        <experimental_ship_tech_type>AdvMissileGuidance</experimental_ship_tech_type></experimental_ship_tech>
      <experimental_ship_tech><name>Accelerator Tech</name><description>d</description>
        <item_type>experimental ship tech</item_type><icon>TaharezLook/CheckMark</icon>
        <experimental_ship_tech_type>BeamAccelerator</experimental_ship_tech_type></experimental_ship_tech>
      <experimental_ship_tech><name>Long EMP Tech</name><description>d</description>
        <item_type>experimental ship tech</item_type><icon>TaharezLook/CheckMark</icon>
        <experimental_ship_tech_type>LongRangeEMP</experimental_ship_tech_type></experimental_ship_tech>
      <experimental_ship_tech><name>Disruptor Tech</name><description>d</description>
        <item_type>experimental ship tech</item_type><icon>TaharezLook/XMark</icon>
        <experimental_ship_tech_type>ShieldGenDisruptor</experimental_ship_tech_type></experimental_ship_tech>
    </items>)"));
    // Added from the highest down, so the order of adding cannot pass for tech order: tech 6 goes
    // in first and is still the one left out.
    for (int tech : {6, 5, 4, 3, 2, 1})
        m_ship->AddExperimentalTech(tech);
    m_player->GetRankData()->SetRank(6);
    // Counted before the screen opens, as the report comes while it is being shown. Only a rise is
    // asked for, not an exact number.
    const int before = LogSystem::Get()->GetCountedAssertTotal();
    Show();
    EXPECT_GT(LogSystem::Get()->GetCountedAssertTotal(), before) << "the sixth is reported";
    EXPECT_TRUE(UISystem::FindWindow("Ship/ExperimentalTechFrame")->isEffectiveVisible());
    const char* const images[] = {"TaharezLook/CheckMark", "TaharezLook/XMark", "TaharezLook/CheckMark",
                                  "TaharezLook/CheckMark", "TaharezLook/XMark"};
    for (int slot = 1; slot <= 5; ++slot)
        EXPECT_EQ(std::string(UISystem::FindWindow("Ship/ExperimentalTechFrame/Slot" + std::to_string(slot) + "Icon")
                                  ->getProperty("Image")
                                  .c_str()),
                  images[slot - 1])
            << slot;
    // A find result of 0 means the tip starts with this text: the font and colour tags, then the
    // name of the tech in the fifth slot.
    EXPECT_EQ(std::string(UISystem::FindWindow("Ship/ExperimentalTechFrame/Slot5Icon/Tip")->getTooltipText().c_str())
                  .find("[font='FontNormal'][colour='FF000000']Disruptor"),
              0u);
    m_world.window.Render(2);
    Click("Ship/CloseButton");
    m_world.Frames(20);
    EXPECT_FALSE(Screen()->IsActive());
}

// Of two stations of one name the one with the higher MID is where the
// drive takes the ship, whichever of the two entries the mouse picks.
TEST_F(ShipMouse, OfTwoStationsOfOneNameThePickedEntrySendsTheShipToTheHigherMID)
{
    Install(ShipComponent_TeleportationDrive, 1);
    m_outside.LoadXML(ParseShipMouseXml("<stellar><name>Velmora</name><galaxy>Virgo</galaxy></stellar>"));
    TakeFromScene(m_world.station, m_ship);
    PutInScene(m_outside, m_ship);
    // These stations belong to the test body and are freed when it ends, before TearDown runs.
    std::vector<std::unique_ptr<Ship>> stations;
    for (int i = 0; i < 2; ++i)
    {
        stations.emplace_back(ShipFactory::Get()->Instantiate("station"));
        ASSERT_NE(stations.back(), nullptr);
        stations.back()->SetName("Kestrel Base");
        stations.back()->SetFaction(Faction_Ostravine);
    }
    // The last check relies on the station made second having the higher MID, so that is settled
    // here first.
    ASSERT_LT(stations[0]->GetMID(), stations[1]->GetMID());
    // Other stations may be on offer too, so the number is asked of the screen's own function and
    // not fixed at two.
    const size_t destinations = UIShip::GetTeleportDestinations(Faction_Ostravine).size();
    ASSERT_GE(destinations, 2u);

    Screen()->OpenTeleportationDriveMenu(Screen());
    m_world.Frames(10);
    ASSERT_TRUE(Dialog()->IsActive());
    ASSERT_EQ(Dialog()->GetLayout(), UIDialog::Layout_List);
    auto* list = static_cast<CEGUI::Listbox*>(UISystem::FindWindow("Dialog/List/Listbox"));
    ASSERT_EQ(list->getItemCount(), destinations);
    // The entries follow the stations' MIDs. The first entry stands chosen;
    // the mouse picks the second of the two of one name.
    size_t index = destinations;
    // No break: each match overwrites the one before, leaving the last. With the two at places 1
    // and 2, index ends as 2. The starting value, one past the last entry, means that none was
    // found.
    for (size_t i = 0; i < list->getItemCount(); ++i)
        if (list->getListboxItemFromIndex(i)->getText() == "Kestrel Base")
            index = i;
    ASSERT_LT(index, destinations);
    ASSERT_GT(index, 0u);
    // The entry must not be chosen yet, or the check after the click would pass without the click
    // doing anything.
    ASSERT_NE(list->getFirstSelectedItem(), list->getListboxItemFromIndex(index));
    const CEGUI::Rectf area = list->getListRenderArea();
    const CEGUI::Vector2f origin = list->getUnclippedOuterRect().get().getPosition();
    // The render area is measured from the list box's own corner, so origin is added to get window
    // coordinates. With entries 20 high, an area starting at 4 and index 2, the entry starts at 44
    // and its middle lies 54 below the box's top.
    float top = area.top();
    for (size_t i = 0; i < index; ++i)
        top += list->getListboxItemFromIndex(i)->getPixelSize().d_height;
    const CEGUI::Vector2f at(origin.d_x + area.left() + area.getWidth() / 3,
                             origin.d_y + top + list->getListboxItemFromIndex(index)->getPixelSize().d_height / 2);
    ASSERT_EQ(list->getItemAtPoint(at), list->getListboxItemFromIndex(index)) << "the point is on the entry";
    // The pointer has to be over the entry before the button goes down, since the UI takes the
    // click where its pointer is.
    ASSERT_TRUE(m_world.PointAt(at));
    SendClick(static_cast<int>(at.d_x), static_cast<int>(at.d_y));
    m_world.Frames(2);
    EXPECT_EQ(list->getFirstSelectedItem(), list->getListboxItemFromIndex(index));
    // Picking an entry only marks it; the Select button confirms the choice and closes the dialog.
    Answer("Dialog/List/SelectButton");
    EXPECT_FALSE(Dialog()->IsActive());
    ASSERT_NE(m_ship->GetTeleportationDrive(), nullptr);
    // Names cannot tell the two apart, so the drive's destination is compared by MID.
    EXPECT_EQ(m_ship->GetTeleportationDrive()->GetDestination(), stations[1]->GetMID());
}
