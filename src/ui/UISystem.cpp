/*
 * Brings up CEGUI on top of Ogre, owns one screen object per screen type, and is where the rest of
 * the game opens, closes, updates and draws them. Init must run first: it creates the GUI system,
 * loads images, scheme and layouts, makes the screens and registers as an Ogre listener. Update
 * then advances the screens, while the render queue callbacks draw the UI into the viewport noted
 * by preViewportUpdate. Screens are looked up by type in m_screens. The list of mouse-taking
 * screens and the suppression flag decide about the cursor, and a nesting counter decides about
 * pausing.
 */
#include "ui/UISystem.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Ogre/ImageCodec.h>
#include <CEGUI/RendererModules/Ogre/Renderer.h>
#include <CEGUI/RendererModules/Ogre/ResourceProvider.h>
#include <OgreCamera.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreViewport.h>

#include <set>

#include "console/DiagnosticsSystem.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/StringUtil.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIText.h"
#include "world/UniverseSystem.h"
#include "gorilla/Silverback.h"
#include "input/InputSystem.h"
#include "objects/ActionSystem.h"
#include "objects/Person.h"
#include "render/GraphicsSystem.h"
#include "screens/GalaxyView3D.h"
#include "screens/UIAlert.h"
#include "screens/UIBio.h"
#include "screens/UIBountyList.h"
#include "screens/UICharGen.h"
#include "screens/UICommandColony.h"
#include "screens/UICommandHeader.h"
#include "screens/UICommandPlanet.h"
#include "screens/UICommandResources.h"
#include "screens/UICommandStation.h"
#include "screens/UICommunicate.h"
#include "screens/UICommunicateResponse.h"
#include "screens/UIControlEdit.h"
#include "screens/UIControlSelect.h"
#include "screens/UICredits.h"
#include "screens/UIDemo.h"
#include "screens/UIDialog.h"
#include "screens/UIDifficulty.h"
#include "screens/UIEquipment.h"
#include "screens/UIFleet.h"
#include "screens/UIGalacticNews.h"
#include "screens/UIGalaxyView.h"
#include "screens/UIGalaxyViewControls.h"
#include "screens/UIGraphics.h"
#include "screens/UIHelp.h"
#include "screens/UILanding.h"
#include "screens/UILoad.h"
#include "screens/UIMainMenu.h"
#include "screens/UIMission.h"
#include "screens/UIMissionBrief.h"
#include "screens/UIMissionSummary.h"
#include "screens/UINewsHistory.h"
#include "screens/UIObservatory.h"
#include "screens/UISave.h"
#include "screens/UISceneIntro.h"
#include "screens/UIShip.h"
#include "screens/UIShipRepair.h"
#include "screens/UIShop.h"
#include "screens/UISkillTree.h"
#include "screens/UISlideShow.h"
#include "screens/UISound.h"
#include "screens/UITextMessage.h"
#include "screens/UITimeLine.h"
#include "story/StorySystem.h"
#include "ui/GUISystemShutdown.h"
#include "ui/NonLogger.h"
#include "ui/UICentralMenu.h"
#include "ui/UIChargeUp.h"
#include "ui/UICrosshairs.h"
#include "ui/UIDistortion.h"
#include "ui/UIEnergyMeter.h"
#include "ui/UIHint.h"
#include "ui/UIHoloChallenge.h"
#include "ui/UIIncomingMissile.h"
#include "ui/UILensFlare.h"
#include "ui/UIMessage.h"
#include "ui/UINameTag.h"
#include "ui/UIRadar.h"
#include "ui/UIScanDetails.h"
#include "ui/UIScanner.h"
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"
#include "ui/UISelection.h"
#include "ui/UIShieldMeter.h"
#include "ui/UIShipSlots.h"
#include "ui/UISpeedMeter.h"
#include "ui/UIStimBelt.h"
#include "ui/UIStoryText.h"
#include "ui/UISystemLogger.h"
#include "ui/UIUsage.h"
#include "ui/UIWeapon.h"

namespace
{
// Each imageset is loaded by its own LoadUIFile call, so one that fails is reported and the rest
// still load.
const char* const kImagesets[] = {"lensflare.imageset",
                                  "main_menu.imageset",
                                  "steam_greenlight_button.imageset",
                                  "kelvaroth_games_button.imageset",
                                  "icon.imageset",
                                  "faction_icons_du.imageset",
                                  "faction_icons_fn.imageset",
                                  "faction_icons_ov.imageset",
                                  "faction_icons_zid.imageset",
                                  "galaxymap.imageset",
                                  "title.imageset",
                                  "gamepad_controls.imageset",
                                  "com_access.imageset"};
const char* const kAtlases[] = {"holo_screen_images", "holo_screen_signs"};
// The screens updated while the galaxy map is open, in this order.
const int kGalaxyMapScreens[] = {
    UIScreen_GalaxyView,    UIScreen_GalaxyViewControls, UIScreen_MissionBrief,  UIScreen_GalacticNews,
    UIScreen_NewsHistory,   UIScreen_Observatory,        UIScreen_ScanDetails,   UIScreen_Hint,
    UIScreen_TextMessage,   UIScreen_CommandColony,      UIScreen_CommandPlanet, UIScreen_CommandStation,
    UIScreen_CommandHeader, UIScreen_CommandResources};
// The language option in lower case, ready to be put into file names: "German" leads to
// "Main_german.layout" and "german_extra.imageset".
std::string Language()
{
    return ToLower(OptionSystem::Get()->m_language);
}

// Whether a file is found in the UI's default resource group.
bool UIResourceExists(const std::string& name)
{
    // Without a CEGUI system or a resource provider the answer is false, which sends callers to
    // their fallback file.
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    if (!system || !system->getResourceProvider())
        return false;
    std::vector<CEGUI::String> found;
    // The name is passed as a search pattern, so one that contains wildcards is found if it
    // matches at least one file.
    system->getResourceProvider()->getResourceGroupFileNames(found, name.c_str(), "");
    return !found.empty();
}

// Which of several files are in the UI's default resource group, from one
// listing of the files that end as they do: the resource provider walks every
// location of the group for each question, and the game's start asks of every
// screen. A name the listing cannot settle alone (one that is a pattern itself
// or a path, or that is listed only in another letter case, which some
// locations match and others not) is asked of the provider as before.
class UIFileList
{
public:
    // The listing is taken once, here. A file that appears later is not seen by Exists, so make a
    // fresh object for each round of loading.
    explicit UIFileList(const std::string& ending) : m_ending(ending)
    {
        CEGUI::System* system = CEGUI::System::getSingletonPtr();
        if (!system || !system->getResourceProvider())
            return;
        std::vector<CEGUI::String> found;
        system->getResourceProvider()->getResourceGroupFileNames(found, ("*" + ending).c_str(), "");
        for (const CEGUI::String& listed : found)
        {
            std::string name = listed.c_str();
            // A listed name may carry its folder. Only the part after the last slash or backslash
            // is kept, so "gui/Dialog.layout" is stored as "Dialog.layout".
            const size_t slash = name.find_last_of("/\\");
            if (slash != std::string::npos)
                name.erase(0, slash + 1);
            m_names.insert(name);
            // The lower-case copy lets Exists tell "not there at all" from "there, but spelled in
            // another letter case".
            m_folded.insert(ToLower(name));
        }
    }

