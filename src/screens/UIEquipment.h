#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The person's equipment and stim belt slots.
class UIEquipment : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Equipment;

    UIEquipment();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
