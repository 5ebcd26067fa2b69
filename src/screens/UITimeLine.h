#pragma once
#include <string>

#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The story time line of the factions, also shown over the dark screen while
// a scene loads.
class UITimeLine : public UIScreen
{
public:
    static constexpr int kType = UIScreen_TimeLine;

    UITimeLine();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // View mode (true: opened from a screen; false: the loading screen).
    void SetViewMode(bool viewMode, bool showTooltip);
    bool IsViewMode() const { return m_viewMode; }
    // Shows one entry of a faction's time line.
    void ShowEvent(int factionKey, int eventIndex);
    int GetShownFaction() const { return m_shownFaction; }
    int GetShownEvent() const { return m_shownEvent; }
    // The game hint line.
    void ShowHint(const std::string& text);
    void ClearHint();
    const std::string& GetHint() const { return m_hint; }

private:
    bool m_viewMode = true;
    bool m_showTooltip = false;
    int m_shownFaction = 0;
    int m_shownEvent = 0;
    std::string m_hint;
};
