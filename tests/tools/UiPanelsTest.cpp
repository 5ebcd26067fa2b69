// The generated glass of the screens' panels (the biography, the
// debriefing, the shops and the hangar's screens draw it under their text)
// is opaque: the game, the HUD's panels and the prompts behind a panel do not
// show through it.
#include <gtest/gtest.h>

#include <OgreDataStream.h>
#include <OgreImage.h>

#include <fstream>
#include <iterator>
#include <string>

#include <pugixml.hpp>

#include "support/GameWindow.h"

namespace
{
Ogre::Image LoadPng(const std::string& path)
{
    Ogre::Image image;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(const_cast<char*>(bytes.data()), bytes.size(), false));
    image.load(stream, "png");
    return image;
}
}

TEST(UiPanelGlass, ThePanelsBackgroundIsOpaqueEdgeToEdge)
{
    GameWindow game;  // the engine, with its picture codecs
    const std::string cegui = std::string(TALMIREK_STAGE_DIR) + "/media/cegui/";
    pugi::xml_document imageset;
    ASSERT_TRUE(imageset.load_file((cegui + "TaharezLookExtra.imageset").c_str()));
    const pugi::xml_node panel =
        imageset.child("Imageset").find_child_by_attribute("Image", "name", "MenuButtonBackground");
    ASSERT_TRUE(panel);
    const std::string texture = panel.attribute("texture").as_string();
    const Ogre::Image image = LoadPng(cegui + texture + ".png");
    ASSERT_GT(image.getWidth(), 0u);
    const int x0 = panel.attribute("xPos").as_int();
    const int y0 = panel.attribute("yPos").as_int();
    const int w = panel.attribute("width").as_int();
    const int h = panel.attribute("height").as_int();
    ASSERT_GT(w, 0);
    int seeThrough = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (image.getColourAt(size_t(x), size_t(y), 0).a < 0.999f)
                ++seeThrough;
    EXPECT_EQ(seeThrough, 0) << "of " << w * h << " pixels of " << texture << " at " << x0 << ", " << y0;
}