    // Answers from the listing where that is certain and otherwise asks the provider. If
    // "dialog.layout" is listed, "Dialog.layout" misses m_names but hits m_folded, so the provider
    // decides; "Radar.layout" misses both and is refused without a search.
    bool Exists(const std::string& name) const
    {
        // Plain means longer than the ending, ending in exactly that text, and free of wildcards
        // and slashes. Only such names could have been stored by the constructor in the same form,
        // so for others a miss in the sets would prove nothing.
        const bool plain = name.size() > m_ending.size() &&
                           name.compare(name.size() - m_ending.size(), m_ending.size(), m_ending) == 0 &&
                           name.find_first_of("*?[]/\\") == std::string::npos;
        if (!plain)
            return UIResourceExists(name);
        if (m_names.count(name))
            return true;
        if (!m_folded.count(ToLower(name)))
            return false;
        return UIResourceExists(name);
    }

private:
    // Has to be the ending the listing was made with, since Exists uses it to tell which names the
    // sets can answer for.
    std::string m_ending;
    std::set<std::string> m_names;
    std::set<std::string> m_folded;
};

// Runs one CEGUI load; a missing or broken file is reported, not fatal.
template <class Load>
bool LoadUIFile(const std::string& file, Load load)
{
    // Only CEGUI exceptions are turned into a false result; any other type passes through to the
    // caller. Whatever the load had already done before it threw stays done.
    try
    {
        load();
        return true;
    }
    catch (const CEGUI::Exception& error)
    {
        GAME_ASSERT_FAIL();
        LogErr("UISystem: cannot load \"" + file + "\": " + error.getMessage().c_str(), 3);
        return false;
    }
}
}

// Nothing is built here. CEGUI, the layouts and the screens wait for Init, so the other methods
// have to cope with a UI that is not up yet.
UISystem::UISystem() = default;

UISystem::~UISystem()
{
    // The screens go first, while the GUI system and its windows still exist.
    for (auto& entry : m_screens)
        delete entry.second;
    m_screens.clear();
    m_interactiveScreens.clear();
    // Only a GUI system made by BootstrapCEGUI is torn down here. One that existed before belongs
    // to whoever made it, and then m_renderer, m_resourceProvider and m_imageCodec were not set by
    // the bootstrap either.
    if (m_ownsGUISystem)
    {
        // The system is destroyed before the provider, the codec and the renderer, because it uses
        // all three until its end.
        DestroyGUISystem();
        CEGUI::OgreRenderer::destroyOgreResourceProvider(*m_resourceProvider);
        CEGUI::OgreRenderer::destroyOgreImageCodec(*m_imageCodec);
        CEGUI::OgreRenderer::destroy(*m_renderer);
    }
    m_renderer = nullptr;
    m_guiSystem = nullptr;
    // The logger outlives the GUI system because CEGUI still writes log lines while it shuts down.
    // The pointer is null when no logger was made here, and deleting null does nothing.
    delete m_logger;
    m_logger = nullptr;
    // Ogre keeps a plain pointer to its listeners, so this object must take itself off the window
    // and the render system before it is gone. Both pointers are set only where Init added the
    // listener.
    if (m_listenedTarget)
        m_listenedTarget->removeListener(this);
    if (m_listenedRenderSystem)
        m_listenedRenderSystem->removeListener(this);
    DestroySilverback();
}

// --- Start-up ----------------------------------------------------------------

void UISystem::Init()
{
    LogMsg("UISystem::Init", 3);
    // The bootstrap may return without creating anything. That is why the singleton is asked
    // afterwards: it also finds a system that was made elsewhere.
    BootstrapCEGUI();
    if (CEGUI::System* system = CEGUI::System::getSingletonPtr())
    {
        m_guiSystem = system;
        // Errors and warnings are logged from here on; the more talkative levels are dropped.
        CEGUI::Logger::getSingleton().setLoggingLevel(CEGUI::Warnings);
    }
    else
    {
        // Without a CEGUI system there is no UI to load; the game runs on
        // without screens.
        GAME_ASSERT_FAIL();
        return;
    }
    // Sets the root window, which FindWindow, the screens and the tooltip below build on, so it
    // has to come before them.
    LoadUIResources();
    LoadSlideShows();
    // The cursor stays hidden until the first mouse-taking screen is added.
    SetCursorAndTooltipVisible(false);

    GraphicsSystem* graphics = GraphicsSystem::Get();
    if (Ogre::RenderWindow* window = graphics->GetRenderWindow())
    {
        // Listening to the window delivers preViewportUpdate and postViewportUpdate. Without them
        // m_currentViewport would stay null and RenderUI would draw nothing.
        window->addListener(this);
        m_listenedTarget = window;
    }
    // FindWindow gives null for a window the layout lacks, hence the checks before the two texts
    // are hidden.
    m_fadeWindow = FindWindow("Fade");
    m_fadeInfoText = FindWindow("Fade/InfoText");
    m_fadeStoryText = FindWindow("Fade/StoryText");
    if (m_fadeInfoText)
        m_fadeInfoText->setVisible(false);
    if (m_fadeStoryText)
        m_fadeStoryText->setVisible(false);
    CreateLeftAlignedTooltip();
    CreateScreens();
    // These two are set up after CreateScreens because GetScreen finds them only once they are
    // registered.
    for (int type : {UIScreen_SlideShow, UIScreen_CharGen})
        if (UIScreen* screen = GetScreen(type))
            screen->SetPausesSound();
    SetRootVisible(true);
    // Runs after the screens are made, so windows that a screen adds under the root in its Init
    // are collected as well.
    if (m_guiSystem)
        RegisterRenderingSurfaces(m_guiSystem->getDefaultGUIContext().getRootWindow());
    if (Ogre::Root* root = Ogre::Root::getSingletonPtr())
        if (Ogre::RenderSystem* renderSystem = root->getRenderSystem())
        {
            // This registration is what brings the "DeviceRestored" event to eventOccurred.
            renderSystem->addListener(this);
            m_listenedRenderSystem = renderSystem;
        }
    CreateSilverback();
}

// Creates the CEGUI renderer, provider, codec and logger and then the system itself. It stops
// early when there is no render window, and m_ownsGUISystem then stays unset.
void UISystem::BootstrapCEGUI()
{
    // CEGUI makes its own logger only if none exists when the system is created. Putting a
    // NonLogger in place first therefore keeps the default one from being made.
    if (OptionSystem::Get()->m_disableLog && !CEGUI::Logger::getSingletonPtr())
        m_logger = new NonLogger();
    GraphicsSystem* graphics = GraphicsSystem::Get();
    Ogre::RenderWindow* window = graphics->GetRenderWindow();
    if (!window)
    {
        // The UI can run on a CEGUI system that was made before it (on
        // another renderer); only without one is the render window needed.
        if (!CEGUI::System::getSingletonPtr())
            GAME_ASSERT_FAIL();
        return;
    }
    const std::string logPath = LogSystem::Get()->GetLogFolder() + "/CEGUI.log";
    // With a render window at hand, a second GUI system is refused. The exception is not caught
    // here or in Init, so it reaches the caller of Init.
    if (CEGUI::System::getSingletonPtr())
        CEGUI_THROW(CEGUI::InvalidRequestException(
            "OgreRenderer::bootstrapSystem: CEGUI::System object is already initialised."));
    m_renderer = &CEGUI::OgreRenderer::create(*window);
    // The UI is drawn from the render queue hooks, never by CEGUI itself at
    // the end of a frame.
    m_renderer->setFrameControlExecutionEnabled(false);
    m_resourceProvider = &CEGUI::OgreRenderer::createOgreResourceProvider();
    m_imageCodec = &CEGUI::OgreRenderer::createOgreImageCodec();
    // CEGUI names the log file only of a logger it made itself.
    if (!CEGUI::Logger::getSingletonPtr())
    {
        // Has to exist before System::create below, or CEGUI would add a logger of its own.
        m_logger = new UISystemLogger();
        m_logger->setLogFilename(logPath.c_str());
    }
    CEGUI::System::create(*m_renderer, m_resourceProvider, nullptr, m_imageCodec, nullptr, "", logPath.c_str());
    // Set only after create has returned, so the destructor never tears down a system that failed
    // to come up.
    m_ownsGUISystem = true;
}

