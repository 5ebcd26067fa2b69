// The observatory's list over the galaxy map drawn on Ogre's GL render
// system under Xvfb, clicked through CEGUI as the mouse does: a line turns
// the map to the galaxy of the star system it tells of, the camera gliding
// out to that star system; a line whose fleet has gone on into a wormhole's
// interior leaves the map where it is.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <CEGUI/CEGUI.h>
#include <OgreSceneNode.h>

#include "app/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "core/XML.h"
#include "fleets/AlienInvasionSystem.h"
#include "input/InputSystem.h"
#include "missions/RankData.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "render/CameraSystem.h"
#include "screens/GalaxyModel.h"
#include "screens/GalaxyView3D.h"
#include "screens/UIGalaxyView.h"
#include "screens/UIObservatory.h"
#include "story/IntroSystem.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "support/GameWindow.h"
#include "support/ObjectWorld.h"
#include "ui/UISystem.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
// The arguments go into the XML unescaped, so names must hold no markup characters. The extra text
// lands inside the stellar element after its fixed children, which is how the passage gets its
// stable points.
std::string WatchStellar(const std::string& name, const std::string& galaxy, const std::string& more = "")
{
    return "<stellar><name>" + name + "</name><galaxy>" + galaxy +
           "</galaxy><skybox>Sky/Test</skybox><allow_pirates>false</allow_pirates>" + more + "</stellar>";
}

// Home in Virgo with the commander, Watch in Orion where his faction's
// observatory on Watch Prime sees an alien portal, and a wormhole's tunnel
// in Virgo.
class ObservatoryMap
{
public:
    // The order matters: factions and star systems are loaded first, because the later steps look
    // them up by name or id and use the result without a null check. The player comes last, and
    // his id is then given to the systems that follow him.
    ObservatoryMap()
    {
        FactionSystem::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        UniverseSystem::Get()->LoadUniverse(
            m_files.Write("universe.xml",
                          "<universe>" + WatchStellar("Home", "Virgo") + WatchStellar("Watch", "Orion") +
                              WatchStellar("Home Watch Passage", "Virgo",
                                           "<stable_point>0 0 0</stable_point><stable_point>0 0 -1000</stable_point>") +
                              "<landscape><name>Watch Prime</name></landscape></universe>"));
        AddPlanet("Home", "Home Prime", 7401);
        Planet* watch = AddPlanet("Watch", "Watch Prime", 7402);
        Colony* colony = ColonySystem::Get()->CreateColony(watch, Faction_Ostravine);
        // One observatory goes straight into the colony's reserves. The building template is taken
        // from the faction data loaded at the top, so that load has to come before this.
        colony->GetReserves().AddUnits(
            MobileType_Building,
            FactionSystem::Get()->GetFaction(Faction_Ostravine)->GetBuildingTemplate(Building_Observatory), 1);

        portal = new Ship();
        portal->LoadXML(ParseElement("<ship><MID>7410</MID><name>Alien Portal</name><mesh>Debris.mesh</mesh></ship>"));
        portal->SetFaction(Faction_Alien);
        portal->SetBattleship(true);
        SceneSystem::Get()->EnterScene(portal, UniverseSystem::Get()->GetStellar("Watch", false),
                                       Ogre::Vector3(0, 500, 0));
        // The fleet is made from the portal's id alone, so the ship already has its faction and
        // its place in Watch before this call.
        AlienInvasionSystem::Get()->CreateAlienFleet(portal->GetMID());

        const Person blank;
        // The player is a copy of a default Person instead of one read from XML, so what the test
        // needs is set by hand: no template, the same faction as the colony on Watch Prime, and a
        // rank.
        player = new Person(blank);
        player->SetTemplate(false);
        player->SetFaction(Faction_Ostravine);
        player->GetRankData()->SetRank(8);
        SceneSystem::Get()->EnterScene(player, UniverseSystem::Get()->GetStellar("Home", false), Ogre::Vector3::ZERO);
        // The story, the input and the camera each keep the player's id separately, so all three
        // are set here and all three are put back to 0 in the destructor.
        IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
        InputSystem::Get()->SetControlledMID(player->GetMID());
        CameraSystem::Get()->SetWatchedMID(player->GetMID());
    }
    // These systems are singletons that outlive the fixture, so their state is undone by hand.
    // Screens close before the map scene they draw is destroyed, and the ids are cleared before
    // the mobiles go, so that no system is left holding the id of a deleted player.
    ~ObservatoryMap()
    {
        UISystem* ui = UISystem::Get();
        for (int screen : {UIScreen_Observatory, UIScreen_GalaxyViewControls, UIScreen_GalaxyView})
            ui->SetScreenActive(screen, false, false);
        ui->DestroyGalaxyMapScene();
        AlienInvasionSystem::Get()->Reset();
        InputSystem::Get()->SetControlledMID(0);
        CameraSystem::Get()->SetWatchedMID(0);
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        LoadSaveSystem::Get()->DeleteAllMobiles();
    }
    ObservatoryMap(const ObservatoryMap&) = delete;
    ObservatoryMap& operator=(const ObservatoryMap&) = delete;

