// The progress kinds: when a bounty, a space battle or a hunt is solved, the
// space battle cancelled or failed, an invasion's report cut short by
// hostiles at the home station, a survey's beacons kept apart and its
// contact hailing the player.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIText.h"
#include "fleets/AlienInvasionSystem.h"
#include "fleets/PirateSystem.h"
#include "items/Item.h"
#include "items/ItemFactory.h"
#include "items/Kit.h"
#include "items/EquipmentSystem.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionProgress.h"
#include "missions/MissionSystem.h"
#include "missions/SurveyPlanetProgress.h"
#include "objects/Device.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/UsageData.h"
#include "objects/UsageDirectory.h"
#include "strategy/Faction.h"
#include "support/PersonHudWorld.h"
#include "support/SceneSupport.h"
#include "support/TestSupport.h"
#include "ui/UIHint.h"
#include "ui/UIMessage.h"
#include "ui/UISystem.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
// Shared ground for the progress tests: a small world with one Ostravine player, and ships and
// missions made on demand. A test sets a mission's targets, assigns it if the kind cares who holds
// it, and calls CheckSolved by hand, so nothing is decided between two calls. Game time moves
// forward just where a test adds it.
class MissionProgressKinds : public ::testing::Test
{
protected:
    MissionProgressKinds()
    {
        m_player = m_world.AddPlayer(Faction_Ostravine);
        // The log goes to the fixture's own folder because the alien invasion test reads the file
        // back to find the awarded deed.
        LogSystem::Get()->OpenLog(m_logDir.Path(), false);
        UsageDirectory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/usage.xml", "usage"));
    }
    ~MissionProgressKinds() override
    {
        // Ships leave their scene and the universe while they still exist; m_ships frees them
        // after this body has run, and by then neither may hold their addresses.
        for (auto& ship : m_ships)
        {
            if (ship->GetOwnScene())
                TakeFromScene(*ship->GetOwnScene(), ship.get());
            UniverseSystem::Get()->RemoveMobile(ship.get());
        }
        // Missions made by Make belong to MissionSystem, so they are dropped here and do not carry
        // over into the next test.
        MissionSystem::Get()->DeleteAllMissions();
    }

    // The ship is built from the same XML form a save uses. The extra string is pasted in before
    // the closing tag and so must be whole elements, such as "<is_station>true</is_station>". With
    // a null scene the ship is registered and can be found by its MID, but stands nowhere. The
    // fixture keeps ownership of the returned pointer.
    Ship* AddShip(MID mid, const std::string& name, Scene* scene, const std::string& extra = "")
    {
        m_ships.push_back(std::make_unique<Ship>());
        Ship* ship = m_ships.back().get();
        ship->LoadXML(
            ParseXml("<ship><MID>" + std::to_string(mid) + "</MID><name>" + name + "</name>" + extra + "</ship>"));
        UniverseSystem::Get()->AddMobile(ship);
        if (scene)
            PutInScene(*scene, ship);
        return ship;
    }
    // Stands in for a ship's destruction in the middle of a test: it leaves its scene, then the
    // universe, and is then freed. The caller's pointer is dead afterwards. A ship that AddShip
    // did not make is left alone.
    void Remove(Ship* ship)
    {
        for (auto it = m_ships.begin(); it != m_ships.end(); ++it)
            if (it->get() == ship)
            {
                if (ship->GetOwnScene())
                    TakeFromScene(*ship->GetOwnScene(), ship);
                UniverseSystem::Get()->RemoveMobile(ship);
                m_ships.erase(it);
                // Erasing has made the iterator invalid, so the loop must end here rather than
                // step on.
                return;
            }
    }
    // The title carries the mission's own id, so two missions of one type can be told apart, for
    // example "Mission 7" and "Mission 8". MissionSystem takes ownership; the returned pointer
    // serves until the fixture's destructor deletes the missions.
    Mission* Make(int type) const
    {
        auto mission = std::make_unique<Mission>(type, Faction_Ostravine);
        mission->SetTitle("Mission " + std::to_string(mission->GetMissionId()));
        return MissionSystem::Get()->RegisterMission(std::move(mission));
    }
    // The small planet Kesh under that MID, registered, and its surface from a
    // universe file in the folder; null when the surface is not there.
    static Landscape* LoadPlanetKesh(TempDir& files, ::Planet& planet, MID mid)
    {
        // In this setup the surface and the planet are tied by nothing but the name Kesh, so the
        // name in the universe file, the one in the planet's XML and the one looked up at the end
        // must stay the same.
        UniverseSystem::Get()->LoadUniverse(
            files.Write("media/universe.xml", "<universe><landscape><name>Kesh</name></landscape></universe>"));
        planet.LoadXML(ParseXml("<planet><MID>" + std::to_string(mid) +
                                "</MID><name>Kesh</name><planet_type>rocky</planet_type>"
                                "<planet_size_type>tiny moon</planet_size_type><space_material>Rock</space_material>"
                                "<galaxy_view_material>Rock</galaxy_view_material>"
                                "<resource_extraction_rate>1</resource_extraction_rate><surface_gravity>1"
                                "</surface_gravity><surface_temp>20</surface_temp></planet>"));
        // The planet is a local of the calling test and is registered by address, so the caller
        // has to take it out of the universe before it returns.
        UniverseSystem::Get()->AddMobile(&planet);
        return UniverseSystem::Get()->GetLandscape("Kesh", false);
    }
    // Links both sides: the mission notes the player's MID, and the player's MissionData lists the
    // mission. A test that skips this call gets a mission that is nobody's, which some of the
    // tests below want.
    void Assign(Mission* mission, int stage = MissionStage_AssignedUnderway) const
    {
        mission->SetAssignedTo(m_player->GetMID());
        mission->SetStage(stage);
        m_player->GetMissionData()->AddMission(mission);
    }

