// GraphicsSystem: the engine configuration kept in the user's ogre.cfg,
// checked and repaired before the render window is created.
#include "render/GraphicsSystem.h"

#include <OgreConfigFile.h>
#include <OgreConfigOptionMap.h>
#include <OgreRenderSystem.h>
#include <OgreRoot.h>
#include <OgreStringConverter.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "core/GameScreens.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/SaveGames.h"
#include "core/StringUtil.h"
#include "core/TextDirectory.h"
#include "platform/os/Os.h"

namespace
{
// Starts with a slash because EnsureValidVideoMode appends it directly to the local app data
// folder.
const char* const kConfigFirstRunMarker = "/first_run_complete.txt";

// Copies the option's values into a vector, so the list stays usable after later SetConfigOption
// calls. A null option gives an empty list, which lets callers pass the result of GetConfigOption
// unchecked.
std::vector<std::string> Offered(const Ogre::ConfigOption* option)
{
    return option ? std::vector<std::string>(option->possibleValues.begin(), option->possibleValues.end())
                  : std::vector<std::string>();
}

bool Contains(const std::vector<std::string>& values, const std::string& value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}
}

// Runs in a fixed order: find a readable ogre.cfg, restore it into the engine, then correct single
// options. The video mode and floating-point checks read the restored options, so they have to
// follow restoreConfig.
void GraphicsSystem::ConfigureRenderSystem()
{
    const bool useDialog = OptionSystem::Get()->m_useOgreConfigDialog;
    if (useDialog || !CanParseOgreConfig())
    {
        // The engine's configuration dialog needs a desktop toolkit we do not
        // ship; the configuration then falls back on the working folder's file.
        LogMsg(useDialog ? "OptionSys specifies UseOgreConfigDialog"
                         : "No ogre.cfg file found.  Falling back on ogre configuration dialog.",
               3);
        SaveGames::FileCopy("ogre.cfg", GetUserOgreConfigPath(), true);
    }

    if (!m_root->restoreConfig())
    {
        LogMsg("First attempt at restoreConfig failed, this is expected on a new install or video card upgrade.", 3);
        // The repair saves a new ogre.cfg, and the second restoreConfig reads that one. If the
        // repair gave up without saving, the second attempt decides whether the game exits.
        VerifyRenderingDevice();
        if (!m_root->restoreConfig())
            ExitWithNonRecoverableErrorMessageBox("Unable to restore ogre.cfg - exiting.");
    }

    EnsureValidVideoMode();

    // Only render systems that offer the option keep it fixed.
    Ogre::RenderSystem* renderSystem = m_root->getRenderSystemByName(m_renderSystemName);
    // The count comes first because GetConfigOptionValue asserts on an option the render system
    // does not have.
    if (renderSystem && renderSystem->getConfigOptions().count("Floating-point mode") &&
        GetConfigOptionValue("Floating-point mode") != "Consistent")
    {
        SetConfigOption("Floating-point mode", "Consistent");
        m_root->saveConfig();
    }
}

// Loads the file into a temporary only to see whether Ogre throws; the parsed values are dropped,
// and restoreConfig reads them again later. A missing file and an unreadable one both give false
// and differ only in what is logged.
bool GraphicsSystem::CanParseOgreConfig()
{
    const std::string path = GetUserOgreConfigPath();
    try
    {
        Ogre::ConfigFile file;
        file.load(path, "\t:=", false);
        LogMsg("ogre.cfg file found.", 2);
        return true;
    }
    catch (const Ogre::Exception& e)
    {
        if (dynamic_cast<const Ogre::FileNotFoundException*>(&e))
            LogMsg("ogre.cfg file does not exist", 2);
        else
            LogErr("ogre.cfg file exists, but cannot be parsed.  Error code: " + e.getDescription(), 3);
        return false;
    }
}

