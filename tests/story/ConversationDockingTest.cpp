// The docking line: a station's communications officer who grants the
// player's request to dock queues his ship at the station's carrier.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/EnumMap.h"
#include "core/PlayerControl.h"
#include "items/PossessionData.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "objects/Dock.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Planet.h"
#include "objects/WormholeFactory.h"
#include "objects/Ship.h"
#include "render/CameraSystem.h"
#include "story/ConversationData.h"
#include "story/ConversationSystem.h"
#include "story/EventSystem.h"
#include "story/StorySystem.h"
#include "story/UnstableWormholeDesc.h"
#include "story/IntroSystem.h"
#include "travel/DockSystem.h"
#include "support/SceneSupport.h"
#include "world/SceneSystem.h"
#include "world/SceneWorld.h"
#include "world/StationRooms.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

// Runs two dialog lines through ConversationSystem's DoDialogAction and checks what they leave
// behind in other systems. Each test builds a station with a carrier in Velmora, puts the people
// into the station and names the player through IntroSystem. It then adds conversation 7 between
// the player and the one who answers him, and plays the line with that second person as the
// speaker. The docking test finds its result in DockSystem's queue, the survey test in
// MissionSystem's missions and EventSystem's saved events. These systems are shared singletons, so
// the tests clear them and deactivate the current scene when they end.
TEST(DockingLine, TheOfficersClearanceQueuesThePlayersShipAtHisStation)
{
    scenetest::StationRooms rooms;
    // The room, its props, the dock spot and the star system are given in that order. The star
    // system's entry must be here for GetStellar to find Velmora by name below.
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
    // The dock comes back through the last argument. It starts as null, so the assertion after the
    // call catches a carrier made without one.
    Ship* carrier = scenetest::MakeCarrier(station, velmora, 900, Ogre::Vector3(1000, 0, 0), dock);
    ASSERT_TRUE(dock);
    Person* officer = PersonFactory::Get()->Instantiate("marine");
    SceneSystem::Get()->EnterScene(officer, station, Ogre::Vector3(5, 1, 0));
    officer->GetConversationData()->SetConversationScript("Communications Officer");
    // The player flies his ship out in Velmora.
    Person* player = PersonFactory::Get()->Instantiate("marine");
    // The player's body stands in the station, one unit from the officer, while the ship he
    // controls is out in Velmora, 700 units from the carrier along Z.
    SceneSystem::Get()->EnterScene(player, station, Ogre::Vector3(6, 1, 0));
    Ship* own = scenetest::MakeNamedShip(903, "Own");
    SceneSystem::Get()->EnterScene(own, velmora, Ogre::Vector3(1000, 0, 700));
    // The ship is tied to the player in his possessions, in IntroSystem's MIDs and as the
    // controlled mobile. All three must name the same ship, or the systems would disagree on which
    // ship is the player's.
    player->GetPossessionData()->SetShipMID(own->GetMID());
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), own->GetMID());
    PlayerControl::Get()->SetControlledMobile(own, false);
    CameraSystem::Get()->Watch(own->GetMID());

    ConversationSystem* talk = ConversationSystem::Get();
    ASSERT_TRUE(talk->AddConversation(std::make_unique<Conversation>(7, player->GetMID(), officer->GetMID(), 0.0f)));
    // The conversation was moved into the system, so the test fetches it again by its id, 7.
    Conversation* conversation = talk->GetConversation(7);
    // False does not mean that docking was refused: the queue check that follows shows that the
    // line took effect.
    EXPECT_FALSE(talk->DoDialogAction(officer->GetMID(), conversation, DialogType_Docking_RequestAccepted));
    EXPECT_TRUE(DockSystem::Get()->IsQueuedToDock(carrier, own));
    talk->ResetState();
    // Zero MIDs leave no player set, so the next test does not inherit people and ships of this
    // scene.
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
    if (SceneSystem::Get()->HasCurrentScene())
        SceneSystem::Get()->DeactivateCurrentScene();
}

