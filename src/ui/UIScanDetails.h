#pragma once
#include "core/XML.h"
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The scanned details of one object.
class UIScanDetails : public UIScreen
{
public:
    UIScanDetails() : UIScreen(UIScreen_ScanDetails) {}

    // Shows the object's details (looked up in the whole universe, or in the
    // current scene). The panel's contents come with the HUD.
    void ShowFor(MID mid, bool universeWide)
    {
        m_shownMID = mid;
        SetActive(true, true);
    }
    MID GetShownMID() const { return m_shownMID; }

private:
    MID m_shownMID = 0;
};
