#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// A conversation with another character.
class UICommunicate : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Communicate;

    UICommunicate();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Escape while talking to the holo simulator or the flight instructor
    // opens the main menu; otherwise nothing.
    void HandleEscape();

    // Lists the communication targets. The targets come with the game
    // screens; until then the screen shows itself empty.
    void OpenTargetList() { SetActive(true, true); }
};
