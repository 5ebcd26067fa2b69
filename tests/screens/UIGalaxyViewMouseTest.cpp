// The galaxy map in the game's window (under Xvfb), worked with the mouse as
// a player works it: each move and click is an X event the window's own
// mouse reads. The station and colony icons sit under their planet's label
// (two side by side, one in the middle) with the faction's icon in their
// tooltips; a click on an icon shows what it names and turns the camera to
// its planet; the player's and the bounty's icons mark their systems; the
// "Unstable Wormhole" label never switches the galaxy, the "Orion" label
// does, and there no route is drawn; the hover sound plays at most once a
// quarter second.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>
#include <OgreSceneNode.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/LoadSaveSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "input/InputSystem.h"
#include "render/CameraSystem.h"
#include "core/LogSystem.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "objects/ObjectNames.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "objects/Wormhole.h"
#include "objects/WormholeFactory.h"
#include "platform/audio/AudioTestSupport.h"
#include "screens/GalaxyModel.h"
#include "screens/ScreenPointer.h"
#include "screens/UIGalaxyView.h"
#include "screens/UIMissionBrief.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "story/IntroSystem.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/FactionSystem.h"
#include "support/GameWindow.h"
#include "support/LoopbackSound.h"
#include "support/ObjectWorld.h"
#include "ui/UISystem.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
const char* const kMouseMapGates = "<wormholes><wormhole><template>gate</template><name>Gate</name>"
                                   "<mesh>WormholeRing.mesh</mesh><stability>Stable</stability></wormhole></wormholes>";
const char* const kMouseMapShips =
    "<ships><ship><template>station</template><name>Station</name><mesh>ShipStation.mesh</mesh>"
    "<is_station>true</is_station></ship><ship><template>raider</template><name>Raider</name>"
    "<mesh>ShipFighter.mesh</mesh></ship></ships>";
constexpr double kMouseMapHoverHz = 880.0;

std::string MouseMapStellar(const std::string& name, const std::string& galaxy)
{
    return "<stellar><name>" + name + "</name><galaxy>" + galaxy +
           "</galaxy><skybox>Sky/Test</skybox><allow_pirates>false</allow_pirates></stellar>";
}