    TempDir m_logDir;
    // Declared before m_ships, so it is destroyed after them and the scenes outlast the ships.
    PersonHudWorld m_world{Scene::KindNone};
    Person* m_player = nullptr;
    // Held through pointers, so the Ship addresses handed out by AddShip stay good when the vector
    // grows.
    std::vector<std::unique_ptr<Ship>> m_ships;
};
}

TEST_F(MissionProgressKinds, ABountyWaitsForItsPilotAndTheLastShipOfHisBand)
{
    // A bounty needs two things at once: its target person gone and no ship of his band left. The
    // steps below take these away one at a time and then bring the pilot back, to show that a
    // solved bounty is not reopened.
    Mission* bounty = Make(MissionType_Bounty);
    Person* pilot = m_world.Add(Faction_Pirate, Ogre::Vector3(5.0f, 0.0f, 0.0f));
    bounty->SetTargetPerson(pilot->GetMID(), "Vask");
    bounty->SetTargetShip(0, "Raider");
    bounty->SetTargetPirateBand("Velmora Raiders");
    Ship* wingman = AddShip(1900, "Wingman", nullptr);
    PirateSystem::Get()->AddBand({"Velmora Raiders", pilot->GetMID(), {wingman->GetMID()}});
    MissionProgress* progress = bounty->GetProgress();
    EXPECT_FALSE(progress->CheckSolved()) << "the pilot lives";
    // Nothing in this test is given the MID 4321, so the target now counts as gone. That stands
    // for the pilot's death without having to kill him; other tests here use the same number in
    // the same way.
    bounty->SetTargetPersonMID(4321);
    EXPECT_FALSE(progress->CheckSolved()) << "a ship of his band is left";
    Remove(wingman);
    EXPECT_TRUE(progress->CheckSolved());
    bounty->SetTargetPersonMID(pilot->GetMID());
    EXPECT_TRUE(progress->CheckSolved()) << "solved stays solved";
    std::string text = TextDirectory::Get()->LookupText("BOUNTY_PROGRESS");
    // The person's name fills both $BOUNTY$ and $PILOT$. The ship's name comes from SetTargetShip,
    // which was given MID 0, so the text can rest on the stored name alone.
    TextDirectory::InsertVar(text, "$BOUNTY$", std::string("Vask"));
    TextDirectory::InsertVar(text, "$PILOT$", std::string("Vask"));
    TextDirectory::InsertVar(text, "$SHIP$", std::string("Raider"));
    EXPECT_EQ(text + TextDirectory::Get()->LookupText("APPEND_SOLVED"), progress->GetProgressText());
}

