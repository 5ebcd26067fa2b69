// The game's own star systems as the engine reads their looks: every
// material and particle template that a stellar file of media/stellar names
// (sky box, suns, flares, junk, mist, twinkling stars) exists in the game's
// scripts, and every texture those looks draw is a file of the built media,
// where the texture generator puts them.
#include <gtest/gtest.h>

#include <OgreMaterialManager.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/XML.h"
#include "support/RenderTestFiles.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace
{
// Every value of the children of that name.
std::vector<std::string> Values(const XmlElement& stellar, const std::string& key)
{
    std::vector<std::string> values;
    XML::ReadStringVector(stellar, key, values, false);
    return values;
}

// The texture files that the material's techniques draw: each frame of each
// texture unit that has one. A cube named by one file is read from its six
// faces, the file's name with "_fr", "_bk" and so on before the extension.
std::set<std::string> Textures(const Ogre::MaterialPtr& material)
{
    std::set<std::string> names;
    for (const Ogre::Technique* technique : material->getTechniques())
        for (const Ogre::Pass* pass : technique->getPasses())
            for (const Ogre::TextureUnitState* unit : pass->getTextureUnitStates())
                for (unsigned frame = 0; frame < unit->getNumFrames(); ++frame)
                {
                    const std::string name = unit->getFrameTextureName(frame);
                    if (name.empty())
                        continue;
                    if (unit->getTextureType() != Ogre::TEX_TYPE_CUBE_MAP || unit->getNumFrames() > 1)
                    {
                        names.insert(name);
                        continue;
                    }
                    const size_t dot = name.rfind('.');
                    for (const char* face : {"_fr", "_bk", "_lf", "_rt", "_up", "_dn"})
                        names.insert(name.substr(0, dot) + face + name.substr(dot));
                }
    return names;
}
}

TEST(StellarMedia, TheStarSystemsNameLooksThatExistAndDrawGeneratedTextures)
{
    HeadlessRoot root(true);
    // Texture units are read by name; nothing is loaded.
    std::unique_ptr<Ogre::DefaultTextureManager> textureNames;
    if (!Ogre::TextureManager::getSingletonPtr())
        textureNames = std::make_unique<Ogre::DefaultTextureManager>();
    TempDir scripts;
    AddGeneratedModels(scripts, {"stellar.material", "stellar.particle"}, "StellarLooks");
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(std::string(TALMIREK_SOURCE_DIR) + "/media/sky", "FileSystem", "StellarSky");
    groups.initialiseResourceGroup("StellarSky");
    const std::string builtTextures = std::string(TALMIREK_STAGE_DIR) + "/media/textures/";

    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    const auto expectMaterial = [&](const std::string& name) {
        SCOPED_TRACE("material " + name);
        const Ogre::MaterialPtr material =
            materials.getByName(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        ASSERT_TRUE(material) << "no such material";
        const std::set<std::string> textures = Textures(material);
        EXPECT_FALSE(textures.empty()) << "it draws no texture";
        for (const std::string& texture : textures)
            EXPECT_TRUE(fs::is_regular_file(builtTextures + texture)) << texture << " is not built";
    };
    const auto expectParticles = [&](const std::string& name) {
        SCOPED_TRACE("particle template " + name);
        const Ogre::ParticleSystem* particles = Ogre::ParticleSystemManager::getSingleton().getTemplate(name);
        ASSERT_NE(particles, nullptr) << "no such template";
        expectMaterial(particles->getMaterialName());
    };

    int stellars = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(std::string(TALMIREK_SOURCE_DIR) + "/media/stellar"))
    {
        xmlp::ParseError error;
        const XmlElement stellar = xmlp::OpenDocument(entry.path().string(), error);
        if (!stellar || stellar.GetName() != "stellar")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++stellars;
        const std::vector<std::string> suns = Values(stellar, "sun");
        EXPECT_FALSE(suns.empty());
        for (const std::string& sun : suns)
            expectParticles(sun);
        for (const char* key :
             {"skybox", "sun_flare_material", "space_junk_material", "space_junk_2_material", "space_mist_material"})
            for (const std::string& name : Values(stellar, key))
                expectMaterial(name);
        const std::vector<std::string> stars = Values(stellar, "twinkly_stars");
        ASSERT_EQ(stars.size(), 1u) << "every star system twinkles";
        expectParticles(stars[0]);
    }
    EXPECT_GE(stellars, 2);
}