// Home and Next in Virgo, Meridian in Orion and the uncharted Umbra, joined
// by gates: Home Prime to Next Prime, Home to Meridian, Next to Umbra. An
// Ostravine station orbits Home Prime above an Ostravine colony; a Zid
// colony is on Next Prime. The player, an Ostravine pilot who commands no
// faction, is at Home; his bounty's raider at Next.
class MouseMapWindow
{
public:
    MouseMapWindow()
    {
        UniverseSystem::Get()->LoadUniverse(
            m_files.Write("universe.xml", "<universe>" + MouseMapStellar("Home", "Virgo") +
                                              MouseMapStellar("Next", "Virgo") + MouseMapStellar("Meridian", "Orion") +
                                              MouseMapStellar("Umbra", "Orion") + "</universe>"));
        WormholeFactory::Get()->LoadXML(ParseElement(kMouseMapGates));
        ShipFactory::Get()->LoadXML(ParseElement(kMouseMapShips));
        home = AddPlanet("Home", "Home Prime", 7301);
        next = AddPlanet("Next", "Next Prime", 7302);
        AddPlanet("Meridian", "Meridian Prime", 7303);
        AddGate("Home", "Next", "Home Prime", "Next Prime");
        AddGate("Home", "Meridian", "Home Prime", "Meridian Prime");
        AddGate("Next", "Umbra", "Next Prime", "");
        Stellar* umbra = UniverseSystem::Get()->GetStellar("Umbra", false);
        umbra->LoadState(ParseElement("<stellar><name>Umbra</name><revealed>false</revealed></stellar>"));

        stationShip = ShipFactory::Get()->Instantiate("station");
        stationShip->SetName("Home Station");
        stationShip->SetFaction(Faction_Ostravine);
        SceneSystem::Get()->EnterScene(stationShip, Home(), Ogre::Vector3(300, 0, 0));
        m_station = std::make_unique<Station>();
        m_station->SetName("Home Station");
        m_station->SetOrbitPlanet(home->GetMID());
        m_station->SetAssociatedShip(stationShip);
        UniverseSystem::Get()->AddDynamicStation(m_station.get());
        ColonySystem::Get()->CreateColony(home, Faction_Ostravine);
        ColonySystem::Get()->CreateColony(next, Faction_Zid);

        player = new Person();
        player->LoadXML(ParseElement("<object><MID>7350</MID><faction>Ostravine</faction></object>"));
        SceneSystem::Get()->EnterScene(player, Home(), Ogre::Vector3(120, 0, 0));
        IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
        CameraSystem::Get()->SetWatchedMID(player->GetMID());
        InputSystem::Get()->SetControlledMID(player->GetMID());
        raider = ShipFactory::Get()->Instantiate("raider");
        raider->SetFaction(Faction_Zid);
        SceneSystem::Get()->EnterScene(raider, UniverseSystem::Get()->GetStellar("Next", false),
                                       Ogre::Vector3(120, 0, 0));
        auto bounty = std::make_unique<Mission>(MissionType_Bounty, Faction_Ostravine);
        bounty->SetTitle("Raider at Next");
        bounty->SetTargetShip(raider->GetMID(), "Raider");
        bounty->SetExpiry(-1.0f);
        Mission* mission = MissionSystem::Get()->RegisterMission(std::move(bounty));
        mission->SetAssignedTo(player->GetMID());
        mission->SetStage(MissionStage_AssignedUnderway);

        InputSystem* input = InputSystem::Get();
        input->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        input->Init();
        TestSystems::FinishStartUp();
        Frames(2);
    }
    ~MouseMapWindow()
    {
        UISystem::Get()->SetScreenActive(UIScreen_GalaxyViewControls, false, false);
        UISystem::Get()->SetScreenActive(UIScreen_GalaxyView, false, false);
        UISystem::Get()->DestroyGalaxyMapScene();
        InputSystem::Get()->SetControlledMID(0);
        CameraSystem::Get()->SetWatchedMID(0);
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        UniverseSystem::Get()->RemoveDynamicStation(m_station.get());
        LoadSaveSystem::Get()->DeleteAllMobiles();
    }
    MouseMapWindow(const MouseMapWindow&) = delete;
    MouseMapWindow& operator=(const MouseMapWindow&) = delete;

    static Stellar* Home() { return UniverseSystem::Get()->GetStellar("Home", false); }
    Planet* AddPlanet(const std::string& stellar, const std::string& name, int mid)
    {
        auto* planet = new Planet();
        planet->LoadXML(ParseElement(
            "<planet><MID>" + std::to_string(mid) + "</MID><name>" + name +
            "</name><planet_type>rocky</planet_type><planet_size_type>tiny moon</planet_size_type></planet>"));
        SceneSystem::Get()->EnterScene(planet, UniverseSystem::Get()->GetStellar(stellar, false),
                                       Ogre::Vector3(100, 0, 0));
        return planet;
    }
    static void AddGate(const std::string& from, const std::string& to, const std::string& planet1,
                        const std::string& planet2)
    {
        Wormhole* far = WormholeFactory::Get()->Instantiate("gate");
        SceneSystem::Get()->EnterScene(far, UniverseSystem::Get()->GetStellar(to, false), Ogre::Vector3(0, 0, 500));
        Wormhole* near = WormholeFactory::Get()->Instantiate("gate");
        WormholeFactory::SetWormholeLink(near, far->GetMID(), planet1, planet2, "");
        WormholeFactory::SetWormholeLink(far, near->GetMID(), planet2, planet1, "");
        SceneSystem::Get()->EnterScene(near, UniverseSystem::Get()->GetStellar(from, false), Ogre::Vector3(0, 0, -500));
    }

