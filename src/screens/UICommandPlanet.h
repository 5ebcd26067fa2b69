#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The commander's view of a planet.
class UICommandPlanet : public UIScreen
{
public:
    static constexpr int kType = UIScreen_CommandPlanet;

    UICommandPlanet();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
