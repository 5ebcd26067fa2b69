#include "core/OptionSystem.h"

#include <OgreStringConverter.h>

#include <functional>
#include <map>

#include "core/ConfigFile.h"
#include "core/EnumMap.h"
#include "core/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/StringUtil.h"
#include "platform/os/Os.h"

namespace
{
using Setter = std::function<void(OptionSystem&, const std::string&)>;

Setter Bool(bool OptionSystem::*field)
{
    return [field](OptionSystem& o, const std::string& v) { o.*field = Ogre::StringConverter::parseBool(v); };
}

Setter Float(float OptionSystem::*field)
{
    return [field](OptionSystem& o, const std::string& v) { o.*field = Ogre::StringConverter::parseReal(v); };
}

Setter Int(int OptionSystem::*field)
{
    return [field](OptionSystem& o, const std::string& v) { o.*field = Ogre::StringConverter::parseInt(v); };
}

// The keys of options.cfg, compared exactly.
const std::map<std::string, Setter>& OptionsTable()
{
    static const std::map<std::string, Setter> table = {
        {"language", [](OptionSystem& o, const std::string& v) { o.language = v; }},
        {"display intro subtitles",
         [](OptionSystem& o, const std::string& v) {
             // The mode name is compared exactly; anything else is a boolean.
             if (v == "if-not-english")
                 o.display_intro_subtitles = OptionSystem::SubtitlesIfNotEnglish;
             else
                 o.display_intro_subtitles = Ogre::StringConverter::parseBool(v) ? OptionSystem::SubtitlesShown
                                                                                  : OptionSystem::SubtitlesHidden;
         }},
        {"loading bar", Bool(&OptionSystem::loading_bar)},
        {"greenlight button", Bool(&OptionSystem::greenlight_button)},
        {"disable sound", Bool(&OptionSystem::disable_sound)},
        {"force DirectInput for joystick", Bool(&OptionSystem::force_directinput_for_joystick)},
        {"force XInput for joystick", Bool(&OptionSystem::force_xinput_for_joystick)},
        {"cursor movement speed", Float(&OptionSystem::cursor_movement_speed)},
        {"max frames per second", Float(&OptionSystem::max_frames_per_second)},
        {"use SDL video", Bool(&OptionSystem::use_sdl_video)},
        {"correct for fullscreen ratio", Bool(&OptionSystem::correct_for_fullscreen_ratio)},
        {"use ogre config dialog", Bool(&OptionSystem::use_ogre_config_dialog)},
        {"enable gpu command buffer flush",
         [](OptionSystem& o, const std::string& v) {
             // "non-AMD" in any case: the flush starts off and the graphics
             // system decides by the card's vendor. A later duplicate of the
             // key overwrites the whole setting, the vendor mode included.
             if (EqualsNoCase(v, "non-AMD"))
             {
                 o.enable_gpu_command_buffer_flush = false;
                 o.gpu_vendor_mode = 2;
             }
             else
             {
                 o.enable_gpu_command_buffer_flush = Ogre::StringConverter::parseBool(v);
                 o.gpu_vendor_mode = 0;
             }
         }},
        {"screen size width", Int(&OptionSystem::screen_size_width)},
        {"screen size height", Int(&OptionSystem::screen_size_height)},
        {"auto save on scene change", Bool(&OptionSystem::auto_save_on_scene_change)},
        {"auto save on space mission complete", Bool(&OptionSystem::auto_save_on_space_mission_complete)},
        {"disable log", Bool(&OptionSystem::disable_log)},
        {"backup old log files", Bool(&OptionSystem::backup_old_log_files)},
    };
    return table;
}
}

OptionSystem::OptionSystem() = default;

OptionSystem::~OptionSystem() = default;

void OptionSystem::Init()
{
    LoadDevSettings();
    LoadOptions();
    if (EqualsNoCase(language, "russian") && !russian_allowed)
        language = "english";
}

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
            auto it = table.find(key);
            if (it == table.end())
                options_error = true;
            else
                it->second(*this, value);
        }
    }
}

std::string OptionSystem::GetLoadOptionsString() const
{
    ConfigFile config;
    if (!config.Load(m_optionsPath))
        return "OptionSystem::GetLoadOptionsString() failed";
    std::string text = "options.cfg:\n";
    for (const ConfigFile::Section& section : config.GetSections())
        for (const auto& [key, value] : section.pairs)
            text += "   " + key + "=" + value + "\n";
    if (russian_allowed)
        text += "   (Russian enabled)\n";
    return text;
}