TEST_F(MissionProgressKinds, EachKindTellsItsGoalInTheGamesWordsAndSaysWhenItIsDone)
{
    const std::string solved = TextDirectory::Get()->LookupText("APPEND_SOLVED");
    // An empty ending would make the text before and after SetSolved equal, and the second
    // comparison in the loop would prove nothing.
    ASSERT_FALSE(solved.empty());
    // The sentences are written out here instead of being built from the text directory, so a
    // change to the wording or to its variables shows up as a failure.
    const struct
    {
        int type;
        const char* shown;
    } rows[] = {
        {MissionType_Invasion, "Take Kesh from the Zid."},
        {MissionType_SpaceBattle, "Destroy the Zid station Zid Hold."},
        {MissionType_SeekAndDestroy, "Find and destroy Vask."},
        {MissionType_LostCrew, "Find the lost crew on Kesh."},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.shown);
        Mission* mission = Make(row.type);
        // Every row gets the full set of targets, though its sentence uses one or two of them: the
        // space battle names the faction and the ship, the lost crew just the planet. This shows
        // that a kind picks the right ones. The MIDs are 0, so the words come from the stored
        // names.
        mission->SetTargetFaction(Faction_Zid);
        mission->SetTargetPlanet(0, "Kesh");
        mission->SetTargetShip(0, "Zid Hold");
        mission->SetTargetPerson(0, "Vask");
        MissionProgress* progress = mission->GetProgress();
        ASSERT_TRUE(progress);
        EXPECT_EQ(row.shown, progress->GetProgressText());
        progress->SetSolved();
        EXPECT_EQ(row.shown + solved, progress->GetProgressText());
    }
}

TEST_F(MissionProgressKinds, ASpaceBattlesTargetDestroyedHereSolvesItElsewhereCancelsIt)
{
    Stellar velmora;
    velmora.SetName("Velmora");
    Stellar ashkar;
    ashkar.SetName("Ashkar");
    Ship* playerShip = AddShip(1910, "Kestrel", &velmora);
    // The battle has to know where the player is. His ship Kestrel, placed in Velmora, is named as
    // the player's own here.
    IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), playerShip->GetMID());
    Person* contact = m_world.Add(Faction_Ostravine, Ogre::Vector3(2.0f, 0.0f, 0.0f));
    UIMessage* messages = m_world.GetScreen<UIMessage>();
    // Old messages are cleared so that told() cannot find one from before this test.
    messages->ClearQueue(true);
    messages->SetQueueHold(1000.0f);
    const CEGUI::String cancelled =
        ToCEGUIString(TextDirectory::Get()->LookupText("MISSION_CANCELLED_FLEET_TARGET_DESTROYED"));
    // Both the text and the speaker must match: the news has to come from the mission's contact.
    // It searches the whole queue, which is not cleared between the rows below.
    const auto told = [&] {
        for (const UIMessage::QueuedMessage& message : messages->GetQueue())
            if (message.text == cancelled && message.speaker == contact->GetMID())
                return true;
        return false;
    };

    // Both rows have a target that no longer exists and differ in the star system named. Velmora
    // is where Kestrel is, so the battle is solved and its stage stays as it was; Ashkar is not,
    // so the mission is closed as impossible. The quiet row must come first, because the message
    // of the other one would still be in the queue.
    const struct
    {
        Stellar* playerAt;
        const char* targetStellar;
        bool solved;
        int stage;
        const char* what;
    } rows[] = {
        {&velmora, "Velmora", true, MissionStage_AssignedUnderway, "destroyed where the player is"},
        {&velmora, "Ashkar", false, MissionStage_CannotBeCompleted, "destroyed while he is elsewhere"},
    };
    for (const auto& row : rows)
    {
        Mission* battle = Make(MissionType_SpaceBattle);
        battle->SetContact(contact->GetMID());
        battle->SetTargetStellar(row.targetStellar);
        battle->SetTargetShipMID(4321);
        Assign(battle);
        EXPECT_EQ(row.solved, battle->GetProgress()->CheckSolved()) << row.what;
        EXPECT_EQ(row.stage, battle->GetStage()) << row.what;
        EXPECT_EQ(!row.solved, told()) << row.what;
    }
    // The target lives on in another scene: a player without a fleet who left
    // the fight fails the mission.
    Ship* target = AddShip(1911, "Zid Hold", &ashkar);
    // This target does exist, so the outcome rests on place: Kestrel is in Velmora and Zid Hold in
    // Ashkar. The mission ends as Failed, not as CannotBeCompleted.
    Mission* battle = Make(MissionType_SpaceBattle);
    battle->SetTargetShipMID(target->GetMID());
    Assign(battle);
    EXPECT_FALSE(battle->GetProgress()->CheckSolved());
    EXPECT_EQ(MissionStage_Failed, battle->GetStage());
    // Both ships must go before the two star systems, which are locals of this test. Left to the
    // fixture's destructor, they would be taken out of scenes that no longer exist.
    Remove(target);
    Remove(playerShip);
}

