/*
 * Presents a zip archive to Ogre through zziplib, with the archive's raw bytes passing through a
 * read handler that transforms them. Loading opens the directory and builds a file list from the
 * entries whose declared sizes are plausible; the listing and searching methods all filter that
 * list through one helper. Opening an entry goes back to zziplib, checks the sizes again and, for
 * DDS textures, may return a reduced copy in memory instead of the stream. A mutex guards the
 * directory handle and the list, and nothing can be opened until the archive is loaded.
 */
#include "render/OTZipArchive.h"

#include <OgreException.h>
#include <OgreLogManager.h>
#include <OgreStringConverter.h>

#include <sys/stat.h>
#include <unistd.h>

#include <limits>

#include <zzip/plugin.h>
#include <zzip/zzip.h>

#include "core/LogSystem.h"
#include "render/DdsMipDrop.h"
#include "render/OTZipArchiveScramble.h"
#include "render/OTZipDataStream.h"

namespace
{
// Shared by all archives and kept in static storage, because zziplib holds on to the pointer for
// as long as a directory is open.
zzip_plugin_io_handlers s_handlers;
bool s_handlersReady = false;

// Transforms just the bytes that arrived, which can be fewer than requested. End of file (0) and
// errors (negative) pass through untouched.
zzip_ssize_t ScrambledRead(int fileDescriptor, void* buffer, zzip_size_t size)
{
    const ssize_t result = ::read(fileDescriptor, buffer, size);
    if (result > 0)
        ScrambleBytes(buffer, static_cast<size_t>(result));
    return result;
}

// Stored in compressedSize to mark a folder. Real packed sizes come from signed 32-bit values, so
// none can equal it.
const size_t kFolderMark = std::numeric_limits<size_t>::max();

// The largest entry the game takes from an archive.
constexpr uint64_t kMaxEntrySize = 512ull << 20;
// Deflate never packs more than 1032 bytes into one.
constexpr uint64_t kMaxDeflateRatio = 1032;

// The sizes an entry of the archive's directory declares (zziplib's signed
// 32-bit values), checked against the archive before anything is allocated
// for it: false, with the reason, for a negative size, a packed size larger
// than the archive, a size above the cap or more than the packed bytes can
// give.
bool CheckEntrySizes(const zzip_dirent& entry, uint64_t archiveSize, std::string& problem)
{
    // Negative sizes must be caught first, since the casts below would turn them into huge
    // positive numbers. A stored entry may not be larger than its packed bytes; a deflated one of
    // 100 packed bytes may declare up to 103200.
    if (entry.d_csize < 0 || entry.st_size < 0)
        problem = "it declares a negative size";
    else if (uint64_t(entry.d_csize) > archiveSize)
        problem = "its packed size " + std::to_string(entry.d_csize) + " is larger than the archive";
    else if (uint64_t(entry.st_size) > kMaxEntrySize)
        problem = "its size " + std::to_string(entry.st_size) + " is above the limit of " +
                  std::to_string(kMaxEntrySize) + " bytes";
    else if (uint64_t(entry.st_size) > uint64_t(entry.d_csize) * (entry.d_compr == 0 ? 1 : kMaxDeflateRatio))
        problem = "its size " + std::to_string(entry.st_size) + " cannot come from " + std::to_string(entry.d_csize) +
                  " packed bytes";
    else
        return true;
    return false;
}

// The path keeps its final slash: "a/b/c.dds" gives "a/b/" and "c.dds". A name without a slash
// gets an empty path, which Select takes as top level.
void SplitName(const std::string& name, std::string& path, std::string& basename)
{
    const size_t slash = name.find_last_of('/');
    path = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    basename = slash == std::string::npos ? name : name.substr(slash + 1);
}
}

void OTZipArchive::InitHandlers()
{
    if (s_handlersReady)
        return;
    // Fills in zziplib's default handlers first, so that only reading and mapping differ from
    // them.
    zzip_init_io(&s_handlers, 0);
    s_handlers.fd.read = &ScrambledRead;
    // Never map the file: every byte must pass through the read handler.
    s_handlers.fd.sys = 0;
    s_handlersReady = true;
}

OTZipArchive::OTZipArchive(const Ogre::String& name, const Ogre::String& type) : Ogre::Archive(name, type)
{
    InitHandlers();
}

OTZipArchive::~OTZipArchive()
{
    unload();
}