void OptionSystem::LoadDevSettings()
{
    const XmlElement e = XML::OpenDocument(m_devSettingsPath, "dev_settings");
    ReadStdString(e, "savefile_override", savefile_override, false);
    ReadBool(e, "show_bounding_box", show_bounding_box, false);
    ReadFloat(e, "troop_health_multiplier", troop_health_multiplier, false);
    ReadFloat(e, "turret_health_multiplier", turret_health_multiplier, false);
    ReadFloat(e, "ship_health_multiplier", ship_health_multiplier, false);
    ReadBool(e, "no_bullets", no_bullets, false);
    ReadBool(e, "no_bullet_raycast", no_bullet_raycast, false);
    ReadBool(e, "no_bullet_collision", no_bullet_collision, false);
    ReadBool(e, "optimize_bullet_raycast", optimize_bullet_raycast, false);
    ReadBool(e, "disable_alien_invasion", disable_alien_invasion, false);
    ReadBool(e, "use_otar_archive", use_otar_archive, false);
    ReadBool(e, "do_device_lost_check", do_device_lost_check, false);
    ReadBool(e, "ignore_save_file_version_check", ignore_save_file_version_check, false);
    ReadBool(e, "skip_char_gen", skip_char_gen, false);
    ReadBool(e, "copy_demo_savefiles", copy_demo_savefiles, false);
    ReadBool(e, "enable_physics_debugger", enable_physics_debugger, false);
    ReadBool(e, "always_recalc_landscape_physics", always_recalc_landscape_physics, false);
    ReadBool(e, "enable_diagnostics", enable_diagnostics, false);
    ReadBool(e, "enable_test_commands", enable_test_commands, false);
    ReadBool(e, "auto_faction_commander", auto_faction_commander, false);
    ReadStdString(e, "initial_game_savefile", initial_game_savefile, true);
    ReadStdString(e, "universe_file", universe_file, true);
    initial_game_savefile_path = kSpreadsheetFolder + initial_game_savefile;
    universe_file_path = kSpreadsheetFolder + universe_file;
    ReadStdString(e, "start_scene", start_scene, false);
    ReadEnum(e, "start_scenetype", start_scenetype, EnumMap::SceneKind, false);
    start_position_set = ReadVector3(e, "start_position", start_position, false);
    ReadQuaternion(e, "start_orientation", start_orientation, false);
    ReadStdString(e, "start_location", start_location, false);
    ReadStdString(e, "start_camera_sequence", start_camera_sequence, false);
    ReadStdString(e, "start_person", start_person, false);
    ReadStdString(e, "start_ship", start_ship, false);
    ReadBool(e, "enable_texture_filtering", enable_texture_filtering, false);
    ReadFloat(e, "gpu_command_buffer_flush_timeout", gpu_command_buffer_flush_timeout, false);
    ReadBool(e, "abandon_gpu_command_buffer_flush_on_timeout", abandon_gpu_command_buffer_flush_on_timeout, false);
    ReadBool(e, "text_localization_upper_case", text_localization_upper_case, false);
    ReadBool(e, "russian_allowed", russian_allowed, false);
    ReadBool(e, "display_assert_alert", display_assert_alert, false);
    ReadBool(e, "linux_no_grab_mouse", linux_no_grab_mouse, false);
    ReadStdString(e, "log_directory", log_directory, false);
    ReadBool(e, "gdc_mode", gdc_mode, false);
    ReadInt(e, "screenshot_size_mult", screenshot_size_mult, false);
    ReadStdString(e, "load_screen_additional_text", load_screen_additional_text, false);
    ReadStdString(e, "greenlight_url", greenlight_url, false);
    ReadStdString(e, "kelvaroth_games_url", kelvaroth_games_url, false);
    ReadFloat(e, "m_fDegSpaceAutoAimCurve", m_fDegSpaceAutoAimCurve, false);
    ReadFloat(e, "m_fSecSpaceAutoAimDuration", m_fSecSpaceAutoAimDuration, false);
    ReadFloat(e, "m_fDegPlanetAutoAimCurve", m_fDegPlanetAutoAimCurve, false);
    ReadFloat(e, "m_fSecPlanetAutoAimDuration", m_fSecPlanetAutoAimDuration, false);
}

void OptionSystem::EnableGpuCommandBufferFlush()
{
    // The graphics set-up reads this flag when it starts the flush.
    enable_gpu_command_buffer_flush = true;
}

bool OptionSystem::GetScreenSize(int& width, int& height) const
{
    if (screen_size_width < 1 || screen_size_height < 0)
        return false;
    width = screen_size_width;
    height = screen_size_height;
    return true;
}

bool OptionSystem::GetFearOverride(int& value) const
{
    if (fear_override == -999)
        return false;
    value = fear_override;
    return true;
}

bool OptionSystem::GetHostilityOverride(int& value) const
{
    if (hostility_override == -999)
        return false;
    value = hostility_override;
    return true;
}
