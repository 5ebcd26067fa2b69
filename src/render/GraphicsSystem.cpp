/*
 * Owns the Ogre root and the game window and carries them from start to shutdown. Init reads the
 * texture quality table, creates the root, registers the resource locations, opens the window and
 * loads the player's settings; the resource loaders, scene managers and window queries build on
 * that. RenderFrame then draws one frame at a time, paces it and passes window events on, which
 * come back through the listener methods at the end. The quality levels are plain members read at
 * the moment of use, and the destructor takes everything down in dependency order.
 */
#include "render/GraphicsSystem.h"

#include <OgreArchiveManager.h>
#include <OgreConfigOptionMap.h>
#include <OgreGpuProgramManager.h>
#include <OgreHighLevelGpuProgramManager.h>
#include <OgreMaterialManager.h>
#include <OgreOverlaySystem.h>
#include <OgreRenderQueue.h>
#include <OgreRenderSystem.h>
#include <OgreRenderSystemCapabilities.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreStringConverter.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "console/DiagnosticsSystem.h"
#include "core/ConfigFile.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameRun.h"
#include "core/GameScreens.h"
#include "core/GameTitle.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/OptionSystem.h"
#include "core/PlayerControl.h"
#include "core/SaveGames.h"
#include "core/StringUtil.h"
#include "core/EnumMap.h"
#include "core/TimeSystem.h"
#include "core/UIScreenType.h"
#include "platform/os/DesktopSize.h"
#include "platform/os/Os.h"
#include "platform/particles/ExplosionEmitters.h"
#include "platform/particles/ParticleManager.h"
#include "render/CameraSystem.h"
#include "sound/ParticleSoundEmitterFactory.h"
#include "render/DdsMipDrop.h"
#include "render/OTZipArchiveFactory.h"
#include "render/TextureArchiveFactory.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"

namespace
{
const char* const kFirstRunMarker = "/first_run_complete.txt";
const char* const kFallbackVideoMode = "1024 x 768 @ 32-bit colour";

void StartTimer(const char* name)
{
    DiagnosticsSystem::Get()->StartTimer(name);
}

void StopTimer(const char* name)
{
    DiagnosticsSystem::Get()->StopTimer(name);
}

std::string AddressText(const void* address)
{
    std::ostringstream text;
    text << address;
    return text.str();
}
}

GraphicsSystem::GraphicsSystem()
{
    // The rule captures this object, so the destructor must take it back. It reads the quality at
    // each call, so a changed setting applies to textures opened afterwards.
    DdsMipDrop::SetSkipRule([this](const std::string& textureName, unsigned width, unsigned height) {
        return GetMipmapsToSkip(textureName, width, height);
    });
}

GraphicsSystem::~GraphicsSystem()
{
    DdsMipDrop::SetSkipRule(nullptr);
    // Stopped while the root is alive: stopping destroys the queries through the render system and
    // removes a frame listener from the root.
    m_gpuFlush.stop();
    if (m_renderWindow)
    {
        OgreBites::WindowEventUtilities::removeWindowEventListener(m_renderWindow, this);
        OgreBites::WindowEventUtilities::_removeRenderWindow(m_renderWindow);
    }
    if (m_root)
        m_root->removeFrameListener(this);
    // The overlay system has to go before the root, whose managers it relies on.
    delete m_overlaySystem;
    m_overlaySystem = nullptr;
    delete m_root;
    m_root = nullptr;
    // The emitters it made went with the root's particle systems.
    ParticleSoundEmitterFactory::Unregister();
    // The archive manager went with the root; the factories outlive it.
    delete m_textureArchiveFactory;
    m_textureArchiveFactory = nullptr;
    delete m_zipArchiveFactory;
    m_zipArchiveFactory = nullptr;
}

std::string GraphicsSystem::GetUserOgreConfigPath() const
{
    return SaveGames::Get()->GetLocalAppDataFolder() + "/ogre.cfg";
}

