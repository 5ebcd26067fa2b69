#pragma once
// A small game for scene tests: the systems that scenes, decors and the
// scene system reach, a temporary game tree (the working folder two levels
// below "media"), the generated meshes and the scene effects on an engine
// without a window, and helpers to build scenes and objects.
#include <unistd.h>

#include <memory>
#include <string>

#include <OgreGpuProgramManager.h>
#include <OgreParticleSystemManager.h>
#include <OgreRoot.h>

#include "combat/DetectSystem.h"
#include "app/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "objects/MobileIds.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "core/XML.h"
#include "input/InputSystem.h"
#include "items/EffectSystem.h"
#include "objects/ActionSystem.h"
#include "objects/PersonFactory.h"
#include "objects/UsageSystem.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "render/CameraSystem.h"
#include "support/RenderTestFiles.h"
#include "story/IntroSystem.h"
#include "story/StoryCamSystem.h"
#include "story/StorySystem.h"
#include "story/TutorialSystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/FactionSystem.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"
#include "travel/DockSystem.h"
#include "travel/WormholeSystem.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace scenetest
{
// Parses an element from text.
inline XmlElement Parse(const std::string& xml)
{
    static TempDir dir;
    const std::string path = dir.Write("element.xml", xml);
    xmlp::ParseError error;
    return xmlp::OpenDocument(path, error);
}

// The person templates scenes spawn.
inline const char* const kPeople =
    "<people><person><template>marine</template><name>marine</name><mesh>Person.mesh</mesh>"
    "<health_data><base_health>100</base_health><health>100</health><max_health>100</max_health></health_data>"
    "</person>"
    "<person><template>ghost</template><name>ghost</name><mesh>Person.mesh</mesh></person></people>";

class SceneWorld
{
public:
    // withRoot: an engine without a window with the generated meshes and
    // the particle scripts (tests of the registry alone need none).
    // everySystem: every system of the game, as loading a whole game needs
    // them (each saved system resets and reads its part).
    explicit SceneWorld(bool withRoot = true, bool everySystem = false)
    {
        m_dir.Write("bin/game/.keep", "");
        char old[4096];
        m_oldCwd = getcwd(old, sizeof(old)) ? old : "";
        m_oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", (m_dir.Path() + "/home").c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(chdir((m_dir.Path() + "/bin/game").c_str()), 0);
        if (withRoot)
        {
            m_root = std::make_unique<HeadlessRoot>(true);
            AddGeneratedModels(m_scripts,
                               {"generated_models.material", "scene_effects.particle", "object_effects.particle"},
                               Ogre::RGN_DEFAULT);
            // The lighting values a program script declares in the game.
            if (!Ogre::GpuProgramManager::getSingletonPtr())
                m_programs = std::make_unique<Ogre::GpuProgramManager>();
            DeclareLightSharedParams();
        }
        // The UI is made but not initialised: it shows no screens, and its
        // fades only keep their state.
        if (everySystem)
            m_systems = std::make_unique<TestSystems>(TestSystems::kAll);
        else
            m_systems = std::make_unique<TestSystems>(std::initializer_list<const char*>{
                "OptionSystem", "TimeSystem", "InputSystem", "GraphicsSystem", "CameraSystem", "IntroSystem",
                "WormholeSystem", "PhysicsSystem", "PhysicsFactory", "SceneSystem", "LoadSaveSystem", "TextDirectory",
                "UniverseSystem", "UISystem", "PersonFactory", "ActionSystem", "FactionSystem", "DetectSystem",
                "DockSystem", "StorySystem", "StoryCamSystem", "TutorialSystem", "CommandSystem", "UsageSystem",
                // What a carried-out command tells.
                "StrategySystem", "ConsoleSystem", "EffectSystem",
                // What persons call as they come, act and go.
                "ActionDirectory", "AnimationSystem", "DamageSystem", "CombatSystem", "TacticSystem", "ActivitySystem",
                "ConversationSystem", "FlightSystem", "EquipmentSystem", "MissionSystem", "DropShipSystem",
                "ColonySystem", "PathSystem", "UsageDirectory", "SkillSystem", "ShopSystem",
                // Star systems nobody is in keep their combats.
                "FleetSystem",
                // Fleet ships, troops and the news go by the player's rank.
                "RankSystem",
                // Vehicles and drop ships read their templates' factories.
                "VehicleFactory", "DropShipFactory",
                // What a scene calls as it goes, and its ships as they go.
                "SoundSystem", "BulletSystem", "ExplosionSystem", "DiagnosticsSystem", "AlienInvasionSystem",
                "JumpSystem", "BattleSimSystem",
                // The player's flights count towards his accomplishments.
                "AccomplishmentsSystem", "SteamworksSystem",
                // Station interiors hand their walking graph to the path finder.
                "IndoorPathSystem"});
        OptionSystem::Get()->m_initialGameSavefile = "initial_game.xml";
        OptionSystem::Get()->m_initialGameSavefilePath = "../../media/initial_game.xml";
        OptionSystem::Get()->m_language = "english";
        LoadSaveSystem::Get()->InitFolders();
        PersonFactory::Get()->LoadXML(Parse(kPeople));
        MobileIds::SetNextMID(1000);
    }

    ~SceneWorld()
    {
        SceneSystem* scenes = SceneSystem::Get();
        if (scenes->HasCurrentScene())
            scenes->DeactivateCurrentScene();
        LoadSaveSystem::Get()->DeleteAllMobiles();
        UniverseSystem::Get()->RemoveDynamicScenes();
        m_systems.reset();
        if (m_root)
        {
            m_programs.reset();
            Ogre::ParticleSystemManager::getSingleton().removeAllTemplates();
        }
        EXPECT_EQ(chdir(m_oldCwd.c_str()), 0);
        setenv("HOME", m_oldHome.c_str(), 1);
    }

    SceneWorld(const SceneWorld&) = delete;
    SceneWorld& operator=(const SceneWorld&) = delete;

    // Writes a file of the game tree (relative to the folder above "media").
    std::string Write(const std::string& relative, const std::string& text) const
    {
        return m_dir.Write(relative, text);
    }
    // Loads a universe file given as text.
    void LoadUniverse(const std::string& xml) const
    {
        UniverseSystem::Get()->LoadUniverse(Write("media/universe.xml", xml));
    }
    // Texts for the captions and messages.
    void LoadTexts(const std::string& xml) const { TextDirectory::Get()->LoadXML(Parse("<text>" + xml + "</text>")); }

    int Asserts() const { return LogSystem::Get()->GetCountedAssertTotal(); }
    std::string LogText() const { return m_log.Text(); }
    const std::string& Folder() const { return m_dir.Path(); }
    void SetGameTime(float t) const { TimeSystem::Get()->SetGameTime(t); }
    // One more of the game's systems, for a test that reaches it.
    void AddSystem(const std::string& name) const { m_systems->Add(name); }

private:
    ScopedLog m_log;
    TempDir m_dir;
    TempDir m_scripts;
    std::string m_oldCwd;
    std::string m_oldHome;
    std::unique_ptr<HeadlessRoot> m_root;
    std::unique_ptr<Ogre::GpuProgramManager> m_programs;
    std::unique_ptr<TestSystems> m_systems;
};

// An object of a kind with a MID of the test's choice and a faction.
template <class Kind>
std::unique_ptr<Kind> MakeObject(const std::string& body)
{
    auto object = std::make_unique<Kind>();
    object->LoadXML(Parse("<object>" + body + "</object>"));
    return object;
}
}
