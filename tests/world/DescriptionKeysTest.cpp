// Keys of the descriptions a landscape and a station's room sets give: a
// vegetation layer's turn offsets and a light flare's colours.
#include <gtest/gtest.h>

#include <string>

#include "support/TestSupport.h"
#include "world/DecorLightFlareDesc.h"
#include "world/PagedGeometryDesc.h"

namespace
{
// The parse error stays local and is not handed on, so callers have to pass well-formed XML.
XmlElement ParseDescription(const std::string& xml)
{
    xmlp::ParseError error;
    return xmlp::ParseDocument(xml, error);
}
}

TEST(DescriptionKeys, AVegetationLayerReadsItsTurnOffsetsAndKeepsZeroWithoutThem)
{
    // Set up before anything is loaded, so that the count at the end covers the asserts of every
    // case.
    InitialisedLog log;
    // The two offsets are read independently of each other. With only a minimum of 4 the result is
    // 4 and 0: the pair is neither swapped nor clamped, although the minimum then exceeds the
    // maximum.
    const struct
    {
        const char* keys;
        float min;
        float max;
    } cases[] = {
        {"<rot_offset_min>-15</rot_offset_min><rot_offset_max>30.5</rot_offset_max>", -15.0f, 30.5f},
        {"<rot_offset_max>12</rot_offset_max>", 0.0f, 12.0f},
        {"<rot_offset_min>4</rot_offset_min>", 4.0f, 0.0f},
        {"", 0.0f, 0.0f},
        // A malformed number reads as 0.
        {"<rot_offset_min>left</rot_offset_min><rot_offset_max>7</rot_offset_max>", 0.0f, 7.0f},
    };
    for (const auto& c : cases)
    {
        // A fresh layer for each case, so that an expected 0 comes from the defaults and not from
        // the case before.
        PagedGeometryDesc layer;
        layer.LoadXML(
            ParseDescription(std::string("<paged_geometry><page_size>50</page_size>") + c.keys + "</paged_geometry>"));
        EXPECT_FLOAT_EQ(layer.m_rotOffsetMin, c.min) << c.keys;
        EXPECT_FLOAT_EQ(layer.m_rotOffsetMax, c.max) << c.keys;
    }
    // Neither a missing key nor the word "left" in place of a number may raise an assert.
    EXPECT_EQ(log.Asserts(), 0);
}

TEST(DescriptionKeys, AFlareColourThatCannotBeReadIsWhite)
{
    InitialisedLog log;
    // Three numbers are enough, with alpha taken as 1, so 0 0 1 equals Blue. Two numbers, a word
    // or an empty element give white.
    const struct
    {
        const char* colour;
        Ogre::ColourValue read;
    } cases[] = {
        {"<colour>1 0 0 1</colour>", Ogre::ColourValue::Red},
        {"<colour>0 0 1</colour>", Ogre::ColourValue::Blue},
        {"<colour>0 1 0 0.5</colour>", Ogre::ColourValue(0.0f, 1.0f, 0.0f, 0.5f)},
        {"<colour/>", Ogre::ColourValue::White},
        {"<colour>blue</colour>", Ogre::ColourValue::White},
        {"<colour>0 0</colour>", Ogre::ColourValue::White},
    };
    for (const auto& c : cases)
    {
        DecorLightFlareDesc flare;
        // A readable yellow follows the colour under test. An unreadable colour must still take
        // its place in the list: "blue" gives white, then yellow. If it were dropped, yellow would
        // move up to the first position's billboard.
        flare.LoadXML(ParseDescription(std::string("<decor_light_flare><decor_mesh>lamp.mesh</decor_mesh>"
                                                   "<material>Flare</material><size>2</size>"
                                                   "<position>0 1 0</position>") +
                                       c.colour + "<colour>1 1 0 1</colour></decor_light_flare>"));
        ASSERT_EQ(flare.m_colours.size(), 2u) << c.colour;
        EXPECT_EQ(flare.m_colours[0], c.read) << c.colour;
        EXPECT_EQ(flare.m_colours[1], Ogre::ColourValue(1.0f, 1.0f, 0.0f, 1.0f)) << c.colour;
    }
    // Without colours every billboard keeps the default.
    DecorLightFlareDesc plain;
    plain.LoadXML(ParseDescription("<decor_light_flare><decor_mesh>lamp.mesh</decor_mesh><material>Flare</material>"
                                   "<size>2</size><position>0 1 0</position></decor_light_flare>"));
    // A missing colour adds no entry, unlike an unreadable one, which adds a white one.
    EXPECT_TRUE(plain.m_colours.empty());
    EXPECT_EQ(log.Asserts(), 0);
}
