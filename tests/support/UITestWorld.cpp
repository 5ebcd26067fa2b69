/*
 * Runs the game's UI on CEGUI's null renderer, so that tests can drive screens without a window or
 * graphics. UITestWorld's constructors all lead to Start, which writes a layout into a temporary
 * folder, starts NullGUI with that folder first on its search path, makes the game's systems if
 * asked, and then loads the texts and initialises the UI. SmallLayout builds the usual layout from
 * bare screen windows, with parts copied out of the game's own layout. Afterwards tests move time
 * with Advance or Step. The UI has to be gone before NullGUI ends CEGUI, and the log goes last.
 */
#include "support/UITestWorld.h"

#include <fnmatch.h>
#include <unistd.h>

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Null/Renderer.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include <pugixml.hpp>

#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "support/TestSystems.h"
#include "core/TimeSystem.h"
#include "input/InputSystem.h"
#include "ui/GUISystemShutdown.h"
#include "ui/UISystem.h"
#include "ui/UISystemLogger.h"

namespace fs = boost::filesystem;

namespace
{
// The root window of every screen, by screen number (47 has none).
const char* const kScreenWindows[] = {"CharGen",
                                      "MainMenu",
                                      "Load",
                                      "Save",
                                      "Help",
                                      "Credits",
                                      "ControlSelect",
                                      "ControlEdit",
                                      "Graphics",
                                      "Sound",
                                      "Difficulty",
                                      "CentralMenu",
                                      "Mission",
                                      "Ship",
                                      "Equipment",
                                      "GalaxyView",
                                      "GalaxyViewControls",
                                      "Bio",
                                      "Communicate",
                                      "CommunicateResponse",
                                      "CommandColony",
                                      "CommandPlanet",
                                      "CommandStation",
                                      "CommandHeader",
                                      "CommandResources",
                                      "Scanner",
                                      "ScanDetails",
                                      "SkillTree",
                                      "Energy",
                                      "Shield",
                                      "Speed",
                                      "ShipSlots",
                                      "IncomingMissile",
                                      "Landing",
                                      "Distortion",
                                      "LensFlare",
                                      "Fleet",
                                      "ShipRepair",
                                      "Weapon",
                                      "Radar",
                                      "StimBelt",
                                      "ChargeUp",
                                      "Usage",
                                      "Selection",
                                      "Crosshairs",
                                      "BountyList",
                                      "",
                                      "Shop",
                                      "MissionBrief",
                                      "MissionSummary",
                                      "HoloChallenge",
                                      "GalacticNews",
                                      "NewsHistory",
                                      "Observatory",
                                      "Dialog",
                                      "TextMessage",
                                      "Alert",
                                      "SceneIntro",
                                      "Hint",
                                      "NameTag",
                                      "Message",
                                      "Demo",
                                      "StoryText",
                                      "TimeLine",
                                      "SlideShow"};

// The screens whose windows below their root are the game's own in the small
// layout too, and the windows beside the screens that they reach.
const char* const kGameScreenChildren[] = {
    "Energy",          "Shield",     "Speed",    "Selection",     "Crosshairs",  "Radar",
    "Weapon",          "ChargeUp",   "Message",  "StoryText",     "Hint",        "ShipSlots",
    "IncomingMissile", "NameTag",    "Usage",    "CentralMenu",   "Scanner",     "ScanDetails",
    "LensFlare",       "Distortion", "StimBelt", "HoloChallenge", "Communicate", "CommunicateResponse",
    "SceneIntro"};
// These are copied whole, with their own window element, whereas the screens above give only their
// children.
const char* const kGameRootWindows[] = {"OffscreenTargetIndicator", "ControlEditDialog"};

// The game's main layout.
const pugi::xml_document& GameLayout()
{
    // Parsed once, on first use, and then shared by each later lookup. If the file cannot be
    // opened the document stays empty, and GameWindowXml answers empty text.
    static pugi::xml_document document;
    static const bool loaded =
        document.load_file((std::string(TALMIREK_SOURCE_DIR) + "/media/cegui/Main.layout").c_str());
    (void)loaded;
    return document;
}

// The game layout's window below the root of that name, as text; with
// childrenOnly, its child windows only.
std::string GameWindowXml(const std::string& name, bool childrenOnly)
{
    // Only windows directly under the layout's root window are searched. With no match the node is
    // null, and printing it or its children writes nothing.
    const pugi::xml_node window =
        GameLayout().child("GUILayout").child("Window").find_child_by_attribute("Window", "name", name.c_str());
    std::ostringstream out;
    if (!childrenOnly)
        window.print(out, "", pugi::format_raw);
    else
        for (pugi::xml_node child : window.children("Window"))
            child.print(out, "", pugi::format_raw);
    return out.str();
}

// Finds files in the first of several folders that holds them.
class SearchPathProvider : public CEGUI::ResourceProvider
{
public:
    // The order of the folders is their priority.
    explicit SearchPathProvider(std::vector<std::string> folders) : m_folders(std::move(folders)) {}

