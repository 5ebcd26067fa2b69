/*
 * Keeps the game's user folders and writes, checks and loads saved games as XML documents.
 * InitFolders must run first, because the other paths are built from the documents folder it sets.
 * Saving clears out objects queued for deletion, collects the scenes and then the systems of
 * SystemTable into one document, and puts it in place through a temporary file. Loading checks the
 * file, records it in m_pendingLoad, and waits for the current scene to be deactivated before the
 * old game is torn down and the new one read in. A new game is a load of the initial save followed
 * by the creation of the player and the other characters.
 */
#include "app/LoadSaveSystem.h"

#include <fcntl.h>
#include <stdio.h>

#include <unistd.h>

#include <boost/filesystem.hpp>

#include <cerrno>

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/StringUtil.h"
#include "platform/os/Os.h"
#include "core/UIScreenType.h"
#include "ui/UISystem.h"

namespace fs = boost::filesystem;

namespace
{
// Opening a saved game closes at most this many screens before giving up.
constexpr int kMaxScreenCloses = 101;

// Reports a file-system error of one helper: an assertion at the helper's own
// site, then the error line "LoadSaveSystem::<helper> - <error text>".
bool Fail(const char* file, int line, const char* operation, const std::exception& error)
{
    ReportAssert(file, line);
    LogErr(std::string("LoadSaveSystem::") + operation + " - " + error.what(), 3);
    return false;
}
// A macro, so that the file and line are those of the place that uses it; inside Fail they would
// be the same for each error.
#define FILE_ERROR(operation, error) Fail(__FILE__, __LINE__, operation, error)

// Being noreturn, it lets InitFolders go on after its empty checks knowing that the folder name is
// not empty.
[[noreturn]] void MissingFolder(const char* text)
{
    os::ShowFatalMessage(kGameTitle, text);
    os::Abort();
}

// A save is written as "NAME.xml.tmp" and renamed when it is whole; such a
// file left behind is a save that never finished.
bool IsUnfinishedSave(const std::string& fileName)
{
    // Lower-casing makes "Slot1.XML.TMP" match too. "slot1.xml" does not match, so finished saves
    // are left alone.
    return EndsWith(ToLower(fileName), ".xml.tmp");
}
}

LoadSaveSystem::LoadSaveSystem() = default;

LoadSaveSystem::~LoadSaveSystem() = default;

// Creates one of the game's own folders; a folder that cannot be made or
// written to ends the game with a message instead of losing the log and saves.
void LoadSaveSystem::RequireFolder(const std::string& path)
{
    CreateDirectory(path);
    // The result of CreateDirectory is not looked at, since this test judges the outcome. It also
    // catches a folder that has long existed but is read-only, which creation alone would not
    // reveal.
    if (!boost::filesystem::is_directory(path) || access(path.c_str(), W_OK) != 0)
    {
        os::ShowFatalMessage(kGameTitle, "Cannot create or write to the folder '" + path + "'.  Exiting.");
        os::ExitProcess(1);
    }
}

// The local data folder comes first so that the log has its place before the remaining steps. The
// settings folder lies inside the documents folder and must follow it.
void LoadSaveSystem::InitFolders()
{
    const std::string localData = os::GetLocalDataFolder();
    if (localData.empty())
        MissingFolder("Cannot find Application Data folder.  Exiting.");
    m_localAppDataFolder = localData + "/" + kGameTitle;
    RequireFolder(m_localAppDataFolder);
    LogSystem::Get()->SetUserFolder(m_localAppDataFolder);

    const std::string documents = os::GetDocumentsFolder();
    if (documents.empty())
        MissingFolder("Cannot find Documents folder.  Exiting.");
    m_documentsFolder = documents + "/" + kGameTitle;
    RequireFolder(m_documentsFolder);

    m_settingsFolder = m_documentsFolder + "/Settings";
    RequireFolder(m_settingsFolder);
    // Needs m_documentsFolder to be set. It must not run while a save is being written, as it
    // would delete that save's temporary file.
    RemoveUnfinishedSaves();
}

