// options.cfg and dev_settings.xml.
#include <gtest/gtest.h>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "support/TestSupport.h"

using Options = ::OptionSystem;

namespace options_test
{
namespace
{
const char* const kMinimalDevSettings =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<dev_settings>\n"
    "    <initial_game_savefile>initial_game.xml</initial_game_savefile>\n"
    "    <universe_file>universe.xml</universe_file>\n"
    "</dev_settings>\n";

// The suite is named OptionSystem: one OptionSystem singleton per test, made
// by OptionSystem::Create and deleted by OptionSystem::Destroy, reading
// fixture files from a fresh folder. (Inside this namespace the name
// OptionSystem is the fixture; the game's class is Options.)
class OptionSystem : public testing::Test
{
protected:
    void SetUp() override
    {
        m_options = Options::Create();
        m_options->m_optionsPath = m_dir.Path() + "/options.cfg";
        m_options->m_devSettingsPath = m_dir.Path() + "/dev_settings.xml";
    }
    void TearDown() override { Options::Destroy(); }

    void WriteOptions(const std::string& text) { m_dir.Write("options.cfg", text); }
    void WriteDevSettings(const std::string& body)
    {
        m_dir.Write("dev_settings.xml",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<dev_settings>\n" + body + "</dev_settings>\n");
    }
    Options& LoadOptions(const std::string& text)
    {
        WriteOptions(text);
        m_options->LoadOptions();
        return *m_options;
    }

    TempDir m_dir;
    Options* m_options = nullptr;
};
}

TEST_F(OptionSystem, DefaultsAtCreation)
{
    const Options& o = *m_options;
    EXPECT_EQ(o.language, "");
    EXPECT_EQ(o.display_intro_subtitles, Options::SubtitlesHidden);
    EXPECT_FALSE(o.loading_bar);
    EXPECT_FALSE(o.disable_sound);
    EXPECT_EQ(o.cursor_movement_speed, 1.0f);
    EXPECT_EQ(o.max_frames_per_second, -1.0f);
    EXPECT_TRUE(o.use_sdl_video);
    EXPECT_FALSE(o.enable_gpu_command_buffer_flush);
    EXPECT_EQ(o.screen_size_width, -1);
    EXPECT_EQ(o.screen_size_height, -1);
    EXPECT_TRUE(o.auto_save_on_scene_change);
    EXPECT_TRUE(o.auto_save_on_space_mission_complete);
    EXPECT_FALSE(o.disable_log);
    EXPECT_FALSE(o.backup_old_log_files);
    EXPECT_FALSE(o.HasOptionsError());
    EXPECT_EQ(o.gpu_vendor_mode, 0);
    int value = 0;
    EXPECT_FALSE(o.GetFearOverride(value));
    EXPECT_FALSE(o.GetHostilityOverride(value));
    EXPECT_FALSE(o.GetScreenSize(value, value));

    EXPECT_TRUE(o.optimize_bullet_raycast);
    EXPECT_TRUE(o.do_device_lost_check);
    EXPECT_TRUE(o.enable_texture_filtering);
    EXPECT_TRUE(o.russian_allowed);
    EXPECT_EQ(o.start_scenetype, 0);
    EXPECT_FALSE(o.start_position_set);
    EXPECT_EQ(o.start_orientation, Ogre::Quaternion::IDENTITY);
    EXPECT_EQ(o.screenshot_size_mult, 1);
    EXPECT_EQ(o.gpu_command_buffer_flush_timeout, -1.0f);
    EXPECT_EQ(o.m_fDegSpaceAutoAimCurve, 5.0f);
    EXPECT_EQ(o.m_fSecSpaceAutoAimDuration, 1.0f);
    EXPECT_EQ(o.m_fDegPlanetAutoAimCurve, 5.0f);
    EXPECT_EQ(o.m_fSecPlanetAutoAimDuration, 0.5f);
}

TEST_F(OptionSystem, EveryKeyOfTheTable)
{
    const Options& o = LoadOptions(
        "language=german\n"
        "display intro subtitles=true\n"
        "loading bar=true\n"
        "greenlight button=yes\n"
        "disable sound=1\n"
        "force DirectInput for joystick=on\n"
        "force XInput for joystick=true\n"
        "cursor movement speed=2.5\n"
        "max frames per second : 60\n"
        "use SDL video\tfalse\n"
        "correct for fullscreen ratio=true\n"
        "use ogre config dialog=true\n"
        "enable gpu command buffer flush=true\n"
        "screen size width=1280\n"
        "screen size height=720\n"
        "auto save on scene change=false\n"
        "auto save on space mission complete=false\n"
        "disable log=true\n"
        "backup old log files=true\n");
    EXPECT_FALSE(o.HasOptionsError());
    EXPECT_EQ(o.language, "german");
    EXPECT_EQ(o.display_intro_subtitles, Options::SubtitlesShown);
    EXPECT_TRUE(o.loading_bar);
    EXPECT_TRUE(o.greenlight_button);
    EXPECT_TRUE(o.disable_sound);
    EXPECT_TRUE(o.force_directinput_for_joystick);
    EXPECT_TRUE(o.force_xinput_for_joystick);
    EXPECT_EQ(o.cursor_movement_speed, 2.5f);
    EXPECT_EQ(o.max_frames_per_second, 60.0f);
    EXPECT_FALSE(o.use_sdl_video);
    EXPECT_TRUE(o.correct_for_fullscreen_ratio);
    EXPECT_TRUE(o.use_ogre_config_dialog);
    EXPECT_TRUE(o.enable_gpu_command_buffer_flush);
    EXPECT_EQ(o.screen_size_width, 1280);
    EXPECT_EQ(o.screen_size_height, 720);
    EXPECT_FALSE(o.auto_save_on_scene_change);
    EXPECT_FALSE(o.auto_save_on_space_mission_complete);
    EXPECT_TRUE(o.disable_log);
    EXPECT_TRUE(o.backup_old_log_files);
}

TEST_F(OptionSystem, SubtitleModes)
{
    EXPECT_EQ(LoadOptions("display intro subtitles=false\n").display_intro_subtitles, 1);
    EXPECT_EQ(LoadOptions("display intro subtitles=true\n").display_intro_subtitles, 0);
    EXPECT_EQ(LoadOptions("display intro subtitles=if-not-english\n").display_intro_subtitles, 2);
    // The mode name is compared exactly: in capitals it is a boolean, false.
    EXPECT_EQ(LoadOptions("display intro subtitles=IF-NOT-ENGLISH\n").display_intro_subtitles, 1);
    EXPECT_FALSE(m_options->HasOptionsError());
}

TEST_F(OptionSystem, NonAmdInAnyCase)
{
    for (const char* value : {"non-AMD", "non-amd", "NON-amd"})
    {
        const Options& o = LoadOptions(std::string("enable gpu command buffer flush=") + value + "\n");
        EXPECT_FALSE(o.enable_gpu_command_buffer_flush) << value;
        EXPECT_EQ(o.gpu_vendor_mode, 2) << value;
    }
    // A later boolean overwrites the whole setting.
    const Options& o = LoadOptions("enable gpu command buffer flush=non-AMD\nenable gpu command buffer flush=true\n");
    EXPECT_TRUE(o.enable_gpu_command_buffer_flush);
    EXPECT_EQ(o.gpu_vendor_mode, 0);

    m_options->EnableGpuCommandBufferFlush();
    EXPECT_TRUE(m_options->enable_gpu_command_buffer_flush);
}

TEST_F(OptionSystem, RussianBecomesEnglishOnlyWhenNotAllowed)
{
    WriteOptions("language=Russian\n");
    WriteDevSettings(
        "<initial_game_savefile>initial_game.xml</initial_game_savefile>\n"
        "<universe_file>universe.xml</universe_file>\n"
        "<russian_allowed>false</russian_allowed>\n");
    m_options->Init();
    EXPECT_EQ(m_options->language, "english");
    EXPECT_FALSE(m_options->russian_allowed);
}

TEST_F(OptionSystem, RussianStaysAsWrittenByDefault)
{
    WriteOptions("language=Russian\n");
    m_dir.Write("dev_settings.xml", kMinimalDevSettings);
    m_options->Init();
    EXPECT_EQ(m_options->language, "Russian");
}

TEST_F(OptionSystem, CapitalLanguageIsUnrecognised)
{
    const Options& o = LoadOptions("Language=german\ndisable sound=true\n");
    EXPECT_TRUE(o.HasOptionsError());
    EXPECT_EQ(o.language, "");
    EXPECT_TRUE(o.disable_sound);  // reading goes on
}

TEST_F(OptionSystem, KeysInEverySectionAreRead)
{
    const Options& o = LoadOptions("[General]\nloading bar=true\n[Other]\ndisable log=true\n");
    EXPECT_FALSE(o.HasOptionsError());
    EXPECT_TRUE(o.loading_bar);
    EXPECT_TRUE(o.disable_log);
}

TEST_F(OptionSystem, ScreenSizeOverrideRule)
{
    int width = 0;
    int height = 0;
    LoadOptions("screen size width=1280\n");
    EXPECT_FALSE(m_options->GetScreenSize(width, height));
    LoadOptions("screen size width=1\nscreen size height=0\n");
    ASSERT_TRUE(m_options->GetScreenSize(width, height));
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 0);
    LoadOptions("screen size width=0\nscreen size height=600\n");
    EXPECT_FALSE(m_options->GetScreenSize(width, height));
    LoadOptions("screen size width=1920\nscreen size height=1080\n");
    ASSERT_TRUE(m_options->GetScreenSize(width, height));
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
}

TEST_F(OptionSystem, DuplicateKeyLaterWins)
{
    const Options& o = LoadOptions("loading bar=true\nlanguage=french\nloading bar=false\nlanguage=english\n");
    EXPECT_FALSE(o.loading_bar);
    EXPECT_EQ(o.language, "english");
    EXPECT_FALSE(o.HasOptionsError());
}

TEST_F(OptionSystem, MalformedValuesReadAsTheOgreConvertersReadThem)
{
    const Options& o =
        LoadOptions("cursor movement speed=abc\nscreen size width=12abc\ndisable sound=maybe\nloading bar=truex\n");
    EXPECT_EQ(o.cursor_movement_speed, 0.0f);
    EXPECT_EQ(o.screen_size_width, 12);
    EXPECT_FALSE(o.disable_sound);
    EXPECT_TRUE(o.loading_bar);
    EXPECT_FALSE(o.HasOptionsError());
}

TEST_F(OptionSystem, LoadOptionsStringKeepsFileOrder)
{
    WriteOptions("language=english\ndisable sound : true\n# comment\ncursor movement speed\t2\nLanguage=x\n");
    EXPECT_EQ(m_options->GetLoadOptionsString(),
              "options.cfg:\n"
              "   language=english\n"
              "   disable sound=true\n"
              "   cursor movement speed=2\n"
              "   Language=x\n"
              "   (Russian enabled)\n");
    m_options->russian_allowed = false;
    EXPECT_EQ(m_options->GetLoadOptionsString(), "options.cfg:\n   language=english\n   disable sound=true\n"
                                                 "   cursor movement speed=2\n   Language=x\n");
}

TEST_F(OptionSystem, LoadOptionsStringWithoutFile)
{
    EXPECT_EQ(m_options->GetLoadOptionsString(), "OptionSystem::GetLoadOptionsString() failed");
}

TEST_F(OptionSystem, MissingOptionsFileExitsWithCodeOne)
{
    // A fatal error must not report success; the message is the usual one.
    EXPECT_EXIT(m_options->LoadOptions(), testing::ExitedWithCode(1), "Ostravine Talmirek: Missing options.cfg file");
}

TEST_F(OptionSystem, DevSettingsFromFixture)
{
    WriteDevSettings(
        "<savefile_override>quick.sav</savefile_override>\n"
        "<show_bounding_box>TRUE</show_bounding_box>\n"
        "<troop_health_multiplier>2.5</troop_health_multiplier>\n"
        "<no_bullets>true</no_bullets>\n"
        "<optimize_bullet_raycast>false</optimize_bullet_raycast>\n"
        "<use_otar_archive>true</use_otar_archive>\n"
        "<initial_game_savefile>initial_game.xml</initial_game_savefile>\n"
        "<universe_file>universe.xml</universe_file>\n"
        "<start_scene>Ostravine Prime</start_scene>\n"
        "<start_scenetype>LANDSCAPE</start_scenetype>\n"
        "<Start_Position>10 -20 30.5</Start_Position>\n"
        "<start_orientation>0 0 1 0</start_orientation>\n"
        "<start_ship>Kestrel</start_ship>\n"
        "<enable_texture_filtering>false</enable_texture_filtering>\n"
        "<gpu_command_buffer_flush_timeout>0.5</gpu_command_buffer_flush_timeout>\n"
        "<log_directory>/tmp/logs \xC3\xA9</log_directory>\n"
        "<gdc_mode>true</gdc_mode>\n"
        "<screenshot_size_mult>4</screenshot_size_mult>\n"
        "<greenlight_url>https://example.invalid/g</greenlight_url>\n"
        "<m_fSecPlanetAutoAimDuration>0.75</m_fSecPlanetAutoAimDuration>\n");
    ScopedLog log;
    m_options->LoadDevSettings();
    const Options& o = *m_options;
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), 0);
    EXPECT_EQ(o.savefile_override, "quick.sav");
    EXPECT_TRUE(o.show_bounding_box);
    EXPECT_EQ(o.troop_health_multiplier, 2.5f);
    EXPECT_TRUE(o.no_bullets);
    EXPECT_FALSE(o.optimize_bullet_raycast);
    EXPECT_TRUE(o.use_otar_archive);
    EXPECT_EQ(o.initial_game_savefile, "initial_game.xml");
    EXPECT_EQ(o.universe_file, "universe.xml");
    EXPECT_EQ(o.initial_game_savefile_path, "../../media/spreadsheet/initial_game.xml");
    EXPECT_EQ(o.universe_file_path, "../../media/spreadsheet/universe.xml");
    EXPECT_EQ(o.start_scene, "Ostravine Prime");
    EXPECT_EQ(o.start_scenetype, 2);
    EXPECT_TRUE(o.start_position_set);
    EXPECT_EQ(o.start_position, Ogre::Vector3(10, -20, 30.5f));
    EXPECT_EQ(o.start_orientation, Ogre::Quaternion(0, 0, 1, 0));
    EXPECT_EQ(o.start_ship, "Kestrel");
    EXPECT_FALSE(o.enable_texture_filtering);
    EXPECT_EQ(o.gpu_command_buffer_flush_timeout, 0.5f);
    EXPECT_EQ(o.log_directory, "/tmp/logs \xC3\xA9");
    EXPECT_TRUE(o.gdc_mode);
    EXPECT_EQ(o.screenshot_size_mult, 4);
    EXPECT_EQ(o.greenlight_url, "https://example.invalid/g");
    EXPECT_EQ(o.m_fSecPlanetAutoAimDuration, 0.75f);

    // Missing optional elements keep their defaults.
    EXPECT_EQ(o.turret_health_multiplier, 1.0f);
    EXPECT_TRUE(o.do_device_lost_check);
    EXPECT_TRUE(o.russian_allowed);
    EXPECT_EQ(o.start_person, "");
    EXPECT_EQ(o.m_fDegSpaceAutoAimCurve, 5.0f);
}

