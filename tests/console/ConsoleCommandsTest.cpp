// The console's commands as the developer types them (key presses through
// the input system, under Xvfb): the player's scout with its pilot in
// Velmora. Each family's commands with their effect and printed line, then
// every command name with badly shaped lines, which answer with a message
// and never crash.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ai/ActivitySystem.h"
#include "combat/CombatSystem.h"
#include "combat/HealthData.h"
#include "console/ConsoleSystem.h"
#include "console/DiagnosticsSystem.h"
#include "core/OptionSystem.h"
#include "core/UIScreenType.h"
#include "items/ItemFactory.h"
#include "items/PossessionData.h"
#include "objects/ActionDirectory.h"
#include "objects/Engine.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/MountPoint.h"
#include "objects/MountedGunArray.h"
#include "objects/Ship.h"
#include "ui/UISelection.h"
#include "ui/UISystem.h"
#include "render/CameraSystem.h"
#include "core/TimeSystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "support/FlightWindow.h"
#include "support/PilotWorld.h"
#include "world/UniverseSystem.h"

#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreCamera.h>
#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

namespace
{
class ConsoleCommands : public ::testing::Test
{
protected:
    ConsoleCommands()
    {
        OptionSystem::Get()->m_enableTestCommands = true;
        ActionDirectory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("action.xml"), "action_maps"));
        ItemFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("item.xml"), "items"));
        PersonFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("person.xml"), "people"));
        m_pilot = pilottest::PilotWorld::Seat(m_world.PlayersShip(), "zid pilot");
        ConsoleSystem::Get()->Init();
        // The Console key opens it.
        Press(OIS::KC_GRAVE);
    }
    ~ConsoleCommands() override
    {
        OptionSystem::Get()->m_enableTestCommands = false;
        OptionSystem::Get()->m_enableDiagnostics = false;
        // The pilot goes with the ship he sits in.
    }

    static void Press(OIS::KeyCode key, unsigned int text = 0)
    {
        InputSystem::Get()->keyPressed(OIS::KeyEvent(InputSystem::Get()->GetKeyboard(), key, text));
    }
    // Types the line into the console and submits it; the console's new lines.
    static std::vector<std::string> Run(const std::string& line)
    {
        const std::vector<std::string>& output = ConsoleSystem::Get()->GetOutput();
        const size_t before = output.size();
        for (char c : line)
            Press(OIS::KC_A, static_cast<unsigned char>(c));
        Press(OIS::KC_RETURN);
        // "clear" empties the output: then all of it is new.
        const size_t from = output.size() >= before ? before : 0;
        return std::vector<std::string>(output.begin() + static_cast<long>(from), output.end());
    }
    static std::string First(const std::vector<std::string>& lines) { return lines.empty() ? "" : lines.front(); }

    FlightWindow m_world;
    Person* m_pilot = nullptr;
};
}

TEST_F(ConsoleCommands, TheConsoleKeyOpensItAndItKeepsEveryOtherKey)
{
    ConsoleSystem* console = ConsoleSystem::Get();
    ASSERT_TRUE(console->IsVisible());
    Press(OIS::KC_ESCAPE);
    EXPECT_TRUE(console->IsVisible()) << "Escape stays in the console";
    EXPECT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_MainMenu));
    Press(OIS::KC_A, 'q');
    EXPECT_EQ(console->GetInputLine(), "q");
    Press(OIS::KC_GRAVE, '`');
    EXPECT_FALSE(console->IsVisible()) << "the Console key closes it";
    OptionSystem::Get()->m_enableTestCommands = false;
    Press(OIS::KC_GRAVE, '`');
    EXPECT_FALSE(console->IsVisible()) << "never without the developer setting";
}

