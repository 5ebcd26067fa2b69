/*
 * Keeps the game's folders and save files, and turns the running game into an XML document and
 * back. A save empties the delete queues, gathers scenes and then systems into one tree, and puts
 * it on disk through a temporary file. A load has two halves: RequestLoad checks the file and
 * remembers its path, then FinishPendingLoad, at once or after the current scene is deactivated,
 * clears the universe and reads the file in. InitFolders must run first, since the save paths are
 * built from the folders it sets. The yes-or-no file helpers report Boost's file-system errors and
 * answer false.
 */
#include "core/LoadSaveSystem.h"

#include <fcntl.h>
#include <stdio.h>

#include <unistd.h>

#include <boost/filesystem.hpp>

#include <cerrno>

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/StringUtil.h"
#include "platform/os/Os.h"

namespace fs = boost::filesystem;

namespace
{
// Reports a file-system error of one helper: an assertion at the helper's own
// site, then the error line "LoadSaveSystem::<helper> - <error text>".
bool Fail(const char* file, int line, const char* operation, const std::exception& error)
{
    ReportAssert(file, line);
    LogErr(std::string("LoadSaveSystem::") + operation + " - " + error.what(), 3);
    // The fixed false lets a helper report and fail in one return statement.
    return false;
}
// A macro, so that __FILE__ and __LINE__ are those of the helper that caught the error.
#define FILE_ERROR(operation, error) Fail(__FILE__, __LINE__, operation, error)

// For a base folder the system could not name: there is no path to create, so the text is shown
// and the process aborts.
[[noreturn]] void MissingFolder(const char* text)
{
    os::ShowFatalMessage(kGameTitle, text);
    std::abort();
}
}

LoadSaveSystem::LoadSaveSystem() = default;

LoadSaveSystem::~LoadSaveSystem() = default;

// Creates one of the game's own folders; a folder that cannot be made or
// written to ends the game with a message instead of losing the log and saves.
void LoadSaveSystem::RequireFolder(const std::string& path)
{
    CreateDirectory(path);
    // CreateDirectory also answers false for a folder that was there before, so its result is
    // ignored and the folder itself is tested.
    if (!boost::filesystem::is_directory(path) || access(path.c_str(), W_OK) != 0)
    {
        os::ShowFatalMessage(kGameTitle, "Cannot create or write to the folder '" + path + "'.  Exiting.");
        os::ExitProcess(1);
    }
}

// Sets the three folder members, each only after its base is known: the settings folder lies
// inside the documents one. GetSavedGamesFolder builds on m_documentsFolder, so its result is
// meaningful only after this call.
void LoadSaveSystem::InitFolders()
{
    const std::string localData = os::GetLocalDataFolder();
    if (localData.empty())
        MissingFolder("Cannot find Application Data folder.  Exiting.");
    m_localAppDataFolder = localData + "/" + kGameTitle;
    RequireFolder(m_localAppDataFolder);

    const std::string documents = os::GetDocumentsFolder();
    if (documents.empty())
        MissingFolder("Cannot find Documents folder.  Exiting.");
    m_documentsFolder = documents + "/" + kGameTitle;
    RequireFolder(m_documentsFolder);

    m_settingsFolder = m_documentsFolder + "/Settings";
    RequireFolder(m_settingsFolder);
}

std::string LoadSaveSystem::GetSavedGamesFolder() const
{
    return m_documentsFolder + "/Saved Games";
}

// Lists the plain files of the saves folder, whatever their extension, in the order the directory
// yields them, which is not sorted. An error midway is reported and the entries gathered until
// then are returned.
std::list<LoadSaveSystem::SaveFileEntry> LoadSaveSystem::GetSaveFileList()
{
    std::list<SaveFileEntry> entries;
    CreateDirectory(m_documentsFolder);
    const std::string folder = GetSavedGamesFolder();
    CreateDirectory(folder);
    if (!DirectoryExists(folder))
    {
        GAME_ASSERT_FAIL();
        return entries;
    }
    try
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        {
            if (fs::is_directory(entry.status()))
                continue;
            SaveFileEntry save;
            save.fileName = entry.path().filename().string();
            save.lastWriteTime = static_cast<int64_t>(fs::last_write_time(entry.path()));
            save.size = static_cast<uint32_t>(fs::file_size(entry.path()));
            entries.push_back(save);
        }
    }
    catch (const fs::filesystem_error& error)
    {
        FILE_ERROR("GetSaveFileList", error);
    }
    return entries;
}

