#pragma once
#include <CEGUI/Rect.h>
#include <CEGUI/UDim.h>

#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

namespace CEGUI
{
class Window;
}

// The gauge of the wormhole pull on the watched ship: a black cover slides
// off it as the pull grows, and the label turns red at full pull.
class UIDistortion : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Distortion;
    static constexpr const char* kRedColours = "tl:ffff0000 tr:ffff0000 bl:ffff0000 br:ffff0000";
    static constexpr const char* kNormalColours = "tl:a0ffffff tr:a0ffffff bl:a0ffffff br:a0ffffff";

    UIDistortion();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // The pull, 0..1 (the ship goes through at 1); shows the gauge.
    void SetLevel(float level);

private:
    CEGUI::URect m_blackArea;
    CEGUI::Window* m_black = nullptr;
    CEGUI::Window* m_label = nullptr;
    bool m_labelRed = false;
};