    // The resource group plays no part in the search, so a file name must be enough to tell one
    // resource from another.
    void loadRawDataContainer(const CEGUI::String& filename, CEGUI::RawDataContainer& output,
                              const CEGUI::String& resourceGroup) override
    {
        for (const std::string& folder : m_folders)
        {
            // A folder without the file just passes the search on to the next one.
            std::ifstream in(folder + "/" + filename.c_str(), std::ios::binary);
            if (!in)
                continue;
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // One byte more than the file holds, for a closing zero that the size set below does
            // not count. The container takes over the array, and unloadRawDataContainer releases
            // it.
            auto* data = new CEGUI::uint8[bytes.size() + 1];
            std::copy(bytes.begin(), bytes.end(), data);
            data[bytes.size()] = 0;
            output.setData(data);
            output.setSize(bytes.size());
            return;
        }
        // Reached only when none of the folders has the file.
        throw CEGUI::FileIOException(CEGUI::String("no such file: ") + filename);
    }

    void unloadRawDataContainer(CEGUI::RawDataContainer& data) override { data.release(); }

    // Lists bare file names that match a shell pattern such as *.layout. A name present in two
    // folders is listed and counted twice, though loading it takes the first folder's file both
    // times.
    size_t getResourceGroupFileNames(std::vector<CEGUI::String>& out, const CEGUI::String& pattern,
                                     const CEGUI::String& resourceGroup) override
    {
        size_t found = 0;
        for (const std::string& folder : m_folders)
        {
            // A folder that cannot be opened sets the error, which ends its loop at once and adds
            // nothing.
            boost::system::error_code error;
            for (fs::directory_iterator it(folder, error), end; !error && it != end; ++it)
                if (fnmatch(pattern.c_str(), it->path().filename().string().c_str(), 0) == 0)
                {
                    out.push_back(it->path().filename().string().c_str());
                    ++found;
                }
        }
        return found;
    }

private:
    std::vector<std::string> m_folders;
};
}

struct NullGUI::Impl
{
    // CEGUI gets only a plain pointer to this, so it has to live as long as the CEGUI system.
    std::unique_ptr<SearchPathProvider> provider;
    // The game's logger, made here as the game makes it before CEGUI starts.
    std::unique_ptr<UISystemLogger> logger;
};

NullGUI::NullGUI(const std::vector<std::string>& folders, const std::string& logFile) : m_impl(new Impl)
{
    m_impl->provider = std::make_unique<SearchPathProvider>(folders);
    // CEGUI makes a default logger of its own if none exists when its system is created, so ours
    // has to come first. A logger that is already there is kept, and m_impl->logger then stays
    // null.
    if (!CEGUI::Logger::getSingletonPtr())
    {
        m_impl->logger = std::make_unique<UISystemLogger>();
        m_impl->logger->setLogFilename(logFile.c_str());
    }
    CEGUI::NullRenderer& renderer = CEGUI::NullRenderer::create();
    // Relative window sizes in the layouts are worked out against this size.
    renderer.setDisplaySize(CEGUI::Sizef(1024.0f, 768.0f));
    // The null arguments leave the XML parser and image codec to CEGUI's defaults and mean that
    // there is no script module.
    CEGUI::System::create(renderer, m_impl->provider.get(), nullptr, nullptr, nullptr, "", logFile.c_str());
}