// Looks in the active render system, or in the one named by m_renderSystemName while none has been
// made active, as during the repair in VerifyRenderingDevice. The result points into the render
// system's own option map, so callers must not delete it, and it is null when the root, the render
// system or the option is missing.
const Ogre::ConfigOption* GraphicsSystem::GetConfigOption(const std::string& name)
{
    if (!m_root)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    Ogre::RenderSystem* renderSystem = m_root->getRenderSystem();
    if (!renderSystem)
        renderSystem = m_root->getRenderSystemByName(m_renderSystemName);
    if (!renderSystem)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const Ogre::ConfigOptionMap& options = renderSystem->getConfigOptions();
    auto it = options.find(name);
    if (it == options.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &it->second;
}

// A missing option gives an empty string, so callers that expect "Yes" or "No" have to cope with a
// third value.
std::string GraphicsSystem::GetConfigOptionValue(const std::string& name)
{
    const Ogre::ConfigOption* option = GetConfigOption(name);
    if (!option)
    {
        GAME_ASSERT_FAIL();
        return {};
    }
    return option->currentValue;
}

// Changes the option in memory only; the caller has to call saveConfig to keep it. An unknown name
// leaves everything as it was, while a missing render system ends the game.
void GraphicsSystem::SetConfigOption(const std::string& name, const std::string& value)
{
    Ogre::RenderSystem* renderSystem = m_root ? m_root->getRenderSystemByName(m_renderSystemName) : nullptr;
    if (!renderSystem)
        ExitWithNonRecoverableErrorMessageBox("Cannot retrieve render system.  Exiting.");
    if (!renderSystem->getConfigOptions().count(name))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    renderSystem->setConfigOption(name, value);
    // A validation error is only logged: the new value stays set and the caller is not told.
    const std::string error = renderSystem->validateConfigOptions();
    if (!error.empty())
        LogErr("validateConfigOptions error: " + error, 3);
}

// Repairs the options that can stop restoreConfig, then makes the render system active and saves.
// It works on the render system found by name, since a failed restore may have left none active.
void GraphicsSystem::VerifyRenderingDevice()
{
    Ogre::RenderSystem* renderSystem = m_root->getRenderSystemByName(m_renderSystemName);
    if (!renderSystem)
        ExitWithNonRecoverableErrorMessageBox("Cannot retrieve render system.  Exiting.");

    // The OpenGL render system picks its device itself and offers no
    // "Rendering Device" option; render systems that do are repaired here.
    if (renderSystem->getConfigOptions().count("Rendering Device"))
    {
        const Ogre::ConfigOption* device = GetConfigOption("Rendering Device");
        const std::vector<std::string> devices = Offered(device);
        if (devices.empty())
            ExitWithNonRecoverableErrorMessageBox("No video card detected.  Exiting.");
        // A device name that is no longer offered, as after a change of video card, gives way to
        // the first one in the list.
        if (!Contains(devices, device->currentValue))
            SetConfigOption("Rendering Device", devices.front());
    }

    const Ogre::ConfigOption* fsaa = GetConfigOption("FSAA");
    if (!fsaa)
        return;
    const std::vector<std::string> fsaaValues = Offered(fsaa);
    // Moves "0" to the lowest usable entry: "1", then "2", then whatever stands second. With "0",
    // "4" and "8" offered it picks "4"; with "0" alone the size check keeps index 1 from being
    // read and the value stays.
    if (fsaa->currentValue == "0")
    {
        if (Contains(fsaaValues, "1"))
            SetConfigOption("FSAA", "1");
        else if (Contains(fsaaValues, "2"))
            SetConfigOption("FSAA", "2");
        else if (fsaaValues.size() > 1)
            SetConfigOption("FSAA", fsaaValues[1]);
    }
    if (fsaaValues.empty())
        SetConfigOption("FSAA", "0");

    // On an error it returns before saving, so the file on disk is not replaced by options the
    // render system rejects.
    const std::string error = renderSystem->validateConfigOptions();
    if (!error.empty())
    {
        LogErr("VerifyRenderingDevice failed to fix ogre.cfg.  Error: " + error, 3);
        return;
    }
    // Must come before saveConfig, which writes the name of the active render system into
    // ogre.cfg; restoreConfig needs that name to select it again.
    m_root->setRenderSystem(renderSystem);
    m_root->saveConfig();
}

// Does two separate jobs: replaces a configured mode the render system does not offer, and on the
// first run in full screen picks a mode to suit the desktop.
void GraphicsSystem::EnsureValidVideoMode()
{
    const Ogre::ConfigOption* mode = GetConfigOption("Video Mode");
    if (!mode || mode->currentValue.empty() || mode->possibleValues.empty())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::vector<std::string> offered = Offered(mode);
    if (!Contains(offered, mode->currentValue))
    {
        SetConfigOption("Video Mode", PickFallbackVideoMode(offered));
        m_root->saveConfig();
    }

    const std::string marker = SaveGames::Get()->GetLocalAppDataFolder() + kConfigFirstRunMarker;
    if (!SaveGames::FileExists(marker))
    {
        // Written before the choice and also for a windowed first run, so the automatic choice
        // gets one chance only. Switching to full screen later does not trigger it.
        std::ofstream(marker) << "first run complete.";
        std::string fullScreen = GetConfigOptionValue("Full Screen");
        if (fullScreen != "Yes" && fullScreen != "No")
        {
            GAME_ASSERT_FAIL();
            fullScreen = "No";
        }
        if (fullScreen == "Yes")
            ChooseFirstRunVideoMode();
    }
}

// Overrides the mode EnsureValidVideoMode has just accepted or repaired. When no offered mode
// qualifies, that earlier mode stays.
void GraphicsSystem::ChooseFirstRunVideoMode()
{
    const std::string chosen = PickFirstRunVideoMode(Offered(GetConfigOption("Video Mode")), m_desktopAspectRatio);
    if (chosen.empty())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SetConfigOption("Video Mode", chosen);
    m_root->saveConfig();
}

// Reads the first and third pieces of the text. "1024 x 768 @ 32-bit colour" splits into "1024",
// "x", "768" and the rest, and repeated spaces count as one separator. Text that is not a number
// parses as 0, so the test for positive sizes rejects it. Use width and height only when the
// result is true.
bool GraphicsSystem::ParseVideoMode(const std::string& text, int& width, int& height)
{
    const Ogre::StringVector pieces = Ogre::StringUtil::split(text, " ", 3);
    if (pieces.size() > 2)
    {
        width = Ogre::StringConverter::parseInt(pieces[0]);
        height = Ogre::StringConverter::parseInt(pieces[2]);
        if (width > 0 && height > 0)
            return true;
    }
    GAME_ASSERT_FAIL();
    return false;
}

// Compares sizes only, so the first 1024 by 768 entry wins whatever colour depth it names. The
// result is empty only for an empty list, which EnsureValidVideoMode rules out before calling.
std::string GraphicsSystem::PickFallbackVideoMode(const std::vector<std::string>& offered)
{
    for (const std::string& value : offered)
    {
        int width = 0;
        int height = 0;
        if (ParseVideoMode(value, width, height) && width == 1024 && height == 768)
            return value;
    }
    return offered.empty() ? std::string() : offered.back();
}

std::string GraphicsSystem::PickFirstRunVideoMode(const std::vector<std::string>& offered, float desktopAspect)
{
    // Modes that name a colour depth must be 32-bit; the OpenGL render
    // system lists its modes without one.
    auto isCandidate = [](const std::string& value) {
        return value.find('@') == std::string::npos || EndsWith(ToLower(value), "32-bit colour");
    };
    // The first pass takes only modes of the desktop's aspect; the second drops that condition and
    // runs only if the first found nothing.
    for (const bool matchAspect : {true, false})
    {
        std::string best;
        // The starting value also limits the search: a height of 1536 or more is at least 768 away
        // and is not picked. Between 1280 x 720 (48 away) and 1920 x 1080 (312 away) the first
        // wins, and on a tie the earlier entry stays.
        int bestDistance = 768;
        for (const std::string& value : offered)
        {
            int width = 0;
            int height = 0;
            if (!isCandidate(value) || !ParseVideoMode(value, width, height))
                continue;
            const float aspect = static_cast<float>(width) / static_cast<float>(height);
            // Equal ratios divide to the same float, so a tiny tolerance is enough: 1280 x 720 and
            // 1920 x 1080 match each other, while 1366 x 768 differs by about 0.0009 and counts as
            // another aspect.
            if (matchAspect && std::fabs(aspect - desktopAspect) > std::numeric_limits<float>::epsilon())
                continue;
            const int distance = std::abs(height - 768);
            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = value;
            }
        }
        if (!best.empty())
            return best;
    }
    return {};
}

