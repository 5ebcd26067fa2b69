#pragma once
// A world for HUD tests and benchmarks: the ship world (the game's ships,
// star systems, physics and camera) with the UI on CEGUI's Null renderer,
// read from the game's own main layout and imagesets. The clock is driven by
// the test.
#include "support/ShipWorld.h"
#include "support/UITestWorld.h"
#include "ui/UISystem.h"

class HudWorld : public shiptest::ShipWorld
{
public:
    UITestWorld& UI() { return m_ui; }
    template <class Screen>
    Screen* GetScreen() const
    {
        return UISystem::Get()->GetScreen<Screen>();
    }
    // The player's scout at the origin of the star system, watched by the
    // ship camera (which shows the ship HUD).
    Ship* FlyPlayersShip(Stellar* stellar)
    {
        Ship* ship = EnterShip("scout", stellar, Ogre::Vector3::ZERO);
        if (!ship)
            return nullptr;
        MakePlayers(ship);
        CameraSystem::Get()->AttachCameraToWatched();
        return ship;
    }
    // Advances both clocks by frames of dt and ticks the UI each frame.
    void Frames(int frames, float dt) const
    {
        for (int i = 0; i < frames; ++i)
        {
            TimeSystem::Get()->AddGameTime(dt);
            m_ui.Step(dt);
        }
    }

private:
    UITestWorld m_ui{UITestWorld::kGameLayout};
};
