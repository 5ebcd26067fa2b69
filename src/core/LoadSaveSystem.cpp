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
    return false;
}
#define FILE_ERROR(operation, error) Fail(__FILE__, __LINE__, operation, error)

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
    if (!boost::filesystem::is_directory(path) || access(path.c_str(), W_OK) != 0)
    {
        os::ShowFatalMessage(kGameTitle, "Cannot create or write to the folder '" + path + "'.  Exiting.");
        os::ExitProcess(1);
    }
}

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

bool LoadSaveSystem::IsValidFileName(const std::string& name)
{
    if (name.empty() || name[0] == ' ')
        return false;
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
        if (!StartsWith(name, "demo_") || FileExists(saved + "/" + name))
            continue;
        if (!FileCopy(source + "/" + name, saved + "/" + name, false))
            GAME_ASSERT_FAIL();
    }
}

std::string LoadSaveSystem::MakeSavePath(const std::string& name) const
{
    std::string path = GetSavedGamesFolder() + "/" + name;
    if (!EndsWith(ToLower(path), ".xml"))
        path += ".xml";
    return path;
}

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

void LoadSaveSystem::LoadGame(const std::string& path, bool flag)
{
    LogMsg("LoadSaveSystem::LoadGame: " + path, 2);
}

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

bool LoadSaveSystem::RenameFile(const std::string& from, const std::string& to)
{
    try
    {
        // The new name must not exist yet: refuse atomically where the file
        // system can, else test first.
        if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        const int error = errno;
        if (error != EINVAL && error != ENOSYS)
            throw fs::filesystem_error("rename", from, to,
                                       boost::system::error_code(error, boost::system::system_category()));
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