// Loads in order of dependence: images, then the scheme with its window types, then the layout
// that uses them, then the separate screen layouts, and last the translation of the finished
// window tree.
void UISystem::LoadUIResources()
{
    for (const char* imageset : kImagesets)
        LoadUIFile(imageset, [&] { CEGUI::ImageManager::getSingleton().loadImageset(imageset); });
    const std::string language = Language();
    const std::string extra = language + "_extra.imageset";
    // The extra imageset is optional. Its absence is normal and not reported, whereas one that is
    // present but broken is.
    if (UIResourceExists(extra))
        LoadUIFile(extra, [&] { CEGUI::ImageManager::getSingleton().loadImageset(extra.c_str()); });
    // Frees resources in Ogre's "General" group that nothing outside the resource system refers
    // to. They stay declared and can be loaded again on demand.
    if (Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr())
        if (groups->resourceGroupExists("General"))
            groups->unloadUnreferencedResourcesInGroup("General");
    if (!m_guiSystem)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A scheme made for the language wins; without one the common scheme is used. The layout below
    // follows the same rule.
    std::string scheme = "TaharezLookSkin_" + language + ".scheme";
    if (!UIResourceExists(scheme))
        scheme = "TaharezLookSkin.scheme";
    LoadUIFile(scheme, [&] { CEGUI::SchemeManager::getSingleton().createFromFile(scheme.c_str()); });
    CEGUI::GUIContext& context = m_guiSystem->getDefaultGUIContext();
    // The first argument is only the label for the error log here, not a file that gets opened.
    // The same holds for the font and the tooltip below.
    LoadUIFile("MouseArrow", [&] { context.getMouseCursor().setDefaultImage("TaharezLook/MouseArrow"); });
    LoadUIFile("FontNormal", [&] { context.setDefaultFont("FontNormal"); });
    std::string layout = "Main_" + language + ".layout";
    if (!UIResourceExists(layout))
        layout = "Main.layout";
    // If the layout fails to load, the root window is left as it was. With no root at all,
    // FindWindow returns null for every path.
    LoadUIFile(layout,
               [&] { context.setRootWindow(CEGUI::WindowManager::getSingleton().loadLayoutFromFile(layout.c_str())); });
    // Needs the root window from the step before, whose children name the files to look for.
    LoadScreenLayouts();
    // Set after the scheme, which has to provide the tooltip's window type. Changing the type
    // makes CEGUI create a new tooltip object, so the times and size are set afterwards.
    LoadUIFile("TaharezLook/Tooltip", [&] {
        context.setDefaultTooltipType("TaharezLook/Tooltip");
        if (CEGUI::Tooltip* tooltip = context.getDefaultTooltipObject())
        {
            tooltip->setHoverTime(0.01f);
            // For CEGUI a display time of zero means the tooltip does not vanish by itself; it
            // stays until the mouse leaves or hide is called.
            tooltip->setDisplayTime(0.0f);
            tooltip->setMaxSize(CEGUI::USize(CEGUI::UDim(1.0f, 0.0f), CEGUI::UDim(1.0f, 0.0f)));
        }
    });
    // Has to follow LoadScreenLayouts, otherwise the windows from the separate files would keep
    // their untranslated texts.
    TextDirectory::Get()->LocalizeUILayout();
}

void UISystem::LoadScreenLayouts()
{
    // A screen whose windows live in a layout file of its own ("Dialog.layout"
    // for the root window "Dialog") gets that file's windows as its children.
    CEGUI::Window* root = FindWindow("root");
    if (!root)
        return;
    // The children are copied into a list first, so the loop below does not depend on the root's
    // child indices while windows are being loaded and moved.
    std::vector<CEGUI::Window*> screens;
    for (size_t i = 0; i < root->getChildCount(); ++i)
        screens.push_back(root->getChildAtIdx(i));
    // One listing serves all screens, which saves a walk through the resource locations for each
    // of them.
    const UIFileList layouts(".layout");
    for (CEGUI::Window* screen : screens)
    {
        const std::string file = std::string(screen->getName().c_str()) + ".layout";
        // Having no file of its own is normal for a screen; its windows are then those already in
        // the main layout.
        if (!layouts.Exists(file))
            continue;
        // Each file is loaded under its own guard, so a broken one costs only its own screen.
        // Children moved before an error stay with the screen.
        LoadUIFile(file, [&] {
            CEGUI::Window* loaded = CEGUI::WindowManager::getSingleton().loadLayoutFromFile(file.c_str());
            // Index 0 is taken each time because removing a child moves the others down. Three
            // children take three passes; counting an index upwards would skip every second one.
            while (loaded->getChildCount() > 0)
            {
                CEGUI::Window* child = loaded->getChildAtIdx(0);
                loaded->removeChild(child);
                screen->addChild(child);
            }
            // Only the emptied outer window is destroyed. CEGUI destroys a window's children along
            // with it, so this must come after they have been moved.
            CEGUI::WindowManager::getSingleton().destroyWindow(loaded);
        });
    }
}

// Makes a second tooltip beside the default one, with the same times and size limit. If its
// creation fails, m_leftAlignedTooltip keeps its earlier value.
void UISystem::CreateLeftAlignedTooltip()
{
    if (!m_guiSystem)
        return;
    LoadUIFile("Left Aligned Tooltip", [&] {
        CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow("TaharezLook/Tooltip-LeftAlignedText",
                                                                                  "Left Aligned Tooltip");
        // The cast is unchecked: the window type named above must be a tooltip type in the loaded
        // scheme.
        m_leftAlignedTooltip = static_cast<CEGUI::Tooltip*>(window);
        m_leftAlignedTooltip->setHoverTime(0.01f);
        m_leftAlignedTooltip->setDisplayTime(0.0f);
        m_leftAlignedTooltip->setMaxSize(CEGUI::USize(CEGUI::UDim(1.0f, 0.0f), CEGUI::UDim(1.0f, 0.0f)));
    });
}