std::string GraphicsSystem::VideoModeValue(const std::vector<std::string>& offered, int width, int height)
{
    // The OpenGL render system names its modes "1024 x  768"; keep the spelling
    // it offers so that it accepts the value.
    for (const std::string& value : offered)
    {
        // Split here rather than through ParseVideoMode, which asserts on text it cannot read;
        // such an entry is simply passed over.
        const Ogre::StringVector pieces = Ogre::StringUtil::split(value, " ", 3);
        if (pieces.size() > 2 && Ogre::StringConverter::parseInt(pieces[0]) == width &&
            Ogre::StringConverter::parseInt(pieces[2]) == height)
            return value;
    }
    return std::to_string(width) + " x " + std::to_string(height);
}

// Lists the offered modes of at least 800 by 600 in the render system's order, leaving out 16-bit
// ones. Entries that differ only in other details give the same pair more than once.
std::vector<std::pair<int, int>> GraphicsSystem::GetVideoModes(bool allAspectRatios)
{
    std::vector<std::pair<int, int>> modes;
    const Ogre::ConfigOption* option = GetConfigOption("Video Mode");
    if (!option)
        return modes;
    for (const std::string& value : option->possibleValues)
    {
        int width = 0;
        int height = 0;
        if (EndsWith(ToLower(value), "16-bit colour") || !ParseVideoMode(value, width, height))
            continue;
        if (width < 800 || height < 600)
            continue;
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        if (!allAspectRatios && std::fabs(aspect - m_desktopAspectRatio) > std::numeric_limits<float>::epsilon())
            continue;
        modes.emplace_back(width, height);
    }
    return modes;
}

