#pragma once
#include <string>

#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
class ItemListBase;
class Window;
}
class Fleet;
class Stellar;

// The galaxy map's intelligence list: a line for every fleet and alien fleet
// out in a star system where the player's faction has a colony with an
// observatory, saying where it is and what it does. Selecting a line turns
// the map to that star system. It shows itself for a commander while the
// map's controls are up, until he dismisses it.
class UIObservatory : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Observatory;

    UIObservatory();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    void RebuildList();
    bool IsDismissed() const { return m_dismissed; }
    // The galaxy map's controls closed: the next opening shows the list again.
    void ClearDismissed() { m_dismissed = false; }
    // The star system the fleet is out in; null when it is at home.
    static Stellar* GetFleetStellar(const Fleet* fleet);
    // What the fleet does, as its line says.
    static std::string GetFleetActivityText(const Fleet* fleet);
    bool OnFleetSelected(const CEGUI::EventArgs& args);

private:
    // Writes the next line, into a line window of an earlier rebuild when
    // the list still holds one (making a window is what costs).
    void AddLine(const std::string& text, const std::string& factionIcon, MID mid);
    bool OnClose(const CEGUI::EventArgs& args);
    bool OnHover(const CEGUI::EventArgs& args);

    bool m_dismissed = false;
    // Set while the list is rebuilt: the selection it clears moves no map.
    bool m_rebuilding = false;
    CEGUI::ItemListBase* m_list = nullptr;
    CEGUI::Window* m_noActivity = nullptr;
    CEGUI::Window* m_close = nullptr;
    int m_lines = 0;
};
