/*
 * Fills one settings object from two files and hands the values out. Pairs from options.cfg go
 * through a table that maps a key to a function writing the matching field, while dev_settings.xml
 * is read through Fields, which pairs its keys with members. Init runs both loads and then settles
 * the language, which depends on a value from each file. The getters with output parameters return
 * false and leave those parameters alone when there is nothing to report, so a caller can fill in
 * its own defaults first.
 */
#include "core/OptionSystem.h"

#include <OgreStringConverter.h>

#include <functional>
#include <map>

#include "core/ConfigFile.h"
#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/GameTitle.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/StringUtil.h"
#include "platform/os/Os.h"

namespace
{
using Setter = std::function<void(OptionSystem&, const std::string&)>;

// Captures a pointer to member rather than an object, so one builder serves every plain boolean
// key and the target object is supplied when the setter runs. Text that Ogre does not recognise as
// true gives false, whatever the field held before.
Setter Bool(bool OptionSystem::*field)
{
    return [field](OptionSystem& o, const std::string& v) { o.*field = Ogre::StringConverter::parseBool(v); };
}

// As with Bool, but text that does not parse as a number stores 0 and replaces the field's earlier
// value.
Setter Float(float OptionSystem::*field)
{
    return [field](OptionSystem& o, const std::string& v) { o.*field = Ogre::StringConverter::parseReal(v); };
}

// Text that does not parse stores 0. No range is applied here, so a field with limits has to be
// checked where it is read, as GetScreenSize does.
Setter Int(int OptionSystem::*field)
{
    return [field](OptionSystem& o, const std::string& v) { o.*field = Ogre::StringConverter::parseInt(v); };
}

// The keys of options.cfg, compared exactly.
const std::map<std::string, Setter>& OptionsTable()
{
    // Built on the first call and then shared by every OptionSystem; this works because the
    // setters receive the object as an argument and hold no instance of their own. A new option
    // needs a row here, otherwise its key counts as an error in LoadOptions.
    static const std::map<std::string, Setter> table = {
        {"language", [](OptionSystem& o, const std::string& v) { o.m_language = v; }},
        {"display intro subtitles",
         [](OptionSystem& o, const std::string& v) {
             // The mode name is compared exactly; anything else is a boolean.
             if (v == "if-not-english")
                 o.m_displayIntroSubtitles = OptionSystem::SubtitlesIfNotEnglish;
             else
                 o.m_displayIntroSubtitles =
                     Ogre::StringConverter::parseBool(v) ? OptionSystem::SubtitlesShown : OptionSystem::SubtitlesHidden;
         }},
        {"loading bar", Bool(&OptionSystem::m_loadingBar)},
        {"greenlight button", Bool(&OptionSystem::m_greenlightButton)},
        {"disable sound", Bool(&OptionSystem::m_disableSound)},
        {"force DirectInput for joystick", Bool(&OptionSystem::m_forceDirectInputForJoystick)},
        {"force XInput for joystick", Bool(&OptionSystem::m_forceXInputForJoystick)},
        {"cursor movement speed", Float(&OptionSystem::m_cursorMovementSpeed)},
        {"max frames per second", Float(&OptionSystem::m_maxFramesPerSecond)},
        {"use SDL video", Bool(&OptionSystem::m_useSdlVideo)},
        {"correct for fullscreen ratio", Bool(&OptionSystem::m_correctForFullscreenRatio)},
        {"use ogre config dialog", Bool(&OptionSystem::m_useOgreConfigDialog)},
        {"enable gpu command buffer flush",
         [](OptionSystem& o, const std::string& v) {
             // "non-AMD" in any case: the flush starts off and the graphics
             // system decides by the card's vendor. A later duplicate of the
             // key overwrites the whole setting, the vendor mode included.
             if (EqualsNoCase(v, "non-AMD"))
             {
                 o.m_enableGpuCommandBufferFlush = false;
                 o.m_gpuVendorMode = 2;
             }
             else
             {
                 o.m_enableGpuCommandBufferFlush = Ogre::StringConverter::parseBool(v);
                 // Resetting the mode matters when the key appears twice: "non-AMD" followed by
                 // "true" ends with mode 0 and the flush on, with nothing left of the first value.
                 o.m_gpuVendorMode = 0;
             }
         }},
        {"screen size width", Int(&OptionSystem::m_screenSizeWidth)},
        {"screen size height", Int(&OptionSystem::m_screenSizeHeight)},
        {"auto save on scene change", Bool(&OptionSystem::m_autoSaveOnSceneChange)},
        {"auto save on space mission complete", Bool(&OptionSystem::m_autoSaveOnSpaceMissionComplete)},
        {"disable log", Bool(&OptionSystem::m_disableLog)},
        {"backup old log files", Bool(&OptionSystem::m_backupOldLogFiles)},
    };
    return table;
}
}

