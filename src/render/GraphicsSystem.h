#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <OgreFrameListener.h>
#include <OgreWindowEventUtilities.h>

#include "core/Singleton.h"
#include "core/XML.h"
#include "platform/os/WindowCloseRequests.h"
#include "render/GpuCommandBufferFlush.h"

namespace Ogre
{
class Root;
class RenderWindow;
class SceneManager;
class Viewport;
class OverlaySystem;
struct ConfigOption;
}
class OTZipArchiveFactory;
class TextureArchiveFactory;

// Owns the render engine: the root, the render window, the resource
// locations and groups, and the engine configuration. Renders one frame
// whenever the main loop asks.
class GraphicsSystem : public XML,
                       public Ogre::FrameListener,
                       public OgreBites::WindowEventListener,
                       public Singleton<GraphicsSystem>
{
public:
    enum TerrainQuality
    {
        TerrainNone = 0,
        TerrainLow = 1,
        TerrainMedium = 2,
        TerrainHigh = 3
    };
    enum TextureQuality
    {
        TextureNone = 0,
        TextureLow = 1,
        TextureMedium = 2,
        TextureHigh = 3,
        TextureVeryHigh = 4
    };
    enum ShadowQuality
    {
        ShadowNone = 0,
        ShadowDisabled = 1,
        ShadowLow = 2,
        ShadowMedium = 3,
        ShadowHigh = 4
    };

    // Top mip levels to drop from one texture at each texture quality.
    class TextureQualitySetting : public XML
    {
    public:
        void LoadXML(const XmlElement& element) override;
        template <class Io>
        void Fields(Io& io);
        int mipmap_skip_high = 0;
        int mipmap_skip_medium = 0;
        int mipmap_skip_low = 0;
    };

    GraphicsSystem();
    ~GraphicsSystem() override;

    void Init();
    // Reads the texture quality table of graphics.xml.
    void LoadXML(const XmlElement& element) override;
    void LoadIntroResources();
    void LoadResources();
    void RenderFrame();
    // The OpenGL render system has no device to lose.
    bool IsDeviceLost() const { return false; }

    Ogre::Root* GetRoot() const { return m_root; }
    Ogre::RenderWindow* GetRenderWindow() const { return m_renderWindow; }
    Ogre::OverlaySystem* GetOverlaySystem() const { return m_overlaySystem; }
    bool IsWindowActive() const;
    bool IsWindowClosed() const;
    void GetWindowSize(unsigned& width, unsigned& height) const;
    size_t GetWindowHandle() const;
    float GetDesktopAspectRatio() const { return m_desktopAspectRatio; }
    void GetDesktopSize(int& width, int& height) const;
    int GetGpuVendor() const;

    Ogre::SceneManager* CreateSceneManager(const std::string& name);
    void DestroySceneManager(Ogre::SceneManager* manager);
    void RemoveAllViewports();

    [[noreturn]] void ExitWithNonRecoverableErrorMessageBox(const std::string& text);

    GpuCommandBufferFlush& GetGpuCommandBufferFlush() { return m_gpuFlush; }

    // The player's graphics choices, kept in Settings/graphics.xml.
    void LoadSettings();
    void SaveSettings();
    // The keys of that file, read and written by the same list (the
    // texture table of LoadXML is read on its own).
    template <class Io>
    void Fields(Io& io);
    std::string GetSettingsPath() const;
    float GetBrightness() const { return m_brightness; }
    void SetBrightness(float brightness) { m_brightness = brightness; }
    void ResetBrightness() { m_brightness = 0.5f; }
    bool IsBrightnessDefault() const;
    int GetTerrainQuality() const { return m_terrainQuality; }
    void ApplyLandscapeSettings(int level);
    int GetTerrainQualityFactor() const;
    void ApplyTerrainMaterialScheme(Ogre::Viewport* viewport) const;
    int GetTextureQuality() const { return m_textureQuality; }
    void SetTextureQuality(int level) { m_textureQuality = level; }
    int GetShadowQuality() const { return m_shadowQuality; }
    void SetShadowQuality(int level) { m_shadowQuality = level; }
    bool GetSimpleWormholeGraphics() const { return m_simpleWormholeGraphics; }
    void SetSimpleWormholeGraphics(bool simple) { m_simpleWormholeGraphics = simple; }

    // Texture quality: the number of top mip levels to drop from a texture.
    unsigned GetMipmapsToSkip(const std::string& textureName, unsigned width, unsigned height) const;
    const std::map<std::string, TextureQualitySetting>& GetTextureQualityTable() const { return m_textureQualityTable; }

    // Video settings, kept in the engine configuration (ogre.cfg). A new video
    // mode applies at once; FSAA, VSync and full screen after a restart.
    std::vector<std::pair<int, int>> GetVideoModes(bool allAspectRatios);
    bool IsCurrentVideoMode(int width, int height);
    void SetVideoMode(int width, int height);
    std::vector<std::string> GetFSAAOptions();
    bool IsCurrentFSAA(const std::string& value);
    void SetFSAA(const std::string& value);
    bool IsVSyncOn();
    void SetVSync(bool on);
    bool IsFullScreen(bool configured);
    void SetFullScreen(bool on);
    // The offered "Video Mode" value of that size, or "width x height" when
    // none is offered.
    static std::string VideoModeValue(const std::vector<std::string>& offered, int width, int height);

    // Engine configuration (before the window exists).
    void ConfigureRenderSystem();
    bool CanParseOgreConfig();
    const Ogre::ConfigOption* GetConfigOption(const std::string& name);
    std::string GetConfigOptionValue(const std::string& name);
    void SetConfigOption(const std::string& name, const std::string& value);
    void VerifyRenderingDevice();
    void EnsureValidVideoMode();
    void ChooseFirstRunVideoMode();
    static bool ParseVideoMode(const std::string& text, int& width, int& height);
    // The offered video mode to use when the configured one is not offered:
    // 1024 by 768 when offered, otherwise the last offered mode.
    static std::string PickFallbackVideoMode(const std::vector<std::string>& offered);
    // The first-run choice among offered modes: the 32-bit mode of the desktop's
    // aspect whose height is nearest 768, else the nearest of any aspect.
    static std::string PickFirstRunVideoMode(const std::vector<std::string>& offered, float desktopAspect);
    // Whether the rendering device (its name as the driver gives it) draws
    // in software on the processor rather than on a graphics card.
    static bool IsSoftwareRasteriser(const std::string& deviceName);

    std::string GetUserOgreConfigPath() const;

    // Ogre::FrameListener
    bool frameRenderingQueued(const Ogre::FrameEvent& event) override;
    // Starts the GPU command buffer flush when the options ask for it: always,
    // or on every card but the vendor's the options spare (switching the
    // option on then). Init calls it once the window exists.
    void StartGpuFlushIfAsked();

    // OgreBites::WindowEventListener
    void windowResized(Ogre::RenderWindow* window) override;
    bool windowClosing(Ogre::RenderWindow* window) override;

private:
    void SetupResourceLocations();
    void AddResourceLocationsFromFile(const std::string& file);
    void RetrieveDesktopAspectRatio();
    void CheckShaderSupport();
    void ClearRenderQueues();
    void LimitFrameRate();
    void SetYesNoOptionAndNotify(const std::string& name, bool on);
    void SaveConfigAndNotify();
    bool ReadYesNo(const std::string& value) const;

    Ogre::Root* m_root = nullptr;
    Ogre::RenderWindow* m_renderWindow = nullptr;
    Ogre::OverlaySystem* m_overlaySystem = nullptr;
    std::string m_renderSystemName = "OpenGL Rendering Subsystem";
    float m_desktopAspectRatio = 4.0f / 3.0f;
    float m_brightness = 0.5f;
    uint32_t m_lastFrameMilliseconds = 0;
    int m_terrainQuality = 3;
    int m_textureQuality = 3;
    int m_shadowQuality = 3;
    bool m_simpleWormholeGraphics = false;
    TextureArchiveFactory* m_textureArchiveFactory = nullptr;
    OTZipArchiveFactory* m_zipArchiveFactory = nullptr;
    std::map<std::string, TextureQualitySetting> m_textureQualityTable;
    GpuCommandBufferFlush m_gpuFlush;
    os::WindowCloseRequests m_closeRequests;
};