void GraphicsSystem::Init()
{
    LogMsg("GraphicsSystem::Init", 3);
    XmlElement graphics = XML::OpenDocument(kSpreadsheetFolder + "graphics.xml", "graphics");
    LoadXML(graphics);

    const std::string userConfig = GetUserOgreConfigPath();
    // On a first start the player has no configuration yet, so the ogre.cfg in the working
    // directory is copied to their folder. It is fatal only if the player's file is missing and
    // the copy fails too.
    if (!SaveGames::FileExists(userConfig) && !SaveGames::FileCopy("ogre.cfg", userConfig, true))
        LogSystem::Get()->FatalError("Cannot find ogre.cfg file");

    m_root = new Ogre::Root("plugins.cfg", userConfig, "Ogre.log");
    if (!m_root)
        LogSystem::Get()->FatalError("Failed to initialize Ogre::Root.");
    m_root->addFrameListener(this);
    m_overlaySystem = new Ogre::OverlaySystem();

    // This only names the places and their groups; scripts are parsed later, when
    // LoadIntroResources and LoadResources initialise the groups.
    SetupResourceLocations();
    RetrieveDesktopAspectRatio();
    ConfigureRenderSystem();

    try
    {
        // Passing true makes the root open the window itself, using the render system and options
        // settled by ConfigureRenderSystem.
        m_renderWindow = m_root->initialise(true, kGameTitle);
    }
    catch (const Ogre::Exception& e)
    {
        ExitWithNonRecoverableErrorMessageBox(std::string(" Failed to initialize Ogre3D renderer: ") +
                                              e.getFullDescription());
    }
    if (!m_renderWindow)
        ExitWithNonRecoverableErrorMessageBox("Failed to create render window.  Exiting.");

    // Comes after the window, because the card's capabilities and shader languages are known only
    // once a GL context exists.
    CheckShaderSupport();

    Ogre::TextureManager::getSingleton().setDefaultNumMipmaps(5);
    if (OptionSystem::Get()->m_enableTextureFiltering)
    {
        // Anisotropic sampling costs a software rasteriser many texture
        // reads a pixel: ground seen at a slant from high up, as the camera
        // looks over the aliens' wide arena floor, took it seconds a frame.
        // It filters trilinearly instead.
        Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
        if (IsSoftwareRasteriser(m_root->getRenderSystem()->getCapabilities()->getDeviceName()))
            materials.setDefaultTextureFiltering(Ogre::TFO_TRILINEAR);
        else
        {
            materials.setDefaultTextureFiltering(Ogre::TFO_ANISOTROPIC);
            materials.setDefaultAnisotropy(4);
        }
    }
    // On X11 the window is watched through its display connection and handle; RenderFrame collects
    // the close requests found this way.
    void* display = nullptr;
    m_renderWindow->getCustomAttribute("XDISPLAY", &display);
    m_closeRequests.Watch(display, GetWindowHandle());
    OgreBites::WindowEventUtilities::_addRenderWindow(m_renderWindow);
    OgreBites::WindowEventUtilities::addWindowEventListener(m_renderWindow, this);

    StartGpuFlushIfAsked();
    LoadSettings();
}

void GraphicsSystem::StartGpuFlushIfAsked()
{
    OptionSystem* options = OptionSystem::Get();
    if (options->m_enableGpuCommandBufferFlush)
        m_gpuFlush.start();
    // A vendor mode of 0 switches this test off. If both tests pass, the second start ends the
    // first run before making its own queries, so only one set exists.
    if (options->m_gpuVendorMode != 0 && GetGpuVendor() != options->m_gpuVendorMode)
    {
        options->EnableGpuCommandBufferFlush();
        m_gpuFlush.start();
    }
}

template <class Io>
void GraphicsSystem::TextureQualitySetting::Fields(Io& io)
{
    // All three numbers are required in each quality element of the table; GetMipmapsToSkip picks
    // one of them by the player's texture quality.
    io.Field("mipmap_skip_high", mipmap_skip_high, kRequired);
    io.Field("mipmap_skip_medium", mipmap_skip_medium, kRequired);
    io.Field("mipmap_skip_low", mipmap_skip_low, kRequired);
}