OptionSystem::OptionSystem() = default;

OptionSystem::~OptionSystem() = default;

// The language comes from options.cfg and the permission for Russian from dev_settings.xml, so
// both loads must be finished before the check. With language "Russian" and russian_allowed false,
// the comparison ignores case and the language becomes "english".
void OptionSystem::Init()
{
    LoadDevSettings();
    LoadOptions();
    if (EqualsNoCase(m_language, "russian") && !m_russianAllowed)
        m_language = "english";
}

// Fields whose keys are absent from the file keep the value they had before the call.
void OptionSystem::LoadOptions()
{
    ConfigFile config;
    if (!config.Load(m_optionsPath))
    {
        // A missing options file is fatal; it ends with a failure code so
        // that whoever started the game can tell.
        os::ShowFatalMessage(kGameTitle, "Missing options.cfg file");
        os::ExitProcess(1);
    }
    // Every pair of every section in file order; keys compare exactly, and a
    // later duplicate overwrites an earlier one.
    const auto& table = OptionsTable();
    for (const ConfigFile::Section& section : config.GetSections())
    {
        for (const auto& [key, value] : section.pairs)
        {
            // An unknown key only raises the error flag and the loop goes on, so one misspelt line
            // does not cost the options after it. "Language" with a capital L, for example, sets
            // the flag and leaves m_language unchanged. Section names play no part in the lookup:
            // the same key in two sections writes the same field.
            auto it = table.find(key);
            if (it == table.end())
                m_optionsError = true;
            else
                it->second(*this, value);
        }
    }
}

// Reads the file again instead of printing the fields, so the text shows the pairs as written,
// including unknown keys and duplicates. A language that Init replaced still appears with its
// value from the file. A failed load returns a message here, whereas LoadOptions ends the game.
std::string OptionSystem::GetLoadOptionsString() const
{
    ConfigFile config;
    if (!config.Load(m_optionsPath))
        return "OptionSystem::GetLoadOptionsString() failed";
    std::string text = "options.cfg:\n";
    for (const ConfigFile::Section& section : config.GetSections())
        for (const auto& [key, value] : section.pairs)
            text += "   " + key + "=" + value + "\n";
    if (m_russianAllowed)
        text += "   (Russian enabled)\n";
    return text;
}

