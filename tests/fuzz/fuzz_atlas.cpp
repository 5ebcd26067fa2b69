// Overlay atlases (".gorilla"): the input is an atlas file, read as the
// overlay layer reads it, with its fonts, glyphs, kerning and sprites. The
// textures it may name are there with a size and nothing else: "atlas.png"
// and the pictures of the staged atlases, with their own sizes. Whatever one
// input made besides them (textures it named, materials for them) goes
// again before the next, so that every input is read as the first.
#include <OgreException.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreTextureManager.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "gorilla/Atlas.h"
#include "support/RenderTestFiles.h"

namespace fs = std::filesystem;

namespace
{
const char* const kAtlasGroup = "FuzzAtlas";

// Textures without a picture: the harness has no render system to load one
// into, so a texture it did not make is refused as the game's own manager
// refuses a picture it cannot find.
class PictureLessTextures : public Ogre::DefaultTextureManager
{
    class PictureLessTexture : public Ogre::Texture
    {
    public:
        using Ogre::Texture::Texture;
        const Ogre::HardwarePixelBufferSharedPtr& getBuffer(size_t, size_t) override
        {
            static Ogre::HardwarePixelBufferSharedPtr none;
            return none;
        }

    protected:
        void prepareImpl() override
        {
            OGRE_EXCEPT(Ogre::Exception::ERR_FILE_NOT_FOUND, "no picture " + mName, "PictureLessTexture");
        }
        void loadImpl() override { prepareImpl(); }
        void createInternalResourcesImpl() override {}
        void freeInternalResourcesImpl() override {}
    };

public:
    Ogre::Resource* createImpl(const Ogre::String& name, Ogre::ResourceHandle handle, const Ogre::String& group, bool,
                               Ogre::ManualResourceLoader*, const Ogre::NameValuePairList*) override
    {
        return new PictureLessTexture(this, name, handle, group);
    }
};

// The width and height a PNG file gives in its header; zero when it is none.
std::pair<unsigned, unsigned> PngSize(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof(header)))
        return {0, 0};
    const auto at = [&](int offset) {
        return unsigned(header[offset]) << 24 | unsigned(header[offset + 1]) << 16 | unsigned(header[offset + 2]) << 8 |
               unsigned(header[offset + 3]);
    };
    return {at(16), at(20)};
}

// The engine without a window, the sized textures and the group whose
// folder holds the input.
class AtlasWorld
{
public:
    AtlasWorld()
    {
        fuzz::MuteConsoleLog();
        m_textures = std::make_unique<PictureLessTextures>();
        MakeTexture("atlas.png", 256, 128);
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(fuzz::StageFolder() + "/media/gorilla", error))
            if (entry.path().extension() == ".png")
            {
                const auto [width, height] = PngSize(entry.path());
                MakeTexture(entry.path().filename().string(), width, height);
            }
        const std::string folder = fuzz::ScratchFolder() + "/atlas";
        fs::create_directories(folder);
        m_input = folder + "/input.gorilla";
        std::ofstream(m_input, std::ios::trunc);
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(folder, "FileSystem", kAtlasGroup);
        groups.initialiseResourceGroup(kAtlasGroup);
    }

    const std::string& Input() const { return m_input; }

    // Removes the textures and atlas materials the last input made.
    void Forget()
    {
        std::vector<Ogre::ResourceHandle> made;
        for (auto textures = Ogre::TextureManager::getSingleton().getResourceIterator(); textures.hasMoreElements();)
        {
            const Ogre::ResourcePtr texture = textures.getNext();
            if (!m_kept.count(texture->getName()))
                made.push_back(texture->getHandle());
        }
        for (Ogre::ResourceHandle handle : made)
            Ogre::TextureManager::getSingleton().remove(handle);
        made.clear();
        for (auto materials = Ogre::MaterialManager::getSingleton().getResourceIterator(); materials.hasMoreElements();)
        {
            const Ogre::ResourcePtr material = materials.getNext();
            const std::string& name = material->getName();
            if (name.rfind("Gorilla2D.", 0) == 0 || name.rfind("Gorilla3D.", 0) == 0)
                made.push_back(material->getHandle());
        }
        for (Ogre::ResourceHandle handle : made)
            Ogre::MaterialManager::getSingleton().remove(handle);
    }

private:
    void MakeTexture(const std::string& name, unsigned width, unsigned height)
    {
        Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().create(name, Ogre::RGN_DEFAULT);
        texture->setWidth(width);
        texture->setHeight(height);
        m_kept.insert(name);
    }

    // The game's log before the engine, which then writes into it.
    struct QuietLogFirst
    {
        QuietLogFirst() { fuzz::QuietLog(); }
    } m_log;
    HeadlessRoot m_root;
    std::unique_ptr<PictureLessTextures> m_textures;
    std::set<std::string> m_kept;
    std::string m_input;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static AtlasWorld* world = new AtlasWorld();
    {
        std::ofstream out(world->Input(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try
    {
        Gorilla::Atlas atlas("input", kAtlasGroup);
    }
    catch (const Ogre::Exception&)
    {
        // A texture that cannot be had: the overlay layer reports it.
    }
    world->Forget();
    return 0;
}