void LoadSaveSystem::RemoveUnfinishedSaves()
{
    const std::string folder = GetSavedGamesFolder();
    // The folder is first created by a save, a listing or the demo copy, so its absence here is
    // normal and means there is nothing to remove.
    if (!fs::is_directory(folder))
        return;
    for (const std::string& name : ListFiles(folder))
    {
        if (!IsUnfinishedSave(name))
            continue;
        LogMsg("LoadSaveSystem: removing the unfinished save " + name, 2);
        DeleteFile(folder + "/" + name);
    }
}

std::string LoadSaveSystem::GetSavedGamesFolder() const
{
    return m_documentsFolder + "/Saved Games";
}

// The entries come in the order of the directory iterator, which is unspecified, so a caller that
// wants the newest has to compare the times, as LoadMostRecentGame does.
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
            if (fs::is_directory(entry.status()) || IsUnfinishedSave(entry.path().filename().string()))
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
        // The calls above throw, for instance when a file disappears between being listed and
        // being measured. The listing then stops, and the entries gathered so far are still
        // returned.
        FILE_ERROR("GetSaveFileList", error);
    }
    return entries;
}

// Accepts a bare file name only. Refusing the slash keeps a name inside its folder; "." and ".."
// pass this test and are turned away separately in ResolveSavePath.
bool LoadSaveSystem::IsValidFileName(const std::string& name)
{
    if (name.empty() || name[0] == ' ')
        return false;
    // The unsigned type matters: the UTF-8 byte 0xC3 is 195 here and passes, while as a signed
    // char it would be -61 and be refused as a control code.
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
        // A file that is already there is kept, so repeated calls copy only what is lacking and do
        // not overwrite a save of the same name.
        if (!StartsWith(name, "demo_") || FileExists(saved + "/" + name))
            continue;
        if (!FileCopy(source + "/" + name, saved + "/" + name, false))
            GAME_ASSERT_FAIL();
    }
}

// "slot1" becomes "slot1.xml", while "slot1.xml" and "slot1.xml.bak" stay as they are. The search
// is case-sensitive, so "slot1.XML" becomes "slot1.XML.xml". The name itself is not checked here.
std::string LoadSaveSystem::MakeSavePath(const std::string& name) const
{
    std::string path = GetSavedGamesFolder() + "/" + name;
    // A name that holds ".xml" anywhere is taken as it is.
    if (name.find(".xml") == std::string::npos)
        path += ".xml";
    return path;
}

