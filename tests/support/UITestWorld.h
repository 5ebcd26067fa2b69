#pragma once
// The UI on CEGUI's Null renderer: the game's scheme, fonts and imagesets
// from the staged media, a small main layout of the test's own, and the
// systems the UI asks, with a clock the test drives. The working folder is
// the staged game folder, so that the UI finds its slide lists.
#include <memory>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "support/TestSystems.h"

class UISystem;
class UIScreen;

// The staged game folder as the working folder, for the length of a scope
// (the game reads its data two levels above it).
class StagedGameFolder
{
public:
    StagedGameFolder();
    ~StagedGameFolder();
    StagedGameFolder(const StagedGameFolder&) = delete;
    StagedGameFolder& operator=(const StagedGameFolder&) = delete;

private:
    std::string m_oldCwd;
};

// A CEGUI system on the Null renderer that finds files in a list of folders
// (the first that holds a file wins); destroyed with the object.
class NullGUI
{
public:
    explicit NullGUI(const std::vector<std::string>& folders, const std::string& logFile);
    ~NullGUI();
    NullGUI(const NullGUI&) = delete;
    NullGUI& operator=(const NullGUI&) = delete;

    // The folders of the game's staged UI media and CEGUI's own skin.
    static std::vector<std::string> GameFolders();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The systems the UI asks of the game, created (not initialised) through
// the system table: every system, as the UI's frame calls them all.
class UISystems : public TestSystems
{
public:
    UISystems();
};

class UITestWorld
{
public:
    // extraWindows: child windows (layout XML) added to the screens' root
    // windows, keyed by the root window's name.
    struct Extra
    {
        std::string screenWindow;
        std::string xml;
    };

    explicit UITestWorld(const std::vector<Extra>& extras = {});
    // The UI over the systems a wider test world made already (every system
    // of the game): only the CEGUI system, the texts and the UI's start.
    struct OverMadeSystems
    {
    };
    static constexpr OverMadeSystems kOverMadeSystems{};
    explicit UITestWorld(OverMadeSystems);
    // As over made systems, with the game's own main layout.
    struct GameLayoutOverMadeSystems
    {
    };
    static constexpr GameLayoutOverMadeSystems kGameLayout{};
    explicit UITestWorld(GameLayoutOverMadeSystems);
    // The UI in a language, with files of that language beside the layout.
    UITestWorld(const std::string& language, const std::vector<std::pair<std::string, std::string>>& files);
    ~UITestWorld();
    UITestWorld(const UITestWorld&) = delete;
    UITestWorld& operator=(const UITestWorld&) = delete;

    UISystem& UI() const;
    UIScreen* Screen(int type) const;
    // Advances the play clock (without ticking the UI).
    void Advance(float seconds) const;
    // Advances the play clock and ticks the UI once with that frame time.
    void Step(float seconds) const;
    // Play begins, then a mouse click and a second later a D-pad press: the
    // gamepad drives the pointer.
    void UseGamepadAfterMouse() const;
    int Asserts() const;
    // The game log's text so far (empty over systems another world made).
    std::string LogText() const;
    const std::string& LogFolder() const { return m_dir.Path(); }

    // The small layout: every screen's root window at the given area (the
    // HUD screens with the game's own windows below it), the fade window and
    // its two texts.
    static std::string SmallLayout(const std::vector<Extra>& extras);

private:
    void Start(const std::vector<Extra>& extras, const std::string& language,
               const std::vector<std::pair<std::string, std::string>>& files, bool makeSystems = true,
               bool gameLayout = false);

    TempDir m_dir;
    StagedGameFolder m_folder;
    std::unique_ptr<InitialisedLog> m_log;
    std::unique_ptr<NullGUI> m_gui;
    std::unique_ptr<UISystems> m_systems;
};
