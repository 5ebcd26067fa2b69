// The docking line: a station's communications officer who grants the
// player's request to dock queues his ship at the station's carrier.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/EnumMap.h"
#include "core/PlayerControl.h"
#include "items/PossessionData.h"
#include "objects/Dock.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Ship.h"
#include "render/CameraSystem.h"
#include "story/ConversationData.h"
#include "story/ConversationSystem.h"
#include "story/IntroSystem.h"
#include "travel/DockSystem.h"
#include "world/SceneSystem.h"
#include "world/SceneWorld.h"
#include "world/StationRooms.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

TEST(DockingLine, TheOfficersClearanceQueuesThePlayersShipAtHisStation)
{
    scenetest::StationRooms rooms;
    Station* station = rooms.Activate(
        "<room_set><name>test</name>" + std::string(scenetest::kHangarPiece) + "</room_set>", scenetest::HangarProps(),
        "<dock_spot><name>berth</name><type>Ship</type><ship_position>15 1 0"
        "</ship_position><ship_orientation>1 0 0 0</ship_orientation>"
        "<person_exit_position>15 1 0</person_exit_position><person_exit_orientation>"
        "1 0 0 0</person_exit_orientation><launch_position>20 3 0</launch_position>"
        "<launch_orientation>1 0 0 0</launch_orientation></dock_spot>",
        "<stellar><name>Velmora</name><galaxy>Inner Reach</galaxy></stellar>");
    ASSERT_NE(station, nullptr);
    Stellar* velmora = UniverseSystem::Get()->GetStellar("Velmora", false);
    Dock* dock = nullptr;
    Ship* carrier = scenetest::MakeCarrier(station, velmora, 900, Ogre::Vector3(1000, 0, 0), dock);
    ASSERT_TRUE(dock);
    Person* officer = PersonFactory::Get()->Instantiate("marine");
    SceneSystem::Get()->EnterScene(officer, station, Ogre::Vector3(5, 1, 0));
    officer->GetConversationData()->SetConversationScript("Communications Officer");
    // The player flies his ship out in Velmora.
    Person* player = PersonFactory::Get()->Instantiate("marine");
    SceneSystem::Get()->EnterScene(player, station, Ogre::Vector3(6, 1, 0));
    Ship* own = scenetest::MakeNamedShip(903, "Own");
    SceneSystem::Get()->EnterScene(own, velmora, Ogre::Vector3(1000, 0, 700));
    player->GetPossessionData()->SetShipMID(own->GetMID());
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), own->GetMID());
    PlayerControl::Get()->SetControlledMobile(own, false);
    CameraSystem::Get()->Watch(own->GetMID());

    ConversationSystem* talk = ConversationSystem::Get();
    ASSERT_TRUE(talk->AddConversation(std::make_unique<Conversation>(7, player->GetMID(), officer->GetMID(), 0.0f)));
    Conversation* conversation = talk->GetConversation(7);
    EXPECT_FALSE(talk->DoDialogAction(officer->GetMID(), conversation, DialogType_Docking_RequestAccepted));
    EXPECT_TRUE(DockSystem::Get()->IsQueuedToDock(carrier, own));
    talk->ResetState();
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
    if (SceneSystem::Get()->HasCurrentScene())
        SceneSystem::Get()->DeactivateCurrentScene();
}