void GraphicsSystem::TextureQualitySetting::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

namespace
{
// The rows of the texture quality table: the texture names and the quality
// elements, which pair up by position.
struct TextureQualityRows
{
    std::vector<std::string> names;
    std::vector<GraphicsSystem::TextureQualitySetting> qualities;

    template <class Io>
    void Fields(Io& io)
    {
        io.List("texture", names);
        io.Records("quality", qualities);
    }
};
}

void GraphicsSystem::LoadXML(const XmlElement& element)
{
    TextureQualityRows rows;
    // The reader fills two separate lists, which are then joined by position: the third texture
    // gets the third quality. A name listed twice keeps its last quality, as the later assignment
    // replaces the earlier one.
    FieldReader::Load(rows, element);
    GAME_ASSERT(rows.names.size() == rows.qualities.size());
    // Unpaired names and qualities are left out.
    for (size_t i = 0; i < rows.names.size() && i < rows.qualities.size(); ++i)
        m_textureQualityTable[rows.names[i]] = rows.qualities[i];
}

unsigned GraphicsSystem::GetMipmapsToSkip(const std::string& textureName, unsigned width, unsigned height) const
{
    // A texture named in the table follows its own row, whatever its size; the size rule further
    // down serves the others.
    auto it = m_textureQualityTable.find(textureName);
    if (it != m_textureQualityTable.end())
    {
        const TextureQualitySetting& setting = it->second;
        switch (m_textureQuality)
        {
        case TextureLow:
            // Negative settings become 0 before the cast, as -1 would otherwise turn into a huge
            // unsigned count.
            return static_cast<unsigned>(std::max(setting.mipmap_skip_low, 0));
        case TextureMedium:
            return static_cast<unsigned>(std::max(setting.mipmap_skip_medium, 0));
        case TextureHigh:
            return static_cast<unsigned>(std::max(setting.mipmap_skip_high, 0));
        case TextureVeryHigh:
            return 0;
        default:
            GAME_ASSERT_FAIL();
            return 0;
        }
    }
    // Added in 64 bits so that large sizes cannot overflow. A 2048 x 1024 texture averages 1536:
    // low and medium drop one level, high drops none. Low drops at least one level even from small
    // textures.
    const uint64_t average = (uint64_t(width) + height) / 2;
    switch (m_textureQuality)
    {
    case TextureLow:
        return average >= 2048 ? 2 : 1;
    case TextureMedium:
        return average >= 1024 ? 1 : 0;
    case TextureHigh:
        return average >= 2048 ? 1 : 0;
    case TextureVeryHigh:
        return 0;
    default:
        GAME_ASSERT_FAIL();
        return 0;
    }
}

// The player's graphics settings, in their file.
template <class Io>
void GraphicsSystem::Fields(Io& io)
{
    // LoadSettings and SaveSettings both run through this one list, so a setting added here is
    // read and written under the same name. The enum maps translate between the stored names and
    // the numeric levels.
    io.Field("brightness", m_brightness);
    io.Enum("terrain_quality", m_terrainQuality, EnumMap::TerrainQuality);
    io.Enum("texture_quality", m_textureQuality, EnumMap::TextureQuality);
    io.Enum("shadow_quality", m_shadowQuality, EnumMap::ShadowQuality);
    io.Field("simple_wormhole_graphics", m_simpleWormholeGraphics);
}

std::string GraphicsSystem::GetSettingsPath() const
{
    return SaveGames::Get()->GetSettingsFolder() + "/graphics.xml";
}

void GraphicsSystem::LoadSettings()
{
    // Without a file, or with one that cannot be parsed, the members keep the values they have;
    // only the parse failure is logged.
    const std::string path = GetSettingsPath();
    if (!SaveGames::FileExists(path))
        return;
    std::string error;
    XmlElement settings = XML::TryOpenDocument(path, "settings", error);
    if (!settings)
    {
        LogErr(error, 3);
        return;
    }
    XML::ReadingFile reading(path);
    FieldReader io(settings);
    Fields(io);
}