TEST_F(MissionProgressKinds, HostilesAtTheHomeStationCutThePlayersTimeToReport)
{
    Ship* home = AddShip(1920, "Velmora Station", nullptr, "<is_station>true</is_station>");
    Mission* invasion = Make(MissionType_Invasion);
    invasion->SetHome(0, "", home->GetMID(), "Velmora Station");
    invasion->SetExpiry(GameNow() + 600.0f);
    // The assault is over at this stage and the player has just the report left to make; the
    // shorter limit applies to that report.
    Assign(invasion, MissionStage_AssignedReportToContact);
    // The result is ignored, since what matters here is the side effect of the check on the
    // expiry.
    invasion->GetProgress()->CheckSolved();
    // Exact comparison of floats works because no game time is added in this test, so GameNow()
    // gives the same value on both sides.
    EXPECT_EQ(GameNow() + 600.0f, invasion->GetExpiry()) << "a quiet station";
    // Loads the same ship object again, which keeps its address and its place in the universe, now
    // with hostiles detected. The next check brings the limit from 600 seconds ahead down to 300.
    home->LoadXML(ParseXml("<ship><MID>1920</MID><name>Velmora Station</name><is_station>true</is_station>"
                           "<hostiles_detected>true</hostiles_detected></ship>"));
    invasion->GetProgress()->CheckSolved();
    EXPECT_EQ(GameNow() + 300.0f, invasion->GetExpiry());
}

TEST_F(MissionProgressKinds, AHuntIsSolvedWhenItsTargetIsGoneAndALostCrewOnlyByHand)
{
    Mission* hunt = Make(MissionType_SeekAndDestroy);
    Person* target = m_world.Add(Faction_Pirate, Ogre::Vector3(5.0f, 0.0f, 0.0f));
    hunt->SetTargetPerson(target->GetMID(), "Vask");
    EXPECT_FALSE(hunt->GetProgress()->CheckSolved());
    // With the living pirate as its target the hunt stayed open; pointing it at a MID that nobody
    // has is enough to solve it, with no band to clear as a bounty has.
    hunt->SetTargetPersonMID(4321);
    EXPECT_TRUE(hunt->GetProgress()->CheckSolved());
    // A lost crew has no target whose end could be noticed here, so CheckSolved keeps returning
    // false until SetSolved is called from outside.
    Mission* crew = Make(MissionType_LostCrew);
    EXPECT_FALSE(crew->GetProgress()->CheckSolved());
    crew->GetProgress()->SetSolved();
    EXPECT_TRUE(crew->GetProgress()->CheckSolved());
    // Callers therefore have to allow for a null progress before they ask whether a mission is
    // solved.
    EXPECT_EQ(nullptr, Mission(MissionType_Scout, Faction_Ostravine).GetProgress()) << "a scout has no goal";
}