bool LoadSaveSystem::SaveFileExists(const std::string& name) const
{
    // Takes a bare name: a full path holds slashes and gives false, even though ResolveSavePath
    // would accept one inside the save folder.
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

// The flag says whether the AI is disabled after the load. The load may still be outstanding on
// return, because RequestLoad first lets a current scene be deactivated.
void LoadSaveSystem::LoadGame(const std::string& path, bool flag)
{
    RequestLoad(path, flag);
}

// ---------------------------------------------------------------------------
// The save-game document and the load procedure.

#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "ai/ActivitySystem.h"
#include "app/DemoSystem.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "objects/Mobile.h"
#include "objects/MobileIds.h"
#include "core/OptionSystem.h"
#include "app/SystemTable.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "input/InputSystem.h"
#include "objects/Person.h"
#include "screens/UICharGen.h"
#include "story/IntroSystem.h"
#include "strategy/StrategySystem.h"
#include "sound/SoundSystem.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"

namespace
{
// Bounds the text that goes into a log line to 999 bytes; a shorter name comes back whole.
std::string Narrow(const std::string& name)
{
    return name.substr(0, 999);
}

// fsync works on the file, not on what this descriptor wrote, so a fresh read-only descriptor also
// flushes data written earlier through another one.
bool SyncFile(const std::string& path, int flags = O_RDONLY)
{
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A rename is only lasting once the folder that holds the names is synced.
bool SyncFolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // The slash is kept, so "/save.xml" gives "/" and not an empty path. O_DIRECTORY makes the
    // open fail if the result is not a folder.
    return SyncFile(slash == std::string::npos ? "." : path.substr(0, slash + 1), O_RDONLY | O_DIRECTORY);
}

}

// Turns any accepted form of a name into one path: the initial game's name or path, a full path
// directly inside the save folder, or a bare name. On false, path is left unchanged.
bool LoadSaveSystem::ResolveSavePath(const std::string& name, std::string& path) const
{
    const OptionSystem* options = OptionSystem::Get();
    // The initial save may lie outside the save folder, so it is recognised by an exact match
    // before the name rules apply. Without the empty test, an empty name would match an option
    // that is not set.
    if (!name.empty() && (name == options->m_initialGameSavefilePath || name == options->m_initialGameSavefile))
    {
        path = options->m_initialGameSavefilePath;
        return true;
    }
    const std::string folder = GetSavedGamesFolder() + "/";
    // Dropping the folder makes resolving repeatable: "slot1" gives the folder plus "slot1.xml",
    // and that path resolves to itself. AutoSave and RequestLoad depend on it, as they pass on
    // paths that are resolved again further down.
    const std::string leaf = StartsWith(name, folder) ? name.substr(folder.size()) : name;
    if (!IsValidFileName(leaf) || leaf == "." || leaf == "..")
    {
        LogErr("LoadSaveSystem: refused save name \"" + Narrow(name) + "\"", 2);
        return false;
    }
    path = MakeSavePath(leaf);
    return true;
}

// Returns 0 on success, 16 for a name that cannot be used, 17 when a sync or the final rename
// fails, and otherwise the code of the XML writer. An empty previousName means that no older file
// is rotated.
int LoadSaveSystem::SaveGame(const std::string& name, const std::string& previousName)
{
    LogMsg("LoadSaveSystem::SaveGame: " + Narrow(name), 2);
    CreateDirectory(m_documentsFolder);
    CreateDirectory(GetSavedGamesFolder());
    XmlElement root = XmlElement::Create("savegame");

    // Objects on their way out are never saved.
    UniverseSystem* universe = UniverseSystem::Get();
    for (Scene* scene : universe->GetAllScenes())
        scene->ProcessDeleteQueue(0.0f, true);
    SceneSystem::Get()->DeletePendingScenes();

    // CheckSaveFile compares this number for equality, so a change of format without a new
    // kFileVersion would let files of the old format through.
    WriteInt(root, "file_version", kFileVersion);
    SaveScenes(root);
    SaveSystems(root);
    return WriteXMLToFile(root, name, previousName);
}

void LoadSaveSystem::SaveScenes(XmlElement& root)
{
    // Restored by LoadScenes before the scenes are read, so that ids handed out after a load carry
    // on from the saved counter.
    WriteMID(root, "next_MID", MobileIds::GetNextMID());
    UniverseSystem* universe = UniverseSystem::Get();
    XmlElement stations = universe->SaveDynamicStations();
    root.AttachChild(stations);
    auto saveAll = [&root](const auto& scenes, const char* tag) {
        for (Scene* scene : scenes)
            scene->SaveState(root, tag);
    };
    // LoadScenes chooses the kind of scene by these three tags, so a tag changed here has to
    // change there as well.
    saveAll(universe->GetLandscapes(), "landscape");
    saveAll(universe->GetStations(), "station");
    saveAll(universe->GetStellars(), "stellar");
}

// One element per saving system, in the table's save order; a system that
// keeps nothing yet writes an empty one.
void LoadSaveSystem::SaveSystems(XmlElement& root)
{
    for (const SystemTable::Entry* system : SystemTable::InSaveOrder())
    {
        // LoadSystems finds the element again by the table's name, so the element a system returns
        // must carry that same name.
        XmlElement e = system->saved ? system->saved()->SaveState() : XmlElement::Create(system->name);
        root.AttachChild(e);
    }
}

// Writes the whole document beside the target, syncs it, moves the old files, renames the new one
// into place and syncs the folder. Each step runs only while code is 0, so the first failure
// decides the result and skips the rest.
int LoadSaveSystem::WriteXMLToFile(const XmlElement& root, const std::string& name, const std::string& previousName)
{
    std::string path;
    std::string previous;
    // Both names are resolved before anything is written, so a bad previous name refuses the save
    // with the files on disk untouched.
    if (!ResolveSavePath(name, path) || (!previousName.empty() && !ResolveSavePath(previousName, previous)))
    {
        GAME_ASSERT_FAIL();
        return 16;
    }
    const std::string temporary = path + ".tmp";
    int code = xmlp::WriteDocument(root, temporary);
    if (code == 0 && !SyncFile(temporary))
        code = 17;
    // The autosave rotation: the previous file goes, the current one takes
    // its name. Only now that the new file is whole does the old one move
    // aside, so that a write that fails keeps both earlier autosaves.
    if (code == 0 && !previous.empty() && FileExists(path))
    {
        if (FileExists(previous) && !DeleteFile(previous))
        {
            GAME_ASSERT_FAIL();
            LogErr("Error deleting autosave_previous.xml", 3);
        }
        // A failed rotation is logged but leaves code at 0: the new save still goes on to take
        // over path.
        if (!RenameFile(path, previous))
        {
            GAME_ASSERT_FAIL();
            LogErr("Error renaming autosave.xml to autosave_previous.xml", 3);
        }
    }
    // The temporary file lies in the same folder, so the rename replaces an existing target in one
    // step. Without a rotation, the old save stays whole until the new one has its name.
    if (code == 0 && std::rename(temporary.c_str(), path.c_str()) != 0)
        code = 17;
    // The new file already has its final name here. A 17 from this step means that the rename may
    // not outlast a power cut, not that the save is absent, and the removal below then finds no
    // temporary file.
    if (code == 0 && !SyncFolderOf(path))
        code = 17;
    if (code != 0)
    {
        GAME_ASSERT_FAIL();
        LogErr(std::string("XML Save Error (LoadSaveSystem::WriteXMLToFile):  ") + xmlp::ErrorText(code), 3);
        std::remove(temporary.c_str());
    }
    return code;
}

// Answers whether a file can be loaded without touching the running game. The error receives a
// short text for the caller to show or log, while the parser's own message goes to the log only.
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
        error = IsLoadingInitialGame() || path == OptionSystem::Get()->m_initialGameSavefilePath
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
    // Starts at a value no real version has, so that a number never filled in is told apart from
    // version 0.
    int version = -1;
    ReadInt(root, "file_version", version, true);
    if (version < 0)
    {
        error = "Unknown file version.";
        return false;
    }
    // Newer files are refused just like older ones. The option lifts only this comparison; a
    // negative version has already been turned away.
    if (!OptionSystem::Get()->m_ignoreSaveFileVersionCheck && version != kFileVersion)
    {
        error = "Unsupported file version: " + std::to_string(version);
        return false;
    }
    return true;
}