    // Puts the planet at the same offset in whichever star system is named. The caller gets a
    // plain pointer and must not delete it, since the destructor clears all mobiles together. Each
    // mid has to differ from the others in use, the portal's 7410 included.
    static Planet* AddPlanet(const std::string& stellar, const std::string& name, int mid)
    {
        auto* planet = new Planet();
        planet->LoadXML(ParseElement("<planet><MID>" + std::to_string(mid) + "</MID><name>" + name +
                                     "</name><faction>Ostravine</faction></planet>"));
        SceneSystem::Get()->EnterScene(planet, UniverseSystem::Get()->GetStellar(stellar, false),
                                       Ogre::Vector3(100, 0, 0));
        return planet;
    }
    static GalaxyView3D& View() { return UISystem::Get()->GetScreen<UIGalaxyView>()->GetGalaxyView3D(); }
    // Runs the game clock and the interface in equal steps. The small margin keeps rounding in the
    // float sum from adding a frame: 0.5 s at 0.05 s gives 10 frames, each advancing the clock by
    // 50 ms, as 50.5 is cut to 50.
    static void Frames(float seconds, float dt = 0.05f)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
        {
            TimeSystem::Get()->Advance(static_cast<uint32_t>(dt * 1000.0f + 0.5f));
            UISystem::Get()->Update(dt);
        }
    }
    // A click in the middle of a line of the list.
    static void ClickLine(size_t line)
    {
        // A failed ASSERT here leaves only this helper, not the test that called it, so the test
        // runs on and its own checks must notice that no click was made.
        auto* list = dynamic_cast<CEGUI::ItemListBase*>(UISystem::FindWindow("Observatory/FleetList"));
        ASSERT_NE(list, nullptr);
        ASSERT_LT(line, list->getItemCount());
        const CEGUI::Rectf area = list->getItemFromIndex(line)->getUnclippedOuterRect().get();
        CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
        // The position goes in before the button, because CEGUI sends a press to the window under
        // the cursor.
        context.injectMousePosition(area.left() + area.getWidth() / 2, area.top() + area.getHeight() / 2);
        context.injectMouseButtonDown(CEGUI::LeftButton);
        context.injectMouseButtonUp(CEGUI::LeftButton);
    }

    GameWindow window;
    TempDir m_files;
    Ship* portal = nullptr;
    Person* player = nullptr;
};
}