// Each screen is handed over to RegisterScreen, which runs its Init and stores it in m_screens;
// the destructor deletes it. A new screen goes after the ones its Init looks up.
void UISystem::CreateScreens()
{
    // A screen's Init may only use the screens made before it.
    RegisterScreen(new UIMainMenu());
    RegisterScreen(new UIAlert());
    RegisterScreen(new UIBio());
    RegisterScreen(new UIBountyList());
    RegisterScreen(new UICentralMenu());
    RegisterScreen(new UICharGen());
    RegisterScreen(new UIChargeUp());
    RegisterScreen(new UICommandColony());
    RegisterScreen(new UICommandPlanet());
    RegisterScreen(new UICommandStation());
    RegisterScreen(new UICommandHeader());
    RegisterScreen(new UICommandResources());
    RegisterScreen(new UICommunicate());
    RegisterScreen(new UICommunicateResponse());
    RegisterScreen(new UIControlEdit());
    RegisterScreen(new UIControlSelect());
    RegisterScreen(new UICredits());
    RegisterScreen(new UICrosshairs());
    RegisterScreen(new UIDemo());
    RegisterScreen(new UIDialog());
    RegisterScreen(new UIDifficulty());
    RegisterScreen(new UIDistortion());
    RegisterScreen(new UIEnergyMeter());
    RegisterScreen(new UIEquipment());
    RegisterScreen(new UIFleet());
    RegisterScreen(new UIGalacticNews());
    RegisterScreen(new UIGalaxyView());
    RegisterScreen(new UIGalaxyViewControls());
    RegisterScreen(new UIGraphics());
    RegisterScreen(new UIHelp());
    RegisterScreen(new UIHint());
    RegisterScreen(new UIHoloChallenge());
    RegisterScreen(new UIIncomingMissile());
    RegisterScreen(new UILanding());
    RegisterScreen(new UILensFlare());
    RegisterScreen(new UILoad());
    RegisterScreen(new UIMessage());
    RegisterScreen(new UIMission());
    RegisterScreen(new UIMissionBrief());
    RegisterScreen(new UIMissionSummary());
    RegisterScreen(new UINewsHistory());
    RegisterScreen(new UINameTag());
    RegisterScreen(new UIObservatory());
    RegisterScreen(new UISceneIntro());
    RegisterScreen(new UIRadar());
    RegisterScreen(new UISave());
    RegisterScreen(new UIScanDetails());
    RegisterScreen(new UIScanner());
    RegisterScreen(new UISelection());
    RegisterScreen(new UIShieldMeter());
    RegisterScreen(new UIShip());
    RegisterScreen(new UIShipRepair());
    RegisterScreen(new UIShipSlots());
    RegisterScreen(new UIShop());
    RegisterScreen(new UISkillTree());
    RegisterScreen(new UISlideShow());
    RegisterScreen(new UISound());
    RegisterScreen(new UISpeedMeter());
    RegisterScreen(new UIStimBelt());
    RegisterScreen(new UIStoryText());
    RegisterScreen(new UITextMessage());
    RegisterScreen(new UITimeLine());
    RegisterScreen(new UIWeapon());
    RegisterScreen(new UIUsage());
}

// Walks the window tree from the given window downwards and notes those with a rendering surface
// of their own. Plain pointers are kept, so a noted window has to stay alive for as long as
// RefreshRenderingSurfaces may run. Calling it twice on the same tree would note the windows
// twice.
void UISystem::RegisterRenderingSurfaces(CEGUI::Window* window)
{
    if (!window)
        return;
    if (window->isUsingAutoRenderingSurface())
        m_renderingSurfaceWindows.push_back(window);
    for (size_t i = 0; i < window->getChildCount(); ++i)
        RegisterRenderingSurfaces(window->getChildAtIdx(i));
}

void UISystem::CreateSilverback()
{
    // Does nothing if one already exists or if Ogre is not running, so repeated calls do not
    // replace a live object.
    if (m_silverback || !Ogre::Root::getSingletonPtr())
        return;
    m_silverback = new Gorilla::Silverback();
    for (const char* atlas : kAtlases)
        LoadGorillaAtlas(atlas);
}

void UISystem::LoadGorillaAtlas(const std::string& name)
{
    // The atlas is stored in m_silverback, so CreateSilverback has to have succeeded first;
    // otherwise the call is reported and ignored.
    if (!m_silverback)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A missing or unreadable atlas is reported and the game runs on
    // without it: the holo screens on it then show nothing.
    try
    {
        m_silverback->LoadAtlas(name, Ogre::RGN_DEFAULT);
    }
    catch (const Ogre::Exception& error)
    {
        GAME_ASSERT_FAIL();
        LogErr("UISystem::LoadGorillaAtlas: cannot load atlas \"" + name + "\": " + error.getDescription(), 3);
    }
}

// The pointer is cleared so that CreateSilverback can make a new one later and a second destroy
// does nothing.
void UISystem::DestroySilverback()
{
    delete m_silverback;
    m_silverback = nullptr;
}

// --- Per frame ---------------------------------------------------------------

void UISystem::Update(float dt)
{
    // Everything up to StopTimer is measured as "UI"; an early return added in between would leave
    // the timer running.
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    diagnostics->StartTimer("UI");
    if (m_guiSystem)
    {
        // CEGUI needs both calls: the system's pulse moves its animations, while the context's
        // pulse updates the windows and tooltip timing.
        m_guiSystem->injectTimePulse(dt);
        m_guiSystem->getDefaultGUIContext().injectTimePulse(dt);
    }
    // While the galaxy map is open, only the listed screens are updated; the radar, for example,
    // stands still. A new screen that must live on top of the map has to be added to that list.
    if (IsScreenActiveQuietly(UIScreen_GalaxyView))
    {
        for (int type : kGalaxyMapScreens)
            if (UIScreen* screen = FindScreen(type))
                screen->Update(dt);
    }
    else
    {
        // Entries are used without a null check. This relies on RegisterScreen storing only real
        // screens and on FindScreen not adding empty entries.
        for (auto& entry : m_screens)
            entry.second->Update(dt);
    }
    if (m_fadingOut)
        UpdateFadeOut();
    if (m_fadingIn)
        UpdateFadeIn();
    // Holds the last time the cursor was seen, so it stops advancing as soon as the cursor is
    // hidden.
    if (IsMouseCursorVisible())
        m_lastCursorTime = RealNow();
    diagnostics->StopTimer("UI");
}

void UISystem::DestroyGalaxyMapScene()
{
    // The cast is unchecked and relies on the map key: RegisterScreen files each screen under its
    // own GetType. FindScreen is used so that a missing map is no error.
    if (auto* galaxy = static_cast<UIGalaxyView*>(FindScreen(UIScreen_GalaxyView)))
        galaxy->GetGalaxyView3D().DestroyScene();
}

void UISystem::ReframeGalaxyMap()
{
    const auto* station = static_cast<const UICommandStation*>(FindScreen(UIScreen_CommandStation));
    // The view is left alone while the player is picking a target, since reframing would move the
    // map under the choice.
    if (station && station->IsPickingTarget())
        return;
    if (auto* galaxy = static_cast<UIGalaxyView*>(FindScreen(UIScreen_GalaxyView)))
        galaxy->GetGalaxyView3D().FrameGalaxy(false, true);
}

bool UISystem::IsMissionShowPending() const
{
    const auto* missions = static_cast<const UIMission*>(FindScreen(UIScreen_Mission));
    return missions && missions->IsShowPending();
}

void UISystem::PostRender()
{
    if (auto* menu = static_cast<UIMainMenu*>(FindScreen(UIScreen_MainMenu)))
    {
        // The backdrop is closed first and only then is the postponed question taken up, so
        // HandleEscape runs with the backdrop already closed.
        menu->CloseBackdrop();
        if (menu->TakeAskAfterBackdrop())
            HandleEscape();
    }
    if (auto* slideShow = static_cast<UISlideShow*>(FindScreen(UIScreen_SlideShow)))
        slideShow->Close();
}