void LoadSaveSystem::AutoSave()
{
    TextDirectory* texts = TextDirectory::Get();
    std::string current;
    std::string previous;
    // Both names come from the game's texts and are resolved up front, so that a text that is no
    // valid file name stops the autosave before any game state is collected.
    if (!ResolveSavePath(texts->LookupText("AUTOSAVE_FILENAME"), current) ||
        !ResolveSavePath(texts->LookupText("AUTOSAVE_PREVIOUS_FILENAME"), previous))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The new autosave is written first; the one it replaces then becomes
    // the previous autosave (see WriteXMLToFile).
    if (const int code = SaveGame(current, previous))
    {
        GAME_ASSERT_FAIL();
        LogErr("SaveGame failed, error code: " + std::to_string(code), 3);
    }
}

void LoadSaveSystem::OnSceneChange()
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->GetSceneManager() || !scene->IsActive())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Leaves before the skip flag is cleared, so the flag lasts until a scene change at which
    // something is controlled.
    if (InputSystem::Get()->GetControlledMID() == 0)
        return;
    if (OptionSystem::Get()->m_autoSaveOnSceneChange && !m_skipNextAutoSave)
    {
        LogMsg("LoadSaveSystem::OnSceneChange - autosaving in scene: " + scene->GetName(), 2);
        AutoSave();
    }
    // LoadGameImpl sets the flag so that entering the loaded scene does not at once overwrite the
    // autosave. After a load, the first change seen here saves nothing and clears the flag, and
    // the second saves again if the option is on.
    m_skipNextAutoSave = false;
}