TEST(UIObservatoryWindow, AClickedLineTurnsTheMapToItsStarSystemButNeverIntoAWormhole)
{
    ObservatoryMap map;
    UISystem* ui = UISystem::Get();
    // The map opened as the map key opens it.
    UIGalaxyView* galaxy = ui->GetScreen<UIGalaxyView>();
    galaxy->SetActive(true, false);
    ui->SetScreenActive(UIScreen_GalaxyViewControls, true, true);
    galaxy->SelectCurrentGalaxy();
    ASSERT_TRUE(ui->IsScreenActive(UIScreen_GalaxyView));
    map.Frames(0.5f);
    UIObservatory* observatory = ui->GetScreen<UIObservatory>();
    ASSERT_TRUE(observatory->IsActive()) << "shown for the commander";
    auto* list = dynamic_cast<CEGUI::ItemListBase*>(UISystem::FindWindow("Observatory/FleetList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 1u) << "the portal seen from Watch Prime";
    GalaxyView3D& view = ObservatoryMap::View();
    ASSERT_EQ(view.GetGalaxyName(), "Virgo") << "the commander's galaxy first";
    ASSERT_NE(view.GetModel(), nullptr);
    // Taken after the set-up, so that the comparison at the end counts only what the clicks and
    // the camera's movement report.
    const int asserts = LogSystem::Get()->GetCountedAssertTotal();

    // The line turns the map to Orion; the camera glides out above Watch,
    // twice its distance from the galaxy's middle and a little more.
    ObservatoryMap::ClickLine(0);
    // No frame has run since the click, so the galaxy and the camera's targets must change within
    // the click itself; only the glide needs frames.
    EXPECT_EQ(view.GetGalaxyName(), "Orion");
    const Ogre::SceneNode* node = view.GetModel()->FindStellarNode("Watch");
    ASSERT_NE(node, nullptr);
    const Ogre::Vector3 at = node->_getDerivedPosition();
    // The yaw is measured from the z axis towards x: a star system at (10, 0, 0) would give 90
    // degrees and a target distance of 2 * 10 + 10 = 30.
    EXPECT_FLOAT_EQ(view.GetTargetYaw(), Ogre::Radian(std::atan2(at.x, at.z)).valueDegrees());
    EXPECT_FLOAT_EQ(view.GetTargetPitch(), -40.0f);
    EXPECT_FLOAT_EQ(view.GetTargetDistance(), 2.0f * at.length() + 10.0f);
    EXPECT_TRUE(view.IsCameraMoving()) << "it glides there";
    float glided = 0.0f;
    // The 20 s limit makes a camera that never arrives fail the next check instead of hanging the
    // test. The check for more than 0.1 s then asks for at least three frames of gliding.
    for (; view.IsCameraMoving() && glided < 20.0f; glided += 0.05f)
        map.Frames(0.05f);
    EXPECT_FALSE(view.IsCameraMoving());
    EXPECT_GT(glided, 0.1f);
    EXPECT_FLOAT_EQ(view.GetDistance(), 2.0f * at.length() + 10.0f) << "it arrived";

    // Back home, the portal goes on into the wormhole's tunnel; its line,
    // listed still, moves the map nowhere.
    galaxy->SelectGalaxy("Virgo");
    ASSERT_EQ(view.GetGalaxyName(), "Virgo");
    // Lets any movement from the galaxy change settle, since the targets are recorded below and
    // the camera is expected to be at rest after the click.
    map.Frames(3.0f);
    // Halfway between the passage's stable points at z 0 and -1000. The test runs no frame between
    // this move and the click.
    SceneSystem::Get()->EnterScene(map.portal, UniverseSystem::Get()->GetStellar("Home Watch Passage", false),
                                   Ogre::Vector3(0, 0, -500));
    ASSERT_EQ(list->getItemCount(), 1u);
    const float yaw = view.GetTargetYaw();
    const float pitch = view.GetTargetPitch();
    const float distance = view.GetTargetDistance();
    // Clears any selection left by the first click, so that the second click selects the line
    // anew.
    list->getItemFromIndex(0)->setSelected(false);
    ObservatoryMap::ClickLine(0);
    EXPECT_EQ(view.GetGalaxyName(), "Virgo");
    EXPECT_FLOAT_EQ(view.GetTargetYaw(), yaw);
    EXPECT_FLOAT_EQ(view.GetTargetPitch(), pitch);
    EXPECT_FLOAT_EQ(view.GetTargetDistance(), distance);
    EXPECT_FALSE(view.IsCameraMoving());
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts) << "no report on the way";
}