    // The map as the controllers open it: the map, its side panel (which
    // takes the mouse), then the player's galaxy.
    void Open()
    {
        UISystem::Get()->SetScreenActive(UIScreen_GalaxyView, true, false);
        UISystem::Get()->SetScreenActive(UIScreen_GalaxyViewControls, true, false);
        map = UISystem::Get()->GetScreen<UIGalaxyView>();
        map->SelectGalaxy("Virgo");
        Frames(3);
    }

    // A frame of the game: both clocks, the devices read, the UI ticked.
    static void Frame(float dt = 0.05f)
    {
        TimeSystem::Get()->Advance(static_cast<uint32_t>(dt * 1000.0f + 0.5f));
        TimeSystem::Get()->AddGameTime(dt);
        InputSystem::Get()->Tick(dt);
        UISystem::Get()->Update(dt);
    }
    static void Frames(int frames)
    {
        for (int i = 0; i < frames; ++i)
            Frame();
    }
    static void Click(const std::string& path)
    {
        screenpointer::Click("GalaxyView/" + path, [] { Frame(); });
    }
    static bool PointAt(CEGUI::Window* window, float dt = 0.05f)
    {
        return screenpointer::PointAt(screenpointer::Centre(window), [dt] { Frame(dt); });
    }
    static CEGUI::Window* Find(const std::string& path) { return UISystem::FindWindow("GalaxyView/" + path); }
    static std::string Message()
    {
        auto* message = UISystem::Get()->GetScreen<UITextMessage>();
        return message->IsActive() ? message->GetText() : std::string();
    }
    // The whole galaxy in view again after a click turned the camera.
    void Reframe() const
    {
        Frames(40);
        map->GetGalaxyView3D().FrameGalaxy(false, true);
        Frames(3);
    }
    size_t Arrows() const { return map->GetGalaxyView3D().GetModel()->GetPathArrows().size(); }

    GameWindow window;
    TempDir m_files;
    Planet* home = nullptr;
    Planet* next = nullptr;
    Ship* stationShip = nullptr;
    Ship* raider = nullptr;
    Person* player = nullptr;
    UIGalaxyView* map = nullptr;

private:
    std::unique_ptr<Station> m_station;
};

// The image a tooltip shows with its "[image='...']" tag, or "".
std::string MouseMapTooltipImage(const CEGUI::Window* window)
{
    const std::string tip = window->getTooltipText().c_str();
    const std::string tag = "[image='";
    const size_t start = tip.find(tag);
    if (start == std::string::npos)
        return "";
    const size_t end = tip.find("']", start);
    return end == std::string::npos ? "" : tip.substr(start + tag.size(), end - start - tag.size());
}
}

