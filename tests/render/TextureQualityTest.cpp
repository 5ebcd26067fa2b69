/*
 * Checks how GraphicsSystem turns a texture quality into a number of mipmap levels to skip, either
 * from a table loaded from XML or, for a texture the table does not name, from the texture's size.
 * Brightness, terrain and shadow settings are covered as well, along with their way through the
 * user's settings file. Tests of that file repeatedly destroy and recreate the GraphicsSystem
 * singleton, so that a value found after loading comes from the file or from the defaults.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "render/GraphicsSystem.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"

namespace
{
// The members are built before the constructor's body runs and go after the destructor's body, so
// the log and the test systems are there for as long as GraphicsSystem exists.
class TextureQualityTest : public ::testing::Test
{
protected:
    TextureQualityTest() { GraphicsSystem::Create(); }
    ~TextureQualityTest() override { GraphicsSystem::Destroy(); }
    // Asks for the singleton on each call because tests replace it midway; a pointer kept from
    // before a Destroy() would dangle.
    GraphicsSystem* Graphics() { return GraphicsSystem::Get(); }

    ScopedLog m_log;
    // Terrain settings reach the current scene's landscape, if any.
    TestSystems m_systems{"SceneSystem"};
};

// A user folder of our own for the settings file.
class UserSettingsTest : public TextureQualityTest
{
protected:
    UserSettingsTest()
    {
        const char* home = std::getenv("HOME");
        // getenv returns null for an unset variable, from which no string can be built. The value
        // is copied because the setenv below may invalidate the pointer.
        m_oldHome = home ? home : "";
        setenv("HOME", m_home.Path().c_str(), 1);
        // By the XDG convention this variable takes precedence over the default folder under HOME,
        // so it is removed as well, and both changes come before InitFolders().
        unsetenv("XDG_DATA_HOME");
        LoadSaveSystem::Create()->InitFolders();
    }
    ~UserSettingsTest() override
    {
        LoadSaveSystem::Destroy();
        setenv("HOME", m_oldHome.c_str(), 1);
    }

    TempDir m_home;
    std::string m_oldHome;
};
}

TEST_F(TextureQualityTest, TexturesOutsideTheTableFollowTheSizeRule)
{
    // No table is loaded, so size alone decides, and both sides must reach a threshold. At low
    // quality 2048 x 2048 loses two levels and ends at 512 x 512, while 2048 x 2046 loses one, as
    // even 64 x 64 does. At medium, 1024 x 512 keeps all its levels because one side falls short.
    const struct
    {
        int quality;
        unsigned width;
        unsigned height;
        unsigned skip;
    } cases[] = {
        {GraphicsSystem::TextureLow, 2048, 2048, 2},   {GraphicsSystem::TextureLow, 2048, 2046, 1},
        {GraphicsSystem::TextureLow, 64, 64, 1},       {GraphicsSystem::TextureMedium, 1024, 1024, 1},
        {GraphicsSystem::TextureMedium, 1024, 512, 0}, {GraphicsSystem::TextureHigh, 4096, 4096, 1},
        {GraphicsSystem::TextureHigh, 2048, 1024, 0},  {GraphicsSystem::TextureVeryHigh, 8192, 8192, 0},
        {GraphicsSystem::TextureNone, 4096, 4096, 0},
    };
    for (const auto& c : cases)
    {
        Graphics()->SetTextureQuality(c.quality);
        EXPECT_EQ(Graphics()->GetMipmapsToSkip("any.dds", c.width, c.height), c.skip)
            << c.quality << " " << c.width << "x" << c.height;
    }
    EXPECT_EQ(m_log.Text().find("[GAME_ASSERT]") != std::string::npos, true) << "None asserts";
}

TEST_F(TextureQualityTest, TheTablePairsNamesAndQualitiesByPosition)
{
    XmlElement table = XmlElement::Create("graphics");
    const char* names[] = {"a.dds", "b.dds"};
    for (const char* name : names)
        table.AddTextChild("texture", name);
    // Three quality rows for two names: the third has no partner, raises one assert and is
    // dropped. Each number tells its origin, the units giving the row and the tens the column, so
    // 22 can only be the second row's low value.
    for (int i = 1; i <= 3; ++i)
    {
        XmlElement quality = table.AddChild("quality");
        quality.AddTextChild("mipmap_skip_high", std::to_string(i).c_str());
        quality.AddTextChild("mipmap_skip_medium", std::to_string(i + 10).c_str());
        quality.AddTextChild("mipmap_skip_low", std::to_string(i + 20).c_str());
    }
    const int assertsBefore = LogSystem::Get()->GetCountedAssertTotal();
    Graphics()->LoadXML(table);
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), assertsBefore + 1);
    ASSERT_EQ(Graphics()->GetTextureQualityTable().size(), 2u);

    Graphics()->SetTextureQuality(GraphicsSystem::TextureLow);
    // The table's number comes back as it stands, without being limited to the five levels a 16 x
    // 16 texture can have.
    EXPECT_EQ(Graphics()->GetMipmapsToSkip("b.dds", 16, 16), 22u);
    Graphics()->SetTextureQuality(GraphicsSystem::TextureMedium);
    EXPECT_EQ(Graphics()->GetMipmapsToSkip("a.dds", 16, 16), 11u);
    Graphics()->SetTextureQuality(GraphicsSystem::TextureHigh);
    EXPECT_EQ(Graphics()->GetMipmapsToSkip("a.dds", 16, 16), 1u);
    Graphics()->SetTextureQuality(GraphicsSystem::TextureVeryHigh);
    EXPECT_EQ(Graphics()->GetMipmapsToSkip("a.dds", 16, 16), 0u);
    EXPECT_EQ(Graphics()->GetMipmapsToSkip("A.dds", 4096, 4096), 0u) << "names are case-sensitive";
}

TEST_F(TextureQualityTest, BrightnessAndTerrainHelpers)
{
    // The default is 0.5 and is compared with a tolerance: 0.009 away still counts as default,
    // 0.02 away does not.
    Graphics()->SetBrightness(0.509f);
    EXPECT_TRUE(Graphics()->IsBrightnessDefault());
    Graphics()->SetBrightness(0.52f);
    EXPECT_FALSE(Graphics()->IsBrightnessDefault());
    Graphics()->ResetBrightness();
    EXPECT_FLOAT_EQ(Graphics()->GetBrightness(), 0.5f);

    // Indexed by terrain level. Levels 0 and 1 share the factor 50, so a level cannot be told from
    // its factor.
    const int factors[] = {50, 50, 25, 7};
    for (int level = 0; level < 4; ++level)
    {
        Graphics()->ApplyLandscapeSettings(level);
        EXPECT_EQ(Graphics()->GetTerrainQualityFactor(), factors[level]) << level;
    }
}

TEST_F(UserSettingsTest, SettingsSurviveASaveAndAreOptionalOnLoad)
{
    Graphics()->LoadSettings();  // no file yet: the defaults stay
    EXPECT_EQ(Graphics()->GetTextureQuality(), GraphicsSystem::TextureHigh);
    EXPECT_EQ(Graphics()->GetShadowQuality(), GraphicsSystem::ShadowMedium);

    Graphics()->SetBrightness(0.75f);
    Graphics()->ApplyLandscapeSettings(GraphicsSystem::TerrainLow);
    Graphics()->SetTextureQuality(GraphicsSystem::TextureVeryHigh);
    Graphics()->SetShadowQuality(GraphicsSystem::ShadowDisabled);
    Graphics()->SetSimpleWormholeGraphics(true);
    Graphics()->SaveSettings();
    const std::string text = ReadTextFile(Graphics()->GetSettingsPath());
    // Qualities are written by name, so these spellings are part of the file format.
    EXPECT_NE(text.find("<texture_quality>VeryHigh</texture_quality>"), std::string::npos) << text;
    EXPECT_NE(text.find("<shadow_quality>Disabled</shadow_quality>"), std::string::npos);

    // A new GraphicsSystem starts from the defaults; without it the checks below would pass on
    // values still in memory.
    GraphicsSystem::Destroy();
    GraphicsSystem::Create()->LoadSettings();
    EXPECT_FLOAT_EQ(Graphics()->GetBrightness(), 0.75f);
    EXPECT_EQ(Graphics()->GetTerrainQuality(), GraphicsSystem::TerrainLow);
    EXPECT_EQ(Graphics()->GetTextureQuality(), GraphicsSystem::TextureVeryHigh);
    EXPECT_EQ(Graphics()->GetShadowQuality(), GraphicsSystem::ShadowDisabled);
    EXPECT_TRUE(Graphics()->GetSimpleWormholeGraphics());

    // A file with one child changes only that one; a broken file changes nothing.
    GraphicsSystem::Destroy();
    GraphicsSystem::Create();
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // LoadSettings() reads it.
    std::ofstream(Graphics()->GetSettingsPath(), std::ios::trunc)
        << "<settings><brightness>0.3</brightness></settings>";
    Graphics()->LoadSettings();
    EXPECT_FLOAT_EQ(Graphics()->GetBrightness(), 0.3f);
    // High is the new system's default; the VeryHigh saved earlier went when the file was
    // overwritten.
    EXPECT_EQ(Graphics()->GetTextureQuality(), GraphicsSystem::TextureHigh);

    // A brightness that is no finite number is refused with the file named.
    for (const char* brightness : {"nan", "inf", "-inf", "1e400"})
    {
        GraphicsSystem::Destroy();
        GraphicsSystem::Create();
        std::ofstream(Graphics()->GetSettingsPath(), std::ios::trunc)
            << "<settings><brightness>" << brightness << "</brightness><shadow_quality>Disabled</shadow_quality>"
            << "</settings>";
        Graphics()->LoadSettings();
        EXPECT_FLOAT_EQ(Graphics()->GetBrightness(), 0.5f) << brightness;
        EXPECT_EQ(Graphics()->GetShadowQuality(), GraphicsSystem::ShadowDisabled) << brightness;
        // The opening quote is part of the search, so the entry for "-inf" cannot be mistaken for
        // the one for "inf".
        EXPECT_NE(m_log.Text().find(Graphics()->GetSettingsPath() + ": \"brightness\" holds \"" + brightness + "\""),
                  std::string::npos)
            << brightness;
    }

    GraphicsSystem::Destroy();
    GraphicsSystem::Create();
    // The 0.3 is readable, but its elements are never closed, so the whole document is rejected
    // and the default 0.5 stays.
    std::ofstream(Graphics()->GetSettingsPath(), std::ios::trunc) << "<settings><brightness>0.3";
    Graphics()->LoadSettings();
    EXPECT_FLOAT_EQ(Graphics()->GetBrightness(), 0.5f);
    EXPECT_NE(m_log.Text().find("XML Parsing error"), std::string::npos);
}