// The keys of dev_settings.xml; the starting pose's position also records
// whether it was given.
template <class Io>
void OptionSystem::Fields(Io& io)
{
    io.Field("savefile_override", m_savefileOverride);
    io.Field("show_bounding_box", m_showBoundingBox);
    io.Field("troop_health_multiplier", m_troopHealthMultiplier);
    io.Field("turret_health_multiplier", m_turretHealthMultiplier);
    io.Field("ship_health_multiplier", m_shipHealthMultiplier);
    io.Field("no_bullets", m_noBullets);
    io.Field("no_bullet_raycast", m_noBulletRaycast);
    io.Field("no_bullet_collision", m_noBulletCollision);
    io.Field("optimize_bullet_raycast", m_optimizeBulletRaycast);
    io.Field("disable_alien_invasion", m_disableAlienInvasion);
    io.Field("use_otar_archive", m_useOtarArchive);
    io.Field("do_device_lost_check", m_doDeviceLostCheck);
    io.Field("ignore_save_file_version_check", m_ignoreSaveFileVersionCheck);
    io.Field("skip_char_gen", m_skipCharGen);
    io.Field("copy_demo_savefiles", m_copyDemoSavefiles);
    io.Field("enable_physics_debugger", m_enablePhysicsDebugger);
    io.Field("always_recalc_landscape_physics", m_alwaysRecalcLandscapePhysics);
    io.Field("enable_diagnostics", m_enableDiagnostics);
    io.Field("enable_test_commands", m_enableTestCommands);
    io.Field("auto_faction_commander", m_autoFactionCommander);
    // This name and the next are marked required because LoadDevSettings builds a path from each;
    // an empty name would leave only the folder.
    io.Field("initial_game_savefile", m_initialGameSavefile, kRequired);
    io.Field("universe_file", m_universeFile, kRequired);
    io.Field("start_scene", m_startScene);
    io.Enum("start_scenetype", m_startSceneType, EnumMap::SceneKind);
    m_startPositionSet = io.Field("start_position", m_startPosition);
    io.Field("start_orientation", m_startOrientation);
    io.Field("start_location", m_startLocation);
    io.Field("start_camera_sequence", m_startCameraSequence);
    io.Field("start_person", m_startPerson);
    io.Field("start_ship", m_startShip);
    io.Field("enable_texture_filtering", m_enableTextureFiltering);
    io.Field("gpu_command_buffer_flush_timeout", m_gpuCommandBufferFlushTimeout);
    io.Field("abandon_gpu_command_buffer_flush_on_timeout", m_abandonGpuCommandBufferFlushOnTimeout);
    io.Field("text_localization_upper_case", m_textLocalizationUpperCase);
    io.Field("russian_allowed", m_russianAllowed);
    io.Field("display_assert_alert", m_displayAssertAlert);
    io.Field("linux_no_grab_mouse", m_linuxNoGrabMouse);
    io.Field("log_directory", m_logDirectory);
    io.Field("gdc_mode", m_gdcMode);
    io.Field("screenshot_size_mult", m_screenshotSizeMult);
    io.Field("load_screen_additional_text", m_loadScreenAdditionalText);
    io.Field("camera_effect_test", m_cameraEffectTest);
    io.Field("greenlight_url", m_greenlightUrl);
    io.Field("kelvaroth_games_url", m_kelvarothGamesUrl);
    // These four keys carry a prefix the others lack. The string is what is looked up in the file,
    // so changing its spelling would stop existing files from setting the field.
    io.Field("m_fDegSpaceAutoAimCurve", m_degSpaceAutoAimCurve);
    io.Field("m_fSecSpaceAutoAimDuration", m_secSpaceAutoAimDuration);
    io.Field("m_fDegPlanetAutoAimCurve", m_degPlanetAutoAimCurve);
    io.Field("m_fSecPlanetAutoAimDuration", m_secPlanetAutoAimDuration);
}

void OptionSystem::LoadDevSettings()
{
    FieldReader::Load(*this, XML::OpenDocument(m_devSettingsPath, "dev_settings"));
    // The two paths are worked out once, after the names are read, and do not follow a later
    // change to either name. The parts are simply joined, with no separator added between them.
    m_initialGameSavefilePath = kSpreadsheetFolder + m_initialGameSavefile;
    m_universeFilePath = kSpreadsheetFolder + m_universeFile;
}

// Call this after LoadOptions, since reading the option's key overwrites the flag. The vendor mode
// is left as it was.
void OptionSystem::EnableGpuCommandBufferFlush()
{
    // The graphics set-up reads this flag when it starts the flush.
    m_enableGpuCommandBufferFlush = true;
}

bool OptionSystem::GetScreenSize(int& width, int& height) const
{
    if (m_screenSizeWidth < 1 || m_screenSizeHeight < 0)
        return false;
    width = m_screenSizeWidth;
    height = m_screenSizeHeight;
    return true;
}

// -999 stands for "no override", so 0 and other negative values such as -1 are reported as real
// overrides, and -999 itself cannot be forced.
bool OptionSystem::GetFearOverride(int& value) const
{
    if (m_fearOverride == -999)
        return false;
    value = m_fearOverride;
    return true;
}

// Follows the same rule as GetFearOverride, with its own field: -999 means not set, and value is
// then left untouched.
bool OptionSystem::GetHostilityOverride(int& value) const
{
    if (m_hostilityOverride == -999)
        return false;
    value = m_hostilityOverride;
    return true;
}
