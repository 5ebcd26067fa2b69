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
// Holds just the two elements whose absence LoadDevSettings reports with asserts (see
// MissingRequiredDevSettingsAssert), so a test using it gets a valid file in which the optional
// settings keep their defaults.
const char* const kMinimalDevSettings = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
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
    // gtest builds a new fixture for each test, so this runs with an empty folder. Both paths are
    // pointed into that folder before anything is loaded. The files need not exist yet: a test
    // writes them first and then calls LoadOptions, LoadDevSettings or Init, or leaves one out to
    // check the missing-file case.
    void SetUp() override
    {
        m_options = Options::Create();
        m_options->m_optionsPath = m_dir.Path() + "/options.cfg";
        m_options->m_devSettingsPath = m_dir.Path() + "/dev_settings.xml";
    }
    // Runs before the fixture's members are destroyed, so the singleton goes while its folder
    // still exists. After it m_options points to a deleted object and must not be used.
    void TearDown() override { Options::Destroy(); }

    // Tests that call this more than once count on the new text replacing the old file, not being
    // added to it.
    void WriteOptions(const std::string& text) { m_dir.Write("options.cfg", text); }
    // Adds the XML declaration and the dev_settings root around the body. The body must therefore
    // be complete child elements, and the two required ones have to be among them unless their
    // absence is what the test is about.
    void WriteDevSettings(const std::string& body)
    {
        m_dir.Write("dev_settings.xml",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<dev_settings>\n" + body + "</dev_settings>\n");
    }
    // Writes the text and reads it into the fixture's one object. The returned reference is that
    // same object, so after a second call a reference kept from the first shows the new values.
    // Nothing is reset here between calls: a test that loads several texts should name, in each
    // later one, the keys it goes on to check.
    Options& LoadOptions(const std::string& text)
    {
        WriteOptions(text);
        m_options->LoadOptions();
        return *m_options;
    }

    // Constructed before SetUp and destroyed after TearDown, so the folder outlives the
    // OptionSystem that holds paths into it.
    TempDir m_dir;
    // Not owned by the fixture: Options::Destroy deletes the object, so no delete may be added
    // here.
    Options* m_options = nullptr;
};
}

// No file is written and nothing is loaded, so these values come from creation alone. Other tests
// lean on them: a key or element that is absent from a file has to leave its field at the value
// listed here.
TEST_F(OptionSystem, DefaultsAtCreation)
{
    const Options& o = *m_options;
    EXPECT_EQ(o.m_language, "");
    EXPECT_EQ(o.m_displayIntroSubtitles, Options::SubtitlesHidden);
    EXPECT_FALSE(o.m_loadingBar);
    EXPECT_FALSE(o.m_disableSound);
    EXPECT_EQ(o.m_cursorMovementSpeed, 1.0f);
    EXPECT_EQ(o.m_maxFramesPerSecond, -1.0f);
    EXPECT_TRUE(o.m_useSdlVideo);
    EXPECT_FALSE(o.m_enableGpuCommandBufferFlush);
    // A size of -1 stands for one that was not given. GetScreenSize below refuses it, which leaves
    // the choice of size to the caller.
    EXPECT_EQ(o.m_screenSizeWidth, -1);
    EXPECT_EQ(o.m_screenSizeHeight, -1);
    EXPECT_TRUE(o.m_autoSaveOnSceneChange);
    EXPECT_TRUE(o.m_autoSaveOnSpaceMissionComplete);
    EXPECT_FALSE(o.m_disableLog);
    EXPECT_FALSE(o.m_backupOldLogFiles);
    EXPECT_FALSE(o.HasOptionsError());
    EXPECT_EQ(o.m_gpuVendorMode, 0);
    int value = 0;
    EXPECT_FALSE(o.GetFearOverride(value));
    EXPECT_FALSE(o.GetHostilityOverride(value));
    // One variable can serve for both outputs because only the false result matters; what is left
    // in it is not checked.
    EXPECT_FALSE(o.GetScreenSize(value, value));

    EXPECT_TRUE(o.m_optimizeBulletRaycast);
    EXPECT_TRUE(o.m_doDeviceLostCheck);
    EXPECT_TRUE(o.m_enableTextureFiltering);
    EXPECT_TRUE(o.m_russianAllowed);
    EXPECT_EQ(o.m_startSceneType, 0);
    EXPECT_FALSE(o.m_startPositionSet);
    EXPECT_EQ(o.m_startOrientation, Ogre::Quaternion::IDENTITY);
    EXPECT_EQ(o.m_screenshotSizeMult, 1);
    EXPECT_EQ(o.m_gpuCommandBufferFlushTimeout, -1.0f);
    EXPECT_EQ(o.m_degSpaceAutoAimCurve, 5.0f);
    EXPECT_EQ(o.m_secSpaceAutoAimDuration, 1.0f);
    EXPECT_EQ(o.m_degPlanetAutoAimCurve, 5.0f);
    EXPECT_EQ(o.m_secPlanetAutoAimDuration, 0.5f);
}

