#pragma once
// A small world for object, registry and save tests: every system of the
// game (created, not initialised), a temporary home with its user folders,
// and helpers to build scenes and objects. Benchmarks use it too.
#include <string>

#include "app/DemoSystem.h"
#include "app/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "objects/MobileIds.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "input/InputSystem.h"
#include "render/CameraSystem.h"
#include "story/IntroSystem.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"
#include "travel/WormholeSystem.h"
#include "world/SceneSystem.h"

class ObjectWorld
{
public:
    ObjectWorld() : m_homeVariable("HOME", m_home.Path()), m_dataHome("XDG_DATA_HOME", nullptr)
    {
        OptionSystem::Get()->m_initialGameSavefile = "initial_game.xml";
        OptionSystem::Get()->m_initialGameSavefilePath = m_home.Path() + "/media/initial_game.xml";
        OptionSystem::Get()->m_language = "english";
        LoadSaveSystem::Get()->InitFolders();
        MobileIds::SetNextMID(1000);
    }

    ~ObjectWorld()
    {
        LoadSaveSystem::Get()->DeleteAllMobiles();
        UniverseSystem::Get()->RemoveDynamicScenes();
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
    ScopedLog m_log;
    TempDir m_home;
    ScopedEnv m_homeVariable;
    ScopedEnv m_dataHome;
    TestSystems m_systems{TestSystems::kAll};
};

// Parses an element from text.
inline XmlElement ParseElement(const std::string& xml)
{
    TempDir dir;
    const std::string path = dir.Write("element.xml", xml);
    std::string error;
    xmlp::ParseError parseError;
    return xmlp::OpenDocument(path, parseError);
}

// The text of an element's child of that name; empty without one.
inline std::string ChildText(const XmlElement& e, const std::string& key)
{
    std::string text;
    if (XmlElement child = e.GetChild(key))
        child.GetText(text);
    return text;
}