// --- Registry ----------------------------------------------------------------

UIScreen* UISystem::FindScreen(int type) const
{
    // Uses find and not the index operator, which would add a null entry for an unknown type and
    // break the loops that update or lay out all screens.
    auto found = m_screens.find(type);
    return found == m_screens.end() ? nullptr : found->second;
}

// For callers that may run before the screens exist: a missing screen simply counts as inactive,
// without the report that IsScreenActive makes.
bool UISystem::IsScreenActiveQuietly(int type) const
{
    UIScreen* screen = FindScreen(type);
    return screen && screen->IsActive();
}

// The reporting lookup, for callers that expect the screen to be there. It can still return null,
// so the result has to be checked.
UIScreen* UISystem::GetScreen(int type) const
{
    UIScreen* screen = FindScreen(type);
    if (!screen)
        GAME_ASSERT_FAIL();
    return screen;
}

// Takes ownership of the screen. A null argument is reported and ignored.
void UISystem::RegisterScreen(UIScreen* screen)
{
    if (!screen)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Init runs before the screen enters the map, so during it a lookup finds the screens
    // registered earlier but not this one.
    screen->Init();
    UIScreen*& slot = m_screens[screen->GetType()];
    // A second screen of the same type is reported and the newer one wins; the older one is
    // deleted. The same pointer registered again is kept, because deleting it would leave a
    // dangling entry.
    if (slot && slot != screen)
    {
        GAME_ASSERT_FAIL();
        delete slot;
    }
    slot = screen;
}

bool UISystem::IsScreenActive(int type) const
{
    UIScreen* screen = GetScreen(type);
    return screen && screen->IsActive();
}

void UISystem::SetScreenActive(int type, bool show, bool runHooks, bool guardSameTime)
{
    // Before the UI is up (and in worlds without one) there are no screens.
    if (!m_guiSystem)
        return;
    // The guard applies to opening only; closing is never held back and does not touch
    // m_lastShowTime.
    if (show && guardSameTime)
    {
        // One key press opens at most one screen per clock value.
        const float now = RealNow();
        // Exact comparison is meant here. After a guarded opening at 12.5, another at 12.5 is
        // dropped and one at 12.52 goes through.
        if (now == m_lastShowTime)
            return;
        m_lastShowTime = now;
    }
    if (UIScreen* screen = GetScreen(type))
        screen->SetActive(show, runHooks);
}

void UISystem::ToggleScreen(int type, bool guardSameTime)
{
    // Reads the present state and asks for the opposite. With the guard on, a toggle that would
    // open may be refused, while one that would close is not.
    if (UIScreen* screen = GetScreen(type))
        SetScreenActive(type, !screen->IsActive(), true, guardSameTime);
}

void UISystem::ShowScreen(int type, bool show, bool runHooks)
{
    SetScreenActive(type, show, runHooks);
}

// Goes straight to the screen, without the check for a GUI system in SetScreenActive, so closing a
// screen that does not exist is reported.
void UISystem::CloseScreen(int type, bool runHooks)
{
    if (UIScreen* screen = GetScreen(type))
        screen->SetActive(false, runHooks);
}

bool UISystem::IsScreenSlidingOut(int type) const
{
    const UIScreen* screen = GetScreen(type);
    return screen && screen->IsSlidingOut();
}

void UISystem::OpenCommandScreen(int type, MID mid)
{
    // Only these three types can be opened for a particular object; another type is reported and
    // nothing opens.
    switch (type)
    {
    case UIScreen_CommandColony:
        if (UICommandColony* colony = GetScreen<UICommandColony>())
            colony->ShowPlanetColony(mid);
        break;
    case UIScreen_CommandPlanet:
        if (UICommandPlanet* planet = GetScreen<UICommandPlanet>())
            planet->OpenForPlanet(mid);
        break;
    case UIScreen_CommandStation:
        if (UICommandStation* station = GetScreen<UICommandStation>())
            station->OpenForStation(mid);
        break;
    default:
        GAME_ASSERT_FAIL();
    }
}

bool UISystem::OpenShop(const Person* vendor)
{
    UIShop* shop = GetScreen<UIShop>();
    if (!shop)
        return false;
    // The vendor has to be set before the items are counted, since the count is read for the
    // vendor just given. If it is zero the shop stays closed, the result is false, and the new
    // vendor remains set.
    shop->SetVendor(vendor);
    if (shop->GetItemCount() <= 0)
        return false;
    shop->SetActive(true, true);
    return true;
}

void UISystem::ShowOK(const std::string& text, const std::string& colour, const std::string& caption)
{
    if (UIDialog* dialog = GetScreen<UIDialog>())
        dialog->ShowOK(text, colour, caption);
}

void UISystem::ShowImageDialog(const std::string& text, const std::string& image, const std::string& colour,
                               const std::string& caption)
{
    if (UIDialog* dialog = GetScreen<UIDialog>())
        dialog->ShowImageDialog(text, image, colour, caption);
}

void UISystem::ShowRuneDialog(const std::string& rune)
{
    if (UIDialog* dialog = GetScreen<UIDialog>())
        dialog->ShowRune(rune);
}

void UISystem::ShowPromotionDialog()
{
    if (UIDialog* dialog = GetScreen<UIDialog>())
        dialog->ShowPromotion();
}

void UISystem::ShowFactionDefeatedDialog(int faction)
{
    if (UIDialog* dialog = GetScreen<UIDialog>())
        dialog->ShowFactionDefeated(faction);
}

void UISystem::DelayDialogInput()
{
    if (UIDialog* dialog = GetScreen<UIDialog>())
        dialog->DelayInput();
}

void UISystem::PingObject(MID mid)
{
    // Marks the object on the radar and selects it. The two steps are independent, so one still
    // works if the other screen is missing.
    if (UIRadar* radar = GetScreen<UIRadar>())
        radar->SetMarkedMobile(mid);
    if (UISelection* selection = GetScreen<UISelection>())
        selection->SetTarget(mid, false);
}

void UISystem::OpenCommunicationTargets()
{
    if (UICommunicate* communicate = GetScreen<UICommunicate>())
        communicate->OpenTargetList();
}

void UISystem::ShowScanDetails(MID mid)
{
    if (UIScanDetails* details = GetScreen<UIScanDetails>())
        details->ShowFor(mid, false);
}

// --- What the simulation shows on the HUD ------------------------------------

void UISystem::ShowNotice(const std::string& text, float seconds)
{
    UITextMessage::Show(text, seconds);
}

void UISystem::ShowHint(const std::string& text, float seconds)
{
    if (UIHint* hint = GetScreen<UIHint>())
        hint->SetText(text, seconds);
}

void UISystem::CancelHint(const std::string& text)
{
    UIHint::CancelHint(text);
}

std::string UISystem::InsertControlNames(const std::string& text, int control) const
{
    return UIHint::InsertControlNames(text, control);
}

void UISystem::AddSpeakerMessage(Mobile* speaker, const std::string& text, int priority, bool sceneBound)
{
    if (UIMessage* messages = GetScreen<UIMessage>())
        messages->AddMessage(speaker, ToCEGUIString(text), std::string(), priority, sceneBound);
}

