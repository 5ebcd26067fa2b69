#pragma once
#include <string>

#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

class Person;

// The on-foot weapon display: the names of the guns in the three gun slots
// with the selected one highlighted, the ammunition of the gun in hand and
// eight lights for the person's health, with a warning when health falls to
// a quarter. It shows and hides together with the stim belt.
class UIWeapon : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Weapon;
    static constexpr int kSlotCount = 3;
    static constexpr int kLightCount = 8;

    UIWeapon();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Rewrites the gun slot names from what the watched person carries.
    void Refresh();
    // Shows the gun slot (1 to 3) that the equipment system selected; an
    // empty slot keeps the highlight and, with playSound, sounds refused.
    void SelectSlot(int slot, bool playSound);
    // Lights the health lights for a part of full health.
    void SetHealthLights(float fraction);

private:
    void ApplySelectionColours();
    void UpdateHealthLights();
    // The ammunition of the gun in hand: its count, or a star for a gun
    // without a limit; empty for no gun.
    void UpdateAmmo();
    void SetAmmoText(const std::string& text);

    bool m_slotFilled[kSlotCount] = {};
    float m_shownHealth = -1.0f;
    float m_timeHealthWarning = -1.0f;
    CEGUI::Window* m_slotTexts[kSlotCount] = {};
    CEGUI::Window* m_ammoText = nullptr;
    CEGUI::Window* m_lights[kLightCount] = {};
    int m_litCount = -1;
};
