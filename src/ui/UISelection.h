#pragma once
#include "core/XML.h"
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The selected target with its bracket and text.
class UISelection : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Selection;

    UISelection();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Clears the selected and locked target. Markers and timers come with
    // the HUD.
    void Reset() { m_selectedMID = 0; }
    MID GetSelectedMID() const { return m_selectedMID; }
    void Select(MID mid) { m_selectedMID = mid; }

private:
    MID m_selectedMID = 0;
};
