#pragma once
#include <string>

#include <CEGUI/Rect.h>
#include <CEGUI/UDim.h>

namespace CEGUI
{
class Window;
}

// The bar of a ship meter: a "Percent" window cut to the fraction shown, and
// inside it a "Fill" window that keeps the full meter's size, so that the
// percent window shows that part of the fill image.
class UIMeterBar
{
public:
    enum Direction
    {
        // Fills upwards: the top edge comes down as the value drops.
        Vertical,
        // Fills from the right edge: the left edge moves right as it drops.
        Horizontal
    };

    // The windows "<root>/Meter/Percent" and its child "Fill".
    UIMeterBar(const std::string& rootName, Direction direction);

    float GetShownValue() const { return m_shownValue; }
    // Shows a fraction in 0..1; 0 hides the percent window.
    void Show(float value);

private:
    Direction m_direction;
    float m_shownValue = -1.0f;
    CEGUI::URect m_percentArea;
    CEGUI::Window* m_percent = nullptr;
    CEGUI::Window* m_fill = nullptr;
};
