#pragma once
#include <mutex>
#include <string>

#include <OgreArchive.h>

typedef struct zzip_dir ZZIP_DIR;

// One "OTAR" archive: a scrambled zip file read through zziplib with a read
// handler that unscrambles every byte. Read-only; names are matched without
// regard to case. DXT textures lose top mip levels as the texture quality asks.
class OTZipArchive : public Ogre::Archive
{
public:
    OTZipArchive(const Ogre::String& name, const Ogre::String& type);
    ~OTZipArchive() override;

    // Fills the process's one handler table; the factory calls it.
    static void InitHandlers();

    bool isCaseSensitive() const override { return false; }
    void load() override;
    void unload() override;
    Ogre::DataStreamPtr open(const Ogre::String& filename, bool readOnly = true) const override;
    Ogre::DataStreamPtr create(const Ogre::String& filename) override;
    void remove(const Ogre::String& filename) override;
    Ogre::StringVectorPtr list(bool recursive = true, bool dirs = false) const override;
    Ogre::FileInfoListPtr listFileInfo(bool recursive = true, bool dirs = false) const override;
    Ogre::StringVectorPtr find(const Ogre::String& pattern, bool recursive = true, bool dirs = false) const override;
    bool exists(const Ogre::String& filename) const override;
    time_t getModifiedTime(const Ogre::String& filename) const override;
    Ogre::FileInfoListPtr findFileInfo(const Ogre::String& pattern, bool recursive = true,
                                       bool dirs = false) const override;

    static std::string GetZzipErrorDescription(int error);

private:
    void CheckZzipError(int error, const std::string& operation) const;
    static bool IsFolder(const Ogre::FileInfo& info);
    // The archive file's size in bytes; 0 when it cannot be found.
    uint64_t ArchiveSize() const;
    // The entries a listing or a search takes: empty pattern lists.
    Ogre::FileInfoList Select(const Ogre::String* pattern, bool recursive, bool dirs) const;

    ZZIP_DIR* m_zipDirectory = nullptr;
    Ogre::FileInfoList m_fileList;
    mutable std::recursive_mutex m_mutex;
};