// Gives bare file names without the folder, so callers put the path in front again. Subfolders are
// left out, and a file-system error ends the list early.
std::list<std::string> LoadSaveSystem::ListFiles(const std::string& folder)
{
    std::list<std::string> names;
    if (!DirectoryExists(folder))
    {
        GAME_ASSERT_FAIL();
        return names;
    }
    try
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (!fs::is_directory(entry.status()))
                names.push_back(entry.path().filename().string());
    }
    catch (const fs::filesystem_error& error)
    {
        FILE_ERROR("ListFiles", error);
    }
    return names;
}

// Tests one path component, not a path: both slashes are refused, so "a/b" fails while "slot 1"
// passes. The names "." and ".." pass here, and ResolveSavePath refuses them itself.
bool LoadSaveSystem::IsValidFileName(const std::string& name)
{
    if (name.empty() || name[0] == ' ')
        return false;
    // Read as unsigned, so the bytes of UTF-8 letters count as 128 and up and are not mistaken for
    // control codes.
    for (unsigned char c : name)
    {
        // Codes 1 to 31; an embedded NUL (which a C path would cut) too.
        if (c <= 31)
            return false;
        if (std::string("<>:\"/\\|*").find(static_cast<char>(c)) != std::string::npos)
            return false;
    }
    return true;
}

// Brings the demo saves that come with the media folder into the player's saves folder.
void LoadSaveSystem::CopyDemoSaves()
{
    CreateDirectory(m_documentsFolder);
    const std::string saved = GetSavedGamesFolder();
    CreateDirectory(saved);
    if (!DirectoryExists(saved))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::string source = kMediaFolder + "spreadsheet";
    for (const std::string& name : ListFiles(source))
    {
        // A demo save that is already there is left alone, so a later run does not replace a file
        // the player has saved over.
        if (!StartsWith(name, "demo_") || FileExists(saved + "/" + name))
            continue;
        if (!FileCopy(source + "/" + name, saved + "/" + name, false))
            GAME_ASSERT_FAIL();
    }
}

// Adds the extension unless the name has it in any letter case: "slot1" becomes "slot1.xml",
// "Slot1.XML" stays, and "my.save" becomes "my.save.xml".
std::string LoadSaveSystem::MakeSavePath(const std::string& name) const
{
    std::string path = GetSavedGamesFolder() + "/" + name;
    if (!EndsWith(ToLower(path), ".xml"))
        path += ".xml";
    return path;
}

// The name is checked first, so a refused name is answered without touching the disk.
bool LoadSaveSystem::SaveFileExists(const std::string& name) const
{
    return IsValidFileName(name) && FileExists(MakeSavePath(name));
}

bool LoadSaveSystem::DeleteSaveFile(const std::string& name)
{
    const std::string path = MakeSavePath(name);
    if (!FileExists(path))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return DeleteFile(path);
}

// May return before the load has happened: with a scene active, RequestLoad leaves the rest to
// RunPendingLoad.
void LoadSaveSystem::LoadGame(const std::string& path, bool flag)
{
    RequestLoad(path, flag);
}

// True for a folder of that name too. An error while looking, such as a parent that may not be
// searched, is reported and counts as absent.
bool LoadSaveSystem::FileExists(const std::string& path)
{
    try
    {
        return fs::exists(path);
    }
    catch (const fs::filesystem_error& error)
    {
        return FILE_ERROR("FileExists", error);
    }
}

bool LoadSaveSystem::DirectoryExists(const std::string& path)
{
    try
    {
        return fs::exists(path);
    }
    catch (const fs::filesystem_error& error)
    {
        return FILE_ERROR("DirectoryExists", error);
    }
}

// Makes missing parent folders as well. True means that a folder was made now; false means either
// that it existed before or that an error was reported, so callers look at the folder afterwards.
bool LoadSaveSystem::CreateDirectory(const std::string& path)
{
    try
    {
        return fs::create_directories(path);
    }
    catch (const fs::filesystem_error& error)
    {
        return FILE_ERROR("CreateDirectory", error);
    }
}

// Moves a file without replacing another: an existing target makes it fail, which is why AutoSave
// clears the target beforehand.
bool LoadSaveSystem::RenameFile(const std::string& from, const std::string& to)
{
    try
    {
        // The new name must not exist yet: refuse atomically where the file
        // system can, else test first.
        if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        // Copied at once, because later library calls may change errno.
        const int error = errno;
        // These two codes are how a file system or kernel without support for the flag answers,
        // and they lead to the slower test below. Others, such as EEXIST for a taken name, are
        // real failures and go to the handler.
        if (error != EINVAL && error != ENOSYS)
            throw fs::filesystem_error("rename", from, to,
                                       boost::system::error_code(error, boost::system::system_category()));
        // Looks at the name itself and not at what a link points to, so a dangling symbolic link
        // also counts as taken.
        if (fs::exists(fs::symlink_status(to)))
            throw fs::filesystem_error("rename", from, to,
                                       boost::system::errc::make_error_code(boost::system::errc::file_exists));
        fs::rename(from, to);
        return true;
    }
    catch (const fs::filesystem_error& error)
    {
        return FILE_ERROR("RenameFile", error);
    }
}

