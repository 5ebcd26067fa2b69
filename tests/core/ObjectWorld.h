/*
 * Builds the global systems on top of a throwaway HOME and takes them down again in reverse order,
 * so a test only has to keep one ObjectWorld in scope. Tests put input files in place with Write
 * or LoadUniverse, run the systems, then read the assertion count and the log text. The systems
 * and HOME belong to the whole process, so two worlds must not overlap.
 */
#pragma once
// A small world for object, registry and save tests: the systems that game
// objects and saves reach, a temporary home with its user folders, and
// helpers to build scenes and objects.
#include <cstdlib>
#include <string>

#include "core/DemoSystem.h"
#include "core/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/Mobile.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UniverseSystem.h"
#include "input/InputSystem.h"
#include "render/CameraSystem.h"
#include "story/IntroSystem.h"
#include "support/TestSupport.h"
#include "travel/WormholeSystem.h"
#include "world/SceneSystem.h"

class ObjectWorld
{
public:
    ObjectWorld()
    {
        // Copied into a string before setenv, which may invalidate the pointer that getenv
        // returned.
        m_oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", m_home.Path().c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        OptionSystem::Create();
        OptionSystem::Get()->initial_game_savefile = "initial_game.xml";
        // Only the path is set here; a test that needs the file creates it with
        // Write("media/initial_game.xml", ...).
        OptionSystem::Get()->initial_game_savefile_path = m_home.Path() + "/media/initial_game.xml";
        OptionSystem::Get()->language = "english";
        TimeSystem::Create();
        InputSystem::Create();
        CameraSystem::Create();
        IntroSystem::Create();
        WormholeSystem::Create();
        SceneSystem::Create();
        LoadSaveSystem::Create();
        LoadSaveSystem::Get()->InitFolders();
        TextDirectory::Create();
        DemoSystem::Create();
        UniverseSystem::Create();
        // Gives each world the same starting number, so the ids do not depend on earlier tests.
        Mobile::SetNextMID(1000);
    }

    ~ObjectWorld()
    {
        UniverseSystem* universe = UniverseSystem::Get();
        // Mobiles and dynamic scenes go first, while all the systems are still there for their
        // cleanup.
        LoadSaveSystem::Get()->DeleteAllMobiles();
        universe->RemoveDynamicScenes();
        UniverseSystem::Destroy();
        DemoSystem::Destroy();
        TextDirectory::Destroy();
        LoadSaveSystem::Destroy();
        SceneSystem::Destroy();
        WormholeSystem::Destroy();
        IntroSystem::Destroy();
        CameraSystem::Destroy();
        InputSystem::Destroy();
        TimeSystem::Destroy();
        OptionSystem::Destroy();
        setenv("HOME", m_oldHome.c_str(), 1);
    }

    // Writes a file below the temporary home and answers its path.
    std::string Write(const std::string& relative, const std::string& text) const
    {
        return m_home.Write(relative, text);
    }
    std::string SavedGames() const { return LoadSaveSystem::Get()->GetSavedGamesFolder(); }
    // Loads a universe file given as text.
    void LoadUniverse(const std::string& xml) const
    {
        UniverseSystem::Get()->LoadUniverse(Write("media/universe.xml", xml));
    }
    int Asserts() const { return LogSystem::Get()->GetCountedAssertTotal(); }
    std::string LogText() const { return m_log.Text(); }

private:
    // Members are built before the constructor body and destroyed after the destructor body, so
    // the log and the temporary folder outlast all the systems.
    ScopedLog m_log;
    TempDir m_home;
    std::string m_oldHome;
};

// Parses an element from text.
inline XmlElement ParseElement(const std::string& xml)
{
    // Lives until the function returns, so the file is still on disk while OpenDocument reads it.
    TempDir dir;
    const std::string path = dir.Write("element.xml", xml);
    std::string error;
    xmlp::ParseError parseError;
    return xmlp::OpenDocument(path, parseError);
}