TEST_F(MissionProgressKinds, ABeaconIsSetAHundredFromTheNextAndTheContactHailsOnce)
{
    // CreateKit finds the kit by its name, so the item spreadsheet has to be loaded first.
    ItemFactory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/item.xml", "items"));
    Mission* survey = Make(MissionType_SurveyPlanet);
    Assign(survey);
    std::unique_ptr<Kit> kit = ItemFactory::Get()->CreateKit("Beacon Kit");
    ASSERT_TRUE(kit);
    Device beacon;
    beacon.LoadXML(ParseXml("<device><MID>1930</MID><name>Beacon</name></device>"));
    UniverseSystem::Get()->AddMobile(&beacon);
    // The beacon already standing is put in the player's own scene, since the distance is measured
    // between it and the place where he would set the next one.
    PutInScene(m_world.GetScene(), &beacon);
    MissionProgress* progress = survey->GetProgress();
    const Ogre::Vector3 at = m_player->GetPosition();
    // Moving the beacon along one axis makes the offset equal to the distance. At 99.9 the kit is
    // refused and at 100.0 it is allowed, so the limit itself is still good.
    for (const auto& row : {std::make_pair(99.9f, false), std::make_pair(100.0f, true)})
    {
        beacon.SetStoredPosition(at + Ogre::Vector3(row.first, 0.0f, 0.0f));
        std::string message;
        EXPECT_EQ(row.second, progress->CanUseMissionItem(m_player->GetMID(), kit.get(), message)) << row.first;
        if (!row.second)
        {
            // A refusal also fills in the message, with the minimum distance as a whole number in
            // place of $DISTANCE$.
            std::string expected = TextDirectory::Get()->LookupText("BEACON_MIN_DIST");
            TextDirectory::InsertVar(expected, "$DISTANCE$", std::string("100"));
            EXPECT_EQ(expected, message);
        }
    }
    TakeFromScene(m_world.GetScene(), &beacon);
    UniverseSystem::Get()->RemoveMobile(&beacon);

    // Holding the rune, the player is hailed by the cartographer.
    Person* cartographer = m_world.Add(Faction_Ostravine, Ogre::Vector3(2.0f, 0.0f, 0.0f));
    survey->SetContact(cartographer->GetMID());
    const int rune = GetEnum(EnumMap::StoryFlag, "RuneOfTheSun");
    // The empty list means that there is nothing to reveal, and the rune is the flag the contact
    // waits for. The cast holds because this mission was made as a planet survey.
    static_cast<SurveyPlanetProgress*>(progress)->SetStoryFlags({}, rune, 0);
    // A hail is kept as a usage on the player, under the contact's MID. A player without usage
    // data has not been hailed.
    const auto hailed = [&] {
        const UsageData* usage = m_player->GetUsageData();
        return usage && usage->HasUsage(MissionSystem::kUsageHailRequest, cartographer->GetMID());
    };
    EXPECT_FALSE(progress->CheckSolved());
    EXPECT_FALSE(hailed()) << "not before the rune";
    m_player->GetMissionData()->AddStoryFlag(rune);
    // The rune brings the hail and changes the progress text, but it does not solve the survey.
    EXPECT_FALSE(progress->CheckSolved());
    EXPECT_TRUE(hailed());
    EXPECT_EQ(TextDirectory::Get()->LookupText("SURVEY_PLANET_PROGRESS_RUNE_FOUND"), progress->GetProgressText());
}

TEST_F(MissionProgressKinds, FiveBeaconsRevealTheTargetsOnceAndAMinuteWithoutOneBringsTheReminderOnce)
{
    // The surface of the survey's planet, where the player stands.
    TempDir files;
    ::Planet planet;
    Landscape* surface = LoadPlanetKesh(files, planet, 1940);
    ASSERT_TRUE(surface);
    // Registered but in no scene, and hidden from the radar: this is what the five beacons are to
    // reveal.
    Ship* hidden = AddShip(1941, "Rune Vault", nullptr, "<show_on_radar>false</show_on_radar>");
    // Drawn and simulated as the world's own scene is.
    surface->SetSceneManager(m_world.GetSceneManager());
    surface->SetPhysicsScene(&m_world.World());
    SceneSystem::Get()->SetCurrentScene(surface);
    // The minute for the reminder counts from when the player entered the scene, so that moment is
    // set to now. At 59 seconds nothing is shown; two more make 61 and the hint appears.
    m_player->SetTimeEnteredScene(GameNow());

    Mission* survey = Make(MissionType_SurveyPlanet);
    survey->SetTargetPlanet(planet.GetMID(), "Kesh");
    Assign(survey);
    auto* progress = static_cast<SurveyPlanetProgress*>(survey->GetProgress());
    progress->SetStoryFlags({hidden->GetMID()}, 0, 0);
    std::vector<std::unique_ptr<Device>> beacons;
    // The MID is worked out after the push_back, so the first beacon gets 1950 + 1 = 1951 and the
    // sixth 1956.
    const auto setBeacon = [&] {
        beacons.push_back(std::make_unique<Device>());
        beacons.back()->LoadXML(
            ParseXml("<device><MID>" + std::to_string(1950 + beacons.size()) + "</MID><name>beacon</name></device>"));
        PutInScene(*surface, beacons.back().get());
    };
    UIHint* hint = m_world.GetScreen<UIHint>();

    // A minute without a beacon: the reminder, once.
    TimeSystem::Get()->AddGameTime(59.0f);
    progress->CheckSolved();
    EXPECT_FALSE(progress->HasDisplayedBeaconHint()) << "59 s";
    TimeSystem::Get()->AddGameTime(2.0f);
    progress->CheckSolved();
    ASSERT_TRUE(progress->HasDisplayedBeaconHint());
    EXPECT_TRUE(hint->IsActive());
    EXPECT_EQ(TextDirectory::Get()->LookupText("USE_BEACONS_REMINDER"),
              UISystem::FindWindow("Hint/Text")->getText().c_str());
    // Closed by hand, so that a hint found active after the next check could only be a new one.
    hint->SetActive(false, false);
    progress->CheckSolved();
    EXPECT_FALSE(hint->IsActive()) << "never twice";

    // One short of the five needed, to show that neither the dialog nor the radar gives the vault
    // away early.
    for (int i = 0; i < 4; ++i)
        setBeacon();
    progress->CheckSolved();
    EXPECT_FALSE(progress->AreAllBeaconsSet());
    EXPECT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_Dialog)) << "four beacons";
    EXPECT_FALSE(hidden->ShowsOnRadar());
    setBeacon();
    progress->CheckSolved();
    EXPECT_TRUE(progress->AreAllBeaconsSet());
    EXPECT_TRUE(hidden->ShowsOnRadar());
    ASSERT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_Dialog));
    std::string revealed = TextDirectory::Get()->LookupText("BEACONS_REVEALED_TARGET");
    TextDirectory::InsertVar(revealed, "$TARGET$", std::string("Rune Vault"));
    EXPECT_EQ(revealed, UISystem::FindWindow("Dialog/OK")->getText().c_str());
    // The dialog is shut before the sixth beacon, so if it were open again it would mean a second
    // reveal.
    UISystem::Get()->SetScreenActive(UIScreen_Dialog, false, false);
    setBeacon();
    progress->CheckSolved();
    EXPECT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_Dialog)) << "the targets are revealed once";
    EXPECT_FALSE(progress->CheckSolved()) << "the survey goes on until the story solves it";

    // The surface was lent the scene manager and physics scene of m_world, which ends with this
    // test. The beacons leave first and the world's scene becomes current again; then the loans
    // are taken back and the local planet is unregistered.
    for (auto& beacon : beacons)
        TakeFromScene(*surface, beacon.get());
    SceneSystem::Get()->SetCurrentScene(&m_world.GetScene());
    surface->SetPhysicsScene(nullptr);
    surface->SetSceneManager(nullptr);
    UniverseSystem::Get()->RemoveMobile(&planet);
}

