#pragma once
#include "core/XML.h"
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The details of a scanned object.
class UIScanDetails : public UIScreen
{
public:
    static constexpr int kType = UIScreen_ScanDetails;

    UIScanDetails();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Shows the object's details (looked up in the whole universe, or in the
    // current scene). The panel's contents come with the HUD.
    void ShowFor(MID mid, bool universeWide);
    MID GetShownMID() const { return m_shownMID; }

private:
    MID m_shownMID = 0;
};
