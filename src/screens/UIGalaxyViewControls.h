#pragma once
#include <array>
#include <string>

#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
class Window;
}
class GalaxyView3D;

// The side panel of the galaxy map: it names the galaxy shown, explains the
// map's symbols, opens the news history and closes the map. While it shows it
// takes the mouse, pauses the game and turns held keys and the wheel into
// smooth turning and zooming of the map's camera.
class UIGalaxyViewControls : public UIScreen
{
public:
    static constexpr int kType = UIScreen_GalaxyViewControls;
    // How fast a held key's strength rises to full and falls back, per
    // second.
    static constexpr float kRampRate = 1.5f;

    UIGalaxyViewControls();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    void FitToAspectRatio(float aspect) override;

    // Camera inputs, numbered as the flight commands.
    enum CameraInput
    {
        CameraInput_Left = 1,
        CameraInput_Right = 2,
        CameraInput_Up = 7,
        CameraInput_Down = 8,
        CameraInput_Forward = 11,
        CameraInput_Backward = 12
    };

    // An analog camera input of that strength for a frame of dt seconds:
    // the map turns 60 degrees a second in yaw, 30 in pitch, and moves 20
    // units a second nearer or farther, at full strength. A glide of the
    // camera cancels all held input; an open dialog blocks it.
    void OnCameraInput(int input, float amount, float dt);
    // A held camera key this frame: its strength rises by 1.5 a second of
    // holding, up to 1.
    void PressCameraKey(int input, float dt);
    // The wheel drives zooming in or out for that many seconds; each
    // direction clears the other.
    void WheelZoomIn(float seconds);
    void WheelZoomOut(float seconds);
    float GetZoomInTime() const { return m_zoomInTime; }
    float GetZoomOutTime() const { return m_zoomOutTime; }
    void StopWheelZoom();
    void StopCameraInput();
    void UpdateCameraInput(float dt);
    void UpdateGalaxyNameFade(float dt);
    void SetGalaxyName(const std::string& text);
    void SetHidden(bool hidden);

private:
    static int RampIndex(int input);
    static GalaxyView3D* MapView();
    static bool DialogOpen();
    bool OnHistoryClicked(const CEGUI::EventArgs& args);
    bool OnCloseClicked(const CEGUI::EventArgs& args);
    bool OnButtonEnters(const CEGUI::EventArgs& args);

    float m_zoomInTime = 0.0f;
    float m_zoomOutTime = 0.0f;
    // In the order of the inputs 7, 8, 1, 2, 11, 12.
    std::array<float, 6> m_ramps{};
    std::array<float, 6> m_lastPressTimes{-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    CEGUI::Window* m_galaxyName = nullptr;
    CEGUI::Window* m_symbols = nullptr;
    CEGUI::Window* m_historyButton = nullptr;
    CEGUI::Window* m_closeButton = nullptr;
    float m_symbolsWidth = 0.0f;
    float m_closeButtonWidth = 0.0f;
};