// Does nothing when already loaded. The lock is held throughout, so another thread cannot see a
// half-built list.
void OTZipArchive::load()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_zipDirectory)
        return;
    static zzip_strings_t extensions[] = {".otar", "", nullptr};
    zzip_error_t error = ZZIP_NO_ERROR;
    m_zipDirectory = zzip_dir_open_ext_io(mName.c_str(), &error, extensions, &s_handlers);
    // A null handle without an error code would pass the check below and reach the loop, so it is
    // given a code that makes CheckZzipError throw.
    if (!m_zipDirectory && error == ZZIP_NO_ERROR)
        error = ZZIP_DIR_OPEN;
    CheckZzipError(error, "opening archive");

    const uint64_t archiveSize = ArchiveSize();
    ZZIP_DIRENT entry;
    while (zzip_dir_read(m_zipDirectory, &entry))
    {
        std::string problem;
        if (!CheckEntrySizes(entry, archiveSize, problem))
        {
            LogErr(mName + " - refused the entry " + entry.d_name + ": " + problem, 2);
            // Leaves out just this entry; the rest of the archive still loads.
            continue;
        }
        Ogre::FileInfo info;
        info.archive = this;
        info.filename = entry.d_name;
        info.compressedSize = static_cast<size_t>(entry.d_csize);
        info.uncompressedSize = static_cast<size_t>(entry.st_size);
        // Zip folders are entries ending in a slash. It has to go before SplitName, or the base
        // name would be empty: "textures/" is listed as "textures" with an empty path.
        if (!info.filename.empty() && info.filename.back() == '/')
        {
            info.filename.pop_back();
            info.compressedSize = kFolderMark;
        }
        SplitName(info.filename, info.path, info.basename);
        m_fileList.push_back(info);
    }
}

void OTZipArchive::unload()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_zipDirectory)
        return;
    zzip_dir_close(m_zipDirectory);
    m_zipDirectory = nullptr;
    // Without this, a later load would append the same entries a second time.
    m_fileList.clear();
}

// Returns a null stream when the archive is not loaded, the entry is missing or refused, or
// zziplib cannot open it. Names are matched without regard to case.
Ogre::DataStreamPtr OTZipArchive::open(const Ogre::String& filename, bool readOnly) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_zipDirectory)
        return Ogre::DataStreamPtr();
    ZZIP_STAT stat;
    ZZIP_FILE* file = nullptr;
    // Looks the entry up before opening it, so its sizes are checked before any stream exists. A
    // failed lookup leaves file null and ends in the same log message as a failed open.
    if (zzip_dir_stat(m_zipDirectory, filename.c_str(), &stat, ZZIP_CASELESS) == ZZIP_NO_ERROR)
    {
        std::string problem;
        if (!CheckEntrySizes(stat, ArchiveSize(), problem))
        {
            LogErr(mName + " - refused the entry " + filename + ": " + problem, 2);
            return Ogre::DataStreamPtr();
        }
        file = zzip_file_open(m_zipDirectory, filename.c_str(), ZZIP_ONLYZIP | ZZIP_CASELESS);
    }
    if (!file)
    {
        Ogre::LogManager::getSingleton().logMessage(mName + " - Unable to open file " + filename + ", error was '" +
                                                    GetZzipErrorDescription(zzip_error(m_zipDirectory)) + "'");
        return Ogre::DataStreamPtr();
    }
    auto stream = std::make_shared<OTZipDataStream>(filename, file, static_cast<size_t>(stat.st_size));

    const size_t dot = filename.find_last_of('.');
    const std::string extension = dot == std::string::npos ? std::string() : filename.substr(dot + 1);
    if (Ogre::StringUtil::match(extension, "dds", false))
    {
        Ogre::DataStreamPtr memory;
        // When the result is Done, the reduced texture in memory replaces the stream. With any
        // other result the file is served as it is, even after the NotDxt error.
        const DdsMipDrop::Result result = DdsMipDrop::Apply(filename, *stream, memory);
        if (result == DdsMipDrop::Result::Done)
            return memory;
        if (result == DdsMipDrop::Result::NotDxt)
        {
            GAME_ASSERT_FAIL();
            LogErr("Invalid DDS file " + filename + ".  Cannot apply texture quality settings.", 2);
        }
    }
    // Apply was given this same stream, so it is rewound for the caller to read from the first
    // byte.
    stream->seek(0);
    return stream;
}