// One window per test: a second game window in one process does not draw.
TEST(UIGalaxyViewMouse, IconsShowWhatTheyNameAndOnlyAChartedWayOutSwitchesTheGalaxy)
{
    MouseMapWindow screen;
    screen.Open();
    ASSERT_EQ(screen.map->GetViewedGalaxy(), "Virgo");
    EXPECT_GT(screen.Arrows(), 0u) << "the bounty's route from Home to Next";

    // The player's icon marks the middle between Home's sun and Home Prime,
    // moved right by its own width while the bounty's icon shows; that one
    // marks the middle between Next's sun and Next Prime, the raider's planet.
    CEGUI::Window* playerIcon = UISystem::FindWindow("GalaxyView/PlayerLocationIcon");
    CEGUI::Window* bountyIcon = UISystem::FindWindow("GalaxyView/BountyLocationIcon");
    ASSERT_TRUE(playerIcon->isEffectiveVisible());
    ASSERT_TRUE(bountyIcon->isEffectiveVisible());
    const GalaxyModel* model = screen.map->GetGalaxyView3D().GetModel();
    const CEGUI::Sizef whole = UISystem::FindWindow("GalaxyView")->getPixelSize();
    const auto midway = [&](const char* stellar, const Planet* planet) {
        const Ogre::Vector2 at = UISystem::WorldToScreen(screen.map->GetGalaxyView3D().GetCamera(),
                                                         (model->FindPlanetNode(planet)->_getDerivedPosition() +
                                                          model->FindStellarNode(stellar)->_getDerivedPosition()) /
                                                             2);
        return CEGUI::Vector2f(at.x * whole.d_width, at.y * whole.d_height);
    };
    const CEGUI::Rectf player = playerIcon->getUnclippedOuterRect().get();
    const CEGUI::Rectf bounty = bountyIcon->getUnclippedOuterRect().get();
    const CEGUI::Vector2f home = midway("Home", screen.home);
    const CEGUI::Vector2f next = midway("Next", screen.next);
    EXPECT_NEAR(player.left() + player.getWidth() / 2, home.d_x + player.getWidth(), 1.5f);
    EXPECT_NEAR(player.top(), home.d_y, 1.5f);
    EXPECT_NEAR(bounty.left() + bounty.getWidth() / 2, next.d_x, 1.5f);
    EXPECT_NEAR(bounty.top(), next.d_y, 1.5f);

    // Home Prime: the station and the colony side by side under the label,
    // meeting in the panel's middle; Next Prime: its one colony centred.
    CEGUI::Window* stationIcon = screen.Find("Home Prime/Home Prime StationIcon");
    CEGUI::Window* homeColony = screen.Find("Home Prime/Home Prime ColonyIcon");
    CEGUI::Window* nextColony = screen.Find("Next Prime/Next Prime ColonyIcon");
    ASSERT_NE(stationIcon, nullptr);
    ASSERT_NE(homeColony, nullptr);
    ASSERT_NE(nextColony, nullptr);
    const CEGUI::Rectf station = stationIcon->getUnclippedOuterRect().get();
    const CEGUI::Rectf colony = homeColony->getUnclippedOuterRect().get();
    const CEGUI::Rectf homePanel = screen.Find("Home Prime")->getUnclippedOuterRect().get();
    const CEGUI::Rectf homeLabel = screen.Find("Home Prime/Home Prime Label")->getUnclippedOuterRect().get();
    EXPECT_NEAR(station.right(), colony.left(), 1.0f);
    EXPECT_NEAR(colony.left(), homePanel.left() + homePanel.getWidth() / 2, 1.0f);
    EXPECT_NEAR(station.top(), homeLabel.bottom(), 1.0f) << "just below the label";
    EXPECT_NEAR(station.getWidth(), station.getHeight(), 1.5f) << "square on the screen";
    const CEGUI::Rectf alone = nextColony->getUnclippedOuterRect().get();
    const CEGUI::Rectf nextPanel = screen.Find("Next Prime")->getUnclippedOuterRect().get();
    EXPECT_NEAR(alone.left() + alone.getWidth() / 2, nextPanel.left() + nextPanel.getWidth() / 2, 1.0f);

    // The tooltips show the station's and each colony's own faction icon,
    // an image the UI knows.
    const std::string ostravine = MouseMapTooltipImage(stationIcon);
    const std::string zid = MouseMapTooltipImage(nextColony);
    EXPECT_NE(ostravine, "");
    EXPECT_NE(zid, "");
    EXPECT_NE(ostravine, zid);
    EXPECT_EQ(MouseMapTooltipImage(homeColony), ostravine);
    for (const std::string& image : {ostravine, zid})
        EXPECT_TRUE(CEGUI::ImageManager::getSingleton().isDefined(image)) << image;
    EXPECT_NE(std::string(stationIcon->getTooltipText().c_str()).find("Home Station"), std::string::npos);

    // Where the unstable wormhole leads is not known: the map stays.
    MouseMapWindow::Click("Unstable Wormhole");
    EXPECT_EQ(screen.map->GetViewedGalaxy(), "Virgo");
    EXPECT_EQ(MouseMapWindow::Message(), TextDirectory::Get()->LookupText("WORMHOLE_UNKNOWN_DESTINATION"));
    EXPECT_GT(screen.Arrows(), 0u);

    // A click on the station's icon: its scan details, the camera turning
    // to Home Prime.
    MouseMapWindow::Click("Home Prime/Home Prime StationIcon");
    ASSERT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_ScanDetails));
    EXPECT_EQ(std::string(UISystem::FindWindow("ScanDetails/Title")->getText().c_str()), "Home Station");
    EXPECT_FLOAT_EQ(screen.map->GetGalaxyView3D().GetTargetPitch(), -40.0f);
    EXPECT_TRUE(screen.map->GetGalaxyView3D().IsCameraMoving());
    UISystem::Get()->SetScreenActive(UIScreen_ScanDetails, false, false);
    screen.Reframe();

    // The Zid colony's icon: the colony's details.
    MouseMapWindow::Click("Next Prime/Next Prime ColonyIcon");
    ASSERT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_ScanDetails));
    EXPECT_NE(std::string(UISystem::FindWindow("ScanDetails/Title")->getText().c_str()).find("Next Prime"),
              std::string::npos);
    UISystem::Get()->SetScreenActive(UIScreen_ScanDetails, false, false);
    screen.Reframe();

    // Orion's label switches the map; there the bounty's route is not drawn,
    // while the mission's line still names it.
    MouseMapWindow::Click("Orion");
    EXPECT_EQ(screen.map->GetViewedGalaxy(), "Orion");
    EXPECT_EQ(screen.map->GetSunLabels().size(), 1u) << "Umbra is not charted";
    EXPECT_EQ(screen.Arrows(), 0u);
    EXPECT_TRUE(screen.map->GetActiveMissionText()->isVisible());
    screen.map->UpdateActiveMission();
    EXPECT_EQ(screen.Arrows(), 0u) << "a refresh in Orion draws none either";
}

