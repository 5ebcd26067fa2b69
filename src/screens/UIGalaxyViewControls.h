#pragma once
#include <array>

#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The controls of the galaxy map: its side panel, which takes the map's
// camera input while it is shown.
class UIGalaxyViewControls : public UIScreen
{
public:
    static constexpr int kType = UIScreen_GalaxyViewControls;

    UIGalaxyViewControls();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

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
    // units a second nearer or farther, at full strength.
    void OnCameraInput(int input, float amount, float dt);
    // A held camera key: its speed rises by 1.5 a second of holding, up to 1.
    void HoldCameraInput(int input, float time);
    float GetCameraInputSpeed(int input) const;
    // The wheel's pushes toward and away from the galaxy; each clears the
    // other.
    void PanHorizontal(float amount);
    void PanVertical(float amount);
    float GetZoomInImpulse() const { return m_zoomInImpulse; }
    float GetZoomOutImpulse() const { return m_zoomOutImpulse; }

private:
    // The map takes input while no dialog is open.
    static bool TakesInput();

    std::array<float, CameraInput_Backward + 1> m_inputSpeed{};
    float m_zoomInImpulse = 0.0f;
    float m_zoomOutImpulse = 0.0f;
};
