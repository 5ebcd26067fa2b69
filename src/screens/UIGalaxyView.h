#pragma once
#include "screens/GalaxyView3D.h"
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The 3D galaxy map.
class UIGalaxyView : public UIScreen
{
public:
    static constexpr int kType = UIScreen_GalaxyView;

    UIGalaxyView();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    GalaxyView3D& GetView3D() { return m_view3D; }
    // Shows the galaxy of the camera's target, else the player's. The map
    // draws no galaxies yet (they come with its 3D view), so there is
    // nothing to switch.
    void SelectCurrentGalaxy() {}
    // Redraws the map's colonies and stations while it is shown; the map
    // draws none yet (they come with its 3D view), so there is nothing to
    // redraw.
    void RefreshIfActive() {}

private:
    GalaxyView3D m_view3D;
};
