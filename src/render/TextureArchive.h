#pragma once
#include <mutex>
#include <string>

#include <OgreArchive.h>

// A plain folder of textures. Every file is read whole into memory when
// opened; DXT textures arrive with top mip levels dropped as the texture
// quality asks. The folder's files are listed, because the engine as built
// here finds resources only through the index it makes from those lists.
class TextureArchive : public Ogre::Archive
{
public:
    TextureArchive(const Ogre::String& name, const Ogre::String& type);

    bool isCaseSensitive() const override { return false; }
    void load() override {}
    void unload() override {}
    Ogre::DataStreamPtr open(const Ogre::String& filename, bool readOnly = true) const override;
    Ogre::StringVectorPtr list(bool recursive = true, bool dirs = false) const override;
    Ogre::FileInfoListPtr listFileInfo(bool recursive = true, bool dirs = false) const override;
    Ogre::StringVectorPtr find(const Ogre::String& pattern, bool recursive = true, bool dirs = false) const override;
    bool exists(const Ogre::String& filename) const override;
    time_t getModifiedTime(const Ogre::String& filename) const override;
    Ogre::FileInfoListPtr findFileInfo(const Ogre::String& pattern, bool recursive = true,
                                       bool dirs = false) const override;

    std::string FullPath(const std::string& filename) const;

private:
    // The folder's files (and folders when dirs) matching the pattern, or all.
    Ogre::FileInfoList Select(const Ogre::String* pattern, bool recursive, bool dirs) const;

    mutable std::recursive_mutex m_mutex;
};