// Also answers false, without a report, when there was nothing to delete.
bool LoadSaveSystem::DeleteFile(const std::string& path)
{
    try
    {
        return fs::remove(path);
    }
    catch (const fs::filesystem_error& error)
    {
        return FILE_ERROR("DeleteFile", error);
    }
}

// Without overwrite an existing target is an error: it is reported, the file stays as it was and
// the answer is false.
bool LoadSaveSystem::FileCopy(const std::string& from, const std::string& to, bool overwrite)
{
    try
    {
        fs::copy_file(from, to, overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none);
        return true;
    }
    catch (const fs::filesystem_error& error)
    {
        return FILE_ERROR("FileCopy", error);
    }
}

// ---------------------------------------------------------------------------
// The save-game document and the load procedure.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <vector>

#include "core/DemoSystem.h"
#include "core/Mobile.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UniverseSystem.h"
#include "input/InputSystem.h"
#include "render/CameraSystem.h"
#include "story/IntroSystem.h"
#include "travel/WormholeSystem.h"
#include "sound/SoundSystem.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"

namespace
{
// One system of the save document: what writes its element, what reads it
// back and what returns it to its state before any game. Empty entries
// belong to systems that keep nothing yet.
struct SavedSystem
{
    // Both the element's name in the save and the key that LoadSystems matches with kLoadOrder, so
    // the spelling must agree in both lists.
    const char* name;
    std::function<XmlElement()> save;
    // Also called with an empty element when the save has none for this system, so a loader has to
    // cope with absent fields.
    std::function<void(const XmlElement&)> load;
    std::function<void()> reset;
};

// The table is built at the first call, and its order is the order of writing and resetting. Its
// functions look the systems up with Get() each time they run, so it holds no pointer that could
// outlive a system.
const std::vector<SavedSystem>& SavedSystems()
{
    static const std::vector<SavedSystem> systems = {
        {"AccomplishmentsSystem", nullptr, nullptr, nullptr},
        {"AlienInvasionSystem", nullptr, nullptr, nullptr},
        {"BattleSimSystem", nullptr, nullptr, nullptr},
        {"BulletSystem", nullptr, nullptr, nullptr},
        {"CameraSystem", [] { return CameraSystem::Get()->SaveState(); },
         [](const XmlElement& e) { CameraSystem::Get()->LoadState(e); }, [] { CameraSystem::Get()->SetWatchedMID(0); }},
        {"ColonySystem", nullptr, nullptr, nullptr},
        {"CommandSystem", nullptr, nullptr, nullptr},
        {"ConversationSystem", nullptr, nullptr, nullptr},
        {"DropShipSystem", nullptr, nullptr, nullptr},
        {"EventSystem", nullptr, nullptr, nullptr},
        {"ExplosionSystem", nullptr, nullptr, nullptr},
        {"FactionSystem", nullptr, nullptr, nullptr},
        {"FleetSystem", nullptr, nullptr, nullptr},
        {"FlightSystem", nullptr, nullptr, nullptr},
        {"InputSystem", [] { return InputSystem::Get()->SaveState(); },
         [](const XmlElement& e) { InputSystem::Get()->LoadState(e); },
         [] { InputSystem::Get()->SetControlledMID(0); }},
        {"IntroSystem", [] { return IntroSystem::Get()->SaveState(); },
         [](const XmlElement& e) { IntroSystem::Get()->LoadState(e); }, [] { IntroSystem::Get()->Reset(); }},
        {"JumpSystem", nullptr, nullptr, nullptr},
        {"LoadSaveSystem", [] { return LoadSaveSystem::Get()->SaveState(); },
         [](const XmlElement& e) { LoadSaveSystem::Get()->LoadState(e); },
         [] { LoadSaveSystem::Get()->ResetSaveGameNumber(); }},
        {"MissionSystem", nullptr, nullptr, nullptr},
        {"NewsSystem", nullptr, nullptr, nullptr},
        {"PathSystem", nullptr, nullptr, nullptr},
        {"PirateSystem", nullptr, nullptr, nullptr},
        {"SkillSystem", nullptr, nullptr, nullptr},
        {"SoundSystem",
         [] { return SoundSystem::Get() ? SoundSystem::Get()->SaveState() : XmlElement::Create("SoundSystem"); },
         [](const XmlElement& e) {
             // The sound system may be absent. A save then gets an empty element, and loading and
             // resetting leave sound alone.
             if (SoundSystem::Get())
                 SoundSystem::Get()->LoadState(e);
         },
         [] {
             if (SoundSystem::Get())
                 SoundSystem::Get()->ResetGroupVolumeScales();
         }},
        {"StoryCamSystem", nullptr, nullptr, nullptr},
        {"StorySystem", nullptr, nullptr, nullptr},
        {"StrategySystem", nullptr, nullptr, nullptr},
        {"TimeSystem", [] { return TimeSystem::Get()->SaveState(); },
         [](const XmlElement& e) { TimeSystem::Get()->LoadState(e); }, [] { TimeSystem::Get()->SetGameTime(0.0f); }},
        {"TacticSystem", nullptr, nullptr, nullptr},
        {"TutorialSystem", nullptr, nullptr, nullptr},
        {"UISystem", nullptr, nullptr, nullptr},
        {"WormholeSystem", [] { return WormholeSystem::Get()->SaveState(); },
         [](const XmlElement& e) { WormholeSystem::Get()->LoadState(e); }, [] { WormholeSystem::Get()->Reset(); }},
    };
    return systems;
}

// The order in which a load reads the system elements back; the HUD is
// hidden before the last three.
const char* const kLoadOrder[] = {"AccomplishmentsSystem", "AlienInvasionSystem", "BattleSimSystem", "ColonySystem",
                                  "CommandSystem",         "ConversationSystem",  "DropShipSystem",  "EventSystem",
                                  "FactionSystem",         "FleetSystem",         "IntroSystem",     "JumpSystem",
                                  "LoadSaveSystem",        "MissionSystem",       "NewsSystem",      "PathSystem",
                                  "PirateSystem",          "SkillSystem",         "SoundSystem",     "StoryCamSystem",
                                  "StorySystem",           "StrategySystem",      "TimeSystem",      "TacticSystem",
                                  "TutorialSystem",        "WormholeSystem",      "CameraSystem",    "InputSystem"};

// Cuts a name from outside to at most 999 bytes, which bounds the length of the log line it goes
// into.
std::string Narrow(const std::string& name)
{
    return name.substr(0, 999);
}

// Waits until the file's data has reached the disk. A descriptor opened for reading is enough for
// fsync on Linux.
bool SyncFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    // The result is taken before the close, so the descriptor is released on success and failure
    // alike.
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
}

