// The landing panel of a ship parked in a station's hangar, on the game's
// layouts: a ship with everything full launches at once; one short of
// charges or with a damaged shield is warned first (the last warning that
// applies is the one shown), declining keeps it in the hangar and accepting
// queues its launch, and the hangar says it awaits clearance while it waits;
// the back key gets the pilot out.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <cmath>
#include <string>

#include "combat/HealthData.h"
#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "missions/MissionData.h"
#include "objects/ComponentFactory.h"
#include "objects/Dock.h"
#include "objects/DropShip.h"
#include "objects/DropShipFactory.h"
#include "objects/EMP.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/WormholeFactory.h"
#include "objects/ShieldGen.h"
#include "screens/UIDialog.h"
#include "screens/UILanding.h"
#include "sound/UISoundType.h"
#include "story/IntroSystem.h"
#include "story/StorySystem.h"
#include "story/UnstableWormholeDesc.h"
#include "support/HudWorld.h"
#include "support/LoopbackSound.h"
#include "support/PilotWorld.h"
#include "support/SceneSupport.h"
#include "travel/DockSpot.h"
#include "travel/DockSystem.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
class HangarLanding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ActionDirectory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("action.xml"), "action_maps"));
        ItemFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("item.xml"), "items"));
        PersonFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("person.xml"), "people"));
        m_station = m_world.MakeScene<Station>("Velmora Station", true);
        // The station's own ship, outside, holds the hangar's dock.
        m_stationShip = m_world.MakeShip("station", nullptr);
        ASSERT_NE(m_stationShip, nullptr);
        m_stationShip->SetName("Velmora Station");
        m_ship = m_world.MakeShip("scout", m_station);
        ASSERT_NE(m_ship, nullptr);
        for (const auto& [kind, name] : {std::make_pair(int(ShipComponent_EMP), "EMP Emitter"),
                                         std::make_pair(int(ShipComponent_ShieldGen), "Shield Generator"),
                                         std::make_pair(int(ShipComponent_Shield), "Light Shield")})
        {
            if (!m_ship->GetComponent(kind))
            {
                ASSERT_TRUE(m_ship->AddComponent(ComponentFactory::Get()->CreateComponent(kind, name)));
            }
        }
        m_pilot = pilottest::PilotWorld::Seat(m_ship, "zid pilot");
        ASSERT_NE(m_pilot, nullptr);
        m_world.MakePlayers(m_ship);
        IntroSystem::Get()->SetPlayerMIDs(m_pilot->GetMID(), m_ship->GetMID());
        CEGUI::System::getSingleton().getDefaultGUIContext().setMouseClickEventGenerationEnabled(false);
    }
    void TearDown() override { IntroSystem::Get()->SetPlayerMIDs(0, 0); }

    UILanding* Screen() const { return m_world.GetScreen<UILanding>(); }
    UIDialog* Dialog() const { return m_world.GetScreen<UIDialog>(); }
    bool Queued() const { return DockSystem::Get()->IsQueuedToLaunch(m_stationShip, m_ship, true); }
    // The panel comes up by itself for the parked ship.
    void WaitForPanel()
    {
        m_world.Frames(20, 0.05f);
        ASSERT_TRUE(Screen()->IsActive());
    }
    void ClickLaunch()
    {
        CEGUI::Window* button = UISystem::FindWindow("Landing/Launch/Button");
        const CEGUI::Rectf area = button->getUnclippedOuterRect().get();
        CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
        context.injectMousePosition(area.left() + area.getWidth() / 2, area.top() + area.getHeight() / 2);
        context.injectMouseButtonDown(CEGUI::LeftButton);
        context.injectMouseButtonUp(CEGUI::LeftButton);
    }
    std::string DialogText() const
    {
        return Dialog()->IsActive() ? UISystem::FindWindow("Dialog/OKCancel")->getText().c_str() : "";
    }

    HudWorld m_world;
    Station* m_station = nullptr;
    Ship* m_stationShip = nullptr;
    Ship* m_ship = nullptr;
    Person* m_pilot = nullptr;
};
}