void LoadSaveSystem::OnSpaceMissionComplete()
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->GetSceneManager() || !scene->IsActive())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The scene is already due to be left, so no save is made of it.
    if (SceneSystem::Get()->IsDeactivateCurrentSceneRequested())
        return;
    if (OptionSystem::Get()->m_autoSaveOnSpaceMissionComplete)
    {
        LogMsg("LoadSaveSystem::OnSpaceMissionComplete - autosaving in scene: " + scene->GetName(), 2);
        AutoSave();
    }
}

template <class Io>
void LoadSaveSystem::Fields(Io& io)
{
    // Saving and loading both go through this one list, so the name of the field cannot differ
    // between them.
    io.Field("save_game_number", m_saveGameNumber, kRequired);
}

XmlElement LoadSaveSystem::SaveState()
{
    return FieldWriter<LoadSaveSystem>::Save(*this, "LoadSaveSystem");
}

void LoadSaveSystem::LoadState(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

bool LoadSaveSystem::IsLoadingInitialGame() const
{
    const OptionSystem* options = OptionSystem::Get();
    // Without the empty test, having no pending load would count as the initial game whenever its
    // path is not set.
    return !m_pendingLoad.empty() && m_pendingLoad == options->m_initialGameSavefilePath;
}

// Validates first, then closes the screens, then ends the scene. With no current scene the load
// runs before this returns; otherwise RunPendingLoad completes it later.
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
    if (!CheckSaveFile(path, error))
    {
        LogErr("LoadSaveSystem::LoadGame: refused " + Narrow(name) + ": " + error, 2);
        return;
    }
    m_pendingLoad = path;
    m_pendingDisableAI = disableAI;
    LogMsg("LoadSaveSystem::LoadGame: " + Narrow(name), 2);

    // The open screens close as the Escape key would close them.
    UISystem* ui = UISystem::Get();
    // HandleEscape is the loop's step, and an Escape need not close a screen, so the count keeps
    // the loop finite: it gives up when closed reaches 102, after 101 Escapes.
    for (int closed = 0; ui->GetTopInteractiveScreen(); ui->HandleEscape())
        if (++closed > kMaxScreenCloses)
        {
            GAME_ASSERT_FAIL();
            return;
        }
    // The intro slides end when a game is loaded over them.
    if (ui->HasScreens() && ui->IsScreenActive(UIScreen_SlideShow))
        ui->SetScreenActive(UIScreen_SlideShow, false, false);
    SceneSystem* scenes = SceneSystem::Get();
    if (scenes->HasCurrentScene())
    {
        scenes->RequestDeactivateCurrentScene();
        return;
    }
    FinishPendingLoad();
}

// Does nothing without a pending load. It does not test for a current scene itself, so it has to
// be called once the requested deactivation is done.
void LoadSaveSystem::RunPendingLoad()
{
    if (IsLoadPending())
        FinishPendingLoad();
}