// The text mixes the accepted spellings: '=', ':' and a tab as separators, and true, yes, 1 and on
// for a set boolean. Where DefaultsAtCreation lists a default, the value here differs from it, so
// a key that was skipped shows up as a failure. A new key should be added here with a value that
// is not its default.
TEST_F(OptionSystem, EveryKeyOfTheTable)
{
    const Options& o = LoadOptions("language=german\n"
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
    // An unknown key raises this flag, so a clear flag shows that each key in the text was
    // recognised, spaces and capitals included.
    EXPECT_FALSE(o.HasOptionsError());
    EXPECT_EQ(o.m_language, "german");
    EXPECT_EQ(o.m_displayIntroSubtitles, Options::SubtitlesShown);
    EXPECT_TRUE(o.m_loadingBar);
    EXPECT_TRUE(o.m_greenlightButton);
    EXPECT_TRUE(o.m_disableSound);
    EXPECT_TRUE(o.m_forceDirectInputForJoystick);
    EXPECT_TRUE(o.m_forceXInputForJoystick);
    EXPECT_EQ(o.m_cursorMovementSpeed, 2.5f);
    EXPECT_EQ(o.m_maxFramesPerSecond, 60.0f);
    EXPECT_FALSE(o.m_useSdlVideo);
    EXPECT_TRUE(o.m_correctForFullscreenRatio);
    EXPECT_TRUE(o.m_useOgreConfigDialog);
    EXPECT_TRUE(o.m_enableGpuCommandBufferFlush);
    EXPECT_EQ(o.m_screenSizeWidth, 1280);
    EXPECT_EQ(o.m_screenSizeHeight, 720);
    EXPECT_FALSE(o.m_autoSaveOnSceneChange);
    EXPECT_FALSE(o.m_autoSaveOnSpaceMissionComplete);
    EXPECT_TRUE(o.m_disableLog);
    EXPECT_TRUE(o.m_backupOldLogFiles);
}

// The field is a mode and not a flag: true gives 0, false gives 1 and if-not-english gives 2.
// Testing it as a boolean would turn the first two round.
TEST_F(OptionSystem, SubtitleModes)
{
    EXPECT_EQ(LoadOptions("display intro subtitles=false\n").m_displayIntroSubtitles, 1);
    EXPECT_EQ(LoadOptions("display intro subtitles=true\n").m_displayIntroSubtitles, 0);
    EXPECT_EQ(LoadOptions("display intro subtitles=if-not-english\n").m_displayIntroSubtitles, 2);
    // The mode name is compared exactly: in capitals it is a boolean, false.
    EXPECT_EQ(LoadOptions("display intro subtitles=IF-NOT-ENGLISH\n").m_displayIntroSubtitles, 1);
    EXPECT_FALSE(m_options->HasOptionsError());
}

// Unlike if-not-english, this word is matched without regard to case. It leaves the flush flag
// false and sets the vendor mode to 2, so code that looks at the flag alone does not see the
// setting.
TEST_F(OptionSystem, NonAmdInAnyCase)
{
    for (const char* value : {"non-AMD", "non-amd", "NON-amd"})
    {
        const Options& o = LoadOptions(std::string("enable gpu command buffer flush=") + value + "\n");
        EXPECT_FALSE(o.m_enableGpuCommandBufferFlush) << value;
        EXPECT_EQ(o.m_gpuVendorMode, 2) << value;
    }
    // A later boolean overwrites the whole setting.
    const Options& o = LoadOptions("enable gpu command buffer flush=non-AMD\nenable gpu command buffer flush=true\n");
    EXPECT_TRUE(o.m_enableGpuCommandBufferFlush);
    EXPECT_EQ(o.m_gpuVendorMode, 0);

    m_options->EnableGpuCommandBufferFlush();
    EXPECT_TRUE(m_options->m_enableGpuCommandBufferFlush);
}

// The rule needs both files, the language from options.cfg and the permission from
// dev_settings.xml, so the test goes through Init, which reads the two. The capital R does not
// prevent the match, and the replacement is written in small letters.
TEST_F(OptionSystem, RussianBecomesEnglishOnlyWhenNotAllowed)
{
    WriteOptions("language=Russian\n");
    // WriteDevSettings supplies only the root, so the two required elements are spelled out beside
    // the one under test.
    WriteDevSettings("<initial_game_savefile>initial_game.xml</initial_game_savefile>\n"
                     "<universe_file>universe.xml</universe_file>\n"
                     "<russian_allowed>false</russian_allowed>\n");
    m_options->Init();
    EXPECT_EQ(m_options->m_language, "english");
    EXPECT_FALSE(m_options->m_russianAllowed);
}

// The minimal file has no russian_allowed element, so the default of true applies. The value also
// keeps its capital R: the language is stored as written, not brought to small letters.
TEST_F(OptionSystem, RussianStaysAsWrittenByDefault)
{
    WriteOptions("language=Russian\n");
    m_dir.Write("dev_settings.xml", kMinimalDevSettings);
    m_options->Init();
    EXPECT_EQ(m_options->m_language, "Russian");
}

// Keys are compared with their case, so Language is not language. The field keeps its empty
// default and the error flag is raised, but the following line is still applied.
TEST_F(OptionSystem, CapitalLanguageIsUnrecognised)
{
    const Options& o = LoadOptions("Language=german\ndisable sound=true\n");
    EXPECT_TRUE(o.HasOptionsError());
    EXPECT_EQ(o.m_language, "");
    EXPECT_TRUE(o.m_disableSound);  // reading goes on
}

// Section headers neither become part of a key nor count as errors: loading bar under [General]
// and disable log under [Other] are read as if no header stood above them.
TEST_F(OptionSystem, KeysInEverySectionAreRead)
{
    const Options& o = LoadOptions("[General]\nloading bar=true\n[Other]\ndisable log=true\n");
    EXPECT_FALSE(o.HasOptionsError());
    EXPECT_TRUE(o.m_loadingBar);
    EXPECT_TRUE(o.m_disableLog);
}

// The cases fit a width of at least 1 together with a height of at least 0. A width of 1280 alone
// fails because the height is still -1, 1 by 0 is accepted, and 0 by 600 is refused for its width.
TEST_F(OptionSystem, ScreenSizeOverrideRule)
{
    int width = 0;
    int height = 0;
    LoadOptions("screen size width=1280\n");
    EXPECT_FALSE(m_options->GetScreenSize(width, height));
    LoadOptions("screen size width=1\nscreen size height=0\n");
    // ASSERT and not EXPECT, because the two outputs mean something only after a true result; on
    // failure the test stops before comparing them.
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

// Lines are applied in file order, so the last one stands: french and then english gives english.
// A repeated key is not an error.
TEST_F(OptionSystem, DuplicateKeyLaterWins)
{
    const Options& o = LoadOptions("loading bar=true\nlanguage=french\nloading bar=false\nlanguage=english\n");
    EXPECT_FALSE(o.m_loadingBar);
    EXPECT_EQ(o.m_language, "english");
    EXPECT_FALSE(o.HasOptionsError());
}

// A bad value does not keep the default. The speed becomes 0 although it starts at 1, 12abc gives
// its leading 12, maybe gives false, and truex counts as true because it begins with true. The
// error flag stays clear, as it reports unknown keys and not unreadable values.
TEST_F(OptionSystem, MalformedValuesReadAsTheOgreConvertersReadThem)
{
    const Options& o =
        LoadOptions("cursor movement speed=abc\nscreen size width=12abc\ndisable sound=maybe\nloading bar=truex\n");
    EXPECT_EQ(o.m_cursorMovementSpeed, 0.0f);
    EXPECT_EQ(o.m_screenSizeWidth, 12);
    EXPECT_FALSE(o.m_disableSound);
    EXPECT_TRUE(o.m_loadingBar);
    EXPECT_FALSE(o.HasOptionsError());
}

// LoadOptions is not called, so the listing is made from the file and not from the fields.
// Separators are all shown as '=', the comment line is dropped, and the unrecognised Language key
// is listed like the others, which lets a log show what the user really wrote.
TEST_F(OptionSystem, LoadOptionsStringKeepsFileOrder)
{
    WriteOptions("language=english\ndisable sound : true\n# comment\ncursor movement speed\t2\nLanguage=x\n");
    EXPECT_EQ(m_options->GetLoadOptionsString(), "options.cfg:\n"
                                                 "   language=english\n"
                                                 "   disable sound=true\n"
                                                 "   cursor movement speed=2\n"
                                                 "   Language=x\n"
                                                 "   (Russian enabled)\n");
    // The closing line depends on this field at the time of the call. With it false the line
    // disappears, while the listed keys stay the same.
    m_options->m_russianAllowed = false;
    EXPECT_EQ(m_options->GetLoadOptionsString(), "options.cfg:\n   language=english\n   disable sound=true\n"
                                                 "   cursor movement speed=2\n   Language=x\n");
}

// The folder is empty here. Where LoadOptions ends the program over a missing file, this call
// returns a fixed text.
TEST_F(OptionSystem, LoadOptionsStringWithoutFile)
{
    EXPECT_EQ(m_options->GetLoadOptionsString(), "OptionSystem::GetLoadOptionsString() failed");
}

TEST_F(OptionSystem, MissingOptionsFileExitsWithCodeOne)
{
    // A fatal error must not report success; the message is the usual one.
    ScopedEnv noDisplay("DISPLAY", nullptr);
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test program, and
    // it matches the message against what the child writes to stderr. The environment is changed
    // before this line because the child takes it over.
    EXPECT_EXIT(m_options->LoadOptions(), testing::ExitedWithCode(1), "Ostravine Talmirek: Missing options.cfg file");
}

// Most values differ from the defaults, so a skipped element would be noticed. The input also
// covers a boolean in capitals, element names in mixed case, a negative and a fractional
// coordinate, and a log directory with a space and a two-byte UTF-8 character.
TEST_F(OptionSystem, DevSettingsFromFixture)
{
    WriteDevSettings("<savefile_override>quick.sav</savefile_override>\n"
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
    // Must be created before the load, so that asserts raised while reading are counted, and must
    // live until the count is read through LogSystem::Get().
    ScopedLog log;
    m_options->LoadDevSettings();
    const Options& o = *m_options;
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), 0);
    EXPECT_EQ(o.m_savefileOverride, "quick.sav");
    EXPECT_TRUE(o.m_showBoundingBox);
    EXPECT_EQ(o.m_troopHealthMultiplier, 2.5f);
    EXPECT_TRUE(o.m_noBullets);
    EXPECT_FALSE(o.m_optimizeBulletRaycast);
    EXPECT_TRUE(o.m_useOtarArchive);
    EXPECT_EQ(o.m_initialGameSavefile, "initial_game.xml");
    EXPECT_EQ(o.m_universeFile, "universe.xml");
    // The full paths are derived while loading: the file name from the element is put behind
    // ../../media/spreadsheet/, and the bare name is kept in its own field.
    EXPECT_EQ(o.m_initialGameSavefilePath, "../../media/spreadsheet/initial_game.xml");
    EXPECT_EQ(o.m_universeFilePath, "../../media/spreadsheet/universe.xml");
    EXPECT_EQ(o.m_startScene, "Ostravine Prime");
    // LANDSCAPE is looked up by name and stored as its number, 2.
    EXPECT_EQ(o.m_startSceneType, 2);
    // A separate flag is needed because the origin is a valid start position and cannot double as
    // the sign that none was given.
    EXPECT_TRUE(o.m_startPositionSet);
    EXPECT_EQ(o.m_startPosition, Ogre::Vector3(10, -20, 30.5f));
    // The four numbers are read in the order w, x, y, z, as Ogre's constructor takes them, so 0 0
    // 1 0 is a half turn about the y axis.
    EXPECT_EQ(o.m_startOrientation, Ogre::Quaternion(0, 0, 1, 0));
    EXPECT_EQ(o.m_startShip, "Kestrel");
    EXPECT_FALSE(o.m_enableTextureFiltering);
    EXPECT_EQ(o.m_gpuCommandBufferFlushTimeout, 0.5f);
    EXPECT_EQ(o.m_logDirectory, "/tmp/logs \xC3\xA9");
    EXPECT_TRUE(o.m_gdcMode);
    EXPECT_EQ(o.m_screenshotSizeMult, 4);
    EXPECT_EQ(o.m_greenlightUrl, "https://example.invalid/g");
    EXPECT_EQ(o.m_secPlanetAutoAimDuration, 0.75f);

    // Missing optional elements keep their defaults.
    EXPECT_EQ(o.m_turretHealthMultiplier, 1.0f);
    EXPECT_TRUE(o.m_doDeviceLostCheck);
    EXPECT_TRUE(o.m_russianAllowed);
    EXPECT_EQ(o.m_startPerson, "");
    EXPECT_EQ(o.m_degSpaceAutoAimCurve, 5.0f);
}

// The first check ties the loaded number to the enum table and the second pins it to 3, so
// reordering the table fails here too. Without a position element the vector stays zero and the
// flag stays false.
TEST_F(OptionSystem, StartScenetypeByNameAndStartPositionUnset)
{
    WriteDevSettings("<initial_game_savefile>a.xml</initial_game_savefile>\n"
                     "<universe_file>u.xml</universe_file>\n"
                     "<start_scenetype>station</start_scenetype>\n");
    m_options->LoadDevSettings();
    EXPECT_EQ(m_options->m_startSceneType, GetEnum(EnumMap::SceneKind, "station"));
    EXPECT_EQ(m_options->m_startSceneType, 3);
    EXPECT_FALSE(m_options->m_startPositionSet);
    EXPECT_EQ(m_options->m_startPosition, Ogre::Vector3::ZERO);
}

// Each of the two required elements raises one assert when it is missing. Loading still goes on:
// the bounding box setting is read and the savefile name stays empty.
TEST_F(OptionSystem, MissingRequiredDevSettingsAssert)
{
    WriteDevSettings("<show_bounding_box>true</show_bounding_box>\n");
    ScopedLog log;
    m_options->LoadDevSettings();
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), 2);
    EXPECT_TRUE(m_options->m_showBoundingBox);
    EXPECT_EQ(m_options->m_initialGameSavefile, "");
}

