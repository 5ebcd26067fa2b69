// The generated pictures of the screens: the glass of their panels (the
// biography, the debriefing, the shops and the hangar's screens draw it under
// their text) is opaque, so that the game, the HUD's panels and the prompts
// behind a panel do not show through it; each ship part and each stim has a
// picture of its own, and "none" is a ring struck through.
#include <gtest/gtest.h>

#include <OgreDataStream.h>
#include <OgreImage.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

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

std::string CeguiFolder()
{
    return std::string(TALMIREK_STAGE_DIR) + "/media/cegui/";
}

// One picture of an imageset, as its pixels.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<Ogre::ColourValue> pixels;
};

// The pictures of the imageset file `file` (its textures as staged), by name.
std::map<std::string, Picture> ImagesetPictures(const std::string& file, const std::string& defaultTexture)
{
    std::map<std::string, Picture> pictures;
    pugi::xml_document imageset;
    EXPECT_TRUE(imageset.load_file((CeguiFolder() + file).c_str())) << file;
    std::map<std::string, Ogre::Image> textures;
    for (const pugi::xml_node image : imageset.child("Imageset").children("Image"))
    {
        const std::string texture = image.attribute("texture").as_string(defaultTexture.c_str());
        if (!textures.count(texture))
            textures[texture] = LoadPng(CeguiFolder() + texture + ".png");
        const Ogre::Image& source = textures[texture];
        Picture picture;
        picture.width = image.attribute("width").as_int();
        picture.height = image.attribute("height").as_int();
        const int x0 = image.attribute("xPos").as_int();
        const int y0 = image.attribute("yPos").as_int();
        for (int y = y0; y < y0 + picture.height; ++y)
            for (int x = x0; x < x0 + picture.width; ++x)
                picture.pixels.push_back(source.getColourAt(size_t(x), size_t(y), 0));
        pictures[image.attribute("name").as_string()] = picture;
    }
    return pictures;
}

// The share of pixels in which two pictures of one size differ clearly.
float Difference(const Picture& a, const Picture& b)
{
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty())
        return 1.0f;
    int differing = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
    {
        const Ogre::ColourValue d = a.pixels[i] - b.pixels[i];
        if (std::fabs(d.r) + std::fabs(d.g) + std::fabs(d.b) > 0.3f)
            ++differing;
    }
    return float(differing) / float(a.pixels.size());
}
}

TEST(UiPictures, ThePanelsBackgroundIsOpaqueEdgeToEdge)
{
    GameWindow game;  // the engine, with its picture codecs
    const std::map<std::string, Picture> pictures = ImagesetPictures("TaharezLookExtra.imageset", "");
    ASSERT_TRUE(pictures.count("MenuButtonBackground"));
    const Picture& panel = pictures.at("MenuButtonBackground");
    int seeThrough = 0;
    for (const Ogre::ColourValue& pixel : panel.pixels)
        if (pixel.a < 0.999f)
            ++seeThrough;
    EXPECT_EQ(seeThrough, 0) << "of " << panel.pixels.size() << " pixels";
}

// The ship screen's parts, the stims of the sample's items and the gun they
// were once drawn as: no two share a picture.
TEST(UiPictures, EachShipPartAndEachStimHasAPictureOfItsOwn)
{
    GameWindow game;
    const std::map<std::string, Picture> parts = ImagesetPictures("TaharezLookExtra.imageset", "");
    const char* const kParts[] = {
        "shipcomponent_shield_gen", "shipcomponent_emp",     "shipcomponent_teleportation_drive",
        "shipcomponent_beam",       "shipcomponent_reactor", "shipcomponent_missile_bay"};
    for (const char* a : kParts)
        for (const char* b : kParts)
            if (std::string(a) < b)
            {
                ASSERT_TRUE(parts.count(a) && parts.count(b)) << a << ", " << b;
                EXPECT_GT(Difference(parts.at(a), parts.at(b)), 0.1f) << a << " and " << b << " look alike";
            }

    const std::map<std::string, Picture> icons = ImagesetPictures("icon.imageset", "icon");
    pugi::xml_document items;
    ASSERT_TRUE(items.load_file((std::string(TALMIREK_STAGE_DIR) + "/media/spreadsheet/item.xml").c_str()));
    std::vector<std::string> stims;
    for (const pugi::xml_node stim : items.child("items").children("stim"))
    {
        const std::string icon = stim.child_value("icon");
        const std::string name = stim.child_value("name");
        ASSERT_EQ(icon.rfind("icon/", 0), 0u) << name << " has no picture of the icon set";
        ASSERT_TRUE(icons.count(icon.substr(5))) << icon;
        stims.push_back(icon.substr(5));
    }
    ASSERT_GE(stims.size(), 4u);
    stims.push_back("ItemPulseRifle");
    for (size_t i = 0; i < stims.size(); ++i)
        for (size_t j = i + 1; j < stims.size(); ++j)
        {
            const Picture& a = icons.at(stims[i]);
            const Picture& b = icons.at(stims[j]);
            if (a.width == b.width && a.height == b.height)
                EXPECT_GT(Difference(a, b), 0.05f) << stims[i] << " and " << stims[j] << " look alike";
            else
                EXPECT_NE(stims[i], stims[j]);
        }

    // "None": struck through, grey enough to show on a light tooltip.
    const Picture& none = icons.at("null_circle");
    int dark = 0;
    for (const Ogre::ColourValue& pixel : none.pixels)
        if (pixel.a > 0.5f && pixel.r + pixel.g + pixel.b < 2.4f)
            ++dark;
    EXPECT_GT(dark, int(none.pixels.size() / 10)) << "a white ring vanishes on the tooltips";
}