TEST_F(OptionSystem, StartScenetypeByNameAndStartPositionUnset)
{
    WriteDevSettings(
        "<initial_game_savefile>a.xml</initial_game_savefile>\n"
        "<universe_file>u.xml</universe_file>\n"
        "<start_scenetype>station</start_scenetype>\n");
    m_options->LoadDevSettings();
    EXPECT_EQ(m_options->start_scenetype, GetEnum(EnumMap::SceneKind, "station"));
    EXPECT_EQ(m_options->start_scenetype, 3);
    EXPECT_FALSE(m_options->start_position_set);
    EXPECT_EQ(m_options->start_position, Ogre::Vector3::ZERO);
}

TEST_F(OptionSystem, MissingRequiredDevSettingsAssert)
{
    WriteDevSettings("<show_bounding_box>true</show_bounding_box>\n");
    ScopedLog log;
    m_options->LoadDevSettings();
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), 2);
    EXPECT_TRUE(m_options->show_bounding_box);
    EXPECT_EQ(m_options->initial_game_savefile, "");
}

TEST_F(OptionSystem, DevSettingsWithWrongRootAreFatal)
{
    m_dir.Write("dev_settings.xml", "<?xml version=\"1.0\"?>\n<settings/>\n");
    EXPECT_EXIT(m_options->LoadDevSettings(), testing::ExitedWithCode(255),
                "First Tag should be 'dev_settings'");
}

TEST_F(OptionSystem, MissingDevSettingsAreFatal)
{
    EXPECT_EXIT(m_options->LoadDevSettings(), testing::ExitedWithCode(255), "Error: File not found");
}

TEST_F(OptionSystem, OptionsDoNotOverrideDevSettings)
{
    // The two sets share no field: an unknown key such as a developer
    // setting's name in options.cfg only raises the error flag.
    m_dir.Write("dev_settings.xml", kMinimalDevSettings);
    WriteOptions("gdc_mode=true\n");
    m_options->Init();
    EXPECT_TRUE(m_options->HasOptionsError());
    EXPECT_FALSE(m_options->gdc_mode);
}

TEST_F(OptionSystem, FearAndHostilityOverrides)
{
    int value = 0;
    m_options->fear_override = 3;
    ASSERT_TRUE(m_options->GetFearOverride(value));
    EXPECT_EQ(value, 3);
    m_options->hostility_override = -998;
    ASSERT_TRUE(m_options->GetHostilityOverride(value));
    EXPECT_EQ(value, -998);
}
}  // namespace options_test