void GraphicsSystem::SaveSettings()
{
    XmlElement settings = XmlElement::Create("settings");
    FieldWriter<GraphicsSystem> io(settings, nullptr);
    Fields(io);
    // Written beside the old file and renamed over it, so a failed write
    // never leaves a half-written settings file behind.
    const std::string path = GetSettingsPath();
    // One result covers both steps: the rename is tried only after a write that returned 0, and a
    // failed rename becomes a non-zero code so that it is reported below as well.
    int result = XML::WriteDocument(settings, path + ".tmp");
    if (result == 0 && std::rename((path + ".tmp").c_str(), path.c_str()) != 0)
        result = 17;
    if (result != 0)
    {
        GAME_ASSERT_FAIL();
        LogErr(std::string("XML Save Error (GraphicsSystem::SaveSettings):  ") + xmlp::ErrorText(result), 3);
    }
}

bool GraphicsSystem::IsBrightnessDefault() const
{
    // Compares with a tolerance, since the value may come from a slider or a text file: 0.495
    // counts as default, 0.48 does not.
    return std::fabs(m_brightness - 0.5f) <= 0.01f;
}

void GraphicsSystem::ApplyLandscapeSettings(int level)
{
    // Stored before the landscape is told, so that it applies the new level. In other scenes the
    // level is just kept for later readers.
    m_terrainQuality = level;
    SceneSystem* scenes = SceneSystem::Get();
    Scene* scene = scenes->GetCurrentScene();
    if (scene && scene->IsLandscape())
        scene->AsLandscape()->ApplyGraphicsSettings();
}

int GraphicsSystem::GetTerrainQualityFactor() const
{
    // The factor falls as quality rises, from 50 at low to 7 at high. An unknown level asserts and
    // is treated as low.
    switch (m_terrainQuality)
    {
    case TerrainLow:
        return 50;
    case TerrainMedium:
        return 25;
    case TerrainHigh:
        return 7;
    default:
        GAME_ASSERT_FAIL();
        return 50;
    }
}

void GraphicsSystem::ApplyTerrainMaterialScheme(Ogre::Viewport* viewport) const
{
    if (!viewport)
        return;
    // Ogre picks each material's technique by the viewport's scheme, so this switches terrain
    // detail without touching the materials. High uses the default scheme, and an unknown level
    // leaves the viewport's scheme as it was.
    switch (m_terrainQuality)
    {
    case TerrainLow:
        viewport->setMaterialScheme("LowQualityTerrain");
        break;
    case TerrainMedium:
        viewport->setMaterialScheme("MediumQualityTerrain");
        break;
    case TerrainHigh:
        viewport->setMaterialScheme(Ogre::MaterialManager::DEFAULT_SCHEME_NAME);
        break;
    default:
        GAME_ASSERT_FAIL();
        break;
    }
}

void GraphicsSystem::SetupResourceLocations()
{
    Ogre::ArchiveManager& archives = Ogre::ArchiveManager::getSingleton();
    // The factories must be registered before the locations are added, since each location names
    // its archive type and Ogre looks up the factory by it. The null checks keep a second call
    // from registering them twice.
    if (!m_textureArchiveFactory)
    {
        m_textureArchiveFactory = new TextureArchiveFactory();
        archives.addArchiveFactory(m_textureArchiveFactory);
    }
    if (!m_zipArchiveFactory)
    {
        m_zipArchiveFactory = new OTZipArchiveFactory();
        archives.addArchiveFactory(m_zipArchiveFactory);
    }
    const std::string mainFile = OptionSystem::Get()->m_useOtarArchive ? "resources_arch.cfg" : "resources.cfg";
    // The common file comes first, then the one for the language, such as resources_en.cfg for
    // "en". Both must exist, as a missing file is fatal.
    AddResourceLocationsFromFile(mainFile);
    AddResourceLocationsFromFile("resources_" + OptionSystem::Get()->m_language + ".cfg");
}