// Turns what a caller calls a save into its full path, and sets path only on success. It accepts
// the initial game's name or path, a full path in the saves folder or a bare name. A path it
// produced resolves to itself, which lets AutoSave and RequestLoad hand resolved paths to methods
// that resolve again.
bool LoadSaveSystem::ResolveSavePath(const std::string& name, std::string& path) const
{
    const OptionSystem* options = OptionSystem::Get();
    if (options && !name.empty() &&
        (name == options->initial_game_savefile_path || name == options->initial_game_savefile))
    {
        // The initial game may lie outside the saves folder, so its configured path is taken as it
        // is, without the name checks below.
        path = options->initial_game_savefile_path;
        return true;
    }
    const std::string folder = GetSavedGamesFolder() + "/";
    // For a path that starts with the saves folder only the rest is checked: ".../Saved
    // Games/slot1.xml" leaves "slot1.xml". A path to another place keeps its slashes and is
    // refused by IsValidFileName.
    const std::string leaf = StartsWith(name, folder) ? name.substr(folder.size()) : name;
    if (!IsValidFileName(leaf) || leaf == "." || leaf == "..")
    {
        LogErr("LoadSaveSystem: refused save name \"" + Narrow(name) + "\"", 2);
        return false;
    }
    path = MakeSavePath(leaf);
    return true;
}

// Returns 0 on success, otherwise the error code of WriteXMLToFile. The delete queues are run
// before the tree is built, so the state written is the one after those deletions.
int LoadSaveSystem::SaveGame(const std::string& name)
{
    LogMsg("LoadSaveSystem::SaveGame: " + Narrow(name), 2);
    CreateDirectory(m_documentsFolder);
    CreateDirectory(GetSavedGamesFolder());
    XmlElement root = XmlElement::Create("savegame");

    // Objects on their way out are never saved.
    UniverseSystem* universe = UniverseSystem::Get();
    for (Scene* scene : universe->GetAllScenes())
        scene->ProcessDeleteQueue(0.0f, true);
    SceneSystem::Get()->GetVoidScene()->ProcessDeleteQueue(0.0f, true);
    SceneSystem::Get()->DeletePendingScenes();

    // CheckSaveFile compares this number before a load, so it has to change when the layout of the
    // document does.
    WriteInt(root, "file_version", kFileVersion);
    SaveScenes(root);
    SaveSystems(root);
    return WriteXMLToFile(root, name);
}