TEST_F(HangarLanding, AFullShipLaunchesAtOnce)
{
    WaitForPanel();
    EXPECT_EQ(std::string(UISystem::FindWindow("Landing/Title")->getText().c_str()), "Velmora Station");
    ClickLaunch();
    EXPECT_FALSE(Dialog()->IsActive());
    EXPECT_TRUE(Queued());
    EXPECT_FALSE(Screen()->IsActive());
}

// Missing EMP charges and a damaged shield: the shield's warning is shown.
TEST_F(HangarLanding, ALaunchWithChargesMissingAndTheShieldDamagedWarnsOfTheShield)
{
    static_cast<EMP*>(m_ship->GetComponent(ShipComponent_EMP))->SetCharges(0);
    WaitForPanel();
    ClickLaunch();
    EXPECT_EQ(DialogText(), "Your EMP is not fully charged. Launch anyway?");
    Dialog()->HandleBack();
    m_world.Frames(10, 0.05f);
    // The first decline brings the tutorial's hint of how to repair the ship.
    ASSERT_TRUE(Dialog()->IsActive());
    EXPECT_NE(std::string(UISystem::FindWindow("Dialog/OK")->getText().c_str())
                  .find("The engineer repairs your ship's hull for credits."),
              std::string::npos);
    Dialog()->HandleConfirm();
    m_world.Frames(10, 0.05f);

    m_ship->GetHealthData()->SetHealthFraction(0.5f);
    ClickLaunch();
    EXPECT_EQ(DialogText(), "Your shield is damaged. Launch anyway?");
    // Declined, the ship stays in the hangar with its panel up; the hint
    // came once only.
    Dialog()->HandleBack();
    m_world.Frames(10, 0.05f);
    EXPECT_FALSE(Dialog()->IsActive());
    EXPECT_FALSE(Queued());
    EXPECT_TRUE(Screen()->IsActive());

    // Accepted, it waits for the hangar to let it out.
    ClickLaunch();
    ASSERT_TRUE(Dialog()->IsActive());
    Dialog()->HandleConfirm();
    m_world.Frames(2, 0.05f);
    EXPECT_TRUE(Queued());
    EXPECT_FALSE(Screen()->IsActive());

    // While it waits for clearance the hangar says so with a pulsing text,
    // though the panel has gone.
    CEGUI::Window* waiting = UISystem::FindWindow("Landing/AwaitingClearanceText");
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(waiting->isVisible());
    const float alpha = waiting->getAlpha();
    m_world.Frames(4, 0.05f);
    EXPECT_NEAR(std::abs(waiting->getAlpha() - alpha), 0.2f, 1e-3f) << "one unit of alpha a second";
    m_stationShip->GetDock()->GetDockExitQueue().remove(m_ship->GetMID());
    m_world.Frames(1, 0.05f);
    EXPECT_FALSE(waiting->isVisible()) << "off the queue, the text goes";
}

// The panel follows the controlled ship whatever the camera watches, as long
// as it watches something in the hangar.
TEST_F(HangarLanding, ThePanelComesUpWithTheCameraOnAnotherShipOfTheHangar)
{
    Ship* other = m_world.MakeShip("scout", m_station, Ogre::Vector3(40.0f, 0.0f, 0.0f));
    ASSERT_NE(other, nullptr);
    CameraSystem::Get()->SetWatchedMID(other->GetMID());
    WaitForPanel();
    EXPECT_EQ(std::string(UISystem::FindWindow("Landing/Title")->getText().c_str()), "Velmora Station");
}

