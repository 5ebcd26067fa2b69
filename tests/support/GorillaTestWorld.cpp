/*
 * Builds an Ogre engine without a window and loads a small atlas into Gorilla for tests of the
 * overlay layer. The constructor writes the atlas file, registers textures that have only a size,
 * and then loads the atlas, which names one of them. WriteAtlas adds further atlas files to the
 * same resource group later, and SizedTarget stands in for a window where a viewport needs a size.
 */
#include "support/GorillaTestWorld.h"

#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>

#include "gorilla/Silverback.h"

const std::string GorillaTestWorld::kGroup = "GorillaTest";

// Complete lines stand beside odd ones on purpose of contrast: glyph_67 has three numbers,
// glyph_68 has letters, toolong has five numbers, logo appears twice, and verticaloffset_300 lies
// outside the range 32 to 126.
const char* const kTestAtlas = R"(# A small atlas of the tests.
[Texture]
file atlas.png
whitepixel 4 4 # the white corner

[Font.14]
offset 2 3
lineheight 18
spacelength 5
baseline 14
monowidth 9
letterspacing 1
range 32 126
glyph_65 10 20 8 12
glyph_66 30 20 8 12 9
glyph_67 50 20 8
glyph_68 x y 8 12
kerning_66 65 -2
kerning_200 65 3
kerning_67 65
verticaloffset_65 2
verticaloffset_300 5

[Font.24]
range 32 126
lineheight 30
spacelength 12
glyph_65 0 40 20 24
glyph_66 20 40 20 24 18
glyph_37 40 40 16 24

[Sprites]
icon 100 0 32 32
broken 1 2 3
toolong 1 2 3 4 5
logo 0 0 8 8
logo 64 64 16 16

[Ignored]
anything goes
)";

namespace
{
// A texture that only has a size (textures need no render system here).
void MakeTexture(const std::string& name, const std::string& group, unsigned width, unsigned height)
{
    // Creating a texture only registers it; its image is not read, so atlas.png need not exist on
    // disk.
    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().create(name, group);
    texture->setWidth(width);
    texture->setHeight(height);
}
}

SizedTarget::SizedTarget(unsigned width, unsigned height)
{
    mWidth = width;
    mHeight = height;
    mName = "SizedTarget";
}

GorillaTestWorld::GorillaTestWorld()
{
    // MakeTexture reaches this manager through Ogre's singleton, so it has to exist before the
    // first texture.
    m_textures = std::make_unique<Ogre::DefaultTextureManager>();
    m_dir.Write("test.gorilla", kTestAtlas);
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // Adding a location creates a missing group, so only "Second" is created by hand. The atlas
    // file is written first because the folder is indexed here.
    groups.addResourceLocation(m_dir.Path(), "FileSystem", kGroup);
    groups.createResourceGroup("Second");
    MakeTexture("atlas.png", Ogre::RGN_DEFAULT, kTextureWidth, kTextureHeight);
    MakeTexture("other.png", "Second", 64, 64);
    groups.initialiseResourceGroup(kGroup);
    m_silverback = std::make_unique<Gorilla::Silverback>();
    m_silverback->LoadAtlas("test", kGroup);
    m_sceneManager = m_root.Get()->createSceneManager(Ogre::ST_GENERIC, "GorillaTest");
}

GorillaTestWorld::~GorillaTestWorld()
{
    // Gorilla goes first, while the scene and resource groups it worked with still exist.
    m_silverback.reset();
    m_root.Get()->destroySceneManager(m_sceneManager);
    Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup(kGroup);
    Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("Second");
}

Gorilla::Atlas* GorillaTestWorld::Atlas() const
{
    return m_silverback->GetAtlas("test");
}

void GorillaTestWorld::WriteAtlas(const std::string& name, const std::string& text)
{
    // A folder of its own, indexed as it joins the group.
    const std::string folder = "extra/" + name;
    // The name "more" gives extra/more/more.gorilla. The file is only made findable here; loading
    // it is left to the test.
    m_dir.Write(folder + "/" + name + ".gorilla", text);
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(m_dir.Path() + "/" + folder, "FileSystem", kGroup);
}