// Writes the MID counter, the dynamic stations and then the state of each landscape, station and
// stellar scene as direct children of the root, where LoadScenes looks for them.
void LoadSaveSystem::SaveScenes(XmlElement& root)
{
    WriteMID(root, "next_MID", Mobile::GetNextMID());
    UniverseSystem* universe = UniverseSystem::Get();
    XmlElement stations = universe->SaveDynamicStations();
    root.AttachChild(stations);
    // Generic over the list type, so the three getters need not return the same container. The tag
    // must be one that LoadScenes knows, since it tells the kind of scene from it.
    auto saveAll = [&root](const auto& scenes, const char* tag) {
        for (Scene* scene : scenes)
        {
            XmlElement state = scene->SaveState(tag);
            root.AttachChild(state);
        }
    };
    saveAll(universe->GetLandscapes(), "landscape");
    saveAll(universe->GetStations(), "station");
    saveAll(universe->GetStellars(), "stellar");
}

void LoadSaveSystem::SaveSystems(XmlElement& root)
{
    for (const SavedSystem& system : SavedSystems())
    {
        // A system without a save function still gets an empty element under its name, so the
        // document has one for each row of the table.
        XmlElement e = system.save ? system.save() : XmlElement::Create(system.name);
        root.AttachChild(e);
    }
}

// Writes beside the target and renames at the end, so an earlier save of that name stays whole
// until the new one is complete. Returns 0 for success, 16 for a refused name, 17 when the sync or
// the rename fails, and otherwise the writer's own code.
int LoadSaveSystem::WriteXMLToFile(const XmlElement& root, const std::string& name)
{
    std::string path;
    if (!ResolveSavePath(name, path))
    {
        GAME_ASSERT_FAIL();
        return 16;
    }
    // In the target's own folder, so that the rename stays within one file system and can swap the
    // files in one step.
    const std::string temporary = path + ".tmp";
    int code = xmlp::WriteDocument(root, temporary);
    // The data must be on disk before the rename. In the other order a power cut could leave the
    // save's name on an incomplete file.
    if (code == 0 && !SyncFile(temporary))
        code = 17;
    if (code == 0 && std::rename(temporary.c_str(), path.c_str()) != 0)
        code = 17;
    if (code != 0)
    {
        GAME_ASSERT_FAIL();
        LogErr(std::string("XML Save Error (LoadSaveSystem::WriteXMLToFile):  ") + xmlp::ErrorText(code), 3);
        // Clears away the unfinished file; the save under the real name has not been touched at
        // this point.
        std::remove(temporary.c_str());
    }
    return code;
}

// Parses the whole file and tests its version without changing the running game. On false, error
// holds a text with the reason.
bool LoadSaveSystem::CheckSaveFile(const std::string& name, std::string& error)
{
    std::string path;
    if (!ResolveSavePath(name, path))
    {
        GAME_ASSERT_FAIL();
        error = "Invalid file name.";
        return false;
    }
    if (!FileExists(path))
    {
        GAME_ASSERT_FAIL();
        error = IsLoadingInitialGame() || path == OptionSystem::Get()->initial_game_savefile_path
                    ? "Initial game savefile does not exist."
                    : "File does not exist.";
        return false;
    }
    std::string parseError;
    const XmlElement root = XML::TryOpenDocument(path, "savegame", parseError);
    if (!root)
    {
        error = "Unrecognized file format.";
        LogErr("LoadSaveSystem::CheckSaveFile: " + Narrow(name) + " cannot be read: " + parseError, 2);
        return false;
    }
    // Starts below zero so that a version that was not read can be told from a real one; 0 passes
    // the next test and goes on to the comparison.
    int version = -1;
    ReadInt(root, "file_version", version, true);
    if (version < 0)
    {
        error = "Unknown file version.";
        return false;
    }
    // The option lifts the demand for an equal version, but a file without a version has been
    // refused by then.
    if (!OptionSystem::Get()->ignore_save_file_version_check && version != kFileVersion)
    {
        error = "Unsupported file version: " + std::to_string(version);
        return false;
    }
    return true;
}