// What the screen cannot find is reported; what it would show is hidden.
TEST_F(HangarLanding, MissingObjectsAreReportedAndTheirTextsHidden)
{
    const auto asserts = [] { return LogSystem::Get()->GetCountedAssertTotal(); };
    CEGUI::Window* waiting = UISystem::FindWindow("Landing/AwaitingClearanceText");
    CEGUI::Window* docking = UISystem::FindWindow("Landing/QueuedForDockingText");
    ASSERT_TRUE(waiting && docking);

    // A hangar whose station ship has gone, under the panel.
    WaitForPanel();
    m_stationShip->SetName("Elsewhere");
    waiting->setVisible(true);
    int before = asserts();
    m_world.Frames(1, 0.05f);
    EXPECT_GT(asserts(), before) << "the station ship";
    EXPECT_FALSE(waiting->isVisible());
    m_stationShip->SetName("Velmora Station");

    // A watched ship in no scene.
    Ship* adrift = m_world.MakeShip("scout", nullptr);
    ASSERT_NE(adrift, nullptr);
    CameraSystem::Get()->SetWatchedMID(adrift->GetMID());
    docking->setVisible(true);
    before = asserts();
    m_world.Frames(1, 0.05f);
    EXPECT_GT(asserts(), before) << "the watched ship's scene";
    EXPECT_FALSE(docking->isVisible());

    // Shown with nothing watched, the title is left as it was.
    Screen()->SetActive(false, false);
    CameraSystem::Get()->SetWatchedMID(0);
    UISystem::FindWindow("Landing/Title")->setText("before");
    before = asserts();
    Screen()->SetActive(true, false);
    EXPECT_GT(asserts(), before) << "the title's object";
    EXPECT_EQ(std::string(UISystem::FindWindow("Landing/Title")->getText().c_str()), "before");
    Screen()->SetActive(false, false);
}

// The panel never stays up in open space: shown there, it says so and goes.
TEST(SpaceLanding, ThePanelShownInOpenSpaceIsReportedAndHidden)
{
    HudWorld world;
    Stellar* stellar = world.MakeFlightScene("Velmora");
    ASSERT_NE(world.FlyPlayersShip(stellar), nullptr);
    UILanding* screen = world.GetScreen<UILanding>();
    screen->SetActive(true, false);
    ASSERT_TRUE(screen->IsActive());
    const int before = LogSystem::Get()->GetCountedAssertTotal();
    world.Frames(1, 0.05f);
    EXPECT_GT(LogSystem::Get()->GetCountedAssertTotal(), before);
    EXPECT_FALSE(screen->IsActive());
}

// The back key over the panel gets the pilot out of his ship.
TEST_F(HangarLanding, TheBackKeyGetsThePilotOut)
{
    WaitForPanel();
    UISystem::Get()->HandleBackKey();
    EXPECT_FALSE(SceneSystem::Get()->IsInsideMobileByMID(m_pilot, m_ship->GetMID()));
    EXPECT_TRUE(CameraSystem::Get()->IsWatchingMID(m_pilot->GetMID()));
    EXPECT_FALSE(Queued());
}

// Exit Ship with the camera on another ship of the hangar, one with nobody
// aboard: that is reported, nobody moves, and the panel answers the click all
// the same, with the accept sound, and goes.
TEST_F(HangarLanding, AnExitThatFindsNobodyAboardIsReportedAndThePanelStillAnswersAndGoes)
{
    Ship* other = m_world.MakeShip("scout", m_station, Ogre::Vector3(40.0f, 0.0f, 0.0f));
    ASSERT_NE(other, nullptr);
    CameraSystem::Get()->SetWatchedMID(other->GetMID());
    WaitForPanel();
    constexpr double kAcceptHz = 600.0;
    TempDir files;
    const std::string oldCwd = StartLoopbackSound(files);
    const std::vector<char> tone = audiotest::MakeToneFile(kAcceptHz, 0.15, 0.5f);
    files.Write("media/sound/" + SoundSystem::Get()->GetLibrary().GetSoundFile(UISound_Accept),
                std::string(tone.begin(), tone.end()));

    const int before = LogSystem::Get()->GetCountedAssertTotal();
    Screen()->TriggerExitShip();
    EXPECT_GT(LogSystem::Get()->GetCountedAssertTotal(), before);
    EXPECT_TRUE(SceneSystem::Get()->IsInsideMobileByMID(m_pilot, m_ship->GetMID()));
    EXPECT_FALSE(Screen()->IsActive());
    SoundSystem::Get()->Tick(0.01f);
    const std::vector<float> mix = audiotest::Render(*SoundSystem::Get()->GetDevice(), 4410);
    EXPECT_GT(audiotest::ToneLevel(mix, kAcceptHz), 0.01) << "the accept sound";

    SoundSystem::Destroy();
    SoundSystem::Create();
    EXPECT_EQ(0, chdir(oldCwd.c_str()));
}

