#pragma once
#include <string>

#include <OgreFrameListener.h>
#include <OgreWindowEventUtilities.h>

#include "core/Singleton.h"
#include "core/XML.h"
#include "platform/os/WindowCloseRequests.h"

namespace Ogre
{
class Root;
class RenderWindow;
class SceneManager;
class OverlaySystem;
struct ConfigOption;
}

// Owns the render engine: the root, the render window, the resource
// locations and groups, and the engine configuration. Renders one frame
// whenever the main loop asks.
class GraphicsSystem : public XML,
                       public Ogre::FrameListener,
                       public OgreBites::WindowEventListener,
                       public Singleton<GraphicsSystem>
{
public:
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

    std::string GetUserOgreConfigPath() const;

    // Ogre::FrameListener
    bool frameRenderingQueued(const Ogre::FrameEvent& event) override;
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
    os::WindowCloseRequests m_closeRequests;
};
