/*
 * Serves a folder of textures to Ogre's resource system from memory. open reads a file through a
 * temporary stream and hands out either the reduced copy made by DdsMipDrop or a copy of the
 * stored bytes. The four listing calls all go through Select, which walks the folder and builds
 * one record per match. Names in those records are relative to the folder, and FullPath turns them
 * back into paths when a file is opened or checked.
 */
#include "render/TextureArchive.h"

#include <OgreException.h>
#include <OgreStringConverter.h>

#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "core/SaveGames.h"
#include "render/DdsMipDrop.h"

TextureArchive::TextureArchive(const Ogre::String& name, const Ogre::String& type) : Ogre::Archive(name, type) {}

// Joins the name to the folder unless it starts with a slash or a drive letter: in folder "media",
// "a.dds" becomes "media/a.dds", while "C:/a.dds" stays as it is.
std::string TextureArchive::FullPath(const std::string& filename) const
{
    const bool absolute =
        (!filename.empty() && (filename[0] == '/' || filename[0] == '\\')) ||
        (filename.size() > 1 && std::isalpha(static_cast<unsigned char>(filename[0])) && filename[1] == ':');
    return mName.empty() || absolute ? filename : mName + "/" + filename;
}

Ogre::DataStreamPtr TextureArchive::open(const Ogre::String& filename, bool readOnly) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const std::string path = FullPath(filename);
    auto file = new std::ifstream(path, std::ios::binary);
    if (!*file)
    {
        // No stream owns the file yet, so it has to be freed before the throw.
        delete file;
        OGRE_EXCEPT(Ogre::Exception::ERR_FILE_NOT_FOUND, "Cannot open file: " + filename, "FileSystemArchive::open");
    }
    file->seekg(0, std::ios::end);
    const size_t size = static_cast<size_t>(file->tellg());
    file->seekg(0);
    // The file stream closes and frees the file when it goes.
    Ogre::FileStreamDataStream source(filename, file, size, true);

    Ogre::DataStreamPtr memory;
    if (DdsMipDrop::Apply(filename, source, memory) == DdsMipDrop::Result::Done)
        return memory;
    // Anything else is served as stored.
    source.seek(0);
    // The bytes are copied here, since source and its file go when the function returns.
    return std::make_shared<Ogre::MemoryDataStream>(filename, source, true, false);
}

Ogre::FileInfoList TextureArchive::Select(const Ogre::String* pattern, bool recursive, bool dirs) const
{
    namespace fs = std::filesystem;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Ogre::FileInfoList found;
    // A pattern with a slash is matched against the whole relative name, one without against the
    // last part alone, so "*.dds" also finds "sub/a.dds" in a recursive search.
    const bool fullMatch = pattern && pattern->find_first_of("/\\") != std::string::npos;
    std::error_code error;
    auto visit = [&](const fs::directory_entry& item) {
        if (item.is_directory(error) != dirs || (!dirs && !item.is_regular_file(error)))
            return;
        Ogre::FileInfo info;
        info.archive = this;
        info.filename = fs::relative(item.path(), mName, error).generic_string();
        const size_t slash = info.filename.find_last_of('/');
        // The path keeps its closing slash: "sub/a.dds" splits into "sub/" and "a.dds".
        info.path = slash == std::string::npos ? std::string() : info.filename.substr(0, slash + 1);
        info.basename = slash == std::string::npos ? info.filename : info.filename.substr(slash + 1);
        info.compressedSize = info.uncompressedSize = dirs ? 0 : static_cast<size_t>(item.file_size(error));
        if (!pattern || Ogre::StringUtil::match(fullMatch ? info.filename : info.basename, *pattern, false))
            found.push_back(info);
    };
    if (recursive)
    {
        // With an error code, a folder that can't be opened gives an empty walk instead of an
        // exception.
        for (const fs::directory_entry& item : fs::recursive_directory_iterator(mName, error))
            visit(item);
    }
    else
    {
        for (const fs::directory_entry& item : fs::directory_iterator(mName, error))
            visit(item);
    }
    return found;
}

Ogre::StringVectorPtr TextureArchive::list(bool recursive, bool dirs) const
{
    auto names = std::make_shared<Ogre::StringVector>();
    for (const Ogre::FileInfo& info : Select(nullptr, recursive, dirs))
        names->push_back(info.filename);
    return names;
}

Ogre::FileInfoListPtr TextureArchive::listFileInfo(bool recursive, bool dirs) const
{
    return std::make_shared<Ogre::FileInfoList>(Select(nullptr, recursive, dirs));
}

Ogre::StringVectorPtr TextureArchive::find(const Ogre::String& pattern, bool recursive, bool dirs) const
{
    auto names = std::make_shared<Ogre::StringVector>();
    for (const Ogre::FileInfo& info : Select(&pattern, recursive, dirs))
        names->push_back(info.filename);
    return names;
}

Ogre::FileInfoListPtr TextureArchive::findFileInfo(const Ogre::String& pattern, bool recursive, bool dirs) const
{
    return std::make_shared<Ogre::FileInfoList>(Select(&pattern, recursive, dirs));
}

bool TextureArchive::exists(const Ogre::String& filename) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return SaveGames::FileExists(FullPath(filename));
}

time_t TextureArchive::getModifiedTime(const Ogre::String& filename) const
{
    // Zero stands for a file whose state can't be read.
    struct stat info;
    return ::stat(FullPath(filename).c_str(), &info) == 0 ? info.st_mtime : 0;
}