// A drop ship parked on its pad with the player aboard, watched: the panel
// comes up without its launch button, and getting out leaves the drop ship at
// the pad's exit with the player walking.
TEST_F(HangarLanding, ADockedDropShipsPanelOffersOnlyTheExitAndItLeavesTheDropShip)
{
    DropShipFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("drop_ship.xml"), "drop_ships"));
    DockSpot pad;
    pad.m_name = "Drop Pad";
    pad.m_type = MobileType_DropShip;
    pad.m_personExitPosition = Ogre::Vector3(16.0f, 0.0f, 31.0f);
    m_station->GetDockSpots().push_back(pad);
    DropShip* lander = DropShipFactory::Get()->InstantiateNamed("troop lander", "Lander");
    ASSERT_NE(lander, nullptr);
    lander->SetDockSpot("Drop Pad", m_station->GetName());
    ASSERT_TRUE(m_station->AssignDockSpot("Drop Pad", lander));
    SceneSystem::Get()->EnterScene(lander, m_station, Ogre::Vector3(16.0f, 1.0f, 34.0f), Ogre::Quaternion::IDENTITY,
                                   "Drop Pad");
    SceneSystem::Get()->EnterMobile(lander, m_pilot);
    ASSERT_EQ(m_pilot->GetParent(), lander);
    CameraSystem::Get()->SetWatchedMID(lander->GetMID());
    InputSystem::Get()->SetControlledMID(lander->GetMID());

    WaitForPanel();
    EXPECT_FALSE(UISystem::FindWindow("Landing/Launch/Button")->isVisible());
    EXPECT_TRUE(UISystem::FindWindow("Landing/ExitShip/Button")->isVisible());
    UISystem::Get()->HandleBackKey();
    EXPECT_NE(m_pilot->GetParent(), lander);
    EXPECT_EQ(m_pilot->GetOwnScene(), m_station);
    EXPECT_TRUE(m_pilot->GetPosition().positionEquals(pad.m_personExitPosition, 0.01f)) << m_pilot->GetPosition();
    EXPECT_TRUE(CameraSystem::Get()->IsWatchingMID(m_pilot->GetMID()));
    EXPECT_EQ(InputSystem::Get()->GetControlledMID(), m_pilot->GetMID());
    EXPECT_FALSE(Screen()->IsActive());
}

// Out in space, a ship waiting in a station's docking queue is told so by a
// pulsing text; the queues are looked at every 3.41 s of play time, so the
// text follows the queue within that.
TEST(SpaceLanding, AShipQueuedToDockIsToldSoWithinThreeAndAHalfSeconds)
{
    HudWorld world;
    Stellar* stellar = world.MakeFlightScene("Velmora");
    Ship* ship = world.FlyPlayersShip(stellar);
    ASSERT_NE(ship, nullptr);
    Ship* station = world.MakeShip("station", stellar, Ogre::Vector3(20000.0f, 0.0f, 0.0f));
    ASSERT_TRUE(station && station->IsStation() && station->GetDock());
    CEGUI::Window* text = UISystem::FindWindow("Landing/QueuedForDockingText");
    ASSERT_NE(text, nullptr);
    world.Frames(1, 0.05f);
    EXPECT_FALSE(text->isVisible());

    ASSERT_TRUE(DockSystem::Get()->QueueForDocking(station, ship));
    world.Frames(1, 0.05f);
    EXPECT_FALSE(text->isVisible()) << "not looked at again yet";
    world.Frames(68, 0.05f);
    EXPECT_TRUE(text->isVisible());
    const float alpha = text->getAlpha();
    world.Frames(2, 0.05f);
    EXPECT_NEAR(std::abs(text->getAlpha() - alpha), 0.1f, 1e-3f) << "it pulses";

    station->GetDock()->GetDockEnterQueue().remove(ship->GetMID());
    world.Frames(1, 0.05f);
    EXPECT_TRUE(text->isVisible()) << "until the next look";
    world.Frames(70, 0.05f);
    EXPECT_FALSE(text->isVisible());
}