void LoadSaveSystem::FinishPendingLoad()
{
    LoadGameImpl(m_pendingLoad);
    SceneSystem::Get()->ProcessSceneRequests();
    // Cleared last, because IsLoadingInitialGame reads it during the load and the scene requests.
    // It is cleared after a failure too, so a bad file is not tried again.
    m_pendingLoad.clear();
}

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
    // The order matters: the mobiles go while their scenes still exist, then the scenes are
    // emptied, then the systems are reset, and only then is the save read into the cleared world.
    DeleteAllMobiles();
    ClearUniverseScenes();
    ResetSystems();
    {
        // Bad data in the save is reported with the save's name.
        XML::ReadingFile reading(path);
        LoadScenes(root);
        LoadSystems(root);
    }
    m_loadingSaveGame = false;
    // A new game without its player is reported and goes no further.
    if (IsLoadingInitialGame() && !OptionSystem::Get()->m_skipCharGen && !SetUpNewGame())
        return true;
    // Set after the systems are reset and loaded, so that neither step can undo it. The request
    // holds for one load and is then dropped.
    ActivitySystem::Get()->SetAIDisabled(m_pendingDisableAI);
    m_pendingDisableAI = false;
    DemoSystem::Get()->OnGameLoaded();
    // A load made while the game was paused must not leave it silent.
    SoundSystem* sound = SoundSystem::Get();
    if (!OptionSystem::Get()->m_disableSound)
        for (int group :
             {SoundSystem::Group3D, SoundSystem::GroupVoice, SoundSystem::GroupUI, SoundSystem::GroupCutscene})
            sound->PauseChannelGroup(group, false);
    // Stands outside the sound option's test, so the soundtrack group is resumed even when the
    // other groups are left alone.
    sound->PauseChannelGroup(SoundSystem::GroupSoundtrack, false);
    LogMsg("LoadSaveSystem::LoadGameImpl:  New game time is: " + std::to_string(TimeSystem::Get()->GetGameTime()), 2);
    return true;
}

void LoadSaveSystem::LoadInitialGame()
{
    const std::string initial = OptionSystem::Get()->m_initialGameSavefilePath;
    std::string error;
    // A player's save that fails this check is merely refused, but without the initial file no new
    // game can begin, so the failure is fatal here.
    if (!CheckSaveFile(initial, error))
        LogSystem::Get()->FatalError("Cannot load initial game file:  " + error);
    LoadGame(initial, false);
}

void LoadSaveSystem::StartNewGame()
{
    LoadInitialGame();
}

bool LoadSaveSystem::SetUpNewGame()
{
    StrategySystem::Get()->RebuildAllGoals();
    // The player picked an option and a face on the character-creation
    // screen; without one (no interface) the first option's first face.
    const UICharGen* charGen = UISystem::Get()->GetScreen<UICharGen>();
    IntroSystem* intro = IntroSystem::Get();
    // The player has to come first: the faction read from the created person decides how the
    // colonies, stations and other characters are set up below.
    intro->CreatePlayerAndShip(charGen ? charGen->GetOptionIndex() : 0, charGen ? charGen->GetFaceIndex() : 0);
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    if (!player)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const int faction = player->GetFaction();
    intro->SetUpColonies(faction);
    intro->SetUpStations(faction);
    intro->CreateOtherCharacters(faction);
    return true;
}

bool LoadSaveSystem::LoadMostRecentGame()
{
    const std::list<SaveFileEntry> entries = GetSaveFileList();
    const SaveFileEntry* latest = nullptr;
    // The comparison is strict, so among equal times the first one listed wins: for times 5, 9, 9
    // the second entry is chosen.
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
    // True says that a load was asked for, not that it succeeded; RequestLoad may still refuse the
    // file or wait for the scene to end.
    return true;
}

