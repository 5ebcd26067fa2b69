#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The gun slots, ammunition and health lights of the watched person.
class UIWeapon : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Weapon;

    UIWeapon();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