// Keeps two generations: the last autosave becomes the previous one, then the game is saved under
// the current name. A failed step is logged and the later ones still run, as a new save matters
// more than the older copy.
void LoadSaveSystem::AutoSave()
{
    TextDirectory* texts = TextDirectory::Get();
    std::string current;
    std::string previous;
    if (!ResolveSavePath(texts->LookupText("AUTOSAVE_FILENAME"), current) ||
        !ResolveSavePath(texts->LookupText("AUTOSAVE_PREVIOUS_FILENAME"), previous))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (FileExists(current))
    {
        // The older file has to go first, because RenameFile refuses a target that exists.
        if (FileExists(previous) && !DeleteFile(previous))
        {
            GAME_ASSERT_FAIL();
            LogErr("Error deleting autosave_previous.xml", 3);
        }
        if (!RenameFile(current, previous))
        {
            GAME_ASSERT_FAIL();
            LogErr("Error renaming autosave.xml to autosave_previous.xml", 3);
        }
    }
    // Here current is a full path, which ResolveSavePath inside SaveGame reduces to its leaf and
    // builds again. If the rename above failed, the save replaces the file under that name.
    if (const int code = SaveGame(current))
    {
        GAME_ASSERT_FAIL();
        LogErr("SaveGame failed, error code: " + std::to_string(code), 3);
    }
}

// Autosaves on entering a scene, if the option is on and the player controls something.
void LoadSaveSystem::OnSceneChange()
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // This return comes before the skip flag is cleared, so a change of scene without a controlled
    // object does not use the flag up.
    if (InputSystem::Get()->GetControlledMID() == 0)
        return;
    // LoadGameImpl sets the skip flag, so the scene entered right after a load is not saved
    // straight back over the autosave.
    if (OptionSystem::Get()->auto_save_on_scene_change && !m_skipNextAutoSave)
    {
        LogMsg("LoadSaveSystem::OnSceneChange - autosaving in scene: " + scene->GetName(), 2);
        AutoSave();
    }
    // Spent by the first change that gets here, even when the option is off.
    m_skipNextAutoSave = false;
}

void LoadSaveSystem::OnSpaceMissionComplete()
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A scene about to be left is not saved. RequestLoad asks for such a deactivation too, so a
    // mission that ends while a load waits does not write an autosave.
    if (SceneSystem::Get()->IsDeactivateCurrentSceneRequested())
        return;
    if (OptionSystem::Get()->auto_save_on_space_mission_complete)
    {
        LogMsg("LoadSaveSystem::OnSpaceMissionComplete - autosaving in scene: " + scene->GetName(), 2);
        AutoSave();
    }
}

XmlElement LoadSaveSystem::SaveState()
{
    XmlElement e = XmlElement::Create("LoadSaveSystem");
    WriteInt(e, "save_game_number", m_saveGameNumber);
    return e;
}

void LoadSaveSystem::LoadState(const XmlElement& e)
{
    ReadInt(e, "save_game_number", m_saveGameNumber, true);
}

// True from the moment RequestLoad stores the initial game's path until FinishPendingLoad clears
// it. The plain comparison works because ResolveSavePath returns that path exactly as the options
// hold it.
bool LoadSaveSystem::IsLoadingInitialGame() const
{
    const OptionSystem* options = OptionSystem::Get();
    return options && !m_pendingLoad.empty() && m_pendingLoad == options->initial_game_savefile_path;
}

// The first half of a load. A request that fails a check returns before the pending members are
// set, so an earlier pending load stays in place.
void LoadSaveSystem::RequestLoad(const std::string& name, bool disableAI)
{
    std::string path;
    if (!ResolveSavePath(name, path) || !FileExists(path))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A save that cannot be read is refused here, while the running game is
    // still whole.
    std::string error;
    // The resolved path is passed on, so the file checked is the file that will be loaded.
    if (!CheckSaveFile(path, error))
    {
        LogErr("LoadSaveSystem::LoadGame: refused " + Narrow(name) + ": " + error, 2);
        return;
    }
    m_pendingLoad = path;
    m_pendingDisableAI = disableAI;
    LogMsg("LoadSaveSystem::LoadGame: " + Narrow(name), 2);

    SceneSystem* scenes = SceneSystem::Get();
    if (scenes->GetCurrentScene())
    {
        // The active scene has to be taken down first, so the load stays pending until
        // RunPendingLoad is called.
        scenes->RequestDeactivateCurrentScene();
        return;
    }
    FinishPendingLoad();
}

// The second half of a load that had to wait for the scene. Without a pending load it does
// nothing, so it may be called freely.
void LoadSaveSystem::RunPendingLoad()
{
    if (IsLoadPending())
        FinishPendingLoad();
}

void LoadSaveSystem::FinishPendingLoad()
{
    // The argument is a reference to m_pendingLoad itself, so that member must keep its value
    // until the call returns. The result is not used: a failed load is dropped, not tried again.
    LoadGameImpl(m_pendingLoad);
    SceneSystem::Get()->ProcessSceneRequests();
    // Cleared last, so IsLoadingInitialGame still gives the right answer while the file is read
    // and the scene requests are processed.
    m_pendingLoad.clear();
}