NullGUI::~NullGUI()
{
    // Fetched first, because the system that knows the renderer is gone after the next call, while
    // the renderer itself must outlast that system.
    CEGUI::Renderer* renderer = CEGUI::System::getSingleton().getRenderer();
    DestroyGUISystem();
    CEGUI::NullRenderer::destroy(*static_cast<CEGUI::NullRenderer*>(renderer));
    // Kept until here so that messages written during the shutdown still have a logger.
    m_impl->logger.reset();
}

std::vector<std::string> NullGUI::GameFolders()
{
    const std::string stage = TALMIREK_STAGE_DIR;
    // The staged game folders come before CEGUI's installed ones, so a game file hides an
    // installed file of the same name.
    return {stage + "/media/cegui", stage + "/media/credits", stage + "/media/help", "/usr/share/cegui-0.8.7/looknfeel",
            "/usr/share/cegui-0.8.7/imagesets"};
}

// Writes a layout with one plain, hidden window per screen, so that a test carries only the
// contents it needs. An extra whose screenWindow matches no screen is silently left out.
std::string UITestWorld::SmallLayout(const std::vector<Extra>& extras)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GUILayout version=\"4\">\n"
                      "<Window type=\"DefaultWindow\" name=\"root\">"
                      "<Property name=\"Area\" value=\"{{0,0},{0,0},{1,0},{1,0}}\" />\n";
    for (const char* name : kScreenWindows)
    {
        // The empty entry only holds its number's place in the list.
        if (!*name)
            continue;
        // The area mixes relative and pixel parts: on the 1024 wide display the left edge is 0.2 *
        // 1024 + 7 = 211.8 and the right edge 0.6 * 1024 - 3 = 611.4, so code that ignores either
        // part gets a different width from 399.6.
        xml += std::string("<Window type=\"DefaultWindow\" name=\"") + name + "\">" +
               "<Property name=\"Area\" value=\"{{0.2,7},{0.1,0},{0.6,-3},{0.5,0}}\" />" +
               "<Property name=\"Visible\" value=\"false\" />";
        for (const char* gameScreen : kGameScreenChildren)
            if (std::string(gameScreen) == name)
                xml += GameWindowXml(name, true);
        // Extras follow any children taken from the game, in the order given, and several may name
        // the same screen. Their XML is pasted in as it is.
        for (const Extra& extra : extras)
            if (extra.screenWindow == name)
                xml += extra.xml;
        xml += "</Window>\n";
    }
    for (const char* name : kGameRootWindows)
        xml += GameWindowXml(name, false) + "\n";
    // The fade panel starts hidden and fully transparent. Its StoryText child may share its name
    // with the screen above, since CEGUI wants names to differ only among siblings.
    xml += "<Window type=\"TaharezLook/FadePanel\" name=\"Fade\">"
           "<Property name=\"Area\" value=\"{{0,0},{0,0},{1,0},{1,0}}\" />"
           "<Property name=\"Visible\" value=\"false\" /><Property name=\"Alpha\" value=\"0\" />"
           "<Window type=\"DefaultWindow\" name=\"InfoText\" /><Window type=\"DefaultWindow\" name=\"StoryText\" />"
           "</Window>\n</Window>\n</GUILayout>\n";
    return xml;
}

StagedGameFolder::StagedGameFolder()
{
    char cwd[4096];
    // If the current folder cannot be read, "." is kept and the destructor then stays where it is.
    m_oldCwd = getcwd(cwd, sizeof cwd) ? cwd : ".";
    // When this throws, the destructor does not run, which is right because the folder has not
    // changed.
    if (chdir((std::string(TALMIREK_STAGE_DIR) + "/bin/game").c_str()) != 0)
        throw std::runtime_error("no staged game folder");
}

StagedGameFolder::~StagedGameFolder()
{
    // A destructor should not throw, so a failure is only reported.
    if (chdir(m_oldCwd.c_str()) != 0)
        std::fprintf(stderr, "cannot return to %s\n", m_oldCwd.c_str());
}

UISystems::UISystems() : TestSystems(kAll) {}

UITestWorld::UITestWorld(const std::vector<Extra>& extras)
{
    Start(extras, "english", {});
}

// Uses systems that another world made and still owns, so this world creates neither a log nor
// systems of its own.
UITestWorld::UITestWorld(OverMadeSystems)
{
    Start({}, "english", {}, false);
}

