#pragma once
#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
}

// The choice of the controls to edit: the person's or the ship's. Each
// opens the control editing screen on the scheme the player uses for it.
class UIControlSelect : public UIScreen
{
public:
    static constexpr int kType = UIScreen_ControlSelect;

    UIControlSelect();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    void FitToAspectRatio(float) override {}

private:
    bool OnPersonClicked(const CEGUI::EventArgs& args);
    bool OnShipClicked(const CEGUI::EventArgs& args);
    bool OnButtonHovered(const CEGUI::EventArgs& args);
    void OpenEditing(int schemeType);

    CEGUI::Window* m_personImage = nullptr;
    CEGUI::Window* m_shipImage = nullptr;
    CEGUI::Window* m_personButton = nullptr;
    CEGUI::Window* m_shipButton = nullptr;
};
