// How the game's textures are filtered, as its graphics start them in a real
// GL window (under Xvfb, where Mesa draws in software on the processor):
// trilinearly, without anisotropic sampling, which costs a software
// rasteriser many texture reads a pixel on ground seen at a slant. Which
// devices draw in software, by the names their drivers give.
#include <gtest/gtest.h>

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreRenderSystem.h>
#include <OgreRenderSystemCapabilities.h>
#include <OgreRoot.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <string>

#include "render/GraphicsSystem.h"
#include "support/GameWindow.h"

TEST(SoftwareRasteriser, MesasSoftwareDevicesDrawInSoftwareAndGraphicsCardsDoNot)
{
    const struct
    {
        const char* device;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"LLVMPIPE (LLVM 11.0.1, 128 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        // A graphics card's driver may name the compiler it was built with.
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GraphicsSystem::IsSoftwareRasteriser(c.device), c.software) << c.device;
}

TEST(TextureFilteringWindow, TheSoftwareRasteriserFiltersTexturesTrilinearlyWithoutAnisotropy)
{
    GameWindow window;
    const std::string device = Ogre::Root::getSingleton().getRenderSystem()->getCapabilities()->getDeviceName();
    ASSERT_TRUE(GraphicsSystem::IsSoftwareRasteriser(device)) << device;

    // A texture unit made after the graphics started, as the terrain's
    // layers and the materials' are.
    Ogre::MaterialPtr material =
        Ogre::MaterialManager::getSingleton().create("TextureFilteringWindowTest", Ogre::RGN_DEFAULT);
    Ogre::TextureUnitState* unit = material->getTechnique(0)->getPass(0)->createTextureUnitState();
    EXPECT_EQ(unit->getTextureFiltering(Ogre::FT_MIN), Ogre::FO_LINEAR);
    EXPECT_EQ(unit->getTextureFiltering(Ogre::FT_MAG), Ogre::FO_LINEAR);
    EXPECT_EQ(unit->getTextureFiltering(Ogre::FT_MIP), Ogre::FO_LINEAR);
    EXPECT_EQ(unit->getTextureAnisotropy(), 1u);
    Ogre::MaterialManager::getSingleton().remove(material);
}