// What the map cannot find is reported: a briefing of a mission that has
// gone names none, a bounty whose target has gone draws no route and logs
// why, and a controlled object in no scene hides the player's icon.
TEST(UIGalaxyViewMouse, ABriefingWithoutItsMissionABountyWithoutItsTargetAndAPlayerInNoSceneAreReported)
{
    MouseMapWindow screen;
    screen.Open();
    LogSystem* log = LogSystem::Get();
    Mission* bounty = MissionSystem::Get()->FindPlayerMissionOfType(MissionType_Bounty, true);
    ASSERT_NE(bounty, nullptr);
    const size_t arrows = screen.Arrows();
    bounty->SetTargetShip(0, "");
    int asserts = log->GetCountedAssertTotal();
    const int errors = log->GetErrorCount();
    EXPECT_TRUE(screen.map->UpdateActiveMission());
    EXPECT_GT(log->GetCountedAssertTotal(), asserts);
    EXPECT_GT(log->GetErrorCount(), errors) << "the route's error line";
    EXPECT_NE(ReadLogFile(log->GetLogFolder())
                  .find("UIGalaxyView::DrawArrowPath error: i_midStart=" + std::to_string(screen.player->GetMID()) +
                        ", i_midEnd=0, GetViewedGalaxy()=Virgo"),
              std::string::npos);
    EXPECT_EQ(screen.Arrows(), arrows);

    CEGUI::Window* icon = UISystem::FindWindow("GalaxyView/PlayerLocationIcon");
    ASSERT_NE(icon, nullptr);
    auto* drifter = new Person();
    drifter->LoadXML(ParseElement("<object><MID>7351</MID><faction>Ostravine</faction></object>"));
    UniverseSystem::Get()->AddMobile(drifter);
    InputSystem::Get()->SetControlledMID(drifter->GetMID());
    icon->setVisible(true);
    asserts = log->GetCountedAssertTotal();
    MouseMapWindow::Frames(1);
    EXPECT_GT(log->GetCountedAssertTotal(), asserts);
    EXPECT_FALSE(icon->isVisible());

    // The briefing comes up, but no mission of its number is known: the
    // line keeps what it named.
    CEGUI::Window* line = screen.map->GetActiveMissionText();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->isVisible());
    const std::string named = line->getText().c_str();
    UISystem::Get()->SetScreenActive(UIScreen_MissionBrief, true, false);
    ASSERT_EQ(MissionSystem::Get()->GetMission(UISystem::Get()->GetScreen<UIMissionBrief>()->GetMissionId(), true),
              nullptr);
    asserts = log->GetCountedAssertTotal();
    EXPECT_FALSE(screen.map->UpdateActiveMission());
    EXPECT_GT(log->GetCountedAssertTotal(), asserts);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(std::string(line->getText().c_str()), named);
    UISystem::Get()->SetScreenActive(UIScreen_MissionBrief, false, false);
}