// Replaces the running game by the one in the file. The file is opened again although RequestLoad
// checked it, since time may have passed while the old scene was taken down. From the first
// deletion on there is no way back to the old game.
bool LoadSaveSystem::LoadGameImpl(const std::string& name)
{
    std::string path;
    std::string error;
    if (!ResolveSavePath(name, path))
        return false;
    // Opened before anything is deleted: a bad file leaves the game as it was.
    const XmlElement root = XML::TryOpenDocument(path, "savegame", error);
    if (!root)
    {
        GAME_ASSERT_FAIL();
        LogErr("LoadSaveSystem::LoadGameImpl: cannot read " + Narrow(name) + ": " + error, 2);
        return false;
    }
    m_skipNextAutoSave = true;
    m_loadingSaveGame = true;
    // Objects go first, while their scenes are still there, then the scenes are emptied, then the
    // systems forget the old game.
    DeleteAllMobiles();
    ClearUniverseScenes();
    // Among other things this sets the watched and controlled MIDs to 0, so they do not go on
    // naming objects that were just deleted.
    ResetSystems();
    {
        // Bad data in the save is reported with the save's name.
        XML::ReadingFile reading(path);
        LoadScenes(root);
        LoadSystems(root);
    }
    m_loadingSaveGame = false;
    // Dropped only after scenes and systems have been read, so the choice made in RequestLoad
    // holds for the whole load.
    m_pendingDisableAI = false;
    if (DemoSystem* demo = DemoSystem::Get())
        demo->OnGameLoaded();
    LogMsg("LoadSaveSystem::LoadGameImpl:  New game time is: " + std::to_string(TimeSystem::Get()->GetGameTime()), 2);
    return true;
}

// There is no fallback without the initial game, so a file that fails the check goes to FatalError
// with the reason.
void LoadSaveSystem::LoadInitialGame()
{
    const std::string initial = OptionSystem::Get()->initial_game_savefile_path;
    std::string error;
    if (!CheckSaveFile(initial, error))
        LogSystem::Get()->FatalError("Cannot load initial game file:  " + error);
    LoadGame(initial, false);
}

// Loads the save with the latest write time. True means that the load was asked for, not that it
// has finished or succeeded; false means that there was no save to ask for.
bool LoadSaveSystem::LoadMostRecentGame()
{
    const std::list<SaveFileEntry> entries = GetSaveFileList();
    const SaveFileEntry* latest = nullptr;
    // A strict comparison keeps the first of equals: with times 100, 300 and 300 the second entry
    // is chosen.
    for (const SaveFileEntry& entry : entries)
        if (!latest || entry.lastWriteTime > latest->lastWriteTime)
            latest = &entry;
    if (!latest)
        return false;
    if (!SaveFileExists(latest->fileName))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    LoadGame(latest->fileName, false);
    return true;
}

// Deletes through the scenes' own queues first, including the void scene's, and then takes
// whatever is still registered in the universe directly. Scenes stay in place for
// ClearUniverseScenes.
void LoadSaveSystem::DeleteAllMobiles()
{
    LogMsg("LoadSaveSystem::DeleteAllMobiles:  begin", 2);
    SceneSystem* sceneSystem = SceneSystem::Get();
    sceneSystem->ClearScenesToDelete();
    UniverseSystem* universe = UniverseSystem::Get();
    auto deleteIn = [](Scene* scene) {
        // A copy of the map, so the loop does not depend on what queueing does to the scene's own.
        const std::map<MID, Mobile*> mobiles = scene->GetMobiles();
        // Objects that are already queued are passed over, so none is queued twice; the run below
        // handles both sorts.
        for (const auto& entry : mobiles)
            if (!entry.second->IsDeleteQueued())
                scene->QueueDelete(entry.second, 0.0f);
        scene->ProcessDeleteQueue(0.0f, true);
    };
    for (Scene* scene : universe->GetLandscapes())
        deleteIn(scene);
    for (Scene* scene : universe->GetStations())
        deleteIn(scene);
    for (Scene* scene : universe->GetStellars())
        deleteIn(scene);
    deleteIn(sceneSystem->GetVoidScene());

    if (!universe->GetMobiles().empty())
    {
        GAME_ASSERT_FAIL();
        std::string ids;
        for (const auto& entry : universe->GetMobiles())
            ids += std::to_string(entry.first) + " ";
        LogMsg("LoadSaveSystem::DeleteAllMobiles:  undeleted mobile MIDs: " + ids, 2);
        // Whole parent chains go at once: a parent deletes its passengers.
        while (!universe->GetMobiles().empty())
        {
            // Read anew in each pass, because deleting one root can remove many entries and would
            // leave a kept iterator invalid.
            Mobile* first = universe->GetMobiles().begin()->second;
            delete sceneSystem->GetRootMobile(first);
            // If the same pointer is still first, the delete did not take it out of the map.
            // Stopping here avoids deleting it again and looping without end.
            if (!universe->GetMobiles().empty() && universe->GetMobiles().begin()->second == first)
                break;
        }
    }
    LogMsg("LoadSaveSystem::DeleteAllMobiles:  end", 2);
}