void GraphicsSystem::AddResourceLocationsFromFile(const std::string& file)
{
    ConfigFile config;
    if (!config.Load(file))
        LogSystem::Get()->FatalError("Cannot find resource config file \"" + file + "\": file not found");
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const ConfigFile::Section& section : config.GetSections())
    {
        // Entries outside a named section go to Ogre's default group.
        const std::string group = section.name.empty() ? Ogre::RGN_DEFAULT : section.name;
        for (const auto& [type, location] : section.pairs)
            groups.addResourceLocation(location, type, group);
    }
}

void GraphicsSystem::GetDesktopSize(int& width, int& height) const
{
    // A screen size given in the options wins over what the system reports. If neither is
    // available the size is 0 x 0, which callers must expect.
    if (OptionSystem::Get()->GetScreenSize(width, height))
        return;
    if (!os::GetDesktopSize(width, height))
    {
        width = 0;
        height = 0;
    }
}

void GraphicsSystem::RetrieveDesktopAspectRatio()
{
    int width = 0;
    int height = 0;
    GetDesktopSize(width, height);
    LogMsg("GraphicsSystem::RetrieveDesktopAspectRatio = " + std::to_string(width) + " x " + std::to_string(height), 2);
    // Guards the division below: an unknown desktop size is taken as 4:3, while 1920 x 1080 gives
    // about 1.78.
    if (width <= 0 || height <= 0)
    {
        GAME_ASSERT_FAIL();
        m_desktopAspectRatio = 4.0f / 3.0f;
        return;
    }
    m_desktopAspectRatio = static_cast<float>(width) / static_cast<float>(height);
}

// The game draws through OpenGL, whose shaders are GLSL: the card must offer
// GLSL with at least its 1.20 syntax, as the game's materials are written in
// it (Cg and the Direct3D shader models do not exist here).
void GraphicsSystem::CheckShaderSupport()
{
    const std::string device = m_root->getRenderSystem()->getCapabilities()->getDeviceName();
    if (!Ogre::HighLevelGpuProgramManager::getSingleton().isLanguageSupported("glsl"))
        ExitWithNonRecoverableErrorMessageBox("Your graphics card, \"" + device +
                                              "\" does not support GLSL.  The game cannot run.");
    // Either syntax name is enough; the game stops only when the card offers neither.
    if (!Ogre::GpuProgramManager::getSingleton().isSyntaxSupported("glsl120") &&
        !Ogre::GpuProgramManager::getSingleton().isSyntaxSupported("glsl"))
        ExitWithNonRecoverableErrorMessageBox("Your graphics card, \"" + device +
                                              "\" does not support GLSL 1.20.  The game cannot run.");
}

bool GraphicsSystem::IsSoftwareRasteriser(const std::string& deviceName)
{
    // Matches part of the name in lower case, because drivers add details around it: "Software
    // Rasterizer" and "llvmpipe (LLVM, 256 bits)" both count.
    const std::string name = ToLower(deviceName);
    for (const char* software : {"llvmpipe", "softpipe", "software rasterizer"})
        if (name.find(software) != std::string::npos)
            return true;
    return false;
}

void GraphicsSystem::LoadIntroResources()
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // Only the common intro media can come from an archive; the localized part is read from its
    // folder in either case.
    if (OptionSystem::Get()->m_useOtarArchive)
        groups.addResourceLocation(kMediaFolder + "intro.otar", "OTAR", "Intro");
    else
        groups.addResourceLocation(kMediaFolder + "intro", "FileSystem", "Intro");
    groups.addResourceLocation(kMediaFolder + "localized/" + OptionSystem::Get()->m_language + "/intro", "FileSystem",
                               "Intro");
    // Initialised on its own, so the intro can be shown before LoadResources works through the
    // remaining groups.
    groups.initialiseResourceGroup("Intro");
}