void UISystem::RemoveSpeakerMessage(const std::string& text)
{
    // Clears the current message without comparing it with the text here, then removes the text
    // from the messages. DropSpeakerMessage does only the second step.
    if (UIMessage* messages = GetScreen<UIMessage>())
    {
        messages->ClearCurrentMessage();
        messages->RemoveMessage(ToCEGUIString(text));
    }
}

void UISystem::DropSpeakerMessage(const std::string& text)
{
    if (UIMessage* messages = GetScreen<UIMessage>())
        messages->RemoveMessage(ToCEGUIString(text));
}

void UISystem::FlashLowEnergy(float playTime)
{
    UIEnergyMeter::FlashLowEnergy(playTime);
}

void UISystem::AddDiffusedMissiles(int count)
{
    if (UIIncomingMissile* incoming = GetScreen<UIIncomingMissile>())
        incoming->AddDiffusedMissiles(count);
}

bool UISystem::TagObject(MID mid, const std::string& text)
{
    UINameTag* tag = GetScreen<UINameTag>();
    if (!tag)
        return false;
    // The last object tagged in a frame holds the tag.
    tag->SetTaggedMid(mid);
    // The tag screen need not accept the new object, so the text is written only if it did.
    // Otherwise the text of one object could end up on the tag of another.
    if (tag->IsTaggedMid(mid))
        tag->SetTagText(text);
    // True tells that there is a tag screen, not that this object holds the tag.
    return true;
}

void UISystem::RefreshWeapons()
{
    if (UIWeapon* weapons = GetScreen<UIWeapon>())
        weapons->Refresh();
}

void UISystem::SelectWeaponSlot(int slot, bool playSound)
{
    if (UIWeapon* weapons = GetScreen<UIWeapon>())
        weapons->SelectSlot(slot, playSound);
}

void UISystem::RefreshStimBelt()
{
    if (UIStimBelt* belt = GetScreen<UIStimBelt>())
        belt->Refresh();
}

void UISystem::SetInjectorMeter(float fraction)
{
    if (UIStimBelt* belt = GetScreen<UIStimBelt>())
        belt->SetInjectorMeter(fraction);
}

void UISystem::ShowSelectedBeltSlot()
{
    if (UIStimBelt* belt = GetScreen<UIStimBelt>())
        belt->UpdateIndicators();
}

void UISystem::UpdateBeltSlotCount()
{
    if (UIStimBelt* belt = GetScreen<UIStimBelt>())
        belt->LayoutBeltSlots();
}

void UISystem::UpdateItemCount(int slot)
{
    if (UIEquipment* equipment = GetScreen<UIEquipment>())
        equipment->UpdateItemCountInSlot(slot);
}

void UISystem::ShowSelectedShipSlot()
{
    if (UIShipSlots* slots = GetScreen<UIShipSlots>())
        slots->SetSelectedSlot();
}

MID UISystem::GetTarget() const
{
    // Objects leave scenes before the screens are made: the selection is looked for without a report.
    const auto* selection = static_cast<const UISelection*>(FindScreen(UIScreen_Selection));
    // Zero stands for no target, also while there is no selection screen.
    return selection ? selection->GetTarget() : 0;
}

bool UISystem::IsTargetPointerVisible() const
{
    const UISelection* selection = GetScreen<UISelection>();
    return selection && selection->IsPointerVisible();
}

void UISystem::ClearTarget()
{
    // Looked up quietly, unlike ResetSelection below, so it can be called before the screens
    // exist.
    if (auto* selection = static_cast<UISelection*>(FindScreen(UIScreen_Selection)))
        selection->ClearTarget();
}

void UISystem::ResetSelection()
{
    if (UISelection* selection = GetScreen<UISelection>())
        selection->Reset();
}

void UISystem::OnTargetKilled(Mobile* victim)
{
    if (UISelection* selection = GetScreen<UISelection>())
        selection->OnTargetKilled(victim);
}

void UISystem::RecordHit(MID victim)
{
    if (UISelection* selection = GetScreen<UISelection>())
        selection->RecordHit(victim);
}

void UISystem::ClearSceneCaptions()
{
    // Nothing is shown before the UI has made its screens.
    if (UISceneIntro* caption = HasScreens() ? GetScreen<UISceneIntro>() : nullptr)
        caption->Clear();
}

void UISystem::ShowSceneCaption(const std::string& text)
{
    // Asking HasScreens first avoids the report GetScreen would make. Without a caption screen the
    // text goes to the log, so it is not lost.
    if (UISceneIntro* caption = HasScreens() ? GetScreen<UISceneIntro>() : nullptr)
        caption->ShowCaption(text);
    else
        LogMsg("UISceneIntro::ShowCaption: " + text, 2);
}

void UISystem::ShowStoryText(const std::string& text, float seconds, float verticalPosition)
{
    if (UIStoryText* story = HasScreens() ? GetScreen<UIStoryText>() : nullptr)
        story->Show(ToCEGUIString(text), seconds, verticalPosition);
}

std::string UISystem::GetStoryText() const
{
    const UIStoryText* story = HasScreens() ? GetScreen<UIStoryText>() : nullptr;
    // An inactive story screen gives an empty string, even if it still holds an earlier text.
    return story && story->IsActive() ? std::string(story->GetText().c_str()) : std::string();
}

void UISystem::RemoveSceneBoundMessages()
{
    if (UIMessage* messages = GetScreen<UIMessage>())
        messages->RemoveSceneBoundMessages();
}

// The scanner keeps no rows while it is hidden.
bool UISystem::IsScannerShown() const
{
    const UIScanner* scanner = HasScreens() ? GetScreen<UIScanner>() : nullptr;
    return scanner && scanner->IsActive();
}

void UISystem::RefreshScanner()
{
    // IsScannerShown has already proved that the scanner exists, so the result of GetScreen is
    // used here without a check. The two methods below rely on the same thing.
    if (IsScannerShown())
        GetScreen<UIScanner>()->RefreshList();
}

void UISystem::AddToScanner(Mobile* mobile, Mobile* viewer)
{
    if (IsScannerShown())
        GetScreen<UIScanner>()->AddMobile(mobile, viewer);
}

void UISystem::RemoveFromScanner(Mobile* mobile)
{
    if (IsScannerShown())
        GetScreen<UIScanner>()->RemoveMobile(mobile);
}

// --- Pause counting ----------------------------------------------------------

void UISystem::PushPause(bool pauseSound)
{
    if (m_pauseCount < 0)
        GAME_ASSERT_FAIL();
    // Pauses nest, and only the step from 0 to 1 stops the clock. The sound choice of that first
    // call therefore holds; the one given by a nested call has no effect.
    if (++m_pauseCount == 1)
    {
        TimeSystem::Get()->SetPaused(true, pauseSound);
        // The root is shown so that whatever asked for the pause can be seen even if the UI was
        // hidden.
        SetRootVisible(true);
    }
}

void UISystem::PopPause()
{
    // A pop without a matching push is reported and the count put back to zero, so the next push
    // pauses again.
    if (m_pauseCount <= 0)
    {
        GAME_ASSERT_FAIL();
        m_pauseCount = 0;
        return;
    }
    // Time resumes only with the last pop: after two pushes, the first pop leaves 1 and the game
    // stays paused, the second reaches 0.
    if (--m_pauseCount == 0)
        TimeSystem::Get()->SetPaused(false, true);
}

// --- Mouse-taking screens ----------------------------------------------------

