#pragma once
#include <string>

#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
}
class Person;
class Ship;

// The repair panel of a station's hangar, beside the landing panel: the
// player's ship's shield, shield generator charges, missiles and EMP
// charges, each with the price of filling it up, bought with one click.
class UIShipRepair : public UIScreen
{
public:
    static constexpr int kType = UIScreen_ShipRepair;

    UIShipRepair();
    void Init() override;
    // Shown exactly while the landing panel is, for a ship in a station.
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    // The landing panel's map covers the repair buttons.
    void HandleDPad(int direction) override;

    // Fills the four rows and the credits line.
    void Refresh();

    // The price of filling a row up; 0 when it is full or the component is
    // missing.
    static int GetShieldPrice(const Ship* ship);
    static int GetChargePrice(const Ship* ship, int kind);

private:
    void ShowShieldRow(const Ship* ship);
    void ShowChargeRow(const Ship* ship, int kind);
    bool OnRestoreShield(const CEGUI::EventArgs& args);
    bool OnRestoreShieldGen(const CEGUI::EventArgs& args);
    bool OnRestoreMissileBay(const CEGUI::EventArgs& args);
    bool OnRestoreEMP(const CEGUI::EventArgs& args);
    bool OnButtonHovered(const CEGUI::EventArgs& args);
    // Refills a component's charges or missiles.
    void RestoreCharges(int kind);
    static void Refuse(const std::string& text);
};
