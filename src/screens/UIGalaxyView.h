#pragma once
#include "screens/GalaxyView3D.h"
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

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

private:
    GalaxyView3D m_view3D;
};