Ogre::DataStreamPtr OTZipArchive::create(const Ogre::String& filename)
{
    GAME_ASSERT_FAIL();
    OGRE_EXCEPT(Ogre::Exception::ERR_NOT_IMPLEMENTED, "Modification of zipped archives is not supported",
                "OTZipArchive::create");
}

void OTZipArchive::remove(const Ogre::String& filename) {}

bool OTZipArchive::IsFolder(const Ogre::FileInfo& info)
{
    return info.compressedSize == kFolderMark;
}

// The dirs flag selects either folders or files, not both. A pattern with a slash is compared with
// the full name and searches all levels even without recursive; "*.dds" is compared with the base
// name, and without recursive sees top-level entries only. It returns copies, which stay valid
// after the lock is released.
Ogre::FileInfoList OTZipArchive::Select(const Ogre::String* pattern, bool recursive, bool dirs) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const bool fullMatch = pattern && pattern->find_first_of("/\\") != std::string::npos;
    Ogre::FileInfoList selected;
    for (const Ogre::FileInfo& info : m_fileList)
    {
        if (IsFolder(info) != dirs || !(recursive || fullMatch || info.path.empty()))
            continue;
        if (pattern && !Ogre::StringUtil::match(fullMatch ? info.filename : info.basename, *pattern, false))
            continue;
        selected.push_back(info);
    }
    return selected;
}

Ogre::StringVectorPtr OTZipArchive::list(bool recursive, bool dirs) const
{
    auto names = std::make_shared<Ogre::StringVector>();
    for (const Ogre::FileInfo& info : Select(nullptr, recursive, dirs))
        names->push_back(info.filename);
    return names;
}

Ogre::FileInfoListPtr OTZipArchive::listFileInfo(bool recursive, bool dirs) const
{
    return std::make_shared<Ogre::FileInfoList>(Select(nullptr, recursive, dirs));
}

Ogre::StringVectorPtr OTZipArchive::find(const Ogre::String& pattern, bool recursive, bool dirs) const
{
    auto names = std::make_shared<Ogre::StringVector>();
    for (const Ogre::FileInfo& info : Select(&pattern, recursive, dirs))
        names->push_back(info.filename);
    return names;
}

Ogre::FileInfoListPtr OTZipArchive::findFileInfo(const Ogre::String& pattern, bool recursive, bool dirs) const
{
    return std::make_shared<Ogre::FileInfoList>(Select(&pattern, recursive, dirs));
}

// Asks zziplib rather than m_fileList and does not check sizes, so it only tells whether the name
// is in the directory. It is false before loading.
bool OTZipArchive::exists(const Ogre::String& filename) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    ZZIP_STAT stat;
    return m_zipDirectory && zzip_dir_stat(m_zipDirectory, filename.c_str(), &stat, ZZIP_CASELESS) == ZZIP_NO_ERROR;
}

// Gives 0 when the file cannot be examined; CheckEntrySizes then refuses every entry with packed
// bytes.
uint64_t OTZipArchive::ArchiveSize() const
{
    struct stat info;
    return ::stat(mName.c_str(), &info) == 0 ? uint64_t(info.st_size) : 0;
}

// Entries have no time of their own here: whatever the filename, the result is the archive file's
// time, or 0 on failure.
time_t OTZipArchive::getModifiedTime(const Ogre::String& filename) const
{
    struct stat info;
    return ::stat(mName.c_str(), &info) == 0 ? info.st_mtime : 0;
}

// Returns only when there is no error; otherwise it throws, so load can use the directory
// afterwards without another test.
void OTZipArchive::CheckZzipError(int error, const std::string& operation) const
{
    if (error == ZZIP_NO_ERROR)
        return;
    GAME_ASSERT_FAIL();
    OGRE_EXCEPT(Ogre::Exception::ERR_INTERNAL_ERROR,
                mName + " - error whilst " + operation + ": " + GetZzipErrorDescription(error),
                "OTZipArchive::checkZzipError");
}

std::string OTZipArchive::GetZzipErrorDescription(int error)
{
    switch (error)
    {
    case ZZIP_NO_ERROR:
        return "";
    case ZZIP_OUTOFMEM:
        return "Out of memory.";
    case ZZIP_DIR_OPEN:
    case ZZIP_DIR_STAT:
    case ZZIP_DIR_SEEK:
    case ZZIP_DIR_READ:
        return "Unable to read zip file.";
    case ZZIP_UNSUPP_COMPR:
        return "Unsupported compression format.";
    case ZZIP_CORRUPTED:
        return "Corrupted archive.";
    default:
        return "Unknown error.";
    }
}