TEST_F(MissionProgressKinds, AnInvasionHoldsWhileOneDefenderStandsOnThePlanetAndThenMarksItsSurface)
{
    TempDir files;
    ::Planet planet;
    Landscape* surface = LoadPlanetKesh(files, planet, 1960);
    ASSERT_TRUE(surface);
    Ship* defender = AddShip(1961, "Zid Turret", surface);
    // The defender counts because it is of the mission's target faction and stands on the target
    // planet's surface.
    defender->SetFaction(Faction_Zid);
    Mission* invasion = Make(MissionType_Invasion);
    invasion->SetTargetPlanet(planet.GetMID(), "Kesh");
    invasion->SetTargetFaction(Faction_Zid);
    Assign(invasion);
    EXPECT_FALSE(invasion->GetProgress()->CheckSolved()) << "a defender stands";
    // This is the value of a surface whose colony has not been destroyed; the failed check must
    // not have marked it.
    EXPECT_EQ(-1.0f, surface->GetTimeColonyDestroyed());
    Remove(defender);
    // Solving the mission also writes the colony's end on the surface: the time, Ostravine as the
    // destroyer, and the target faction Zid as the former owner.
    EXPECT_TRUE(invasion->GetProgress()->CheckSolved());
    EXPECT_EQ(GameNow(), surface->GetTimeColonyDestroyed());
    EXPECT_EQ(Faction_Ostravine, surface->GetColonyDestroyedBy());
    EXPECT_EQ(Faction_Zid, surface->GetDestroyedColonyOwnedBy());
    UniverseSystem::Get()->RemoveMobile(&planet);
}