TEST_F(ConsoleCommands, CheatsChangeThePlayerAndHisShip)
{
    PossessionData* possessions = m_pilot->GetPossessionData();
    const int credits = possessions->GetCredits();
    EXPECT_EQ(First(Run("addcred 500")), "Credit added.");
    EXPECT_EQ(possessions->GetCredits(), credits + 500);
    EXPECT_EQ(First(Run("addcred -700")), "Credit added.");
    EXPECT_EQ(possessions->GetCredits(), credits - 200) << "no lower bound";
    EXPECT_EQ(First(Run("addcred")), "Bad format.");

    Ship* ship = m_world.PlayersShip();
    const float speed = ship->GetEngine()->GetMaxSpeed();
    EXPECT_EQ(First(Run("fly 1")), "Speed boost set to 1");
    EXPECT_FLOAT_EQ(ship->GetEngine()->GetMaxSpeed(), 2.0f * speed);
    EXPECT_EQ(First(Run("health 250")), "Health set to 250");
    EXPECT_FLOAT_EQ(ship->GetHealthData()->m_maxHealth, 250.0f);
    EXPECT_EQ(First(Run("health 0")), "Bad format.") << "a maximum of nothing is refused";
    EXPECT_FLOAT_EQ(ship->GetHealthData()->m_maxHealth, 250.0f);
    EXPECT_EQ(First(Run("firerate 0")), "Bad format.");
    EXPECT_EQ(First(Run("item \"No Such Thing\"")), "That item does not exist.");
    m_world.AcceptAsserts();
}

TEST_F(ConsoleCommands, WorldCommandsSwitchTheSystemsTheyName)
{
    // Each line, what it prints, how many lines, and the state it leaves.
    const struct
    {
        std::string line;
        std::string printed;
        size_t lines;
        std::function<bool()> effect;
    } cases[] = {
        {"ai off", "AI is now disabled.", 1, [] { return ActivitySystem::Get()->IsAIDisabled(); }},
        {"ai On", "Do you want AI on or off?", 1, [] { return ActivitySystem::Get()->IsAIDisabled(); }},
        {"agro off", "Enemies will no longer be aggressive to you.", 1,
         [] { return CombatSystem::Get()->IsNoAggression(); }},
        {"command faction Pirate", "You are now commanding faction: Pirate", 1,
         [] { return ConsoleSystem::Get()->GetCommandedFaction() == Faction_Pirate; }},
        {"command faction Nobody", "Unrecognized faction.  Ressetting to None.", 1,
         [] { return ConsoleSystem::Get()->GetCommandedFaction() == 0; }},
        {"factionrelation friendly Zid \"Zozar Ovizo\"", "Faction relation set.", 1,
         [] { return FactionSystem::Get()->GetRelation(Faction_Zid, Faction_ZozarOvizo) == Relation_Friendly; }},
        {"factionrelation friendly Zid Zozar", "invalid faction.", 1, [] { return true; }},
        {"gdc ON", "GDC mode on.", 1, [] { return OptionSystem::Get()->m_gdcMode; }},
    };
    for (const auto& c : cases)
    {
        const std::vector<std::string> lines = Run(c.line);
        EXPECT_EQ(First(lines), c.printed) << c.line;
        EXPECT_EQ(lines.size(), c.lines) << c.line;
        EXPECT_TRUE(c.effect()) << c.line;
    }
    Run("ai on");
    Run("agro on");
    Run("gdc off");
    m_world.AcceptAsserts();
}

TEST_F(ConsoleCommands, DebugCommandsDiagnoseAndListObjects)
{
    Ship* ship = m_world.PlayersShip();
    const std::string mid = std::to_string(ship->GetMID());
    EXPECT_EQ(First(Run("diagnose mid")), "Missing argument.");
    EXPECT_EQ(First(Run("diagnose MID " + mid)), "Diagnosing " + ship->GetName() + "(MID:" + mid + ")");
    EXPECT_EQ(DiagnosticsSystem::Get()->GetDiagnosedMID(), ship->GetMID());
    EXPECT_TRUE(OptionSystem::Get()->m_enableDiagnostics);
    EXPECT_EQ(First(Run("diagnostics off")), "diagnostics off.");

    std::vector<std::string> lines = Run("MID " + ship->GetName().substr(1, 3));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Mobiles matching this name pattern:");
    EXPECT_EQ(lines[1], mid + ":  " + ship->GetName());
    lines = Run("MID scene Nowhere");
    EXPECT_EQ(lines, std::vector<std::string>{"Unrecognized scene name."});
    lines = Run("mid");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Mobiles in this scene:");
    EXPECT_EQ(lines[1].substr(0, 8), (mid + "      ").substr(0, 6) + ": ");

    EXPECT_EQ(First(Run("spewposition 99999 0.5")), "Invalid mobile.");
    EXPECT_FLOAT_EQ(DiagnosticsSystem::Get()->GetSpewInterval(), 0.5f) << "the interval is kept all the same";
    EXPECT_EQ(First(Run("log on extra")), "Bad format.");
    EXPECT_EQ(First(Run("path 0 0 0")), "") << "the controlled object is a ship: nothing";
    m_world.AcceptAsserts();
}

