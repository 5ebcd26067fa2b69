// The ship screen's teleport list: the refusals of a drive that may not
// teleport now (too far from home, during a jump, in wormhole space), and
// of two stations that share a name the one with the higher MID is the
// destination.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <string>

#include "core/TextDirectory.h"
#include "objects/ComponentFactory.h"
#include "objects/Ship.h"
#include "objects/TeleportationDrive.h"
#include "screens/UIDialog.h"
#include "screens/UIShip.h"
#include "screens/UITextMessage.h"
#include "support/HudWorld.h"
#include "world/Stellar.h"

namespace
{
XmlElement ParseTeleportXml(const std::string& xml)
{
    xmlp::ParseError error;
    return xmlp::ParseDocument(xml, error);
}

// Each test calls Enter first: until then m_ship and m_stellar are null, and the tests read the
// ship's faction to make stations. The fixture deletes neither pointer.
class TeleportList : public ::testing::Test
{
protected:
    // An ASSERT that fails in here returns from Enter alone, so the test body would still run on,
    // with a ship that is null or has no drive.
    void Enter(const std::string& galaxy)
    {
        // A stellar of the galaxy, not named after it: the drive asks for the
        // galaxy.
        m_stellar = m_world.MakeScene<Stellar>("Velmora", true);
        m_stellar->LoadXML(ParseTeleportXml("<stellar><name>Velmora</name><galaxy>" + galaxy + "</galaxy></stellar>"));
        m_ship = m_world.MakeShip("scout", m_stellar);
        ASSERT_NE(m_ship, nullptr);
        ASSERT_TRUE(m_ship->AddComponent(
            ComponentFactory::Get()->CreateComponent(ShipComponent_TeleportationDrive, "Teleportation Drive")));
        m_world.MakePlayers(m_ship);
    }
    // The station is made with no scene, so it is not put in the player's stellar; the tests set
    // it apart by name, faction and MID alone.
    Ship* Station(const std::string& name, int faction)
    {
        Ship* station = m_world.MakeShip("station", nullptr);
        station->SetName(name);
        station->SetFaction(faction);
        return station;
    }
    UIShip* Screen() const { return m_world.GetScreen<UIShip>(); }
    // Gives an empty string while the message screen is down, so text left from an earlier message
    // is not taken for a new one.
    std::string Message() const
    {
        auto* message = m_world.GetScreen<UITextMessage>();
        return message->IsActive() ? message->GetText() : "";
    }

    HudWorld m_world;
    Stellar* m_stellar = nullptr;
    Ship* m_ship = nullptr;
};
}

TEST_F(TeleportList, OfTwoStationsOfOneNameTheHigherMIDIsTheDestination)
{
    Enter("Virgo");
    Ship* first = Station("Velmora Station", m_ship->GetFaction());
    Ship* second = Station("Velmora Station", m_ship->GetFaction());
    // Picks a faction other than the ship's whichever one the ship has, so this station must drop
    // out of the count below.
    Station("Zid Hive", m_ship->GetFaction() == Faction_Zid ? Faction_Ostravine : Faction_Zid);
    // The last check proves something only if the second station has the higher MID, so that order
    // is pinned first.
    ASSERT_LT(first->GetMID(), second->GetMID());
    // Both stations of the same name are counted here; the choice between them shows only once the
    // name is selected.
    EXPECT_EQ(UIShip::GetTeleportDestinations(m_ship->GetFaction()).size(), 2u) << "the other faction's is left out";
    Screen()->OpenTeleportationDriveMenu(Screen());
    UIDialog* dialog = m_world.GetScreen<UIDialog>();
    ASSERT_TRUE(dialog->IsActive());
    EXPECT_EQ(dialog->GetLayout(), UIDialog::Layout_List);
    EXPECT_EQ(dialog->GetOpener(), Screen());
    // The answer goes straight to the handler, without a click on the list. Cancelling comes
    // first, while no destination has been accepted yet.
    Screen()->OnDialogListSelection("Velmora Station", false);
    EXPECT_FALSE(m_ship->GetTeleportationDrive()->IsActive()) << "cancelled";
    Screen()->OnDialogListSelection("Velmora Station", true);
    EXPECT_EQ(m_ship->GetTeleportationDrive()->GetDestination(), second->GetMID());
}

TEST_F(TeleportList, OutsideTheHomeGalaxyTheDriveIsTooDistant)
{
    Enter("Orion");
    // With a station of the ship's faction present, the refusal can only come from the galaxy and
    // not from an empty list.
    Station("Velmora Station", m_ship->GetFaction());
    Screen()->OpenTeleportationDriveMenu(Screen());
    EXPECT_EQ(Message(), TextDirectory::Get()->LookupText("TELEPORTATION_DRIVE_TOO_DISTANT"));
    EXPECT_FALSE(m_world.GetScreen<UIDialog>()->IsActive());
}

TEST_F(TeleportList, WithoutAStationOfItsFactionTheDriveSaysSo)
{
    // Virgo is the galaxy where the list opens in the first test, so here only the lack of a
    // station is left to report, in an OK dialog.
    Enter("Virgo");
    Screen()->OpenTeleportationDriveMenu(Screen());
    UIDialog* dialog = m_world.GetScreen<UIDialog>();
    ASSERT_TRUE(dialog->IsActive());
    EXPECT_EQ(dialog->GetLayout(), UIDialog::Layout_OK);
}

// While a jump is pending, and in the space of a wormhole, the drive says
// why it may not teleport and lists nothing.
TEST_F(TeleportList, DuringAJumpOrInWormholeSpaceTheDriveSaysWhyNot)
{
    Enter("Virgo");
    Station("Velmora Station", m_ship->GetFaction());
    UIDialog* dialog = m_world.GetScreen<UIDialog>();
    m_ship->InitiateJump(0, Ogre::Vector3(0.0f, 0.0f, -5000.0f));
    ASSERT_TRUE(m_ship->IsJumpPending());
    Screen()->OpenTeleportationDriveMenu(Screen());
    EXPECT_EQ(Message(), TextDirectory::Get()->LookupText("TELEPORTATION_DRIVE_NOT_WHILE_JUMPING"));
    EXPECT_FALSE(dialog->IsActive());

    // The jump has to be cleared first, or it would still be pending when the wormhole case is
    // tried.
    m_ship->ResetJump();
    // Loads the same stellar again, now with two stable points, which make it wormhole space. The
    // galaxy stays Virgo so that distance is not the reason for the refusal.
    m_stellar->LoadXML(ParseTeleportXml("<stellar><name>Velmora</name><galaxy>Virgo</galaxy>"
                                        "<stable_point>0 0 0</stable_point><stable_point>300 -200 -1500</stable_point>"
                                        "</stellar>"));
    ASSERT_TRUE(m_stellar->HasStablePoints());
    Screen()->OpenTeleportationDriveMenu(Screen());
    EXPECT_EQ(Message(), TextDirectory::Get()->LookupText("TELEPORTATION_DRIVE_NOT_IN_WORMHOLE"));
    EXPECT_FALSE(dialog->IsActive());
}