namespace
{
// The player's scout landed on Velmora Prime while the story's unstable
// wormhole from Velmora to Ashkar is open and its rune not yet found.
class RunePlanetLanding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ActionDirectory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("action.xml"), "action_maps"));
        ItemFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("item.xml"), "items"));
        PersonFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("person.xml"), "people"));
        m_world.LoadUniverse("<universe><stellar><name>Velmora</name></stellar><stellar><name>Ashkar</name></stellar>"
                             "<landscape><name>Velmora Prime</name></landscape></universe>");
        m_velmora = UniverseSystem::Get()->GetStellar("Velmora", false);
        Stellar* ashkar = UniverseSystem::Get()->GetStellar("Ashkar", false);
        m_ground = UniverseSystem::Get()->GetLandscape("Velmora Prime", false);
        ASSERT_TRUE(m_velmora && ashkar && m_ground);
        AddPlanet(m_velmora, "Velmora Prime", 600, Ogre::Vector3::ZERO);
        AddPlanet(ashkar, "Ashkar Minor", 601, Ogre::Vector3(0, 0, 1000));
        WormholeFactory::Get()->LoadXML(
            ParseElement("<wormholes><wormhole><template>unstable wormhole</template><name>Rift</name>"
                         "<stability>Chaotic</stability><wormhole_stellar>Chaotic Wormhole</wormhole_stellar>"
                         "</wormhole></wormholes>"));
        const std::string entry = "<unstable_wormhole><reveal_at_rank_points>0</reveal_at_rank_points>"
                                  "<wormhole_start_stellar>Velmora</wormhole_start_stellar>"
                                  "<wormhole_start_position>100 0 0</wormhole_start_position>"
                                  "<wormhole_end_stellar>Ashkar</wormhole_end_stellar>"
                                  "<wormhole_end_position>0 0 900</wormhole_end_position>"
                                  "<dream_sequence>Dreamland</dream_sequence>"
                                  "<acquire_rune_flag>RuneOfTheSun</acquire_rune_flag></unstable_wormhole>";
        StorySystem::Get()->LoadXML(ParseElement("<StorySystem>" + entry + "</StorySystem>"));
        UnstableWormholeDesc desc;
        desc.LoadXML(ParseElement(entry));
        ASSERT_NE(StorySystem::Get()->CreateNewWormhole(&desc), nullptr);
        ASSERT_NE(StorySystem::Get()->GetUnstableWormholeDesc(), nullptr);

        m_ship = m_world.MakeShip("scout", m_ground);
        ASSERT_NE(m_ship, nullptr);
        m_pilot = pilottest::PilotWorld::Seat(m_ship, "zid pilot");
        ASSERT_NE(m_pilot, nullptr);
        m_world.MakePlayers(m_ship);
        IntroSystem::Get()->SetPlayerMIDs(m_pilot->GetMID(), m_ship->GetMID());
        SceneSystem::Get()->SetCurrentScene(m_ground);
    }
    void TearDown() override
    {
        SceneSystem::Get()->SetCurrentScene(nullptr);
        StorySystem::Get()->Reset();
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
    }

    static void AddPlanet(Stellar* stellar, const std::string& name, int mid, const Ogre::Vector3& at)
    {
        auto* planet = new Planet();
        planet->LoadXML(ParseElement("<planet><name>" + name + "</name><MID>" + std::to_string(mid) +
                                     "</MID><planet_type>rocky</planet_type></planet>"));
        planet->SetStoredPosition(at);
        PutInScene(*stellar, planet);
    }
    UILanding* Screen() const { return m_world.GetScreen<UILanding>(); }
    UIDialog* Dialog() const { return m_world.GetScreen<UIDialog>(); }
    void Launch()
    {
        m_world.Frames(20, 0.05f);
        ASSERT_TRUE(Screen()->IsActive());
        CEGUI::Window* button = UISystem::FindWindow("Landing/Launch/Button");
        ASSERT_NE(button, nullptr);
        CEGUI::WindowEventArgs args(button);
        button->fireEvent(CEGUI::PushButton::EventClicked, args);
    }
    std::string Asked() const
    {
        return Dialog()->IsActive() ? UISystem::FindWindow("Dialog/OKCancel")->getText().c_str() : "";
    }
    static std::string Text(const char* id) { return TextDirectory::Get()->LookupText(id); }

    HudWorld m_world;
    Stellar* m_velmora = nullptr;
    Landscape* m_ground = nullptr;
    Ship* m_ship = nullptr;
    Person* m_pilot = nullptr;
};
}