TEST_F(ConsoleCommands, TravelCommandsMoveTheControlledObject)
{
    Ship* ship = m_world.PlayersShip();
    EXPECT_EQ(First(Run("position 10 20 30")), "Ship position set");
    EXPECT_EQ(ship->GetPosition(), Ogre::Vector3(10.0f, 20.0f, 30.0f));
    EXPECT_EQ(First(Run("position")), "10 20 30");
    EXPECT_EQ(First(Run("move 1 2 3 " + std::to_string(ship->GetMID()))),
              ship->GetName() + " has been moved to position 1, 2, 3");
    EXPECT_EQ(ship->GetPosition(), Ogre::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(First(Run("control 0")), "Invalid MID.");
    EXPECT_EQ(First(Run("stellar Nowhere")), "Invalid stellar.");
    EXPECT_EQ(First(Run("hangar open")), "You aren't in a station.");
}

TEST_F(ConsoleCommands, EveryCommandAnswersBadlyShapedLinesWithoutCrashing)
{
    const std::string language = OptionSystem::Get()->m_language;
    std::vector<std::string> names;
    for (const auto& entry : ConsoleSystem::Get()->GetCommands())
        names.push_back(entry.first);
    // Not typed here: the process's end, a file in the working folder, and
    // the fighters that any line of theirs makes.
    const std::vector<std::string> skipped = {"quit", "tofile", "enemy", "friend"};
    const std::string longWord(1000, 'x');
    const std::vector<std::string> shapes = {
        "", " extra words here", " abc", " \"\"", " \"open", " " + longWord, " 0 0 0 0 0 0 0 0 0"};
    for (const std::string& name : names)
    {
        if (std::find(skipped.begin(), skipped.end(), name) != skipped.end())
            continue;
        for (const std::string& shape : shapes)
        {
            // A name a wildcard would widen is typed as it is.
            const std::string line = (name == "?" ? "help" : name) + shape;
            Run(line);
            EXPECT_TRUE(ConsoleSystem::Get()->IsVisible()) << line;
            EXPECT_EQ(ConsoleSystem::Get()->GetInputLine(), "") << line;
        }
    }
    OptionSystem::Get()->m_language = language;
    OptionSystem::Get()->m_enableDiagnostics = false;
    m_world.AcceptAsserts();
}

TEST_F(ConsoleCommands, CreatedMeshesAreNumberedFromOneAndMovedByTheirNumber)
{
    Ogre::SceneManager* manager = m_world.Scene().GetSceneManager();
    const std::vector<std::string> made = Run("create Cube1x1x1.mesh 2");
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made[0].rfind("Created mesh #1 (Cube1x1x1.mesh) at position: ", 0), 0u) << made[0];
    ASSERT_TRUE(manager->hasSceneNode("Created mesh 1 node"));
    EXPECT_EQ(manager->getSceneNode("Created mesh 1 node")->getScale(), Ogre::Vector3(2.0f));
    EXPECT_EQ(First(Run("create pos 1 5 6 7")), "Moved mesh #1 to position x=5 y=6 z=7");
    EXPECT_EQ(manager->getSceneNode("Created mesh 1 node")->getPosition(), Ogre::Vector3(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(First(Run("create pos 0 5 6 7")), "Failed lookup on that created mesh.");
    EXPECT_EQ(First(Run("create NoSuch.mesh")), "That mesh doesn't exist");
    EXPECT_EQ(First(Run("create pos 1")), "Bad format.");

    Run("asteroids 400");
    int asteroids = 0;
    for (int i = 0; i < 50; ++i)
        asteroids += manager->hasEntity("Created asteroid " + std::to_string(i));
    EXPECT_EQ(asteroids, 50);
    const size_t objects = UniverseSystem::Get()->GetMobiles().size();
    Run("asteroids 400");
    EXPECT_TRUE(manager->hasEntity("Created asteroid 99")) << "the second call goes on counting";
    EXPECT_EQ(UniverseSystem::Get()->GetMobiles().size(), objects) << "decoration is no game object";
}

TEST_F(ConsoleCommands, ShadowPanelsShownTwiceAreReused)
{
    Ogre::SceneManager* manager = m_world.Scene().GetSceneManager();
    manager->setShadowTechnique(Ogre::SHADOWTYPE_TEXTURE_MODULATIVE);
    manager->setShadowTextureCount(2);
    EXPECT_EQ(First(Run("shadows debug")), "Enabling shadow debug overlay.");
    EXPECT_EQ(First(Run("shadows overlay")), "Enabling shadow debug overlay.");
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    ASSERT_TRUE(overlays.hasOverlayElement("Ogre/DebugTexPanel1"));
    EXPECT_TRUE(overlays.getByName("Core/DebugOverlay")->isVisible());
    EXPECT_FLOAT_EQ(overlays.getOverlayElement("Ogre/DebugTexPanel1")->getTop(), 0.25f);
    manager->setShadowTechnique(Ogre::SHADOWTYPE_NONE);
}

TEST_F(ConsoleCommands, SceneAndStoryCommandsChangeTheSceneAndTheClock)
{
    Ogre::SceneManager* manager = m_world.Scene().GetSceneManager();
    EXPECT_EQ(First(Run("light ambient 0.1 0.2 0.3")), "Setting ambient light color.");
    EXPECT_EQ(manager->getAmbientLight(), Ogre::ColourValue(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(First(Run("light sun 1 1 1")), "This scene has no directional light.");
    EXPECT_EQ(First(Run("light player 1 0 0")), "This scene has no player light.");
    Run("light 0 5 0 1 0 0 noshadow");
    ASSERT_TRUE(manager->hasLight("Created light #0"));
    Ogre::Light* light = manager->getLight("Created light #0");
    EXPECT_EQ(light->getDiffuseColour(), Ogre::ColourValue::Red);
    EXPECT_FALSE(light->getCastShadows());
    EXPECT_EQ(light->getParentSceneNode()->getParentSceneNode(), m_world.PlayersShip()->GetSceneNode())
        << "it moves with the watched ship";

    const std::vector<std::string> nodes = Run("node");
    ASSERT_GE(nodes.size(), 2u);
    EXPECT_EQ(nodes[0], "");
    EXPECT_EQ(nodes[1], "Node Hierarchy:");

    const float before = TimeSystem::Get()->GetGameTime();
    EXPECT_EQ(First(Run("time add 5")), "Added time to GameTime.");
    EXPECT_FLOAT_EQ(TimeSystem::Get()->GetGameTime(), before + 5.0f);
    EXPECT_EQ(First(Run("time")).rfind("Game time: ", 0), 0u);
    EXPECT_EQ(First(Run("timeline Nobody")), "Unrecognized faction.");
    EXPECT_EQ(First(Run("fov 0")), "Bad format.") << "a field of view of nothing is refused";
    EXPECT_EQ(First(Run("wireframe on")), "Wireframe on.");
    EXPECT_EQ(CameraSystem::Get()->GetCamera()->getPolygonMode(), Ogre::PM_WIREFRAME);
    Run("wireframe off");
}

TEST_F(ConsoleCommands, SpaceTurretMountsAreListedSetAndAppendedButANegativeNumberIsRefused)
{
    Run("ship battleship");
    Mobile* carrier = nullptr;
    for (const auto& entry : m_world.Scene().GetMobiles())
        if (entry.second->GetName() == "battleship #1")
            carrier = entry.second;
    ASSERT_NE(carrier, nullptr);
    UISystem::Get()->GetScreen<UISelection>()->SetTarget(carrier->GetMID(), false);
    std::vector<MountPoint>& mounts = static_cast<Ship*>(carrier)->GetMountedGunArray()->GetMountPoints();
    const size_t count = mounts.size();
    EXPECT_EQ(First(Run("spaceturret list")), "Mount Points on battleship #1:");
    EXPECT_EQ(First(Run("spaceturret 0 1 2 3")), "SpaceTurret updated.");
    EXPECT_EQ(mounts[0].GetPosition(), Ogre::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(First(Run("spaceturret 99 4 5 6 1 0 0")), "SpaceTurret updated.");
    ASSERT_EQ(mounts.size(), count + 1) << "a number past the last appends one";
    EXPECT_TRUE(
        (mounts.back().GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z).positionEquals(Ogre::Vector3::UNIT_X));
    EXPECT_EQ(First(Run("spaceturret -1 4 5 6")), "Invalid format.");
    EXPECT_EQ(mounts.size(), count + 1);
    UISystem::Get()->GetScreen<UISelection>()->SetTarget(0, false);
    m_world.AcceptAsserts();
}
