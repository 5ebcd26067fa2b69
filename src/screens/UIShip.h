#pragma once
#include <vector>

#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

class Ship;

// The player's ship and its components. Its teleportation drive's list of
// destinations (the stations of the ship's faction) opens from here.
class UIShip : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Ship;

    UIShip();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    // The chosen teleport destination.
    void OnDialogListSelection(const CEGUI::String& entry, bool accepted) override;

    // Checks whether the player's ship may teleport now and either says
    // why not or lists the destinations, answered to the opener.
    void OpenTeleportationDriveMenu(UIScreen* opener);
    // The stations of a faction, by MID, without the one whose interior is
    // the current scene.
    static std::vector<Ship*> GetTeleportDestinations(int faction);
};