// Compares with the configured mode, not with the window's present size. An unreadable setting
// gives false.
bool GraphicsSystem::IsCurrentVideoMode(int width, int height)
{
    int currentWidth = 0;
    int currentHeight = 0;
    return ParseVideoMode(GetConfigOptionValue("Video Mode"), currentWidth, currentHeight) && currentWidth == width &&
           currentHeight == height;
}

// Changes the window first, if there is one, then stores the mode. It saves without the restart
// notice because the change is already visible.
void GraphicsSystem::SetVideoMode(int width, int height)
{
    if (m_renderWindow)
    {
        // Asks for the window's real state, since the configured one may differ from it until the
        // next start.
        if (IsFullScreen(false))
        {
            m_renderWindow->setFullscreen(true, width, height);
        }
        else
        {
            // Keep the window centred where it was.
            unsigned oldWidth = 0;
            unsigned oldHeight = 0;
            unsigned depth = 0;
            int left = 0;
            int top = 0;
            m_renderWindow->getMetrics(oldWidth, oldHeight, depth, left, top);
            // Moves the corner by half the change in size: going from 1024 to 1280 wide at left
            // 400 gives 400 + (1024 - 1280) / 2 = 272. The cast keeps the subtraction signed, as
            // an unsigned one would wrap for a larger window. Negative results become 0.
            left = std::max(0, left + (static_cast<int>(oldWidth) - width) / 2);
            top = std::max(0, top + (static_cast<int>(oldHeight) - height) / 2);
            m_renderWindow->reposition(left, top);
            m_renderWindow->resize(width, height);
        }
    }
    SetConfigOption("Video Mode", VideoModeValue(Offered(GetConfigOption("Video Mode")), width, height));
    m_root->saveConfig();
}

std::vector<std::string> GraphicsSystem::GetFSAAOptions()
{
    return Offered(GetConfigOption("FSAA"));
}

// Compares the exact text, so the value should come from GetFSAAOptions.
bool GraphicsSystem::IsCurrentFSAA(const std::string& value)
{
    const Ogre::ConfigOption* option = GetConfigOption("FSAA");
    return option && option->currentValue == value;
}

void GraphicsSystem::SetFSAA(const std::string& value)
{
    SetConfigOption("FSAA", value);
    SaveConfigAndNotify();
}

// Any value other than "Yes" asserts or not, but reads as off; only "Yes" and "No" are expected.
bool GraphicsSystem::ReadYesNo(const std::string& value) const
{
    if (value != "Yes" && value != "No")
        GAME_ASSERT_FAIL();
    return value == "Yes";
}

bool GraphicsSystem::IsVSyncOn()
{
    return ReadYesNo(GetConfigOptionValue("VSync"));
}

void GraphicsSystem::SetVSync(bool on)
{
    SetYesNoOptionAndNotify("VSync", on);
}

// With configured set, or before the window exists, it reads the stored option; otherwise it asks
// the window. The two can disagree after SetFullScreen until the game restarts.
bool GraphicsSystem::IsFullScreen(bool configured)
{
    if (!configured && m_renderWindow)
        return m_renderWindow->isFullScreen();
    return ReadYesNo(GetConfigOptionValue("Full Screen"));
}

void GraphicsSystem::SetFullScreen(bool on)
{
    SetYesNoOptionAndNotify("Full Screen", on);
}

void GraphicsSystem::SetYesNoOptionAndNotify(const std::string& name, bool on)
{
    SetConfigOption(name, on ? "Yes" : "No");
    SaveConfigAndNotify();
}

// Saves before notifying, so the choice is kept even when there are no screens to show the message
// on.
void GraphicsSystem::SaveConfigAndNotify()
{
    m_root->saveConfig();
    // The new value takes effect when the game starts again; the player is
    // told so at every change.
    LogMsg("Graphics option changed: RESTART_GAME", 2);
    GameScreens* screens = GameScreens::Get();
    if (screens && screens->HasScreens())
        screens->ShowOK(TextDirectory::Get()->LookupText("RESTART_GAME"), "ff5493ff", "OK");
}