void LoadSaveSystem::DeleteAllMobiles()
{
    LogMsg("LoadSaveSystem::DeleteAllMobiles:  begin", 2);
    SceneSystem* sceneSystem = SceneSystem::Get();
    sceneSystem->ClearScenesToDelete();
    UniverseSystem* universe = UniverseSystem::Get();
    auto deleteIn = [](Scene* scene) {
        // Queueing changes no registration: the scene's own map is walked
        // as it stands, without a copy.
        for (const auto& entry : scene->GetMobiles())
            if (!entry.second->IsDeleteQueued())
                scene->QueueDelete(entry.second, 0.0f);
        // Deletion waits until the walk above has ended, since removing entries from the map
        // during the loop could invalidate its iterator.
        scene->ProcessDeleteQueue(0.0f, true);
    };
    for (Scene* scene : universe->GetLandscapes())
        deleteIn(scene);
    for (Scene* scene : universe->GetStations())
        deleteIn(scene);
    for (Scene* scene : universe->GetStellars())
        deleteIn(scene);

    // Whatever is still registered was not reached through any scene's own map, so it is reported
    // and then deleted directly.
    if (!universe->GetMobiles().empty())
    {
        GAME_ASSERT_FAIL();
        std::string ids;
        for (const auto& entry : universe->GetMobiles())
            ids += std::to_string(entry.first) + " ";
        LogMsg("LoadSaveSystem::DeleteAllMobiles:  undeleted mobile MIDs: " + ids, 2);
        // Whole parent chains go at once: a parent deletes its passengers.
        // An entry that its object's deletion leaves behind is dropped, so
        // that the load starts with an empty registry.
        while (!universe->GetMobiles().empty())
        {
            // A copy, because the deletion may remove the entry that a reference would point to.
            // Afterwards the copied pointer is only compared, not followed.
            const auto first = *universe->GetMobiles().begin();
            delete sceneSystem->GetRootMobile(first.second);
            const auto& left = universe->GetMobiles();
            // Keeps the loop from sticking on one entry. If 7 is first and its object's deletion
            // leaves 7 registered with the same pointer, the entry is dropped by hand, and the
            // next pass begins with another.
            if (!left.empty() && left.begin()->first == first.first && left.begin()->second == first.second)
                universe->DropRegistration(first.first);
        }
    }
    LogMsg("LoadSaveSystem::DeleteAllMobiles:  end", 2);
}

void LoadSaveSystem::ClearUniverseScenes()
{
    UniverseSystem* universe = UniverseSystem::Get();
    // Dynamic scenes are removed outright, while the others are only emptied, so that LoadScenes
    // can find them again by name.
    universe->RemoveDynamicScenes();
    for (Scene* scene : universe->GetAllScenes())
        scene->Clear();
}

void LoadSaveSystem::ResetSystems()
{
    for (const SystemTable::Entry* system : SystemTable::InSaveOrder())
        if (system->saved)
            system->saved()->ResetState();
}

void LoadSaveSystem::LoadScenes(const XmlElement& root)
{
    LogMsg("LoadSaveSystem::LoadScenes:  begin", 2);
    // A save without this element leaves the id counter as it stands, with no message; only a
    // value that does not parse is logged.
    if (root.GetChild("next_MID"))
    {
        std::string text;
        ReadStdString(root, "next_MID", text, true);
        MID next = 0;
        if (MobileIds::ParseMID(text, next))
            MobileIds::SetNextMID(next);
        else
            LogErr("LoadSaveSystem::LoadScenes: next_MID \"" + Narrow(text.substr(0, 40)) +
                       "\" is not a positive number; the id counter stays at " +
                       std::to_string(MobileIds::GetNextMID()),
                   2);
    }
    UniverseSystem* universe = UniverseSystem::Get();
    // Must precede the loop, which fills only scenes that GetScene can find; a station not yet
    // created would have its saved state passed over.
    universe->LoadDynamicStations(root);
    for (const XmlElement& child : root.Children())
    {
        const std::string tag = child.GetName();
        const int kind = tag == "stellar"     ? Scene::KindStellar
                         : tag == "landscape" ? Scene::KindLandscape
                         : tag == "station"   ? Scene::KindStation
                                              : Scene::KindNone;
        // The root also holds the version, the id counter and the systems' elements, which are not
        // scenes and are left to their own readers.
        if (kind == Scene::KindNone)
            continue;
        std::string name;
        if (!ReadStdString(child, "name", name, true))
            continue;
        // A scene that the universe does not know is skipped quietly, and the remaining scenes
        // still load.
        if (Scene* scene = universe->GetScene(kind, name, false))
            scene->LoadState(child);
    }
    LogMsg("LoadSaveSystem::LoadScenes  end", 2);
}

// In the table's load order; a system whose element is missing reads an
// empty one.
void LoadSaveSystem::LoadSystems(const XmlElement& root)
{
    for (const SystemTable::Entry* system : SystemTable::InLoadOrder())
    {
        if (!system->saved)
            continue;
        // Elements are looked up by name, so their order in the file is free and the load order
        // can differ from the save order.
        const XmlElement child = root.GetChild(system->name);
        system->saved()->LoadState(child ? child : XmlElement::Create(system->name));
    }
}