void GraphicsSystem::LoadResources()
{
    LogMsg("GraphicsSystem::LoadResources", 3);
    // Particle scripts name the sound emitter type, so it must be known
    // before they are parsed.
    ParticleSoundEmitterFactory::Register();
    particles::RegisterExplosionEmitters();
    // Groups that are already initialised, such as Intro, are passed over here.
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
}

void GraphicsSystem::RenderFrame()
{
    StartTimer("Graphics");
    // This timer is stopped by the frameRenderingQueued callback, which the root calls from inside
    // renderOneFrame.
    StartTimer("frameRenderingQueued");
    const bool shutdown = GameRun::Get()->ShouldQuit();
    // With the window closed or the game quitting nothing is drawn, but the pacing and the message
    // pump below still run.
    if (m_root && m_renderWindow && !m_renderWindow->isClosed() && !shutdown)
    {
        ClearRenderQueues();
        particles::ParticleManager::Instance().Update();
        m_root->renderOneFrame();
    }
    LimitFrameRate();
    StopTimer("Graphics");
    // A close request from the window system takes the same path as Ogre's own closing event.
    if (m_closeRequests.TakeRequest())
        windowClosing(m_renderWindow);
    OgreBites::WindowEventUtilities::messagePump();
}

void GraphicsSystem::ClearRenderQueues()
{
    const auto& managers = m_root->getSceneManagers();
    if (managers.size() < 2)
        return;
    // Pending pass updates can delete or re-sort passes that any scene manager's queue still
    // groups its objects by. All queues are therefore emptied, pass maps included, before the
    // updates run. With a single manager this step is skipped.
    for (const auto& entry : managers)
        entry.second->getRenderQueue()->clear(true);
    Ogre::Pass::processPendingPassUpdates();
}

void GraphicsSystem::LimitFrameRate()
{
    const float maxFps = OptionSystem::Get()->m_maxFramesPerSecond;
    TimeSystem* time = TimeSystem::Get();
    // A limit below 1 means no limit, which also keeps zero out of the division.
    if (maxFps < 1.0f)
        return;
    // Rounds down to whole milliseconds: a limit of 60 gives 16, so the real rate can reach about
    // 62. Limits above 1000 give 0 and never wait.
    const uint32_t interval = static_cast<uint32_t>(1000.0f / maxFps);
    while (time->GetTimerMilliseconds() - m_lastFrameMilliseconds < interval)
    {
    }
    // Taken after the wait, so the next interval also counts the time spent drawing and only the
    // remainder is waited out.
    m_lastFrameMilliseconds = time->GetTimerMilliseconds();
}

bool GraphicsSystem::IsWindowActive() const
{
    return m_renderWindow && m_renderWindow->isActive();
}

bool GraphicsSystem::IsWindowClosed() const
{
    // Before Init has made a window the answer is no, as it is for IsWindowActive: a missing
    // window is neither closed nor active.
    return m_renderWindow && m_renderWindow->isClosed();
}

void GraphicsSystem::GetWindowSize(unsigned& width, unsigned& height) const
{
    width = m_renderWindow ? m_renderWindow->getWidth() : 0;
    height = m_renderWindow ? m_renderWindow->getHeight() : 0;
}

size_t GraphicsSystem::GetWindowHandle() const
{
    // Stays 0 when there is no window, so callers can tell that there is no handle.
    size_t handle = 0;
    if (m_renderWindow)
        m_renderWindow->getCustomAttribute("WINDOW", &handle);
    return handle;
}

int GraphicsSystem::GetGpuVendor() const
{
    // Needs the render system chosen during Init; without its capabilities this asserts and
    // answers 0.
    const Ogre::RenderSystem* renderSystem = m_root ? m_root->getRenderSystem() : nullptr;
    const Ogre::RenderSystemCapabilities* caps = renderSystem ? renderSystem->getCapabilities() : nullptr;
    if (!caps)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    return caps->getVendor();
}