// Declining the question leaves the ship on the ground and the pilot steps
// out of it.
TEST_F(RunePlanetLanding, LeavingWhileTheRuneIsStillToFindAsksAndADeclineGetsThePilotOut)
{
    Launch();
    EXPECT_EQ(Asked(), Text("CONFIRM_DEPART_RUNE_PLANET"));
    EXPECT_TRUE(Screen()->IsActive()) << "the panel waits for the answer";
    Dialog()->HandleBack();
    m_world.Frames(2, 0.05f);
    EXPECT_FALSE(SceneSystem::Get()->IsInsideMobileByMID(m_pilot, m_ship->GetMID()));
    EXPECT_TRUE(CameraSystem::Get()->IsWatchingMID(m_pilot->GetMID()));
    EXPECT_EQ(m_ship->GetOwnScene(), m_ground);
    EXPECT_FALSE(Screen()->IsActive());
}

// Accepting it takes the ship off into the star system with its pilot.
TEST_F(RunePlanetLanding, AnAcceptedQuestionTakesTheShipOff)
{
    Launch();
    ASSERT_EQ(Asked(), Text("CONFIRM_DEPART_RUNE_PLANET"));
    Dialog()->HandleConfirm();
    m_world.Frames(2, 0.05f);
    EXPECT_EQ(m_ship->GetOwnScene(), m_velmora);
    EXPECT_TRUE(SceneSystem::Get()->IsInsideMobileByMID(m_pilot, m_ship->GetMID()));
    EXPECT_FALSE(Screen()->IsActive());
}

// Once the rune is held, the ship takes off at once.
TEST_F(RunePlanetLanding, WithTheRuneHeldTheShipTakesOffAtOnce)
{
    m_pilot->GetMissionData()->AddStoryFlag(GetEnum(EnumMap::StoryFlag, "RuneOfTheSun"));
    Launch();
    EXPECT_FALSE(Dialog()->IsActive());
    EXPECT_EQ(m_ship->GetOwnScene(), m_velmora);
    EXPECT_FALSE(Screen()->IsActive());
}

// On a resource planet nothing is asked: the ship takes off at once.
TEST_F(RunePlanetLanding, FromAResourcePlanetTheShipTakesOffWithoutAsking)
{
    std::string xml = "<landscape><name>Velmora Prime</name><entrance_position>0 0 0</entrance_position>"
                      "<landing_position>0 0 0</landing_position><resource_planet>true</resource_planet>"
                      "<depart_height_to_exit>50</depart_height_to_exit><colony_center>0 0 0</colony_center>"
                      "<max_height_diff_to_build>5</max_height_diff_to_build><mech_spot>1 0 1</mech_spot>";
    const struct
    {
        const char* key;
        size_t count;
    } spots[] = {{"building_spot", Landscape::kBuildingSpots},
                 {"turret_spot", Landscape::kTurretSpots},
                 {"troop_spot", Landscape::kTroopSpots}};
    for (const auto& spot : spots)
        for (size_t i = 0; i < spot.count; ++i)
            xml += std::string("<") + spot.key + ">" + std::to_string(i * 10) + " 0 5</" + spot.key + ">";
    m_ground->LoadXML(ParseElement(xml + "</landscape>"));
    ASSERT_TRUE(m_ground->IsResourcePlanet());
    Launch();
    EXPECT_FALSE(Dialog()->IsActive());
    EXPECT_EQ(m_ship->GetOwnScene(), m_velmora);
    EXPECT_FALSE(Screen()->IsActive());
}
