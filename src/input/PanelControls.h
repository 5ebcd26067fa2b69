#pragma once

class Mobile;

// The HUD panel controls ("Central Menu" to "Radar Panel"), carried out the
// same way for the player's person and ship: panels open and close, a
// conversation starts with the selected target, the galaxy map opens. While
// a tutorial waits for a particular step, only the panel press that step
// asks for is taken; any other is refused with the error sound and a flash
// of the hint that names the step.
class PanelControls
{
public:
    enum Controlled
    {
        Controlled_Person,
        Controlled_Ship
    };

    static bool IsPanelControl(int control);
    // Carries out a panel control for the controlled person or ship.
    static void Carry(int control, Mobile* controlled, Controlled kind);
    // "Select Next" and "Select Next Enemy", on foot and in flight: the
    // selection screen shows, then picks the best target or the next enemy.
    static void SelectTarget(bool enemy);

private:
    static bool PassesTutorialGate(int control);
    static void Communicate(Mobile* controlled, Controlled kind);
    static void OpenGalaxyMap(Controlled kind);
};
