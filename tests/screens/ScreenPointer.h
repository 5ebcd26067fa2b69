#pragma once
// The UI's pointer in the game's window (under Xvfb), moved and clicked with
// events the X server delivers to the window: the input system reads them
// as it reads a player's mouse and the UI's pointer follows. The caller's
// frame runs the game between the events (the clocks, the input system and
// the UI).
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "support/InputTestDevices.h"
#include "ui/UISystem.h"

namespace screenpointer
{
inline CEGUI::Vector2f Pointer()
{
    return CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().getPosition();
}

inline CEGUI::Vector2f Centre(const CEGUI::Window* window)
{
    const CEGUI::Rectf area = window->getUnclippedOuterRect().get();
    return area.getPosition() + CEGUI::Vector2f(area.getWidth() / 2, area.getHeight() / 2);
}

// Moves the UI's pointer onto a point by the mouse's motion, a frame after
// each move. True once it stands within two pixels of the point.
inline bool PointAt(const CEGUI::Vector2f& target, const std::function<void()>& frame)
{
    for (int i = 0; i < 8; ++i)
    {
        const CEGUI::Vector2f at = Pointer();
        const int dx = static_cast<int>(std::lround(target.d_x - at.d_x));
        const int dy = static_cast<int>(std::lround(target.d_y - at.d_y));
        if (std::abs(dx) <= 2 && std::abs(dy) <= 2)
            return true;
        SendPointerMotion(dx, dy);
        frame();
    }
    const CEGUI::Vector2f at = Pointer();
    return std::abs(at.d_x - target.d_x) <= 2.5f && std::abs(at.d_y - target.d_y) <= 2.5f;
}

// Points at the middle of a shown window and clicks the left button there;
// the frame runs twice after the click.
inline void ClickWindow(CEGUI::Window* window, const std::function<void()>& frame)
{
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isEffectiveVisible()) << window->getNamePath() << " is not shown";
    const CEGUI::Vector2f at = Centre(window);
    ASSERT_TRUE(PointAt(at, frame)) << "the pointer did not reach " << window->getNamePath();
    SendClick(static_cast<int>(at.d_x), static_cast<int>(at.d_y));
    frame();
    frame();
}

inline void Click(const std::string& path, const std::function<void()>& frame)
{
    CEGUI::Window* window = UISystem::FindWindow(path);
    ASSERT_NE(window, nullptr) << path;
    ClickWindow(window, frame);
}
}