// Dynamic scenes are removed and the fixed ones merely emptied. The list is fetched after the
// removal, so it does not hold scenes that are gone; LoadScenes makes the dynamic stations again
// from the save.
void LoadSaveSystem::ClearUniverseScenes()
{
    UniverseSystem* universe = UniverseSystem::Get();
    universe->RemoveDynamicScenes();
    for (Scene* scene : universe->GetAllScenes())
        scene->Clear();
}

// Returns each system that has a reset function to its state before a game, so nothing of the old
// game remains where the save has no value.
void LoadSaveSystem::ResetSystems()
{
    for (const SavedSystem& system : SavedSystems())
        if (system.reset)
            system.reset();
}

void LoadSaveSystem::LoadScenes(const XmlElement& root)
{
    LogMsg("LoadSaveSystem::LoadScenes:  begin", 2);
    // Without this element the counter keeps its present value.
    if (root.GetChild("next_MID"))
    {
        MID next = Mobile::GetNextMID();
        ReadMID(root, "next_MID", next, true);
        Mobile::SetNextMID(next);
    }
    UniverseSystem* universe = UniverseSystem::Get();
    // Has to come before the loop: a saved dynamic station is found by GetScene only once it has
    // been made again.
    universe->LoadDynamicStations(root);
    for (int i = 0, count = root.CountAllChildren(); i < count; ++i)
    {
        const XmlElement child = root.GetChildAt(i);
        const std::string tag = child.GetName();
        // The root's other children, such as next_MID and the system elements, match no tag and
        // are skipped.
        const int kind = tag == "stellar"     ? Scene::KindStellar
                         : tag == "landscape" ? Scene::KindLandscape
                         : tag == "station"   ? Scene::KindStation
                                              : Scene::KindNone;
        if (kind == Scene::KindNone)
            continue;
        std::string name;
        if (!ReadStdString(child, "name", name, true))
            continue;
        // A scene that the universe does not know is passed over, and the rest of the save is
        // still read.
        if (Scene* scene = universe->GetScene(kind, name, false))
            scene->LoadState(child);
    }
    LogMsg("LoadSaveSystem::LoadScenes  end", 2);
}

// Follows kLoadOrder and finds each name's row in the table. A system named in the table alone is
// written but not read back, so a new one that keeps state needs an entry in both.
void LoadSaveSystem::LoadSystems(const XmlElement& root)
{
    for (const char* name : kLoadOrder)
    {
        for (const SavedSystem& system : SavedSystems())
        {
            if (std::string(system.name) != name || !system.load)
                continue;
            const XmlElement child = root.GetChild(name);
            // A missing element is replaced by an empty one, so the loader runs in its usual place
            // for a save that lacks it.
            system.load(child ? child : XmlElement::Create(name));
        }
    }
}

// Lets a small text file in the saves folder drive saving and loading. It holds a command and a
// name: "save My Game" saves under "My Game", "load My Game" loads it, and "new" starts the
// initial game and uses no name.
void LoadSaveSystem::ServeFileRequests()
{
    const std::string requestPath = GetSavedGamesFolder() + "/" + kRequestFileName;
    // An empty documents folder means that InitFolders has not run, and the path above would then
    // start at the root of the file system.
    if (m_documentsFolder.empty() || !FileExists(requestPath))
        return;
    std::ifstream in(requestPath);
    std::string command;
    std::string name;
    in >> command;
    // Takes the rest of the line after the blanks, so a name may contain spaces.
    std::getline(in >> std::ws, name);
    in.close();
    // Removed before the command runs, so the next call does not find the same request and repeat
    // it.
    DeleteFile(requestPath);
    LogMsg("LoadSaveSystem: request \"" + Narrow(command + " " + name) + "\"", 2);
    if (command == "save")
    {
        // The name goes through ResolveSavePath like one typed in the game, so a request cannot
        // write to a path that check refuses.
        const int code = SaveGame(name);
        LogMsg("LoadSaveSystem: save request done, code " + std::to_string(code), 2);
    }
    else if (command == "load")
        LoadGame(name, false);
    else if (command == "new")
        LoadInitialGame();
    else
        LogErr("LoadSaveSystem: unknown request \"" + Narrow(command) + "\"", 2);
}
