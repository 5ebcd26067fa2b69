#pragma once
#include <string>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/MediaPaths.h"
#include "core/Singleton.h"
#include "core/XML.h"

// Start-up settings for the whole run: the user options of options.cfg in the
// working folder and the developer settings of dev_settings.xml.
class OptionSystem : public XML, public Singleton<OptionSystem>
{
public:
    enum SubtitleMode
    {
        SubtitlesShown = 0,
        SubtitlesHidden = 1,
        SubtitlesIfNotEnglish = 2
    };

    OptionSystem();
    ~OptionSystem() override;

    void Init();
    void LoadDevSettings();
    template <class Io>
    void Fields(Io& io);
    void LoadOptions();
    std::string GetLoadOptionsString() const;
    void EnableGpuCommandBufferFlush();

    // True when options.cfg held a key that is not in the options table.
    bool HasOptionsError() const { return m_optionsError; }
    // The screen size override: true, with both values, when the width is at
    // least 1 and the height is not negative.
    bool GetScreenSize(int& width, int& height) const;
    // The console's overrides: false while they hold -999 (no override).
    bool GetFearOverride(int& value) const;
    bool GetHostilityOverride(int& value) const;

    // Where the files are read from; tests point these at fixtures.
    std::string m_optionsPath = "options.cfg";
    std::string m_devSettingsPath = kSpreadsheetFolder + "dev_settings.xml";

    // options.cfg (keys compared exactly; see OptionSystem.cpp). A missing
    // file shows "Missing options.cfg file" and exits with code 1, so that a
    // start that failed never reports success.
    std::string m_language;
    int m_displayIntroSubtitles = SubtitlesHidden;
    bool m_loadingBar = false;
    bool m_greenlightButton = false;
    bool m_disableSound = false;
    bool m_forceDirectInputForJoystick = false;
    bool m_forceXInputForJoystick = false;
    float m_cursorMovementSpeed = 1.0f;
    float m_maxFramesPerSecond = -1.0f;
    bool m_useSdlVideo = true;
    bool m_correctForFullscreenRatio = false;
    bool m_useOgreConfigDialog = false;
    bool m_enableGpuCommandBufferFlush = false;
    int m_screenSizeWidth = -1;
    int m_screenSizeHeight = -1;
    bool m_autoSaveOnSceneChange = true;
    bool m_autoSaveOnSpaceMissionComplete = true;
    bool m_disableLog = false;
    bool m_backupOldLogFiles = false;

    bool m_optionsError = false;
    int m_gpuVendorMode = 0;
    int m_fearOverride = -999;
    int m_hostilityOverride = -999;
    std::string m_initialGameSavefilePath;
    std::string m_universeFilePath;

    // dev_settings.xml
    std::string m_savefileOverride;
    bool m_showBoundingBox = false;
    float m_troopHealthMultiplier = 1.0f;
    float m_turretHealthMultiplier = 1.0f;
    float m_shipHealthMultiplier = 1.0f;
    bool m_noBullets = false;
    bool m_noBulletRaycast = false;
    bool m_noBulletCollision = false;
    bool m_optimizeBulletRaycast = true;
    bool m_disableAlienInvasion = false;
    bool m_useOtarArchive = false;
    bool m_doDeviceLostCheck = true;
    bool m_ignoreSaveFileVersionCheck = false;
    bool m_skipCharGen = false;
    bool m_copyDemoSavefiles = false;
    bool m_enablePhysicsDebugger = false;
    bool m_alwaysRecalcLandscapePhysics = false;
    bool m_enableDiagnostics = false;
    bool m_enableTestCommands = false;
    bool m_autoFactionCommander = false;
    std::string m_initialGameSavefile;
    std::string m_universeFile;
    std::string m_startScene;
    int m_startSceneType = 0;
    Ogre::Vector3 m_startPosition = Ogre::Vector3::ZERO;
    bool m_startPositionSet = false;
    Ogre::Quaternion m_startOrientation = Ogre::Quaternion::IDENTITY;
    std::string m_startLocation;
    std::string m_startCameraSequence;
    std::string m_startPerson;
    std::string m_startShip;
    bool m_enableTextureFiltering = true;
    float m_gpuCommandBufferFlushTimeout = -1.0f;
    bool m_abandonGpuCommandBufferFlushOnTimeout = false;
    bool m_textLocalizationUpperCase = false;
    bool m_russianAllowed = true;
    bool m_displayAssertAlert = false;
    bool m_linuxNoGrabMouse = false;
    std::string m_logDirectory;
    bool m_gdcMode = false;
    int m_screenshotSizeMult = 1;
    std::string m_loadScreenAdditionalText;
    // A developer check by eye of the screen effects: effect names, blank
    // separated (see render/CameraEffectTest.h); empty in play.
    std::string m_cameraEffectTest;
    std::string m_greenlightUrl;
    std::string m_kelvarothGamesUrl;
    float m_degSpaceAutoAimCurve = 5.0f;
    float m_secSpaceAutoAimDuration = 1.0f;
    float m_degPlanetAutoAimCurve = 5.0f;
    float m_secPlanetAutoAimDuration = 0.5f;
};
