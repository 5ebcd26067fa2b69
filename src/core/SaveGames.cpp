/*
 * Wraps Boost.Filesystem so that callers get plain answers instead of exceptions. Each static
 * helper runs its call in a try block and hands a filesystem_error to one reporting function,
 * whose false becomes the result of the bool helpers. A false can therefore mean either a plain
 * no, which is silent, or a failure, which is logged.
 */
#include "core/SaveGames.h"

#include <fcntl.h>
#include <stdio.h>

#include <boost/filesystem.hpp>

#include <cerrno>

#include "core/LogSystem.h"

namespace fs = boost::filesystem;

namespace
{
// Reports a file-system error of one helper: an assertion at the helper's own
// site, then the error line "LoadSaveSystem::<helper> - <error text>" that the
// game's logs have always shown.
bool Fail(const char* file, int line, const char* operation, const std::exception& error)
{
    ReportAssert(file, line);
    LogErr(std::string("LoadSaveSystem::") + operation + " - " + error.what(), 3);
    return false;
}
// A macro, because __FILE__ and __LINE__ must expand in the helper that failed, not inside Fail.
#define FILE_ERROR(operation, error) Fail(__FILE__, __LINE__, operation, error)
}

std::list<std::string> SaveGames::ListFiles(const std::string& folder)
{
    std::list<std::string> names;
    if (!DirectoryExists(folder))
    {
        GAME_ASSERT_FAIL();
        return names;
    }
    try
    {
        // The iterator gives no fixed order, so callers can't rely on one. An error partway is
        // reported, and the names gathered so far are still returned.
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

bool SaveGames::FileExists(const std::string& path)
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

bool SaveGames::DirectoryExists(const std::string& path)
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

bool SaveGames::CreateDirectory(const std::string& path)
{
    try
    {
        // Makes missing parent folders too. The result is false, without a report, when the folder
        // was already there.
        return fs::create_directories(path);
    }
    catch (const fs::filesystem_error& error)
    {
        return FILE_ERROR("CreateDirectory", error);
    }
}

bool SaveGames::RenameFile(const std::string& from, const std::string& to)
{
    try
    {
        // The new name must not exist yet: refuse atomically where the file
        // system can, else test first.
        if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        // Saved at once, since a later call may overwrite errno.
        const int error = errno;
        // These two codes mean that the no-replace flag or the call itself is unsupported, so the
        // fallback below runs. Other codes, such as EEXIST for a taken name, are real failures and
        // go to the catch below.
        if (error != EINVAL && error != ENOSYS)
            throw fs::filesystem_error("rename", from, to,
                                       boost::system::error_code(error, boost::system::system_category()));
        // symlink_status doesn't follow links, so a dangling link counts as a taken name too.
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

bool SaveGames::DeleteFile(const std::string& path)
{
    try
    {
        // A path that doesn't exist gives false without a report.
        return fs::remove(path);
    }
    catch (const fs::filesystem_error& error)
    {
        return FILE_ERROR("DeleteFile", error);
    }
}

bool SaveGames::FileCopy(const std::string& from, const std::string& to, bool overwrite)
{
    try
    {
        // Without overwrite, an existing target makes copy_file throw, so it is reported and
        // answered with false.
        fs::copy_file(from, to, overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none);
        return true;
    }
    catch (const fs::filesystem_error& error)
    {
        return FILE_ERROR("FileCopy", error);
    }
}
