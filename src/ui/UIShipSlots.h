#pragma once
#include "ui/UIShipMeter.h"
#include "core/UIScreenType.h"

namespace CEGUI
{
class Window;
}

// The bar of the four ability slots of the watched ship (shield generator,
// missile bay, EMP, teleportation drive): each slot's icon and tooltip, the
// charges or missiles left, the highlight of the selected slot, and a glow on
// the EMP when it would knock out the selected target's shield generator.
class UIShipSlots : public UIShipMeter
{
public:
    static constexpr int kType = UIScreen_ShipSlots;
    static constexpr int kSlots = 4;
    // The EMP reaches a shield generator this far beyond 0.9 of the
    // target's bounding radius.
    static constexpr float kEMPGlowReach = 250.0f;

    UIShipSlots();

    // Highlights the selected ability slot of the watched ship; nothing
    // while the camera watches no ship.
    void SetSelectedSlot();
    // Whether the ship's EMP would disrupt the selected target's shield
    // generator.
    static bool ShouldEMPGlow(Ship* ship);
    // Points out, once per game, a newly gained EMP or (at a later showing)
    // teleportation drive with a blinking arrow.
    void ShowNewComponentArrows();

protected:
    void UpdateMeter(Ship* ship, float dt) override;
    void OnShown() override
    {
        SetSelectedSlot();
        ShowNewComponentArrows();
    }

private:
    void ShowSlot(int index, int kind);
    void ShowCount(Ship* ship, int index);
    void StartArrow(CEGUI::Window* arrow);
    // One blink step of a shown arrow; it goes at the bottom of a pulse
    // after 15 s, and at once when the camera leaves the player's ship.
    void UpdateNewComponentArrow(CEGUI::Window* arrow, float dt);

    int m_slotKinds[kSlots] = {0, 0, 0, 0};
    CEGUI::Window* m_indicators[kSlots] = {};
    CEGUI::Window* m_slots[kSlots] = {};
    CEGUI::Window* m_texts[kSlots] = {};
    CEGUI::Window* m_empGlow = nullptr;
    // The blink of the arrows (one runs at a time).
    float m_arrowAlpha = 0.0f;
    bool m_arrowFalling = false;
    float m_arrowTime = 0.0f;
    CEGUI::Window* m_newEmpArrow = nullptr;
    CEGUI::Window* m_newTeleDriveArrow = nullptr;
};