void UISystem::AddInteractiveScreen(UIScreen* screen)
{
    if (!screen)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A screen that does not take the mouse is reported but still added.
    if (!screen->TakesMouse())
        GAME_ASSERT_FAIL();
    // The newest screen goes to the front, where GetTopInteractiveScreen looks. The list does not
    // own the screens, so one must be removed before it is deleted.
    m_interactiveScreens.push_front(screen);
    // Only the step from no screen to one shows and centres the cursor; a second screen on top
    // leaves the mouse where the player has it.
    if (m_interactiveScreens.size() == 1)
    {
        SetCursorAndTooltipVisible(!m_cursorSuppressed);
        CenterMouse();
    }
    // A character must not keep walking or firing under an opened screen.
    Mobile* controlled = UniverseSystem::Get()->GetMobile(InputSystem::Get()->GetControlledMID());
    // The type check makes the cast valid. A ship under control, or none at all, is left alone.
    if (controlled && controlled->IsMobileType(MobileType_Person))
        ActionSystem::Get()->CancelActionRequests(static_cast<Person*>(controlled));
}

void UISystem::RemoveInteractiveScreen(UIScreen* screen)
{
    if (!screen || !screen->TakesMouse())
        GAME_ASSERT_FAIL();
    // Removes all entries for this screen, so one that was added twice is gone after a single
    // call. A screen not in the list changes nothing.
    m_interactiveScreens.remove(screen);
    if (m_interactiveScreens.empty())
        SetCursorAndTooltipVisible(false);
}

UIScreen* UISystem::GetTopInteractiveScreen() const
{
    return m_interactiveScreens.empty() ? nullptr : m_interactiveScreens.front();
}

bool UISystem::IsMouseCursorVisible() const
{
    // This is what CEGUI has set on its cursor, so suppression and a hidden root are already
    // reflected in it.
    return m_guiSystem && m_guiSystem->getDefaultGUIContext().getMouseCursor().isVisible();
}

bool UISystem::IsMouseCaptured() const
{
    const bool visible = IsMouseCursorVisible();
    // The answer is the cursor's visibility alone; the two checks only report a state that does
    // not fit. A visible cursor needs a mouse-taking screen or the mission brief, and a
    // mouse-taking screen under a visible root needs a cursor, apart from the three screens
    // excepted below.
    if (visible && m_interactiveScreens.empty() && !IsScreenActiveQuietly(UIScreen_MissionBrief))
        GAME_ASSERT_FAIL();
    if (!visible && IsRootVisibleQuietly() && !m_interactiveScreens.empty() &&
        !IsScreenActiveQuietly(UIScreen_CharGen) && !IsScreenActiveQuietly(UIScreen_MissionBrief) &&
        !IsScreenActiveQuietly(UIScreen_TimeLine))
        GAME_ASSERT_FAIL();
    return visible;
}

// Sets the cursor and the default tooltip together and ignores suppression. Callers that must
// respect it go through SetMouseCursorVisible or check the flag themselves.
void UISystem::SetCursorAndTooltipVisible(bool show)
{
    if (!m_guiSystem)
        return;
    CEGUI::GUIContext& context = m_guiSystem->getDefaultGUIContext();
    context.getMouseCursor().setVisible(show);
    if (CEGUI::Tooltip* tooltip = context.getDefaultTooltipObject())
    {
        tooltip->setEnabled(show);
        // Disabling only keeps new tooltips from opening; one already on show has to be hidden as
        // well.
        if (!show)
            tooltip->hide();
    }
}

void UISystem::SetMouseCursorVisible(bool show)
{
    SetCursorAndTooltipVisible(show && !m_cursorSuppressed);
}

void UISystem::SetMouseCursorSuppressed(bool suppress)
{
    // The flag is stored first because SetMouseCursorVisible below reads it; the other way round,
    // lifting the suppression would leave the cursor hidden. The cursor comes back only if a
    // screen still needs the mouse.
    m_cursorSuppressed = suppress;
    if (suppress)
        SetCursorAndTooltipVisible(false);
    else if (!m_interactiveScreens.empty())
        SetMouseCursorVisible(true);
}

void UISystem::HideTooltip()
{
    if (!m_guiSystem)
        return;
    if (CEGUI::Tooltip* tooltip = m_guiSystem->getDefaultGUIContext().getDefaultTooltipObject())
        tooltip->hide();
}

// --- Root window and HUD groups ----------------------------------------------

CEGUI::Window* UISystem::FindWindow(const std::string& path)
{
    // Asks the CEGUI singleton and not m_guiSystem, so it needs no member state.
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    CEGUI::Window* root = system ? system->getDefaultGUIContext().getRootWindow() : nullptr;
    if (!root)
        return nullptr;
    // Paths are relative to the root, so the root cannot be found by the search below and gets a
    // name of its own.
    if (path == "root")
        return root;
    // CEGUI's getChild throws for an unknown path, so isChild is asked first. "Fade/InfoText"
    // means the child InfoText of the root's child Fade.
    return root->isChild(path.c_str()) ? root->getChild(path.c_str()) : nullptr;
}

bool UISystem::IsRootVisibleQuietly() const
{
    CEGUI::Window* root = FindWindow("root");
    return root && root->isVisible();
}

void UISystem::SetRootVisible(bool show)
{
    // Before the UI is up (and in worlds without one) there is nothing to show.
    if (!m_guiSystem)
        return;
    // The main menu and the slide show need the root to be seen, so hiding is refused while either
    // of them is active.
    if (!show && (IsScreenActiveQuietly(UIScreen_MainMenu) || IsScreenActiveQuietly(UIScreen_SlideShow)))
        return;
    CEGUI::Window* root = FindWindow("root");
    if (!root)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    root->setVisible(show);
    // Hiding the root takes the cursor with it. Showing it again brings the cursor back only if a
    // mouse-taking screen is open, and not while it is suppressed.
    if (!show)
        SetMouseCursorVisible(false);
    else if (!m_interactiveScreens.empty())
        SetMouseCursorVisible(true);
}

bool UISystem::IsRootVisible() const
{
    CEGUI::Window* root = FindWindow("root");
    if (!root)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The root's own flag; its ancestors are not asked.
    return root->isVisible();
}

void UISystem::SetScreensActive(std::initializer_list<int> types, bool show)
{
    // The time guard must be off here: the whole list is opened at practically one clock value,
    // and with the guard on the later ones could be dropped. The hooks are off as well.
    for (int type : types)
        SetScreenActive(type, show, false, false);
}

void UISystem::SetShipHUDVisible(bool show)
{
    // Showing and hiding are not mirror images. Showing opens these seven screens; hiding closes
    // them and also the windows that may have been opened over the flight view, which are not
    // reopened later.
    SetScreensActive({UIScreen_EnergyMeter, UIScreen_ShieldMeter, UIScreen_SpeedMeter, UIScreen_ShipSlots,
                      UIScreen_IncomingMissile, UIScreen_Selection, UIScreen_LensFlare},
                     show);
    if (show)
        return;
    SetScreensActive({UIScreen_Alert, UIScreen_Bio, UIScreen_BountyList, UIScreen_CentralMenu, UIScreen_ChargeUp,
                      UIScreen_Communicate, UIScreen_Crosshairs, UIScreen_Distortion, UIScreen_Message, UIScreen_Fleet,
                      UIScreen_Mission, UIScreen_Scanner, UIScreen_ScanDetails, UIScreen_Ship, UIScreen_Shop,
                      UIScreen_SkillTree, UIScreen_Hint, UIScreen_Usage, UIScreen_MissionSummary},
                     false);
}