// A wrong root ends the program, unlike a missing element, which only asserts. The exit code is
// 255 here and 1 for a missing options.cfg.
TEST_F(OptionSystem, DevSettingsWithWrongRootAreFatal)
{
    m_dir.Write("dev_settings.xml", "<?xml version=\"1.0\"?>\n<settings/>\n");
    ScopedEnv noDisplay("DISPLAY", nullptr);
    EXPECT_EXIT(m_options->LoadDevSettings(), testing::ExitedWithCode(255), "First Tag should be 'dev_settings'");
}

// SetUp only sets the path; no file is written, so the load meets a name that does not exist.
TEST_F(OptionSystem, MissingDevSettingsAreFatal)
{
    ScopedEnv noDisplay("DISPLAY", nullptr);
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
    // The same name does set this field when it is an element of dev_settings.xml, as
    // DevSettingsFromFixture shows.
    EXPECT_FALSE(m_options->m_gdcMode);
}

// The fields are set directly, with no file involved. Each getter returns whether an override is
// set and hands the number out through its argument.
TEST_F(OptionSystem, FearAndHostilityOverrides)
{
    int value = 0;
    m_options->m_fearOverride = 3;
    ASSERT_TRUE(m_options->GetFearOverride(value));
    EXPECT_EQ(value, 3);
    // A negative number can be a real override, so callers must go by the returned bool and not by
    // the sign of the value.
    m_options->m_hostilityOverride = -998;
    ASSERT_TRUE(m_options->GetHostilityOverride(value));
    EXPECT_EQ(value, -998);
}
}  // namespace options_test