// As above, but no small Main.layout is written, so the search goes on to the game's own folders
// for it.
UITestWorld::UITestWorld(GameLayoutOverMadeSystems)
{
    Start({}, "english", {}, false, true);
}

// Each pair is a file name and its text, written into the folder that is searched first.
UITestWorld::UITestWorld(const std::string& language, const std::vector<std::pair<std::string, std::string>>& files)
{
    Start({}, language, files);
}

// The steps depend on each other: the files and CEGUI must be ready before the UI's Init, and the
// language must be set before the texts are loaded.
void UITestWorld::Start(const std::vector<Extra>& extras, const std::string& language,
                        const std::vector<std::pair<std::string, std::string>>& files, bool makeSystems,
                        bool gameLayout)
{
    // Also creates the OptionSystem that the next statement uses. Without makeSystems, one has to
    // exist already.
    if (makeSystems)
        m_log = std::make_unique<InitialisedLog>();
    OptionSystem::Get()->m_language = language;
    if (!gameLayout)
        m_dir.Write("layout/Main.layout", SmallLayout(extras));
    // Written after the small layout, so an entry named Main.layout replaces it.
    for (const auto& [name, text] : files)
        m_dir.Write("layout/" + name, text);
    std::vector<std::string> folders = NullGUI::GameFolders();
    // Put in front so that the test's files win over the game's files of the same name.
    folders.insert(folders.begin(), m_dir.Path() + "/layout");
    m_gui = std::make_unique<NullGUI>(folders, m_dir.Path() + "/CEGUI.log");
    // TestSystems passes over systems that already exist, so the options and the log made above
    // stay m_log's to destroy.
    if (makeSystems)
        m_systems = std::make_unique<UISystems>();
    TextDirectory::Get()->Load();
    UISystem::Get()->Init();
}

UITestWorld::~UITestWorld()
{
    // The CEGUI system outlives the screens that point into it. Over systems
    // made by another world, the UI is made anew without screens for the
    // rest of that world's life.
    if (m_systems)
        m_systems.reset();
    else
    {
        UISystem::Destroy();
        UISystem::Create();
    }
    m_gui.reset();
    // Last, because it takes the log and the options away, which the systems and CEGUI may use
    // until they are gone. It is null over systems made elsewhere.
    m_log.reset();
}

UISystem& UITestWorld::UI() const
{
    return *UISystem::Get();
}

// The type is the screen's number, counted from 1 as in kScreenWindows.
UIScreen* UITestWorld::Screen(int type) const
{
    return UISystem::Get()->GetScreen(type);
}

void UITestWorld::UseGamepadAfterMouse() const
{
    // The input system takes input only once the game counts as initialised.
    TestSystems::FinishStartUp();
    OIS::MouseState mouse;
    InputSystem::Get()->mousePressed(OIS::MouseEvent(nullptr, mouse), OIS::MB_Left);
    // A second of game clock lies between the two events, so the pad's is clearly the later one.
    Advance(1.0f);
    OIS::JoyStickState pad;
    pad.mPOV[0].direction = OIS::Pov::South;
    InputSystem::Get()->povMoved(OIS::JoyStickEvent(nullptr, pad), 0);
}

void UITestWorld::Advance(float seconds) const
{
    // The clock takes at most a quarter second per frame.
    int milliseconds = static_cast<int>(seconds * 1000.0f + 0.5f);
    while (milliseconds > 0)
    {
        // Cut into steps the clock accepts in full: 0.6 seconds becomes 250, 250 and 100
        // milliseconds. The sum is rounded to the nearest millisecond beforehand, and zero or a
        // negative time does nothing.
        const int step = std::min(milliseconds, 250);
        TimeSystem::Get()->Advance(static_cast<uint32_t>(step));
        milliseconds -= step;
    }
}

// The clock may move in several steps, but the UI gets a single update with the whole time.
void UITestWorld::Step(float seconds) const
{
    Advance(seconds);
    UISystem::Get()->Update(seconds);
}

std::string UITestWorld::LogText() const
{
    // Empty over systems made elsewhere, where this world has no log of its own.
    return m_log ? m_log->Text() : std::string();
}

int UITestWorld::Asserts() const
{
    // Asks the running LogSystem and not m_log, so it also works over another world's systems; the
    // total then includes what was counted before this world began.
    return LogSystem::Get()->GetCountedAssertTotal();
}
