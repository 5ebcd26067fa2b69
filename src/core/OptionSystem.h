#pragma once
#include <string>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/Singleton.h"
#include "core/XML.h"

// Start-up settings for the whole run: the user options of options.cfg in the
// working folder and the developer settings of dev_settings.xml. Field names
// follow the keys they are read from.
class OptionSystem : public XML, public Singleton<OptionSystem>
{
public:
    enum SubtitleMode { SubtitlesShown = 0, SubtitlesHidden = 1, SubtitlesIfNotEnglish = 2 };

    OptionSystem();
    ~OptionSystem() override;

    void Init();
    void LoadDevSettings();
    void LoadOptions();
    std::string GetLoadOptionsString() const;
    void EnableGpuCommandBufferFlush();

    // True when options.cfg held a key that is not in the options table.
    bool HasOptionsError() const { return options_error; }
    // The screen size override: true, with both values, when the width is at
    // least 1 and the height is not negative.
    bool GetScreenSize(int& width, int& height) const;
    // The console's overrides: false while they hold -999 (no override).
    bool GetFearOverride(int& value) const;
    bool GetHostilityOverride(int& value) const;

    // Where the files are read from; tests point these at fixtures.
    std::string m_optionsPath = "options.cfg";
    std::string m_devSettingsPath = "../../media/spreadsheet/dev_settings.xml";

    // options.cfg (keys compared exactly; see OptionSystem.cpp). A missing
    // file shows "Missing options.cfg file" and exits with code 1 (our
    // deviation from the text's 0: a fatal error must not report success).
    std::string language;
    int display_intro_subtitles = SubtitlesHidden;
    bool loading_bar = false;
    bool greenlight_button = false;
    bool disable_sound = false;
    bool force_directinput_for_joystick = false;
    bool force_xinput_for_joystick = false;
    float cursor_movement_speed = 1.0f;
    float max_frames_per_second = -1.0f;
    bool use_sdl_video = true;
    bool correct_for_fullscreen_ratio = false;
    bool use_ogre_config_dialog = false;
    bool enable_gpu_command_buffer_flush = false;
    int screen_size_width = -1;
    int screen_size_height = -1;
    bool auto_save_on_scene_change = true;
    bool auto_save_on_space_mission_complete = true;
    bool disable_log = false;
    bool backup_old_log_files = false;

    bool options_error = false;
    int gpu_vendor_mode = 0;
    int fear_override = -999;
    int hostility_override = -999;
    std::string initial_game_savefile_path;
    std::string universe_file_path;

    // dev_settings.xml
    std::string savefile_override;
    bool show_bounding_box = false;
    float troop_health_multiplier = 1.0f;
    float turret_health_multiplier = 1.0f;
    float ship_health_multiplier = 1.0f;
    bool no_bullets = false;
    bool no_bullet_raycast = false;
    bool no_bullet_collision = false;
    bool optimize_bullet_raycast = true;
    bool disable_alien_invasion = false;
    bool use_otar_archive = false;
    bool do_device_lost_check = true;
    bool ignore_save_file_version_check = false;
    bool skip_char_gen = false;
    bool copy_demo_savefiles = false;
    bool enable_physics_debugger = false;
    bool always_recalc_landscape_physics = false;
    bool enable_diagnostics = false;
    bool enable_test_commands = false;
    bool auto_faction_commander = false;
    std::string initial_game_savefile;
    std::string universe_file;
    std::string start_scene;
    int start_scenetype = 0;
    Ogre::Vector3 start_position = Ogre::Vector3::ZERO;
    bool start_position_set = false;
    Ogre::Quaternion start_orientation = Ogre::Quaternion::IDENTITY;
    std::string start_location;
    std::string start_camera_sequence;
    std::string start_person;
    std::string start_ship;
    bool enable_texture_filtering = true;
    float gpu_command_buffer_flush_timeout = -1.0f;
    bool abandon_gpu_command_buffer_flush_on_timeout = false;
    bool text_localization_upper_case = false;
    bool russian_allowed = true;
    bool display_assert_alert = false;
    bool linux_no_grab_mouse = false;
    std::string log_directory;
    bool gdc_mode = false;
    int screenshot_size_mult = 1;
    std::string load_screen_additional_text;
    std::string greenlight_url;
    std::string kelvaroth_games_url;
    float m_fDegSpaceAutoAimCurve = 5.0f;
    float m_fSecSpaceAutoAimDuration = 1.0f;
    float m_fDegPlanetAutoAimCurve = 5.0f;
    float m_fSecPlanetAutoAimDuration = 0.5f;
};
