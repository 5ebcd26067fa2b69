#pragma once
#include "core/XML.h"
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The player's selected target.
class UISelection : public UIScreen
{
public:
    UISelection() : UIScreen(UIScreen_Selection) {}

    // Clears the selected and locked target. Markers and timers come with
    // the HUD.
    void Reset() { m_selectedMID = 0; }
    MID GetSelectedMID() const { return m_selectedMID; }
    void Select(MID mid) { m_selectedMID = mid; }

private:
    MID m_selectedMID = 0;
};