// Entering labels and icons plays the hover sound at most once a quarter
// second of the real clock.
TEST(UIGalaxyViewMouse, TheHoverSoundPlaysAtMostOnceAQuarterSecond)
{
    MouseMapWindow screen;
    TempDir sounds;
    const std::vector<char> tone = audiotest::MakeToneFile(kMouseMapHoverHz, 0.05, 0.5f);
    sounds.Write("media/sound/ui/ui_hover.ogg", std::string(tone.begin(), tone.end()));
    const std::string oldCwd = StartLoopbackSound(sounds);
    ASSERT_EQ(chdir(oldCwd.c_str()), 0);
    screen.Open();
    // What the interface played since the last look.
    const auto heard = [] {
        return audiotest::ToneLevel(audiotest::Render(*SoundSystem::Get()->GetDevice(), 4410), kMouseMapHoverHz);
    };
    CEGUI::Window* homeLabel = MouseMapWindow::Find("Home Prime/Home Prime Label");
    CEGUI::Window* nextLabel = MouseMapWindow::Find("Next Prime/Next Prime Label");
    CEGUI::Window* orion = MouseMapWindow::Find("Orion");
    ASSERT_NE(homeLabel, nullptr);
    ASSERT_NE(nextLabel, nullptr);
    ASSERT_NE(orion, nullptr);
    MouseMapWindow::Frames(10);
    heard();
    const double silence = heard();

    // Frames of 10 ms: the pointer reaches a label in a few.
    const float start = RealNow();
    ASSERT_TRUE(MouseMapWindow::PointAt(homeLabel, 0.01f));
    const double first = heard();
    EXPECT_GT(first, silence * 10 + 1e-4) << "the first hover is heard";
    // Across to the next label within a quarter second: no sound.
    ASSERT_TRUE(MouseMapWindow::PointAt(nextLabel, 0.01f));
    ASSERT_LT(RealNow() - start, 0.25f);
    EXPECT_LT(heard(), first / 10) << "a second hover within 0.25 s is silent";
    // A quarter second later, the galaxy label is heard again.
    MouseMapWindow::Frames(6);
    ASSERT_TRUE(MouseMapWindow::PointAt(orion));
    EXPECT_GT(heard(), first / 2);
}

// A station its faction built and named bears that name in the map's
// tooltip, as on every other screen.
TEST(UIGalaxyViewMouse, AStationsTooltipNamesItAsItsFactionDoes)
{
    MouseMapWindow screen;
    FactionSystem::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
    screen.stationShip->SetAutogeneratedName(true);
    const std::string shown = GetMobileName(screen.stationShip);
    ASSERT_NE(shown, screen.stationShip->GetName());
    ASSERT_NE(shown, "INVALID");
    screen.Open();
    const CEGUI::Window* icon = screen.Find("Home Prime/Home Prime StationIcon");
    ASSERT_NE(icon, nullptr);
    const std::string tip = icon->getTooltipText().c_str();
    EXPECT_NE(tip.find(shown), std::string::npos) << tip;
}
