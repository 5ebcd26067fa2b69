#pragma once
#include <map>

#include <CEGUI/UDim.h>
#include <CEGUI/Vector.h>

#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

namespace CEGUI
{
class EventArgs;
class Window;
}

// The eight-way radial menu that opens the game screens. Opening and closing
// glide the connectors, brackets and button backgrounds out from (or back to)
// the centre over kAnimationTime while the menu fades; a toggle asked for
// while the menu moves is dropped. During tutorial steps only the buttons the
// step asks for work. The skill-tree button glows while the player has a
// skill point to spend.
class UICentralMenu : public UIScreen
{
public:
    static constexpr int kType = UIScreen_CentralMenu;
    static constexpr float kAnimationTime = 0.4f;
    // The directions, clockwise from north (the order of the D-pad).
    enum Direction
    {
        Dir_N,
        Dir_NE,
        Dir_E,
        Dir_SE,
        Dir_S,
        Dir_SW,
        Dir_W,
        Dir_NW,
        Dir_Count
    };

    UICentralMenu();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    // A menu asked to close counts as closed already.
    bool IsActive() const override { return m_active && !m_closePending; }
    void HandleDPad(int direction) override;
    void OnDialogResult(bool accepted) override;

    bool IsAnimating() const { return m_openStart != -1.0f || m_closeStart != -1.0f; }

private:
    // What a button's tutorial rule is.
    enum Rule
    {
        Rule_Common,
        Rule_Equipment,
        Rule_Scanner
    };
    struct Button
    {
        CEGUI::Window* connector = nullptr;
        CEGUI::Window* bracket = nullptr;
        CEGUI::Window* background = nullptr;
        CEGUI::Window* button = nullptr;
    };

    bool OnButtonDown(const CEGUI::EventArgs& args);
    bool OnClose(const CEGUI::EventArgs& args);
    bool OnHover(const CEGUI::EventArgs& args);
    void Press(int direction);
    bool PassesButtonGate(int rule) const;
    bool PassesToggleGate(bool show) const;
    void OpenGalaxyMap();
    void RequestRetreat();
    void OpenTeleportList(class Ship* ship);
    // Places the moving windows at k of their collapse offsets.
    void PlaceMovingWindows(float k);
    void UpdateGlow(float dt);
    void ReleaseButtons();

    bool m_closePending = false;
    bool m_closeRunHooks = false;
    float m_openStart = -1.0f;
    float m_closeStart = -1.0f;
    Button m_buttons[Dir_Count];
    CEGUI::Window* m_glow = nullptr;
    CEGUI::Window* m_closeButton = nullptr;
    std::map<CEGUI::Window*, CEGUI::UVector2> m_collapseOffsets;
    std::map<CEGUI::Window*, CEGUI::UVector2> m_restPositions;
    float m_glowAlpha = 0.0f;
    bool m_glowFalling = false;
};