void UISystem::SetHUDVisible(bool show)
{
    if (!m_guiSystem)
        return;
    StorySystem* story = StorySystem::Get();
    // During a dream sequence the HUD may not be shown, but hiding it still works.
    if (show && story->IsDreamSequenceActive())
        return;
    // Selection belongs to the ship group as well, so hiding either group closes it, whatever the
    // other one is doing.
    SetScreensActive({UIScreen_Radar, UIScreen_Selection, UIScreen_Weapon, UIScreen_NameTag}, show);
    if (show)
        return;
    SetScreensActive({UIScreen_Alert, UIScreen_Bio, UIScreen_BountyList, UIScreen_CentralMenu, UIScreen_ChargeUp,
                      UIScreen_Communicate, UIScreen_Crosshairs, UIScreen_Equipment, UIScreen_Message, UIScreen_Mission,
                      UIScreen_Scanner, UIScreen_ScanDetails, UIScreen_Ship, UIScreen_Shop, UIScreen_SkillTree,
                      UIScreen_Hint, UIScreen_Usage},
                     false);
    if (UIRadar* radar = GetScreen<UIRadar>())
        radar->SetMarkedMobile(0);
}

void UISystem::HideAllHUD()
{
    // Both groups are needed: Fleet is closed only by the ship call, Equipment and Radar only by
    // the other.
    SetShipHUDVisible(false);
    SetHUDVisible(false);
}

void UISystem::ClearMessages()
{
    if (UIMessage* messages = GetScreen<UIMessage>())
        messages->ClearQueue(true);
}

XmlElement UISystem::SaveState()
{
    // Just an empty element; no screen state is written, which is why LoadState ignores its
    // argument and merely hides the HUD.
    return XmlElement::Create("UISystem");
}

void UISystem::LoadState(const XmlElement&)
{
    if (HasScreens())
        HideAllHUD();
}

void UISystem::ResetState()
{
    if (HasScreens())
        ClearMessages();
}

// --- Rendering ---------------------------------------------------------------

void UISystem::AttachToSceneManager(Ogre::SceneManager* sceneManager)
{
    if (!sceneManager)
        return;
    // Removing first keeps a repeated attach from registering this object twice, which would draw
    // the UI twice in a frame. Ogre ignores the removal of a listener it does not know.
    sceneManager->removeRenderQueueListener(this);
    sceneManager->addRenderQueueListener(this);
}

void UISystem::DetachFromSceneManager(Ogre::SceneManager* sceneManager)
{
    if (sceneManager)
        sceneManager->removeRenderQueueListener(this);
}

void UISystem::SetUIRenderQueue(bool drawAfter)
{
    // The queue is set back to the default each time; drawAfter only chooses whether the UI is
    // drawn when that queue starts or when it ends.
    m_uiRenderQueue = kUIRenderQueue;
    m_drawAfterQueue = drawAfter;
}

void UISystem::FitScreensToAspectRatio(float aspect)
{
    for (auto& entry : m_screens)
        entry.second->FitToAspectRatio(aspect);
    // Kept after the screens have been fitted, so a screen that looks during the loop still sees
    // the old value.
    m_aspectRatio = aspect;
}

void UISystem::LayOutMainMenu(float width, float height)
{
    if (auto* menu = static_cast<UIMainMenu*>(FindScreen(UIScreen_MainMenu)))
        menu->UpdateLayout(width, height);
}

void UISystem::ForgetViewports()
{
    // Three screens keep viewports of their own and have to let go of them here. They are looked
    // up quietly, so this can run while the screens are missing.
    if (auto* menu = static_cast<UIMainMenu*>(FindScreen(UIScreen_MainMenu)))
        menu->ForgetViewports();
    if (auto* galaxy = static_cast<UIGalaxyView*>(FindScreen(UIScreen_GalaxyView)))
        galaxy->GetGalaxyView3D().ForgetViewport();
    if (auto* slides = static_cast<UISlideShow*>(FindScreen(UIScreen_SlideShow)))
        slides->ForgetViewport();
}

void UISystem::NotifyDisplaySizeChanged(float width, float height)
{
    if (CEGUI::System* system = CEGUI::System::getSingletonPtr())
        system->notifyDisplaySizeChanged(CEGUI::Sizef(width, height));
}

void UISystem::RefreshRenderingSurfaces()
{
    for (CEGUI::Window* window : m_renderingSurfaceWindows)
    {
        // Switching off and on makes CEGUI drop the window's surface and create a new one, whose
        // contents are then drawn afresh.
        window->setUsingAutoRenderingSurface(false);
        window->setUsingAutoRenderingSurface(true);
    }
}

void UISystem::renderQueueStarted(Ogre::uint8 queueGroupId, const Ogre::String& invocation, bool& skip)
{
    // Of this callback and renderQueueEnded only one acts, depending on m_drawAfterQueue. Ogre
    // names special passes such as shadow textures in the invocation, so requiring an empty name
    // keeps the UI out of them.
    if (!m_drawAfterQueue && queueGroupId == m_uiRenderQueue && invocation.empty())
        RenderUI();
}

void UISystem::renderQueueEnded(Ogre::uint8 queueGroupId, const Ogre::String& invocation, bool& repeat)
{
    if (m_drawAfterQueue && queueGroupId == m_uiRenderQueue && invocation.empty())
        RenderUI();
}

void UISystem::preViewportUpdate(const Ogre::RenderTargetViewportEvent& event)
{
    // Ogre calls this on the thread of control that then renders the viewport, so the queue
    // callbacks in between can rely on it. postViewportUpdate clears it again.
    m_currentViewport = event.source;
}

void UISystem::postViewportUpdate(const Ogre::RenderTargetViewportEvent& event)
{
    m_currentViewport = nullptr;
}

void UISystem::RenderUI()
{
    // The viewport is known only while the listened window is being updated. Scenes rendered to a
    // texture outside that time find null here and get no UI.
    if (!m_currentViewport || !m_guiSystem)
        return;
    m_lastRenderTime = RealNow();
    m_guiSystem->renderAllGUIContexts();
    // CEGUI replaced the camera's matrices and viewport; the later queue
    // groups of this frame still need them.
    Ogre::Camera* camera = m_currentViewport->getCamera();
    Ogre::RenderSystem* renderSystem = Ogre::Root::getSingleton().getRenderSystem();
    // The state can be restored only from a camera that has a viewport; without one the matrices
    // are left as CEGUI set them.
    if (camera && camera->getViewport() && renderSystem)
    {
        // CEGUI clips its windows with the scissor test. Left on, it would cut the following queue
        // groups to the last clip rectangle.
        renderSystem->setScissorTest(false);
        renderSystem->_setViewport(m_currentViewport);
        renderSystem->_setProjectionMatrix(camera->getProjectionMatrixRS());
        renderSystem->_setViewMatrix(camera->getViewMatrix(true));
    }
}

void UISystem::eventOccurred(const Ogre::String& eventName, const Ogre::NameValuePairList* parameters)
{
    // Ogre sends this after a lost graphics device is back. Textures that were drawn into have
    // lost their contents by then, so the window surfaces are made again. Other events are
    // ignored.
    if (eventName == "DeviceRestored")
        RefreshRenderingSurfaces();
}
