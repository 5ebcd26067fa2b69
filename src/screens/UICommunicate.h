#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// Whom the player can call.
class UICommunicate : public UIScreen
{
public:
    UICommunicate() : UIScreen(UIScreen_Communicate) {}

    // Lists the communication targets. The targets come with the game
    // screens; until then the screen shows itself empty.
    void OpenTargetList() { SetActive(true, true); }
};