// A planet the aliens invade: the mission holds while they are there; once
// they have gone it is done for a player standing on it (the Alien Bane
// deed), and failed or out of reach for one elsewhere. A target that is no
// planet ends it at once, with an assertion.
TEST_F(MissionProgressKinds, AnAlienPlanetInvasionHoldsWhileTheAliensStayAndEndsByWhereThePlayerStands)
{
    TempDir files;
    ::Planet planet;
    Landscape* surface = LoadPlanetKesh(files, planet, 1970);
    ASSERT_TRUE(surface);
    Mission* mine = Make(MissionType_AlienPlanetInvasion);
    mine->SetTargetPlanet(planet.GetMID(), "Kesh");
    Assign(mine);
    // Left unassigned on purpose, to compare with the player's own mission when the aliens leave.
    Mission* theirs = Make(MissionType_AlienPlanetInvasion);
    theirs->SetTargetPlanet(planet.GetMID(), "Kesh");
    // Sets the invaded planet by loading the system's saved form. MID 0 means that no planet is
    // invaded.
    const auto invaded = [](MID mid) {
        AlienInvasionSystem::Get()->LoadState(ParseXml("<AlienInvasionSystem><m_midInvadedPlanet>" +
                                                       std::to_string(mid) +
                                                       "</m_midInvadedPlanet></AlienInvasionSystem>"));
    };
    invaded(planet.GetMID());
    EXPECT_FALSE(mine->GetProgress()->CheckSolved()) << "the aliens are there";
    EXPECT_EQ(MissionStage_AssignedUnderway, mine->GetStage());

    // The player is still in the world's own scene. Both checks return false, and the stage tells
    // the outcomes apart: his own mission has failed, while the unassigned one cannot be
    // completed.
    invaded(0);
    EXPECT_FALSE(mine->GetProgress()->CheckSolved()) << "gone while he was away";
    EXPECT_EQ(MissionStage_Failed, mine->GetStage());
    EXPECT_FALSE(theirs->GetProgress()->CheckSolved());
    EXPECT_EQ(MissionStage_CannotBeCompleted, theirs->GetStage()) << "nobody's mission";

    // A fresh mission is needed, as the first one has already failed. The aliens are gone by now,
    // so the one thing that differs is where the player stands.
    Mission* there = Make(MissionType_AlienPlanetInvasion);
    there->SetTargetPlanet(planet.GetMID(), "Kesh");
    Assign(there);
    TakeFromScene(m_world.GetScene(), m_player);
    PutInScene(*surface, m_player);
    EXPECT_TRUE(there->GetProgress()->CheckSolved()) << "he stands on the freed planet";
    EXPECT_NE(std::string::npos, ReadLogFile(m_logDir.Path()).find("Awarding accomplishment AlienBane"));
    std::string text = TextDirectory::Get()->LookupText("ALIEN_PLANET_INVASION_PROGRESS");
    TextDirectory::InsertVar(text, "$PLANET$", std::string("Kesh"));
    // The plain text is expected without the solved ending, although CheckSolved has just returned
    // true; the bounty's text does get that ending.
    EXPECT_EQ(text, there->GetProgress()->GetProgressText());
    TakeFromScene(*surface, m_player);
    PutInScene(m_world.GetScene(), m_player);

    Mission* nowhere = Make(MissionType_AlienPlanetInvasion);
    // The MID is real but belongs to the player, a person. The check answers true, so the mission
    // ends instead of staying open for good, and it raises two assertions.
    nowhere->SetTargetPlanet(m_player->GetMID(), "Ilsa");
    const int asserts = LogSystem::Get()->GetCountedAssertTotal();
    EXPECT_TRUE(nowhere->GetProgress()->CheckSolved()) << "a person is no planet";
    EXPECT_EQ(asserts + 2, LogSystem::Get()->GetCountedAssertTotal());
    surface->SetPhysicsScene(nullptr);
    surface->SetSceneManager(nullptr);
    UniverseSystem::Get()->RemoveMobile(&planet);
}