Ogre::SceneManager* GraphicsSystem::CreateSceneManager(const std::string& name)
{
    Ogre::SceneManager* manager = m_root->createSceneManager(Ogre::ST_GENERIC, name);
    // Overlays are drawn by a listener on the render queue, so a manager shows them only if the
    // overlay system is attached to it.
    if (m_overlaySystem)
        manager->addRenderQueueListener(m_overlaySystem);
    LogMsg("[GraphicsSystem::CreateSceneManager]  name=" + name + ", pSceneMgr=" + AddressText(manager), 3);
    return manager;
}

void GraphicsSystem::DestroySceneManager(Ogre::SceneManager* manager)
{
    if (!manager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    LogMsg("[GraphicsSystem::DestroySceneManager]  name=" + manager->getName() + ", pSceneMgr=" + AddressText(manager),
           3);
    // Undoes the attachment made in CreateSceneManager while the manager still exists.
    if (m_overlaySystem)
        manager->removeRenderQueueListener(m_overlaySystem);
    m_root->destroySceneManager(manager);
}

void GraphicsSystem::RemoveAllViewports()
{
    // The camera forgets its viewport (and the compositors on it) first.
    CameraSystem* cameras = CameraSystem::Get();
    if (cameras->GetViewport())
        cameras->ResetCompositorState();
    if (m_renderWindow)
        m_renderWindow->removeAllViewports();
    // The screens that drew through one of them forget it: a screen closing
    // later would otherwise take down the viewports made since.
    if (GameScreens* screens = GameScreens::Get())
        screens->ForgetViewports();
}

void GraphicsSystem::ExitWithNonRecoverableErrorMessageBox(const std::string& text)
{
    // Logged before the message box, so the reason is on record even if the box never shows. Init
    // carries on with the window after its calls to this method and so relies on the process
    // ending here.
    LogErr("GraphicsSystem::ExitWithNonRecoverableErrorMessageBox called: " + text, 3);
    os::ShowFatalMessage(kGameTitle, text);
    // A fatal error never reports success to whoever started the game.
    os::ExitProcess(1);
}

bool GraphicsSystem::frameRenderingQueued(const Ogre::FrameEvent& event)
{
    // Ogre calls this once the frame's commands are issued but before the buffers are swapped, so
    // the timer leaves out the swap. Returning true keeps rendering going.
    StopTimer("frameRenderingQueued");
    return true;
}

void GraphicsSystem::windowResized(Ogre::RenderWindow* window)
{
    // The listener is registered during Init, so a resize can arrive before the screens, cameras
    // and player control are ready for it.
    if (!GameRun::Get()->IsInitialized())
        return;
    LogMsg("windowResized", 2);
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int depth = 0;
    int left = 0;
    int top = 0;
    window->getMetrics(width, height, depth, left, top);
    GameScreens* screens = GameScreens::Get();
    // The menu keeps its own cameras; elsewhere the game camera is made again for the new shape.
    if (screens && screens->HasScreens() && screens->IsScreenActive(UIScreen_MainMenu))
        screens->LayOutMainMenu(static_cast<float>(width), static_cast<float>(height));
    else
        CameraSystem::Get()->AttachCameraToWatched();
    // The mouse reaches every pixel of the new size.
    PlayerControl::Get()->SetMouseArea(static_cast<int>(width), static_cast<int>(height));
    if (screens)
        screens->NotifyDisplaySizeChanged(static_cast<float>(width), static_cast<float>(height));
}

bool GraphicsSystem::windowClosing(Ogre::RenderWindow* window)
{
    GameRun* game = GameRun::Get();
    // Shutdown is requested only while the window is open and the game is not yet quitting, so
    // repeated events add nothing.
    if (!(m_renderWindow && m_renderWindow->isClosed()) && !game->ShouldQuit())
        game->RequestShutdown();
    // False tells Ogre to keep the window, which lets the game shut down in its own order and
    // close it at the end.
    return false;
}
