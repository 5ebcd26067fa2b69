#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The commander's view of a station, its fleet and invasion targets.
class UICommandStation : public UIScreen
{
public:
    static constexpr int kType = UIScreen_CommandStation;

    UICommandStation();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Whether a fleet or invasion target is being picked on the map.
    bool IsPickingTarget() const { return m_pickingTarget; }
    void BeginTargetPick() { m_pickingTarget = true; }
    void EndTargetPick() { m_pickingTarget = false; }

private:
    bool m_pickingTarget = false;
};