// The path to the aliens' star system: told by the rune the player holds,
// done only once the player reaches a star system under the aliens' own
// script, and only for his own mission.
TEST_F(MissionProgressKinds, ThePathToTheAlienStarSystemIsToldByTheRuneAndDoneOnArrivalThere)
{
    Mission* path = Make(MissionType_PathToAlienStellar);
    path->SetTargetStellar("Velmora");
    // Without a rune there is no path to describe: the text is empty and one assertion is raised.
    int asserts = LogSystem::Get()->GetCountedAssertTotal();
    EXPECT_EQ("", path->GetProgress()->GetProgressText()) << "no rune";
    EXPECT_EQ(asserts + 1, LogSystem::Get()->GetCountedAssertTotal());
    m_player->GetMissionData()->AddStoryFlag(kStoryFlagRuneOfTheSun);
    std::string text = TextDirectory::Get()->LookupText("PATH_TO_ALIEN_STELLAR_SUN_MISSION_DESCRIPTION");
    TextDirectory::Get()->InsertVarText(text, "$STELLAR$", "Velmora");
    EXPECT_EQ(text, path->GetProgress()->GetProgressText());

    Stellar hive;
    hive.LoadXML(ParseXml("<stellar><name>Hive</name><scene_script>AlienStellar</scene_script></stellar>"));
    // Makes sure the script was found, or the arrival check further down could fail for a reason
    // that has nothing to do with the mission.
    ASSERT_TRUE(hive.HasSceneScript());
    Stellar plain;
    plain.LoadXML(ParseXml("<stellar><name>Plain</name></stellar>"));
    TakeFromScene(m_world.GetScene(), m_player);
    PutInScene(hive, m_player);
    // Place and ownership are tested apart. Here the player is in the right star system but the
    // mission is not assigned; next it is assigned and he is in an ordinary one. Only the two
    // together solve it.
    EXPECT_FALSE(path->GetProgress()->CheckSolved()) << "not his mission";
    Assign(path);
    TakeFromScene(hive, m_player);
    PutInScene(plain, m_player);
    EXPECT_FALSE(path->GetProgress()->CheckSolved()) << "an ordinary star system";
    TakeFromScene(plain, m_player);
    PutInScene(hive, m_player);
    EXPECT_TRUE(path->GetProgress()->CheckSolved());
    // The player returns to the world's scene before the two local star systems are destroyed. The
    // same move shows that the arrival is remembered after he has left.
    TakeFromScene(hive, m_player);
    PutInScene(m_world.GetScene(), m_player);
    EXPECT_TRUE(path->GetProgress()->CheckSolved()) << "arrived once is done";
}

TEST_F(MissionProgressKinds, OnceTheBeaconsStandTheSurveyNamesWhatTheyFoundAndOnVevudavTheRuneFragments)
{
    ItemFactory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/item.xml", "items"));
    Device found;
    found.LoadXML(ParseXml("<device><MID>1940</MID><name>Ancient Gate</name></device>"));
    UniverseSystem::Get()->AddMobile(&found);
    Mission* survey = Make(MissionType_SurveyPlanet);
    Assign(survey);
    MissionProgress* progress = survey->GetProgress();
    // Loads a survey whose beacons already stand, which spares the test a planet and five devices.
    // The MID to reveal is that of the Ancient Gate, whose name the text then gives.
    progress->LoadXML(ParseXml("<survey_planet_progress><solved>false</solved><all_beacons_set>true</all_beacons_set>"
                               "<mid_reveal>1940</mid_reveal><acquire_rune_flag>RuneOfTheSun</acquire_rune_flag>"
                               "<solve_mission_flag>RuneOfTheVoid</solve_mission_flag></survey_planet_progress>"));
    const std::string base = "The beacons have found Ancient Gate.";
    EXPECT_EQ(base, progress->GetProgressText());
    // Once the beacons stand the watch looks at nothing more, not even for
    // the planet (this mission names none).
    int asserts = LogSystem::Get()->GetCountedAssertTotal();
    progress->CheckSolved();
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts);

    Scene* here = SceneSystem::Get()->GetCurrentScene();
    ASSERT_TRUE(here);
    const std::string name = here->GetName();
    // The fragment count depends on the name of the current scene, so the world's scene borrows
    // that name and gets its own back at the end.
    here->SetName("Vevudav");
    EXPECT_EQ(base, progress->GetProgressText()) << "no fragment yet";
    // With no fragments the text stays as it was. Two add the line "2 of 4", and two more make
    // four, which changes the line to the complete one.
    ASSERT_TRUE(EquipmentSystem::Get()->AddItemByName(m_player, "Rune Fragment", 2));
    EXPECT_EQ(base + "\n\nRune fragments collected: 2 of 4.", progress->GetProgressText());
    ASSERT_TRUE(EquipmentSystem::Get()->AddItemByName(m_player, "Rune Fragment", 2));
    EXPECT_EQ(base + "\n\nYou have collected every rune fragment.", progress->GetProgressText());
    here->SetName(name);
    UniverseSystem::Get()->RemoveMobile(&found);

    // The objects to reveal are required.
    asserts = LogSystem::Get()->GetCountedAssertTotal();
    // The key all_beacons_set is left out as well, yet a single assertion is expected, so of the
    // two just mid_reveal is required.
    progress->LoadXML(ParseXml("<survey_planet_progress><solved>false</solved>"
                               "<acquire_rune_flag>RuneOfTheSun</acquire_rune_flag>"
                               "<solve_mission_flag>RuneOfTheVoid</solve_mission_flag></survey_planet_progress>"));
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts + 1);
}