// The cartographer's line on the open unstable wormhole's energy signature
// makes the survey of the planet beyond it: his station's mission, locked,
// freed ten minutes later by an event of his faction.
TEST(SurveyLine, TheEnergySignatureLineMakesTheLockedSurveyOfThePlanetBeyondTheOpenWormhole)
{
    // Two star systems are needed here, since the wormhole starts in Velmora and ends in Ashkar
    // and the survey has to pick the far one.
    scenetest::StationRooms rooms;
    Station* station =
        rooms.Activate("<room_set><name>test</name>" + std::string(scenetest::kHangarPiece) + "</room_set>",
                       scenetest::HangarProps(), "",
                       "<stellar><name>Velmora</name><galaxy>Inner Reach</galaxy></stellar>"
                       "<stellar><name>Ashkar</name><galaxy>Inner Reach</galaxy></stellar>");
    ASSERT_NE(station, nullptr);
    Stellar* velmora = UniverseSystem::Get()->GetStellar("Velmora", false);
    Stellar* ashkar = UniverseSystem::Get()->GetStellar("Ashkar", false);
    ASSERT_TRUE(velmora && ashkar);
    Dock* dock = nullptr;
    Ship* carrier = scenetest::MakeCarrier(station, velmora, 900, Ogre::Vector3(1000, 0, 0), dock);
    // One planet stands at each end of the wormhole, so the target check can tell them apart: a
    // survey of the near side would name 600, the right one names 601. Ashkar Minor at Z 1000 lies
    // 100 units from the wormhole's end at Z 900.
    const struct
    {
        Stellar* stellar;
        const char* name;
        int mid;
        Ogre::Vector3 at;
    } planets[] = {{velmora, "Velmora Prime", 600, Ogre::Vector3::ZERO},
                   {ashkar, "Ashkar Minor", 601, Ogre::Vector3(0, 0, 1000)}};
    for (const auto& p : planets)
    {
        auto* planet = new Planet();
        planet->LoadXML(ParseElement("<planet><name>" + std::string(p.name) + "</name><MID>" + std::to_string(p.mid) +
                                     "</MID><planet_type>rocky</planet_type></planet>"));
        // The position is stored by hand because the planets are not brought in through
        // EnterScene, which is handed a position for the people.
        planet->SetStoredPosition(p.at);
        PutInScene(*p.stellar, planet);
    }
    // The scene world has no wormhole templates and no event queue of its own.
    const bool ownFactory = WormholeFactory::Get() == nullptr;
    // Only a missing factory is created, and the flag is kept so that the end of the test destroys
    // just what the test made. The event queue is handled the same way.
    if (ownFactory)
        WormholeFactory::Create();
    const bool ownEvents = EventSystem::Get() == nullptr;
    if (ownEvents)
        EventSystem::Create();
    // The template has to be loaded before CreateNewWormhole is called below.
    WormholeFactory::Get()->LoadXML(
        ParseElement("<wormholes><wormhole><template>unstable wormhole</template><name>Rift</name>"
                     "<stability>Chaotic</stability><wormhole_stellar>Chaotic Wormhole</wormhole_stellar>"
                     "</wormhole></wormholes>"));
    // The same entry is read twice, once into StorySystem's own records and once into the
    // description passed to CreateNewWormhole, so both speak of one wormhole from Velmora to
    // Ashkar.
    const std::string entry = "<unstable_wormhole><reveal_at_rank_points>0</reveal_at_rank_points>"
                              "<wormhole_start_stellar>Velmora</wormhole_start_stellar>"
                              "<wormhole_start_position>100 0 0</wormhole_start_position>"
                              "<wormhole_end_stellar>Ashkar</wormhole_end_stellar>"
                              "<wormhole_end_position>0 0 900</wormhole_end_position>"
                              "<dream_sequence>Dreamland</dream_sequence>"
                              "<unlock_dream_sequence_flag>Tutorial_TalkedToTrainer</unlock_dream_sequence_flag>"
                              "<dream_sequence_begin_flag>Tutorial_ChallengeRaceDone</dream_sequence_begin_flag>"
                              "<upload_energy_reading_flag>RevealPyroclast</upload_energy_reading_flag>"
                              "<unlock_wormhole_flag>AlienInvasionBegan</unlock_wormhole_flag>"
                              "<acquire_rune_flag>RuneOfTheSun</acquire_rune_flag>"
                              "<solve_mission_flag>OutstandingCartographerBadFeeling</solve_mission_flag>"
                              "<beacon_reveal_mid>77</beacon_reveal_mid></unstable_wormhole>";
    StorySystem::Get()->LoadXML(ParseElement("<StorySystem>" + entry + "</StorySystem>"));
    UnstableWormholeDesc desc;
    desc.LoadXML(ParseElement(entry));
    ASSERT_NE(StorySystem::Get()->CreateNewWormhole(&desc), nullptr);
    // The story must hold the wormhole as its open one before the line is played, otherwise a
    // missing survey would say nothing about the line itself.
    ASSERT_NE(StorySystem::Get()->GetUnstableWormhole(), nullptr);

    Person* cartographer = PersonFactory::Get()->Instantiate("marine");
    SceneSystem::Get()->EnterScene(cartographer, station, Ogre::Vector3(5, 1, 0));
    // The mission and its unlocking event are both expected to carry this faction.
    cartographer->SetFaction(Faction_Zid);
    // The station has to know its cartographer by MID; the mission's contact is compared with the
    // same MID.
    station->SetCartographer(cartographer->GetMID());
    Person* player = PersonFactory::Get()->Instantiate("marine");
    SceneSystem::Get()->EnterScene(player, station, Ogre::Vector3(6, 1, 0));
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);

    ConversationSystem* talk = ConversationSystem::Get();
    ASSERT_TRUE(
        talk->AddConversation(std::make_unique<Conversation>(7, player->GetMID(), cartographer->GetMID(), 0.0f)));
    // The time is read before the line is played, as the unlocking is expected 600 seconds after
    // it.
    const float now = TimeSystem::Get()->GetGameTime();
    talk->DoDialogAction(cartographer->GetMID(), talk->GetConversation(7),
                         GetEnum(EnumMap::DialogType, "Cartographer_Alaydro_EnergySignature"));
    // Stays null when no survey was made, which the assertion after the loop reports before the
    // pointer is used.
    const Mission* survey = nullptr;
    for (const auto& [id, mission] : MissionSystem::Get()->GetMissions())
        if (mission->GetMissionType() == MissionType_SurveyPlanet)
            survey = mission.get();
    ASSERT_NE(survey, nullptr);
    EXPECT_TRUE(survey->IsLocked());
    EXPECT_EQ(survey->GetContact(), cartographer->GetMID());
    EXPECT_EQ(survey->GetTargetPlanetMID(), MID(601));
    EXPECT_EQ(survey->GetFaction(), Faction_Zid);
    // The queue is examined through its saved form. Events of other types are passed over, and
    // exactly one unlocking may remain.
    std::vector<XmlElement> unlocks;
    for (const XmlElement& event : EventSystem::Get()->SaveState().Children("event"))
        if (ChildText(event, "type") == "UnlockMission")
            unlocks.push_back(event);
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_EQ(ChildText(unlocks[0], "mission_id"), std::to_string(survey->GetMissionId()));
    EXPECT_EQ(ChildText(unlocks[0], "faction"), "Zid");
    // Ten minutes are 600 seconds, so a line played at 20 is due at 620. The small tolerance
    // allows for the time having been written as text.
    EXPECT_NEAR(std::stof(ChildText(unlocks[0], "game_time")), now + 600.0f, 1e-2f);

    MissionSystem::Get()->DeleteAllMissions();
    StorySystem::Get()->Reset();
    talk->ResetState();
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
    (void)carrier;
    if (SceneSystem::Get()->HasCurrentScene())
        SceneSystem::Get()->DeactivateCurrentScene();
    // The factory goes after the story's reset and the scene's end, so the wormhole's users are
    // finished with it first.
    if (ownFactory)
        WormholeFactory::Destroy();
    if (ownEvents)
        EventSystem::Destroy();
}
