// Hailing a friendly station from the scanner: beyond the reach of its
// docking beam it does not answer and says why; within reach the hail goes
// on to the station.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include "core/TextDirectory.h"
#include "core/UIScreenType.h"
#include "objects/Dock.h"
#include "objects/ObjectNames.h"
#include "objects/Ship.h"
#include "screens/UITextMessage.h"
#include "support/HudWorld.h"
#include "ui/UIScanner.h"

// Each distance goes through the scanner's real window: a station is put straight ahead of the
// player's ship, its row is selected, the hail button gets a click event, and the text message
// that comes up is compared with the refusal.
TEST(DockingRangeHail, AStationBeyondItsBeamsReachSaysSoAndOneWithinReachIsHailed)
{
    HudWorld world;
    Stellar* velmora = world.MakeFlightScene("Velmora");
    Ship* own = world.FlyPlayersShip(velmora);
    ASSERT_TRUE(own);
    world.Frames(1, 1.0f / 60.0f);
    auto* list = static_cast<CEGUI::MultiColumnList*>(UISystem::FindWindow("Scanner/ObjectList"));
    CEGUI::Window* hail = UISystem::FindWindow("Scanner/HailButton");
    ASSERT_TRUE(list && hail);

    const std::string beyond = TextDirectory::Get()->LookupText("NOT_WITHIN_DOCKING_RANGE");
    // Without its placeholder the refusal would have no place for the station's name, which is put
    // in below.
    ASSERT_NE(beyond.find("$STATION$"), std::string::npos);
    struct Case
    {
        float distance;
        bool beyondReach;
    };
    for (const Case& c : {Case{150000.0f, true}, Case{5000.0f, false}})
    {
        Ship* station = world.EnterShip("scout", velmora, own->GetPosition() + Ogre::Vector3(0, 0, -c.distance));
        ASSERT_TRUE(station);
        station->SetStation(true);
        auto* dock = new Dock();
        ASSERT_TRUE(station->AddComponent(dock));
        UISystem::Get()->SetScreenActive(UIScreen_Scanner, true, true);
        world.Frames(1, 1.0f / 60.0f);
        // Rows carry the ships' MIDs as their IDs, so the station is found wherever the list has
        // put it.
        const CEGUI::uint row = list->getRowWithID(static_cast<CEGUI::uint>(station->GetMID()));
        list->setItemSelectState(CEGUI::MCLGridRef(row, 0), true);
        CEGUI::WindowEventArgs args(hail);
        hail->fireEvent(CEGUI::PushButton::EventClicked, args);

        std::string expected = beyond;
        TextDirectory::InsertVar(expected, "$STATION$", GetMobileName(station));
        const auto* message = world.GetScreen<UITextMessage>();
        const std::string shown = message->IsActive() ? message->GetText() : "";
        // One comparison serves both cases: at 150000 the text must equal the refusal, at 5000 it
        // must be something else.
        EXPECT_EQ(shown == expected, c.beyondReach) << c.distance << ": " << shown;
        // Silence differs from the refusal too and would pass the comparison at 5000, so it is
        // ruled out separately.
        EXPECT_FALSE(shown.empty()) << "nobody answers a hail yet";
        // Selection and screens are reset so that the first case's message is not read as the
        // second's answer.
        list->clearAllSelections();
        UISystem::Get()->SetScreenActive(UIScreen_Scanner, false, true);
        UISystem::Get()->SetScreenActive(UIScreen_TextMessage, false, true);
    }
}
