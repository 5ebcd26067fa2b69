#pragma once
#include <string>
#include <vector>

#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
class ItemEntry;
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

    // Line windows made with the screen, enough for every fleet of a full
    // galaxy and the alien fleets: a rebuild then only writes them.
    static constexpr int kPreparedLines = 128;

    UIObservatory();
    ~UIObservatory() override;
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
    // A line window and the icon it shows (an unchanged icon is not set
    // again: the image is looked up by its name).
    struct Line
    {
        CEGUI::ItemEntry* window = nullptr;
        std::string icon;
    };

    // Writes the next line into a line window the list holds or one kept
    // aside; a new window is made only when both have run out.
    void AddLine(const std::string& text, const std::string& factionIcon, MID mid);
    Line MakeLine() const;
    bool OnClose(const CEGUI::EventArgs& args);
    bool OnHover(const CEGUI::EventArgs& args);

    bool m_dismissed = false;
    // Set while the list is rebuilt: the selection it clears moves no map.
    bool m_rebuilding = false;
    CEGUI::ItemListBase* m_list = nullptr;
    CEGUI::Window* m_noActivity = nullptr;
    CEGUI::Window* m_close = nullptr;
    int m_lines = 0;
    // The lines in the list, in its order, and those kept out of it for the
    // next rebuild that needs more. The screen destroys them all.
    std::vector<Line> m_listed;
    std::vector<Line> m_spare;
};
