#pragma once
#include "ui/UIShipMeter.h"
#include "ui/UIScreenType.h"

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

protected:
    void UpdateMeter(Ship* ship, float dt) override;
    void OnShown() override { SetSelectedSlot(); }

private:
    void ShowSlot(int index, int kind);
    void ShowCount(Ship* ship, int index);

    int m_slotKinds[kSlots] = {0, 0, 0, 0};
    CEGUI::Window* m_indicators[kSlots] = {};
    CEGUI::Window* m_slots[kSlots] = {};
    CEGUI::Window* m_texts[kSlots] = {};
    CEGUI::Window* m_empGlow = nullptr;
};
